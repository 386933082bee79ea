/*
 * Turns the RTF tokens of one open group into lines of cells, each with its text or picture, its
 * formatting and its place by tab or table column. A loop fetches tokens and hands them to
 * handlers, some of which fetch more tokens themselves and take a closing brace with them. All
 * share one brace depth that must stay in step with the input, since field ends, restored
 * formatting and the end of reading hang on it. A new cell is first noted and then made when
 * something needs it. Page numbers and note marks go in as placeholder characters, which a
 * separate function replaces with text.
 */
#include "quillpress/writer/group_text.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "quillpress/pdf_kit/utf8_text.h"
#include "quillpress/reader/rtf_picture.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/text_edit.h"
#include "quillpress/writer/rtf_fields.h"
#include "quillpress/writer/writer_groups.h"
#include "quillpress/writer/writer_state.h"

namespace quillpress {
namespace {

constexpr double twips_per_group_point = 20;
constexpr double twips_per_pixel = 15;  // a picture without a size to show it at: its pixels at 96 to the inch

// A field inside the group: page numbers become placeholders, other fields show their result or,
// without one, their fallback.
struct group_field {
    // Brace depth at which the field word stood; the field is over once the reader's depth falls
    // below it.
    int depth = 0;
    rtf_field_kind kind = rtf_field_kind::other;
    rtf_field_instruction instruction;
    bool placed = false;  // its text or placeholder is written
    // The reader's count of visible things when the result began; a higher count at the field's
    // end means the result showed something.
    std::size_t visible_at_result = 0;
    bool has_result = false;
};

// Reads the lines of a group, token by token.
class group_text_reader {
public:
    explicit group_text_reader(group_runs runs) : splits_runs_(runs == group_runs::each_own) {}

    // The group's opening brace must already have been read, as the depth starts at 1. Reading
    // stops at the matching closing brace or at the end of the input, and the result is moved out,
    // so a reader serves for one call.
    group_text read() {
        for (;;) {
            get_rtf_token();
            const rtf_token& t = rtf_current_token();
            if (t.token_class == rtf_class::eof) break;
            if (t.token_class == rtf_class::group) {
                if (t.major == rtf_group::begin) {
                    open_group();
                    continue;
                }
                // A group that closes without content must not leave the mark set, or the next
                // token outside it would pass for the first of a group.
                at_group_start_ = false;
                close_group();
                // Follows close_group because a field counts as ended only when the lowered depth
                // is below its own.
                end_closed_fields();
                // The nested row's properties have closed, so table words describe the outer row
                // again.
                if (nested_row_depth_ > depth_) nested_row_depth_ = 0;
                if (depth_ == 0) break;
                continue;
            }
            // True just for the token straight after an opening brace, where a destination word
            // decides what the whole group is.
            const bool first = std::exchange(at_group_start_, false);
            // Handlers also return false when the closing brace they consumed was that of the
            // group being read, which the check for depth 0 above does not get to see.
            if (!read_token(t, first)) break;
        }
        // Must come before end_line, which does nothing while a row is open.
        if (in_row_) end_row();  // a row the group did not end
        end_line();
        trim_empty_lines();
        return std::move(out_);
    }

private:
    // False when the input ended inside a group that was being passed over.
    bool read_token(const rtf_token& t, bool first) {
        // Comes before all other handling, so that the stored number is not added as ordinary
        // text.
        if (page_result_depth_ > 0) return read_page_result_token(t, first);
        if (t.token_class == rtf_class::text) {
            if (t.major == '\n' || t.major == '\r' || t.major < 0x20) return true;
            add_text(static_cast<char32_t>(t.major));
            return true;
        }
        const std::string_view word = rtf_word_of(t);
        if (rtf_token_is(rtf_class::control, rtf_major::special_char, rtf_minor::special_char_ignorable))
            return read_starred_destination();
        if (t.token_class == rtf_class::control && t.major == rtf_major::destination) {
            if (t.minor == rtf_minor::destination_pict) return read_picture();
            // A picture word is accepted anywhere in its group; the destinations below count only
            // as the first word of theirs.
            if (!first) return true;
            if (t.minor == rtf_minor::destination_field && word == "field") {
                // The kind stays "other" until the instruction is read; nested fields stack up,
                // the innermost last.
                fields_.push_back({depth_, rtf_field_kind::other, {}, false, 0, false});
                return true;
            }
            if (t.minor == rtf_minor::destination_fldinst) return read_instruction();
            if (t.minor == rtf_minor::destination_fldrslt) return begin_result();
            if (t.minor == rtf_minor::destination_footnote || is_unprinted_rtf_destination(word))
                return pass_over_group();
            return true;
        }
        if (t.token_class == rtf_class::unknown) {
            if (first && is_unprinted_rtf_destination(word)) return pass_over_group();
            // Words the tokenizer does not class are told apart by their spelling. A nested table
            // is flattened into the outer cell: its cells are parted by spaces and its rows by
            // line breaks.
            if (word == "ftnalt") out_.is_endnote = true;
            else if (word == "nestcell") add_plain(" ");
            else if (word == "nestrow") cell_break();
            else add_plain(rtf_character_word_text(word));
            return true;
        }
        if (t.token_class != rtf_class::control) return true;
        switch (t.major) {
        case rtf_major::special_char: special_char(t.minor); break;
        case rtf_major::paragraph_attr: paragraph_attribute(t); break;
        case rtf_major::table_attr:
            // The edges given for a nested row would otherwise clear and replace those of the
            // outer row, which end_row still needs.
            if (nested_row_depth_ == 0) table_attribute(t);
            break;
        case rtf_major::char_attr: character_attribute(t); break;
        default: break;
        }
        return true;
    }

