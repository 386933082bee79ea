// The item controls of a dynamic dialog: labels, the window of each control type, enabling, owner
// drawing, resizing, tool-tip texts, radio groups, the refresh, header clicks and dropped files.
#include <gtest/gtest.h>

#include <cstring>

#include "dialog_fixture.h"
#include "platform/win/core/code_page.h"
#include "platform/win/common_controls/list_tree_api.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/dlg_label.h"
#include "zln/foundation/text/ascii_text.h"

namespace zln {
namespace {

using controls_test = dialog_test;

// RECT has no comparison of its own, so the tests compare the four edges here.
bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// With a label at the left, the control keeps its right edge and gives up room on the left; with
// one above, it keeps its bottom edge and gives up room at the top. The expected rectangles are in
// dialog units.
TEST_F(controls_test, labels_take_their_room_from_the_control) {
    auto dialog = make_dialog("tplan_labels");
    cl_dialog_item* text = add(*dialog, 18, "text", {10, 5, 110, 17}, "Width:", 1);
    text->attributes.characters = 10;
    auto* value = add<cl_value_box>(*dialog, 19, "value", {10, 25, 110, 37}, "Depth:", 1);
    value->attributes.characters = 10;
    value->attributes.sliders = 2;
    cl_dialog_item* above = add(*dialog, 4, "combo", {10, 40, 110, 52}, "Kind", 2);
    cl_dynamic_dialog* d = open(std::move(dialog));

    // Ten characters leave the control 110 - 66 = 44 units wide, and the label ends at 64, 2 units
    // before it.
    EXPECT_TRUE(same(RECT{66, 5, 110, 17}, text->rect));
    EXPECT_TRUE(same(RECT{10, 5, 64, 17}, text->label_window->rect));
    // The caption has moved to the label's own window. Left on the item as well, it would be shown
    // twice.
    EXPECT_EQ("", text->caption);
    EXPECT_EQ("Width:", win::inspect_window(text->label_window->m_hWnd).text);
    EXPECT_TRUE(::GetWindowLongPtr(text->label_window->m_hWnd, GWL_STYLE) & SS_RIGHT);
    EXPECT_EQ("", win::inspect_window(text->m_hWnd).text);

    // The same ten characters with two sliders take 110 - 50 = 60 units, 16 more than the plain
    // text. The label again ends 2 units before the control.
    EXPECT_TRUE(same(RECT{50, 25, 110, 37}, value->rect));
    EXPECT_TRUE(same(RECT{10, 27, 48, 37}, value->label_window->rect));

    // The label takes 40 to 49 of the 12 units of height, and the control is left with 50 to 52.
    EXPECT_TRUE(same(RECT{10, 50, 110, 52}, above->rect));
    EXPECT_TRUE(same(RECT{10, 40, 110, 49}, above->label_window->rect));
    EXPECT_FALSE(::GetWindowLongPtr(above->label_window->m_hWnd, GWL_STYLE) & SS_RIGHT);
    RECT pixels = above->label_window->rect;
    // Mapping the label's dialog units again through the open dialog must give the pixel rectangle
    // stored when the label was made.
    d->MapDialogRect(&pixels);
    EXPECT_TRUE(same(pixels, above->label_window->pixel_rect));
    // A modeless dialog frees itself with its window, so neither d nor the item pointers may be
    // used after this line.
    d->OnCancel();
}

// All the types stand in one dialog and are looked up by sid, "t" plus the type number. The style
// is compared as a whole, so one extra or missing bit fails the case.
TEST_F(controls_test, each_type_gets_its_window_class_and_styles) {
    struct kind_case {
        int type;
        const char* class_name;
        DWORD style;
        DWORD ex_style;
    };
    // The list box is made with WS_VSCROLL (0x50A10003); empty, it hides the bar while nothing scrolls.
    const kind_case cases[] = {
        {1, "BUTTON", 0x50030003, 0},  {2, "BUTTON", 0x5001000B, 0},  {4, "COMBOBOX", 0x50230143, 0},
        {6, "EDIT", 0x50010080, 0x200}, {7, "BUTTON", 0x50000007, 0},  {12, "LISTBOX", 0x50810003, 0x200},
        {13, "BUTTON", 0x50010000, 0}, {14, "BUTTON", 0x50000009, 0},  {15, "BUTTON", 0x50010000, 0},
        {18, "STATIC", 0x50000000, 0}, {21, "Static", 0x5000000B, 0}, {33, "BUTTON", 0x5001000B, 0},
    };
    auto dialog = make_dialog("tplan_kinds");
    int y = 0;
    // The comma keeps both steps in the loop body: every control is 10 units high, and the next
    // starts 11 further down, so none overlap.
    for (const auto& c : cases) add(*dialog, c.type, "t" + std::to_string(c.type), {5, y, 100, y + 10}, ""), y += 11;
    cl_dialog_item* secret = add(*dialog, 6, "secret", {5, y, 100, y + 10});
    secret->attributes.read_only = secret->attributes.password = 1;
    cl_dialog_item* many = add(*dialog, 12, "many", {5, y + 11, 100, y + 40});
    many->attributes.multiple_select = 1;
    // A type that yields no window must not stop the others: the dialog still opens, and the trace
    // below records the failure.
    add(*dialog, 20, "window", {5, 0, 10, 5});
    cl_dynamic_dialog* d = open(std::move(dialog));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        cl_dialog_item* item = d->get_control("t" + std::to_string(c.type));
        ASSERT_NE(nullptr, item->m_hWnd);
        win::window_info info = win::inspect_window(item->m_hWnd);
        EXPECT_TRUE(equals_ignoring_case(c.class_name, info.class_name)) << info.class_name;
        EXPECT_EQ(c.style, info.style);
        // Of the extended style just this one bit is compared; others may differ without failing
        // the test.
        EXPECT_EQ(c.ex_style, info.ex_style & 0x200);
        // Type 21 is the exception: its window has the id 0 and not the item's control id, so it
        // can't be found by that id.
        EXPECT_EQ(c.type == 21 ? 0 : item->control_id, info.id);
        // The sid can be read back from the window itself, which is how control_of finds a
        // control.
        EXPECT_EQ("t" + std::to_string(c.type), win::get_window_sid(item->m_hWnd));
    }
    DWORD edit_style = static_cast<DWORD>(::GetWindowLongPtr(secret->m_hWnd, GWL_STYLE));
    EXPECT_EQ(ES_READONLY | ES_PASSWORD, edit_style & (ES_READONLY | ES_PASSWORD));
    EXPECT_TRUE(::GetWindowLongPtr(many->m_hWnd, GWL_STYLE) & LBS_MULTIPLESEL);
    EXPECT_EQ(nullptr, d->get_control("window")->m_hWnd) << "a window box makes no window";
    EXPECT_TRUE(traces.has_line("Failed to create DlgItem: BUTTON (window sid: window"));
    d->OnCancel();
}

// These types need an item object of a class of their own, while add makes a plain cl_dialog_item
// by default. The labels test adds type 19 as a cl_value_box and does get its window.
TEST_F(controls_test, an_item_of_the_wrong_class_makes_no_window_and_says_so) {
    const std::pair<int, const char*> cases[] = {
        {9, "Cannot load image_box control."},       {19, "Cannot load value_box control."},
        {22, "Cannot load tab_ctrl control."},       {35, "Cannot load tab_ctrl control."},
        {24, "Cannot load tree_ctrl control."},      {25, "Cannot load thumbnail control."},
        {30, "Cannot load selection_list_box control."}, {31, "Cannot load date_ctrl control."},
        {34, "Cannot load progress_bar control."},   {36, "Cannot load richedit control."},
        {38, "Cannot load cmenu_box control."},      {39, "Cannot load html control."},
    };
    auto dialog = make_dialog("tplan_mismatch");
    // The shared rectangle does no harm, as none of these items gets a window.
    for (auto [type, text] : cases) add(*dialog, type, "t" + std::to_string(type), {5, 5, 100, 15});
    cl_dynamic_dialog* d = open(std::move(dialog));
    for (auto [type, text] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(nullptr, d->get_control("t" + std::to_string(type))->m_hWnd);
        EXPECT_EQ(2, traces.error_kind(text));
    }
    // Opening the dialog has rewritten the type from 35 to 22, so code that runs later must not
    // expect to find 35.
    EXPECT_EQ(22, d->get_control("t35")->control_type) << "a button tab control is a tab control";
    d->OnCancel();
}

// The answers follow the Windows calls: enabling returns 1 if the control was disabled before, and
// hiding returns 1 if it was visible before.
TEST_F(controls_test, enabling_reports_the_state_before) {
    auto dialog = make_dialog("tplan_enable");
    add(*dialog, 13, "button", {5, 5, 60, 17}, "Go");
    // A column has no window of its own, so enable_item has nothing to act on and answers FALSE.
    cl_dialog_item* loose = add(*dialog, 3, "column", {0, 0, 1, 1});
    cl_dynamic_dialog* d = open(std::move(dialog));
    EXPECT_EQ(0, d->enable_control("button", false)) << "was enabled";
    EXPECT_FALSE(::IsWindowEnabled(control_of(*d, "button")));
    EXPECT_EQ(1, d->enable_control("button", true));
    EXPECT_FALSE(loose->enable_item(FALSE)) << "no window";
    // An unknown sid gives 0 as well, the same answer as for a control that was enabled; the trace
    // line tells the two apart.
    EXPECT_EQ(0, d->enable_control("nothing", true));
    EXPECT_TRUE(traces.has_line("control to enable not found: tplan_enable sid: nothing"));
    // Hiding the visible button gives 1; showing the now hidden button gives 0.
    EXPECT_EQ(1, d->hide_control("button", true));
    EXPECT_EQ(0, d->hide_control("button", false));
    d->OnCancel();
}

// Records the call in place of painting, so the test sees which WM_DRAWITEM messages arrive and
// with which offset.
struct drawn_item : cl_dialog_item {
    using cl_dialog_item::cl_dialog_item;
    void draw_item(cl_dynamic_dialog*, DRAWITEMSTRUCT*, int offset) override { recorded().push_back("drawn:" + std::to_string(offset)); }
};

TEST_F(controls_test, owner_drawing_goes_to_the_item_of_the_id) {
    auto dialog = make_dialog("tplan_draw");
    add(*dialog, 18, "first", {5, 5, 60, 17});
    add<drawn_item>(*dialog, 33, "second", {5, 20, 60, 32});
    cl_dynamic_dialog* d = open(std::move(dialog));
    // Empty is enough, because the override does not read the structure.
    DRAWITEMSTRUCT draw{};
    // The offset is the id less 7000, so 7013 arrives as 13 and 7019 as 19. The other three ids
    // must leave no line: 6990 lies below that base, and 7000 and 7030 do not reach the drawn
    // item.
    for (int id : {7013, 7019, 6990, 7030, 7000}) ::SendMessage(d->m_hWnd, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ((std::vector<std::string>{"drawn:13", "drawn:19"}), recorded());
    d->OnCancel();
}

// Growth is 50 pixels across and 3 down. A moveable factor shifts both edges by its share of the
// growth, and a sizeable factor moves the far edge by a further share.
TEST_F(controls_test, controls_follow_the_growth_of_the_dialog) {
    auto dialog = make_dialog("tplan_grow");
    cl_dialog_item* moving = add(*dialog, 13, "moving", {5, 5, 60, 17}, "Move");
    moving->attributes.moveable_x = 1;
    cl_dialog_item* growing = add(*dialog, 13, "growing", {5, 20, 60, 32}, "Grow");
    growing->attributes.moveable_x = 1;
    growing->attributes.sizeable_x = 0.5;
    cl_dialog_item* labelled = add(*dialog, 18, "labelled", {5, 40, 100, 52}, "Label", 2);
    labelled->attributes.moveable_y = 1;
    cl_dialog_item* still = add(*dialog, 13, "still", {5, 60, 60, 72}, "Stay");
    cl_dynamic_dialog* d = open(std::move(dialog));
    // Taken before the resize, since the expected rectangles are built from these starting
    // positions.
    RECT moving0 = moving->initial_rect, growing0 = growing->initial_rect, still0 = still->initial_rect;
    RECT label0 = labelled->label_window->pixel_rect;
    // A copy of the client area at opening; the growth is the difference from it.
    RECT client = d->initial_client_rect;
    client.right += 50;
    client.bottom += 3;
    d->resize_controls(client);
    EXPECT_TRUE(same(RECT{moving0.left + 50, moving0.top, moving0.right + 50, moving0.bottom}, moving->current_rect));
    // The left edge moves by 50 x 1 = 50 and the right edge by 50 x 1 + 50 x 0.5 = 75, so the
    // button grows by 25.
    EXPECT_TRUE(same(RECT{growing0.left + 50, growing0.top, growing0.right + 75, growing0.bottom}, growing->current_rect));
    EXPECT_TRUE(same(still0, still->current_rect));
    RECT label_now;
    ::GetWindowRect(labelled->label_window->m_hWnd, &label_now);
    // GetWindowRect answers in screen coordinates, while pixel_rect is relative to the dialog's
    // client area.
    d->ScreenToClient(&label_now);
    EXPECT_EQ(label0.top + 3, label_now.top) << "the label's top follows the item by floor(3 x 1 + 0.49999)";

    labelled->attributes.moveable_y = 0.5;
    // The same client area again, with another factor. The result is 1 below the initial top, not
    // 1 below the place reached by the first call: each resize starts from the initial rectangle,
    // so repeated calls do not add up.
    d->resize_controls(client);
    EXPECT_EQ(labelled->initial_rect.top + 1, labelled->current_rect.top) << "floor(1.5 + 0.49999) = 1";
    d->OnCancel();
}

// The handler is called directly, once with the ANSI and once with the wide structure. It finds
// the item by the window handle in idFrom and answers TRUE if it has a text for it.
TEST_F(controls_test, tool_tip_requests_get_the_first_79_characters) {
    auto dialog = make_dialog("tplan_tips");
    cl_dialog_item* tipped = add(*dialog, 13, "tipped", {5, 5, 60, 17}, "Tip");
    // 101 characters in all. The structure's own buffer holds 80, so 79 are left beside the
    // closing zero.
    tipped->attributes.tool_tip = std::string(100, 'x') + "\xe9";
    cl_dialog_item* helped = add(*dialog, 13, "helped", {5, 20, 60, 32}, "Help");
    // No tool_tip is set on this item, so the help label serves as its text.
    helped->attributes.help_label = "Caf\xe9 help";
    add(*dialog, 13, "silent", {5, 35, 60, 47}, "None");
    cl_dynamic_dialog* d = open(std::move(dialog));

    NMTTDISPINFOA ansi{};
    ansi.hdr.code = TTN_NEEDTEXTA;
    ansi.hdr.idFrom = reinterpret_cast<UINT_PTR>(tipped->m_hWnd);
    // Any value but 0 would do; it shows that the handler sets the result itself.
    LRESULT result = 7;
    EXPECT_TRUE(d->on_tool_tip_text(&ansi.hdr, &result));
    EXPECT_EQ(std::string(79, 'x'), ansi.szText);
    EXPECT_EQ(0, result);

    NMTTDISPINFOW wide{};
    wide.hdr.code = TTN_NEEDTEXTW;
    wide.hdr.idFrom = reinterpret_cast<UINT_PTR>(helped->m_hWnd);
    EXPECT_TRUE(d->on_tool_tip_text(&wide.hdr, &result));
    // The single byte E9 of the item's text has to arrive as the one character U+00E9, so the wide
    // answer is converted and not just widened blindly.
    EXPECT_EQ(u"Caf\u00e9 help", std::u16string(wide.szText));

    // Two ways to have no text: a control with neither a tip nor a help label, and the dialog's
    // own window, which is no item.
    for (HWND none : {control_of(*d, "silent"), d->m_hWnd}) {
        ansi.hdr.idFrom = reinterpret_cast<UINT_PTR>(none);
        EXPECT_FALSE(d->on_tool_tip_text(&ansi.hdr, &result));
    }
    d->OnCancel();
}

// A button's value is the group's begin value plus its place in the chain, so the three buttons
// stand for 10, 11 and 12. The whole group is addressed by the sid of its first button.
TEST_F(controls_test, a_radio_group_counts_from_its_begin_value) {
    auto dialog = make_dialog("tplan_radio");
    cl_dialog_item* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = add(*dialog, 14, "r" + std::to_string(i), {5, 5 + 12 * i, 60, 15 + 12 * i}, "Choice");
        // The chain runs forward through next_radio, and every button, the first included, points
        // back to the head.
        if (i > 0) buttons[i - 1]->next_radio = buttons[i];
        buttons[i]->first_radio = buttons[0];
    }
    buttons[0]->attributes.begin_value = 10;
    buttons[0]->window_style |= WS_GROUP;
    cl_dynamic_dialog* d = open(std::move(dialog));
    // With no button checked the answer is -1. A missing sid and a null dialog give the same
    // answer below, so a caller can't tell these cases apart.
    EXPECT_EQ(-1, get_radio_value(d, "r0"));
    ::SendMessage(buttons[2]->m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(12, get_radio_value(d, "r0"));
    set_radio_value(d, "r0", 11);
    EXPECT_EQ(11, get_radio_value(d, "r0"));
    // Setting 11 must also clear the button checked before, or two would show as chosen.
    EXPECT_EQ(BST_UNCHECKED, ::SendMessage(buttons[2]->m_hWnd, BM_GETCHECK, 0, 0));
    set_radio_value(d, "r0", 40);
    EXPECT_EQ(-1, get_radio_value(d, "r0")) << "a value outside the group clears every button";
    EXPECT_EQ(-1, get_radio_value(d, "missing"));
    EXPECT_EQ(-1, get_radio_value(nullptr, "r0"));
    d->OnCancel();
}

// The refresh is called on the inner dialog alone, yet it must also update the controls of the
// outer one, its parent. A control without a condition keeps its state.
TEST_F(controls_test, the_refresh_applies_enable_conditions_up_the_parent_chain) {
    auto& globals = global_variables();
    for (const char* name : {"bt_a", "bt_b"}) globals.preset_global_int(name, SAVE_PROFILE, 0, 0, 0, 0, 0);
    globals.preset_global_int("it_radio", SAVE_PROFILE, 0, 0, 0, 0, 0);
    auto outer = make_dialog("tplan_outer");
    cl_dialog_item* both = add(*outer, 13, "both", {5, 5, 60, 17}, "Both");
    both->attributes.disable_if_global = "bt_a";
    // Two conditions on one item: either of them is enough to disable it, so it is enabled just
    // when bt_a is 0 and bt_b is not.
    both->attributes.disable_if_not_global = "bt_b";
    cl_dialog_item* radio = add(*outer, 13, "radio", {5, 20, 60, 32}, "Radio");
    radio->attributes.disable_if_radio0 = "it_radio";
    cl_dialog_item* free_item = add(*outer, 13, "free", {5, 35, 60, 47}, "Free");
    cl_dynamic_dialog* o = open(std::move(outer));
    auto inner = make_dialog("tplan_inner", o);
    cl_dialog_item* nested = add(*inner, 13, "nested", {5, 5, 60, 17}, "Nested");
    nested->attributes.disable_if_radio1 = "it_radio";
    cl_dynamic_dialog* i = open(std::move(inner));

    struct refresh_case {
        int a, b, radio;
        bool both_enabled, radio_enabled, nested_enabled;
    };
    // Row 1 disables "both" through bt_a and "radio" through the value 0. Row 2 disables "both"
    // through bt_b = 0 and "nested" through the value 1. In row 3 no condition holds, as 2 matches
    // neither radio test.
    const refresh_case cases[] = {
        {1, 1, 0, false, false, true}, {0, 0, 1, false, true, false}, {0, 1, 2, true, true, true},
    };
    ::EnableWindow(free_item->m_hWnd, FALSE);
    for (const auto& c : cases) {
        // Packs the row into one number for the failure message; the third row, for instance,
        // shows as 12.
        SCOPED_TRACE(c.a * 100 + c.b * 10 + c.radio);
        globals.set_global_int("bt_a", c.a, 0);
        globals.set_global_int("bt_b", c.b, 0);
        globals.set_global_int("it_radio", c.radio, 0);
        update_disabled_controls(i);
        EXPECT_EQ(c.both_enabled, !!::IsWindowEnabled(both->m_hWnd));
        EXPECT_EQ(c.radio_enabled, !!::IsWindowEnabled(radio->m_hWnd));
        EXPECT_EQ(c.nested_enabled, !!::IsWindowEnabled(nested->m_hWnd));
        EXPECT_FALSE(::IsWindowEnabled(free_item->m_hWnd)) << "no condition: left as it is";
    }
    // Without a dialog the refresh must simply return.
    update_disabled_controls(nullptr);
    // The inner one goes first: closing the outer window would take the inner along and leave i
    // dangling.
    i->OnCancel();
    o->OnCancel();
}

// The notification's iItem and iButton go into two globals before the command list runs, so a
// command in the list can read which column was clicked.
TEST_F(controls_test, a_header_click_sets_the_globals_and_runs_the_dialog_list) {
    auto dialog = make_dialog("tplan_header");
    add(*dialog, 13, "button", {5, 5, 60, 17}, "Go");
    // The list hangs on the root item, which has no sid, so the recorded line begins with the
    // dialog's name.
    note(dialog->root_item, dcl_list::list_box_hdr_command, "header");
    cl_dynamic_dialog* d = open(std::move(dialog));
    NMHEADERA click{};
    click.hdr.code = HDN_ITEMCLICKA;
    click.hdr.idFrom = 0;
    click.iItem = 3;
    click.iButton = 1;
    EXPECT_EQ(0, ::SendMessage(d->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click)));
    EXPECT_EQ(3, global_variables().get_global_int("ilu_list_hdr_item", 0, 0));
    EXPECT_EQ(1, global_variables().get_global_int("ilu_list_hdr_subitem", 0, 0));
    EXPECT_EQ((std::vector<std::string>{"tplan_header:header"}), recorded());
    d->OnCancel();
}

// The drops are queued for the simulated user and carried out by the loop below, since a modeless
// dialog has no loop of its own.
TEST_F(controls_test, a_dropped_rpc_file_is_taken_whole_while_its_dialog_is_open) {
    global_variables().preset_global_String("sovdll_rpc_obj_name", SAVE_PROFILE, "", 0, 0, 0, 0);
    global_variables().preset_global_String("slu_last_rpc_fullpath", SAVE_PROFILE, "", 0, 0, 0, 0);
    auto dialog = make_dialog("ovdll_get_rpc_obj");
    add(*dialog, 18, "name", {5, 5, 100, 17}, "");
    cl_dynamic_dialog* d = open(std::move(dialog));
    RECT r;
    ::GetWindowRect(d->m_hWnd, &r);
    // Screen coordinates, because GetWindowRect gives them.
    POINT inside{r.right - 20, r.bottom - 10};  // below the one control
    // 3 + 270 + 13 = 286 characters, more than MAX_PATH (260), so a fixed buffer of that size
    // would cut the path. The capital extension checks that case does not matter.
    std::string deep = "C:\\" + std::string(270, 'f') + "\\Tree Oak.RPC";
    win::queue_drop_files(inside, {"C:\\notes.txt"});
    win::queue_drop_files(inside, {deep, "D:\\second.rpc"});
    while (win::perform_next_action()) win::pump_pending_messages();
    win::pump_pending_messages();
    // The name is stored without folder and extension, the path in full. Both come from the first
    // file of the second drop, not from the second.rpc that follows it.
    EXPECT_EQ("Tree Oak", global_variables().get_global_String("sovdll_rpc_obj_name", 0, 0));
    EXPECT_EQ(deep, global_variables().get_global_String("slu_last_rpc_fullpath", 0, 0));
    d->OnCancel();
}

}  // namespace
}  // namespace zln
