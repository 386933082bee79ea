/*
 * Drives the application object from the Ruby init call to its exit and checks the state it shares
 * with the edition record, the length unit and the trace. Init selects an edition by name, then
 * writes the tool set's number and folder into that record and derives the registry key and
 * profile name from it. Later tests cover the search for SketchUp's window, the start-up and exit
 * steps, and the mapping of dialog loader answers. Since this state is global, the tests rely on
 * bridge_test to reset it, and replace hooks with lambdas where an outside call has to be seen.
 */
#include <map>
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "extension/tarn_plan_app.h"
#include "zln/editions/edition_hooks.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/text/format.h"

namespace zln {
namespace {

VALUE text(const char* s) { return rb_str_new_cstr(s); }

// The second argument carries a marker text in place of a real value. The unit is SketchUp's own
// number, from 0 for inches to 4 for metres.
void init(const char* prefix, const char* edition, int unit, const char* version = "23.0") {
    const VALUE argv[] = {text(prefix), text("not read"), text(edition), INT2NUM(unit), text(version)};
    EXPECT_EQ(Qtrue, dll_call_init(Qnil, argv));
}

using application_object_test = bridge_test;

// The record holds a mix after init: names and codes come from the edition's own row, 22, but the
// number 11 and the debug folder are those of the tool set. Code that needs to know the edition
// must therefore not go by appl_number.
TEST_F(application_object_test, init_selects_the_edition_and_sets_the_tool_set_fields) {
    init("", "Qadro 5D", 2);
    const auto& edition = current_application();
    const auto& app = get_tarn_plan_app();
    EXPECT_EQ(11, edition.appl_number);
    EXPECT_EQ("Qadro 5D", edition.display_name);
    EXPECT_EQ("Qadro_5D", edition.folder_name);
    EXPECT_EQ("ZlTools\\zlt_debug", edition.debug_folder);
    EXPECT_EQ("qd5", edition.short_code);
    EXPECT_EQ("23.0", edition.sketchup_version);
    EXPECT_EQ(get_application_code(), edition.version_text);
    EXPECT_EQ("Qadro_5D", app.app_name);
    EXPECT_EQ("Qadro Limited", app.registry_key);
    EXPECT_EQ("Qadro_5D", app.profile_name);
    EXPECT_EQ(unit_millimetres, get_length_unit().unit);
    EXPECT_EQ(unit_millimetres, app.length_unit);
    EXPECT_TRUE(traces.has_line("REPORT: after SetRegistryKey  m_pszRegistryKey: Qadro Limited (m_pszAppName: Qadro_5D)"));

    // A second call repeats the steps on the same edition without selecting anything.
    traces.clear();
    init("Mod::", "Qadro 5D", 4, "24.1");
    EXPECT_EQ(0, count_lines("GET_APPLICATION_DATA"));
    EXPECT_EQ("Mod::", app.ruby_command_prefix);
    EXPECT_EQ("24.1", current_application().sketchup_version);
    EXPECT_EQ(unit_metres, get_length_unit().unit);
}

// A failed selection does not end init. The display name stays that of the edition before, while
// the short code follows the name asked for, and the tool set's number and the unit are applied as
// usual.
TEST_F(application_object_test, an_unknown_edition_still_runs_every_step) {
    init("", "Tarnplan", 0);
    traces.clear();
    init("", "Inkvane", 1);
    EXPECT_EQ(2, traces.error_kind("Cannot find application_data for: Inkvane"));
    EXPECT_EQ("Tarnplan", current_application().display_name);
    EXPECT_EQ("ikv", current_application().short_code);
    EXPECT_EQ(11, current_application().appl_number);
    EXPECT_EQ(unit_feet, get_length_unit().unit);
}

TEST_F(application_object_test, the_next_test_starts_from_the_default_edition_hooks) {
    // Defining the library's Ruby class connects the edition record for the rest of the process.
    connect_edition_record();
    current_application().display_name = "Tarnplan Pro";
    EXPECT_EQ("Tarnplan Pro", edition_text(edition_field::display_name));
    // Runs the fixture's own steps by hand to imitate the border between two tests. GoogleTest
    // calls TearDown once more at the end, so it has to bear being run twice.
    TearDown();
    SetUp();
    current_application().display_name = "Tarnplan Pro";
    EXPECT_EQ("", edition_text(edition_field::display_name)) << "a support block that depends on what ran before";
}

TEST_F(application_object_test, sketchup_unit_numbers) {
    // In the order applied: a number outside 0 to 4 keeps the unit before it.
    const std::pair<int, int> codes[] = {{0, unit_inches},      {1, unit_feet},   {2, unit_millimetres},
                                         {3, unit_centimetres}, {4, unit_metres}, {7, unit_metres},
                                         {-1, unit_metres},     {5, unit_metres}};
    for (const auto& [sketchup_unit, code] : codes) {
        const VALUE argv[] = {INT2NUM(sketchup_unit)};
        EXPECT_EQ(Qtrue, dll_call_set_unit(Qnil, argv));
        // The unit is kept in two places, the length unit object and the application object, and a
        // change has to reach both.
        EXPECT_EQ(code, get_length_unit().unit) << sketchup_unit;
        EXPECT_EQ(code, get_skp_dll_app().length_unit) << sketchup_unit;
    }
}

TEST_F(application_object_test, every_edition_can_be_selected_after_another) {
    // Each init leaves the tool set's number in the record; the next init still selects its own row.
    const struct {
        const char *edition, *folder, *code;
    } steps[] = {
        {"Tarnplan", "Tarnplan", "qjd"},      {"ZlTools", "ZlTools", "tls"},  {"Qadro 5D", "Qadro_5D", "qd5"},
        {"ZlTools", "ZlTools", "tls"},        {"Tarnplan Lite", "Tarnplan_Lite", "qjl"},
        {"Tarnplan", "Tarnplan", "qjd"},      {"Tarnplan", "Tarnplan", "qjd"},
    };
    // The second step is the hard one. The first init left 11 in the record, and 11 is also the
    // row of the edition asked for next, so a check by number alone would take it for current and
    // keep the old names. The repeated last step covers an edition that really is current.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.edition);
        init("", step.edition, 0);
        const auto& edition = current_application();
        EXPECT_EQ(step.edition, edition.display_name);
        EXPECT_EQ(step.folder, edition.folder_name);
        EXPECT_EQ(step.code, edition.product_code);
        EXPECT_EQ(11, edition.appl_number);
        EXPECT_EQ(step.folder, get_tarn_plan_app().app_name);
    }
}

TEST_F(application_object_test, edition_texts_become_plain_words_in_the_registry_key_and_profile_name) {
    // The record as dll_call_set_client may leave it, with texts from the model's globals.
    auto& edition = current_application();
    // The same name is passed to do_dll_init below, so the record counts as current and no table
    // row is copied over these texts.
    edition.display_name = "Client";
    edition.folder_name = "My Shop/../..\\x";
    edition.vendor = "..\\..\\Software\\Other";
    // A separator or ".." in these words could lead to another registry key or folder. Blanks
    // become underscores, each slash or backslash becomes a dash and ".." shrinks to one dot, so
    // "..\..\Software" turns into ".-.-Software".
    get_skp_dll_app().do_dll_init("", "", "Client", 0, "23");
    const auto& app = get_skp_dll_app();
    for (const std::string& word : {app.app_name, app.registry_key}) {
        EXPECT_EQ(std::string::npos, word.find_first_of("/\\")) << word;
        EXPECT_EQ(std::string::npos, word.find("..")) << word;
    }
    EXPECT_EQ("My_Shop-.-.-x", app.app_name);
    EXPECT_EQ(".-.-Software-Other", app.registry_key);
    EXPECT_EQ("My_Shop/../..\\x", edition.folder_name) << "the record keeps its text, blanks aside";
}

// A visible top-level window of the window system with a title; another process's when asked.
HWND make_top_window(const char* title, bool foreign = false) {
    // Registered through a static, because RegisterClass fails for a name that is already
    // registered and several windows are made.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "BridgeTestTop";
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    HWND window = CreateWindowEx(0, "BridgeTestTop", title, WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    // One more than our own process id is enough: the walk only has to see that it differs.
    if (foreign) win::set_window_process_id(window, GetCurrentProcessId() + 1);
    return window;
}

TEST_F(application_object_test, sketchup_window_is_a_window_of_this_process_with_the_title) {
    auto& app = get_skp_dll_app();
    HWND host = win::host_window();
    EXPECT_EQ(host, app.get_sketchup_window()) << "the host's own window, found in the walk";

    // Top-level windows are walked in Z order: a newer window of another process comes first.
    app.sketchup_window = nullptr;
    make_top_window("Shed.skp - SketchUp Pro", true);
    // Belongs to this process but has no matching title, so it checks the other half of the
    // condition.
    HWND trace_window = make_top_window("Trace window");
    EXPECT_EQ(host, app.get_sketchup_window());
    HWND newer = make_top_window("Other.skp - SketchUp");
    EXPECT_EQ(host, app.get_sketchup_window()) << "the window found stays while it exists";
    DestroyWindow(host);
    EXPECT_EQ(newer, app.get_sketchup_window()) << "once gone, the walk runs again";
    EXPECT_EQ(0, count_lines("Bad window"));

    // Now no window meets both conditions, although the other process's window with a fitting
    // title is still open. The foreground window is used as a last resort, and an error is traced.
    DestroyWindow(newer);
    SetForegroundWindow(trace_window);
    traces.clear();
    EXPECT_EQ(trace_window, app.get_sketchup_window()) << "the foreground window stands in";
    EXPECT_EQ(4, traces.error_kind("GET SKETCHUP WINDOW: return null"));

    EXPECT_EQ(nullptr, check_for_sketchup_window(nullptr, "Desktop Child"));
    EXPECT_TRUE(traces.has_line("REPORT: Bad window to check: 0 Desktop Child"));
    EXPECT_EQ(nullptr, check_for_sketchup_window(newer, "Gone"));
    // The handle is written with %#x, which prefixes 0x except for zero; that is why the null
    // window above reads as a plain 0.
    EXPECT_TRUE(traces.has_line(format("REPORT: Bad window to check: %#x Gone", reinterpret_cast<std::uintptr_t>(newer))));
}

TEST_F(application_object_test, start_up_fills_the_commands_and_takes_sketchups_window) {
    int filled = 0;
    // Counts into a local, which is harmless only because TearDown replaces the hooks before
    // another test runs.
    get_application_object_hooks().add_dialog_commands = [&filled] { ++filled; };
    auto& app = get_tarn_plan_app();
    EXPECT_TRUE(app.InitInstance());
    EXPECT_EQ(1, filled);
    EXPECT_EQ(win::host_window(), app.main_window);
    EXPECT_TRUE(is_library_started());
}

// Closing cuts off the Ruby console only. Both lines are still captured by the trace, hence two
// lines with " exit" but one on the console.
TEST_F(application_object_test, exit_marks_the_object_closing_for_the_trace) {
    auto& app = get_tarn_plan_app();
    auto& hooks = get_trace_hooks();
    // Reads the flag at every trace line rather than once, so ExitInstance takes effect from the
    // next line on.
    hooks.is_closing = [] { return get_tarn_plan_app().closing; };
    std::vector<std::string> console;
    hooks.ruby_puts = [&console](const std::string& line) { console.push_back(line); };
    {
        ZLN_TRACE("test::console", 0, 1);
        trace("before exit");
    }
    app.ExitInstance();
    EXPECT_TRUE(app.closing);
    {
        ZLN_TRACE("test::console", 0, 1);
        trace("after exit");
    }
    ASSERT_EQ(1u, console.size());
    EXPECT_NE(std::string::npos, console[0].find("before exit"));
    EXPECT_EQ(2, count_lines(" exit"));
}

TEST_F(application_object_test, loading_a_dialog_maps_the_loader_answers) {
    auto& app = get_skp_dll_app();
    struct call {
        std::string name, mode;
        bool sub, report;
    };
    std::vector<call> calls;
    int answer = 0;
    auto& loader = support_dialog_loader();
    // The loader is global and the replacement captures locals by reference, so the old one is
    // saved here and put back at the end.
    const dialog_loader_hook saved = loader;
    loader = [&](cl_dynamic_dialog* parent, const std::string& name, const std::string& mode, bool sub, int x, int y,
                 bool report) {
        EXPECT_EQ(nullptr, parent);
        EXPECT_EQ(0, x + y);
        calls.push_back({name, mode, sub, report});
        return answer;
    };
    int report_tabs = 0;
    get_application_object_hooks().load_report_tab_dialog = [&report_tabs] { ++report_tabs; };

    // The answer is unsigned, so a loader's -1 is turned into 2, the same as its own 2. The map
    // runs in key order and starts with -1, which does not matter for calls[0] because all four
    // calls pass the same arguments.
    const std::map<int, unsigned> results = {{0, 0}, {1, 1}, {2, 2}, {-1, 2}};
    for (const auto& [loader_answer, expected] : results) {
        answer = loader_answer;
        EXPECT_EQ(expected, app.do_load_dialog("tplan_settings", "", "")) << loader_answer;
    }
    EXPECT_EQ(4u, calls.size());
    EXPECT_EQ("tplan_settings", calls[0].name);
    EXPECT_EQ("", calls[0].mode);
    EXPECT_FALSE(calls[0].sub);
    EXPECT_TRUE(calls[0].report);

    // A file path travels to the loader as "-f" and the path in the mode text. The parent text is
    // only traced; the loader still gets a null parent.
    app.do_load_dialog("tplan_settings", "/x/y.dcl", "parent text");
    EXPECT_EQ("-f /x/y.dcl", calls.back().mode);
    EXPECT_TRUE(traces.has_line("REPORT: DO LOAD DIALOG: PARENT: parent text"));

    calls.clear();
    // This one name goes to a hook of its own and answers 1 without asking the loader, whose last
    // answer is still set.
    EXPECT_EQ(1u, app.do_load_dialog("tplan_report_tabs", "", ""));
    EXPECT_EQ(1, report_tabs);
    EXPECT_TRUE(calls.empty()) << "the report dialog never reaches the dialog loader";

    loader = nullptr;
    EXPECT_EQ(2u, app.do_load_dialog("tplan_settings", "", "")) << "no loader: nothing can be loaded";
    loader = saved;
}

}  // namespace
}  // namespace zln
