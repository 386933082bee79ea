// The control windows of dialog items: the separate label, the per-type creation (standard windows from
// the kinds table, special item classes through their own creation), enabling and the font.
#include <cmath>
#include <functional>

#include "platform/win/core/window_queries.h"
#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/dlg_label.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Builds the window of one dialog item from its rect in dialog units and changes its state
// afterwards. create_control first splits a separate label off the rect, then makes the label's
// window, and last the control: through create_item_control when the type is in special_builders,
// otherwise with CreateEx from the item's own window class and style. The label must come first,
// because splitting it off changes the rect and the caption that the control is then made with.
// enable_item and set_font work on the window once it exists.
constexpr DWORD date_long_format = 4;   // DTS_LONGDATEFORMAT
constexpr DWORD time_format = 9;        // DTS_TIMEFORMAT
constexpr DWORD frame_style = 0x5000000B;

// The special item classes, by control type: the class test and the text of a mismatch.
struct special_builder {
    int type;
    std::function<bool(cl_dialog_item*)> is_of_class;
    const char* mismatch;
};

template <class T>
bool is_a(cl_dialog_item* item) {
    return dynamic_cast<T*>(item) != nullptr;
}

// A type listed here leaves the plain CreateEx path of create_control and is made by its class
// instead, so a new row also needs an item class behind it. Several types may share a class, as 9,
// 10, 28 and 38 do.
const special_builder special_builders[] = {
    {9, is_a<cl_image_box>, "Cannot load image_box control."},
    {10, is_a<cl_image_box>, "Cannot load image_box control."},
    {28, is_a<cl_image_box>, "Cannot load image_box control."},
    {38, is_a<cl_image_box>, "Cannot load cmenu_box control."},
    {19, is_a<cl_value_box>, "Cannot load value_box control."},
    {29, is_a<cl_value_box>, "Cannot load value_box control."},
    {22, is_a<cl_tabs_box>, "Cannot load tab_ctrl control."},
    {24, is_a<cl_tree_ctrl_box>, "Cannot load tree_ctrl control."},
    {26, is_a<cl_tree_ctrl_box>, "Cannot load tree_ctrl control."},
    {25, is_a<cl_thumbnail_box>, "Cannot load thumbnail control."},
    {30, is_a<dlg_selection_list_box>, "Cannot load selection_list_box control."},
    {31, is_a<cl_date_ctrl_box>, "Cannot load date_ctrl control."},
    {32, is_a<cl_date_ctrl_box>, "Cannot load date_ctrl control."},
    {34, is_a<cl_dlg_progress_bar>, "Cannot load progress_bar control."},
    {36, is_a<cl_richedit_box>, "Cannot load richedit control."},
    {39, is_a<cl_html_box>, "Cannot load html control."},
};

const special_builder* find_special_builder(int type) {
    for (const auto& builder : special_builders)
        if (builder.type == type) return &builder;
    return nullptr;
}

RECT to_pixels(cl_dynamic_dialog* dialog, RECT r) {
    // The rect is a copy, so the item keeps its dialog units while the caller gets pixels.
    dialog->MapDialogRect(&r);
    return r;
}

int left_of_control(const RECT& rect, double characters) {
    // Four dialog units for each character and four more for the border, measured back from the
    // right edge: right 200 with 10 characters gives 200 - 40 - 4 = 156.
    return static_cast<int>(std::trunc(rect.right - characters * 4 - 4));
}

}  // namespace

