// Loading a described dialog by name: the name's checks, reuse of an open dialog, the description's
// file, offsets, the modeless decision, the window and the end of a modal dialog.
#include "zln/dialog_language/layout/dialog_loading.h"

#include <algorithm>
#include <exception>

#include "zln/dialog_language/parsing/dcl_loader.h"
#include "zln/dialog_language/layout/dialog_layout.h"
#include "zln/dialog_language/layout/dialog_preparation.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Takes a dialog name to a shown window. The dlg_load_dialog variants end in
// dlg_load_dialog_or_sub, which checks the name, may answer with a dialog already open, and
// otherwise runs load_named_description and then open_window with one loader. The new dialog
// travels between them in a unique_ptr; only a modeless one is released from it, and on the other
// paths it is destroyed before the caller gets the result. Failures come back as an empty result,
// whose answer() is -1.
bool has_window(const CWnd* window) { return window && window->m_hWnd && ::IsWindow(window->m_hWnd); }

// Names arrive from Ruby and from globals stored in models; they become file paths and package members.
bool is_plain_name(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Puts the window's right edge at the cursor, with the left edge held at 0 or more: for a width of
// 300, a cursor at x 500 gives left 200 and a cursor at x 100 gives left 0.
void move_to_cursor(cl_dynamic_dialog& dialog) {
    if (!has_window(&dialog)) return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    RECT window{};
    dialog.GetWindowRect(&window);
    int width = window.right - window.left, height = window.bottom - window.top;
    dialog.MoveWindow(std::max(0, static_cast<int>(cursor.x) - width), cursor.y, width, height);
}

dlg_load_result open_window(cl_dcl_loader& loader, std::unique_ptr<cl_dynamic_dialog> dialog, const std::string& mode) {
    const std::string part = dialog->application_name, name = dialog->dialog_name;
    int status;
    try {
        // A negative status ends the load only when there is no window either; with a window the
        // dialog is still handled as opened.
        status = process_dialog(loader, *dialog);
    } catch (...) {
        ZLN_TRACE("dlg_load_dialog_or_sub", 1, 0);
        trace("Unknown error during process dialog: %s %s", part, name);
        return {};
    }
    // A dialog whose window was not made has nothing to show and nobody to free it.
    if (status < 0 && !has_window(dialog.get())) return {};
    if (mode == "move_to_cursor") move_to_cursor(*dialog);
    if (dialog->modeless) {
        if (dialog->focus_item && has_window(dialog.get()) && has_window(dialog->focus_item))
            ::SetFocus(dialog->focus_item->m_hWnd);
        // The dialog table owns a live modeless dialog; the dialog frees itself when its window goes.
        return {dialog.release(), 0};
    }
    // The result is read from the dialog before the unique_ptr destroys it on return.
    return {nullptr, dialog->cancelled ? 2 : 1};
}

}  // namespace

std::string& last_requested_dialog_name() {
    static std::string name;
    return name;
}

std::unique_ptr<cl_dynamic_dialog> load_named_description(cl_dcl_loader& loader, const std::string& name, CWnd* parent,
                                                          const std::string& mode, int sub_dialog, std::int64_t offset,
                                                          bool report) {
    // The text before the first underscore: "zln_open_model_tabs" gives "zln".
    const std::string part = name.substr(0, name.find('_'));
    std::string path, define_text = mode;
    // The path starts after the three characters "-f "; the define text is emptied so that the
    // path is not also passed as a define.
    if (mode.starts_with("-f ")) {
        path = mode.substr(3);
        define_text.clear();
    }
    // For a tmp_ name this replaces a path given with "-f ".
    if (name.starts_with("tmp_")) path = get_temporary_directory() + name + ".dcl";
    if (loader.load_from_dcl(part, name, path, report, define_text, parent) < 0 || loader.error_count > 0) return nullptr;
    std::unique_ptr<cl_dynamic_dialog> dialog = loader.take_dialog();
    // The loader's state still refers to the dialog: the after-parse pass reports through it.
    loader.dialog = dialog.get();
    if (parent) {
        // The casts to 32 bits restore the signs that make_origin packed away: an x of -5 is
        // stored as 0xFFFFFFFB and comes back as -5. The y offset is scaled and truncated, so 15
        // at a factor of 1.5 becomes 22.
        dialog->x_offset += static_cast<std::int32_t>(offset & 0xFFFFFFFF);
        dialog->y_offset += static_cast<int>(static_cast<std::int32_t>(offset >> 32) * get_dpi_factor());
    }
    dialog->sub_dialog = sub_dialog;
    // A reference, so the decision also lands in the root item's attributes. Sub-dialog 1 wins
    // over "modal"; in other cases the description's own value stays.
    int& modeless = dialog->root_item.attributes.modeless;
    if (sub_dialog == 1) modeless = 1;
    else if (mode == "modal") modeless = 0;
    dialog->modeless = modeless;
    return dialog;
}

