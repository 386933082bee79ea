// What belongs to one RTF document rather than to the writer: its headers and footers, its notes, its
// lists and the fields open in it. The report and every embedded file are documents of their own; an
// embedded file's document is drawn out at its end and the report's goes on.
#pragma once

#include <cstddef>
#include <vector>

#include "quillpress/writer/document_notes.h"
#include "quillpress/writer/list_numbers.h"
#include "quillpress/writer/page_furniture.h"
#include "quillpress/writer/rtf_fields.h"

namespace quillpress {

struct rtf_document_state {
    std::size_t first_page = 1;
    std::size_t visible_at_start = 0;  // the writer's count of visible characters when it began
    document_furniture furniture;
    rtf_document_notes notes;
    rtf_list_numbering lists;
    std::vector<rtf_field_frame> fields;
};

// Everything of the document still collected when its input ended: the last text without a paragraph
// end, a table row not ended, runs that waited for a picture that never came.
void draw_rest_of_document();

// A document starts on the current page; answers the document around it, which it puts aside.
rtf_document_state begin_rtf_document();
// The document's end: its notes after its text, its headers and footers on its pages; then the
// document around it goes on.
void end_rtf_document(rtf_document_state outer);

}  // namespace quillpress