BOOL cl_dialog_item::create_control(cl_dynamic_dialog* dialog) {
    const cl_dcl_data& a = attributes;
    if (label_position == 1 && !caption.empty()) {
        label_window = std::make_unique<cl_dlg_label>(caption, rect);
        if (control_type == 19) {
            label_window->rect.top += 2;
            // A value box also makes room for its sliders: with a right edge of 200, 10 characters
            // and one slider, the left edge is 156 - 7 - 2 = 147, and the label then ends at 145.
            rect.left = left_of_control(rect, a.characters) - 7 * a.sliders - 2;
        } else if (control_type != 29) {
            rect.left = left_of_control(rect, a.characters);
        }
        label_window->rect.right = rect.left - 2;
        // The caption now belongs to the label; left in place, it would also become the control's
        // own window text in CreateEx below.
        caption.clear();
    } else if (label_position == 2 && !caption.empty()) {
        label_window = std::make_unique<cl_dlg_label>(caption, rect);
        // The label takes the top ten units and the control the rest: a top of 40 becomes 50, and
        // the label ends at 49.
        rect.top += 10;
        label_window->rect.bottom = rect.top - 1;
        caption.clear();
    }
    // Type 35 is handled as a tab control from here on. This must precede the builder lookup,
    // which has a row for 22 and none for 35.
    if (control_type == 35) control_type = 22;
    // Kinds with class code 0 have no window: the call succeeds, m_hWnd stays unset, and a label
    // split off above gets no window either.
    if (kind_row && kind_row->class_code == 0) return TRUE;
    if (label_window) {
        label_window->pixel_rect = to_pixels(dialog, label_window->rect);
        DWORD style = WS_CHILD | WS_VISIBLE | (label_position == 1 ? SS_RIGHT : 0);
        // A one-line label beside a one-line edit box sits on the box's centre line, however tall a row
        // made the box.
        if (label_position == 1 && control_type == 6 && !a.multi_line &&
            label_window->text.find('\n') == std::string::npos)
            style |= SS_CENTERIMAGE;
        label_window->Create(label_window->text.c_str(), style, label_window->pixel_rect, dialog, 0xFFFF);
    }
    BOOL made = FALSE;
    if (const special_builder* builder = find_special_builder(control_type)) {
        // The type number does not prove the C++ class of the object, so it is tested before the
        // class's own creation runs.
        if (!builder->is_of_class(this)) {
            ZLN_TRACE("cl_dialog_item::create_control", 2, 0);
            trace("%s", builder->mismatch);
            return FALSE;
        }
        if (auto* date = dynamic_cast<cl_date_ctrl_box*>(this)) date->date.picker_kind = control_type == 31 ? "date" : "time";
        made = create_item_control(dialog);
        // The picker's format goes on again after its creation, as the item's own step always did.
        if (auto* date = dynamic_cast<cl_date_ctrl_box*>(this); date && date->date.m_hWnd) {
            DWORD extra = date->date.picker_kind == "date" ? date_long_format : time_format;
            date->date.ModifyStyle(0, extra);
        }
    } else if (control_type == 20) {
        // Type 20 makes no control and reports FALSE, unlike the windowless kinds above, which
        // report TRUE.
        return FALSE;
    } else if (control_type == 21) {
        made = CreateEx(0, "Static", "", frame_style, to_pixels(dialog, rect), dialog, 0);
    } else {
        DWORD style = window_style;
        if (control_type == 6) {
            if (a.read_only) style |= ES_READONLY;
            if (a.password) style |= ES_PASSWORD;
        }
        // Tested by window class and not by control type, so it holds for whichever item kind uses
        // a plain list box.
        if (window_class_name == "LISTBOX" && a.multiple_select == 1) style |= LBS_MULTIPLESEL;
        DWORD ex_style = kind_row ? kind_row->ex_style : 0;
        made = CreateEx(ex_style, window_class_name.c_str(), caption.c_str(), style, to_pixels(dialog, rect), dialog,
                        static_cast<UINT>(control_id));
    }
    // The sid is attached to the window itself, so it needs a handle as well as a successful
    // creation.
    if (made && m_hWnd) win::set_window_sid(m_hWnd, a.sid);
    return made;
}

// Returns what EnableWindow returns: nonzero when the window was disabled before. Zero therefore
// means either that it was enabled or that there is no window.
BOOL cl_dialog_item::enable_item(BOOL enable) {
    if (!m_hWnd) return FALSE;
    BOOL was_disabled = EnableWindow(enable);
    // The edit part and the spin buttons are windows with an enabled state of their own, so they
    // are switched along with the box; parts that were not made are skipped.
    if (auto* box = dynamic_cast<cl_value_box*>(this)) {
        if (box->edit.m_hWnd) box->edit.EnableWindow(enable);
        for (auto& spin : box->spins)
            if (spin.m_hWnd) spin.EnableWindow(enable);
    }
    return was_disabled;
}

void cl_dialog_item::set_font(CFont* font, BOOL redraw) {
    // A null font sends a null handle, which sets the control back to the system font. The control
    // does not take ownership, so the font must outlive its use there.
    HGDIOBJ handle = font ? font->m_hObject : nullptr;
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(handle), redraw);
}

}  // namespace zln
