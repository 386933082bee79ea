/*
 * Turns the reader's tokens into changes of the shared writer state. Characters gather in
 * pending_text; a character-formatting word first hands that text on as a run and then changes
 * char_state, while paragraph words change para_state and special characters add text or end
 * lines, paragraphs, cells and rows. The at_group_start flag, set by the group callback, tells
 * whether a destination word opens its group. The conversion resets the writer and the reader,
 * installs the callbacks, reads the stream through them and then draws what is left.
 */
#include "quillpress/writer/writer_dispatch.h"

#include <cstdio>
#include <cstdlib>

#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/pdf_kit/utf8_text.h"
#include "quillpress/writer/document_state.h"
#include "quillpress/writer/paragraph_layout.h"
#include "quillpress/images/picture_files.h"
#include "quillpress/reader/rtf_destinations.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/rtf_to_pdf.h"
#include "quillpress/text_edit.h"
#include "quillpress/writer/writer_groups.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

const rtf_token& token() { return rtf_current_token(); }

// A control word switches its attribute off when it ends in the digit 0 as written ("b0", also "b10").
bool switches_on() {
    // A plain "b" ends in a letter and so counts as on, as "b1" does.
    const std::string& text = token().text;
    return text.empty() || text.back() != '0';
}

void set_bit(std::uint32_t& bits, std::uint32_t bit, bool on) { bits = on ? bits | bit : bits & ~bit; }

// RTF sizes are half-points; anything below one point is one point.
std::int32_t points_of_half_points(int parameter) {
    // Whole division drops the odd half: 23 gives 11, while 1 and 0 both give 1.
    const int size = parameter / 2;
    return size < 1 ? 1 : size;
}

// Indents, spacing and tab positions: twips to inches, sign dropped.
double inches_of_twips(int parameter) { return std::abs(static_cast<double>(parameter)) / 1440.0; }

// Input cut off inside groups is converted as far as it goes; the user hears once how far it was cut.
void report_open_groups() {
    if (const std::size_t open = open_rtf_group_count(); open > 0)
        std::fprintf(stderr, "The RTF input ended inside %zu open group%s\n", open, open == 1 ? "" : "s");
}

void start_page_of_its_own() {
    rtf_writer_state& w = writer();
    cl_conversion_settings& s = w.page();
    // The paragraph ends first, so that its text belongs to the page before the break.
    end_rtf_paragraph();
    if (w.await_model_image) return;  // the paragraph is not drawn yet
    break_page(s);
    // Heights count up from the bottom edge: a page 11 high with a top margin of 1 puts both
    // positions at 10.
    w.para_top = w.cursor_y = s.page_height - s.top_margin;
}

}  // namespace

void append_rtf_text_char() {
    rtf_writer_state& w = writer();
    w.at_group_start = false;
    const auto c = static_cast<char32_t>(token().major);
    // Comes before the character is appended, so that numbering is dealt with ahead of the
    // paragraph's text.
    if (w.para_state.list_override > 0) number_list_paragraph();
    if (is_visible_character(c)) {
        // Fields compare this count to learn whether their result showed anything, so blanks must
        // not raise it.
        ++w.visible_text_count;
        if (w.document.notes.is_mark_requested) drop_note_mark_request();
    }
    append_utf8(w.pending_text, c);
}

void dispatch_rtf_control() {
    // Destination words are answered before the flag is cleared below, because they act only as
    // the first word of their group.
    if (token().major == rtf_major::destination) {
        // The range test needs the header and footer minors to be numbered without a gap or a
        // stranger between the two ends.
        if (writer().at_group_start && token().minor >= rtf_minor::destination_header &&
            token().minor <= rtf_minor::destination_footerf) {
            read_page_furniture();
            return;
        }
        skip_unprinted_destination_word();
        return;
    }
    writer().at_group_start = false;
    switch (token().major) {
    case rtf_major::default_font: writer().default_font_number = token().parameter; break;
    case rtf_major::special_char: handle_rtf_special_char(); break;
    case rtf_major::doc_attr:
        if (token().minor == rtf_minor::doc_attr_facingp) set_facing_pages();
        else if (token().minor == rtf_minor::doc_attr_ftnstart) set_note_numbering("ftnstart", token().parameter);
        break;
    case rtf_major::section_attr:
        if (token().minor == rtf_minor::section_attr_pntext) {
            // While this is set, font, size and colour words leave the saved values alone, so
            // those of the surrounding paragraph survive the list text.
            writer().in_bullet_text = true;
            begin_list_text(false);
        } else {
            handle_rtf_section_attribute();
        }
        break;
    case rtf_major::table_attr:
        // A nested row's properties describe that row, not the row around it.
        if (writer().nested_row_properties_depth == 0) handle_rtf_table_attribute();
        break;
    case rtf_major::paragraph_attr: handle_rtf_paragraph_attribute(); break;
    case rtf_major::char_attr: handle_rtf_character_attribute(); break;
    default: break;
    }
}

