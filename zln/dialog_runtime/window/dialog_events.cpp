// The dynamic dialog's own messages while it is open: the value exchange, command notifications of its
// controls, Enter, owner drawing, resizing, tool-tip texts, list-header clicks and dropped files.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/core/code_page.h"
#include "platform/win/common_controls/list_tree_api.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/items/dlg_label.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Keeps an open dialog's controls, variables and layout in step with its messages. UpdateData
// calls DoDataExchange, which moves values between controls and variables by control type, and
// do_getvals widens that to the connected tab pages. OnCommand finds the item behind a
// notification, and run_item_command stores the values before it runs the item's commands. OnSize
// leads to resize_controls, which also moves the page held by a tab box. OnWndMsg and OnNotify
// deal with a few messages themselves and pass the others to CDialog.
bool is_tab_box_type(int type) { return type == 22 || type == 35; }

constexpr UINT id_help = 0xE146;  // the class library's help command

int grown(int delta, double factor) { return static_cast<int>(std::floor(delta * factor + 0.49999)); }

}  // namespace

void cl_dynamic_dialog::DoDataExchange(CDataExchange* dx) {
    for (size_t i = items.size(); i-- > 0;) {
        cl_dialog_item* item = items[i].get();
        if (!item || !item->m_hWnd || item->bskip || !item->has_control) continue;
        // Each item has its own try block, so one failing control is traced and the rest are still
        // exchanged.
        try {
            if (item->control_type == 4) {
                // m_bSaveAndValidate is true when values go from the controls to the variables and
                // false when the controls are loaded.
                if (dx->m_bSaveAndValidate)
                    item->set_variable_from_combo_box();
                else
                    item->select_combo_box_from_variable();
            } else if (item->control_type == 12) {
                if (dx->m_bSaveAndValidate)
                    item->set_variable_from_list_box();
                else
                    item->select_list_box_from_variable();
            } else if (is_tab_box_type(item->control_type)) {
                // A tab box only saves its index here; loading leaves the selection as it is.
                auto* box = dynamic_cast<cl_tabs_box*>(item);
                if (box && dx->m_bSaveAndValidate) item->set_item_variable_int(box->get_current_tab());
            } else {
                item->DoDataExchange(dx);
            }
        } catch (...) {
            ZLN_TRACE("cl_dynamic_dialog::DoDataExchange", 4, 0);
            trace("Could not DoDataExchange: %s", item->get_debug_text());
        }
    }
}

void cl_dynamic_dialog::do_getvals(int mode) {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return;
    if (mode == DO_DIALOG_AND_CONNECTED) {
        // A page shown in a tab hands the work to the topmost dialog, which then reads itself and
        // its pages downwards, so a page three levels down still gets the whole tree stored.
        if (shown_in_tab) {
            cl_dynamic_dialog* top = get_parent_dialog();
            if (!top) {
                ZLN_TRACE("cl_dynamic_dialog::do_getvals", 0, 0);
                trace("PROCESSING SUB DIALOGS");
            } else {
                while (cl_dynamic_dialog* above = top->get_parent_dialog()) top = above;
                top->do_getvals(DO_DIALOG_AND_SUBS);
                return;
            }
        }
        mode = DO_DIALOG_AND_SUBS;
    }
    UpdateData(TRUE);
    if (mode != DO_DIALOG_AND_SUBS) return;
    for (size_t i = items.size(); i-- > 0;) {
        auto* box = dynamic_cast<cl_tabs_box*>(items[i].get());
        if (!box || box->bskip) continue;
        // Only the page a box currently holds is read, which is why show_selected_tab reads the
        // old page before it switches.
        if (cl_dynamic_dialog* page = box->current_sub_dialog.get()) page->do_getvals(DO_DIALOG_AND_SUBS);
    }
}

// The combo, edit and list notifications that run an item's commands; false for any other.
bool cl_dynamic_dialog::run_item_command(cl_dialog_item* item, int notification) {
    const int getvals = item->attributes.getvals;
    auto& command = item->command_list(dcl_list::command);
    auto& edit = item->command_list(dcl_list::edit_command);
    cl_dialog_command_list* list = nullptr;
    bool store = false;
    if (item->control_type == 4 && notification == CBN_EDITCHANGE) {
        {
            ZLN_TRACE("cl_dynamic_dialog::OnCommand", 0, 0);
            trace("CBN_EDITCHANGE  %d", notification);
        }
        list = &edit;
        store = getvals == 1 || edit.size() > 0;
    } else if ((item->control_type == 4 || item->control_type == 12) && notification == CBN_SELCHANGE) {
        // CBN_SELCHANGE and LBN_SELCHANGE have the same value, so one test serves combo and list
        // boxes.
        list = &command;
        store = getvals == 1 || command.size() > 0;
    } else if (item->control_type == 6 && notification == EN_CHANGE && edit.size() > 0) {
        // An edit box with an empty edit list does not get here; the method returns false and
        // OnCommand passes the notification to CDialog.
        list = &edit;
        store = getvals == 1;
    } else {
        return false;
    }
    auto alive = lifetime();
    // Storing comes first so the commands see what the user just entered or chose.
    if (store) do_getvals(DO_DIALOG_AND_CONNECTED);
    if (*alive) list->run_commands(this, item);
    return true;
}

