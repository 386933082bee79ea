#pragma once
// Editing an HTML document at a caret, as a person types into the editing document: characters go in
// at the caret, Enter starts a new paragraph (splitting the one the caret is in), Backspace deletes the
// character before the caret, or joins a paragraph to the one before it at its start; a selection
// between two positions is deleted whole, with the paragraph breaks inside it.
#include <string_view>
#include <utility>
#include <vector>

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

// The texts of the body that are not hidden, in document order.
std::vector<html_node*> texts_in_order(html_document& doc);

// Positions among the texts a caret can stand in, given in document order (the texts the layout shows).
// Whether a comes before b.
bool is_before(const std::vector<html_node*>& texts, const caret_position& a, const caret_position& b);
// One character on or back; crossing into the next (or previous) text of the same paragraph steps over
// its first (or last) character, since the end of one text and the start of the next are one place,
// while crossing into another paragraph is a step of its own. At the ends it stays.
caret_position next_position(const std::vector<html_node*>& texts, caret_position at);
caret_position previous_position(const std::vector<html_node*>& texts, caret_position at);
// Deletes what lies between from and to (from first): the ends of their texts, every node wholly
// between them, and, where they lie in two paragraphs, the break between those (the second's rest joins
// the first). from stays where it is and is where the caret goes.
void delete_range(const caret_position& from, const caret_position& to);
// The byte range of the word (or the blanks, or the marks) at an offset of a text: the character after
// it, or the one before it at the text's end.
std::pair<size_t, size_t> word_around(const std::string& text, size_t offset);

}  // namespace zln::win::html
