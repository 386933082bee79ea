// The rich-edit items of the report set-up dialogs and the page-size combo box: the page-size list of
// each unit with sizes translated between them, the item's RTF file, and editing an item's text in a
// stub ZLN_Rtfedit that records its arguments and adds a paragraph to its work file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dialog_runtime/dialog_fixture.h"
#include "process/process_test_support.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/richedit_content.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/report_docs/rich_edit_files.h"
#include "zln/skp_ruby/application/skp_dll_app.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

// Opens one dialog holding a combo box, a rich-edit box and a plain text item, and keeps raw
// pointers to the first two. The tests change global variables and the control text, call the
// function under test, then compare the controls, globals, files and trace lines. The plain item
// exists only to show what happens to an item of another class.
class rich_edit_files_test : public dialog_test {
protected:
    // The base set-up comes first because the dialog is built on it. The module path hook is saved
    // here, before a test can replace it. The item pointers are taken before the dialog is moved
    // into open, and the tests go on using them afterwards.
    void SetUp() override {
        dialog_test::SetUp();
        saved_module = get_application_hooks().module_file_path;
        auto d = make_dialog("tplan_page_setup_tab");
        combo = add(*d, 4, "page_combo", RECT{4, 4, 120, 60});
        notes = add<cl_richedit_box>(*d, 36, "tplan_report_intro", RECT{4, 24, 190, 100});
        add(*d, 6, "plain_text", RECT{130, 4, 190, 16});
        dialog = open(std::move(d), RECT{0, 0, 200, 110});
    }
    // The hook may hold a path inside this test's temporary tree, so it must be put back before
    // another test asks for the module path. Dialogs are closed before the base class takes down
    // what they run on.
    void TearDown() override {
        get_application_hooks().module_file_path = saved_module;
        close_open_dialogs_last_first();
        dialog_test::TearDown();
    }

    // Keeps the order of the list, so a position in the result can be compared with the stored
    // entry number.
    std::vector<std::string> entries() const {
        std::vector<std::string> texts;
        for (const cl_dcl_value& entry : combo->value_table) texts.push_back(entry.text);
        return texts;
    }
    // Reads the control itself and not the item's global variable, which lets a test tell edited
    // text from saved text.
    std::string shown_text() const {
        std::string text;
        notes->rich_edit.GetWindowText(text);
        return text;
    }
    // Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string,
    // so it shows up as a failed comparison and not as an exception.
    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The installation folder, where the editor is looked for.
    std::string install_here() {
        const std::string install = tree.folder("install");
        // The folder name is captured by value because the hook outlives this call. Only the
        // folder part of the module path matters here; no file of that name is created.
        get_application_hooks().module_file_path = [install] { return install + "/ZLN_Tarnplan_20_2010.so"; };
        return install;
    }

    std::function<std::string()> saved_module;
    cl_dynamic_dialog* dialog = nullptr;
    cl_dialog_item* combo = nullptr;
    cl_richedit_box* notes = nullptr;
    zln_test::temp_tree tree;
};

