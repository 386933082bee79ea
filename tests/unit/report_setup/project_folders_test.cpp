// The project page's sub-commands: a project chosen, created and loaded again with the user's answers,
// the default files saved and loaded with the errors of an unusable folder, the components folder, and
// the factory values that keep the report's output name and folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "dialog_language/dcl_fixture.h"
#include "report_setup/report_setup_fixture.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/report_global_presets.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

// Runs the project page's commands against real files in a temporary folder, with the answers to
// folder choosers and message boxes queued beforehand. A command reads the folder globals, writes
// or loads the default settings and attributes there, and reports through message boxes, traces
// and events on the report dialog. Most tests save a state, change it in memory and load it again,
// so only the files can bring it back. A result of 1 lets an event list go on and -1 stops it.
class project_folders_test : public report_setup_test {
protected:
    void SetUp() override {
        report_setup_test::SetUp();
        // Built only after the base set-up and, through reset in TearDown, destroyed before the
        // base is taken down. A plain member would be constructed before SetUp runs and live until
        // after TearDown.
        report.emplace(events);
    }
    void TearDown() override {
        report.reset();
        report_setup_test::TearDown();
    }
    static std::string text(const char* name) { return global_variables().get_global_String(name, 0, 0); }
    static void set(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 0); }
    // A global that settings files carry.
    static void set_saved(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 3); }

    // The project page under the stand-in report dialog.
    cl_dynamic_dialog* project_page() { return open(page("tplan_project_tab", &*report)); }
    // Answers are queued by kind and must be in place before the command runs. A project command
    // needs a folder first and then a button for its question.
    static void choose_folder(const std::string& path) { win::queue_answer(win::answer_kind::folder_picker, 1, path); }
    static void answer(int button) { win::queue_answer(win::answer_kind::message_box, button); }

    std::vector<std::string> events;
    std::optional<recording_report_dialog> report;
};

TEST_F(project_folders_test, a_new_project_is_written_and_loads_again_with_its_settings) {
    cl_dynamic_dialog* d = project_page();
    const std::string project = folder.path("Garden");
    // The folder exists but is empty. It is the absence of the default files that makes the
    // command offer a new project.
    fs::create_directories(project);
    set_saved("tplan_project_title", "Garden");
    // Two definitions go in, and the reload further down has to bring back exactly two.
    add_definition("first", "First");
    add_definition("Room", "Room");

    choose_folder(project);
    answer(IDYES);
    EXPECT_EQ(1, run_setup(*d, "project"));
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Create new Project - " + project + ".\n\nand save attribute definitions and current settings?", boxes()[0].text);
    EXPECT_EQ("New Project", boxes()[0].caption);
    EXPECT_EQ(nullptr, boxes()[0].owner) << "system-modal, without an owner";
    // All four folders are made, although only Settings and Attributes receive a file.
    for (const char* sub : {"Settings", "Attributes", "Components", "Models"}) EXPECT_TRUE(fs::is_directory(project + "/" + sub)) << sub;
    EXPECT_TRUE(fs::exists(project + "/Settings/default.qjs"));
    EXPECT_TRUE(fs::exists(project + "/Attributes/default.qja"));
    EXPECT_EQ(project, text("scomm_project_folder"));
    EXPECT_EQ(project + "/Settings/default.qjs", text("tplan_last_settings_file"));
    EXPECT_EQ(project + "/Attributes/default.qja", text("tplan_last_attributes_file"));
    EXPECT_TRUE(events.empty()) << "nothing was loaded";

    // The title is changed and the definitions are dropped in memory, so the values checked after
    // the second run can come only from the files.
    set_saved("tplan_project_title", "Changed");
    Tarnplan_Common().report_data.report_fields.remove_all();
    // Cleared so that boxes()[0] is the question of the second run.
    win::clear_message_box_records();
    choose_folder(project);
    answer(IDYES);
    EXPECT_EQ(1, run_setup(*d, "project"));
    ASSERT_EQ(1u, boxes().size());
    // Same command, same folder: now that the default files exist, it asks about loading and not
    // about creating.
    EXPECT_EQ("Load Project - " + project + ".\n\nLoad attribute definitions and current settings?", boxes()[0].text);
    EXPECT_EQ("Load Project", boxes()[0].caption);
    EXPECT_EQ("Garden", text("tplan_project_title"));
    EXPECT_EQ(2, Tarnplan_Common().report_data.report_fields.get_size());
    EXPECT_EQ((std::vector<std::string>{"refresh_subdialogs"}), events);
}

