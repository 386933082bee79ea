// Footnotes and endnotes ("{\footnote ...}", also as "{\*\footnote ...}"): the note's mark stands in the
// text where the note's group is, and the note's text, kept apart, is drawn after the document's last
// paragraph, the footnotes first, then the endnotes, each beginning with its mark; a note's pictures
// follow the text of their line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quillpress/text_numbers.h"
#include "quillpress/writer/group_text.h"

namespace quillpress {

struct rtf_note {
    group_text text;
    std::string mark;  // empty for a note whose writer gave its own mark in the text
};

struct rtf_document_notes {
    std::vector<rtf_note> footnotes, endnotes;
    int footnotes_numbered = 0, endnotes_numbered = 0;
    counting_style footnote_style = counting_style::arabic, endnote_style = counting_style::lower_roman;
    int footnote_start = 1, endnote_start = 1;
    bool is_mark_requested = false;  // "chftn" in the text: the next note is numbered
};

// "chftn" in the text: the note that follows gets the next number as its mark.
void request_note_mark();
// A word that is no mark: a numbered note follows a "chftn" at once.
void drop_note_mark_request();

// The document's note settings: how marks are numbered ("ftnnar", "aftnnrlc", ...) and from which
// number ("ftnstart", "aftnstart"). False for any other word.
bool set_note_numbering(std::string_view word, int parameter);

// The note's destination word ("footnote") is current, first in its group: reads the note, puts its
// mark in the text and hands the group's closing brace on.
void read_rtf_note();

// After the document's last paragraph: its notes as paragraphs of their own, below a blank line.
void draw_document_notes();

}  // namespace quillpress
