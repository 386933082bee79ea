// The dynamic dialog's window: its template, creation (modal or modeless), font, and initialisation:
// placement, the controls, the initialisation command lists and the first values.
#include <algorithm>
#include <cmath>

#include "platform/win/core/dialog_template.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_language/commands/running_event.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/items/dlg_label.h"
#include "zln/dialog_runtime/special_windows/tip_window.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

constexpr DWORD child_dialog_style = 0x50000440;  // child, visible, control, set-font
constexpr DWORD popup_dialog_style = 0x908000C0;  // pop-up, visible, border, modal frame, set-font
constexpr UINT tip_timer_id = 1;
const char* const default_face_name = "MS Shell Dlg";

// The template and the fonts made here both take their face from this, so they agree. An empty
// name gives the default face, a long one is cut to its first 32 characters.
std::string face_of(const cl_dynamic_dialog& dialog) {
    const std::string& face = dialog.root_item.attributes.face_name;
    return face.empty() ? default_face_name : face.substr(0, 32);
}

// A positive height asks GDI for a cell height in pixels, not a point size. The caller owns the
// font; null means that GDI made none.
std::unique_ptr<CFont> make_font(int height, const std::string& face) {
    auto font = std::make_unique<CFont>();
    if (!font->CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str()))
        return nullptr;
    return font;
}

// Null also when the window is already gone, so callers need only one test.
HWND host_main_window() {
    HWND main = get_skp_dll_app().main_window;
    return main && ::IsWindow(main) ? main : nullptr;
}

RECT client_rect_in(HWND window, HWND client_of) {
    RECT r;
    ::GetWindowRect(window, &r);
    // The corners are converted one by one from screen to client coordinates: a window at
    // (110,220)-(210,240) seen from a client area starting at (100,200) gives (10,20)-(110,40).
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    for (auto& p : corners) ::ScreenToClient(client_of, &p);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Runs the list of the item when it has lines; false when the dialog or its window went away meanwhile.
bool run_list(cl_dynamic_dialog* dialog, cl_dialog_item* item, dcl_list list) {
    // Taken before the commands run, because they may destroy the dialog; afterwards this handle
    // is what can still be asked.
    auto alive = dialog->lifetime();
    auto& commands = item->command_list(list);
    if (commands.size() > 0) commands.run_commands(dialog, item);
    // The order matters: the dialog's members may be read only once the handle has shown that the
    // object still exists.
    return *alive != nullptr && dialog->m_hWnd && ::IsWindow(dialog->m_hWnd);
}

}  // namespace

// The screen's scale rounded down to halves and never below 1; it is also published as a global
// variable on each call. 144 dpi gives 1.5 * 2 = 3, so 1.5; 120 dpi gives 2.5, cut to 2, so 1; 72
// dpi would give 0.5 and is raised to 1. Without a screen context it stays 1.
double get_dpi_factor() {
    double factor = 1;
    if (HDC dc = ::GetDC(nullptr)) {
        int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
        ::ReleaseDC(nullptr, dc);
        factor = std::max(1.0, std::trunc(dpi / 96.0 * 2) * 0.5);
    }
    global_variables().set_global_double("zln_dpi_factor", factor, 0);
    return factor;
}

cl_dynamic_dialog* cl_dynamic_dialog::get_parent_dialog() const {
    return parent_hwnd ? window_object_cast<cl_dynamic_dialog>(parent_hwnd) : nullptr;
}

std::vector<std::uint8_t> cl_dynamic_dialog::build_template() {
    const cl_dcl_data& a = root_item.attributes;
    // Such dialogs are forced to be modeless and fixed, whatever their definition says. The alias
    // a refers to the same attributes, so the tests below already see the change;
    // create_dialog_window too must build the template before it chooses between modal and
    // modeless.
    if ((a.status_dialog && !a.main_dialog) || a.properties_dialog) {
        modeless = 1;
        root_item.attributes.modeless = 1;
        root_item.attributes.fixed_location = 1;
    }
    win::dialog_template t;
    t.style = template_style;
    t.ex_style = template_ex_style;
    t.x = static_cast<short>(template_x), t.y = static_cast<short>(template_y);
    t.cx = static_cast<short>(template_cx), t.cy = static_cast<short>(template_cy);
    if (a.fixed_location && sub_dialog == 0) {
        // Only a modeless dialog with a parent becomes a child window; a fixed one that is modal
        // or has no parent becomes a pop-up. The shifts below change the local template, not the
        // template_ members, so building again does not add them twice.
        if (is_modeless() && parent_hwnd) {
            t.style = child_dialog_style;
            if (a.main_dialog) {
                // Top down by 4 and height less 4: the bottom edge stays where it was.
                t.y += 4, t.cy -= 4;
            } else if (a.status_dialog) {
                t.x += 4, t.cx -= 4, t.y += 1, t.cy -= 3;
            } else {
                t.x += a.orgx, t.y += a.orgy;
            }
        } else {
            t.style = popup_dialog_style;
        }
    }
    if (a.minimizable) t.style |= WS_MINIMIZEBOX;
    // Unlike the position, the style is written back, so the member holds what the window is
    // really made with.
    template_style = t.style;
    t.face_name = face_of(*this);
    // A size already set wins; otherwise the attribute's size is taken, or 8 when that is not
    // positive. The result is kept for the next build.
    if (template_point_size == 0) template_point_size = static_cast<WORD>(a.font_size > 0 ? a.font_size : 8);
    t.point_size = template_point_size;
    t.title = title;
    return win::build_dialog_template(t);
}