void handle_rtf_special_char() {
    rtf_writer_state& w = writer();
    switch (token().minor) {
    case rtf_minor::special_char_sect:
        // A section break also ends the paragraph, so it is noted here and then takes the
        // paragraph's path.
        note_rtf_section_break();
        [[fallthrough]];
    case rtf_minor::special_char_par:  // also the control symbols for a line feed and a carriage return
        end_list_paragraph();
        // Inside a table cell a paragraph end is just a new line of the cell; the paragraph is
        // ended only when no cell took the break.
        if (!add_rtf_table_cell_line_break()) end_rtf_paragraph();
        break;
    case rtf_minor::special_char_line:
        // Unlike "par", this leaves the list paragraph open, and outside a cell the break stays
        // within the paragraph's text.
        if (!add_rtf_table_cell_line_break()) w.pending_text += '\n';
        break;
    case rtf_minor::special_char_page:
        end_list_paragraph();
        if (!add_rtf_table_cell_line_break()) start_page_of_its_own();
        break;
    case rtf_minor::special_char_chftn: request_note_mark(); break;
    // The number is fixed as text at the moment the word is read.
    case rtf_minor::special_char_chpgn: w.pending_text += std::to_string(current_document_page_number()); break;
    // Goes through a made-up instruction so that the word shows the same text as a DATE field
    // without a result.
    case rtf_minor::special_char_chdate: w.pending_text += field_fallback_text({"DATE", {}}); break;
    case rtf_minor::special_char_chtime: w.pending_text += field_fallback_text({"TIME", {}}); break;
    case rtf_minor::special_char_tab: w.pending_text.push_back('\t'); break;
    // Two UTF-8 bytes, not a plain blank, so end_current_run does not strip it from the start of a
    // paragraph.
    case rtf_minor::special_char_nonbreaking_space: w.pending_text += "\xC2\xA0"; break;
    case rtf_minor::special_char_nonbreaking_hyphen: w.pending_text.push_back('-'); break;
    case rtf_minor::special_char_cell:
        end_list_paragraph();
        end_rtf_table_cell();
        // The next cell is opened at once, because its text may follow with no word to announce
        // it.
        open_rtf_table_cell();
        break;
    case rtf_minor::special_char_row:
        end_list_paragraph();
        end_rtf_table_row();
        break;
    case rtf_minor::special_char_ignorable: skip_ignorable_destination(); break;
    default: break;  // the optional hyphen shows nothing where the line does not break
    }
}

