// The events of a dialog item's own control window: clicks, arrow keys, edit changes and the combo edit
// trace. The mouse tracking and tips are in item_hover_tips.cpp, the painting in item_draw.cpp.
#include <exception>

#include "zln/dialog_language/items/cmenu_values.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_language/commands/running_event.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Turns the messages of an item's control into command list runs. A click goes through
// OnBnClicked, which handles cancel and OK, the colour dialog and the menu, saves the dialog's
// values when commands will need them, and then hands over to run_click_lists; arrow keys and edit
// changes run their lists from OnWndMsg and OnChildNotify. A command list may close the dialog and
// destroy the item whose method is still running, so each path takes the dialog's lifetime token
// before running a list and tests it before touching the dialog or the item again.
constexpr int color_box = 2, edit_box = 6, color_button = 23, cmenu = 38, rich_edit = 36;
constexpr UINT combo_edit_child_id = 7;

bool is_colour_item(int type) { return type == color_box || type == color_button; }

// The token is shared, so it can still be read after the dialog is destroyed; a null pointer
// inside means the dialog is gone.
bool is_alive(const std::shared_ptr<cl_dynamic_dialog*>& lifetime) { return *lifetime != nullptr; }

// Clears the running-event dialog however the click handling ends.
struct running_event_mark {
    running_event_mark() = default;
    // Not copyable, because the destructor of a copy would clear the running dialog while the
    // click is still being handled.
    running_event_mark(const running_event_mark&) = delete;
    running_event_mark& operator=(const running_event_mark&) = delete;
    ~running_event_mark() { running_event_dialog() = nullptr; }
};

const char* arrow_key_name(WPARAM key) {
    switch (key) {
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    default: return nullptr;
    }
}

// The high bit of GetKeyState says the key is held; the low bit is the toggle state and must not
// count.
bool is_key_down(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// The colour dialog, started at the item's colour; a chosen colour is taken and shown with the label.
void pick_colour(cl_dialog_item& item, cl_dynamic_dialog* dialog) {
    COLORREF chosen = item.item_color;
    // A cancelled dialog leaves colour and caption as they were.
    if (!choose_color(chosen, dialog)) return;
    // Only the item changes here. The bound variable gets the colour at the next saving exchange,
    // in exchange_button.
    item.item_color = chosen;
    item.caption = item.attributes.label;
    item.SetWindowText(item.caption.c_str());
    item.Invalidate(TRUE);
}

void show_menu_at_cursor(cl_dialog_item& item) {
    POINT at{};
    ::GetCursorPos(&at);
    item.get_cmenu_values().show_cmenu(&item, at);
}

}  // namespace

const message_map* cl_dialog_item::GetMessageMap() const {
    // Built once and chained to the base map. The click is sent to the parent window and reflected
    // back, which is how the item handles its own BN_CLICKED.
    static const message_map map{CWnd::GetMessageMap(), {
        on_control_reflect(BN_CLICKED, &cl_dialog_item::OnBnClicked),
        on_control(CBN_EDITCHANGE, combo_edit_child_id, &cl_dialog_item::OnComboEditChange),
    }};
    return &map;
}

void cl_dialog_item::OnComboEditChange() {
    ZLN_TRACE("cl_dialog_item::OnComboEditChange", 0, 0);
    trace("OnComboEditChange %d", control_id);
}

// Runs the click's command lists under the running-event mark; false when the dialog went away.
static bool run_click_lists(cl_dynamic_dialog* dialog, cl_dialog_item* item) {
    // Must be taken before the first list runs, as the dialog may no longer exist afterwards.
    auto lifetime = dialog->lifetime();
    cl_dialog_item* head = item->first_radio;
    auto& own = item->command_list(dcl_list::command);
    // One list runs at most: the button's own, or, if that is empty, the one of the first radio
    // button in its group. A group can thus keep its commands on the first button alone.
    if (own.size() > 0) {
        own.run_commands(dialog, item);
    } else if (head && head->command_list(dcl_list::command).size() > 0) {
        head->command_list(dcl_list::command).run_commands(dialog, item);
    }
    // The item belongs to the dialog, so even reading item->attributes below would be invalid once
    // the dialog is gone.
    if (!is_alive(lifetime) || !running_event_dialog_alive()) return false;
    if (!dialog->m_hWnd || !::IsWindow(dialog->m_hWnd)) {
        ZLN_TRACE("cl_dialog_item::OnBnClicked", 1, 0);
        trace("DLG not found for OnBnClicked()");
        return false;
    }
    const std::string& sid = item->attributes.sid;
    // For other sids this yields the reset list, but the value is used only under the IDAPPLY or
    // IDRESET test that follows.
    dcl_list dialog_list = sid == "IDAPPLY" ? dcl_list::exit_command : dcl_list::reset_command;
    if (sid == "IDAPPLY" || sid == "IDRESET") {
        auto& list = dialog->root_item.command_list(dialog_list);
        if (list.size() > 0) {
            list.run_commands(dialog, &dialog->root_item);
            if (!is_alive(lifetime) || !running_event_dialog_alive()) return false;
        }
    }
    // A retiring button closes the dialog as OK does, after its commands have run.
    if (item->attributes.retire) dialog->OnOK();
    return true;
}

