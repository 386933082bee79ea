// Pop-up menus of dialog items: menu files as read, menu commands as parsed and run, the menu shown on a
// button of an open dialog with scripted answers, and the colour command with the colour dialog.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "platform/gfx/dc.h"
#include "platform/win/afx/common_dialogs.h"
#include "platform/win/afx/menus.h"
#include "zln/dialog_language/items/cmenu_values.h"
#include "zln/foundation/text/color_text.h"

namespace zln {
namespace {

// The list is a function-local static that outlives each test, so SetUp has to empty it; otherwise
// the calls of one test would appear in the next. It is returned by reference so that the
// registered commands and the checks work on the same list.
std::vector<std::string>& command_calls() {
    static std::vector<std::string> calls;
    return calls;
}

class cmenu_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        tree = std::make_unique<zln_test::dcl_tree>();
        command_calls().clear();
        // Records its name's last part and its parameters, "|"-separated.
        auto record = [](const char* tag) {
            // The tag is captured as a plain pointer, which holds because string literals are
            // passed in. Parameters count from 1, so the loop includes parameter_count() itself:
            // dc_t_args(edit1, "a, b") records "args|edit1|a, b", and a call without parameters
            // records just "args".
            return [tag](cl_dialog_command& command) {
                std::string call = tag;
                for (int i = 1; i <= command.parameter_count(); ++i) call += "|" + command.get_string_parameter(i, "");
                command_calls().push_back(call);
                return 0;
            };
        };
        dialog_command_table().add_command(2, "dc_t_args", record("args"), 0, "");
        dialog_command_table().add_command(2, "dc_t_after", record("after"), 0, "");
        // Records first and then destroys the dialog it was run for, so whatever called the
        // command goes on with that dialog already closed.
        dialog_command_table().add_command(2, "dc_t_close", [](cl_dialog_command& command) {
            command_calls().push_back("close");
            command.dialog->DestroyWindow();
            return 0;
        }, 0, "");
        // These records are kept outside the fixture, and one test expects the list of shown menus
        // to be empty, so leftovers of an earlier test have to go.
        win::clear_popup_menu_records();
        win::clear_common_dialog_records();
    }
    void TearDown() override {
        // The dialogs are closed while the base fixture and the file tree still exist. The tree
        // goes last, and the captured traces with it.
        close_open_dialogs_last_first();
        dialog_test::TearDown();
        tree.reset();
    }

    // Takes the name without its extension, just as load_from_file and cmenu_name do: "tplan_m"
    // becomes appl/tplan/dcl/tplan_m.mnu. Writing the same name again replaces the text, which the
    // table of menu files relies on.
    void menu_file(const std::string& name, const std::string& text) {
        tree->tree.file("appl/tplan/dcl/" + name + ".mnu", text);
    }

    // A dialog with a button whose menu is the named one, and a colour button.
    cl_dialog_item* open_menu_button(const std::string& menu) {
        auto d = make_dialog("tplan_menus");
        cl_dialog_item* button = add(*d, 13, "pick", {10, 10, 60, 24}, "Pick");
        button->attributes.cmenu_name = menu;
        color_button = add(*d, 23, "color_button", {70, 10, 120, 24}, "Colour");
        // Blue is the colour that the colour dialog is later expected to start from, and to fall
        // back on after a cancel.
        color_button->item_color = RGB(0, 0, 255);
        // Ownership moves into open(). The dialog, the colour button and the returned button are
        // plain pointers after that and do not keep anything alive.
        dialog = open(std::move(d));
        return button;
    }
    // The answer has to be queued before show_cmenu is called, because the menu takes it while it
    // is being shown. If no menu comes up, the answer stays in the queue.
    void show(cl_dialog_item* item, int answer) {
        win::queue_answer(win::answer_kind::popup_menu, answer);
        item->get_cmenu_values().show_cmenu(item, POINT{100, 100});
    }

    std::unique_ptr<zln_test::dcl_tree> tree;
    cl_dynamic_dialog* dialog = nullptr;
    cl_dialog_item* color_button = nullptr;
};