    // "\*" and the destination after it: a field's instruction is read, a nested row's properties are
    // read through, anything else is passed over.
    bool read_starred_destination() {
        at_group_start_ = false;
        get_rtf_token_skip_newlines();
        const rtf_token& t = rtf_current_token();
        if (t.token_class == rtf_class::eof) return false;
        if (t.token_class == rtf_class::group) {
            if (t.major == rtf_group::end) {
                close_group();
                end_closed_fields();
                return depth_ > 0;
            }
            // The inner group's opening brace was never counted in depth_, so skipping it needs no
            // close_group; the group holding the star is then passed over and closed as usual.
            skip_rtf_group();
            if (rtf_current_token().token_class == rtf_class::eof) return false;
            return pass_over_group();
        }
        if (t.token_class == rtf_class::control && t.major == rtf_major::destination &&
            t.minor == rtf_minor::destination_fldinst)
            return read_instruction();
        if (t.token_class == rtf_class::control && t.major == rtf_major::destination &&
            t.minor == rtf_minor::destination_pict)
            return read_picture();
        // The group around a picture's preferred form is read through.
        if (rtf_word_of(t) == "shppict") return true;
        if (rtf_word_of(t) == "nesttableprops") {
            // Only the depth is noted: the words of this group still go through read_token, which
            // ignores table words until the depth falls below it.
            nested_row_depth_ = depth_;
            return true;
        }
        return pass_over_group();
    }

    // Passes over the rest of the group open around the current token.
    bool pass_over_group() {
        // Skipping consumes the closing brace, so the main loop will not see it; the depth, the
        // formatting and any ended fields are settled here instead.
        skip_rtf_group();
        if (rtf_current_token().token_class == rtf_class::eof) return false;
        close_group();
        end_closed_fields();
        return depth_ > 0;
    }

