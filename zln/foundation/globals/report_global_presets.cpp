/*
 * Turns two compile-time tables of names, kinds, defaults and save types into entries of the
 * shared global variable table, and answers lookups by name against them. Small constexpr builders
 * make the rows, each storing its default in the field that fits its kind. The full run walks both
 * tables in order, while the first-use path declares a single row; both end in run_preset, which
 * picks the table call by kind. A per-thread flag is raised during either, so that a declaration
 * under way does not start another through the first-use path.
 */
#include "zln/foundation/globals/report_global_presets.h"

#include <string_view>
#include <unordered_map>

#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// The builders name the fields they set, so here real keeps 0, text keeps "" and both flags stay
// false until a wrapper raises them. For example, int_preset("i3dpdf_create_mode", 0, 2) gives
// whole 0 and save type 2, while int_preset("i3dpdf_template", 1) gives whole 1 and save type 4.
constexpr report_global_preset int_preset(const char* name, int def, int save_type = 4) {
    return {.kind = preset_kind::int_value, .name = name, .whole = def, .save_type = save_type};
}
constexpr report_global_preset bool_preset(const char* name, int def, int save_type = 4) {
    return {.kind = preset_kind::bool_value, .name = name, .whole = def, .save_type = save_type};
}
// The row keeps the pointer and not the characters, so def has to outlive the tables, as a string
// literal does. A null def means that the default is worked out when the preset runs, whereas ""
// is a real default of empty text.
constexpr report_global_preset text_preset(const char* name, const char* def, int save_type = 4) {
    return {.kind = preset_kind::text, .name = name, .text = def, .save_type = save_type};
}
// The default goes into real and not into whole. run_preset reads just the field that belongs to
// the kind, so a default put into the other one would be lost and 0 declared instead.
constexpr report_global_preset double_preset(const char* name, double def, int save_type = 4) {
    return {.kind = preset_kind::double_value, .name = name, .real = def, .save_type = save_type};
}
// The 32-bit value fits into the signed 64-bit whole without turning negative, and run_preset
// casts it to COLORREF with its bytes in the same order. A COLORREF holds red in its lowest byte,
// so 0xFFE4C0 is red 0xC0, green 0xE4 and blue 0xFF: a light blue, not the peach it would be as an
// HTML colour.
constexpr report_global_preset colour_preset(const char* name, std::uint32_t def, int save_type = 4) {
    return {.kind = preset_kind::colour, .name = name, .whole = def, .save_type = save_type};
}
// Takes a finished row by value, so the flag is raised on a copy while kind, default and save type
// pass through. run_preset hands the flag to the table's preset call as 1 or 0.
constexpr report_global_preset zero_means_default(report_global_preset entry) {
    entry.zero_means_default = true;
    return entry;
}
// Fits round any builder, and round zero_means_default too, since each takes or returns a whole
// row. When a reset runs with mode 1, izlrtopdf_dialog_wd is still passed on with mode 0, so the
// width the user left is not put back to 750.
constexpr report_global_preset always_mode_0(report_global_preset entry) {
    entry.always_mode_0 = true;
    return entry;
}

