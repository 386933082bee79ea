// The Ruby methods around a report: a selection list box of an open dialog driven by name, the faces
// and edges of a component preview, the component browser kept by its window, and the client's texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialog_runtime/dialog_fixture.h"
#include "extension/reports/preview_face.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/components/component_browser_link.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"

namespace zln {
namespace {

// Calls the library's Ruby entry points as a script would, with an array of Ruby values, and
// checks what reaches the other side. List box commands go to a dialog opened through the fixture
// and are judged by their answer and the trace lines. Faces and edges go to a recording view and
// browser calls to lambdas, both plugged into get_component_browser_hooks(), which outlives a test
// and is therefore emptied after each one. Client texts are set as global variables first and then
// taken into the current edition record by dll_call_set_client.
VALUE text(const char* s) { return rb_str_new_cstr(s); }

class report_methods_test : public dialog_test {
protected:
    void TearDown() override {
        close_open_dialogs_last_first();
        // The hooks hold lambdas that capture locals of the test body by reference. Those locals
        // are gone by now, so a hook left in place would dangle in the next test.
        get_component_browser_hooks() = component_browser_hooks{};
        dialog_test::TearDown();
    }
    // The entry point reads its arguments by position: dialog name, sid, command, number, value.
    // Commands that need no number or value still pass 0 and Qnil to fill the places.
    static VALUE list_box(const char* dialog, const char* sid, const char* command, int number, VALUE value) {
        VALUE argv[] = {text(dialog), text(sid), text(command), INT2FIX(number), value};
        return dll_call_selection_list_box(Qnil, argv);
    }
};

// The steps run in order on one list box, so each depends on the rows and checks left by those
// before it. "set" answers the index of the row it added, 0 and then 1, and the row added with
// number 1 reads back as checked.
TEST_F(report_methods_test, a_selection_list_box_is_driven_by_dialog_name_sid_and_command) {
    auto dialog = make_dialog("tplan_rows");
    add<dlg_selection_list_box>(*dialog, 30, "rows", {4, 4, 150, 80});
    // An item that exists but is no selection list box. Asking it for get_count must fail on its
    // class, not because the sid is missing.
    add(*dialog, 6, "name", {4, 90, 150, 102});
    open(std::move(dialog));

    struct step {
        const char* dialog;
        const char* sid;
        const char* command;
        int number;
        VALUE value;
        std::string result;  // inspect of the answer
    };
    const step steps[] = {
        {"tplan_rows", "rows", "init", 0, Qnil, "nil"},
        {"tplan_rows", "rows", "set", 1, text("length"), "0"},
        {"tplan_rows", "rows", "set", 0, text("height"), "1"},
        {"tplan_rows", "rows", "get_count", 0, Qnil, "2"},
        {"tplan_rows", "rows", "get_string", 1, Qnil, "\"height\""},
        {"tplan_rows", "rows", "get_check", 0, Qnil, "true"},
        {"tplan_rows", "rows", "set_check", 0, Qfalse, "nil"},
        {"tplan_rows", "rows", "get_check", 0, Qnil, "false"},
        {"tplan_rows", "rows", "Init", 0, Qnil, "nil"},
        {"tplan_other", "rows", "get_count", 0, Qnil, "nil"},
        {"tplan_rows", "name", "get_count", 0, Qnil, "nil"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(s.result, value_to_CString(rb_inspect(list_box(s.dialog, s.sid, s.command, s.number, s.value))))
            << s.command;
    // nil is also the answer of a successful init or set_check, so only these trace lines tell a
    // refused call from a done one. "Init" is refused because commands are matched with their
    // case.
    EXPECT_EQ(1, count_lines("Command not known: Init tplan_rows rows"));
    EXPECT_EQ(1, count_lines("Dialog not found: tplan_other rows"));
    EXPECT_EQ(1, count_lines("Dialog item not found: tplan_rows name"));
}

// A preview view that keeps what it is given.
class recording_view : public cl_component_preview_view {
public:
    bool marked = false;
    std::vector<std::string> calls;
    bool is_marked_mode() const override { return marked; }
    void add_triangle(const fpt v[3], const fpt[3], COLORREF c, int flags) override { note("triangle", v, c, flags); }
    void add_marked_triangle(const fpt v[3], const fpt[3], COLORREF c, int flags) override { note("marked", v, c, flags); }
    void add_line(const fpt& a, const fpt& b, int flags) override { calls.push_back("line " + a.to_string() + b.to_string()); }
    void add_marked_line(const fpt& a, const fpt& b, int flags) override { calls.push_back("marked line " + a.to_string()); }

private:
    // Keeps the first and third vertex only, which is enough to show which three were taken. The
    // colour is written as six hex digits from the highest down: the shift goes 20, 16 and so on
    // to 0, so 0x0055AA gives "0055AA".
    void note(const char* kind, const fpt v[3], COLORREF c, int flags) {
        char colour[16];
        static const char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 6; ++i) colour[i] = digits[(c >> (20 - 4 * i)) & 0xF];
        colour[6] = 0;
        calls.push_back(std::string(kind) + " " + v[0].to_string() + v[2].to_string() + " " + colour + " " + std::to_string(flags));
    }
};

// Passes x, y, z and then the normal (0, 0, 1). The z is nil on purpose: it has to arrive as 0, as
// the expected "(1, 0, 0)" shows.
void add_vertex(double x) {
    VALUE argv[] = {DBL2NUM(x), INT2FIX(0), Qnil, INT2FIX(0), INT2FIX(0), INT2FIX(1)};
    dll_call_add_vertex_and_normal(Qnil, argv);
}
void add_face(long colour) {
    VALUE argv[] = {LONG2NUM(colour)};
    dll_call_add_face(Qnil, argv);
}
void start_face() {
    VALUE argv[] = {Qnil};
    dll_call_start_new_face(Qnil, argv);
}

// Vertices collect outside the view until a new face is started. With two of them add_face draws
// nothing; with four it draws vertices 1 to 3 and leaves the list alone, so a second add_face
// draws the same triangle again.
TEST_F(report_methods_test, faces_take_their_first_three_vertices_and_marked_mode_moves_colours_toward_the_highlight) {
    recording_view view;
    get_component_browser_hooks().current_preview_view = [&view] { return &view; };
    start_face();
    add_vertex(1);
    add_vertex(2);
    add_face(0x000080);
    EXPECT_TRUE(view.calls.empty());
    add_vertex(3);
    add_vertex(4);
    add_face(0x000080);
    add_face(0x000080);
    ASSERT_EQ(2u, view.calls.size());
    EXPECT_EQ("triangle (1, 0, 0)(3, 0, 0) 000080 0", view.calls[0]);
    EXPECT_EQ(view.calls[0], view.calls[1]);

    view.marked = true;
    view.calls.clear();
    add_face(0x000080);
    add_face(0x909090);
    // The second face has all its channels above 0x80, so it takes the highlight itself instead of
    // a blend.
    EXPECT_EQ((std::vector<std::string>{"marked (1, 0, 0)(3, 0, 0) 0055AA 0", "marked (1, 0, 0)(3, 0, 0) 00FFFF 0"}),
              view.calls);
    VALUE edge[] = {INT2FIX(1), INT2FIX(2), INT2FIX(3), INT2FIX(4), INT2FIX(5), INT2FIX(6)};
    dll_call_add_edge(Qnil, edge);
    EXPECT_EQ("marked line (1, 2, 3)", view.calls.back());

    // Without a current view both calls must return quietly, although the vertices of the face are
    // still there.
    get_component_browser_hooks().current_preview_view = [] { return nullptr; };
    view.calls.clear();
    add_face(0x000080);
    dll_call_add_edge(Qnil, edge);
    EXPECT_TRUE(view.calls.empty());
}

// Each channel becomes face + (highlight - face) / 3 in whole numbers. For 0x80 toward 0xFF that
// is 128 + 127 / 3 = 170, or 0xAA; toward 0 it is 128 - 42 = 86, or 0x56, since the division drops
// the fraction. A channel is light from 0x81 on: 0x808080 is still blended, while 0xFF8181 becomes
// the highlight outright.
TEST(marked_face_colour, channels_move_a_third_toward_the_highlight_unless_all_are_light) {
    struct colour_case {
        COLORREF face, highlight, expected;
    };
    const colour_case cases[] = {
        {0x000080, 0x00FFFF, 0x0055AA}, {0x909090, 0x00FFFF, 0x00FFFF}, {0x808080, 0x00FFFF, 0x56AAAA},
        {0x0000FF, 0x000000, 0x0000AA}, {0xFF8181, 0x123456, 0x123456},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, marked_face_colour(c.face, c.highlight)) << std::hex << c.face;
}

// Select and display answer true to Ruby whether or not there is a browser, so the tests look at
// the hooks and the trace instead.
TEST_F(report_methods_test, the_browser_is_acted_on_only_while_its_window_exists) {
    get_component_browser_hooks() = component_browser_hooks{};
    EXPECT_EQ(Qtrue, dll_call_select_component(Qnil, nullptr));
    EXPECT_EQ(1, count_lines("Component browser not available"));

    // An ordinary dialog plays the browser, because the library checks its kept handle against a
    // window that really exists and can really be destroyed.
    auto browser = make_dialog("tplan_browser");
    cl_dynamic_dialog* window = open(std::move(browser));
    HWND handle = window->m_hWnd;
    int prepared = 0;
    std::vector<HWND> enabled;
    std::string title_asked;
    global_variables().set_global_String("szlreports_selection_title", "Select for %APPNAME%", 0);
    current_application().display_name = "Tarnplan";
    auto& hooks = get_component_browser_hooks();
    hooks.prepare_component_files = [&] { ++prepared; };
    hooks.open_browser = [&](CWnd*, const std::string& title) {
        title_asked = title;
        return handle;
    };
    hooks.enable_place_button = [&](HWND w) { enabled.push_back(w); };
    EXPECT_EQ(Qtrue, dll_call_select_component(Qnil, nullptr));
    EXPECT_EQ(1, prepared);
    EXPECT_EQ("Select for Tarnplan", title_asked);
    dll_call_display_component(Qnil, nullptr);
    EXPECT_EQ(1u, enabled.size());

    // The library still holds the handle from open_browser. Once the window is destroyed the place
    // button hook must not be called with it, so the count stays at 1.
    window->DestroyWindow();
    EXPECT_EQ(Qtrue, dll_call_display_component(Qnil, nullptr));
    EXPECT_EQ(1u, enabled.size());
}

TEST_F(report_methods_test, a_clients_texts_are_shown_while_the_profile_stays_where_it_was) {
    // The company word is fixed before the client's author replaces the vendor. The folder read
    // next is the one that must still be in use afterwards, or the user's stored settings would be
    // lost from sight.
    fix_company_word(current_application().vendor);
    const std::string folder = get_profile_folder();
    auto& g = global_variables();
    g.set_global_bool("btplan_is_qadro_5d", false, 0);
    g.set_global_String("tplan_project_title", "Acme Sheds", 0);
    g.set_global_String("szlreports_author", "Acme Ltd", 0);
    g.set_global_String("tplan_project_url", "https://acme.example", 0);
    g.set_global_String("szlreports_support_email_name", "Acme help", 0);
    g.set_global_String("szlreports_support_email_address", "help@acme.example", 0);
    EXPECT_EQ(Qtrue, dll_call_set_client(Qnil, nullptr));
    auto& edition = current_application();
    EXPECT_EQ("Acme Sheds by Acme Ltd", edition.expand_application_macros("%APPNAME% by %VENDOR%"));
    EXPECT_EQ("help@acme.example", edition.support_address);
    EXPECT_EQ(folder, get_profile_folder());

    // With this flag set the client's title is not taken over, so the name from the first call
    // stays.
    g.set_global_bool("btplan_is_qadro_5d", true, 0);
    g.set_global_String("tplan_project_title", "Other", 0);
    dll_call_set_client(Qnil, nullptr);
    EXPECT_EQ("Acme Sheds", current_application().display_name);
    fix_company_word("");
}

}  // namespace
}  // namespace zln