TEST_F(project_folders_test, answers_other_than_yes_stop_the_list_and_touch_no_file) {
    cl_dynamic_dialog* d = project_page();
    const std::string project = folder.path("Other");
    fs::create_directories(project);
    set("scomm_project_folder", "/before");
    choose_folder(project);
    answer(IDNO);
    // No and Cancel both return -1 and write nothing. They differ in the global: No leaves the new
    // folder in it, Cancel leaves "/before".
    EXPECT_EQ(-1, run_setup(*d, "project"));
    EXPECT_EQ(project, text("scomm_project_folder")) << "No keeps the chosen folder";
    EXPECT_TRUE(fs::is_empty(project));

    set("scomm_project_folder", "/before");
    choose_folder(project);
    answer(IDCANCEL);
    EXPECT_EQ(-1, run_setup(*d, "project"));
    EXPECT_EQ("/before", text("scomm_project_folder")) << "Cancel changes nothing";
    EXPECT_TRUE(fs::is_empty(project));

    choose_folder("");  // the chooser closed without a folder
    // An empty path counts as no choice, and the list goes on with 1. The box count of 2 comes
    // from the two questions above.
    EXPECT_EQ(1, run_setup(*d, "project"));
    EXPECT_EQ(2u, boxes().size()) << "no question without a folder";
}

