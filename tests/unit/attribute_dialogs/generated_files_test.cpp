// The generated edit and select dialog descriptions: the files as reviewed for each mode, each parsed back
// without an error, and model texts that try to add dialog syntax kept as data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "attribute_definitions_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "extension/attribute_dialogs/attribute_dialog_files.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/dialog_language/layout/dialog_loading.h"

namespace zln {
namespace {

// Has the dialog descriptions written to the temporary directory and checks them twice: as text
// against stored fixtures, and as the item tree that the dialog language builds from them. A test
// chooses the definitions, calls a save function with the shared report data and a dialog name,
// reads the text with temporary_dcl and loads the same name through parse_back. The edit modes
// share one file name, so a mode's file has to be examined before the next mode is written. Other
// tests look at what writing does to the globals, and at the answers of the Ruby methods when a
// file cannot be created.
class generated_files_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        tree = std::make_unique<zln_test::dcl_tree>();
        use_fixture_definitions();
        // The two groups carry different keys in the same attribute dictionary, so what comes from
        // the first can be told from what comes from the second.
        first = ruby("e = Sketchup::Group.new('first'); e.set_attribute('ZLN_Mapped_Attributes', 'supplier', 'lib'); e");
        second = ruby("e = Sketchup::Group.new('second'); e.set_attribute('ZLN_Mapped_Attributes', 'maker', 'lib'); e");
        // The handles live in the fixture object, where Ruby's collector does not look for
        // references. Without registration the groups could be collected while a test still uses
        // them.
        rb_gc_register_address(&first);
        rb_gc_register_address(&second);
    }
    void TearDown() override {
        // Ruby keeps the addresses of these members, not copies, so they must be withdrawn before
        // the fixture is destroyed.
        rb_gc_unregister_address(&first);
        rb_gc_unregister_address(&second);
        tree.reset();
        dialog_test::TearDown();
    }

    // The file as written, compared with the reviewed one (line ends as the text file writes them).
    static void expect_reviewed(const std::string& written, const std::string& reviewed_name) {
        const std::string reviewed = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/attribute_dialogs/" + reviewed_name;
        // With the variable set, the fixture is replaced first and the comparison below then reads
        // back what was just written. The temporary stream closes at the end of the statement, and
        // binary mode keeps the line ends as they are.
        if (std::getenv("ZLN_UPDATE_REFERENCES")) std::ofstream(reviewed, std::ios::binary) << written;
        EXPECT_EQ(read_whole_file(reviewed), written) << reviewed_name;
    }

    // Loads the written description by name, as the edit window does; its error text and item tree.
    static std::pair<std::string, std::string> parse_back(const std::string& name) {
        cl_dcl_loader loader;
        std::unique_ptr<cl_dynamic_dialog> dialog = load_named_description(loader, name, nullptr, "", 0, 0, true);
        // The prefix keeps the error text from being empty even if the loader gave no message, so
        // a caller that expects no errors fails here as well.
        if (!dialog) return {"not loaded: " + loader.error_text, ""};
        // A dialog can load and still leave error text, so both are handed back. The dump is made
        // while the loader and the dialog are still alive.
        return {loader.error_text, zln_test::dump_dialog(*dialog)};
    }

