/*
 * Checks both directions of the settings file: what write_tplan_settings makes of a table of
 * globals, and which lines read_tplan_settings takes back into that table. The reader tests put a
 * small file into the test's folder, read it, and compare the outcome through value_text, the
 * traces, the recorded script calls or the dialog hooks. The table, hooks and script record are
 * shared state that the fixture resets between tests; a loop inside one test has to empty the
 * table itself.
 */
#include "settings_fixture.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/settings_file.h"

namespace zln {
namespace {

// The value of a global as text, by the letter of its name; "absent" when the table has no such global.
std::string value_text(const std::string& name) {
    const cl_variable_base* v = global_variables().lookup(name);
    if (!v) return "absent";
    // Bools and colours share the integer getter, so true reads as "1" and a colour as its decimal
    // number. Letters without a case here are read as text.
    switch (global_type_letter(name)) {
    case 'b': case 'i': case 'c': return format("%d", v->get_int_value());
    case 'r': return format("%g", v->get_double_value());
    default: return v->get_string_value();
    }
}

// The globals are seeded out of byte order (i before b before c), so a sorted file cannot come
// from the order of insertion.
TEST_F(SettingsTest, WriterKeepsModelSavedGlobalsInByteOrder) {
    table().preset_global_int("itplan_count", OPTION_GLOBAL, 12, 0, 0, 0, 0);
    table().preset_global_bool("btplan_sun_shadows", SAVE_DATABASE, true, 0, 0, 0, 0);
    table().preset_global_COLORREF("ctplan_color", OPTION_GLOBAL, 0x80FF00, 0, 0, 0, 0);
    table().preset_global_double("rtplan_margin", OPTION_GLOBAL, 0.1, 0, 0, 0, 0);
    table().preset_global_double("zlreports_scale", SAVE_DATABASE, 2.5, 0, 0, 0, 0);
    table().preset_global_String("stext", OPTION_GLOBAL, "line1\r\nline2", 0, 0, 0, 0);
    table().preset_global_String("tplan_path", OPTION_GLOBAL, "C:\\new\\plan", 0, 0, 0, 0);
    // Neither this global nor imemory gets one of the two kinds used above; the byte comparison
    // with the fixture settles whether they reach the file.
    table().preset_global_int("iprofile_only", SAVE_PROFILE, 1, 0, 0, 0, 0);
    table().set_global_int("imemory", 1, 0);
    table().find_global("pview", OPTION_GLOBAL, 0);
    // Traces from seeding are dropped here, so the line counted below comes from the write itself.
    clear_traces();

    write_tplan_settings(path("report.qjs"));
    EXPECT_EQ(fixture("report.qjs"), read("report.qjs"));
    EXPECT_EQ(std::vector<std::string>{"Unknown global: pview"}, error_texts());
    EXPECT_EQ(1, lines_ending_with("write_settings: btplan_sun_shadows : 1"));
}

TEST_F(SettingsTest, WriterLeavesNothingWhenTheFileCannotBeOpened) {
    table().preset_global_int("itplan_count", OPTION_GLOBAL, 12, 0, 0, 0, 0);
    write_tplan_settings(path("no_such_folder/report.qjs"));
    // The writer must not create the missing parent folder, and the failed open is not reported as
    // an error either.
    EXPECT_FALSE(std::filesystem::exists(folder / "no_such_folder"));
    EXPECT_TRUE(errors.empty());
}

// The keyword must match exactly, with blanks allowed before it but not after it, while blanks
// around name and value are trimmed. A further semicolon does not disturb a number ("12;more"
// gives 12) but stays part of a text ("A;B"). In texts \n and a doubled backslash are escapes; a
// backslash before another letter, or at the end, stays as it is.
TEST_F(SettingsTest, ReaderTakesOnlyWellFormedGlobalLines) {
    struct reader_case {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {"GLOBAL;itplan_x;12", "itplan_x", "12"},
        {"  GLOBAL; itplan_x ;  12  ", "itplan_x", "12"},
        {"GLOBAL;itplan_x;12;more", "itplan_x", "12"},
        {"global;itplan_x;12", "itplan_x", "absent"},
        {"GLOBAL ;itplan_x;12", "itplan_x", "absent"},
        {"GLOBAL;itplan_x", "itplan_x", "absent"},
        {"# GLOBAL;itplan_x;12", "itplan_x", "absent"},
        {"  #GLOBAL;itplan_x;12", "itplan_x", "absent"},
        {"GLOBAL;bflag;7", "bflag", "1"},
        {"GLOBAL;cshade;255", "cshade", "255"},
        {"GLOBAL;rmargin;0.25", "rmargin", "0.25"},
        {"GLOBAL;zlreports_gap;1.5", "zlreports_gap", "1.5"},
        {"GLOBAL;pview;(1, 2, 3)", "pview", "absent"},
        {"GLOBAL;stext;a\\nb", "stext", "a\nb"},
        {"GLOBAL;spath;C:\\\\new\\\\plan", "spath", "C:\\new\\plan"},
        {"GLOBAL;spath;C:\\temp\\", "spath", "C:\\temp\\"},
        {"GLOBAL;tplan_title;A;B", "tplan_title", "A;B"},
    };
    for (const auto& c : cases) {
        // Rows reuse itplan_x: without emptying the table, a row expecting "absent" would find the
        // 12 left by an earlier row.
        table().remove_all();
        // The blank line and the comment put ahead of the case make each row also show that the
        // reader skips both and goes on.
        write("case.qjs", std::string("\r\n# comment\r\n") + c.line + "\r\n");
        read_tplan_settings(path("case.qjs"));
        EXPECT_EQ(c.value, value_text(c.name)) << c.line;
    }
}

// Files of this format travel between users; the program that opens CSV tables, and the programs
// chosen per file type, stay the user's own choice.
TEST_F(SettingsTest, ReaderRefusesGlobalsThatStartPrograms) {
    // Set beforehand, so that a refusal shows as the old value kept; the other two launch globals
    // start out missing and have to stay so.
    table().set_global_String("szlreports_csv_launch_command", "mine", 0);
    write("shared.qjs",
          "GLOBAL;szlreports_csv_launch_command;/tmp/evil --run\r\n"
          "GLOBAL;scomm_launch_pdf_file_name;/tmp/evil\r\n"
          "GLOBAL;scomm_launch_application;/tmp/evil\r\n"
          "GLOBAL;scomm_launch_file_message;CSV file saved.\r\n"
          "GLOBAL;tplan_report_title;Shared\r\n");
    read_tplan_settings(path("shared.qjs"));
    EXPECT_EQ("mine", value_text("szlreports_csv_launch_command"));
    EXPECT_EQ("absent", value_text("scomm_launch_pdf_file_name"));
    EXPECT_EQ("absent", value_text("scomm_launch_application"));
    // This name shares its prefix with two refused ones yet only holds a message, so refusing by
    // the prefix scomm_launch_ would break it.
    EXPECT_EQ("CSV file saved.", value_text("scomm_launch_file_message"));
    // The last line still arrives: a refused line is skipped without ending the read.
    EXPECT_EQ("Shared", value_text("tplan_report_title"));
    EXPECT_EQ(1, lines_ending_with("A settings file cannot choose a program to start: szlreports_csv_launch_command"));
}

// Requests to the server carry request codes and what the user typed: a shared file cannot redirect them.
TEST_F(SettingsTest, ReaderRefusesTheServerAddress) {
    table().set_global_String("scomm_server_address", "https://mine.example/", 0);
    write("shared.qjs", "GLOBAL;scomm_server_address;http://elsewhere.example/\r\n");
    read_tplan_settings(path("shared.qjs"));
    EXPECT_EQ("https://mine.example/", value_text("scomm_server_address"));
    EXPECT_EQ(1, lines_ending_with("A settings file cannot choose the server address: scomm_server_address"));
}

TEST_F(SettingsTest, TextsSurviveAWriteAndARead) {
    // Picked to expose escaping mistakes: "\\n" is a backslash and an n, which must not come back
    // as a line break, and a trailing or doubled backslash must keep its count.
    const char* texts[] = {"C:\\new\\plan", "two\nlines", "\\n", "trailing\\", "\\\\server\\share", "", "a\\\\nb"};
    for (const char* text : texts) {
        table().remove_all();
        table().preset_global_String("tplan_text", OPTION_GLOBAL, text, 0, 0, 0, 0);
        write_tplan_settings(path("round.qjs"));
        // Overwritten between write and read, so a reader that skipped the line would leave
        // "changed" behind.
        table().set_global_String("tplan_text", "changed", 0);
        read_tplan_settings(path("round.qjs"));
        EXPECT_EQ(text, value_text("tplan_text")) << read("round.qjs");
    }
    // The global still exists from the last pass of the loop, with the kind it was preset with, so
    // setting the value is enough for it to be written again.
    table().set_global_String("tplan_text", "crlf\r\nend\r", 0);
    write_tplan_settings(path("round.qjs"));
    read_tplan_settings(path("round.qjs"));
    EXPECT_EQ("crlf\nend", value_text("tplan_text")) << "carriage returns are dropped";
}

TEST_F(SettingsTest, ReadTellsTheScriptsWhichStoreTheGlobalsInTheModel) {
    table().preset_global_int("itplan_copies", OPTION_GLOBAL, 1, 0, 0, 0, 0);
    write("copies.qjs", "GLOBAL;itplan_copies;3\r\n");
    read_tplan_settings(path("copies.qjs"));
    // The order matters here: the script that stores the globals is called first, the other one
    // after it.
    EXPECT_EQ("rb_save_globals_to_sketchup_model,rb_ok_to_save_globals", script_calls());
    EXPECT_EQ("3", ruby("Sketchup.active_model.get_attribute('ZLN_Globals', 'itplan_copies').to_s"));
    EXPECT_EQ(1, lines_ending_with("CALLING rb_save_globals_to_sketchup_model in read_globals_from_settings_file"));
}

TEST_F(SettingsTest, ScriptsAreCalledEvenForAFileOfCommentsButNotForAMissingFile) {
    read_tplan_settings(path("missing.qjs"));
    EXPECT_EQ("", script_calls());
    // No line here sets a global, yet the scripts are called: a file that opens is enough.
    write("comments.qjs", "# nothing but comments\r\n\r\n#GLOBAL;itplan_x;1\r\n");
    read_tplan_settings(path("comments.qjs"));
    EXPECT_EQ("rb_save_globals_to_sketchup_model,rb_ok_to_save_globals", script_calls());
}

// A failing script is reported; the globals read stay set, and the reader goes on.
TEST_F(SettingsTest, AFailingScriptLeavesTheGlobalsRead) {
    // The alias keeps the real function under a second name. One interpreter serves the whole test
    // program, so the broken version would otherwise stay for the tests that follow.
    ruby("alias zln_kept_ok_to_save rb_ok_to_save_globals; def rb_ok_to_save_globals; raise 'broken'; end");
    write("one.qjs", "GLOBAL;itplan_x;4\r\n");
    read_tplan_settings(path("one.qjs"));
    ruby("alias rb_ok_to_save_globals zln_kept_ok_to_save");
    EXPECT_EQ("4", value_text("itplan_x"));
    EXPECT_EQ(std::vector<std::string>{"Could not run ruby command: rb_eval(\"rb_ok_to_save_globals\")"}, error_texts());
}

TEST_F(SettingsTest, AnOpenTextTabTakesTheTextsJustRead) {
    std::string temp = get_temporary_directory();
    if (temp.back() != '/') temp += '/';
    std::vector<std::string> calls;
    // The hooks below capture this test's locals by reference; the reset in TearDown drops them
    // before another test runs.
    auto& hooks = get_settings_hooks();
    bool open = false;
    hooks.is_dialog_open = [&](const std::string& dialog) { return open && dialog == "tplan_text_tab"; };
    hooks.refresh_dialog_controls = [&](const std::string& dialog) {
        // Records the global as it is at the moment of the call, which shows that the value was
        // set before the dialog was refreshed.
        calls.push_back("refresh " + dialog + " " + table().get_global_String("tplan_report_body", 0, 0));
    };
    hooks.reload_rtf_item = [&](const std::string& dialog, const std::string& item) {
        // The old .rtf file must be gone by the time the item is reloaded; a file still present
        // would change the recorded text.
        bool file_gone = !std::filesystem::exists(temp + item + ".rtf");
        calls.push_back("reload " + dialog + " " + item + (file_gone ? "" : " (file still there)"));
    };
    write("texts.qjs", "GLOBAL;tplan_report_body;Body\r\nGLOBAL;tplan_report_intro;Intro\r\n");
    // Written once for both reads: the first, with the dialog closed, must leave them in place for
    // the second.
    for (const char* name : {"tplan_report_intro.rtf", "tplan_report_body.rtf"}) write_file(temp + name, "{\\rtf1}");

    read_tplan_settings(path("texts.qjs"));
    EXPECT_TRUE(calls.empty()) << "a closed dialog is left alone";
    EXPECT_TRUE(std::filesystem::exists(temp + "tplan_report_body.rtf"));

    open = true;
    read_tplan_settings(path("texts.qjs"));
    // One refresh comes first, then a reload per text, with intro ahead of body although the file
    // lists body first.
    EXPECT_EQ((std::vector<std::string>{"refresh tplan_text_tab Body", "reload tplan_text_tab tplan_report_intro",
                                        "reload tplan_text_tab tplan_report_body"}),
              calls);
    EXPECT_EQ(4, lines_ending_with("tplan_report_body,  Body")) << "two reads, each line written twice";
}

}  // namespace
}  // namespace zln