// Each row sets the unit and the stored size, fills the list and checks four results: the entries,
// the shown text, the stored size and the stored entry number.
TEST_F(rich_edit_files_test, the_page_size_list_follows_the_units_and_translates_the_size) {
    // Equal positions are not translations of each other. Letter becomes A4, but Legal becomes
    // 216x356 and not A3.
    const std::vector<std::string> inches = {"Letter", "Legal", "Ledger", "17x24"};
    const std::vector<std::string> mm = {"A4", "A3", "A2", "148x210"};
    // Entry 4 means that the size is in neither place of the four fixed entries, so it is expected
    // as an extra fifth one.
    struct case_row {
        int metric;
        std::string size, mode;
        std::string expected;
        int entry;
    };
    // A size in numbers is converted only when the units change: 24 x 36 inches times 25.4 gives
    // 609.6x914.4, while init leaves it as typed, blanks included. A named size of the other unit
    // is translated on init too: A2 is 420 by 594 mm, which gives 16.54x23.39. Legal is 215.9 by
    // 355.6 mm and is listed in whole numbers as 216x356, which must lead back to the name. A size
    // with a missing or zero side falls back to the first entry.
    const case_row cases[] = {
        {1, "24 x 36", "change_page_units", "609.6x914.4", 4},
        {1, "24 x 36", "init", "24 x 36", 4},
        {1, "Letter", "init", "A4", 0},
        {0, "A2", "init", "16.54x23.39", 4},
        {1, "16.54x23.39", "change_page_units", "A2", 2},
        {0, "x12", "init", "Letter", 0},
        {0, "", "init", "Letter", 0},
        {0, "8.5x0", "init", "Letter", 0},
        // A size already in the current units' list is not converted again.
        {0, "Letter", "change_page_units", "Letter", 0},
        {1, "148x210", "change_page_units", "148x210", 3},
        {0, "17x24", "init", "17x24", 3},
        {0, "609.6x914.4", "change_page_units", "24x36", 4},
        {1, "Legal", "init", "216x356", 4},
        {0, "216x356", "change_page_units", "Legal", 1},
    };
    // The rows share one combo box, so the exact comparison of entries also proves that each call
    // empties the old list first.
    for (const auto& c : cases) {
        global_variables().set_global_int("izlreports_page_is_metric", c.metric, 0);
        global_variables().set_global_String("tplan_page_size", c.size, 0);
        fill_pdf_page_sizes(dialog, c.mode);
        std::vector<std::string> expected = c.metric ? mm : inches;
        if (c.entry == 4) expected.push_back(c.expected);
        EXPECT_EQ(expected, entries()) << c.size << " " << c.mode;
        EXPECT_EQ(c.expected, combo->get_text_from_combo_box()) << c.size;
        EXPECT_EQ(c.expected, global_variables().get_global_String("tplan_page_size", 0, 0)) << c.size;
        EXPECT_EQ(c.entry, global_variables().get_global_int("izlreports_page_size", 0, 0)) << c.size;
    }
    // Only the last row has 216x356 with inches, so these lines show its size before and after
    // translation.
    EXPECT_TRUE(traces.has_line("metric: 0  tplan_page_size 216x356"));
    EXPECT_TRUE(traces.has_line("metric: 0  tplan_page_size Legal"));
    EXPECT_TRUE(traces.has_line("tplan_page_size: Legal"));
}

// The trace shows Letter translated to A4, yet the global keeps Letter. Entry number 2 belongs to
// neither of them, so a stray write would be noticed. A null dialog is accepted in the same way.
TEST_F(rich_edit_files_test, without_the_combo_box_only_the_size_is_read_and_nothing_stored) {
    auto bare = open(make_dialog("tplan_page_margins_tab"));
    global_variables().set_global_int("izlreports_page_is_metric", 1, 0);
    global_variables().set_global_String("tplan_page_size", "Letter", 0);
    global_variables().set_global_int("izlreports_page_size", 2, 0);
    fill_pdf_page_sizes(bare, "init");
    fill_pdf_page_sizes(nullptr, "init");
    EXPECT_EQ("Letter", global_variables().get_global_String("tplan_page_size", 0, 0));
    EXPECT_EQ(2, global_variables().get_global_int("izlreports_page_size", 0, 0));
    EXPECT_TRUE(traces.has_line("metric: 1  tplan_page_size A4"));
}

TEST_F(rich_edit_files_test, the_rtf_file_lies_in_the_batch_folder_or_the_products_pdf_data_folder) {
    const std::string data = get_appdata_folder() + "/Tarnplan/PDF_Data";
    // Removed first, so that finding the folder afterwards proves the call created it. Without a
    // dialog there is no text to save, and only the path comes back.
    fs::remove_all(get_appdata_folder() + "/Tarnplan");
    EXPECT_EQ(data + "/tplan_report_intro.rtf", save_rtf_file(nullptr, "tplan_report_intro"));
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_FALSE(fs::exists(data + "/tplan_report_intro.rtf"));

    global_variables().set_global_bool("btplan_is_qadro_5d", true, 0);
    EXPECT_EQ(get_appdata_folder() + "/Qadro5D/PDF_Data/x.rtf", save_rtf_file(nullptr, "x"));

    const std::string batch = tree.folder("batch");
    // The batch folder takes precedence over the product folder, whose flag is still set from the
    // step above.
    global_variables().set_global_String("szln_current_batch_folder", batch, 0);
    notes->rich_edit.SetWindowText("Opening words");
    const std::string path = save_rtf_file(dialog, "tplan_report_intro");
    EXPECT_EQ(batch + "/tplan_report_intro.rtf", path);
    // The text goes both to the global named after the item and to the file. The checks search for
    // the words because RTF markup surrounds them.
    const std::string rtf = global_variables().get_global_String("tplan_report_intro", 0, 0);
    EXPECT_NE(std::string::npos, rtf.find("Opening words"));
    EXPECT_NE(std::string::npos, read_file(path).find("Opening words"));

    // Unlike a null dialog, a dialog without the item is an error and gives an empty path.
    EXPECT_EQ("", save_rtf_file(dialog, "missing_item"));
    EXPECT_EQ(2, traces.error_kind("Could not get dialog item: missing_item"));
}