void handle_rtf_paragraph_attribute() {
    rtf_writer_state& w = writer();
    rtf_paragraph_state& p = w.para_state;
    const int parameter = token().parameter;
    // An inch has 1440 twips: 720 gives 0.5, and so does -720. Words that carry no measure ignore
    // the value.
    const double v = inches_of_twips(parameter);
    switch (token().minor) {
    case rtf_minor::paragraph_attr_pard:
        // Word-style tables repeat "pard" in every cell: the row being read stays open.
        if (w.table_state.row_open == 0) {
            w.table_rows.clear();
            // The indexes pointed into the rows just cleared, so they go back to -1, no row and no
            // cell.
            w.current_row = w.current_cell = -1;
        }
        // Replaces the whole paragraph state, list override and level included. Whatever expanding
        // style 0 then leaves in the tab flag and the justification, the paragraph goes on with
        // the flag off and aligned left.
        p = w.initial_para_state;
        p.tab_set = false;
        expand_rtf_style(0);
        w.para_state.tab_set = false;
        w.para_state.justification = rtf_justify::left;
        break;
    case rtf_minor::paragraph_attr_s:
        p.tab_set = false;
        // Unlike "pard", this does not put the initial state back first: the style is laid over
        // the settings already in force.
        expand_rtf_style(parameter);
        w.para_state.tab_set = false;
        break;
    case rtf_minor::paragraph_attr_ql: p.justification = rtf_justify::left; break;
    case rtf_minor::paragraph_attr_qr: p.justification = rtf_justify::right; break;
    case rtf_minor::paragraph_attr_qj: p.justification = rtf_justify::justified; break;
    case rtf_minor::paragraph_attr_qc: p.justification = rtf_justify::centred; break;
    case rtf_minor::paragraph_attr_li: p.left_indent = v; break;
    case rtf_minor::paragraph_attr_ri: p.right_indent = v; break;
    case rtf_minor::paragraph_attr_sb: p.space_before = v; break;
    case rtf_minor::paragraph_attr_sa: p.space_after = v; break;
    case rtf_minor::paragraph_attr_sl: p.line_spacing = v; break;
    case rtf_minor::paragraph_attr_intbl:
        // The word is repeated in paragraph after paragraph of a row, so only the first one may
        // open the row and its first cell.
        if (w.table_state.row_open == 0) {
            start_rtf_table_row();
            open_rtf_table_cell();
        }
        break;
    case rtf_minor::paragraph_attr_tx: add_tab_stop(v); break;
    // In RTF the kind and the leader of a tab stop are written before the "tx" that gives its
    // position.
    case rtf_minor::paragraph_attr_tqr: set_next_tab_kind(19); break;
    case rtf_minor::paragraph_attr_tqc: set_next_tab_kind(20); break;
    case rtf_minor::paragraph_attr_tqdec: set_next_tab_kind(21); break;
    case rtf_minor::paragraph_attr_tldot: set_tab_leader(37); break;
    case rtf_minor::paragraph_attr_tlhyph: set_tab_leader(38); break;
    case rtf_minor::paragraph_attr_tlul: set_tab_leader(39); break;
    case rtf_minor::paragraph_attr_tlth: set_tab_leader(40); break;
    // The sides are bits and add up, top and bottom together giving 3, whereas a later border kind
    // replaces an earlier one.
    case rtf_minor::paragraph_attr_brdrt: p.border_sides |= 1; break;
    case rtf_minor::paragraph_attr_brdrb: p.border_sides |= 2; break;
    case rtf_minor::paragraph_attr_brdrs: p.border_kind = 30; break;
    case rtf_minor::paragraph_attr_brdrth: p.border_kind = 31; break;
    case rtf_minor::paragraph_attr_brdrsh: p.border_kind = 32; break;
    case rtf_minor::paragraph_attr_brdrdb: p.border_kind = 33; break;
    case rtf_minor::paragraph_attr_brdrdot: p.border_kind = 34; break;
    case rtf_minor::paragraph_attr_brdrhair: p.border_kind = 35; break;
    default: break;
    }
}

void end_current_run() {
    rtf_writer_state& w = writer();
    if (w.pending_text.empty()) return;
    // A blank that would start the paragraph or a table cell's line shows nothing; between runs it parts
    // two words.
    if (w.chunks.empty() && !rtf_table_cell_line_has_text() && w.pending_text.front() == ' ')
        w.pending_text.erase(0, 1);
    // Text that was a single blank is empty by now and makes no run. Of two leading blanks one
    // remains.
    if (!w.pending_text.empty()) flush_paragraph_text();
}