BOOL cl_dynamic_dialog::OnCommand(WPARAM wparam, LPARAM lparam) {
    UINT id = LOWORD(wparam);
    int notification = HIWORD(wparam);
    auto control = reinterpret_cast<HWND>(lparam);
    if (control) {
        for (auto& item : items)
            if (item && item->m_hWnd == control && item->control_id == static_cast<int>(id)) {
                if (run_item_command(item.get(), notification)) return TRUE;
                break;
            }
    } else if (id == IDOK && notification == 0) {
        // Enter runs the focused control's own list and never ends the dialog.
        HWND focus = ::GetFocus();
        auto alive = lifetime();
        for (size_t i = 0; i < items.size() && *alive; ++i) {
            cl_dialog_item* item = items[i].get();
            if (!item || item->bskip || !item->m_hWnd || item->m_hWnd != focus) continue;
            auto& list = item->command_list(dcl_list::cr_command);
            if (list.size() > 0) list.run_commands(this, item);
        }
        return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
}

void cl_dynamic_dialog::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
    // Ids are 7000 + 10 * index + part: 7023 gives item 2, and draw_item receives 23.
    int index = (id - 7000) / 10;
    // Division rounds toward zero, so 6995 would give index 0; the separate test for a negative
    // difference catches it.
    if (id - 7000 < 0 || index < 0 || index >= static_cast<int>(items.size()) || !items[index]) {
        CDialog::OnDrawItem(id, draw);
        return;
    }
    items[index]->draw_item(this, draw, id - 7000);
}

void cl_dynamic_dialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    RECT client;
    GetClientRect(&client);
    resize_controls(client);
}

// Places are worked out from the initial rectangles and not the current ones, so rounding does not
// add up over many resizes. With a client 100 pixels wider than at first, moveable_x 1 shifts a
// control by 100 and sizeable_x 0.5 widens it by 50.
void cl_dynamic_dialog::resize_controls(const RECT& client) {
    current_client_rect = client;
    int dx = (client.right - client.left) - (initial_client_rect.right - initial_client_rect.left);
    int dy = (client.bottom - client.top) - (initial_client_rect.bottom - initial_client_rect.top);
    for (auto& owned : items) {
        cl_dialog_item* item = owned.get();
        if (!item || !item->m_hWnd || item->bskip) continue;
        const cl_dcl_data& a = item->attributes;
        // Fixed controls are passed over, and with them the page of a tab box that has no factors.
        if (!a.sizeable_x && !a.sizeable_y && !a.moveable_x && !a.moveable_y) continue;
        int move_x = grown(dx, a.moveable_x), move_y = grown(dy, a.moveable_y);
        int size_x = grown(dx, a.sizeable_x), size_y = grown(dy, a.sizeable_y);
        const RECT& r = item->initial_rect;
        RECT now{r.left + move_x, r.top + move_y, r.right + move_x + size_x, r.bottom + move_y + size_y};
        item->MoveWindow(now, FALSE);
        item->current_rect = now;
        item->Invalidate(FALSE);
        if (item->label_window && item->label_window->m_hWnd) {
            RECT label = item->label_window->pixel_rect;
            if (item->control_type != 6 && item->control_type != 19) {
                label.left += move_x;
                label.right += size_x;
            }
            label.top += move_y;
            label.bottom += size_y;
            item->label_window->MoveWindow(label, FALSE);
            item->label_window->Invalidate(FALSE);
        }
        auto* box = dynamic_cast<cl_tabs_box*>(item);
        cl_dynamic_dialog* page = box && is_tab_box_type(item->control_type) ? box->current_sub_dialog.get() : nullptr;
        if (page) {
            const cl_dcl_data& pa = page->root_item.attributes;
            // The page starts at the box's corner plus its origin and offset, and ends at the
            // box's right and bottom edges; a box at 10 with orgx 2 and offset 5 puts the left
            // edge at 17.
            RECT placed{now.left + pa.orgx + page->x_offset, now.top + pa.orgy + page->y_offset, now.right, now.bottom};
            page->MoveWindow(placed, TRUE);
            if (!pa.sizeable_dialog) page->Invalidate(TRUE);
        }
    }
}