void cl_dialog_item::OnBnClicked() {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    cl_dynamic_dialog* dialog = get_dialog();
    if (!dialog || !dialog->m_hWnd || !::IsWindow(dialog->m_hWnd)) return;
    {
        ZLN_TRACE("cl_dialog_item::OnBnClicked", 0, 0);
        trace("OnBnClicked(): %#llx %s sid: %s", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(dialog)),
              dialog->dialog_name, attributes.sid);
    }
    // Declared before the first return that follows, so each way out of the handler clears the
    // running dialog.
    running_event_mark mark;
    const std::string& sid = attributes.sid;
    const bool colour = is_colour_item(control_type);
    // A colour item whose sid contains "inactive_color_box" is treated as an ordinary button: it
    // can cancel or confirm, and it does not open the colour dialog.
    if (!colour || sid.find("inactive_color_box") != std::string::npos) {
        if (sid == "IDCANCEL" || control_id == IDCANCEL) {
            // Cancel and OK return at once, so a command list on such a button is not run from
            // here.
            dialog->OnCancel();
            return;
        }
        if (sid == "IDOK" || control_id == IDOK) {
            dialog->OnOK();
            return;
        }
    } else if (!attributes.read_only) {
        // A read-only swatch skips the colour dialog but still goes on to run its commands.
        pick_colour(*this, dialog);
    }
    if (control_type == cmenu) show_menu_at_cursor(*this);
    // Copied now because the handlers below report them after a failure, when dialog and item may
    // already be destroyed.
    std::string debug_text = get_debug_text();
    std::string dialog_name = dialog->dialog_name;
    try {
        cl_dialog_item* head = first_radio;
        // Values are saved when the item asks for them or has commands, so that the commands read
        // variables matching what the controls show. Failing that, the first radio button of the
        // group is asked the same.
        bool wants_values = attributes.getvals == 1 || command_list(dcl_list::command).size() > 0;
        if (!wants_values && head)
            wants_values = head->attributes.getvals != 0 || head->command_list(dcl_list::command).size() > 0;
        auto lifetime = dialog->lifetime();
        if (wants_values) dialog->do_getvals(DO_DIALOG_AND_CONNECTED);
        // Saving the values can itself end the dialog, so the token is tested before the dialog is
        // marked as running.
        if (!is_alive(lifetime)) return;
        running_event_dialog() = dialog;
        running_event_dialog_alive() = true;
        // The result can be dropped because nothing after this touches the dialog or the item.
        run_click_lists(dialog, this);
    } catch (const std::exception& error) {
        ZLN_TRACE("cl_dialog_item::OnBnClicked", 2, 0);
        trace("Error while processing dialog command: dialog: %s control: %s\n\n%s", dialog_name, debug_text,
              get_exception_message(error));
    } catch (...) {
        // Exceptions end here as a trace and do not travel out through the window procedure.
        ZLN_TRACE("cl_dialog_item::OnBnClicked", 2, 0);
        trace("Unknown error while processing dialog command: dialog:%s control: %s: Unknown Error", dialog_name,
              debug_text);
    }
}

BOOL cl_dialog_item::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message == WM_KEYDOWN) {
        if (const char* key = arrow_key_name(wparam)) {
            // The key name is stored even when the dialog has no arrow commands; the prefixes are
            // added only when it has.
            last_key_text() = key;
            cl_dynamic_dialog* dialog = get_dialog();
            if (dialog && dialog->root_item.command_list(dcl_list::arrow_command).size() > 0) {
                if (is_key_down(VK_SHIFT)) last_key_text() = "Shift-" + last_key_text();
                // Control goes in front of Shift, so Ctrl, Shift and the left arrow together give
                // "Ctrl-Shift-Left".
                if (is_key_down(VK_CONTROL)) last_key_text() = "Ctrl-" + last_key_text();
                auto lifetime = dialog->lifetime();
                dialog->root_item.command_list(dcl_list::arrow_command).run_commands(dialog, &dialog->root_item);
                // The list may have closed the dialog and with it this control.
                if (!is_alive(lifetime)) return TRUE;
            }
        }
    }
    // The arrow key still reaches the control after the commands, so the caret or selection moves
    // as usual.
    return CWnd::OnWndMsg(message, wparam, lparam, result);
}

BOOL cl_dialog_item::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if ((control_type == edit_box || control_type == rich_edit) && message == WM_COMMAND) {
        UINT code = HIWORD(wparam);
        auto& list = command_list(dcl_list::command);
        // The list runs on each change of the text and once more when the focus leaves, so its
        // commands must bear being repeated.
        if ((code == EN_CHANGE || code == EN_KILLFOCUS) && list.size() > 0) {
            cl_dynamic_dialog* dialog = get_dialog();
            if (dialog) {
                auto lifetime = dialog->lifetime();
                list.run_commands(dialog, this);
                // TRUE ends the handling here; passing the message on would use an item that no
                // longer exists.
                if (!is_alive(lifetime)) return TRUE;
            }
        }
    }
    try {
        return CWnd::OnChildNotify(message, wparam, lparam, result);
    } catch (...) {
        return FALSE;
    }
}

}  // namespace zln
