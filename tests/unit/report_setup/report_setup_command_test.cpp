// The report set-up command as the command runner reaches it: the application prefix, every table name
// reaching its own handler, unknown names and exceptions stopping the event list, and the shared
// refresh steps as the Create Report dialog sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "extension/report_setup/report_setup_refresh.h"
#include "report_setup/report_setup_fixture.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/checked_array.h"

namespace zln {
namespace {

// The recording handler is a plain function with no fixture object to write to, so its lines go
// into this function-level static. It outlives each test, which is why SetUp and every round of
// the loop clear it.
std::vector<std::string>& report_setup_reached() {
    static std::vector<std::string> lines;
    return lines;
}

// Joins the fields of the call in a fixed order, so one string comparison checks everything the
// runner passed on. The 1 it returns is expected back from the runner unchanged.
int report_setup_record_reached(report_setup_call& call) {
    report_setup_reached().push_back(call.name + "|" + call.context + "|" + call.control_sid + "|" + call.global_name + "|" + call.prefix);
    return 1;
}

// The list is empty, so index 3 lies outside it and element_at throws before a value can be
// returned.
int report_setup_index_outside_list(report_setup_call&) {
    checked_array<int> empty;
    return empty.element_at(3);
}

TEST(report_setup_prefix, is_the_text_before_the_first_underscore_unless_it_leads) {
    // Only the "abc" and "a__b" rows can tell a real cut from the fallback, since the first row
    // gives "tplan" either way. "a__b" is cut at the first of its two underscores. A leading
    // underscore would leave an empty prefix, so it falls back to "tplan", as do a name without
    // underscores and an empty one.
    const std::pair<const char*, const char*> cases[] = {
        {"tplan_page_images_tab", "tplan"}, {"_page_images_tab", "tplan"}, {"nounderscore", "tplan"},
        {"abc_page_setup_tab", "abc"},      {"", "tplan"},                 {"a__b", "a"},
    };
    for (const auto& [context, prefix] : cases) EXPECT_EQ(prefix, report_setup_prefix(context)) << context;
}

class report_setup_dispatch_test : public report_setup_test {
protected:
    void SetUp() override {
        report_setup_test::SetUp();
        report_setup_reached().clear();
    }
};

TEST_F(report_setup_dispatch_test, every_table_name_reaches_its_own_handler_through_the_runner) {
    const auto built = report_setup_subcommands();
    // The size and the first and last names are pinned, so a row added to the table, or a new
    // first or last row, has to be followed here.
    ASSERT_EQ(84u, built.size());
    std::set<std::string> names;
    for (const auto& row : built) names.insert(row.name);
    EXPECT_EQ(built.size(), names.size()) << "a name twice would never reach its second handler";
    EXPECT_STREQ("components", built.front().name);
    EXPECT_STREQ("area_mode", built.back().name);

    // A copy keeps the real names and changes only the handlers, so the lookup by name is what
    // gets tested. It is declared before the swap and therefore destroyed after it.
    std::vector<report_setup_subcommand> recording(built.begin(), built.end());
    for (auto& row : recording) row.handler = report_setup_record_reached;
    report_setup_table_swap swap(recording);
    // The page's name starts with "abc" because a page under "tplan" could not show whether the
    // prefix was derived or merely the default.
    cl_dynamic_dialog* d = open(page("abc_page_setup_tab", nullptr));
    for (const auto& row : built) {
        report_setup_reached().clear();
        // The runner replaces "%dlg%" by the page's name and "%sid%" by "go", the button the line
        // runs on. For the first row the record must read
        // "components|abc_page_setup_tab|go|g_name|abc".
        EXPECT_EQ(1, run_setup(*d, row.name, "%dlg%", "%sid%", "g_name"));
        ASSERT_EQ(1u, report_setup_reached().size()) << row.name;
        EXPECT_EQ(std::string(row.name) + "|abc_page_setup_tab|go|g_name|abc", report_setup_reached()[0]);
    }
}

TEST_F(report_setup_dispatch_test, a_name_in_no_row_is_an_error_that_stops_the_event_list) {
    cl_dynamic_dialog* d = open(page("tplan_project_tab", nullptr));
    // The match is exact: "load_defaults" is a working name in a later test, yet its capitals are
    // unknown here, and so are a name with a trailing space and an empty one.
    for (const char* name : {"Project", "LOAD_DEFAULTS", "project ", ""}) {
        // Cleared for each name, because the message expected for the empty name is also the
        // beginning of the messages for the names before it.
        traces.clear();
        recorded().clear();
        cl_dialog_command_list list;
        list.add_line(setup_line(name, "%dlg%"));
        auto after = std::make_unique<cl_dialog_command_line>("dc_t_note");
        after->add_parameter("after", 0);
        list.add_line(std::move(after));
        EXPECT_EQ(-1, list.run_commands(d, d->get_control("go"))) << name;
        EXPECT_EQ(2, traces.error_kind(std::string("dc_report_setup command not known: ") + name)) << name;
        EXPECT_TRUE(recorded().empty()) << "the line after the error did not run: " << name;
    }
    EXPECT_TRUE(win::message_box_records().empty());
}

TEST_F(report_setup_dispatch_test, an_index_outside_a_list_becomes_the_runners_error) {
    // The table in use has this single row, so the name is found and the failure comes from inside
    // the handler. The expected error names the command and not the subcommand.
    const report_setup_subcommand throwing[] = {{"set_attribute_combo", report_setup_index_outside_list}};
    report_setup_table_swap swap(throwing);
    cl_dynamic_dialog* d = open(page("tplan_attributes_tab", nullptr));
    EXPECT_EQ(-1, run_setup(*d, "set_attribute_combo"));
    EXPECT_EQ(2, traces.error_kind("Error while running command: dc_report_setup"));
}

class report_setup_refresh_test : public report_setup_test {
protected:
    void SetUp() override {
        report_setup_test::SetUp();
        // The margin trace joins the report dialog's events where it is written.
        get_trace_hooks().debugger_sink = [this](const std::string& line) {
            // This sink also has to fill traces.lines itself, or the tests' trace checks would not
            // find the lines that pass through it.
            traces.lines.push_back(line);
            // Keeps the text from the arrow up to the last character that is not a line break.
            // With the arrow at 10 and that character at 59, the length is 59 + 1 - 10 = 50.
            if (size_t at = line.find("-> (incl data"); at != std::string::npos)
                events.push_back(line.substr(at, line.find_last_not_of("\r\n") + 1 - at));
        };
        auto& table = global_variables();
        // All eight values differ, so the traced margins show which group was read: the rzlreports
        // ones with page data included, the rtplan_image ones without. Both are listed in the
        // order the trace prints them: left, right, top, bottom.
        const std::pair<const char*, double> margins[] = {
            {"rzlreports_left_margin", 0.5},  {"rzlreports_right_margin", 0.75}, {"rzlreports_top_margin", 1},
            {"rzlreports_bottom_margin", 1.25}, {"rtplan_image_left", 0.1},       {"rtplan_image_right", 0.2},
            {"rtplan_image_top", 0.3},         {"rtplan_image_bottom", 0.4}};
        for (const auto& [name, value] : margins) table.set_global_double(name, value, 0);
    }

