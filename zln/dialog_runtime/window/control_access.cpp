// Control access by sid, radio groups and the refresh of an open dialog.
#include "zln/dialog_runtime/window/control_access.h"

#include <optional>

#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Finds controls by sid and moves texts, values, check marks and enabled states between them and
// the caller. The free functions go through find_item, where a null dialog and an unknown sid both
// give null, so setters do nothing and getters fall back. update_disabled_controls reloads a
// dialog and its parents, then enables or disables the items that name a disabling global. The
// member functions look up in their own dialog, and the enabling, hiding and tree lookups trace a
// miss.
cl_dialog_item* find_item(cl_dynamic_dialog* dialog, const std::string& sid) {
    return dialog ? dialog->get_control(sid) : nullptr;
}

bool is_button_type(int type) { return type == 1 || type == 13 || type == 14; }

// An item without a window counts as unchecked.
bool is_checked(const cl_dialog_item* item) {
    return item->m_hWnd && ::SendMessage(item->m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Whether the item's disable_if_ conditions hold; nothing when it has none.
std::optional<bool> is_disabled_by_globals(const cl_dcl_data& a) {
    auto& table = global_variables();
    // any tells an item without conditions from one whose conditions do not hold; the first gives
    // nullopt and its state is left alone.
    bool any = false, disabled = false;
    // The comma puts both assignments under the one if. Conditions are joined by or: a false
    // disable_if_global and a false disable_if_not_global together still disable the item, through
    // the second.
    for (const std::string* name : {&a.disable_if_global, &a.disable_if_global2, &a.disable_if_global3})
        if (!name->empty()) any = true, disabled |= table.get_global_bool(*name, 0, 0);
    for (const std::string* name : {&a.disable_if_not_global, &a.disable_if_not_global2, &a.disable_if_not_global3})
        if (!name->empty()) any = true, disabled |= !table.get_global_bool(*name, 0, 0);
    if (!a.disable_if_radio0.empty()) any = true, disabled |= table.get_global_int(a.disable_if_radio0, 0, 0) == 0;
    if (!a.disable_if_radio1.empty()) any = true, disabled |= table.get_global_int(a.disable_if_radio1, 0, 0) == 1;
    if (!any) return std::nullopt;
    return disabled;
}

}  // namespace

void set_control_text(cl_dynamic_dialog* dialog, const std::string& sid, const std::string& text) {
    if (auto* item = find_item(dialog, sid)) item->set_item_text(text);
}

std::string get_control_text(cl_dynamic_dialog* dialog, const std::string& sid) {
    auto* item = find_item(dialog, sid);
    return item ? item->get_item_text() : std::string();
}

void set_control_int_value(cl_dynamic_dialog* dialog, const std::string& sid, int value) {
    if (auto* item = find_item(dialog, sid)) item->set_item_value(value);
}

void set_control_double_value(cl_dynamic_dialog* dialog, const std::string& sid, double value) {
    if (auto* item = find_item(dialog, sid)) item->set_item_value(value);
}

void get_control_int_value(cl_dynamic_dialog* dialog, const std::string& sid, int& value) {
    if (auto* item = find_item(dialog, sid)) item->get_item_value(value);
}

// With a begin_value of 1 and the third button checked, the walk gives 1 + 2 = 3. A non-button met
// before a checked one ends it with -1.
int get_radio_value(cl_dynamic_dialog* dialog, const std::string& sid) {
    cl_dialog_item* first = find_item(dialog, sid);
    if (!first) return -1;
    int position = 0;
    for (cl_dialog_item* item = first; item; item = item->next_sibling, ++position) {
        if (!is_button_type(item->control_type)) return -1;
        if (is_checked(item)) return first->attributes.begin_value + position;
    }
    return -1;
}

void set_radio_value(cl_dynamic_dialog* dialog, const std::string& sid, int value) {
    cl_dialog_item* first = find_item(dialog, sid);
    int position = 0;
    for (cl_dialog_item* item = first; item; item = item->next_radio, ++position) {
        // The group ends at the first item that is not a button, or that is neither of type 14 nor
        // marked nogroup.
        if (!is_button_type(item->control_type) || (item->control_type != 14 && !item->attributes.nogroup)) break;
        // A value outside the group matches no position, so every button reached is cleared.
        bool on = first->attributes.begin_value + position == value;
        if (item->m_hWnd) ::SendMessage(item->m_hWnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void update_disabled_controls(cl_dynamic_dialog* dialog) {
    for (cl_dynamic_dialog* at = dialog; at; at = at->get_parent_dialog()) {
        // UpdateData(FALSE) leads to DoDataExchange, which loads the controls, before the
        // conditions are applied.
        if (at->m_hWnd && ::IsWindow(at->m_hWnd)) at->UpdateData(FALSE);
        for (auto& item : at->items) {
            if (!item) continue;
            std::optional<bool> disabled = is_disabled_by_globals(item->attributes);
            // Items without conditions are skipped, so a state set through enable_control stays.
            if (disabled && item->m_hWnd) item->enable_item(*disabled ? FALSE : TRUE);
        }
    }
}

int cl_dynamic_dialog::enable_control(const std::string& sid, bool enable) {
    cl_dialog_item* item = get_control(sid);
    if (!item) {
        ZLN_TRACE("cl_dynamic_dialog::enable_control", 1, 0);
        trace("control to enable not found: %s sid: %s", dialog_name, sid);
        return 0;
    }
    return item->enable_item(enable ? TRUE : FALSE);
}

int cl_dynamic_dialog::hide_control(const std::string& sid, bool hide) {
    cl_dialog_item* item = get_control(sid);
    if (!item) {
        ZLN_TRACE("cl_dynamic_dialog::hide_control", 1, 0);
        trace("control to hide not found: %s sid: %s", dialog_name, sid);
        return 0;
    }
    if (!item->m_hWnd) return 0;
    // Read before ShowWindow, because the result reports the earlier visibility.
    BOOL was_visible = item->IsWindowVisible();
    item->ShowWindow(hide ? SW_HIDE : SW_SHOW);
    return was_visible ? 1 : 0;
}

}  // namespace zln

namespace zln {

cl_image_box* cl_dynamic_dialog::get_image_box(const std::string& sid) const {
    return sid.empty() ? nullptr : dynamic_cast<cl_image_box*>(get_control(sid));
}

cl_thumbnail_box* cl_dynamic_dialog::get_thumbnail_box(const std::string& sid) const {
    return dynamic_cast<cl_thumbnail_box*>(get_control(sid));
}

cl_tree_ctrl_box* cl_dynamic_dialog::get_tree_control(const std::string& sid) const {
    // dynamic_cast gives null for a missing control and for one of another type, so both are
    // traced and the caller has to test the result.
    auto* box = dynamic_cast<cl_tree_ctrl_box*>(get_control(sid));
    if (!box) {
        ZLN_TRACE("cl_dynamic_dialog::get_tree_control", 1, 0);
        trace("NOT A get_tree_control: %s %s", dialog_name, sid);
    }
    return box;
}

}  // namespace zln