    static std::vector<std::string> dump_lines(const std::string& items) {
        std::vector<std::string> lines;
        std::istringstream in(items);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The hostile texts appear only as labels of text items, and the dialog has only the items of its rows.
    static void expect_only_in_labels(const std::string& items, int item_count) {
        // Counts the lines with an id that starts with 7; the match is on a prefix, so 7 and 7001
        // would both count.
        int counted = 0;
        for (const std::string& line : dump_lines(items)) {
            if (line.find(" id=7") != std::string::npos) ++counted;
            // Applies to each line, hostile text or not: the one command allowed in these rows
            // sets a check box.
            if (line.find("command:") != std::string::npos) {
                EXPECT_NE(std::string::npos, line.find("command: dc_set_check_box(")) << line;
            }
            if (line.find("rb_pwned") == std::string::npos) continue;
            EXPECT_NE(std::string::npos, line.find("18 text sid=text-")) << line;
            EXPECT_NE(std::string::npos, line.find(" label=")) << line;
        }
        // The exact count also catches an added item whose line does not contain the searched
        // name.
        EXPECT_EQ(item_count, counted) << items;
    }

    std::unique_ptr<zln_test::dcl_tree> tree;
    VALUE first = Qnil;
    VALUE second = Qnil;
};

TEST_F(generated_files_test, each_mode_writes_the_reviewed_file_which_the_dialog_language_reads_without_error) {
    // The file is overwritten on each pass, so comparing and parsing both happen inside the loop.
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(0, save_temp_attr_edit_dialog_file(Tarnplan_Common().report_data, edit_attributes_dialog_name, mode,
                                                     first, second));
        expect_reviewed(temporary_dcl(edit_attributes_dialog_name), "edit_mode" + std::to_string(mode) + ".dcl");
        auto [errors, items] = parse_back(edit_attributes_dialog_name);
        EXPECT_EQ("", errors);
        EXPECT_NE(std::string::npos, items.find("sid=DL_iname")) << items;
    }
    ASSERT_EQ(0, save_temp_select_entities_from_attributes_file(Tarnplan_Common().report_data,
                                                                select_entities_dialog_name));
    expect_reviewed(temporary_dcl(select_entities_dialog_name), "select_entities.dcl");
    auto [errors, items] = parse_back(select_entities_dialog_name);
    EXPECT_EQ("", errors);
    EXPECT_NE(std::string::npos, items.find("dc_set_global_int(1:itplan_select_attribute_mode, 1:3)")) << items;
}

TEST_F(generated_files_test, mode_three_clears_the_update_boxes_of_editable_rows_only) {
    // Both flags start as true, so a false afterwards can only come from the writing of the file.
    set_global_bool_value("bis_checked_pieces", true, 0);
    set_global_bool_value("bis_checked_tags", true, 0);
    ASSERT_EQ(0, save_temp_attr_edit_dialog_file(Tarnplan_Common().report_data, edit_attributes_dialog_name, 3,
                                                 Qnil, Qnil));
    // The flag is cleared while the description is written; no dialog is loaded in this test.
    EXPECT_FALSE(get_global_int_value("bis_checked_pieces", 0, 0));
    EXPECT_TRUE(get_global_int_value("bis_checked_tags", 0, 0)) << "a list is read-only: it has no update box";
}

TEST_F(generated_files_test, without_a_listed_definition_only_the_head_and_the_end_are_written) {
    use_definitions({make_definition({"hidden", "Hidden", "Text", -1, false, false, true, false, false})});
    const std::string head = "tmp_edit_attributes : dialog\r\n{\r\n\tmodeless = true;\r\n\tfixed_location = true;\r\n"
                             "\torgy = 23;\r\n\tsub_dialog_scroll = true;\t// do not resize sub-dialog and scroll\r\n\t\r\n";
    ASSERT_EQ(0, save_temp_attr_edit_dialog_file(Tarnplan_Common().report_data, edit_attributes_dialog_name, 1,
                                                 Qnil, Qnil));
    // Compares the whole file, so a single extra row or separator between the head and the closing
    // brace would fail.
    EXPECT_EQ(head + "}\r\n", temporary_dcl(edit_attributes_dialog_name));
}