    // Shared by the recording dialog, which holds a reference to it, and the trace sink, so calls
    // and traced margins fall into one sequence.
    std::vector<std::string> events;
};

TEST_F(report_setup_refresh_test, refresh_page_tabs_reaches_the_report_dialog_in_order_for_both_page_data_states) {
    recording_report_dialog report(events);
    cl_dynamic_dialog* d = open(page("tplan_page_layout_tab", &report));
    cl_dialog_command command(nullptr, d, nullptr);
    report_setup_call call{command, d, "tplan_page_layout_tab", "", "x", "", "tplan"};
    struct case_row {
        bool include;
        std::vector<std::string> expected;
    };
    // The order of the rows matters, because the dialog keeps its include_page_data between them.
    // It starts FALSE, so row one changes it to 1, row two finds it unchanged and row three
    // changes it back to 0. Each change brings an extra SetMarginText right after the setter; the
    // one after get_page_size comes in every row.
    const case_row cases[] = {
        {true,
         {"set_no_toggle_buttons 1", "set_include_page_data 1", "SetMarginText", "set_dlg_members_from_tplan_globals",
          "get_page_size", "SetMarginText", "-> (incl data: 1) 0.500000, 0.750000, 1.000000, 1.250000",
          "show_logo_position"}},
        {true,  // unchanged page data: the margin text is not set twice
         {"set_no_toggle_buttons 1", "set_include_page_data 1", "set_dlg_members_from_tplan_globals", "get_page_size",
          "SetMarginText", "-> (incl data: 1) 0.500000, 0.750000, 1.000000, 1.250000", "show_logo_position"}},
        {false,
         {"set_no_toggle_buttons 1", "set_include_page_data 0", "SetMarginText", "set_dlg_members_from_tplan_globals",
          "get_page_size", "SetMarginText", "-> (incl data: 0) 0.100000, 0.200000, 0.300000, 0.400000",
          "show_logo_position"}},
    };
    global_variables().set_global_bool("b3dpdf_no_toggle_buttons", true, 0);
    for (const auto& c : cases) {
        events.clear();
        global_variables().set_global_bool("b3dpdf_include_page_data", c.include, 0);
        refresh_page_tabs(call);
        EXPECT_EQ(c.expected, events) << c.include;
    }
    // Without the page set-up dialog only the members are set.
    report.page_setup = false;
    events.clear();
    // The include global is still false from the last row, hence the 0 in the expected list.
    refresh_report_dialog(call);
    EXPECT_EQ((std::vector<std::string>{"update_controls", "set_no_toggle_buttons 1", "set_include_page_data 0"}), events);
}

TEST_F(report_setup_refresh_test, under_any_other_parent_the_report_dialog_is_never_reached) {
    recording_report_dialog report(events);
    // A page of a plain dialog that is itself under the report dialog.
    cl_dynamic_dialog* plain = open(page("tplan_plain", &report));
    cl_dynamic_dialog* d = open(page("tplan_page_images_tab", plain));
    cl_dialog_command command(nullptr, d, nullptr);
    report_setup_call call{command, d, "tplan_page_images_tab", "", "x", "", "tplan"};
    // Only the page's direct parent counts. The report dialog is one level further up, so neither
    // refresh may leave an event.
    refresh_page_tabs(call);
    refresh_report_dialog(call);
    // The answer has to be queued before load_factory runs, so that its question finds a yes
    // waiting.
    win::queue_answer(win::answer_kind::message_box, IDYES);
    EXPECT_EQ(1, run_setup(*d, "load_factory"));
    global_variables().set_global_String("scomm_project_folder", folder.root, 0);
    std::filesystem::create_directories(folder.root + "/Settings");
    std::ofstream(folder.root + "/Settings/default.qjs") << "GLOBAL;tplan_report_title;Kept\n";
    EXPECT_EQ(1, run_setup(*d, "load_defaults"));
    // The streamed part is evaluated only when the check fails, and then the vector has a first
    // element, so front() is never called on an empty one.
    EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(report_setup_refresh_test, the_images_page_shows_the_installed_sample_area_picture_for_the_sample_type) {
    std::filesystem::create_directories(folder.root + "/lib/u3d_template_files");
    // The sample picture is looked for in u3d_template_files beside the module named here. No
    // module file is created, as only its folder matters.
    get_application_hooks().module_file_path = [this] { return folder.root + "/lib/ZLN_Tarnplan_20_2010.so"; };
    auto d = page("tplan_page_images_tab", nullptr);
    // Both boxes are added before open takes the dialog over by move; the plain pointers are then
    // used while the dialog stays open.
    auto* model = add<cl_image_box>(*d, image_box_type, "model_image_file", RECT{4, 20, 80, 80});
    auto* background = add<cl_image_box>(*d, image_box_type, "background_image_file", RECT{84, 20, 160, 80});
    cl_dynamic_dialog* open_page = open(std::move(d), RECT{0, 0, 170, 90});
    cl_dialog_command command(nullptr, open_page, nullptr);
    report_setup_call call{command, open_page, "tplan_page_images_tab", "", "x", "", "tplan"};
    global_variables().set_global_int("izlreports_page_image_type", 0, 0);
    global_variables().set_global_String("tplan_bkgnd_image_file_full", folder.root + "/gone.png", 0);
    refresh_page_tabs(call);
    // Nothing installed yet and the background's file gone: both boxes show the application's white picture.
    for (cl_image_box* box : {model, background}) {
        ASSERT_TRUE(box->source_image.is_valid()) << box->attributes.sid;
        const rgb_quad corner = box->source_image.pixel_color(0, 0, false);
        // White has the same value in all three channels, so the comparison does not depend on
        // their order.
        EXPECT_EQ(0xFFFFFF, RGB(corner.red, corner.green, corner.blue)) << box->attributes.sid;
    }

    std::filesystem::copy_file(std::string(ZLN_SOURCE_DIR) + "/extension/install/u3d_template_files/u3d_image_area.jpg",
                               folder.root + "/lib/u3d_template_files/u3d_image_area.jpg");
    EXPECT_EQ(folder.root + "/lib/u3d_template_files/u3d_image_area.jpg", sample_area_image_path());
    // No setting has changed since the last refresh, only the file has appeared, so the picture
    // must be looked up again on every refresh.
    refresh_page_tabs(call);
    EXPECT_EQ(240, model->source_image.width());
    EXPECT_EQ(180, model->source_image.height());

    // Type 2 shows the chosen page picture; the background its file once it exists.
    std::filesystem::copy_file(std::string(ZLN_SOURCE_DIR) + "/extension/install/paper.png", folder.root + "/page.png");
    global_variables().set_global_int("izlreports_page_image_type", 2, 0);
    // The page picture's path is put together from this folder and the file name below, while the
    // background takes one full path.
    global_variables().set_global_String("tplan_report_image_folder", folder.root, 0);
    global_variables().set_global_String("tplan_report_image_file_name", "page.png", 0);
    global_variables().set_global_String("tplan_bkgnd_image_file_full", folder.root + "/page.png", 0);
    refresh_page_tabs(call);
    cl_ximage paper(folder.root + "/page.png");
    EXPECT_EQ(paper.width(), model->source_image.width());
    EXPECT_EQ(paper.width(), background->source_image.width());
    // The hook's lambda holds this test object, so it must not stay set after the test is over.
    get_application_hooks().module_file_path = nullptr;
}

}  // namespace
}  // namespace zln
