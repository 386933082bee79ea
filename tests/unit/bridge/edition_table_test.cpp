/*
 * Checks the table of editions and the record copied out of it. fill_table gives some rows their
 * names and codes, selection by name or number copies one row into current_application(), and the
 * record then answers questions about itself: the date in its build code and the texts behind
 * percent macros. A selection that finds the wanted edition already current copies nothing, so the
 * tests choose a different one first where they want to see the search. The trace shows which rows
 * were passed on the way.
 */
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

using edition_table_test = bridge_test;

TEST_F(edition_table_test, the_three_named_rows_and_the_unfilled_rows) {
    auto& table = application_table();
    table.fill_table();
    struct expected_row {
        unsigned row;
        const char *display, *folder, *debug, *code, *version_version, *vendor, *setup_tabs, *subject;
    };
    const expected_row rows[] = {
        {11, "ZlTools", "ZlTools", "ZlTools\\zlt_debug", "tls", "10", "Zelnor Systems", "lumetra_setup_tabs",
         "Zelnor Support Request"},
        {13, "Tarnplan", "Tarnplan", "Tarnplan\\zl_debug", "qjd", "11", "Zelnor Systems", "lumetra_setup_tabs",
         "Zelnor Support Request"},
        {22, "Qadro 5D", "Qadro_5D", "Tarnplan\\zl_debug", "qd5", "11", "Qadro Limited", "", "Qadro 5D Support Request"},
    };
    // SCOPED_TRACE names the row in a failure, since the same checks run for all three.
    for (const auto& e : rows) {
        const auto& row = table.row(e.row);
        SCOPED_TRACE(e.row);
        EXPECT_EQ(static_cast<int>(e.row), row.appl_number);
        EXPECT_EQ(e.display, row.display_name);
        EXPECT_EQ(e.folder, row.folder_name);
        EXPECT_EQ("", row.support_folder);
        EXPECT_EQ(e.debug, row.debug_folder);
        EXPECT_EQ(e.code, row.product_code);
        EXPECT_EQ(e.code, row.short_code);
        EXPECT_EQ(e.version_version, row.version_version);
        EXPECT_EQ(e.vendor, row.vendor);
        EXPECT_EQ(e.setup_tabs, row.setup_tabs_dialog);
        EXPECT_EQ(e.subject, row.support_subject);
        EXPECT_EQ(get_application_code(), row.version_text);
        EXPECT_EQ(get_application_code_base(), row.build_code);
    }
    EXPECT_NE(table.row(22).web_site, table.row(13).web_site);
    EXPECT_NE(std::string::npos, table.row(22).copyright.find("Qadro Limited"));

    // A filled row carries its own index as its number, and an unfilled one has no name and number
    // 0. Adding an edition to the table means adding its row here too.
    const std::vector<unsigned> filled = {3, 4, 5, 6, 11, 12, 13, 14, 18, 19, 22, 23, 24, 27, 30, 31, 32, 33, 35, 37};
    std::vector<std::string> names;
    for (unsigned row = 0; row < cl_application_table::row_count; ++row) {
        bool is_filled = std::find(filled.begin(), filled.end(), row) != filled.end();
        EXPECT_EQ(is_filled, !table.row(row).display_name.empty()) << row;
        EXPECT_EQ(is_filled ? static_cast<int>(row) : 0, table.row(row).appl_number) << row;
        if (is_filled) names.push_back(table.row(row).display_name);
    }
    // Sorting brings equal names together for adjacent_find. The search by name stops at the first
    // match, so a second row with the same name could never be selected.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end())) << "display names select one row each";
}