    // A picture group, the picture word current: read into its file and placed as a cell of its own.
    bool read_picture() {
        at_group_start_ = false;
        std::optional<cl_rtf_picture_file> file = read_rtf_picture_file(picture_making::when_shown);
        if (rtf_current_token().token_class == rtf_class::eof) return false;
        // A picture neither saved nor waiting to be made leaves no cell, but its group must still
        // be closed below.
        if (file && (file->is_saved || file->pending)) {
            // Sizes are worked out in twips and handed on in points: 300 pixels without a shown
            // width give 300 * 15 = 4500 twips, then 4500 / 20 = 225 points. Width and height fall
            // back separately.
            const double width = file->shown_width > 0 ? file->shown_width : file->pixel_width * twips_per_pixel;
            const double height = file->shown_height > 0 ? file->shown_height : file->pixel_height * twips_per_pixel;
            if (width > 0 && height > 0)
                add_picture({file->path, width / twips_per_group_point, height / twips_per_group_point, std::move(file->pending),
                             rtf_reader().picture_count});
        }
        close_group();
        end_closed_fields();
        return depth_ > 0;
    }

    // Reading the instruction takes the closing brace of its group, hence close_group. With the
    // field word at depth 2 and the instruction at depth 3, the depth is 2 again afterwards, which
    // matches the innermost field; an instruction that matches none is dropped.
    bool read_instruction() {
        rtf_field_instruction instruction = read_field_instruction();
        if (rtf_current_token().token_class == rtf_class::eof) return false;
        close_group();
        if (!fields_.empty() && fields_.back().depth == depth_) {
            fields_.back().kind = field_kind_of(instruction.text);
            fields_.back().instruction = std::move(instruction);
        }
        return depth_ > 0;
    }

    // Relies on the instruction having come first, as that sets the kind. A result outside any
    // field is read as plain content.
    bool begin_result() {
        if (fields_.empty()) return true;
        group_field& field = fields_.back();
        if (field.kind == rtf_field_kind::page || field.kind == rtf_field_kind::page_count) {
            page_result_depth_ = depth_;
            return true;
        }
        field.has_result = true;
        field.visible_at_result = visible_;
        return true;
    }

    // A token of a page number's result: the number the writer left is for one page only, so its
    // placeholder stands where its text starts, in the formatting in force there.
    bool read_page_result_token(const rtf_token& t, bool first) {
        if (t.token_class == rtf_class::text) {
            if (!fields_.empty() && is_visible_character(static_cast<char32_t>(t.major))) place_page_field(fields_.back());
            return true;
        }
        // Passing over destinations also keeps a nested field from being pushed, so fields_.back()
        // remains the page field throughout its result.
        if (rtf_token_is(rtf_class::control, rtf_major::special_char, rtf_minor::special_char_ignorable) ||
            (first && t.token_class == rtf_class::control && t.major == rtf_major::destination) ||
            (first && t.token_class == rtf_class::unknown && is_unprinted_rtf_destination(rtf_word_of(t))))
            return pass_over_group();
        // Formatting is followed so that the placeholder takes the look of the number it replaces.
        // Other words of the result, such as tabs and paragraph ends, have no effect.
        if (t.token_class == rtf_class::control && t.major == rtf_major::char_attr) character_attribute(t);
        return true;
    }

    // Called at the first visible character of the result and again when the field ends, which
    // covers a missing or blank result; the flag keeps the second call from adding another
    // placeholder.
    void place_page_field(group_field& field) {
        if (field.placed) return;
        field.placed = true;
        add_plain(std::string(1, field.kind == rtf_field_kind::page ? group_text_placeholder::page
                                                                     : group_text_placeholder::page_count));
    }

    // Ends fields from the innermost outwards, as one closing brace can bring the depth below
    // several. The formatting from before the group is back by now, so a placeholder or fallback
    // added here takes that look.
    void end_closed_fields() {
        while (!fields_.empty() && depth_ < fields_.back().depth) {
            group_field field = std::move(fields_.back());
            fields_.pop_back();
            if (field.kind == rtf_field_kind::page || field.kind == rtf_field_kind::page_count) {
                place_page_field(field);
                continue;
            }
            if (field.has_result && visible_ > field.visible_at_result) continue;
            const std::string fallback = field_fallback_text(field.instruction);
            add_plain(fallback);
        }
    }