// Names are the globals' own, odd spellings included: dialogs, scripts and stored files use them.
constexpr report_global_preset presets[] = {
    // 3-D PDF view and display
    colour_preset("c3dpdf_backgd_color", 0xE4E4E4),
    colour_preset("c3dpdf_face_color", 0xC8C8C8),
    bool_preset("b3dpdf_model_defined_views", 1),
    bool_preset("b3dpdf_transparent_background", 0),
    bool_preset("b3dpdf_standard_views", 1),
    bool_preset("blu_smart_corners", 0),
    bool_preset("blu_tube_edges", 0),
    bool_preset("b3dpdf_above_base", 0),
    bool_preset("b3dpdf_allow_roll", 0),
    bool_preset("b3dpdf_rot_around_axes", 0),
    bool_preset("b3dpdf_2_sided_faces", 1),
    bool_preset("b3dpdf_show_model_layers", 0),
    bool_preset("b3dpdf_fit_home_view", 0),
    bool_preset("b3dpdf_fit_u3d_display", 0),
    int_preset("ilu_edge_lines", 0),
    double_preset("rlu_edge_lines", 2),
    text_preset("s3dpdf_skip_layers", ""),
    // 3-D PDF page colours, HTML resolution and lights
    colour_preset("c3dpdf_html_backgd_color", 0xC8C8C8),
    colour_preset("c3dpdf_page_color", 0xFFFFFF),
    colour_preset("c3dpdf_light_color", 0x808080),
    int_preset("i3dpdf_html_resolution", 100),
    int_preset("i3dpdf_default_lights", 9),
    double_preset("r3dpdf_light_intensity", 1),
    double_preset("r3dpdf_attenuation", 0.9),
    double_preset("r3dpdf_light_distance_factor", 1),
    // 3-D PDF buttons
    colour_preset("c3dpdf_button_color", 0xC8C8C8),
    colour_preset("c3dpdf_button_border_color", 0xC8C8C8),
    double_preset("r3dpdf_button_height", 0.25),
    double_preset("r3dpdf_button_width", 1.5),
    double_preset("r3dpdf_button_space", 0.1),
    double_preset("r3dpdf_button_offset", 0.1),
    int_preset("i3dpdf_button_border_style", 2),
    int_preset("i3dpdf_button_hightlight_mode", 3),
    bool_preset("b3dpdf_include_page_data", 1),
    // 3-D PDF navigation limits
    int_preset("i3dpdf_minz", -40),
    int_preset("i3dpdf_min_zoom", 0),
    int_preset("i3dpdf_max_zoom", 1000),
    int_preset("i3dpdf_min_pitch", -90),
    int_preset("i3dpdf_max_pitch", 90),
    int_preset("i3dpdf_walk_scale", -40),
    bool_preset("b3dpdf_do_not_brighten", 0, 2),
    // Report texts and logo
    text_preset("tplan_report_title", nullptr),
    text_preset("tplan_report_heading", "Sample Heading: %model% - %scene%"),
    text_preset("tplan_report_caption", "Sample Caption"),
    text_preset("tplan_report_intro", "Sample Introduction Text - %date%"),
    text_preset("tplan_report_body", "Sample Body Text"),
    text_preset("tplan_report_trailer", "Sample Trailer"),
    text_preset("tplan_logo_image_file", "use_appl_logo"),
    text_preset("tplan_user_image_file", ""),
    bool_preset("btplan_center_trailer", 0),
    // Page set-up
    double_preset("zlreports_logo_height", 1),
    int_preset("izlreports_logo_pos", 1),
    int_preset("izlreports_page_is_metric", 0),
    int_preset("izlreports_page_orientation", 0),
    text_preset("tplan_page_size", "Letter (8.5x11)"),
    text_preset("tplan_image_dpi", "72 DPI"),
    bool_preset("btplan_logo_border", 0),
    bool_preset("btplan_no_u3d", 0),
    bool_preset("btplan_constrain_model_to_image", 1),
    bool_preset("btplan_crop_page_to_image", 0),
    // Margins and image rectangle
    double_preset("rzlreports_left_margin", 0.25),
    double_preset("rzlreports_right_margin", 0.25),
    double_preset("rzlreports_top_margin", 0.25),
    double_preset("rzlreports_bottom_margin", 0.25),
    double_preset("rlu_left_margin", 0.25),
    double_preset("rlu_right_margin", 0.25),
    double_preset("rlu_top_margin", 0.25),
    double_preset("rlu_bottom_margin", 0.25),
    double_preset("rtplan_image_left", 0.25),
    double_preset("rtplan_image_right", 0.25),
    double_preset("rtplan_image_top", 0.25),
    double_preset("rtplan_image_bottom", 0.25),
    double_preset("rtplan_image_height", 4),
    double_preset("rtplan_jpeg_quality", 75),
    // Lights and background image
    text_preset("tplan_light_type", "File"),
    text_preset("tplan_bkgnd_image_file_file", ""),
    text_preset("tplan_bkgnd_image_file_full", ""),
    int_preset("itplan_html_resolution", 100),
    int_preset("itplan_tile_background", 1),
    bool_preset("btplan_background_image", 0),
    // 3-D PDF compression and template
    bool_preset("b3dpdf_nodes_by_material", 1),
    bool_preset("b3dpdf_use_xml", 0),
    bool_preset("b3dpdf_no_toggle_buttons", 1),
    int_preset("i3dpdf_jpeg_quality", 75),
    int_preset("i3dpdf_pos_quality", 50),
    int_preset("i3dpdf_tex_quality", 50),
    int_preset("i3dpdf_norm_quality", 50),
    int_preset("i3dpdf_dif_quality", 50),
    int_preset("i3dpdf_spec_quality", 50),
    int_preset("i3dpdf_template", 1),
    // PDF document properties and viewer. The document's texts start as the product's own, which an
    // edition then makes its own (pdf_document_defaults.h).
    text_preset("spdf_title", "Tarnplan Report"),
    text_preset("spdf_author", "Zelnor Systems - Tarnplan"),
    text_preset("spdf_subject", "Tarnplan Report"),
    text_preset("spdf_producer", ""),
    text_preset("spdf_application", ""),
    text_preset("spdf_keywords", ""),
    text_preset("spdf_measure_units", "in"),
    bool_preset("btplan_hide_menubar", 0),
    bool_preset("btplan_hide_toolbar", 0),
    bool_preset("btplan_hide_u3d_toolbar", 0),
    bool_preset("btplan_hide_sidebar", 0),
    bool_preset("btplan_fullscreen", 0),
    bool_preset("btplan_set_zoom", 0),
    int_preset("itplan_zoom_factor", 100),
    // 3-D PDF fonts 0 to 8
    zero_means_default(int_preset("i3dpdf_font_size_0", 24)),
    zero_means_default(int_preset("i3dpdf_font_size_1", 16)),
    zero_means_default(int_preset("i3dpdf_font_size_2", 12)),
    zero_means_default(int_preset("i3dpdf_font_size_3", 16)),
    zero_means_default(int_preset("i3dpdf_font_size_4", 12)),
    zero_means_default(int_preset("i3dpdf_font_size_5", 10)),
    zero_means_default(int_preset("i3dpdf_font_size_6", 12)),
    zero_means_default(int_preset("i3dpdf_font_size_7", 12)),
    zero_means_default(int_preset("i3dpdf_font_size_8", 12)),
    int_preset("i3dpdf_font_weight_0", 400),
    int_preset("i3dpdf_font_weight_1", 200),
    int_preset("i3dpdf_font_weight_2", 200),
    int_preset("i3dpdf_font_weight_3", 400),
    int_preset("i3dpdf_font_weight_4", 200),
    int_preset("i3dpdf_font_weight_5", 200),
    int_preset("i3dpdf_font_weight_6", 200),
    int_preset("i3dpdf_font_weight_7", 200),
    int_preset("i3dpdf_font_weight_8", 200),
    int_preset("i3dpdf_font_ital_0", 0),
    int_preset("i3dpdf_font_ital_1", 0),
    int_preset("i3dpdf_font_ital_2", 0),
    int_preset("i3dpdf_font_ital_3", 0),
    int_preset("i3dpdf_font_ital_4", 0),
    int_preset("i3dpdf_font_ital_5", 1),
    int_preset("i3dpdf_font_ital_6", 0),
    int_preset("i3dpdf_font_ital_7", 0),
    int_preset("i3dpdf_font_ital_8", 0),
    colour_preset("c3dpdf_font_color_0", 0x000000),
    colour_preset("c3dpdf_font_color_1", 0xFF0000),
    colour_preset("c3dpdf_font_color_2", 0x000000),
    colour_preset("c3dpdf_font_color_3", 0x000000),
    colour_preset("c3dpdf_font_color_4", 0x000000),
    colour_preset("c3dpdf_font_color_5", 0x000000),
    colour_preset("c3dpdf_font_color_6", 0x000000),
    colour_preset("c3dpdf_font_color_7", 0x000000),
    colour_preset("c3dpdf_font_color_8", 0x000000),
    text_preset("s3dpdf_font_face_0", "Times New Roman"),
    text_preset("s3dpdf_font_face_1", "Times New Roman"),
    text_preset("s3dpdf_font_face_2", "Times New Roman"),
    text_preset("s3dpdf_font_face_3", "Times New Roman"),
    text_preset("s3dpdf_font_face_4", "Times New Roman"),
    text_preset("s3dpdf_font_face_5", "Times New Roman"),
    text_preset("s3dpdf_font_face_6", "Times New Roman"),
    text_preset("s3dpdf_font_face_7", "Times New Roman"),
    text_preset("s3dpdf_font_face_8", "Times New Roman"),
    // Output, images, CSV and preview
    int_preset("i3dpdf_create_mode", 0, 2),
    int_preset("izlreports_page_image_type", 1),
    int_preset("izlreports_page_size", 0),
    double_preset("r3dpdf_above_3d_model", 0.4),
    text_preset("tplan_bkgnd_image_file_name", ""),
    text_preset("tplan_report_image_folder", ""),
    text_preset("tplan_report_image_file_name", ""),
    text_preset("tplan_report_image_folder_last", "", 2),
    text_preset("tplan_report_image_file_name_last", "", 2),
    text_preset("tplan_currency_sign", "", 2),
    text_preset("tplan_csv_delimiter", ",", 2),
    text_preset("tplan_report_file_name", ""),
    text_preset("tplan_report_output_folder", ""),
    text_preset("s3dpdf_intro_file", "", 5),
    text_preset("s3dpdf_body_file", "", 5),
    bool_preset("btplan_launch_report", 1, 2),
    bool_preset("btplan_make_name_unique", 0, 2),
    bool_preset("btplan_image_border", 0),
    bool_preset("bzlreports_launch_csv", 0, 2),
    bool_preset("btplan_add_custom_reports_after_totals", 0),
    bool_preset("btplan_skp_image", 1),
    bool_preset("bzl_use_locale_formatting", 1, 2),
    bool_preset("btplan_no_formatting_in_csv_reports", 0, 2),
    bool_preset("btplan_no_header_in_csv_reports", 0, 2),
    bool_preset("b3dpdf_is_preview", 0, 5),
    bool_preset("b3dpdf_open_file", 0, 5),
    bool_preset("b3dpdf_just_save_image", 0, 1),
    // Font embedding and section planes
    bool_preset("bzlreports_embed_fonts", 0),
    bool_preset("bzlreports_subset_embeded_fonts", 0),
    bool_preset("bzlreports_blank_area_count", 1),
    bool_preset("b3dpdf_section_intersection", 1),
    int_preset("izl3d_pdf_section_planes", 0),
    int_preset("ir3dpdf_section_opacity", 35),
    colour_preset("c3dpdf_section_color", 0xFFE4C0),
    colour_preset("c3dpdf_section_int_color", 0x00FF00),
    // Report fonts 0 to 7
    always_mode_0(text_preset("tplan_font_0_face", "Arial")),
    always_mode_0(text_preset("tplan_font_1_face", "Arial")),
    always_mode_0(text_preset("tplan_font_2_face", "Arial")),
    always_mode_0(text_preset("tplan_font_3_face", "Arial")),
    always_mode_0(text_preset("tplan_font_4_face", "Arial")),
    always_mode_0(text_preset("tplan_font_5_face", "Arial")),
    always_mode_0(text_preset("tplan_font_6_face", "Arial")),
    always_mode_0(text_preset("tplan_font_7_face", "Arial")),
    int_preset("itplan_font_0_height", 20),
    int_preset("itplan_font_1_height", 16),
    int_preset("itplan_font_2_height", 12),
    int_preset("itplan_font_3_height", 14),
    int_preset("itplan_font_4_height", 12),
    int_preset("itplan_font_5_height", 12),
    int_preset("itplan_font_6_height", 12),
    int_preset("itplan_font_7_height", 10),
    int_preset("itplan_font_0_weight", 700),
    int_preset("itplan_font_1_weight", 700),
    int_preset("itplan_font_2_weight", 400),
    int_preset("itplan_font_3_weight", 400),
    int_preset("itplan_font_4_weight", 400),
    int_preset("itplan_font_5_weight", 400),
    int_preset("itplan_font_6_weight", 400),
    int_preset("itplan_font_7_weight", 400),
    int_preset("itplan_font_0_ital", 0),
    int_preset("itplan_font_1_ital", 0),
    int_preset("itplan_font_2_ital", 0),
    int_preset("itplan_font_3_ital", 0),
    int_preset("itplan_font_4_ital", 0),
    int_preset("itplan_font_5_ital", 1),
    int_preset("itplan_font_6_ital", 0),
    int_preset("itplan_font_7_ital", 0),
    colour_preset("ctplan_font_0_color", 0x800000),
    colour_preset("ctplan_font_1_color", 0x000000),
    colour_preset("ctplan_font_2_color", 0x000000),
    colour_preset("ctplan_font_3_color", 0x000000),
    colour_preset("ctplan_font_4_color", 0x000000),
    colour_preset("ctplan_font_5_color", 0x800000),
    colour_preset("ctplan_font_6_color", 0x000000),
    colour_preset("ctplan_font_7_color", 0x000000),
    // Settings view and 3-D navigation
    bool_preset("btplan_show_inactive", 0, 2),
    bool_preset("btplan_show_dc_attributes", 0, 2),
    bool_preset("btplan_show_all_settings", 0, 2),
    bool_preset("btplan_disable_pan", 0),
    bool_preset("btplan_disable_rotate", 0),
    bool_preset("btplan_disable_spin", 0),
    bool_preset("btplan_disable_zoom", 0),
    bool_preset("btplan_disable_walk", 1),
    bool_preset("btplan_disable_fly", 1),
    // Report dialog placement
    always_mode_0(int_preset("izlrtopdf_dialog_x", 0, 2)),
    always_mode_0(int_preset("izlrtopdf_dialog_y", 0, 2)),
    always_mode_0(int_preset("izlrtopdf_dialog_wd", 750, 2)),
    always_mode_0(int_preset("izlrtopdf_dialog_ht", 750, 2)),
    always_mode_0(bool_preset("bzlrtopdf_dialog_maximized", 0, 2)),
    // Area by material
    always_mode_0(int_preset("itplan_area_matls", 0)),
    always_mode_0(text_preset("szl_area_by_matl_fieldname0", "Sq. ft.", 2)),
    always_mode_0(text_preset("szl_area_by_matl_fieldname1", "Sq. in.,", 2)),
    always_mode_0(text_preset("szl_area_by_matl_fieldname2", "Sq. m.", 2)),
    always_mode_0(text_preset("szl_area_by_matl_fieldname3", "Sq. cm.", 2)),
    always_mode_0(text_preset("szl_area_name_field", "not_set")),
    always_mode_0(text_preset("szl_area_desc_field", "not_set")),
    always_mode_0(text_preset("szl_area_field_name", "not_set")),
    always_mode_0(text_preset("szl_area_value_field", "not_set")),
    always_mode_0(text_preset("szl_last_area_name_field", "$name", 2)),
    always_mode_0(text_preset("szl_last_area_desc_field", "description", 2)),
    always_mode_0(text_preset("szl_last_area_field_name", "$area", 2)),
    always_mode_0(text_preset("szl_last_area_value_field", "cost", 2)),
};