int cl_dynamic_dialog::create_dialog_window() {
    const std::string& dialog_class = root_item.attributes.dialog_class;
    // Runs before this dialog enters the table.
    if (!dialog_class.empty()) close_dialogs_of_class(dialog_class);
    std::vector<std::uint8_t> bytes = build_template();
    // The template is already built, so the style was chosen from the parent_hwnd found on entry.
    // A parent looked up here is only handed to the creation calls and stored for place_dialog and
    // get_parent_dialog.
    if (!parent_hwnd || !::IsWindow(parent_hwnd)) {
        CWnd* parent = get_parent_window();
        m_pParentWnd = parent;
        parent_hwnd = parent ? parent->m_hWnd : nullptr;
    }
    // Points into bytes, which must therefore outlive the creation and, for a modal dialog, the
    // whole of DoModal.
    auto* t = reinterpret_cast<LPCDLGTEMPLATE>(bytes.data());
    CWnd* parent = parent_hwnd ? CWnd::FromHandle(parent_hwnd) : nullptr;
    if (is_modeless()) {
        modeless = 1;
        // Added before creation because OnInitDialog runs inside CreateIndirect, and the commands
        // it starts can then find this dialog by name.
        dialog_table().add_tail(this);
        // Only a window that outlived its creation frees its object; otherwise the caller still owns it.
        if (CreateIndirect(t, parent) && m_hWnd && ::IsWindow(m_hWnd)) {
            deletes_itself_ = true;
            return 1;
        }
        // Creation failed or the window closed itself during initialisation. In the second case
        // the dialog may have left the table already, which remove allows.
        dialog_table().remove(this);
        return 0;
    }
    InitModalIndirect(t, parent);
    dialog_table().add_tail(this);
    // Stays -1 when DoModal throws, the same value MFC returns when the dialog could not be made.
    int result = -1;
    try {
        result = static_cast<int>(DoModal());
    } catch (...) {
        // The exception ends here so that the clean-up below still runs and no entry for a
        // finished dialog stays in the table.
        ZLN_TRACE("cl_dynamic_dialog::load_dialog", 1, 0);
        trace("Error while running modal dialog: %s", dialog_name);
    }
    // The template's bytes die with this function, so the base class must not keep a pointer to
    // them.
    m_lpDialogTemplate = nullptr;
    dialog_table().remove(this);
    return result;
}

// The context-help bit is added on the window itself, so it applies whatever template_ex_style
// holds.
BOOL cl_dynamic_dialog::OnNcCreate(CREATESTRUCT* cs) {
    BOOL result = CDialog::OnNcCreate(cs);
    ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
    return result;
}

int cl_dynamic_dialog::OnCreate(CREATESTRUCT* cs) {
    int result = CDialog::OnCreate(cs);
    // A window made again for the same object keeps its first font.
    if (dialog_font) {
        ZLN_TRACE("cl_dynamic_dialog::OnCreate", 2, 0);
        trace("Font already created");
        return result;
    }
    int size = root_item.attributes.font_size;
    // The cell height is the font size plus 6, or 14 when no size is set, times the scale: size 12
    // at 1.5 gives 18 * 1.5 = 27. The font is made here, before WM_INITDIALOG, so
    // create_item_controls can hand it to the controls.
    int height = static_cast<int>((size > 0 ? size + 6 : 14) * get_dpi_factor());
    dialog_font = make_font(height, face_of(*this));
    return result;
}

void cl_dynamic_dialog::restore_saved_position() {
    const cl_dcl_data& a = root_item.attributes;
    RECT now;
    GetWindowRect(&now);
    // The place is stored relative to the host window's client area, 30 by 30 when nothing is
    // saved. With that area starting at (100,150) on the screen, the default lands at (130,180).
    int x = get_profile_int("Dialogs", dialog_name + "_x", 30, false);
    int y = get_profile_int("Dialogs", dialog_name + "_y", 30, false);
    int w = now.right - now.left, h = now.bottom - now.top;
    // Only a sizeable dialog takes its saved size; the current size serves as the default.
    if (a.sizeable_dialog) {
        w = get_profile_int("Dialogs", dialog_name + "_w", w, false);
        h = get_profile_int("Dialogs", dialog_name + "_h", h, false);
        // Keeps a collapsed window from coming back unusable: a saved height of 20 becomes 500.
        if (h < 50) h = 500;
    }
    POINT origin{x, y};
    // Without the host's window the saved place is taken on the screen.
    if (HWND main = host_main_window()) ::ClientToScreen(main, &origin);
    RECT r{origin.x, origin.y, origin.x + w, origin.y + h};
    move_window_onto_screen(this, r);
    Invalidate();
}