TEST_F(edition_table_test, selecting_by_name_copies_the_row_and_keeps_the_sketchup_version) {
    // The SketchUp version comes from the host and not from the table, so copying a row must not
    // wipe it.
    current_application().sketchup_version = "23.0";
    ASSERT_TRUE(application_table().select_application_by_name("Tarnplan", true));
    EXPECT_EQ(13, current_application().appl_number);
    EXPECT_EQ("23.0", current_application().sketchup_version);
    // The search begins at row 1 and traces each row up to the match, so row 13 gives 13 lines.
    EXPECT_EQ(13, count_lines("II: "));
    EXPECT_TRUE(traces.has_line("II: 13 Tarnplan (Tarnplan)"));
    EXPECT_TRUE(traces.has_line("GET_APPLICATION_DATA: appl_number: 13 CODE: 13 NAME: Tarnplan"));

    traces.clear();
    EXPECT_TRUE(application_table().select_application_by_name("Tarnplan", true));
    EXPECT_TRUE(traces.lines.empty()) << "the current edition is found without a trace";
}

// Names are compared with their case, so the lower-case spelling finds nothing and rows 1 to 37
// are all traced. The report flag decides only whether an error follows; -1 means that none was
// traced.
TEST_F(edition_table_test, an_unknown_name_traces_every_row_and_changes_nothing) {
    application_table().select_application_by_name("Tarnplan", true);
    for (bool report : {true, false}) {
        traces.clear();
        EXPECT_FALSE(application_table().select_application_by_name("tarnplan", report));
        EXPECT_EQ(37, count_lines("II: "));
        EXPECT_TRUE(traces.has_line("II: 1  (tarnplan)"));
        EXPECT_TRUE(traces.has_line("II: 37 Lumetra Animator (tarnplan)"));
        EXPECT_EQ(report ? 2 : -1, traces.error_kind("Cannot find application_data for: tarnplan"));
        EXPECT_EQ("Tarnplan", current_application().display_name);
    }
}

// Row 1 is unfilled, so its empty name is the first match. Its own number is 0, which is why the
// trace shows 1 for the row and 0 for the code, yet the vendor is set because a record has one by
// default.
TEST_F(edition_table_test, an_empty_name_selects_the_empty_row_one) {
    // A fresh record has an empty name as well and would count as current, so the search would not
    // run without this selection.
    application_table().select_application_by_name("Qadro 5D", true);
    traces.clear();
    EXPECT_TRUE(application_table().select_application_by_name("", true));
    EXPECT_TRUE(traces.has_line("GET_APPLICATION_DATA: appl_number: 1 CODE: 0 NAME: "));
    EXPECT_EQ(0, current_application().appl_number);
    EXPECT_EQ("Zelnor Systems", current_application().vendor);
    EXPECT_EQ("", current_application().folder_name);
}

TEST_F(edition_table_test, rows_by_number) {
    auto& table = application_table();
    EXPECT_TRUE(table.get_application_data(0));
    EXPECT_TRUE(traces.has_line("GET_APPLICATION_DATA: RETURN: 0 ")) << "at load row 0 is already current";

    table.get_application_data(22);
    traces.clear();
    // The last row is 37, so 38 is the first number outside. The record must keep the edition it
    // had.
    EXPECT_FALSE(table.get_application_data(38));
    EXPECT_EQ(4, traces.error_kind("appl_number out of range: 38"));
    EXPECT_EQ("Qadro 5D", current_application().display_name);

    EXPECT_TRUE(table.get_application_data(0));
    EXPECT_EQ("", current_application().display_name);
    EXPECT_EQ("Zelnor Systems", current_application().vendor);

    // Only the row is compared: a changed record is not put back by asking for its own row.
    table.get_application_data(13);
    current_application().display_name = "Changed";
    EXPECT_TRUE(table.get_application_data(13));
    EXPECT_EQ("Changed", current_application().display_name);
}