    void special_char(int minor) {
        switch (minor) {
        case rtf_minor::special_char_par:
        case rtf_minor::special_char_line:
        case rtf_minor::special_char_sect:
        case rtf_minor::special_char_page: paragraph_end(); break;
        case rtf_minor::special_char_tab: tab(); break;
        case rtf_minor::special_char_cell: close_cell(); break;
        case rtf_minor::special_char_row: end_row(); break;
        case rtf_minor::special_char_nonbreaking_space: add_plain(" "); break;
        case rtf_minor::special_char_nonbreaking_hyphen: add_plain("-"); break;
        // The bare page number word gives the same placeholder as a page field.
        case rtf_minor::special_char_chpgn: add_plain(std::string(1, group_text_placeholder::page)); break;
        case rtf_minor::special_char_chftn:
            // A note shows its mark once, where its writer first puts it.
            if (!std::exchange(out_.has_note_mark, true)) add_plain(std::string(1, group_text_placeholder::note_mark));
            break;
        case rtf_minor::special_char_chdate: add_plain(field_fallback_text({"DATE", {}})); break;
        case rtf_minor::special_char_chtime: add_plain(field_fallback_text({"TIME", {}})); break;
        default: break;
        }
    }

    void paragraph_attribute(const rtf_token& t) {
        // Measures arrive in twips: 720 becomes 36 points. A word without a number counts as 0.
        const double points = t.parameter == rtf_no_parameter ? 0 : t.parameter / twips_per_group_point;
        switch (t.minor) {
        case rtf_minor::paragraph_attr_pard:
            justification_ = rtf_justify::left;
            tab_stops_.clear();
            next_tab_kind_ = -1;
            break;
        case rtf_minor::paragraph_attr_ql: justification_ = rtf_justify::left; break;
        case rtf_minor::paragraph_attr_qr: justification_ = rtf_justify::right; break;
        case rtf_minor::paragraph_attr_qj: justification_ = rtf_justify::justified; break;
        case rtf_minor::paragraph_attr_qc: justification_ = rtf_justify::centred; break;
        case rtf_minor::paragraph_attr_intbl: in_row_ = true; break;
        // The kind holds for the next tab stop alone: \tqr\tx9360 stores a stop at 468 points with
        // kind 19, and a plain \tx after it stores -1.
        case rtf_minor::paragraph_attr_tqr: next_tab_kind_ = 19; break;
        case rtf_minor::paragraph_attr_tqc: next_tab_kind_ = 20; break;
        case rtf_minor::paragraph_attr_tqdec: next_tab_kind_ = 21; break;
        case rtf_minor::paragraph_attr_tx:
            tab_stops_.push_back({points, next_tab_kind_});
            next_tab_kind_ = -1;
            break;
        default: break;
        }
    }

    void table_attribute(const rtf_token& t) {
        const double points = t.parameter == rtf_no_parameter ? 0 : t.parameter / twips_per_group_point;
        if (t.minor == rtf_minor::table_attr_trowd) {
            // A new row definition starts from nothing; without one, a row uses the edges of the
            // row before, as end_row leaves them in place.
            cell_edges_.clear();
            row_left_ = 0;
        } else if (t.minor == rtf_minor::table_attr_cellx) {
            cell_edges_.push_back(points);
        } else if (t.minor == rtf_minor::table_attr_trleft) {
            row_left_ = points;
        }
    }

