// Headers and footers of RTF documents ("header", "footer" and their left, right and first-page
// forms). The report's page band below the text area belongs to the report's own footer and no room is
// kept for a document's headers, so they are not repeated on every page: their text is taken out of
// the body flow and drawn once, the headers above the text area of the first page and the footers below
// it.
#pragma once

namespace quillpress {

// The destination word of a header or footer, first in its group, is current: reads the group to its
// end and keeps its text for the first page.
void read_page_furniture();

// Draws the headers and footers kept, on the first page; then forgets them.
void draw_page_furniture();

}  // namespace quillpress