// Picks one of four placements: a fixed main dialog centred across its parent, a fixed dialog laid
// over a control of its parent dialog, a fixed dialog that only loses its modal frame, or a free
// one restored to its saved place. A fixed dialog that fits none of these stays where the template
// put it.
void cl_dynamic_dialog::place_dialog(cl_dynamic_dialog* parent_dialog) {
    const cl_dcl_data& a = root_item.attributes;
    bool fixed = a.fixed_location && sub_dialog != 1;
    CWnd* parent = parent_hwnd && ::IsWindow(parent_hwnd) ? CWnd::FromHandle(parent_hwnd) : nullptr;
    if (fixed && a.main_dialog && parent) {
        RECT pr, dr;
        parent->GetWindowRect(&pr);
        GetWindowRect(&dr);
        {
            ZLN_TRACE("cl_dynamic_dialog::OnInitDialog", 0, 0);
            trace("%s", rect_to_text(pr, "Parent Rect"));
            trace("%s", rect_to_text(dr, "dlg rect"));
        }
        // Half of the spare width. A parent 300 wide and a dialog 200 wide give 50, so a dialog 4
        // from the parent's left edge goes to 4 + 50 + 2 = 56. When the dialog is as wide as the
        // parent or wider, it is not moved.
        int t = ((pr.right - pr.left) - (dr.right - dr.left)) / 2;
        if (t > 0) {
            int left = (dr.left - pr.left) + t + 2, top = dr.top - pr.top;
            RECT r{left, top, left + (dr.right - dr.left), top + (dr.bottom - dr.top)};
            move_window_onto_screen(this, r);
            Invalidate();
        }
    } else if (fixed && parent_dialog && !parent_dialog->root_item.attributes.sub_dialog_control.empty()) {
        ModifyStyleEx(WS_EX_DLGMODALFRAME, 0);
        const std::string& sid = parent_dialog->root_item.attributes.sub_dialog_control;
        cl_dialog_item* control = parent_dialog->get_control(sid);
        // Without the control there is no rectangle to fill; the dialog keeps its template
        // position and initialisation goes on.
        if (!control || !control->m_hWnd) {
            ZLN_TRACE("cl_dynamic_dialog::OnInitDialog", 4, 0);
            trace("sub dialog control not found for: %s - %s", dialog_name, sid);
            return;
        }
        RECT c = client_rect_in(control->m_hWnd, parent_dialog->m_hWnd);
        // The offsets move only the left and top edges while right and bottom stay on the
        // control's, so the dialog shrinks: a control from 10 to 210 with an offset of 5 gives 15
        // to 210.
        int left = c.left + a.orgx + x_offset, top = c.top + a.orgy + y_offset;
        RECT r{left, top, c.right, c.bottom};
        // Here the dialog keeps its own size instead and may reach beyond the control.
        if (a.sub_dialog_scroll) {
            RECT own;
            GetWindowRect(&own);
            r.right = left + (own.right - own.left);
            r.bottom = top + (own.bottom - own.top);
        }
        // Makes the placed rectangle the starting size, so the size comparison in OnInitDialog
        // measures from it and not from the template's size.
        if (get_control("html_box")) initial_client_rect = current_client_rect = r;
        MoveWindow(r, TRUE);
        ShowWindow(SW_SHOW);
    } else if (fixed && parent_dialog) {
        ModifyStyleEx(WS_EX_DLGMODALFRAME, 0);
    } else if (!fixed) {
        restore_saved_position();
    }
}

