// Loading a described dialog by name, up to its window: which file a name reads, names that are refused,
// the define text of the modes, offsets, the modeless decision, failed loads, and the two commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dcl_fixture.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/layout/dialog_layout.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_preparation.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

using zln_test::dcl_tree;

// The end of a description: the caller writes the name and the opening brace, which the last brace
// here closes. modal_only exists when modal is defined, so its presence tells whether the mode
// reached the define text.
const char* conditional = R"(
#ifdef modal
  text { sid = "modal_only"; }
#endif
  text { sid = "always"; }
}
)";

// Loads without preparing the layout. The loader and its error text end with this call while the
// dialog lives on, so tests that need either keep a loader of their own.
std::unique_ptr<cl_dynamic_dialog> load(const std::string& name, const std::string& mode = "", CWnd* parent = nullptr,
                                        int sub_dialog = 0, std::int64_t offset = 0) {
    cl_dcl_loader loader;
    return load_named_description(loader, name, parent, mode, sub_dialog, offset, true);
}

TEST(dialog_loading, a_name_reads_its_parts_description_and_the_modes_set_the_define_text) {
    dcl_tree tree;
    tree.plain("tplan", "tplan_settings.dcl", std::string("tplan_settings : dialog {") + conditional);
    std::string explicit_path = tree.tree.file("elsewhere/y.dcl", std::string("tplan_settings : dialog {") + conditional);
    // The folder must exist first, as ofstream creates none. The stream on the next line is a
    // temporary that closes at the end of its statement, so the file is complete before the first
    // load.
    std::filesystem::create_directories(get_temporary_directory());
    std::ofstream(get_temporary_directory() + "tmp_scratch.dcl") << "tmp_scratch : dialog {" << conditional;

    struct by_name_case {
        const char* name;
        std::string mode;
        bool modal_only;
    };
    const by_name_case cases[] = {
        {"tplan_settings", "", false},
        {"tplan_settings", "modal", true},
        {"tplan_settings", "-f " + explicit_path, false},  // the path's mode is no define text
        {"tmp_scratch", "-f /nowhere/y.dcl", false},     // the temporary folder wins over the path
        {"tmp_scratch", "modal", true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<cl_dynamic_dialog> dialog = load(c.name, c.mode);
        ASSERT_NE(nullptr, dialog) << c.name << " " << c.mode;
        // The application name is the text before the first underscore, also for a file from the
        // temporary folder: tmp_scratch gives tmp.
        EXPECT_EQ(std::string(c.name).substr(0, std::string(c.name).find('_')), dialog->application_name);
        EXPECT_NE(nullptr, dialog->get_control("always")) << c.name << " " << c.mode;
        EXPECT_EQ(c.modal_only, dialog->get_control("modal_only") != nullptr) << c.name << " " << c.mode;
    }
}

TEST(dialog_loading, names_that_are_no_plain_dialog_names_are_refused) {
    dcl_tree tree;
    // This dialog exists, so ..\tplan_settings is refused for its form and not because nothing was
    // found. The names with slashes contain an underscore and so get past the first check to the
    // one for plain names.
    tree.plain("tplan", "tplan_settings.dcl", "tplan_settings : dialog { }\n");
    const std::pair<const char*, const char*> cases[] = {
        {"settings", "Dialog name must contain an underscore: appl_name: 'settings'"},
        {"tplan_../x", "Dialog name must be a plain name: 'tplan_../x'"},
        {"tplan_a/b", "Dialog name must be a plain name: 'tplan_a/b'"},
        {"tplan_a\\b", "Dialog name must be a plain name: 'tplan_a\\b'"},
        {"..\\tplan_settings", "Dialog name must be a plain name: '..\\tplan_settings'"},
    };
    for (const auto& [name, message] : cases) {
        // Cleared for each case, so a message left by an earlier one cannot satisfy the check
        // below.
        tree.traces.clear();
        EXPECT_EQ(-1, dlg_load_dialog_or_sub(name, nullptr, "", 0, 0, true).answer()) << name;
        EXPECT_EQ(2, tree.traces.error_kind(message)) << name;
        // The requested name is stored even when the load is refused, so other tests can use it to
        // see that a load was attempted.
        EXPECT_EQ(name, last_requested_dialog_name());
    }
}

TEST(dialog_loading, offsets_apply_under_a_parent_and_only_y_follows_the_dpi_factor) {
    dcl_tree tree;
    tree.plain("tplan", "tplan_o.dcl", "tplan_o : dialog { }\n");
    CWnd parent;
    // make_origin packs x and y into the one offset argument. x stays 2, while y is scaled and cut
    // to an integer: a factor of 1.25 would turn 30 into 37.
    std::unique_ptr<cl_dynamic_dialog> placed = load("tplan_o", "", &parent, 0, make_origin(2, 30));
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(2, placed->x_offset);
    EXPECT_EQ(static_cast<int>(30 * get_dpi_factor()), placed->y_offset);
    std::unique_ptr<cl_dynamic_dialog> free_standing = load("tplan_o", "", nullptr, 0, make_origin(2, 30));
    EXPECT_EQ(0, free_standing->x_offset);
    EXPECT_EQ(0, free_standing->y_offset);
}

TEST(dialog_loading, the_modeless_decision_lands_in_the_root_item) {
    dcl_tree tree;
    tree.plain("tplan", "tplan_m.dcl", "tplan_m : dialog { modeless = 1; }\n");
    tree.plain("tplan", "tplan_d.dcl", "tplan_d : dialog { }\n");
    struct modeless_case {
        const char* name;
        const char* mode;
        int sub_dialog, modeless;
    };
    // The mode modal cancels the description's modeless = 1, while move_to_cursor leaves it. As a
    // sub-dialog, tplan_d becomes modeless although its description does not ask for it, even in
    // mode modal.
    const modeless_case cases[] = {
        {"tplan_m", "", 0, 1},      {"tplan_m", "modal", 0, 0}, {"tplan_m", "move_to_cursor", 0, 1},
        {"tplan_d", "", 0, 0},      {"tplan_d", "", 1, 1},      {"tplan_d", "modal", 1, 1},
    };
    for (const auto& c : cases) {
        std::unique_ptr<cl_dynamic_dialog> dialog = load(c.name, c.mode, nullptr, c.sub_dialog);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.modeless, dialog->root_item.attributes.modeless) << c.name << " " << c.mode << " " << c.sub_dialog;
        EXPECT_EQ(c.sub_dialog, dialog->sub_dialog);
    }
}

