// The events of dialog items: what a click does by kind and sid, arrow keys with their key text, the
// routing of edit changes, help tips and their texts, and the owner drawing of swatches and buttons.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "zln/dialog_runtime/items/item_draw.h"
#include "zln/dialog_runtime/special_windows/tip_window.h"

namespace zln {
namespace {

// Plays scripted clicks, keys and mouse moves against open dialogs and checks which command lists
// ran and what the items then show. A test builds a dialog, adds items, attaches notes to their
// lists and hands the dialog over to open(); from then on it works through raw pointers. Queued
// actions do nothing until run_user plays them. A note that runs leaves "sid:word" in recorded(),
// which is shared between dialogs and therefore cleared in loops over cases. Dialogs still open at
// the end are closed with OnCancel.
class item_events_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        // Closes the dialog the list runs for, as a command that ends it would.
        dialog_command_table().add_command(2, "dc_t_close", [](cl_dialog_command& command) {
            command.dialog->OnCancel();
            return 0;
        }, 0, "");
    }

    // Messages are pumped after each scripted action, so the effects of one action are handled
    // before the next begins. The loop ends when the script is empty.
    static void run_user() {
        while (win::perform_next_action()) win::pump_pending_messages();
    }
    // The table is asked first, because a closed dialog is no longer listed there and its pointer
    // must not be followed. The short-circuit keeps m_hWnd from being read in that case.
    static bool is_open(cl_dynamic_dialog* dialog) { return dialog_table().contains(dialog) && dialog->m_hWnd; }
};

