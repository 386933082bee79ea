#pragma once
// Editing an HTML document at a caret, as a person types into the editing document: characters go in
// at the caret, Enter starts a new paragraph (splitting the one the caret is in), Backspace deletes the
// character before the caret, or joins a paragraph to the one before it at its start.
#include <string_view>

#include "platform/win/html/html_document.h"

namespace zln::win::html {

struct caret_position {
    html_node* node = nullptr;  // a text node of the document
    size_t offset = 0;          // UTF-8 byte offset in its text
};

// The end of the body: the end of its last text, or a new empty paragraph when it has none.
caret_position caret_at_end(html_document& doc);
// Inserts text in the ANSI code page at the caret and moves the caret behind it.
void insert_text(caret_position& caret, std::string_view text);
// Splits the caret's block into two; the caret goes to the start of the second. A heading's second
// half is a paragraph.
void split_block(html_document& doc, caret_position& caret);
void delete_backward(html_document& doc, caret_position& caret);

}  // namespace zln::win::html