TEST_F(cmenu_test, menu_files_read_by_their_keys) {
    struct row {
        const char* what;
        const char* text;
        // The number of entries read, or -1 when the file is in error.
        int result;
        // Runs after a failed load too, so a row can also state what an error leaves behind in the
        // menu.
        std::function<void(const cl_cmenu_values&)> check;
    };
    const std::vector<row> rows = {
        {"quoted ';' kept, unquoted ';' a comment, no blank after the separator",
         "cmenu = tplan_m\nitem\nlabel = \"Red; dark\"\nitem\nlabel = Green ; the second\nitem\nlabel=Blue\n", 3,
         [](const cl_cmenu_values& m) {
             // Quotes protect the semicolon and are then taken off. In the next entry the unquoted
             // semicolon ends the value, and the blank before it is trimmed, which leaves "Green".
             EXPECT_EQ("Red; dark", m.entries[0]->label);
             EXPECT_EQ("Green", m.entries[1]->label);
             // This entry gives only a label, and value_text holds the same text.
             EXPECT_EQ("Blue", m.entries[2]->value_text);
             EXPECT_EQ("tplan_m", m.menu_name);
         }},
        {"colours, globals, commands and unknown keys",
         "# colours\ntype: color_list\nselect_global = itplan_pick\nvalue_global = stplan_pick\n"
         "color_global = ctplan_pick\ncommand = dc_t_after()\nshade = dark\n"
         "item\ncolor = 255, 0, 0\ncommand = dc_t_args(red)\nitem\ncolor=#FF0000\n",
         2,
         [](const cl_cmenu_values& m) {
             // The key is followed by a colon here and by an equals sign in the lines after it;
             // both separate. The unknown key "shade" does not make the load fail.
             EXPECT_EQ("color_list", m.type);
             EXPECT_EQ("itplan_pick", m.select_global);
             EXPECT_EQ("stplan_pick", m.value_global);
             EXPECT_EQ("ctplan_pick", m.color_global);
             // Position decides whose command it is: before the first item it belongs to the menu,
             // after an item to that entry.
             EXPECT_EQ("dc_t_after()", m.menu_command);
             // RGB keeps red in the lowest byte, so "255, 0, 0" becomes 0x0000FF, while "#FF0000"
             // in the next entry becomes 0xFF0000. The two notations give different numbers.
             EXPECT_EQ(RGB(255, 0, 0), m.entries[0]->color);
             EXPECT_TRUE(m.entries[0]->has_color);
             EXPECT_EQ("dc_t_args(red)", m.entries[0]->command);
             EXPECT_EQ(0xFF0000u, m.entries[1]->color) << "the hexadecimal form is kept as the number written";
         }},
        {"a missing closing quote takes the rest", "item\nlabel = \"Open end\n", 1,
         [](const cl_cmenu_values& m) { EXPECT_EQ("Open end", m.entries[0]->label); }},
        {"a quote after a backslash does not close", "item\nlabel = \"say \\\"hi\\\" now\" ignored\n", 1,
         [](const cl_cmenu_values& m) { EXPECT_EQ("say \\\"hi\\\" now", m.entries[0]->label); }},
        {"another menu's name", "type = plain\ncmenu = tplan_other\nitem\n", -1, [](const cl_cmenu_values& m) {
             EXPECT_EQ("plain", m.type) << "what was read before the error stays";
         }},
        {"label before any item", "cmenu = tplan_m\n\n# first\nlabel = Red\nitem\n", -1, [](const cl_cmenu_values& m) {
             // Reading stops at the error, so the item on the line after the label is not added.
             EXPECT_TRUE(m.entries.empty());
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        menu_file("tplan_m", r.text);
        // A new object for each row, so that entries and names from the previous text cannot make
        // a check pass.
        cl_cmenu_values menu;
        EXPECT_EQ(r.result, menu.load_from_file("tplan_m"));
        r.check(menu);
    }
    EXPECT_EQ(2, tree->traces.error_kind("menu name does not match file name: tplan_other : tplan_m"));
    EXPECT_EQ(2, tree->traces.error_kind("Cannot read .mnu file - line: 4 - label is not in an item"));

    cl_cmenu_values missing;
    // A file that does not exist gives the same -1 as a faulty one; only the traced error, which
    // names the file with its extension, tells them apart.
    EXPECT_EQ(-1, missing.load_from_file("tplan_none"));
    EXPECT_EQ(2, tree->traces.error_kind("tplan_none.mnu"));
}

TEST_F(cmenu_test, menu_commands_parse_their_arguments) {
    // No tplan_m.mnu is written in this test. The dialog opens without it, and run_command is
    // static and is given its command text directly.
    open_menu_button("tplan_m");
    cl_dialog_item* item = dialog->get_control("pick");
    // A comma inside quotes does not split, and blanks around a parameter are dropped. A missing
    // bracket or closing quote takes the rest of the text, so "dc_t_args(a" still passes "a".
    // %sid% becomes the name of the item, here "pick".
    const std::pair<const char*, const char*> rows[] = {
        {"dc_t_args(edit1, \"a, b\")", "args|edit1|a, b"},
        {"dc_t_args", "args"},
        {"dc_t_args()", "args"},
        {"dc_t_args(a", "args|a"},
        {"dc_t_args( a , b )", "args|a|b"},
        {"dc_t_args(\"open", "args|open"},
        {"dc_t_args(%sid%)", "args|pick"},
    };
    for (const auto& [command, call] : rows) {
        // Emptied for each row so that the comparison also proves that the command ran exactly
        // once.
        command_calls().clear();
        cl_cmenu_values::run_command(command, dialog, item);
        EXPECT_EQ(std::vector<std::string>{call}, command_calls()) << command;
    }
    cl_cmenu_values::run_command("xx_y()", dialog, item);
    EXPECT_EQ(2, tree->traces.error_kind("Invalid Command for pop-up menu: xx_y()"));
    cl_cmenu_values::run_command("dc_update_dialog", dialog, item);
    // Checks only that this one trace line is absent, not what the command did to the dialog.
    EXPECT_FALSE(tree->traces.has_line("not built yet: dc_update_dialog"));

    // The text reaches Ruby whole, with its quotes, comma and brackets, instead of being split
    // into parameters. The script takes the :rb_eval tag off each logged call; the outer list
    // holds the calls and the inner one the arguments, so exactly one call was made.
    cl_cmenu_values::run_command("rb_menu_pick('a, b')", dialog, item);
    EXPECT_EQ("[[\"rb_menu_pick('a, b')\"]]",
              ruby_text("ExtensionScripts.calls.select { |c| c.first == :rb_eval }.map { |c| c.drop(1) }.inspect"));
}

TEST_F(cmenu_test, a_choice_sets_the_globals_and_runs_the_entry_command_then_the_menu_command) {
    menu_file("tplan_colors", R"(cmenu = tplan_colors
type = color_list
select_global = itplan_pick
value_global = stplan_pick
color_global = ctplan_pick
command = dc_t_after(%sid%)
item
label = Red
color = 255, 0, 0
command = dc_t_args(red)
item
label = Green
color = 0, 255, 0
item
label = Custom
command = dc_t_args(custom)
)");
    cl_dialog_item* button = open_menu_button("tplan_colors");
    auto& globals = global_variables();
    // The starting values are ones that no answer produces: 7 is not an entry index, "none" is not
    // a label and RGB(1, 2, 3) is not a menu colour. A global left alone can thus be told from one
    // that was set.
    auto reset_globals = [&] {
        globals.set_global_int("itplan_pick", 7, 0);
        globals.set_global_String("stplan_pick", "none", 0);
        globals.set_global_COLORREF("ctplan_pick", RGB(1, 2, 3), 0);
        command_calls().clear();
    };
    struct row {
        const char* what;
        int answer;  // entry ids count from 1; 0 dismisses
        // Index of the entry counted from 0, so one less than the answer: answer 3 gives 2, and
        // dismissing gives 0 - 1 = -1.
        int select;
        const char* value;
        COLORREF color;
        // In the order they must run. Dismissing runs nothing, not even the command of the menu.
        std::vector<std::string> calls;
    };
    const row rows[] = {
        {"red", 1, 0, "Red", RGB(255, 0, 0), {"args|red", "after|pick"}},
        {"green, no command of its own", 2, 1, "Green", RGB(0, 255, 0), {"after|pick"}},
        {"custom sets no colour or value", 3, 2, "none", RGB(1, 2, 3), {"args|custom", "after|pick"}},
        {"dismissed", 0, -1, "none", RGB(1, 2, 3), {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        reset_globals();
        show(button, r.answer);
        // Written for a dismissed menu too, where -1 replaces the 7; the value and colour globals
        // then keep what they held.
        EXPECT_EQ(r.select, globals.get_global_int("itplan_pick", 0, 0));
        EXPECT_EQ(r.value, globals.get_global_String("stplan_pick", 0, 0));
        EXPECT_EQ(r.color, globals.get_global_COLORREF("ctplan_pick", 0, 0));
        EXPECT_EQ(r.calls, command_calls());
    }
    EXPECT_TRUE(tree->traces.has_line("SET SELECT GLOBAL itplan_pick: -1"));

    // The last menu shown is that of the dismissed row, but its window, flags and items do not
    // depend on the answer.
    const win::popup_menu_record menu = win::popup_menu_records().back();
    EXPECT_EQ(dialog->m_hWnd, menu.window) << "a button of the dialog itself: the dialog owns the menu";
    // With TPM_RETURNCMD the chosen id comes back as the result of the call instead of as a
    // WM_COMMAND message, and 0 means that nothing was chosen.
    EXPECT_EQ(TPM_RETURNCMD | TPM_RIGHTBUTTON, menu.flags);
    ASSERT_EQ(3u, menu.items.size());
    EXPECT_EQ(nullptr, menu.items[2].checked_bitmap) << "an entry without a colour has no swatch";
    HDC dc = ::CreateCompatibleDC(nullptr);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(nullptr, menu.items[i].checked_bitmap);
        // The same picture serves both states, so the swatch does not change with a check mark.
        EXPECT_EQ(menu.items[i].checked_bitmap, menu.items[i].unchecked_bitmap);
        ::SelectObject(dc, menu.items[i].checked_bitmap);
        // One point well inside and one on the left edge, in row 11, show that the colour fills
        // the swatch out to that edge.
        EXPECT_EQ(colours[i], ::GetPixel(dc, 6, 6)) << menu.items[i].text;
        EXPECT_EQ(colours[i], ::GetPixel(dc, 0, 11)) << menu.items[i].text;
    }
    ::DeleteDC(dc);
}

TEST_F(cmenu_test, an_entry_command_that_closes_the_dialog_skips_the_menu_command) {
    menu_file("tplan_close", "command = dc_t_after()\nitem\nlabel = Close\ncommand = dc_t_close()\n");
    cl_dialog_item* button = open_menu_button("tplan_close");
    show(button, 1);
    // The menu command would have added "after". The dialog and its button are gone by now, so the
    // checks use only the recorded calls and the dialog table.
    EXPECT_EQ(std::vector<std::string>{"close"}, command_calls());
    EXPECT_TRUE(dialog_table().dialogs.empty());
}

TEST_F(cmenu_test, a_menu_whose_file_is_in_error_shows_nothing) {
    // The item itself is well formed; it is the other menu name in the first line that makes the
    // load fail.
    menu_file("tplan_bad", "cmenu = tplan_other\nitem\nlabel = A\n");
    cl_dialog_item* button = open_menu_button("tplan_bad");
    global_variables().set_global_int("itplan_pick", 7, 0);
    show(button, 1);
    EXPECT_TRUE(win::popup_menu_records().empty());
    EXPECT_EQ(1u, win::pending_action_count()) << "the answer is left for a menu that was never shown";
    // Takes back the unused answer, which the next menu to be shown would otherwise receive.
    win::clear_scripted_user();
}

TEST_F(cmenu_test, set_color_lights_and_custom_with_the_colour_dialog) {
    menu_file("tplan_light", "value_global = stplan_light\ncolor_global = ctplan_light\nitem\nlabel = Warm\n");
    cl_dialog_item* button = open_menu_button("tplan_light");
    show(button, 0);  // reads the menu's globals
    auto& globals = global_variables();
    // Runs dc_set_color for the menu button with the mode as parameter 1. The command gets the
    // names of its globals from the menu of that item, which is why the menu has to be shown once
    // beforehand.
    auto set_color = [&](const std::string& mode) {
        cl_dialog_command_line line("dc_set_color");
        line.add_parameter(mode, 1);
        return cl_dialog_command(&line, dialog, button).run_command();
    };

    // This mode reads the value global and puts its text on the colour button; "custom" below goes
    // the other way and writes the globals.
    globals.set_global_String("stplan_light", "Warm white", 0);
    EXPECT_EQ(0, set_color("lights"));
    EXPECT_EQ("Warm white", color_button->caption);

    win::queue_answer(win::answer_kind::colour_dialog, static_cast<int>(RGB(255, 0, 0)));
    EXPECT_EQ(0, set_color("custom"));
    // One choice is stored twice, as a colour number and as the text "(r, g, b)".
    EXPECT_EQ(RGB(255, 0, 0), globals.get_global_COLORREF("ctplan_light", 0, 0));
    EXPECT_EQ("(255, 0, 0)", globals.get_global_String("stplan_light", 0, 0));
    const auto asked = win::colour_dialog_records().back();
    EXPECT_EQ(RGB(0, 0, 255), asked.initial) << "the colour button's colour comes first";
    EXPECT_EQ(dialog->m_hWnd, asked.owner);
    EXPECT_TRUE(tree->traces.has_line("color from color_button: data.color: (0, 0, 255)"));

    // -1 stands for cancel. It cannot be mistaken for a colour, since RGB gives at most 0xFFFFFF.
    win::queue_answer(win::answer_kind::colour_dialog, -1);
    EXPECT_EQ(0, set_color("custom"));
    // The earlier choice changed the globals but not the item_color of the button, so the
    // cancelled dialog starts from blue again and blue overwrites the red in both globals.
    EXPECT_EQ(RGB(0, 0, 255), globals.get_global_COLORREF("ctplan_light", 0, 0)) << "cancel keeps the starting colour";
    EXPECT_EQ("(0, 0, 255)", globals.get_global_String("stplan_light", 0, 0));

    // The colour is passed in and out, and is replaced only when the call returns true.
    COLORREF chosen = RGB(9, 9, 9);
    win::queue_answer(win::answer_kind::colour_dialog, static_cast<int>(RGB(1, 2, 3)));
    EXPECT_TRUE(choose_color(chosen, nullptr));
    EXPECT_EQ(RGB(1, 2, 3), chosen);
    EXPECT_FALSE(choose_color(chosen, nullptr)) << "unanswered: cancelled";
    EXPECT_EQ(RGB(1, 2, 3), chosen);
}

TEST_F(cmenu_test, custom_colour_without_a_colour_global_sets_only_the_value_global) {
    menu_file("tplan_value", "value_global = stplan_only\nitem\nlabel = A\n");
    cl_dialog_item* button = open_menu_button("tplan_value");
    show(button, 0);
    win::queue_answer(win::answer_kind::colour_dialog, static_cast<int>(RGB(0, 128, 0)));
    cl_dialog_command_line line("dc_set_color");
    line.add_parameter("custom", 1);
    EXPECT_EQ(0, cl_dialog_command(&line, dialog, button).run_command());
    EXPECT_EQ("(0, 128, 0)", global_variables().get_global_String("stplan_only", 0, 0));
    // The menu names no colour global, so its name is empty. Storing the colour regardless would
    // create a global under that empty name.
    for (const auto& name : global_variables().get_sorted_global_names())
        EXPECT_FALSE(name.empty()) << "no colour global without a name";
}

}  // namespace
}  // namespace zln