TEST_F(item_events_test, clicks_close_apply_retire_and_run_group_lists) {
    struct click_case {
        const char* name;
        int type;
        const char* sid;
        bool own_list;
        bool stays_open;
        std::vector<std::string> recorded;
    };
    // The recorded column gives the lists in the order they ran. For IDRESET the button's own list
    // comes before the root's reset list, while IDOK and IDCANCEL have an own list that must stay
    // silent: IDOK leaves just "root:exit" and IDCANCEL leaves nothing.
    const click_case cases[] = {
        {"IDOK closes with OK, without its list", 13, "IDOK", true, false, {"root:exit"}},
        {"IDCANCEL closes without its list", 13, "IDCANCEL", true, false, {}},
        {"IDAPPLY runs the exit list and stays", 13, "IDAPPLY", false, true, {"root:exit"}},
        {"IDRESET runs the reset list and stays", 13, "IDRESET", true, true, {"IDRESET:own", "root:reset"}},
        {"a retirement button runs its list, then closes with OK", 15, "retire", true, false,
         {"retire:own", "root:exit"}},
        {"a plain button runs its list", 13, "plain", true, true, {"plain:own"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorded().clear();
        auto dialog = make_dialog("tplan_clicks");
        // The root's sid becomes the first half of its records, so "exit" on this item is recorded
        // as "root:exit".
        dialog->root_item.attributes.sid = "root";
        note(dialog->root_item, dcl_list::exit_command, "exit");
        note(dialog->root_item, dcl_list::reset_command, "reset");
        cl_dialog_item* button = add(*dialog, c.type, c.sid, {10, 10, 60, 24}, "Press");
        if (c.type == 15) button->attributes.retire = 1;
        if (c.own_list) note(*button, dcl_list::command, "own");
        // open() takes the dialog over, so the unique_ptr is empty afterwards and only d and
        // button remain usable.
        cl_dynamic_dialog* d = open(std::move(dialog));
        win::queue_click(win::the_window(button->m_hWnd));
        run_user();
        EXPECT_EQ(c.recorded, recorded());
        EXPECT_EQ(c.stays_open, is_open(d));
        EXPECT_EQ(nullptr, running_event_dialog()) << "the mark is cleared";
        // d may be followed only in the cases that leave the dialog open; the other cases have
        // already closed it.
        if (is_open(d)) d->OnCancel();
    }
}

TEST_F(item_events_test, a_radio_button_without_a_list_runs_its_group_heads_list) {
    auto dialog = make_dialog("tplan_radios");
    cl_dialog_item* head = add(*dialog, 14, "first", {10, 10, 80, 20}, "First");
    cl_dialog_item* second = add(*dialog, 14, "second", {10, 22, 80, 32}, "Second");
    // The group is wired by hand: both buttons point to the head through first_radio, and the head
    // leads on to the second through next_radio. Only the head gets a command list.
    head->window_style |= WS_GROUP;
    head->first_radio = second->first_radio = head;
    head->next_radio = second;
    note(*head, dcl_list::command, "group");
    cl_dynamic_dialog* d = open(std::move(dialog));
    win::queue_click(win::the_window(second->m_hWnd));
    run_user();
    // The record joins the sid of the clicked button with the word from the head's list, so the
    // list is borrowed but runs on behalf of "second".
    EXPECT_EQ((std::vector<std::string>{"second:group"}), recorded());
    d->OnCancel();
}

TEST_F(item_events_test, a_command_that_closes_the_dialog_stops_the_rest_of_the_list) {
    auto dialog = make_dialog("tplan_closing");
    cl_dialog_item* button = add(*dialog, 13, "button", {10, 10, 60, 24}, "Go");
    note(*button, dcl_list::command, "before");
    // The closing command stands between two notes in the same list. The first note shows that the
    // list started, and the missing second one shows that it stopped once the dialog had gone.
    button->command_list(dcl_list::command).add_line(std::make_unique<cl_dialog_command_line>("dc_t_close"));
    note(*button, dcl_list::command, "after");
    cl_dynamic_dialog* d = open(std::move(dialog));
    win::queue_click(win::the_window(button->m_hWnd));
    run_user();
    EXPECT_EQ((std::vector<std::string>{"button:before"}), recorded());
    // d serves only as a key for the lookup here; it is not followed after the close.
    EXPECT_FALSE(dialog_table().contains(d));
    EXPECT_EQ(nullptr, running_event_dialog());
}

TEST_F(item_events_test, colour_boxes_take_a_chosen_colour_unless_read_only_or_inactive) {
    struct colour_case {
        const char* sid;
        int type;
        int read_only;
        bool opens;
    };
    // "inactive_color_box_1" has read_only 0, so its refusal comes from the sid alone, whereas
    // "locked" is refused through the attribute.
    const colour_case cases[] = {
        {"wall", 2, 0, true}, {"trim", 23, 0, true}, {"locked", 2, 1, false}, {"inactive_color_box_1", 2, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sid);
        // In the cases that open no colour dialog the queued answer is never taken. Clearing the
        // script keeps it from being used by the next case.
        win::clear_scripted_user();
        auto dialog = make_dialog("tplan_colours");
        cl_dialog_item* box = add(*dialog, c.type, c.sid, {10, 10, 60, 24}, "");
        box->attributes.read_only = c.read_only;
        box->attributes.label = "Wall colour";
        // The starting colour differs from the answer, so an untouched item can be told from one
        // that took the chosen colour.
        box->item_color = RGB(1, 2, 3);
        cl_dynamic_dialog* d = open(std::move(dialog));
        win::queue_click(win::the_window(box->m_hWnd));
        win::queue_answer(win::answer_kind::colour_dialog, static_cast<int>(RGB(200, 100, 50)));
        run_user();
        EXPECT_EQ(c.opens ? RGB(200, 100, 50) : RGB(1, 2, 3), box->item_color);
        // The item starts with an empty caption, and its label appears as the window text only
        // after a colour has been chosen.
        EXPECT_EQ(c.opens ? "Wall colour" : "", win::inspect_window(box->m_hWnd).text);
        d->OnCancel();
    }
}

TEST_F(item_events_test, an_edit_change_runs_the_edit_list_or_else_the_items_command) {
    for (bool with_edit_list : {true, false}) {
        SCOPED_TRACE(with_edit_list);
        recorded().clear();
        auto dialog = make_dialog("tplan_edit");
        cl_dialog_item* edit = add(*dialog, 6, "name", {10, 10, 100, 22});
        // The command note is present in both rounds. With an edit list only "name:edit" may be
        // recorded, so the edit list replaces the command and does not run in addition to it.
        note(*edit, dcl_list::command, "command");
        if (with_edit_list) note(*edit, dcl_list::edit_command, "edit");
        cl_dynamic_dialog* d = open(std::move(dialog));
        edit->SetFocus();
        // A single letter makes a single change, which is why exactly one record is expected.
        win::queue_typing("x");
        run_user();
        EXPECT_EQ((std::vector<std::string>{with_edit_list ? "name:edit" : "name:command"}), recorded());
        d->OnCancel();
    }
}

TEST_F(item_events_test, arrow_keys_set_the_key_text_and_run_the_arrow_list) {
    struct key_case {
        int key;
        unsigned modifiers;
        bool arrow_list;
        const char* text;
    };
    // Modifiers enter the key text only when there is an arrow list: Ctrl, Shift and Left give
    // "Ctrl-Shift-Left" with the list and plain "Left" without it. VK_HOME is no arrow key and
    // must leave the text alone even though a list is present.
    const key_case cases[] = {
        {VK_LEFT, win::key_control | win::key_shift, true, "Ctrl-Shift-Left"},
        {VK_LEFT, win::key_control | win::key_shift, false, "Left"},
        {VK_UP, win::key_shift, true, "Shift-Up"},
        {VK_RIGHT, win::key_control, true, "Ctrl-Right"},
        {VK_DOWN, 0, true, "Down"},
        {VK_HOME, 0, true, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        recorded().clear();
        // The marker shows whether the key text was written at all; the VK_HOME case expects to
        // find it again.
        last_key_text() = "unchanged";
        auto dialog = make_dialog("tplan_keys");
        dialog->root_item.attributes.sid = "root";
        if (c.arrow_list) note(dialog->root_item, dcl_list::arrow_command, "arrow");
        cl_dialog_item* edit = add(*dialog, 6, "name", {10, 10, 100, 22});
        cl_dynamic_dialog* d = open(std::move(dialog));
        // The edit box has the focus, yet the list that runs belongs to the root item, so the key
        // finds its way from the control to the dialog.
        edit->SetFocus();
        win::queue_key_press(c.key, c.modifiers);
        run_user();
        EXPECT_EQ(c.text, last_key_text());
        bool runs = c.arrow_list && c.key != VK_HOME;
        EXPECT_EQ(runs ? std::vector<std::string>{"root:arrow"} : std::vector<std::string>{}, recorded());
        d->OnCancel();
    }
}

TEST_F(item_events_test, help_tips_take_their_text_from_the_item_its_parents_or_the_dialog) {
    struct tip_case {
        const char* name;
        const char* dialog_name;
        int type;
        const char* help_text;
        const char* help_label;
        const char* label;
        const char* group_help;
        const char* expected;  // null: no tip
    };
    // A tip has three blanks in front and four behind, and a label is joined to the text by "  --
    // ". The item's own text goes first, then the parent's, then the dialog's. The backslash and n
    // inside a help text are two characters that become a line break in the tip, while a preset
    // label simply loses them, so "Oak\nfloor" becomes "Oakfloor".
    const tip_case cases[] = {
        {"own text and label", "tplan_tips", 6, "Own help", "", "Width", "", "   Width  --   Own help    "},
        {"help label over label", "tplan_tips", 6, "Own help", "Size", "Width", "", "   Size  --   Own help    "},
        {"parent's text", "tplan_tips", 6, "", "", "", "Group help", "   Group help    "},
        {"dialog's text", "tplan_tips", 6, "", "", "", "", "   Dialog help    "},
        {"colour without a caption", "tplan_tips", 2, "", "", "", "", "   RGB(0, 0, 0)    "},
        {"lines indented", "tplan_tips", 6, "First\\nSecond", "", "", "", "   First   \r\n   Second    "},
        {"preset labels lose their breaks", "tplan_material_presets", 6, "Wood", "", "Oak\\nfloor", "",
         "   Oakfloor  --   Wood    "},
        {"only blanks", "tplan_tips", 6, "  ", "", "", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = make_dialog(c.dialog_name);
        // These two cases get no dialog text, so there is nothing to fall back on: one must give
        // no tip at all, the other nothing but its colour.
        if (std::string(c.name) != "only blanks" && std::string(c.name) != "colour without a caption") dialog->root_item.attributes.help_text = "Dialog help";
        cl_dialog_item* group = add(*dialog, 7, "group", {5, 5, 150, 60}, "");
        group->attributes.help_text = c.group_help;
        cl_dialog_item* item = add(*dialog, c.type, "item", {10, 15, 100, 27}, "", 0, group);
        item->attributes.help_text = c.help_text;
        item->attributes.help_label = c.help_label;
        item->attributes.label = c.label;
        cl_dynamic_dialog* d = open(std::move(dialog));
        // The result tells whether a tip was shown; tip_window's text is compared only when one is
        // expected.
        EXPECT_EQ(c.expected != nullptr, item->show_hover_tip());
        if (c.expected) {
            EXPECT_EQ(c.expected, d->tip_window->text);
        }
        d->OnCancel();
    }

    auto dialog = make_dialog("tplan_tips");
    cl_dialog_item* swatch = add(*dialog, 2, "swatch", {10, 10, 60, 24}, "Wall");
    swatch->item_color = RGB(10, 20, 30);
    cl_dialog_item* quiet = add(*dialog, 6, "quiet", {10, 30, 60, 42});
    quiet->attributes.help_text = "never";
    quiet->attributes.nohelp = 1;
    cl_dynamic_dialog* d = open(std::move(dialog));
    EXPECT_TRUE(swatch->show_hover_tip());
    // A caption is put before the colour, separated by a comma, whereas the uncaptioned swatch in
    // the table above shows the colour alone.
    EXPECT_EQ("   Wall, RGB(10, 20, 30)    ", d->tip_window->text);
    // nohelp wins over a help text that would otherwise be shown.
    EXPECT_FALSE(quiet->show_hover_tip());
    d->OnCancel();
}

TEST_F(item_events_test, a_control_shows_its_hover_tip_once_in_its_life) {
    auto dialog = make_dialog("tplan_hover");
    cl_dialog_item* edit = add(*dialog, 6, "name", {10, 10, 100, 22});
    edit->attributes.help_text = "Type a name";
    add(*dialog, 18, "other", {10, 40, 100, 52}, "Other");
    cl_dynamic_dialog* d = open(std::move(dialog));
    HWND tip = d->tip_window->m_hWnd;
    win::queue_mouse_move_to(win::the_window(edit->m_hWnd));
    // The simulated clock has to move on after the pointer has entered the control, as the tip is
    // expected only after a wait.
    win::queue_advance_time(300);
    run_user();
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(1, edit->hover);
    // Entering another control hides the tip and sets hover back to 0, so the third move starts
    // from the same state as the first.
    win::queue_mouse_move_to(win::window_with_sid("other", d->m_hWnd));
    run_user();
    EXPECT_FALSE(::IsWindowVisible(tip));
    EXPECT_EQ(0, edit->hover);
    win::queue_mouse_move_to(win::the_window(edit->m_hWnd));
    win::queue_advance_time(300);
    run_user();
    EXPECT_FALSE(::IsWindowVisible(tip)) << "the control asked for notices only once";
    d->OnCancel();
}

TEST_F(item_events_test, a_right_click_shows_the_tip_of_the_item_or_of_the_next_one) {
    auto dialog = make_dialog("tplan_right_click");
    cl_dialog_item* first = add(*dialog, 6, "first", {10, 10, 100, 22});
    first->attributes.help_text = "First help";
    cl_dialog_item* pointer = add(*dialog, 13, "pointer", {10, 30, 100, 44}, "?");
    // The "?" button has no help text of its own. With help_next set, a right click on it shows
    // the text of the item added after it.
    pointer->attributes.help_next = 1;
    cl_dialog_item* next = add(*dialog, 6, "next", {10, 50, 100, 62});
    next->attributes.help_text = "Next help";
    cl_dynamic_dialog* d = open(std::move(dialog));
    win::queue_right_click(win::the_window(first->m_hWnd));
    run_user();
    EXPECT_EQ("   First help    ", d->tip_window->text);
    win::queue_right_click(win::the_window(pointer->m_hWnd));
    run_user();
    EXPECT_EQ("   Next help    ", d->tip_window->text);
    d->OnCancel();
}

TEST(ColourSwatches, names_and_text_colours_follow_the_channels) {
    // button_text is a colour that no row expects, so a swatch that fell back to it would fail the
    // comparison.
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), button_text = RGB(1, 2, 3);
    // Green and blue do not weigh the same in the choice of text colour. Green 128 with blue 100
    // gives black text, while green 100 with blue 128 gives white; blue has to be higher, as in
    // the row with 200, to give black.
    const struct {
        COLORREF colour;
        const char* name;
        COLORREF text;
    } cases[] = {
        {RGB(255, 214, 170), "Incandescent", black}, {RGB(0, 0, 128), "Navy Blue", white},
        {RGB(200, 100, 128), nullptr, white},        {RGB(255, 244, 229), "Flourescent - warm", black},
        {RGB(255, 0, 255), "Fuscia", black},         {RGB(128, 128, 128), "Gray", black},
        {RGB(0, 255, 255), "Aqua Blue", black},      {RGB(200, 100, 200), nullptr, black},
        {RGB(200, 128, 100), nullptr, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "unnamed");
        const char* name = get_colour_name(c.colour);
        // An unnamed colour yields a null pointer, which must not be passed to std::string, so
        // both sides turn null into an empty string before they are compared.
        EXPECT_EQ(std::string(c.name ? c.name : ""), std::string(name ? name : ""));
        EXPECT_EQ(c.text, get_swatch_text_colour(c.colour, button_text));
    }
    EXPECT_STREQ("White", get_colour_name(0xFF000000 | RGB(255, 255, 255))) << "the fourth byte is ignored";
}

TEST_F(item_events_test, swatches_and_buttons_are_drawn_by_state_as_reviewed) {
    auto dialog = make_dialog("tplan_drawing");
    // The array order is the row order of the picture, so adding or moving an item changes the
    // reference image.
    cl_dialog_item* items[] = {
        add(*dialog, 2, "incandescent", {0, 0, 60, 14}, "Light"), add(*dialog, 2, "navy", {0, 0, 60, 14}, "Sea"),
        add(*dialog, 23, "custom", {0, 0, 60, 14}, "Custom"),     add(*dialog, 2, "bare", {0, 0, 60, 14}, "Bare"),
        add(*dialog, 33, "text", {0, 0, 60, 14}, "Text"),         add(*dialog, 13, "push", {0, 0, 60, 14}, "Push"),
    };
    items[0]->item_color = RGB(255, 214, 170);
    items[1]->item_color = RGB(0, 0, 128);
    items[2]->item_color = RGB(200, 100, 128);
    items[3]->item_color = RGB(0, 128, 0);
    // This row shows a swatch drawn without its frame; the other swatches keep theirs.
    items[3]->attributes.noframe = 1;
    cl_dynamic_dialog* d = open(std::move(dialog));
    const UINT states[] = {0, ODS_SELECTED, ODS_FOCUS, ODS_DEFAULT, ODS_DISABLED};
    const int cell_w = 170, cell_h = 24;
    // The bitmap is made to match the screen DC, because one made to match a new memory DC would
    // be monochrome.
    HDC screen = ::GetDC(nullptr);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, cell_w * 5, cell_h * 6);
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The former bitmap is kept so that it can be put back before the DC is deleted; that frees
    // the picture for the comparison and for its own deletion.
    HGDIOBJ old = ::SelectObject(dc, picture);
    ::SelectObject(dc, d->dialog_font->m_hObject);
    RECT all{0, 0, cell_w * 5, cell_h * 6};
    ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 5; ++column) {
            DRAWITEMSTRUCT draw{};
            draw.CtlType = ODT_BUTTON;
            draw.itemState = states[column];
            draw.hDC = dc;
            // Two pixels are left free on each side of a cell. Row 1, column 2 gives left 342, top
            // 26, right 508 and bottom 46, a drawing area of 166 by 20.
            draw.rcItem = {column * cell_w + 2, row * cell_h + 2, (column + 1) * cell_w - 2, (row + 1) * cell_h - 2};
            // draw_item is called directly with a hand-made structure, so the states can be drawn
            // without bringing real controls into them.
            items[row]->draw_item(d, &draw, items[row]->control_id - 7000);
        }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/owner_drawn_items.png"));
    ::DeleteObject(picture);
    d->OnCancel();
}

}  // namespace
}  // namespace zln
