/*
 * Nested documents share one writer: beginning one hands the outer state to the caller, who must
 * give it back at the matching end.
 */
#include "quillpress/writer/document_state.h"

#include <algorithm>
#include <utility>

#include "quillpress/text_edit.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/writer/paragraph_layout.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {

void draw_rest_of_document() {
    rtf_writer_state& w = writer();
    end_open_rtf_table_row();
    if (!trim(w.pending_text).empty()) flush_paragraph_text();
    if (!w.chunks.empty()) draw_paragraph();
}

rtf_document_state begin_rtf_document() {
    rtf_writer_state& w = writer();
    rtf_document_state outer = std::move(w.document);
    // A move leaves plain members such as first_page unchanged, so a fresh state is assigned.
    w.document = rtf_document_state{};
    // Three page sizes give 3; none yet gives 1.
    w.document.first_page = std::max<std::size_t>(w.page_sizes.size(), 1);
    w.document.visible_at_start = w.visible_text_count;
    begin_page_furniture();
    return outer;
}

void end_rtf_document(rtf_document_state outer) {
    // Both draw before the outer state replaces this document's.
    draw_document_notes();
    draw_page_furniture();
    writer().document = std::move(outer);
}

}  // namespace quillpress