// The first character is the year, counted by its character code: 'Q' is 81 and means 2017, so '?'
// with 63 means 1999. The second is the month from A for January to L for December, then come the
// digits of the day, and letters after them are ignored. Codes of up to two characters give an
// empty text instead of an error.
TEST_F(edition_table_test, version_date_from_the_build_code) {
    struct date_case {
        std::string code;
        std::string date;
    };
    const date_case cases[] = {
        {"QJ19qjd", "Thursday, October 19, 2017"},
        {"QA1", "Sunday, January 1, 2017"},
        {"PB29x", "Monday, February 29, 2016"},
        {"?L31", "Friday, December 31, 1999"},
        {"QJ", ""},
        {"Q", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        cl_application_data record;
        record.build_code = c.code;
        EXPECT_EQ(c.date, record.get_version_date_string()) << c.code;
    }
    // Just outside each limit: months before A and after L, days 0 and 32, no day at all, February
    // 29 in a year without one, a first byte beyond ASCII, and a day too large for an int. The
    // literal with \x80 is split because the compiler would otherwise read "A1" as more hex
    // digits.
    for (std::string bad : {"QM19", "Q@19", "QJ0", "QJ32", "QBx", "QB29", "\x80" "A1", "QJ99999999999"}) {
        cl_application_data record;
        record.build_code = bad;
        EXPECT_THROW(record.get_version_date_string(), build_code_error) << bad;
    }
    // The date is worked out once and kept in the record, so changing the build code after the
    // first call has no effect on it.
    cl_application_data cached;
    cached.build_code = "QJ19qjd";
    cached.get_version_date_string();
    cached.build_code = "QA1";
    EXPECT_EQ("Thursday, October 19, 2017", cached.get_version_date_string());
}

TEST_F(edition_table_test, application_macros) {
    application_table().select_application_by_name("Tarnplan", true);
    auto& record = current_application();
    const application_hooks saved = get_application_hooks();
    // Puts angle brackets around whatever is translated, so the expected texts show exactly which
    // words went through translation and which did not.
    get_application_hooks().translate = [](const std::string& text) { return "<" + text + ">"; };
    const std::string code = get_application_code();
    struct macro_case {
        std::string text;
        std::string expanded;
    };
    const macro_case cases[] = {
        {"", ""},
        {"Made by Zelnor Systems", "Made by Zelnor Systems"},
        {"100 % sure", "100 % sure"},
        {"%APP% / %APPNAME%", "Tarnplan / Tarnplan"},
        {"Version %VER%", "<Version> " + code},
        {"About %APPVER%", "<About> Tarnplan V: " + code},
        {"Title: About %APPVER%", "Title: About Tarnplan V: " + code},
        {"[%EXT%]", "[]"},
        {"%VENDOR% %URL% %LOGO%", "Zelnor Software " + record.web_site + " tplan:tplan_logo.png"},
        {"%BUILD% of %VERDATE%", get_application_code_base() + " of Thursday, October 19, 2017"},
        {"%APPINFO2%", "<Developed by>:\r\nZelnor Software\r\n \xA9 2004-2017 Zelnor Software"},
        {"%COPYRIGHT% by Zelnor Systems", "\xA9 2004-2017 Zelnor Software by Zelnor Software"},
        {"%LIGHTS_URL%", maker::lights_url},
        {"%COMPUTER%", get_computer_name()},
        {"%PATH%", get_dll_folder()},
        {"%UNKNOWN% 50%", "%UNKNOWN% 50%"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expanded, record.expand_application_macros(c.text)) << c.text;
    EXPECT_FALSE(get_computer_name().empty()) << "the registry store is seeded with the host name";

    const std::string start = "Render model - Start rendering now.";
    // With this flag set everything after the opening sentence is cut, including the macro.
    // Without it the rest stays and is expanded.
    global_variables().set_global_bool("blu_no_setup_pin", true, 0);
    EXPECT_EQ(start, record.expand_application_macros(start + " (press F5 on %APP%)"));
    global_variables().set_global_bool("blu_no_setup_pin", false, 0);
    EXPECT_EQ(start + " (Tarnplan)", record.expand_application_macros(start + " (%APP%)"));
    // Puts back the real translation, which the lambda above had replaced for the whole process.
    get_application_hooks() = saved;
}

}  // namespace
}  // namespace zln
