// Scripted sessions on hand-built dialogs: the order of initialisation, OK and Cancel with their
// stores and command lists, dialogs of one class, Enter, and a modeless dialog closed by the user.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "extension/tarn_plan_app.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"

namespace zln {
namespace {

// The commands added here let a dialog's own lists act on the test: set a global, destroy the
// window, or record what the controls show. The order of the recorded lines then gives the order
// of the steps.
class session_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        auto& table = dialog_command_table();
        // Sets the int global of parameter 1 to 1.
        table.add_command(2, "dc_t_set", [](cl_dialog_command& command) {
            global_variables().set_global_int(command.get_string_parameter(1, ""), 1, 0);
            return 0;
        }, 0, "");
        // Takes the window away while the list that called it is still running.
        table.add_command(2, "dc_t_destroy", [](cl_dialog_command& command) {
            command.dialog->DestroyWindow();
            return 0;
        }, 0, "");
        // Records what the controls show: the edit's text and the check box's state.
        table.add_command(2, "dc_t_probe", [](cl_dialog_command& command) {
            HWND edit = control_of(*command.dialog, "edit");
            HWND check = control_of(*command.dialog, "check");
            char text[64] = "";
            ::GetWindowText(edit, text, sizeof text);
            // The check state is written as a number, so a checked box ends the line with 1.
            recorded().push_back(std::string("probe:") + text + ":" +
                                 std::to_string(::SendMessage(check, BM_GETCHECK, 0, 0)));
            return 0;
        }, 0, "");
        // Must follow the base SetUp, which removes every global variable.
        auto& globals = global_variables();
        globals.preset_global_String("stplan_edit", SAVE_DATABASE, "default", 0, 0, 0, 0);
        globals.preset_global_int("btplan_check", SAVE_PROFILE, 0, 0, 0, 0, 0);
        // The model holds another text than the preset "default", so the edit box can show "from
        // model" only after the globals were fetched.
        ruby("Sketchup.active_model.set_attribute('ZLN_Globals', 'stplan_edit', 'from model')");
        // Forgets the calls made so far, so that script_calls begins with those of the dialog
        // under test.
        ruby("ExtensionScripts.clear");
        // The scripts hand the model's globals back through the library's Ruby class.
        static const bool registered = (do_init_tarnplan("ZLN_Tarnplan"), true);
        (void)registered;
    }

    // Takes the name of each recorded call and joins them in call order, leaving out the rb_eval
    // entries.
    static std::string script_calls() {
        return ruby_text("ExtensionScripts.calls.map(&:first).reject { |name| name == :rb_eval }.join(',')");
    }

    // An edit box bound to stplan_edit with the focus, a check box bound to btplan_check, a disabled text.
    std::unique_ptr<cl_dynamic_dialog> make_session_dialog(const std::string& name) {
        auto dialog = make_dialog(name);
        // Turns on the exchange of globals with the model, seen as one fetch script at opening and
        // one save script after OK.
        dialog->root_item.attributes.use_database_globals = 1;
        cl_dialog_item* edit = add(*dialog, 6, "edit", {40, 5, 140, 17}, "Name:", 1);
        edit->attributes.global = "stplan_edit";
        edit->attributes.set_focus = 1;
        edit->attributes.characters = 20;
        cl_dialog_item* check = add(*dialog, 1, "check", {5, 22, 140, 32}, "Ready");
        check->attributes.global = "btplan_check";
        cl_dialog_item* text = add(*dialog, 18, "text", {5, 36, 140, 46}, "Disabled text");
        text->attributes.is_enabled = 0;
        // The dialog is not open yet. Run as it is, it is modal and stays the test's own; tests
        // that want it modeless set the flag and release it first.
        return dialog;
    }

    static auto lines(std::initializer_list<std::string> expected) { return std::vector<std::string>(expected); }
};