// The report pages' own globals that the sequence above leaves out, declared after it with save type 4
// so that report styles and project defaults carry them like the rest of the pages' settings. A new
// report includes its table; a reset to the factory values keeps the project's name and substitutions.
constexpr report_global_preset page_presets[] = {
    bool_preset("bzlreports_include_report", 1),
    bool_preset("btplan_fit_tables_to_width", 0),
    bool_preset("bpdf_hide_toolbar", 0),
    bool_preset("bpdf_hide_menubar", 0),
    bool_preset("bpdf_hide_sidebar", 0),
    always_mode_0(text_preset("tplan_project_name", "")),
#define ZLN_SUBSTITUTION_PAIR(k)                                                                                      \
    always_mode_0(text_preset("stp_substitution_key_" #k, "")), always_mode_0(text_preset("stp_substitution_value_" #k, ""))
    ZLN_SUBSTITUTION_PAIR(1),  ZLN_SUBSTITUTION_PAIR(2),  ZLN_SUBSTITUTION_PAIR(3),  ZLN_SUBSTITUTION_PAIR(4),
    ZLN_SUBSTITUTION_PAIR(5),  ZLN_SUBSTITUTION_PAIR(6),  ZLN_SUBSTITUTION_PAIR(7),  ZLN_SUBSTITUTION_PAIR(8),
    ZLN_SUBSTITUTION_PAIR(9),  ZLN_SUBSTITUTION_PAIR(10), ZLN_SUBSTITUTION_PAIR(11), ZLN_SUBSTITUTION_PAIR(12),
    ZLN_SUBSTITUTION_PAIR(13), ZLN_SUBSTITUTION_PAIR(14), ZLN_SUBSTITUTION_PAIR(15),
#undef ZLN_SUBSTITUTION_PAIR
};

// While the presets run, the table's create steps that they reach create the globals themselves.
thread_local bool declaring = false;
// Raises the thread's flag for the life of the object and then restores it, on an early return or
// an exception too. Whoever calls run_preset must hold one, because
// declare_report_global_on_first_use does nothing while the flag is up.
struct declaring_scope {
    // Member initialisers run before the constructor's body, so this takes the flag's value before
    // it is raised. That lets scopes nest: an inner one finds true and leaves true, and the
    // outermost brings back false.
    bool outer = declaring;
    declaring_scope() { declaring = true; }
    ~declaring_scope() { declaring = outer; }
};

// Supplies the default of the one row whose text is null. The edition flag is read from the table
// when the preset runs, so it must have its value there before the report title is declared or
// reset.
std::string report_title_default(cl_global_variable_array& table) {
    return table.get_global_bool("btplan_is_qadro_5d", 1, 0) ? "Qadro 5D Report" : "Tarnplan Report";
}

// Expects the caller to have raised declaring, since the table may come back to
// declare_report_global_on_first_use while it creates the global. A new kind needs a case here as
// well as a builder: the switch has no default, so a row of an unhandled kind would be passed over
// silently.
void run_preset(cl_global_variable_array& table, const report_global_preset& entry, int mode) {
    int zero = entry.zero_means_default ? 1 : 0;
    // The row's flag wins over the caller's mode. With mode 1, btplan_set_zoom gets m = 1 but
    // tplan_font_0_face gets m = 0; with mode 0 the flag makes no difference.
    int m = entry.always_mode_0 ? 0 : mode;
    switch (entry.kind) {
    case preset_kind::int_value:
        table.preset_global_int(entry.name, entry.save_type, static_cast<int>(entry.whole), 0, zero, 0, m);
        break;
    case preset_kind::bool_value:
        table.preset_global_bool(entry.name, entry.save_type, entry.whole != 0, 0, zero, 0, m);
        break;
    case preset_kind::text:
        // Null has to be caught here, because a std::string cannot be built from a null pointer.
        // Empty text is not null, so spdf_keywords is declared as "" and does not pick up the
        // report title.
        table.preset_global_String(entry.name, entry.save_type, entry.text ? entry.text : report_title_default(table), 0,
                                   zero, 0, m);
        break;
    case preset_kind::double_value:
        table.preset_global_double(entry.name, entry.save_type, entry.real, 0, zero, 0, m);
        break;
    case preset_kind::colour:
        table.preset_global_COLORREF(entry.name, entry.save_type, static_cast<COLORREF>(entry.whole), 0, zero, 0, m);
        break;
    }
}

}  // namespace

// The span refers to the constexpr array itself, which lives as long as the program, so callers
// may keep it or pointers into it.
std::span<const report_global_preset> report_global_presets() { return presets; }

std::span<const report_global_preset> report_page_global_presets() { return page_presets; }

// Names must match exactly, odd spellings included: "i3dpdf_button_hightlight_mode" is found, but
// the same name with "highlight" is not. The result points into the tables and stays valid for the
// whole run.
const report_global_preset* find_report_global_preset(std::string_view name) {
    // Built at the first call and only read afterwards; the language runs the initialisation of a
    // local static once even when several threads arrive together. The keys are views of the rows'
    // own literals and the values point at the rows, so the rows must stay in static storage.
    static const auto by_name = [] {
        std::unordered_map<std::string_view, const report_global_preset*> map;
        for (const auto& entry : presets) map.emplace(entry.name, &entry);
        // emplace leaves an existing key alone. If a name stood in both tables, a lookup would
        // give the row of the first one, while preset_report_globals would still run both rows.
        for (const auto& entry : page_presets) map.emplace(entry.name, &entry);
        return map;
    }();
    auto found = by_name.find(name);
    return found == by_name.end() ? nullptr : found->second;
}

void preset_report_globals(int mode) {
    // Held over both loops, so that a create step reached from a preset makes the global itself.
    // Without it, a name not yet in the table could be declared through the first-use path and
    // then a second time by the preset in hand.
    declaring_scope scope;
    auto& table = global_variables();
    for (const auto& entry : presets) run_preset(table, entry, mode);
    for (const auto& entry : page_presets) run_preset(table, entry, mode);
}

// Take itplan_zoom_factor while it is absent from the table: its int row with default 100 and save
// type 4 is found and run, and the result is true. A second call finds the name in the table and
// returns false. So false does not tell an unknown name from one already declared, or from a call
// made while a preset runs.
bool declare_report_global_on_first_use(cl_global_variable_array& table, const std::string& name) {
    // The flag is tested first, so during a preset the call ends without a search. This breaks the
    // circle of preset, create step, this function and preset again.
    const report_global_preset* entry = declaring ? nullptr : find_report_global_preset(name);
    if (!entry || table.lookup(name)) return false;
    // Raised after the checks because they read the flag: set any earlier, it would make the test
    // above see true and turn away every name.
    declaring_scope scope;
    {
        ZLN_TRACE("declare_report_global_on_first_use", 1, 0);
        trace("Report global used before its preset, declared now: %s", name);
    }
    // Mode 0 makes a first use a declaration and not a reset. No other row is run, so the rest
    // wait for their own first use or for preset_report_globals.
    run_preset(table, *entry, 0);
    // The answer comes from the table and is not assumed, so true means that the name can now be
    // looked up there.
    return table.lookup(name) != nullptr;
}

}  // namespace zln