    void character_attribute(const rtf_token& t) {
        const bool has_parameter = t.parameter != rtf_no_parameter;
        // The word's text includes its number, so \b switches bold on and \b0 switches it off.
        const bool on = t.text.empty() || t.text.back() != '0';
        switch (t.minor) {
        case rtf_minor::char_attr_plain: state_ = writer().initial_char_state; break;
        case rtf_minor::char_attr_f:
            if (has_parameter) state_.font_number = t.parameter;
            break;
        case rtf_minor::char_attr_fs:
            // The parameter counts half points and is rounded down to whole ones: 24 gives 12, 25
            // also gives 12, and 1 is raised to 1 from 0.
            if (has_parameter) state_.size = std::max(1, t.parameter / 2);
            break;
        case rtf_minor::char_attr_cf:
            if (has_parameter) state_.colour_number = t.parameter;
            break;
        case rtf_minor::char_attr_b: set_style(rtf_style_bit::bold, on); break;
        case rtf_minor::char_attr_i: set_style(rtf_style_bit::italic, on); break;
        case rtf_minor::char_attr_ul: set_style(rtf_style_bit::underline, on); break;
        case rtf_minor::char_attr_ulnone: set_style(rtf_style_bit::underline, false); break;
        default: break;
        }
    }

    // A group's character formatting ends with it: what was set before it comes back.
    void open_group() {
        ++depth_;
        at_group_start_ = true;
        saved_states_.push_back(state_);
    }

    void close_group() {
        --depth_;
        // Leaving the result's group returns later tokens to normal reading.
        if (depth_ < page_result_depth_) page_result_depth_ = 0;
        // The group being read saved no state of its own, as its brace came before the reader, so
        // its closing finds nothing to restore.
        if (saved_states_.empty()) return;
        state_ = saved_states_.back();
        saved_states_.pop_back();
    }

    void set_style(std::uint32_t bit, bool on) { state_.style = on ? state_.style | bit : state_.style & ~bit; }

    // Gives the cell to write into, making one if the line is empty or a break was noted. The
    // formatting set here is provisional: has_state stays false until content arrives and fixes
    // it.
    group_text_cell& cell() {
        if (line_.cells.empty() || next_cell_) {
            next_cell_ = false;
            group_text_cell c;
            c.state = state_;
            c.justification = justification_;
            c.in_table = in_row_;
            c.column = cells_closed_;
            c.tab = pending_tab_;
            c.follows = std::exchange(next_follows_, false);
            line_.cells.push_back(std::move(c));
        }
        return line_.cells.back();
    }

    // A picture's cell goes on after what stands before it, and the text after it goes on after it.
    void add_picture(group_text_picture picture) {
        if (!line_.cells.empty() && !next_cell_) {
            next_cell_ = next_follows_ = true;
            // Keeping the tab count places the picture at the same stop as the text it continues,
            // not at the next one.
            pending_tab_ = line_.cells.back().tab;
        }
        group_text_cell& into = cell();
        into.picture = std::move(picture);
        into.has_state = true;
        // Makes a field whose result is just a picture count as shown, so no fallback text is
        // added.
        ++visible_;
        next_cell_ = next_follows_ = true;
    }

    // Text in other formatting than the cell before it (of a paragraph, or of the same table cell) goes
    // on after it in a cell of its own.
    void start_run_of_new_formatting() {
        if (!splits_runs_ || line_.cells.empty() || next_cell_) return;
        const group_text_cell& before = line_.cells.back();
        // A cell that holds no text yet has no look to differ from; it simply takes the new
        // formatting.
        if (!before.has_state || before.picture || before.text.empty() || same_look(before.state, state_)) return;
        next_cell_ = next_follows_ = true;
        pending_tab_ = before.tab;
    }

    static bool same_look(const rtf_character_state& a, const rtf_character_state& b) {
        return a.font_number == b.font_number && a.size == b.size && a.style == b.style &&
               a.colour_number == b.colour_number;
    }

    void add_text(char32_t c) {
        start_run_of_new_formatting();
        group_text_cell& into = cell();
        // The cell may have been made earlier, by a tab for example, before the formatting of its
        // text was set.
        if (!into.has_state) {
            into.state = state_;
            into.justification = justification_;
            into.has_state = true;
        }
        append_utf8(into.text, c);
        if (is_visible_character(c)) ++visible_;
    }

