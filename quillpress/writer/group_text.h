// The text of a group kept apart from the body (a header, a footer, a footnote) read as lines of
// cells: a paragraph is a line, its tabs part it into cells that stand at the paragraph's tab stops,
// and a table row is a line whose cells stand between the row's cell edges. Each cell keeps the
// formatting of its first text; read with runs of their own, a paragraph's or a table cell's text in
// other formatting goes on in a cell of its own after the one before it (in a table, of the same
// column, its line breaks kept). A group's formatting ends with the group. A picture is a cell of its own: in a paragraph it stands where the
// text before it ends and the text after it goes on beside it; in a table cell the pictures and
// texts stand one below the other. Fields show their results; page numbers and note marks are left
// as placeholders, filled in where the text is drawn, a page number's in the formatting in force where
// its result's text starts or, without one, where its field stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillpress/writer/character_state.h"

namespace quillpress {

// Placeholders in a cell's text: control characters, which no text read from RTF keeps.
namespace group_text_placeholder {
constexpr char page = '\x01';        // the number of the page the text is drawn on
constexpr char page_count = '\x02';  // how many pages the document has
constexpr char note_mark = '\x03';   // the mark of the note the text belongs to
}  // namespace group_text_placeholder

class cl_pending_picture;

// A picture of the group: its JPEG file, drawn at its size unless the room is smaller. A metafile's
// file is made only when the picture is first drawn (group_text_picture_file), at the size it is drawn
// at, so that a header that no page shows costs nothing.
struct group_text_picture {
    std::string path;
    double width = 0, height = 0;  // points
    std::shared_ptr<cl_pending_picture> pending;  // none: the file is made
    int number = 0;  // the picture's place among the document's pictures (from 1), to name it in messages
};

// The picture's file, made now if it waits to be, for the size it is first printed at (twips; 0: the
// size it was read for); nothing when its data makes no picture.
const std::string* group_text_picture_file(const group_text_picture& picture, int printed_width = 0,
                                           int printed_height = 0);

struct group_text_cell {
    std::string text;  // lines of a table cell end in CR LF
    rtf_character_state state;
    bool has_state = false;  // a cell of no text has the formatting of the group's start
    std::int32_t justification = rtf_justify::left;
    int tab = 0;  // cells of a paragraph: 0 the line's start, n the text after its n-th tab
    bool follows = false;  // goes on where the cell before (of the paragraph, or of the table cell) ends, at no tab stop
    bool in_table = false;
    std::size_t column = 0;  // table cells: the row's cell it stands in
    double left = 0, right = 0;  // table cells: edges in points from the text area's left edge
    std::optional<group_text_picture> picture;  // a picture's cell has no text
};

struct group_text_tab_stop {
    double position = 0;  // points from the text area's left edge
    std::int32_t kind = -1;  // -1 left, 19 right, 20 centre, 21 decimal
};

struct group_text_line {
    std::vector<group_text_cell> cells;
    std::vector<group_text_tab_stop> tab_stops;
};

struct group_text {
    std::vector<group_text_line> lines;
    bool is_endnote = false;  // "ftnalt": a note of the document's end
    bool has_note_mark = false;  // the text places its own mark ("chftn")
};

// Whether text in other formatting parts a paragraph's cell (the runs of a header, a footer, a note) or keeps the
// formatting of the cell's first text.
enum class group_runs { first_formatting, each_own };

// Reads the group open around the current token up to its closing brace, which is left current and
// not routed. Pictures are read into their files (a metafile's when first drawn); groups that hold nothing to show (hidden
// destinations, a picture's stand-in for older readers) are passed over.
group_text read_group_text(group_runs runs = group_runs::first_formatting);

// Every placeholder in text replaced: pages by page, page counts by page_count, marks by mark.
std::string fill_group_text_placeholders(std::string_view text, std::string_view page, std::string_view page_count,
                                         std::string_view mark);

}  // namespace quillpress
