// The colour command of pop-up menu buttons and the colour dialog as the library runs it.
#include "zln/dialog_language/items/cmenu_values.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/text/color_text.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

// color is both the starting choice and the result. It is written only after IDOK, so a cancelled
// dialog leaves the caller's value as it was.
bool choose_color(COLORREF& color, CWnd* parent) {
    CColorDialog dialog(color, 1, parent);
    if (do_modal_dialog(&dialog, "Color") != IDOK) return false;
    color = dialog.GetColor();
    return true;
}

// Works in two modes, and any other mode, or a command without a control, returns 0 before
// anything is touched.
int dc_set_color(cl_dialog_command& command) {
    const std::string mode = command.get_string_parameter(1, "");
    if (!command.control || (mode != "lights" && mode != "custom")) return 0;
    const cl_cmenu_values& menu = command.control->get_cmenu_values();
    cl_dynamic_dialog* dialog = command.dialog;
    cl_dialog_item* button = dialog ? dialog->get_control("color_button") : nullptr;
    // This mode opens no colour dialog: it only copies the text of the value global into the
    // button's caption.
    if (mode == "lights") {
        if (button && !menu.value_global.empty()) {
            button->caption = global_variables().get_global_String(menu.value_global, 0, 0);
            if (button->m_hWnd) button->Invalidate();
        }
        update_disabled_controls(dialog);
        return 0;
    }
    // The starting colour is settled in three steps, the later one winning: white, then the colour
    // global, then the button's own item_color. With red in the global and blue on the button, the
    // dialog opens on blue.
    COLORREF color = 0xffffff;
    if (!menu.color_global.empty()) color = global_variables().get_global_COLORREF(menu.color_global, 0, 0);
    {
        ZLN_TRACE("cl_dialog_command::dc_set_color", 0, 0);
        trace("color_global: %s  value %s", menu.color_global, color_to_text(color));
    }
    if (button) {
        color = button->item_color;
        ZLN_TRACE("cl_dialog_command::dc_set_color", 0, 0);
        trace("color from color_button: data.color: %s", color_to_text(color));
    }
    choose_color(color, dialog);
    // Without a colour global the menu names nothing to set, as with the value global.
    if (!menu.color_global.empty()) global_variables().set_global_COLORREF(menu.color_global, color, 0);
    // The same colour is kept in two forms: a COLORREF in the colour global and its color_to_text
    // form here.
    if (!menu.value_global.empty()) global_variables().set_global_String(menu.value_global, color_to_text(color), 0);
    update_disabled_controls(dialog);
    if (button && button->m_hWnd) button->Invalidate();
    return 0;
}

}  // namespace zln