BOOL cl_dynamic_dialog::on_tool_tip_text(NMHDR* request, LRESULT* result) {
    auto tool = reinterpret_cast<HWND>(request->idFrom);
    for (size_t i = items.size(); i-- > 0;) {
        cl_dialog_item* item = items[i].get();
        if (!item || item->bskip || !item->m_hWnd || item->m_hWnd != tool) continue;
        // help_label stands in when there is no tool_tip; with both empty the request is answered
        // FALSE and OnNotify goes on to the base class.
        std::string text = !item->attributes.tool_tip.empty() ? item->attributes.tool_tip : item->attributes.help_label;
        if (text.empty()) return FALSE;
        // The tip's buffer holds 79 characters and a zero; the text is cut between characters, so that
        // the wide form (never more units than bytes) fits as well.
        text.resize(win::ansi_fit(text, 79));
        // The request comes in a narrow and a wide form with different buffers, so the
        // notification code decides which structure is filled.
        if (request->code == TTN_NEEDTEXTA) {
            auto* tip = reinterpret_cast<NMTTDISPINFOA*>(request);
            std::memcpy(tip->szText, text.c_str(), text.size() + 1);
        } else {
            auto* tip = reinterpret_cast<NMTTDISPINFOW*>(request);
            std::u16string wide = win::ansi_to_utf16(text);
            std::copy(wide.begin(), wide.end(), tip->szText);
            tip->szText[wide.size()] = 0;
        }
        if (result) *result = 0;
        return TRUE;
    }
    return FALSE;
}

void cl_dynamic_dialog::on_list_header_click(NMHDR* header) {
    auto* click = reinterpret_cast<NMHEADERA*>(header);
    // Both numbers are stored before the commands run, so the commands can read them; iButton is
    // the mouse button used, 0 for the left.
    global_variables().set_global_int("ilu_list_hdr_item", click->iItem, 0);
    global_variables().set_global_int("ilu_list_hdr_subitem", click->iButton, 0);
    auto& list = root_item.command_list(dcl_list::list_box_hdr_command);
    if (list.size() > 0) list.run_commands(this, &root_item);
}

BOOL cl_dynamic_dialog::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (header && (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW) && header->idFrom <= 0xFFFF) {
        if (on_tool_tip_text(header, result)) return TRUE;
    }
    if (header && header->code == HDN_ITEMCLICKA && header->idFrom == 0) {
        on_list_header_click(header);
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wparam, lparam, result);
}

void cl_dynamic_dialog::on_dropped_files(HDROP drop) {
    UINT length = DragQueryFile(drop, 0, nullptr, 0);
    if (length == 0) return;
    // The reported length leaves out the closing zero, so one more byte is needed; the resize to
    // the copied length drops it again.
    std::string path(length + 1, '\0');
    path.resize(DragQueryFile(drop, 0, path.data(), length + 1));
    size_t folder_end = path.find_last_of("/\\");
    std::string file = folder_end == std::string::npos ? path : path.substr(folder_end + 1);
    size_t dot = file.rfind('.');
    if (dot == std::string::npos || to_lower_ascii(file.substr(dot)) != ".rpc") return;
    cl_dynamic_dialog* target = dialog_table().find_dialog("ovdll_get_rpc_obj");
    if (!target) return;
    global_variables().set_global_String("sovdll_rpc_obj_name", file.substr(0, dot), 0);
    global_variables().set_global_String("slu_last_rpc_fullpath", path, 0);
    update_disabled_controls(target);
}

// The null control handle sends this through the second branch of OnCommand, and since the id is
// not IDOK it reaches CDialog.
void cl_dynamic_dialog::on_help() { ::SendMessage(m_hWnd, WM_COMMAND, id_help, 0); }

void cl_dynamic_dialog::OnLButtonUp(UINT flags, CPoint point) {
    {
        ZLN_TRACE("cl_dynamic_dialog::OnLButtonUp", 0, 0);
        trace("cl_dynamic_dialog::OnLButtonUp");
    }
    CDialog::OnLButtonUp(flags, point);
}

BOOL cl_dynamic_dialog::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message == WM_DROPFILES) {
        on_dropped_files(reinterpret_cast<HDROP>(wparam));
        return CDialog::OnWndMsg(message, wparam, lparam, result);
    }
    if (message == WM_HELP) {
        on_help();
        if (result) *result = TRUE;
        return TRUE;
    }
    if (message == WM_ZLN_INIT_HTML) {
        LRESULT answer = init_html(wparam, lparam);
        // The return value says only that the message was handled; the answer itself travels back
        // through result.
        if (result) *result = answer;
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wparam, lparam, result);
}

}  // namespace zln
