// Reaching open dialogs from outside: the Ruby setters, the current dialog, the settings readers'
// hooks, the tutorial tab command, and the look of a whole dialog at two scale factors.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "platform/gfx/system_values.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/globals/settings_hooks.h"

namespace zln {
namespace {

class access_test : public dialog_test {
protected:
    static VALUE text(const std::string& s) { return rb_str_new(s.data(), static_cast<long>(s.size())); }
};

TEST_F(access_test, the_ruby_setters_reach_an_open_dialog_and_report_a_missing_one) {
    auto dialog = make_dialog("zln_progress");
    add(*dialog, 18, "message", {5, 5, 150, 17}, "Starting");
    cl_dynamic_dialog* d = open(std::move(dialog));

    // The dialog was made as zln_progress, so this call also shows that a name in other letter
    // case finds it.
    VALUE set_text[3] = {text("ZLN_Progress"), text("message"), text("Half way")};
    EXPECT_EQ(Qnil, dll_call_set_item_text(Qnil, set_text));
    EXPECT_EQ("Half way", win::inspect_window(control_of(*d, "message")).text);
    VALUE set_title[2] = {text("zln_progress"), text("Working")};
    EXPECT_EQ(Qnil, dll_call_set_dialog_title(Qnil, set_title));
    EXPECT_EQ("Working", win::inspect_window(d->m_hWnd).text);
    EXPECT_EQ("zln_progress", value_to_charp(dll_call_get_current_dialog(Qnil, nullptr)));

    struct missing_case {
        const char* dialog;
        const char* sid;
        const char* error;
    };
    // The message tells which of the two lookups failed, the dialog or the control in it. The
    // setter answers Qnil here just as it does on success, so the trace is what gives a missing
    // target away.
    const missing_case cases[] = {
        {"zln_gone", "message", "Dialog not found for dll_call_set_item_text: 'zln_gone' sid: 'message'"},
        {"zln_progress", "nothing", "Dialog Control not found for dll_call_set_item_text: 'zln_progress' sid: 'nothing''"},
    };
    for (const auto& c : cases) {
        traces.clear();
        VALUE argv[3] = {text(c.dialog), text(c.sid), text("x")};
        EXPECT_EQ(Qnil, dll_call_set_item_text(Qnil, argv));
        EXPECT_EQ(2, traces.error_kind(c.error)) << c.error;
    }
    traces.clear();
    VALUE no_title[2] = {text("zln_gone"), text("x")};
    EXPECT_EQ(Qnil, dll_call_set_dialog_title(Qnil, no_title));
    EXPECT_EQ(2, traces.error_kind("Dialog not found for dll_call_set_dialog_title: 'zln_gone'"));
    EXPECT_EQ("Half way", win::inspect_window(control_of(*d, "message")).text) << "nothing else changed";
    d->OnCancel();
    EXPECT_EQ("", value_to_charp(dll_call_get_current_dialog(Qnil, nullptr)));
}

TEST_F(access_test, the_settings_readers_see_open_dialogs_and_refresh_them) {
    // The global exists with 0 before the dialog is opened, so it is the later change to 1, and
    // not a missing global, that disables the button.
    global_variables().preset_global_int("bt_off", SAVE_PROFILE, 0, 0, 0, 0, 0);
    auto dialog = make_dialog("tplan_text_tab");
    cl_dialog_item* item = add(*dialog, 13, "button", {5, 5, 60, 17}, "Go");
    item->attributes.disable_if_global = "bt_off";
    cl_dynamic_dialog* d = open(std::move(dialog));
    auto& hooks = get_settings_hooks();
    ASSERT_TRUE(hooks.is_dialog_open && hooks.refresh_dialog_controls && hooks.reload_rtf_item);
    EXPECT_TRUE(hooks.is_dialog_open("tplan_text_tab"));
    global_variables().set_global_int("bt_off", 1, 0);
    hooks.refresh_dialog_controls("tplan_text_tab");
    EXPECT_FALSE(::IsWindowEnabled(item->m_hWnd));
    d->OnCancel();
    EXPECT_FALSE(hooks.is_dialog_open("tplan_text_tab"));
    // Refreshing a dialog that has been closed must simply return; no value is checked, the call
    // itself is the test.
    hooks.refresh_dialog_controls("tplan_text_tab");
}

TEST_F(access_test, the_tutorial_tabs_are_loaded_once_into_the_start_dialog) {
    int loads = 0;
    auto saved = support_dialog_loader();
    // Takes the place of the connected loader: it counts its calls and opens an empty 50 by 20
    // page under the given parent, so no description files are needed.
    support_dialog_loader() = [&loads](cl_dynamic_dialog* parent, const std::string& name, const std::string& mode,
                                       bool sub, int x, int y, bool report) {
        ++loads;
        auto page = make_dialog(name, parent);
        page->root_item.attributes.modeless = 1;
        page->root_item.attributes.fixed_location = 1;
        page->include_rect({0, 0, 50, 20});
        // The unique_ptr gives the page up before its window is created, because an open dialog is
        // ended by closing it and not by a pointer going out of scope. The window's 1 for success
        // becomes the loader's 0.
        return page.release()->create_dialog_window() == 1 ? 0 : -1;
    };
    auto start = make_dialog("zln_open_model_tabs");
    auto* tabs = add<cl_tab_ctrl_box>(*start, 22, "subdlg", {5, 5, 150, 50});
    cl_dynamic_dialog* d = open(std::move(start));
    cl_dialog_command command(nullptr, d, &d->root_item);
    EXPECT_EQ(0, dc_dynamic_tab(command));
    // The second run finds the page of the first already in the tab box, so it answers 0 without
    // loading and loads stays at 1.
    EXPECT_EQ(0, dc_dynamic_tab(command));
    EXPECT_EQ(1, loads);
    ASSERT_NE(nullptr, tabs->current_sub_dialog.get());
    EXPECT_EQ("lumetra_tutorial_tabs", tabs->current_sub_dialog->dialog_name);

    auto other = make_dialog("tplan_other");
    cl_dynamic_dialog* o = open(std::move(other));
    // In a dialog of another name, which also has no tab box, the command loads nothing and still
    // answers 0, so the answer does not tell whether a page was loaded.
    cl_dialog_command elsewhere(nullptr, o, &o->root_item);
    EXPECT_EQ(0, dc_dynamic_tab(elsewhere));
    EXPECT_EQ(1, loads);
    o->OnCancel();

    tabs->tabs.push_back({"Tutorial", "lumetra_tutorial_tabs"});
    // The holder does not keep the page alive: it turns empty when the page goes, so it can be
    // tested after the close, where a plain pointer would dangle.
    cl_dialog_holder page = tabs->current_sub_dialog;
    d->OnCancel();
    EXPECT_FALSE(page) << "the page of the closed dialog went with it";
    EXPECT_TRUE(dialog_table().dialogs.empty());
    // The lambda refers to the local loads, so it must not stay installed after the test returns.
    support_dialog_loader() = saved;
}

TEST_F(access_test, the_tutorial_command_without_a_tab_box_only_traces) {
    auto start = make_dialog("zln_open_model_tabs");
    // The sid subdlg exists here, but on a plain button. Finding the control is not enough; it
    // must be a tab box, and otherwise the command traces a line and answers 0.
    add(*start, 13, "subdlg", {5, 5, 60, 17}, "Go");
    cl_dynamic_dialog* d = open(std::move(start));
    cl_dialog_command command(nullptr, d, &d->root_item);
    EXPECT_EQ(0, dc_dynamic_tab(command));
    EXPECT_TRUE(traces.has_line("no tab box subdlg in: zln_open_model_tabs"));
    d->OnCancel();
}

// Text, an edit with its label left, a check box, a radio group, a combo with its label above, a list,
// OK and Cancel.
cl_dynamic_dialog* open_sample_dialog() {
    // The globals are preset before the controls are created, so that the bound controls have
    // their values when the window first appears.
    auto& globals = global_variables();
    globals.preset_global_String("stplan_name", SAVE_PROFILE, "Garden shed", 0, 0, 0, 0);
    globals.preset_global_int("btplan_prices", SAVE_PROFILE, 1, 0, 0, 0, 0);
    globals.preset_global_int("itplan_unit", SAVE_PROFILE, 1, 0, 0, 0, 0);
    globals.preset_global_int("itplan_wood", SAVE_PROFILE, 2, 0, 0, 0, 0);
    globals.preset_global_int("itplan_sheet", SAVE_PROFILE, 1, 0, 0, 0, 0);
    auto dialog = dialog_test::make_dialog("tplan_sample");
    dialog->title = "Report options";
    cl_dynamic_dialog& d = *dialog;
    dialog_test::add(d, 18, "intro", {7, 7, 180, 17}, "Choose what the report shows.");
    cl_dialog_item* name = dialog_test::add(d, 6, "name", {7, 21, 180, 33}, "Title:", 1);
    name->attributes.characters = 28;
    name->attributes.global = "stplan_name";
    dialog_test::add(d, 1, "prices", {7, 37, 180, 47}, "Show prices")->attributes.global = "btplan_prices";
    const char* units[] = {"Inches", "Millimetres", "Metres"};
    cl_dialog_item* previous = nullptr;
    for (int i = 0; i < 3; ++i) {
        cl_dialog_item* radio = dialog_test::add(d, 14, std::string("unit") + char('0' + i), {7, 51 + 11 * i, 90, 61 + 11 * i}, units[i]);
        // Links the three buttons into one chain, unit0 to unit1 to unit2. The first carries
        // WS_GROUP and the global for the group, so a button added in front would have to take
        // both over.
        if (previous) previous->next_radio = radio;
        previous = radio;
    }
    d.get_control("unit0")->window_style |= WS_GROUP;
    d.get_control("unit0")->attributes.global = "itplan_unit";
    cl_dialog_item* wood = dialog_test::add(d, 4, "wood", {100, 51, 180, 110}, "Wood:", 2);
    wood->attributes.global = "itplan_wood";
    // Texts are paired with values from 1 up, so the preset 2 in itplan_wood stands for Pine, and
    // the 1 in itplan_sheet below for A4.
    for (auto [text, value] : {std::pair{"Oak", 1}, {"Pine", 2}, {"Larch", 3}}) wood->add_value_table_entry(cl_dcl_value(text, value));
    cl_dialog_item* sheet = dialog_test::add(d, 12, "sheet", {7, 88, 90, 120});
    sheet->attributes.global = "itplan_sheet";
    for (auto [text, value] : {std::pair{"A4", 1}, {"A3", 2}, {"Letter", 3}}) sheet->add_value_table_entry(cl_dcl_value(text, value));
    dialog_test::add(d, 13, "ok", {70, 126, 120, 140}, "OK");
    dialog_test::add(d, 13, "cancel", {130, 126, 180, 140}, "Cancel");
    d.root_item.attributes.modeless = 1;
    d.include_rect({0, 0, 185, 140});
    // The caller gets a plain pointer to an open dialog and has to end it with OnCancel, as no
    // smart pointer owns it any more.
    cl_dynamic_dialog* open = dialog.release();
    EXPECT_EQ(1, open->create_dialog_window());
    return open;
}

TEST_F(access_test, a_whole_dialog_looks_as_reviewed_at_two_scale_factors) {
    const std::pair<int, const char*> cases[] = {{96, "dynamic_dialog.png"}, {144, "dynamic_dialog_dpi150.png"}};
    for (auto [dpi, picture] : cases) {
        SCOPED_TRACE(picture);
        // The scale is set before the dialog is built, so that its window is laid out for it; 144
        // against 96 is one and a half times the size.
        gfx::set_screen_dpi(dpi);
        cl_dynamic_dialog* d = open_sample_dialog();
        HBITMAP drawing = gfx::render_window_to_bitmap(d->m_hWnd);
        ASSERT_NE(nullptr, drawing);
        EXPECT_TRUE(test::matches_reference(drawing, std::string("tests/unit/dialog_runtime/references/") + picture));
        ::DeleteObject(drawing);
        d->OnCancel();
    }
    gfx::set_screen_dpi(96);
}

}  // namespace
}  // namespace zln
