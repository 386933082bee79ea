#pragma once
// The PDF document properties of a report ("spdf_title", "spdf_author", "spdf_subject") start with the
// product's own texts; another edition puts its own in their place.
namespace zln {

// Replaces each property that still holds the product's default (compared exactly) by the edition's
// text: the partner edition's ("btplan_is_qadro_5d") first, then the studio edition's ("btplan_is_grvnt"),
// so with both flags the first wins. Other values are never touched.
void set_pdf_document_defaults();

}  // namespace zln