TEST(dialog_loading, a_description_with_errors_opens_nothing) {
    dcl_tree tree;
    tree.plain("tplan", "tplan_bad.dcl", "tplan_bad : dialog { text { label = ; } }\n");
    EXPECT_EQ(nullptr, load("tplan_bad"));
    EXPECT_EQ(-1, dlg_load_dialog("tplan_bad", nullptr).answer());
    // The compile error must be reported with kind 6. For the syntax error the kind is left open:
    // it must differ from -1, the answer for a message that was not reported.
    EXPECT_EQ(6, tree.traces.error_kind("Dialog Compile Error tplan_bad"));
    EXPECT_NE(-1, tree.traces.error_kind("Syntax error"));
    EXPECT_EQ(-1, dlg_load_dialog("tplan_missing", nullptr).answer());
}

TEST(dialog_loading, the_commands_load_by_name_and_from_globals) {
    dcl_tree tree;
    cl_dynamic_dialog dialog(nullptr, "tplan", "tplan_runner");
    cl_dialog_item* button = dialog.register_item(std::make_unique<cl_dialog_item>("b", 13, &dialog.root_item));

    cl_dialog_command_line direct("dc_load_dialog");
    direct.add_parameter("tplan_first", 1);
    // This test writes no description named tplan_first, yet the command answers 0: the result
    // says that the command ran, not that a dialog opened. The stored name shows the attempt.
    EXPECT_EQ(0, cl_dialog_command(&direct, &dialog, button).run_command());
    EXPECT_EQ("tplan_first", last_requested_dialog_name());
    EXPECT_FALSE(tree.traces.has_line("GET PREVIOUS PARENT"));
    // Adds a second parameter to the same command line, which makes the next run look up the
    // previous parent. The check that this trace is absent therefore has to come before.
    direct.add_parameter("1", 1);
    EXPECT_EQ(0, cl_dialog_command(&direct, &dialog, button).run_command());
    EXPECT_TRUE(tree.traces.has_line("GET PREVIOUS PARENT: 0 --> 0"));

    set_global_String_value("stplan_next_dialog", "tplan_second", 0);
    set_global_String_value("stplan_next_mode", "modal", 0);
    cl_dialog_command_line from_global("dc_load_dialog_from_global");
    from_global.add_parameter("stplan_next_dialog", 1);
    from_global.add_parameter("stplan_next_mode", 1);
    EXPECT_EQ(0, cl_dialog_command(&from_global, &dialog, button).run_command());
    EXPECT_EQ("tplan_second", last_requested_dialog_name());
}