// The value 1 in the probe line is the key: an init command sets the check box's global, and the
// box shows it, so the controls are loaded after the init lists and before the post-init ones.
TEST_F(session_test, initialisation_fetches_globals_then_creates_runs_init_lists_loads_and_runs_post_init) {
    auto dialog = make_session_dialog("tplan_session");
    cl_dynamic_dialog& d = *dialog;
    // The raw pointer is there to add the parameter before add_line takes over the line; the
    // temporary owner just below hands it on.
    auto* set_check = std::make_unique<cl_dialog_command_line>("dc_t_set").release();
    set_check->add_parameter("btplan_check", 0);
    d.root_item.command_list(dcl_list::init_command).add_line(std::unique_ptr<cl_dialog_command_line>(set_check));
    note(d.root_item, dcl_list::init_command, "init");
    note(*d.get_control("edit"), dcl_list::init_command, "init");
    d.root_item.command_list(dcl_list::post_init_command).add_line(std::make_unique<cl_dialog_command_line>("dc_t_probe"));
    note(*d.get_control("check"), dcl_list::post_init_command, "post");
    std::string scripts_at_init;
    win::queue_callback("look", [&] {
        // Read while the dialog is open, when just the fetch may have run; the save joins it after
        // OK.
        scripts_at_init = script_calls();
        HWND edit = control_of(d, "edit");
        EXPECT_EQ(edit, ::GetFocus());
        EXPECT_EQ(d.get_control("edit"), d.focus_item);
        EXPECT_FALSE(::IsWindowEnabled(control_of(d, "text")));
        EXPECT_TRUE(::IsWindowEnabled(edit));
        EXPECT_EQ(&d, current_dynamic_dialog());
        EXPECT_TRUE(dialog_table().contains(&d));
    });
    win::queue_callback("OK", [&] { d.OnOK(); });
    // Blocks until OnOK ends the modal loop. The dialog object still belongs to the unique_ptr, so
    // d may be read afterwards.
    EXPECT_EQ(IDOK, d.create_dialog_window());
    EXPECT_EQ("rb_get_globals_from_sketchup_model", scripts_at_init);
    // The dialog's own list comes before those of its items in both phases, and all the init lists
    // come before the first post-init list.
    EXPECT_EQ(lines({"tplan_session:init", "edit:init", "probe:from model:1", "check:post"}), recorded());
    EXPECT_FALSE(d.cancelled);
    EXPECT_EQ("rb_get_globals_from_sketchup_model,rb_save_globals_to_sketchup_model", script_calls());
    EXPECT_FALSE(dialog_table().contains(&d));
}

TEST_F(session_test, ok_stores_the_controls_and_saves_the_globals) {
    auto dialog = make_session_dialog("tplan_store");
    cl_dynamic_dialog& d = *dialog;
    // Neither checked nor unchecked, until the callback has read the real state.
    LRESULT checked_before = -1;
    win::queue_callback("type", [&] {
        ::SetWindowText(control_of(d, "edit"), "typed");
        checked_before = ::SendMessage(control_of(d, "check"), BM_GETCHECK, 0, 0);
    });
    win::queue_click(win::window_with_sid("check"));
    win::queue_callback("OK", [&] { d.OnOK(); });
    EXPECT_EQ(IDOK, d.create_dialog_window());
    EXPECT_EQ("typed", global_variables().get_global_String("stplan_edit", 0, 0));
    // The expected value is the reverse of the state seen before the click, so the test holds
    // whichever way the box started.
    EXPECT_EQ(checked_before == BST_UNCHECKED, global_variables().get_global_bool("btplan_check", 0, 0))
        << "the click turned the check box over";
    EXPECT_EQ("typed", ruby_text("Sketchup.active_model.get_attribute('ZLN_Globals', 'stplan_edit')"))
        << "the model-saved global went to the model";
}

// An answer of -1 from a list vetoes the Cancel that Escape asks for. The dialog then goes on in
// the same modal loop, and a later OK still ends it normally.
TEST_F(session_test, a_refused_cancel_keeps_the_dialog_open_with_its_values_stored) {
    auto dialog = make_session_dialog("tplan_refuse");
    cl_dynamic_dialog& d = *dialog;
    note(*d.get_control("check"), dcl_list::cleanup_command, "refuse", -1);
    note(*d.get_control("edit"), dcl_list::exit_command, "exit");
    bool open_after_cancel = false;
    win::queue_callback("type", [&] { ::SetWindowText(control_of(d, "edit"), "kept"); });
    win::queue_key_press(VK_ESCAPE);
    win::queue_callback("look", [&] { open_after_cancel = ::IsWindow(d.m_hWnd) && ::IsWindowVisible(d.m_hWnd); });
    win::queue_callback("OK", [&] { d.OnOK(); });
    EXPECT_EQ(IDOK, d.create_dialog_window());
    EXPECT_TRUE(open_after_cancel);
    // This is the record of the whole session, so the OK that follows the refusal adds no line of
    // its own.
    EXPECT_EQ(lines({"edit:exit", "check:refuse"}), recorded()) << "items from the first; the refusal stops the rest";
    EXPECT_EQ("kept", global_variables().get_global_String("stplan_edit", 0, 0));
}