// Each hostile text tries to end its string and add a button whose command runs Ruby.
TEST_F(generated_files_test, model_texts_that_try_to_add_a_ruby_command_stay_data) {
    // The text closes the label and its item, adds a button, then opens another text item, so that
    // the quote and brace written after the title would balance again if it were copied unescaped.
    const std::string button = "\"; } push_button { label = \"x\"; command = rb_pwned(\"1\"); } text { label = \"";
    // The titles hold a quote, a final backslash that could swallow the closing quote, and a line
    // break. Two names hold a quote and a percent sign, and a plain row serves as the control. Of
    // the six definitions, four get a row.
    use_definitions({
        make_definition({"quote", button.c_str(), "Text", -1, true, true, true, false, false}),
        make_definition({"slash", "Ends in \\", "Text", -1, true, true, true, false, false}),
        make_definition({"feed", "Line\n} push_button { command = rb_pwned(\"2\"); }", "Text", -1, true, true, true,
                         false, false}),
        make_definition({"na\"me", "Name", "Text", -1, true, true, true, false, false}),
        make_definition({"pct%dlg%", "Percent", "Text", -1, true, true, true, false, false}),
        make_definition({"plain", "Plain", "Text", -1, true, true, true, false, false}),
    });
    // The method really exists, so a command that did run would be recorded instead of failing on
    // an unknown name. The clearing beforehand makes the empty list at the end meaningful.
    ruby("ExtensionScripts.clear; def rb_pwned(*a) ExtensionScripts.record(:pwned, *a) end");
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        // Cleared on each pass; otherwise the second mode would count four skipped names instead
        // of two.
        tree->traces.clear();
        ASSERT_EQ(0, save_temp_attr_edit_dialog_file(Tarnplan_Common().report_data, edit_attributes_dialog_name, mode,
                                                     Qnil, Qnil));
        auto [errors, items] = parse_back(edit_attributes_dialog_name);
        EXPECT_EQ("", errors);
        // Mode 3 has one item more than mode 1 for the same definitions.
        expect_only_in_labels(items, mode == 3 ? 17 : 16);
        // The search ends with one backslash and a space, so the label must stop right after the
        // backslash and not run on into the next text.
        EXPECT_NE(std::string::npos, items.find("label=Ends in \\ ")) << items;
        EXPECT_NE(std::string::npos, items.find("label=" + button)) << "the title is shown as it is";
        EXPECT_EQ(std::string::npos, items.find("sid=na")) << "the name that holds a quote gets no row";
        EXPECT_EQ(std::string::npos, items.find("sid=pct")) << "nor the one that holds a percent sign";
        EXPECT_NE(std::string::npos, items.find("sid=plain")) << items;
        // One trace for each of the two unusable names, so a name is never dropped silently.
        EXPECT_EQ(2, std::count_if(tree->traces.lines.begin(), tree->traces.lines.end(), [](const std::string& line) {
                      return line.find("Attribute name not usable in a dialog, skipped") != std::string::npos;
                  }));
    }
    ASSERT_EQ(0, save_temp_select_entities_from_attributes_file(Tarnplan_Common().report_data,
                                                                select_entities_dialog_name));
    auto [errors, items] = parse_back(select_entities_dialog_name);
    EXPECT_EQ("", errors);
    // In this dialog a title may appear in text items alone, so each line with the hostile name
    // must be one of those.
    for (const std::string& line : dump_lines(items)) {
        if (line.find("rb_pwned") != std::string::npos) {
            EXPECT_NE(std::string::npos, line.find(" text ")) << line;
        }
    }
    // Showing the dialog runs its initialisation lists: nothing may reach Ruby.
    dlg_load_result shown = dlg_load_dialog(edit_attributes_dialog_name, nullptr);
    // Closed before the calls are read, so a command run while the dialog goes away would show up
    // too.
    if (shown.dialog) shown.dialog->DestroyWindow();
    EXPECT_EQ("[]", ruby_text("ExtensionScripts.calls.inspect"));
}

TEST_F(generated_files_test, a_file_that_cannot_be_written_is_reported_and_the_methods_answer_nil_and_false) {
    const std::string blocked = get_temporary_directory() + edit_attributes_dialog_name + ".dcl";
    const std::string blocked_select = get_temporary_directory() + select_entities_dialog_name + ".dcl";
    // A directory cannot be created over an existing file, so files from earlier runs are removed
    // first. A directory under the file's own name then makes creating the file fail.
    std::filesystem::remove(blocked);
    std::filesystem::remove(blocked_select);
    std::filesystem::create_directories(blocked);
    std::filesystem::create_directories(blocked_select);
    VALUE argv[] = {INT2FIX(1), Qnil, Qnil};
    EXPECT_EQ(Qnil, dll_call_tplan_edit_attributes(Qnil, argv));
    EXPECT_TRUE(tree->traces.has_line("Could not create file: " + blocked));
    // A value other than 0 shows whether the method touched the mode: it stays 5 when the file
    // cannot be written and becomes 0 once it can.
    set_global_int_value("itplan_select_attribute_mode", 5, 0);
    EXPECT_EQ(Qfalse, dll_call_tplan_select_entities_from_attributes(Qnil, nullptr));
    EXPECT_EQ(5, get_global_int_value("itplan_select_attribute_mode", 0, 0));
    // The directories must go before the second call, which needs the same path for its file.
    std::filesystem::remove_all(blocked);
    std::filesystem::remove_all(blocked_select);
    EXPECT_EQ(Qtrue, dll_call_tplan_select_entities_from_attributes(Qnil, nullptr));
    EXPECT_EQ(0, get_global_int_value("itplan_select_attribute_mode", 0, 0));
}

}  // namespace
}  // namespace zln