dlg_load_result dlg_load_dialog_or_sub(const std::string& name, CWnd* parent, const std::string& mode, int sub_dialog,
                                       std::int64_t offset, bool report) {
    cl_dcl_loader loader;
    last_requested_dialog_name() = name;
    if (name.find('_') == std::string::npos) {
        ZLN_TRACE("dlg_load_dialog_or_sub", 2, 0);
        trace("Dialog name must contain an underscore: appl_name: '%s'", name);
        return {};
    }
    if (!is_plain_name(name)) {
        ZLN_TRACE("dlg_load_dialog_or_sub", 2, 0);
        trace("Dialog name must be a plain name: '%s'", name);
        return {};
    }
    // Must come before the null parent is replaced below, since reuse applies only when the caller
    // gave no parent. The other modes load a new dialog even if one of that name is open.
    if ((mode.empty() || mode == "modal") && !parent && sub_dialog != 1) {
        if (cl_dynamic_dialog* open = find_open_dialog_exactly(name)) return {open, 0};
    }
    if (!parent) parent = get_parent_window();
    if (has_window(parent)) ::SetFocus(parent->m_hWnd);
    try {
        std::unique_ptr<cl_dynamic_dialog> dialog =
            load_named_description(loader, name, parent, mode, sub_dialog, offset, report);
        if (!dialog) return {};
        return open_window(loader, std::move(dialog), mode);
    } catch (const std::exception& error) {
        ZLN_TRACE("dlg_load_dialog_or_sub", 2, 0);
        trace("Failed to load dialog: %s\n\n%s", name, error.what());
    } catch (...) {
        ZLN_TRACE("dlg_load_dialog_or_sub", 2, 0);
        trace("Failed to load dialog: %s - Unknown system error", name);
    }
    return {};
}

dlg_load_result dlg_load_dialog(const std::string& name, CWnd* parent) {
    return dlg_load_dialog_or_sub(name, parent, "", 0, 0, false);
}

dlg_load_result dlg_load_dialog_with_mode(const std::string& name, CWnd* parent, const std::string& mode,
                                          int sub_dialog, bool report) {
    return dlg_load_dialog_or_sub(name, parent, mode, sub_dialog, 0, report);
}

dlg_load_result dlg_load_dialog_ex(const std::string& name, CWnd* parent, const std::string& mode, int sub_dialog,
                                   std::int64_t offset, bool report) {
    return dlg_load_dialog_or_sub(name, parent, mode, sub_dialog, offset, report);
}

// The position is packed here and unpacked in load_named_description; the caller gets only
// answer(), not the dialog pointer.
void connect_dialog_loader() {
    support_dialog_loader() = [](cl_dynamic_dialog* parent, const std::string& name, const std::string& mode,
                                 bool sub_dialog, int x, int y, bool report) {
        return dlg_load_dialog_or_sub(name, parent, mode, sub_dialog ? 1 : 0, make_origin(x, y), report).answer();
    };
}

}  // namespace zln