// In "one \b two\b0 three" the first word goes out plain when "b" arrives, and "two" goes out bold
// before "b0" clears the bit. This holds for every word routed here, even one the switch ignores.
void handle_rtf_character_attribute() {
    rtf_writer_state& w = writer();
    // The run ends here, in the formatting in force before this word.
    end_current_run();
    rtf_character_state& c = w.char_state;
    const int parameter = token().parameter;
    const bool on = switches_on();
    switch (token().minor) {
    case rtf_minor::char_attr_plain: c = w.initial_char_state; break;
    case rtf_minor::char_attr_b: set_bit(c.style, rtf_style_bit::bold, on); break;
    case rtf_minor::char_attr_i: set_bit(c.style, rtf_style_bit::italic, on); break;
    case rtf_minor::char_attr_strike: set_bit(c.style, rtf_style_bit::strike, on); break;
    case rtf_minor::char_attr_outl: set_bit(c.style, rtf_style_bit::outline, on); break;
    case rtf_minor::char_attr_shad: set_bit(c.style, rtf_style_bit::shadow, on); break;
    case rtf_minor::char_attr_scaps: set_bit(c.style, rtf_style_bit::small_caps, on); break;
    case rtf_minor::char_attr_caps: set_bit(c.style, rtf_style_bit::caps, on); break;
    case rtf_minor::char_attr_v: set_bit(c.style, rtf_style_bit::hidden, on); break;
    case rtf_minor::char_attr_ul: set_bit(c.style, rtf_style_bit::underline, on); break;
    case rtf_minor::char_attr_ulw: set_bit(c.style, rtf_style_bit::word_underline, on); break;
    // Clears both kinds of underline, while "ul0" and "ulw0" clear just their own bit.
    case rtf_minor::char_attr_ulnone: c.style &= ~(rtf_style_bit::underline | rtf_style_bit::word_underline); break;
    case rtf_minor::char_attr_f:
        c.font_number = parameter;
        // Marks the font as the list text's own; the saved number then keeps the paragraph's font.
        c.bullet_font = w.in_bullet_text;
        if (!w.in_bullet_text) w.saved_font_number = parameter;
        break;
    case rtf_minor::char_attr_fs:
        c.size = points_of_half_points(parameter);
        // Saves the size already converted to points, so 24 is kept as 12.
        if (!w.in_bullet_text) w.saved_size = c.size;
        break;
    case rtf_minor::char_attr_cf:
        c.colour_number = parameter;
        if (!w.in_bullet_text) w.saved_colour_number = parameter;
        break;
    // Half-points again, but without the one-point minimum: 6 gives 3, and 0 takes the shift back.
    // Raise and lower are kept apart, neither clearing the other.
    case rtf_minor::char_attr_up: c.raise = parameter / 2; break;
    case rtf_minor::char_attr_dn: c.lower = parameter / 2; break;
    default: break;
    }
}

void end_rtf_group() {
    rtf_writer_state& w = writer();
    if (w.in_bullet_text) {
        // The text has to leave before the saved font returns, or the list text would be drawn in
        // the paragraph's font. Outside list text a group's formatting is restored by
        // handle_rtf_group alone.
        flush_paragraph_text();
        restore_saved_font();
    }
}

void install_writer_callbacks() {
    // Words the reader's tables do not know still matter: "ls", "nestcell" and "emdash" are
    // answered there.
    set_rtf_class_callback(rtf_class::unknown, handle_unknown_rtf_word);
    set_rtf_class_callback(rtf_class::group, handle_rtf_group);
    set_rtf_class_callback(rtf_class::text, append_rtf_text_char);
    set_rtf_class_callback(rtf_class::control, dispatch_rtf_control);
    set_rtf_group_end_hook(end_rtf_group);
}

void convert_rtf_to_pdf(std::FILE* input, cl_pdf_kit& kit, int instance, cl_conversion_settings& settings,
                        cl_page_background background) {
    // The kit holds every picture once it is drawn: the run's picture files go with the conversion.
    struct picture_files_scope {
        // Declared first and so destroyed last, after the document has ended and the settings hold
        // is gone, also when an exception unwinds the conversion.
        ~picture_files_scope() { remove_picture_temp_folder(); }
    } pictures;
    const writer_settings_hold settings_held(settings);
    start_writer(kit, instance, settings);
    writer().background = std::move(background);
    clear_packed_rtf_colors();
    init_rtf_reader();
    set_rtf_input_file(input);
    // Must stand before the stream is read, since the tokens take effect through these callbacks.
    install_writer_callbacks();
    begin_rtf_document();
    read_rtf_stream();
    // Counts the groups right after the stream ends, while the stack still shows where the input
    // stopped.
    report_open_groups();
    draw_rest_of_document();
    end_rtf_document({});
}

}  // namespace quillpress