TEST_F(rich_edit_files_test, the_editor_gets_its_arguments_one_by_one_and_its_work_file_comes_back) {
    const std::string install = install_here();
    const std::string record = tree.path("editor_args.txt");
    const std::string editor = install + "/ZLN_Rtfedit";
    // Records its arguments, then adds a paragraph to the file after -o, as a user would in the editor.
    process_test::write_program(editor, "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + record + "'\n" +
                                            "while [ \"$1\" != -o ]; do shift; done\n"
                                            "sed -z -i 's/}[[:space:]]*$/\\\\par Added in the editor}/' \"$2\"\n");
    get_skp_dll_app().profile_name = "Tarnplan";
    global_variables().set_global_String("szln_current_batch_folder", tree.folder("batch"), 0);
    notes->rich_edit.SetWindowText("Opening words");

    struct case_row {
        bool partner;
        std::string title;
    };
    for (const case_row& c : {case_row{false, "Tarnplan - Edit Rich Text"}, case_row{true, "Qadro 5D - Edit Rich Text"}}) {
        global_variables().set_global_bool("btplan_is_qadro_5d", c.partner, 0);
        // Without this reset the second round would start with the paragraph added in the first,
        // and the checks below would prove nothing.
        notes->rich_edit.SetWindowText("Opening words");
        EXPECT_EQ(1, edit_rtf_file("edit_rtf_data", dialog, "tplan_report_intro"));
        const std::string expected = "[-d]\n[xxx not used yet?]\n[-c]\n[16777215]\n[-o]\n[" +
                                     rtf_exchange_path("tplan_report_intro") +
                                     "]\n[-k]\n[Zelnor Systems]\n[-a]\n[Tarnplan]\n[-t]\n[" + c.title + "]\n";
        // The script overwrites its record on each run, so this compares the arguments of the
        // current round alone.
        EXPECT_EQ(expected, read_file(record));
        EXPECT_NE(std::string::npos, shown_text().find("Opening words")) << shown_text();
        EXPECT_NE(std::string::npos, shown_text().find("Added in the editor")) << shown_text();
    }
    // The text before the edit was saved to the item's global first.
    EXPECT_EQ(std::string::npos, global_variables().get_global_String("tplan_report_intro", 0, 0).find("Added"));

    // An item of another class is handled without the editor; a missing item is an error.
    fs::remove(record);
    // The record was deleted just before, so its absence shows that the editor was not started,
    // although the result is 1 as after an edit.
    EXPECT_EQ(1, edit_rtf_file("edit_rtf_data", dialog, "plain_text"));
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(-1, edit_rtf_file("edit_rtf_data", dialog, "no_such_item"));
    EXPECT_EQ(2, traces.error_kind("Could not get dialog item: no_such_item"));
}

// Covers both ways to fail: first the install folder is empty, then the editor's name belongs to a
// text file that passes the existence check but cannot be started.
TEST_F(rich_edit_files_test, a_missing_or_unrunnable_editor_gives_minus_one_with_the_text_saved) {
    const std::string install = install_here();
    global_variables().set_global_String("szln_current_batch_folder", tree.folder("batch"), 0);
    notes->rich_edit.SetWindowText("Kept words");
    EXPECT_EQ(-1, edit_rtf_file("edit_rtf_data", dialog, "tplan_report_intro"));
    EXPECT_EQ(2, traces.error_kind("'EXE file' does not exist: " + install + "/ZLN_Rtfedit"));
    // The item's text is saved before the editor is started, so the failure does not lose it.
    EXPECT_NE(std::string::npos, global_variables().get_global_String("tplan_report_intro", 0, 0).find("Kept words"));

    tree.file("install/ZLN_Rtfedit", "not a program");
    EXPECT_EQ(-1, edit_rtf_file("edit_rtf_data", dialog, "tplan_report_intro"));
    // An exact comparison, since a failed start must leave the control's text as it was.
    EXPECT_EQ("Kept words", shown_text());
}

}  // namespace
}  // namespace zln