void cl_dynamic_dialog::create_item_controls() {
    double factor = get_dpi_factor();
    for (auto& owned : items) {
        cl_dialog_item* item = owned.get();
        // Skipped items and those without a control get no window, font or rectangle.
        if (!item || item->bskip || !item->has_control) continue;
        if (!item->is_created) {
            if (!item->create_control(this)) {
                ZLN_TRACE("cl_dynamic_dialog::OnInitDialog", 1, 0);
                trace("Failed to create DlgItem: %s (%s)", item->window_class_name, item->get_debug_text());
            }
            // Follows the window handle rather than the return value; a failed item is traced and
            // the others are still made.
            item->is_created = item->m_hWnd != nullptr;
        }
        if (!item->m_hWnd) continue;
        if (int size = item->attributes.font_size) {
            // An item's own size is used as the height without the 6 added in OnCreate: 12 at 1.5
            // gives 18. The item holds the font because the control goes on using it.
            item->item_font = make_font(static_cast<int>(size * factor), face_of(*this));
            item->set_font(item->item_font.get(), TRUE);
        } else {
            item->set_font(dialog_font.get(), FALSE);
            if (item->label_window && item->label_window->m_hWnd)
                item->label_window->SendMessage(WM_SETFONT,
                                                reinterpret_cast<WPARAM>(dialog_font ? dialog_font->m_hObject : nullptr), 0);
        }
        // Recorded after the font is set, since a control may change its size with its font.
        item->initial_rect = item->current_rect = client_rect_in(item->m_hWnd, m_hWnd);
    }
}

// Order matters here: placing, controls, first values, start-up commands, focus, post-init
// commands, showing. Any command may close the dialog, so after each list that reports it gone the
// method returns a local value without touching a member.
BOOL cl_dynamic_dialog::OnInitDialog() {
    BOOL result = TRUE;
    auto alive = lifetime();
    try {
        current_dynamic_dialog() = this;
        cl_dynamic_dialog* parent_dialog = get_parent_dialog();
        const cl_dcl_data& a = root_item.attributes;
        // Comes before the first UpdateData, so that globals set by this command are what the
        // controls show.
        if (a.use_option_globals || a.use_database_globals)
            ZLN_RUN_RB_COMMAND_TRACED("rb_get_globals_from_sketchup_model", "cl_dynamic_dialog::OnInitDialog");
        // Taken before place_dialog, so that a restored size shows up as a difference once the
        // controls exist.
        GetClientRect(&initial_client_rect);
        current_client_rect = initial_client_rect;
        place_dialog(parent_dialog);
        create_item_controls();
        // A size restored before the controls existed: they follow it now.
        RECT now;
        GetClientRect(&now);
        if (now.right - now.left != initial_client_rect.right - initial_client_rect.left ||
            now.bottom - now.top != initial_client_rect.bottom - initial_client_rect.top)
            resize_controls(now);
        for (auto& item : items)
            if (item && !item->bskip && item->attributes.is_enabled == 0) item->enable_item(FALSE);
        // The controls show their globals before the start-up commands run: a command that opens a window
        // of its own (an error, an outside program the dialog waits for) leaves no blank dialog behind it.
        // The exchange after the commands shows what they changed.
        UpdateData(FALSE);
        if (!run_list(this, &root_item, dcl_list::init_command)) return result;
        // Goes by index and reads the size anew each round, because a command may change the items
        // while the loop runs.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] && !items[i]->bskip && !run_list(this, items[i].get(), dcl_list::init_command)) return result;
        // The MFC base class does the second exchange itself by calling UpdateData(FALSE).
        CDialog::OnInitDialog();
        // The default button is the dialog's default, so Enter presses it from any field; it takes the focus
        // only when no field asks for it, and a field asked to take the focus gets it.
        const bool a_field_asks = std::any_of(items.begin(), items.end(), [](const auto& item) {
            return item && !item->bskip && item->m_hWnd && item->attributes.set_focus;
        });
        // The first pass handles the default button, the second the fields that ask for the focus.
        // When several ask, each takes it in turn and the last one keeps it.
        for (const bool focus_pass : {false, true})
            for (auto& item : items) {
                if (!item || item->bskip || !item->m_hWnd) continue;
                if (!focus_pass && item->attributes.is_default && !item->attributes.set_focus)
                    ::SendMessage(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(::GetDlgCtrlID(item->m_hWnd)), 0);
                const bool wanted = focus_pass ? item->attributes.set_focus != 0
                                               : item->attributes.is_default && !item->attributes.set_focus && !a_field_asks;
                if (!wanted) continue;
                ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item->m_hWnd), 1);
                focus_item = item.get();
                // Tells the dialog manager that the focus is set; with TRUE it would move it to
                // the first control that can take it.
                result = FALSE;
            }
        if (!run_list(this, &root_item, dcl_list::post_init_command)) return result;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] && !items[i]->bskip && !run_list(this, items[i].get(), dcl_list::post_init_command))
                return result;
        if (a.always_on_top) ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        if (accepts_dropped_files) DragAcceptFiles(m_hWnd, TRUE);
        tip_window->create_tip(this, tip_timer_id);
        ShowWindow(SW_SHOW);
    } catch (...) {
        // An exception goes no further than this. The handle is asked first because the command
        // that threw may have destroyed the dialog.
        if (*alive) {
            ZLN_TRACE("cl_dynamic_dialog::OnInitDialog", 1, 0);
            trace("Could not init dialog");
        }
    }
    return result;
}

}  // namespace zln
