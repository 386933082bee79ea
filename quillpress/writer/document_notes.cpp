/*
 * Collects footnotes and endnotes while the document is read, and draws them together later,
 * footnotes first. A mark requested beforehand is used up by the next note read, which counts it,
 * adds it to the body's pending text and keeps it for the note itself. Drawing turns each stored
 * line into runs, joins neighbours of one format and passes them to the paragraph drawing through
 * the writer's chunk list. All of this works on the writer's shared state, so a numbering setting
 * affects just the notes read after it.
 */
#include "quillpress/writer/document_notes.h"

#include <algorithm>
#include <array>
#include <utility>

#include "quillpress/reader/rtf_reader.h"
#include "quillpress/text_edit.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/writer/paragraph_layout.h"
#include "quillpress/writer/writer_state.h"

namespace quillpress {
namespace {

struct numbering_word {
    std::string_view suffix;
    counting_style style;
};

// The number styles of "ftnn..." (footnotes) and "aftnn..." (endnotes), and of their section forms.
constexpr std::array<numbering_word, 6> numbering_words{{
    {"ar", counting_style::arabic},
    {"alc", counting_style::lower_letter},
    {"auc", counting_style::upper_letter},
    {"rlc", counting_style::lower_roman},
    {"ruc", counting_style::upper_roman},
    {"chi", counting_style::symbols},
}};

bool set_style_of(std::string_view suffix, counting_style& style) {
    for (const numbering_word& n : numbering_words) {
        if (n.suffix != suffix) continue;
        style = n.style;
        return true;
    }
    // An unknown suffix leaves the style as it was.
    return false;
}

// A run of the note's text in its cell's formatting.
cl_paragraph_chunk note_run(const group_text_cell& cell, std::string text) {
    rtf_writer_state& w = writer();
    // The face and colour lookups take no arguments, so the cell's state stands in for the
    // writer's while they run; the body's must be back before body text goes on.
    const rtf_character_state body = w.char_state;
    w.char_state = cell.state;
    cl_paragraph_chunk run;
    run.font_face = current_run_face();
    run.colour = current_run_colour();
    w.char_state = body;
    run.text = std::move(text);
    run.size = cell.state.size;
    // Other style bits, such as strike, caps or hidden, are not carried into the run.
    run.style = cell.state.style & (rtf_style_bit::bold | rtf_style_bit::italic | rtf_style_bit::underline);
    run.underline = (cell.state.style & rtf_style_bit::underline) != 0;
    run.justification = rtf_justify::left;
    return run;
}

void draw_runs(std::vector<cl_paragraph_chunk> runs) {
    rtf_writer_state& w = writer();
    // This replaces whatever the chunk list holds, so the body's last paragraph has to be drawn
    // before the notes.
    w.chunks = std::move(runs);
    draw_paragraph();
}

void draw_single_run(cl_paragraph_chunk run) {
    std::vector<cl_paragraph_chunk> runs;
    runs.push_back(std::move(run));
    draw_runs(std::move(runs));
}

// A picture of the note as a paragraph of its own, as wide as the text area at most.
cl_paragraph_chunk picture_run(const group_text_cell& cell) {
    const cl_conversion_settings& s = writer().page();
    // The caller has checked that the cell has a picture.
    const group_text_picture& picture = *cell.picture;
    // At least one point, so margins that use up the page give no zero or negative width.
    const double room = std::max(1.0, s.page_width - s.left_margin - s.right_margin);
    cl_paragraph_chunk run;
    run.image = true;
    run.image_file = picture.path;
    run.width = std::min(picture.width, room);
    // The height shrinks by the same factor as the width: 600 by 300 points with room for 450
    // becomes 450 by 225.
    run.height = picture.width > room ? picture.height * room / picture.width : picture.height;
    run.size = cell.state.size;
    run.justification = rtf_justify::none;
    return run;
}

bool same_format(const cl_paragraph_chunk& a, const cl_paragraph_chunk& b) {
    // The underline flag needs no test, as it is derived from a style bit.
    return a.font_face == b.font_face && a.size == b.size && a.style == b.style && a.colour == b.colour;
}

// The blanks that end the runs taken off.
void end_trimmed(std::vector<cl_paragraph_chunk>& runs) {
    while (!runs.empty() && trim_end(runs.back().text).empty()) runs.pop_back();
    if (!runs.empty()) runs.back().text.resize(trim_end(runs.back().text).size());
}

// The runs of a line of the note, each in its own formatting: a run that follows the one before goes
// on as it is, one at a tab or after a picture a blank apart; the line's ends trimmed.
std::vector<cl_paragraph_chunk> line_runs(const rtf_note& note, const group_text_line& line) {
    std::vector<cl_paragraph_chunk> runs;
    bool after_picture = false;
    for (const group_text_cell& cell : line.cells) {
        if (cell.picture) {
            after_picture = true;
            continue;
        }
        const std::string filled = fill_group_text_placeholders(cell.text, "", "", note.mark);
        // A picture between two cells breaks the flow even when the second is marked as following.
        const bool goes_on = cell.follows && !after_picture && !runs.empty();
        std::string_view shown = filled;
        if (!goes_on) {
            end_trimmed(runs);
            // The two sizes differ by the leading blanks alone: "  ab " gives 4 - 2, so two
            // characters go and the trailing blank stays for a run that may follow.
            shown.remove_prefix(trim_end(shown).size() - trim(shown).size());
        }
        // A blank run that goes on is kept, as it may be the space between two words; one that
        // starts afresh is dropped.
        if (shown.empty() || (!goes_on && trim(shown).empty())) continue;
        // The list is tested again because the trimming above may have emptied it, and a line's
        // first run gets no blank before it.
        cl_paragraph_chunk run = note_run(cell, goes_on || runs.empty() ? std::string(shown) : " " + std::string(shown));
        after_picture = false;
        if (!runs.empty() && same_format(runs.back(), run)) runs.back().text += run.text;
        else runs.push_back(std::move(run));
    }
    end_trimmed(runs);
    return runs;
}

// Each line of the note's text as a paragraph, the line's pictures after it.
void draw_note(const rtf_note& note) {
    bool first = true;
    for (const group_text_line& line : note.text.lines) {
        std::vector<cl_paragraph_chunk> runs = line_runs(note, line);
        if (!runs.empty()) {
            // The mark takes the format of the run it is put before. Lines without text leave
            // first set, so the mark waits for the first line that has some.
            if (first && !note.text.has_note_mark && !note.mark.empty())
                runs.front().text = note.mark + " " + runs.front().text;
            first = false;
            draw_runs(std::move(runs));
        }
        for (const group_text_cell& cell : line.cells)
            if (cell.picture && group_text_picture_file(*cell.picture)) draw_single_run(picture_run(cell));
    }
}

}  // namespace

void request_note_mark() { writer().document.notes.is_mark_requested = true; }

void drop_note_mark_request() { writer().document.notes.is_mark_requested = false; }

bool set_note_numbering(std::string_view word, int parameter) {
    rtf_document_notes& n = writer().document.notes;
    if (word.starts_with("s")) word.remove_prefix(1);  // the section's own setting
    // A word given without a number starts the count at 1.
    const int start = parameter == rtf_no_parameter ? 1 : parameter;
    if (word == "ftnstart") n.footnote_start = start;
    else if (word == "aftnstart") n.endnote_start = start;
    else if (word.starts_with("aftnn")) return set_style_of(word.substr(5), n.endnote_style);
    else if (word.starts_with("ftnn")) return set_style_of(word.substr(4), n.footnote_style);
    else return false;
    return true;
}

void read_rtf_note() {
    rtf_writer_state& w = writer();
    rtf_document_notes& n = w.document.notes;
    // Taken and cleared before the text is read, so one request numbers one note.
    const bool numbered = std::exchange(n.is_mark_requested, false);
    w.at_group_start = false;
    rtf_note note{read_group_text(group_runs::each_own), {}};
    // Numbering waits until the text is read, since the text tells whether this is an endnote. The
    // count is added to the start at this point: with a start of 5 the first two notes get 5 + 0
    // and 5 + 1. A note without a request has no mark and moves no count.
    if (numbered) {
        if (note.text.is_endnote)
            note.mark = counted_number_text(saturating_add(n.endnote_start, n.endnotes_numbered++), n.endnote_style);
        else
            note.mark = counted_number_text(saturating_add(n.footnote_start, n.footnotes_numbered++), n.footnote_style);
        w.pending_text += note.mark;
    }
    (note.text.is_endnote ? n.endnotes : n.footnotes).push_back(std::move(note));
    // A group end that is still the current token is passed on, so its usual handling runs for the
    // note's group too.
    if (rtf_token_is(rtf_class::group, rtf_group::end)) route_rtf_token();
}

void draw_document_notes() {
    rtf_writer_state& w = writer();
    rtf_document_notes& n = w.document.notes;
    if (n.footnotes.empty() && n.endnotes.empty()) return;
    // A blank line of the notes' size parts them from the text.
    const group_text_line* first_line = nullptr;
    for (const auto* notes : {&n.footnotes, &n.endnotes})
        for (const rtf_note& note : *notes)
            if (!first_line && !note.text.lines.empty()) first_line = &note.text.lines.front();
    // Just the first cell's format is used here, with an empty text.
    if (first_line && !first_line->cells.empty()) draw_single_run(note_run(first_line->cells.front(), ""));
    for (const auto* notes : {&n.footnotes, &n.endnotes})
        for (const rtf_note& note : *notes) draw_note(note);
    // With the lists emptied, a second call draws nothing; the counts are kept, so notes read
    // later would go on from them.
    n.footnotes.clear();
    n.endnotes.clear();
}

}  // namespace quillpress
