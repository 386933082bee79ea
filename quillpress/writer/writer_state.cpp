/*
 * Sets up the writer's shared state, puts formatting back to saved or initial values, and records
 * tab stops. start_writer wipes the state and rebuilds it in a fixed order: the settings come
 * before reset_writer, which reads the margins from them, and init_writer_state comes before the
 * table and footer formats copied from its result. The tab words share one gate that drops older
 * stops at a paragraph's first tab word and refuses more when the table is full.
 */
#include "quillpress/writer/writer_state.h"

#include <cstdio>

#include "quillpress/writer/paragraph_layout.h"
#include "quillpress/writer/report_fonts.h"

namespace quillpress {
namespace {

// The first tab control word of a paragraph replaces the tab stops left from before. False when the
// paragraph already has every tab stop it can hold.
bool take_tab_control() {
    rtf_paragraph_state& p = writer().para_state;
    // clear_tab_stops leaves tab_set alone; without setting it here, each tab word would wipe the
    // stops added before it.
    if (!p.tab_set) {
        clear_tab_stops();
        p.tab_set = true;
    }
    if (p.tab_count < rtf_max_tab_stops) return true;
    std::fprintf(stderr, "maximum tabstop count (%d) exceeded\n", rtf_max_tab_stops);
    return false;
}

}  // namespace

rtf_writer_state writer_state_of_process;

void start_writer(cl_pdf_kit& kit, int instance, cl_conversion_settings& settings) {
    rtf_writer_state& w = writer();
    w = rtf_writer_state{};
    w.kit = &kit;
    w.instance = instance;
    kit.SetTextColor(instance, 0, 0, 0);
    w.settings = &settings;
    w.kit_page_width = settings.page_width;
    w.kit_page_height = settings.page_height;
    w.page_sizes = {{settings.page_width, settings.page_height}};
    w.report_top_margin = settings.top_margin;
    w.report_bottom_margin = settings.bottom_margin;
    // Runs before reset_writer, which derives the paragraph's start from these margins.
    require_room_between_margins(settings);
    clear_font_cache();
    reset_writer();
    w.cursor_x = w.para_left;
    w.cursor_y = w.para_top;
    init_writer_state();
    w.footer_char_state = w.table_header_char_state = w.table_body_char_state = w.initial_char_state;
}

void init_writer_state() {
    rtf_writer_state& w = writer();
    w.char_state = rtf_character_state{};
    w.para_state = rtf_paragraph_state{};
    // Done before the copies below, so that initial_para_state also holds -1 for its tab kinds.
    clear_tab_stops();
    w.initial_char_state = w.char_state;
    w.initial_para_state = w.para_state;
}

void reset_writer() {
    rtf_writer_state& w = writer();
    const cl_conversion_settings& s = w.page();
    w.pending_text.clear();
    w.max_size = 0;
    w.await_model_image = w.await_picture = false;
    w.text_at_top = w.force_right = w.force_centre = false;
    w.fit_mode = "fit_in_space";
    // With y pointing up, a height of 800 and a top margin of 50 put the start at 750.
    w.para_top = s.page_height - s.top_margin;
    w.para_left = s.left_margin;
    w.current_row = w.current_cell = -1;
    w.table_rows.clear();
}

void restore_saved_font() {
    rtf_writer_state& w = writer();
    if (w.saved_font_id != -1) {
        w.pdf().SelectFont(w.instance, w.saved_font_id);
        w.pdf().SetTextSize(w.instance, w.saved_size);
        set_kit_text_colour(w.saved_colour);
    }
    // A font or colour never set keeps the one in force: number -1 would name the table's last entry.
    if (w.saved_font_number != -1) w.char_state.font_number = w.saved_font_number;
    w.char_state.size = w.saved_size;
    if (w.saved_colour_number != -1) w.char_state.colour_number = w.saved_colour_number;
    w.in_bullet_text = false;
}

void clear_tab_stops() {
    rtf_paragraph_state& p = writer().para_state;
    p.tab_count = 0;
    p.tab_kinds.fill(-1);
}

void add_tab_stop(double position) {
    if (!take_tab_control()) return;
    rtf_paragraph_state& p = writer().para_state;
    p.tab_positions[static_cast<std::size_t>(p.tab_count++)] = position;
}

void set_next_tab_kind(std::int32_t kind) {
    if (!take_tab_control()) return;
    rtf_paragraph_state& p = writer().para_state;
    // The kind goes to the slot of the stop still to come, without counting up: with two stops
    // held it lands at index 2, where the next add_tab_stop puts its position.
    p.tab_kinds[static_cast<std::size_t>(p.tab_count)] = kind;
}

void set_tab_leader(std::int32_t leader) {
    if (!take_tab_control()) return;
    writer().para_state.tab_leader = leader;
}

void set_kit_text_colour(std::uint32_t colour) {
    rtf_writer_state& w = writer();
    // Red is the lowest byte: 0x0080FF gives red 1, green 128/255 (about 0.5) and blue 0.
    w.pdf().SetTextColor(w.instance, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                         ((colour >> 16) & 0xFF) / 255.0);
}

}  // namespace quillpress
