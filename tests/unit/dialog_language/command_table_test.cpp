/*
 * Pins the registered dialog commands row by row and checks how a name is turned into a table
 * entry. The first test compares the static rows with an expected list and needs no start-up. The
 * lookup tests run on the bridge fixture and first fill the live table, once by calling the
 * registration directly and once through the application start. A lookup can itself add an entry,
 * so the order of lookups and size checks matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "bridge/bridge_fixture.h"
#include "extension/tarn_plan_app.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/commands/dialog_command_table.h"

namespace zln {
namespace {

struct expected_row {
    const char* name;
    // The rows below use 0, 1 or 2; an entry that a lookup adds by itself has -1 instead.
    int category;
    // Not the length of types: dc_load_dialog has count 1 with types "si", and dc_do_tab has count
    // 0 with "ss". That is why both are compared.
    int count;
    const char* types;
};

// The registered commands, in order.
const expected_row command_rows[] = {
    {"dc_load_dialog", 0, 1, "si"},          {"dc_load_support_dialog", 0, 1, "s"},
    {"dc_replace_tab_dialog", 0, 2, "ss"},   {"dc_load_dialog_from_global", 0, 1, "ss"},
    {"dc_window_add_rect", 1, 1, "s"},       {"dc_set_focus", 2, 1, "ss"},
    {"dc_restore_focus", 2, 0, ""},          {"dc_update_dialog", 2, 0, ""},
    {"dc_set_check_box", 2, 2, "si"},        {"dc_set_trace_values", 2, 0, ""},
    {"dc_show_debug_file", 2, 0, ""},        {"dc_show_extraction_log_file", 2, 0, ""},
    {"dc_show_error_file", 2, 1, "i"},       {"dc_zip_batch_folder", 2, 0, ""},
    {"dc_show_credits", 0, 0, ""},           {"dc_launch_file", 2, 1, "s"},
    {"dc_ovdll_rtf_dlg", 0, 0, ""},          {"dc_ovdll_pdf_dlg", 0, 0, ""},
    {"dc_run_rb_auto", 0, 0, ""},            {"dc_selection_list_box", 2, 3, "ssssi"},
    {"dc_attribute_report", 2, 3, "ssssi"},  {"dc_attributes", 2, 3, "ssss"},
    {"dc_map_attribute", 2, 1, "s"},         {"dc_command_not_found", 2, 3, "ssssi"},
    {"dc_report_setup", 2, 3, "ssssi"},      {"dc_batch_edit", 2, 2, "ss"},
    {"dc_test_command", 2, 0, ""},           {"dc_get_ad", 2, 1, "s"},
    {"dc_help", 2, 0, ""},                   {"dc_enable_control", 0, 2, "sis"},
    {"dc_set_global_int", 2, 2, "si"},       {"dc_set_global_double", 2, 2, "sr"},
    {"dc_set_global_bool", 2, 2, "si"},      {"dc_set_global_String", 2, 2, "ss"},
    {"dc_load_webpage", 0, 1, "s"},          {"dc_check_for_updates", 0, 0, ""},
    {"dc_send_email", 0, 1, "s"},            {"dc_load_help", 0, 1, "s"},
    {"dc_show_stats", 0, 1, "s"},            {"dc_load_image", 2, 1, "sss"},
    {"dc_apply_view_text", 0, 1, "s"},       {"dc_browse_folder", 0, 2, "sss"},
    {"dc_browse_file", 0, 4, "ssssi"},       {"dc_add_tab", 2, 2, "ssss"},
    {"dc_do_tab", 2, 0, "ss"},               {"dc_start_tab", 2, 0, "ss"},
    {"dc_update_subdlg", 2, 0, "s"},         {"dc_sel_tab", 2, 1, "iss"},
    {"dc_sel_tab_from_global", 2, 1, "sss"}, {"dc_set_item_radio", 2, 2, "si"},
    {"dc_get_item_text", 2, 1, "s"},         {"dc_set_item_text", 2, 2, "ss"},
    {"dc_get_item_check", 2, 1, "s"},        {"dc_set_item_check", 2, 2, "si"},
    {"dc_get_item_radio", 2, 1, "s"},        {"dc_dynamic_tab", 2, 0, "s"},
    {"dc_set_color", 2, 1, "sss"},           {"dc_select_material", 2, 2, "sss"},
    {"dc_lights_import", 2, 1, "s"},         {"dc_get_components", 2, 1, "s"},
    {"dc_material_styles", 2, 1, "s"},       {"dc_material_picker", 2, 1, "s"},
    {"dc_skp_cameras", 2, 1, "s"},           {"rb_lumetra_support_dlg", 2, 0, ""},
    {"dc_comm_list_box", 0, 0, ""},          {"dc_update_display", 2, 0, ""},
    {"dc_sky_color", 2, 2, "ss"},            {"dc_lumetra_resume", 2, 1, "s"},
    {"dc_lumetra_new_material", 2, 1, "s"},
};

TEST(dialog_command_table, the_registered_rows_and_their_bodies) {
    auto rows = dialog_command_rows();
    // This must stop the test on failure, because the loop indexes command_rows up to rows.size()
    // and a longer table would read past the expected array.
    ASSERT_EQ(std::size(command_rows), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(command_rows[i].name);
        EXPECT_STREQ(command_rows[i].name, rows[i].name);
        EXPECT_EQ(command_rows[i].category, rows[i].category);
        EXPECT_EQ(command_rows[i].count, rows[i].argument_count);
        EXPECT_STREQ(command_rows[i].types, rows[i].argument_types);
        EXPECT_NE(nullptr, rows[i].body);
    }
    // Finds a body by linear search over the rows. Both returns need the same type for the
    // lambda's return type to be deduced, so a name that is not found gives a value-initialised,
    // null body.
    auto body = [&rows](const char* name) {
        for (const auto& row : rows)
            if (std::string(row.name) == name) return row.body;
        return dialog_command_body{};
    };
    // Different rows may share one body: these two differ in category, 1 and 0, yet have the same
    // one.
    EXPECT_EQ(body("dc_window_add_rect"), body("dc_show_stats"));
    EXPECT_EQ(body("dc_update_dialog"), body("dc_update_display"));
    EXPECT_EQ(body("dc_zip_batch_folder"), body("dc_help"));
    EXPECT_EQ(body("dc_help"), body("dc_lumetra_resume"));
    EXPECT_NE(body("dc_help"), body("dc_show_stats"));
    EXPECT_NE(body("dc_set_focus"), body("dc_restore_focus"));
}

class dialog_command_lookup : public bridge_test {};

TEST_F(dialog_command_lookup, names_resolve_by_their_prefix) {
    add_dialog_commands();
    auto& table = dialog_command_table();
    EXPECT_TRUE(table.command_table_ready);
    cl_dialog_command_table_entry* focus = table.find_command("dc_set_focus");
    ASSERT_NE(nullptr, focus);
    EXPECT_EQ("dc_set_focus", focus->name);
    EXPECT_EQ("ss", focus->argument_types);

    // An unknown name with the dc_ prefix yields the dc_command_not_found entry, not null, so a
    // non-null result does not prove that the name is registered.
    cl_dialog_command_table_entry* not_found = table.find_command("dc_command_not_found");
    EXPECT_EQ(not_found, table.find_command("dc_nope"));
    // Another prefix, the prefix in capitals and a bare "dc" without the underscore all give null.
    EXPECT_EQ(nullptr, table.find_command("xx_y"));
    EXPECT_EQ(nullptr, table.find_command("DC_set_focus"));
    EXPECT_EQ(nullptr, table.find_command("dc"));

    // Taken before the first rb_new lookup, since that lookup creates the missing entry, with
    // category -1 and no arguments, and makes the table one larger.
    int before = table.size();
    cl_dialog_command_table_entry* added = table.find_command("rb_new");
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(-1, added->category);
    EXPECT_EQ("rb_new", added->name);
    EXPECT_EQ(0, added->argument_count);
    EXPECT_EQ(before + 1, table.size());
    EXPECT_EQ(added, table.find_command("rb_new")) << "a second use takes the same entry";
    EXPECT_EQ(before + 1, table.size());

    // Entry pointers taken earlier must survive a second registration, so it may not clear or
    // rebuild the table.
    add_dialog_commands();
    EXPECT_EQ(focus, table.find_command("dc_set_focus")) << "registering again keeps the entries";
    EXPECT_EQ(added, table.find_command("rb_new")) << "automatic entries are never removed";
}

TEST_F(dialog_command_lookup, the_library_start_fills_the_table) {
    start_application_object();
    EXPECT_TRUE(static_cast<bool>(get_application_object_hooks().add_dialog_commands)) << "the start-up's hook";
    auto& table = dialog_command_table();
    EXPECT_TRUE(table.command_table_ready);
    for (const auto& row : command_rows) {
        cl_dialog_command_table_entry* entry = table.find_command(row.name);
        ASSERT_NE(nullptr, entry) << row.name;
        // Non-null alone proves little here: a missing dc_ command would come back as the
        // dc_command_not_found entry, and the name tells the two apart.
        EXPECT_EQ(row.name, entry->name);
    }
}

}  // namespace
}  // namespace zln