// Enter must not act as OK here. The session therefore ends with Escape, and the answer IDCANCEL
// shows that it was this key that closed the dialog.
TEST_F(session_test, enter_runs_the_focused_controls_list_and_the_dialog_stays) {
    auto dialog = make_session_dialog("tplan_enter");
    cl_dynamic_dialog& d = *dialog;
    note(*d.get_control("edit"), dcl_list::cr_command, "enter");
    bool open_after_enter = false;
    win::queue_key_press(VK_RETURN);
    win::queue_callback("look", [&] { open_after_enter = ::IsWindow(d.m_hWnd); });
    win::queue_key_press(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, d.create_dialog_window());
    EXPECT_TRUE(open_after_enter);
    EXPECT_EQ(lines({"edit:enter"}), recorded());
    EXPECT_TRUE(d.cancelled);
}

// Opening the second dialog cancels the first because both carry the dialog class "report",
// although their names differ.
TEST_F(session_test, a_second_dialog_of_a_class_cancels_the_first_and_a_closed_modeless_dialog_is_freed) {
    auto first = make_session_dialog("tplan_first");
    first->root_item.attributes.modeless = 1;
    first->root_item.attributes.dialog_class = "report";
    note(first->root_item, dcl_list::cleanup_command, "cancelled");
    // A modeless dialog frees itself when its window goes, so the unique_ptr has to let go or the
    // object would be deleted twice.
    cl_dynamic_dialog* open = first.release();
    ASSERT_EQ(1, open->create_dialog_window());
    // Turns empty when the dialog is freed, so the test can ask whether it still exists without
    // touching the raw pointer.
    cl_dialog_holder held(open);
    EXPECT_EQ(open, held.get());
    EXPECT_EQ(open, find_open_dialog("TPLAN_FIRST")) << "found without regard to case";
    // The table's own search compares the case too, so the same spelling that was found above is
    // not found here.
    EXPECT_EQ(nullptr, dialog_table().find_dialog("TPLAN_FIRST"));

    auto second = make_session_dialog("tplan_second");
    second->root_item.attributes.modeless = 1;
    second->root_item.attributes.dialog_class = "report";
    cl_dynamic_dialog* other = second.release();
    ASSERT_EQ(1, other->create_dialog_window());
    EXPECT_FALSE(held) << "the first was cancelled and freed before the second opened";
    EXPECT_EQ(lines({"tplan_first:cancelled"}), recorded());
    EXPECT_EQ(std::vector<cl_dynamic_dialog*>{other}, dialog_table().dialogs);

    cl_dialog_holder second_held(other);
    win::queue_close(win::the_window(other->m_hWnd));
    // No modal loop is running, so the test carries out the queued close itself and then pumps the
    // messages it caused.
    win::perform_next_action();
    win::pump_pending_messages();
    EXPECT_FALSE(second_held) << "closed by the user: freed";
    EXPECT_TRUE(dialog_table().dialogs.empty());
    // The pointer to the current dialog must be cleared with it, or it would go on pointing at a
    // freed object.
    EXPECT_EQ(nullptr, current_dynamic_dialog());
}

// Ownership depends on the answer: after 1 the dialog frees itself later, after 0 it is still the
// caller's to delete. That is why the unique_ptr is not released here.
TEST_F(session_test, a_modeless_window_gone_during_its_initialisation_leaves_the_dialog_to_its_caller) {
    auto dialog = make_session_dialog("tplan_short");
    dialog->root_item.attributes.modeless = 1;
    dialog->root_item.command_list(dcl_list::init_command).add_line(std::make_unique<cl_dialog_command_line>("dc_t_destroy"));
    note(dialog->root_item, dcl_list::post_init_command, "post");
    cl_dialog_holder held(dialog.get());
    EXPECT_EQ(0, dialog->create_dialog_window());
    EXPECT_EQ(dialog.get(), held.get()) << "not freed: the caller still owns it";
    // The post-init list would have recorded a line, so an empty record shows that it was not run.
    EXPECT_TRUE(recorded().empty()) << "initialisation stops with the window";
    EXPECT_TRUE(dialog_table().dialogs.empty());
    dialog.reset();
    // The holder does not own the dialog; it empties because the unique_ptr deleted the object.
    EXPECT_FALSE(held);
}

}  // namespace
}  // namespace zln