TEST_F(project_folders_test, save_and_load_defaults_need_an_existing_folder_and_a_file_to_load) {
    cl_dynamic_dialog* d = project_page();
    // A path that exists but is a plain file, to show that existence alone does not make a project
    // folder.
    const std::string file = folder.path("plain.txt");
    std::ofstream(file) << "x";
    struct case_row {
        const char* subcommand;
        std::string project;
        std::string error;
    };
    // Saving and loading word the error differently, "to select" and "to define", and both append
    // the path they found, which may be empty. The last row has a real folder with no default
    // files in it, which is an error for loading only.
    const case_row cases[] = {
        {"save_defaults", file, "Please use Browse to select a Project Folder: " + file},
        {"save_defaults", "", "Please use Browse to select a Project Folder: "},
        {"load_defaults", "", "Please use Browse to define a Project Folder: "},
        {"load_defaults", file, "Please use Browse to define a Project Folder: " + file},
        {"load_defaults", folder.root, "No default settings or attributes found in: " + folder.root},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that an error found below belongs to this row and not to an
        // earlier one.
        traces.clear();
        set("scomm_project_folder", c.project);
        set("tplan_last_settings_file", "unchanged");
        EXPECT_EQ(-1, run_setup(*d, c.subcommand)) << c.subcommand << " " << c.project;
        EXPECT_EQ(2, traces.error_kind(c.error)) << c.error;
        EXPECT_EQ("unchanged", text("tplan_last_settings_file"));
    }
    EXPECT_FALSE(fs::exists(file + "/Settings"));
    // These errors are only traced; no message box is shown and the report dialog is not
    // refreshed.
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(project_folders_test, defaults_saved_load_back_and_a_missing_file_is_named_and_skipped) {
    cl_dynamic_dialog* d = project_page();
    set("scomm_project_folder", folder.root);
    set_saved("tplan_project_title", "Saved");
    // No answer is queued: the box that follows is a notice and not a question.
    EXPECT_EQ(1, run_setup(*d, "save_defaults"));
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Settings and Attributes saved to: " + folder.root, boxes()[0].text);
    EXPECT_EQ("Save Defaults", boxes()[0].caption);

    set_saved("tplan_project_title", "Changed");
    // With one of the two files gone, loading still succeeds with 1; it fails only when neither is
    // found, as the table in the test above shows.
    fs::remove(folder.root + "/Attributes/default.qja");
    set("tplan_last_attributes_file", "unchanged");
    EXPECT_EQ(1, run_setup(*d, "load_defaults"));
    EXPECT_EQ("Saved", text("tplan_project_title"));
    EXPECT_EQ("unchanged", text("tplan_last_attributes_file"));
    EXPECT_EQ(1, count_lines("No default file: " + folder.root + "/Attributes/default.qja"));
    ASSERT_EQ(2u, boxes().size());
    // The closing notice names settings and attributes alike even though only the settings were
    // read; the skipped file appears in the trace alone.
    EXPECT_EQ("Settings and Attributes loaded from: " + folder.root, boxes()[1].text);
    EXPECT_EQ("Load Defaults", boxes()[1].caption);
    EXPECT_EQ((std::vector<std::string>{"refresh_subdialogs"}), events);
}

// Every global that settings files carry (the report presets of save types 3 and 4 and the report pages'
// own) comes back from the project's defaults as it was saved, whatever it was changed to in between.
TEST_F(project_folders_test, every_global_of_the_default_files_comes_back_as_saved) {
    cl_dynamic_dialog* d = project_page();
    set("scomm_project_folder", folder.root);
    // Gives every preset global its starting value first; put then overwrites the carried ones by
    // name.
    preset_report_globals(0);
    auto& table = global_variables();
    std::vector<report_global_preset> carried;
    for (auto presets : {report_global_presets(), report_page_global_presets()})
        for (const auto& p : presets)
            if (p.save_type == 3 || p.save_type == 4) carried.push_back(p);
    // Guards against a loop over nothing: with empty preset tables all the comparisons below would
    // pass without testing anything.
    ASSERT_GT(carried.size(), 200u);
    // A value unlike the default for each kind (a text with the file's separator, backslashes and a line
    // break); the second pass writes another over it.
    auto put = [&](const report_global_preset& p, int pass) {
        switch (p.kind) {
        // A default of 10 becomes 17 in the first pass and 24 in the second, so the two passes
        // never agree.
        case preset_kind::int_value: table.set_global_int(p.name, static_cast<int>(p.whole) + 7 * pass, 0); break;
        // The first pass turns the default round and the second sets the default itself, which
        // makes them opposites.
        case preset_kind::bool_value: table.set_global_bool(p.name, (p.whole != 0) != (pass == 1), 0); break;
        case preset_kind::double_value: table.set_global_double(p.name, p.real + 0.123456789 * pass, 0); break;
        // The factor flips other bits in each pass: a default of 0xFFFFFF gives 0xEFDFCF first and
        // 0xDFBF9F second.
        case preset_kind::colour: table.set_global_COLORREF(p.name, static_cast<COLORREF>(p.whole ^ (0x102030u * pass)), 0); break;
        case preset_kind::text:
            // The preset's own name is part of the text, so a value restored to the wrong global
            // would be noticed. The second pass writes an empty text.
            table.set_global_String(p.name, pass == 1 ? std::string(p.name) + " C:\\Reports\\; 100%\nnext line" : "", 0);
            break;
        }
    };
    auto value_of = [&](const report_global_preset& p) {
        switch (p.kind) {
        case preset_kind::int_value:
        case preset_kind::bool_value: return std::to_string(table.get_global_int(p.name, 0, 0));
        // to_string prints six decimals, so 0.623456789 is compared as 0.623457; differences
        // beyond that do not count.
        case preset_kind::double_value: return std::to_string(table.get_global_double(p.name, 0, 0));
        case preset_kind::colour: return std::to_string(table.get_global_COLORREF(p.name, 0, 0));
        case preset_kind::text: return table.get_global_String(p.name, 0, 0);
        }
        return std::string();
    };
    std::vector<std::string> saved;
    for (const auto& p : carried) {
        put(p, 1);
        // Read back from the table and not computed from the preset, so the later comparison is
        // with what the table really held when it was saved.
        saved.push_back(value_of(p));
    }
    EXPECT_EQ(1, run_setup(*d, "save_defaults"));
    // Every value is changed after saving; without this a load that did nothing would pass as
    // well.
    for (const auto& p : carried) put(p, 2);
    EXPECT_EQ(1, run_setup(*d, "load_defaults"));
    for (size_t i = 0; i < carried.size(); ++i) EXPECT_EQ(saved[i], value_of(carried[i])) << carried[i].name;
}

TEST_F(project_folders_test, the_components_folder_is_chosen_and_both_folders_cleared) {
    cl_dynamic_dialog* d = project_page();
    set("scomm_components_folder", "/start");
    win::queue_answer(win::answer_kind::folder_picker, 0);
    // A cancelled chooser leaves the folder alone and returns 1, so it does not stop the event
    // list.
    EXPECT_EQ(1, run_setup(*d, "components"));
    EXPECT_EQ("/start", text("scomm_components_folder"));
    choose_folder(folder.root);
    EXPECT_EQ(1, run_setup(*d, "components"));
    EXPECT_EQ(folder.root, text("scomm_components_folder"));
    set("scomm_project_folder", folder.root);
    EXPECT_EQ(1, run_setup(*d, "clear_components"));
    EXPECT_EQ(1, run_setup(*d, "clear_project"));
    EXPECT_EQ("", text("scomm_components_folder"));
    EXPECT_EQ("", text("scomm_project_folder"));
}

TEST_F(project_folders_test, factory_values_keep_the_output_name_and_folder_and_no_changes_nothing) {
    cl_dynamic_dialog* d = project_page();
    set("tplan_report_file_name", "Garden report.pdf");
    set("tplan_report_output_folder", folder.root);
    set("tplan_report_title", "My own title");
    answer(IDNO);
    // Unlike the project question, No returns 1 here, so the steps after it in an event list still
    // run.
    EXPECT_EQ(1, run_setup(*d, "load_factory"));
    EXPECT_EQ("My own title", text("tplan_report_title"));
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Load Default Settings", boxes()[0].caption);
    // Only the end of the text is matched, so the wording before the question mark is free to
    // change.
    EXPECT_NE(std::string::npos, boxes()[0].text.find("?\n\nThis will override the current settings on all of the option tabs."));

    answer(IDYES);
    EXPECT_EQ(1, run_setup(*d, "load_factory"));
    // Checks only that the user's title is gone; the factory title itself is not fixed here.
    EXPECT_NE("My own title", text("tplan_report_title"));
    EXPECT_EQ("Garden report.pdf", text("tplan_report_file_name"));
    EXPECT_EQ(folder.root, text("tplan_report_output_folder"));
    // The tabs are refreshed and the controls updated first; the last four entries are the refresh
    // of the page set-up dialog.
    EXPECT_EQ((std::vector<std::string>{"refresh_subdialogs", "update_controls", "set_dlg_members_from_tplan_globals",
                                        "get_page_size", "SetMarginText", "show_logo_position"}),
              events);
}

TEST_F(project_folders_test, the_project_pages_buttons_run_their_sub_commands_and_show_the_folders) {
    // The page comes from its real DCL file in this test, and the text must be in the tree before
    // dlg_load_dialog asks for the dialog by name.
    zln_test::dcl_tree tree;
    std::ifstream in(std::string(ZLN_SOURCE_DIR) + "/appl/tplan/dcl/tplan_project_tab.dcl");
    tree.plain("tplan", "tplan_project_tab.dcl", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    cl_dynamic_dialog* d = dlg_load_dialog("tplan_project_tab", &*report).dialog;
    ASSERT_NE(nullptr, d);
    // Runs the command list that the DCL gives the button, where the other tests call the
    // sub-command directly. It thereby covers the names in the DCL and the steps that refresh the
    // page.
    auto press = [&](const char* sid) {
        cl_dialog_item* item = d->get_control(sid);
        return item->command_list(dcl_list::command).run_commands(d, item);
    };
    const std::string project = folder.folder("Tarn");
    choose_folder(project);
    answer(IDYES);
    EXPECT_EQ(1, press("project"));
    EXPECT_EQ(project, get_control_text(d, "project_folder")) << "the page shows the new folder";
    EXPECT_TRUE(fs::exists(project + "/Settings/default.qjs"));
    choose_folder(folder.root);
    EXPECT_EQ(1, press("components"));
    EXPECT_EQ(folder.root, get_control_text(d, "components_folder"));
    // The project is still Tarn, whose default files were written when it was created, so both the
    // save and the load that follows find a usable folder.
    EXPECT_EQ(1, press("save_defaults"));
    EXPECT_EQ(1, press("load_defaults"));
    EXPECT_EQ(1, press("clear_components"));
    EXPECT_EQ("", get_control_text(d, "components_folder"));
    answer(IDCANCEL);
    // Cancel returns 1, just as No does in the test of the factory values.
    EXPECT_EQ(1, press("load_factory"));
    EXPECT_EQ(1, press("format_report"));
    EXPECT_EQ(0, count_lines("not built yet"));
}

}  // namespace
}  // namespace zln