    void add_plain(std::string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            const char32_t c = next_utf8(text, i);
            if (c == static_cast<char32_t>(group_text_placeholder::page) ||
                c == static_cast<char32_t>(group_text_placeholder::page_count) ||
                c == static_cast<char32_t>(group_text_placeholder::note_mark)) {
                // A page number or mark takes the formatting of the text around it.
                start_run_of_new_formatting();
                group_text_cell& into = cell();
                if (!into.has_state) {
                    into.state = state_;
                    into.justification = justification_;
                }
                // Written as a single byte, because fill_group_text_placeholders looks for
                // placeholders byte by byte.
                into.text.push_back(static_cast<char>(c));
                into.has_state = true;
                ++visible_;
                continue;
            }
            add_text(c);
        }
    }

    void tab() {
        // Cells in a row are placed by their edges, so a tab there is just a space.
        if (in_row_) {
            add_plain(" ");
            return;
        }
        // Makes sure a cell stands before the tab, even an empty one. Two tabs at the start of a
        // line leave empty cells with counts 0 and 1, and the text after them gets 2.
        cell();
        pending_tab_ = line_.cells.back().tab + 1;
        next_cell_ = true;
    }

    // A paragraph end: in a table row a line of its cell, else the end of the line.
    void paragraph_end() {
        if (in_row_) {
            // An empty paragraph at the start of a cell adds no line; the break after the last
            // paragraph is trimmed when the row ends.
            if (!line_.cells.empty() && !next_cell_ && !line_.cells.back().text.empty()) line_.cells.back().text += "\r\n";
            return;
        }
        end_line();
    }

    void cell_break() {
        if (in_row_ && !line_.cells.empty() && !next_cell_) line_.cells.back().text += "\r\n";
        else if (!in_row_) end_line();
    }

    void close_cell() {
        // A cell end without the in-table word before it still makes this a row.
        if (!in_row_) in_row_ = true;
        // Each closed column needs at least one cell: two cell ends in a row give empty cells in
        // columns 0 and 1, so later text lands in column 2.
        if (line_.cells.empty() || line_.cells.back().column != cells_closed_) cell();  // an empty cell
        next_cell_ = true;
        next_follows_ = false;
        ++cells_closed_;
    }

    // Text after the last cell end belongs to no column and is dropped, unless the row closed no
    // cell at all; then everything is kept.
    void end_row() {
        // The row's cells stand between its cell edges, as many as it closed.
        if (cells_closed_ > 0)
            std::erase_if(line_.cells, [&](const group_text_cell& c) { return c.column >= cells_closed_; });
        std::vector<double> lefts;  // of each column
        double left = row_left_;
        for (std::size_t i = 0; i < cells_closed_ || i < cell_edges_.size(); ++i) {
            lefts.push_back(left);
            // Left edges never run backwards. With the row at 0 and edges 100, 80 and 200, the
            // columns start at 0, 100 and 100; the second would end at 80, before its start, so
            // its right edge becomes -1 below.
            left = std::max(left, i < cell_edges_.size() ? cell_edges_[i] : left);
        }
        for (std::size_t j = 0; j < line_.cells.size(); ++j) {
            group_text_cell& c = line_.cells[j];
            const std::size_t i = c.column;
            c.in_table = true;
            // A row that starts left of the margin is brought in to 0.
            c.left = std::max(0.0, i < lefts.size() ? lefts[i] : left);
            c.right = i < cell_edges_.size() ? cell_edges_[i] : c.left;
            if (c.right <= c.left) c.right = -1;  // no edge given: share what is left
            // A line break before the next run of the same cell is kept.
            const bool run_follows = j + 1 < line_.cells.size() && line_.cells[j + 1].column == i &&
                                     line_.cells[j + 1].follows && !line_.cells[j + 1].picture;
            if (!run_follows) trim_cell_end(c.text);
        }
        // Has to be cleared before end_line, which would otherwise return without storing the row.
        in_row_ = false;
        next_cell_ = next_follows_ = false;
        end_line();
    }