TEST(dialog_loading, the_library_loader_answers_for_support_and_ruby_calls) {
    dcl_tree tree;
    // The connected loader is shared state, so it is copied here and put back at the end. The
    // checks between are EXPECT, which do not leave the test early and skip the restore.
    auto saved = support_dialog_loader();
    connect_dialog_loader();
    // The name has no underscore and is refused with -1; the stored name shows that the call
    // reached the library's loader.
    EXPECT_EQ(-1, support_dialog_loader()(nullptr, "settings", "", false, 0, 0, true));
    EXPECT_EQ("settings", last_requested_dialog_name());
    support_dialog_loader() = saved;
}

TEST(dialog_loading, the_products_common_file_gives_the_rows_that_end_a_dialog) {
    std::ifstream in(std::string(ZLN_SOURCE_DIR) + "/appl/comm/dcl/comm_vida_common.dcl");
    // The extra parentheses around the first iterator keep this line from being read as a function
    // declaration.
    std::string common((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(common.empty());
    dcl_tree tree(common);
    tree.plain("tplan", "tplan_c.dcl", "tplan_c : dialog { label = \"C\"; ok_cancel_row; }\n");
    tree.plain("tplan", "tplan_h.dcl", "tplan_h : dialog { close_row; help_row; ok_row; }\n");
    cl_dcl_loader loader;
    std::unique_ptr<cl_dynamic_dialog> dialog = load_named_description(loader, "tplan_c", nullptr, "", 0, 0, true);
    ASSERT_NE(nullptr, dialog) << loader.error_text;
    prepare_dialog(loader, *dialog, [](const std::string& text) { return 4 * static_cast<int>(text.size()); });
    EXPECT_EQ("", loader.error_text);
    cl_dialog_item* ok = zln_test::find_in_tree(dialog->root_item, "IDOK");
    cl_dialog_item* cancel = zln_test::find_in_tree(dialog->root_item, "IDCANCEL");
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ("OK", ok->attributes.label);
    EXPECT_EQ("Cancel", cancel->attributes.label);
    EXPECT_EQ(ok->y, cancel->y) << "side by side";
    EXPECT_LT(ok->x + ok->w, cancel->x);

    // A second loader, so that error_text below covers tplan_h alone.
    cl_dcl_loader other;
    std::unique_ptr<cl_dynamic_dialog> rows = load_named_description(other, "tplan_h", nullptr, "", 0, 0, true);
    ASSERT_NE(nullptr, rows) << other.error_text;
    prepare_dialog(other, *rows, [](const std::string& text) { return 4 * static_cast<int>(text.size()); });
    EXPECT_EQ("", other.error_text);
    // A copy takes only the attributes; its sid finds the named control's own item, which keeps the commands.
    ASSERT_NE(nullptr, zln_test::find_in_tree(rows->root_item, "help"));
    ASSERT_NE(nullptr, rows->get_control("help"));
    EXPECT_EQ(1, rows->get_control("help")->command_list(dcl_list::command).size());
    // The close row reuses the sid of the Cancel button with a label of its own.
    EXPECT_EQ("Close", zln_test::find_in_tree(rows->root_item, "IDCANCEL")->attributes.label);
}

}  // namespace
}  // namespace zln