    // Takes off all breaks at the end, not just one, as several empty paragraphs may close a cell.
    static void trim_cell_end(std::string& text) {
        while (text.ends_with("\r\n")) text.resize(text.size() - 2);
    }

    void end_line() {
        if (in_row_) return;  // a row ends at its "row"
        for (group_text_cell& c : line_.cells)
            if (!c.in_table) trim_cell_end(c.text);  // a row's cells are trimmed as it ends
        // Copied when the line ends, so stops set anywhere in the paragraph apply to the whole of
        // it. They carry over to the next lines until \pard clears them.
        line_.tab_stops = tab_stops_;
        out_.lines.push_back(std::move(line_));
        // The moved-from line is put back to a known empty state before it is used again.
        line_ = {};
        next_cell_ = next_follows_ = false;
        pending_tab_ = 0;
        cells_closed_ = 0;
    }

    static bool has_content(const group_text_line& line) {
        return std::any_of(line.cells.begin(), line.cells.end(),
                           [](const group_text_cell& c) { return c.picture || !trim(c.text).empty(); });
    }

    // Blank lines go from the start and the end; those between lines with content stay, as they
    // hold space. If no line has content, the result is empty.
    void trim_empty_lines() {
        auto& lines = out_.lines;
        while (!lines.empty() && !has_content(lines.back())) lines.pop_back();
        auto first = std::find_if(lines.begin(), lines.end(), has_content);
        lines.erase(lines.begin(), first);
    }

    group_text out_;
    group_text_line line_;
    // A copy of the writer's formatting at the time the reader is made; changes inside the group
    // do not reach the writer.
    rtf_character_state state_ = writer().char_state;
    std::int32_t justification_ = rtf_justify::left;
    std::vector<group_text_tab_stop> tab_stops_;
    std::int32_t next_tab_kind_ = -1;
    std::vector<double> cell_edges_;
    double row_left_ = 0;
    // Set by the in-table word or a cell end and cleared by end_row alone; while it is set,
    // paragraph ends do not end the line.
    bool in_row_ = false;
    // A break is due, but the cell is made only when cell() is next called.
    bool next_cell_ = false;
    bool next_follows_ = false;  // the next cell goes on after a picture
    int pending_tab_ = 0;
    // Also the column number of the cell being filled.
    std::size_t cells_closed_ = 0;
    std::vector<group_field> fields_;
    const bool splits_runs_;
    std::vector<rtf_character_state> saved_states_;  // of the groups open inside the group read
    std::size_t visible_ = 0;
    int depth_ = 1;
    bool at_group_start_ = false;
    int nested_row_depth_ = 0;
    int page_result_depth_ = 0;  // inside a page number's result: the depth of its group
};

}  // namespace

group_text read_group_text(group_runs runs) { return group_text_reader{runs}.read(); }

// The printed size matters only for a picture still to be made. Otherwise the pointer leads into
// the picture itself and is valid no longer than it is.
const std::string* group_text_picture_file(const group_text_picture& picture, int printed_width, int printed_height) {
    return picture.pending ? picture.pending->file(printed_width, printed_height) : &picture.path;
}

// Text put in is not searched again for placeholders. With page "3" and count "12", a text of
// "Page ", the page placeholder, " of " and the count placeholder becomes "Page 3 of 12".
std::string fill_group_text_placeholders(std::string_view text, std::string_view page, std::string_view page_count,
                                         std::string_view mark) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == group_text_placeholder::page) out += page;
        else if (c == group_text_placeholder::page_count) out += page_count;
        else if (c == group_text_placeholder::note_mark) out += mark;
        else out += c;
    }
    return out;
}

}  // namespace quillpress
