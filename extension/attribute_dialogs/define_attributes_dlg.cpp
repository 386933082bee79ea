// The Define Attributes window: its template, opening, the layout of both editions, its placement in
// the registry, the show switches, Save, Load, Create Report, Map Attributes, the system menu, the
// actions of the partner panes, and the Ruby methods that open it or refresh the definitions.
#include "extension/attribute_dialogs/define_attributes_dlg.h"

#include <algorithm>

#include "extension/attribute_dialogs/attribute_mapping.h"
#include "extension/attribute_dialogs/report_format_dlg.h"
#include "extension/reports/attribute_stores.h"
#include "extension/tarn_plan_common.h"
#include "platform/win/afx/menus.h"
#include "platform/win/afx/message_map.h"
#include "platform/win/core/resources.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Runs the modal window in which attribute definitions are edited in a grid, from its template to
// its placement in the registry. The constructor takes the show switches from globals,
// OnInitDialog loads the definitions and lays the window out, and the button handlers bring the
// grid's edits into the definitions before they save, report or map. The standard edition uses the
// template's buttons, while the partner edition hides them and places two loaded panes, whose
// commands come back through run_attribute_window_action. Open windows form a chain through
// innermost_window, and position_saving_on keeps redraws from storing a placement.
win::dialog_template define_attributes_form() {
    win::dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT | DS_FIXEDSYS;
    t.title = "Define Attributes";
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 621, t.cy = 346;
    auto button = [](const char* text, WORD id, short x, short y, short cx, DWORD kind = BS_PUSHBUTTON) {
        return win::child_item(WC_BUTTON, text, id, kind | WS_TABSTOP, x, y, cx, 14);
    };
    auto check = [](const char* text, WORD id, short x, short cx) {
        return win::child_item(WC_BUTTON, text, id, BS_AUTOCHECKBOX | WS_TABSTOP, x, 7, cx, 10);
    };
    // Positions and sizes are in dialog units and are only a start: layout_controls moves the
    // buttons and check boxes by their measured pixel sizes and stretches the grid to the client
    // area.
    t.items = {
        check("Show Inactive", show_inactive_id, 0, 61),
        check("Show Dynamic Component Attributes", show_dc_attributes_id, 63, 135),
        check("Show All Settings", show_all_settings_id, 202, 71),
        win::child_item(WC_LISTVIEW, "", attribute_grid_id, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                        84, 25, 530, 297),
        win::child_item(WC_LISTVIEW, "", attribute_labels_id, LVS_REPORT | WS_BORDER, 0, 25, 81, 297),
        button("Add Attribute", add_attribute_id, 0, 325, 57),
        button("Edit", edit_attribute_id, 58, 325, 57),
        button("Delete", delete_attribute_id, 117, 325, 57),
        button("Load Attributes", load_attributes_id, 176, 325, 57),
        button("Save Attributes", save_attributes_id, 238, 325, 57),
        button("Map Attributes", map_attributes_id, 298, 325, 57),
        button("Create Report", create_report_id, 435, 325, 72, BS_DEFPUSHBUTTON),
        button("OK", IDOK, 509, 325, 50, BS_DEFPUSHBUTTON),
        button("Cancel", IDCANCEL, 564, 325, 50),
    };
    return t;
}

// Registers the template during static initialisation. The constructor hands just the template's
// name to CDialog, so the template has to be known before the first window is made.
[[maybe_unused]] const bool template_registered =
    (win::register_dialog_resource(define_attributes_template, define_attributes_form()), true);

cl_define_attributes_dlg*& innermost_window() {
    static cl_define_attributes_dlg* window = nullptr;
    return window;
}

bool is_partner_edition() { return global_variables().get_global_bool("btplan_is_qadro_5d", 0, 0); }

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

// The order is the order on screen from left to right; layout_controls walks this array.
constexpr int left_buttons[] = {add_attribute_id,  edit_attribute_id,  delete_attribute_id,
                                load_attributes_id, save_attributes_id, map_attributes_id};

}  // namespace

int run_define_attributes_dialog(CWnd* parent) {
    cl_define_attributes_dlg dialog(parent);
    return static_cast<int>(dialog.DoModal());
}

bool run_attribute_window_action(HWND pane, attribute_window_action action) {
    // The owner is tried before the parent. The permanent lookup finds only windows that already
    // have a CWnd object, and the cast turns away those of another class.
    for (HWND candidate : {::GetWindow(pane, GW_OWNER), ::GetParent(pane)}) {
        if (!candidate) continue;
        if (auto* window = dynamic_cast<cl_define_attributes_dlg*>(CWnd::FromHandlePermanent(candidate))) {
            window->run_action(action);
            return true;
        }
    }
    return false;
}

int add_or_edit_attribute(bool edit, const std::string& name, CWnd* parent) {
    return cl_define_attributes_dlg::add_or_edit_attribute(edit, name, parent);
}

cl_define_attributes_dlg::cl_define_attributes_dlg(CWnd* parent) : CDialog(define_attributes_template, parent) {
    auto& globals = global_variables();
    show_inactive = globals.get_global_bool("btplan_show_inactive", 0, 0) ? 1 : 0;
    show_dc_attributes = globals.get_global_bool("btplan_show_dc_attributes", 0, 0) ? 1 : 0;
    show_all_settings = globals.get_global_bool("btplan_show_all_settings", 0, 0) ? 1 : 0;
    // Each window remembers the one that was innermost before it, so a nested window can give the
    // place back when it is destroyed.
    outer_window_ = innermost_window();
    innermost_window() = this;
}

cl_define_attributes_dlg::~cl_define_attributes_dlg() {
    if (innermost_window() == this) innermost_window() = outer_window_;
    // The panes are separate pop-up windows. A pane that was never loaded, or whose window no
    // longer exists, is passed over.
    for (cl_dialog_holder* pane : {&definition_buttons_pane, &ok_buttons_pane})
        if (cl_dynamic_dialog* dialog = pane->get(); dialog && ::IsWindow(dialog->m_hWnd)) dialog->DestroyWindow();
}

cl_define_attributes_dlg* cl_define_attributes_dlg::open_window() { return innermost_window(); }

const message_map* cl_define_attributes_dlg::GetMessageMap() const {
    using self = cl_define_attributes_dlg;
    // Built once, at the first call, and shared by all windows of the class; messages not listed
    // go on to the map of CDialog.
    static const message_map map{CDialog::GetMessageMap(), {
        on_control(BN_CLICKED, show_inactive_id, &self::OnBnClickedShowInactive),
        on_control(BN_CLICKED, show_dc_attributes_id, &self::OnBnClickedShowDcAttributes),
        on_control(BN_CLICKED, show_all_settings_id, &self::OnBnClickedShowAll),
        on_control(BN_CLICKED, save_attributes_id, &self::OnBnClickedSave),
        on_control(BN_CLICKED, load_attributes_id, &self::OnBnClickedLoad),
        on_control(BN_CLICKED, create_report_id, &self::OnBnClickedCreateReport),
        on_control(BN_CLICKED, map_attributes_id, &self::OnBnClickedMapAttributes),
        on_control(BN_CLICKED, add_attribute_id, &self::OnBnClickedAdd),
        on_control(BN_CLICKED, edit_attribute_id, &self::OnBnClickedEdit),
        on_control(BN_CLICKED, delete_attribute_id, &self::OnBnClickedDelete),
        on_command(show_model_attributes_id, &self::OnShowModelAttributes),
        on_notify(NM_CLICK, attribute_grid_id, &self::OnNMClickList),
        on_notify(NM_RCLICK, attribute_grid_id, &self::OnNMRclickList),
        on_notify(HDN_ENDDRAG, 0, &self::OnHdnHeaderChange),
        on_notify(HDN_ITEMCHANGINGA, 0, &self::OnHdnHeaderChange),
    }};
    return &map;
}

void cl_define_attributes_dlg::DoDataExchange(CDataExchange* dx) {
    // Attaches grid to its control, which is why OnSize tests grid.m_hWnd before it lays anything
    // out. The three switches are copied to the check boxes or back, depending on the direction of
    // the exchange.
    DDX_Control(dx, attribute_grid_id, grid);
    DDX_Check(dx, show_inactive_id, show_inactive);
    DDX_Check(dx, show_dc_attributes_id, show_dc_attributes);
    DDX_Check(dx, show_all_settings_id, show_all_settings);
}

BOOL cl_define_attributes_dlg::OnInitDialog() {
    // Comes first because it runs the data exchange that attaches the grid; the layout and the
    // display of the rows depend on it.
    CDialog::OnInitDialog();
    window_icon = LoadIcon(nullptr, MAKEINTRESOURCE(is_partner_edition() ? partner_window_icon : standard_window_icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window_icon));
    Tarnplan_Common().report_data.fill_report_fields_array();
    // The placement is restored before the layout, which measures the client area the window then
    // has.
    restore_placement_from_registry(this, define_attributes_registry_key, 0);
    layout_controls();
    ShowWindow(SW_SHOW);
    SetWindowText(current_application().display_name + " - Define Attributes and Formulas");
    if (CMenu* system_menu = GetSystemMenu(*this, FALSE)) {
        system_menu->AppendMenu(MF_SEPARATOR);
        // A choice from the system menu arrives as WM_SYSCOMMAND and is therefore handled in
        // OnSysCommand, not through the message map's command entry.
        system_menu->AppendMenu(MF_STRING, show_model_attributes_command, "Show Model Attributes");
    }
    try {
        reload_and_redisplay_attributes();
    } catch (const std::exception&) {
        ZLN_TRACE("cl_define_attributes_dlg::OnInitDialog", 2, 0);
        trace("Error during reload_and_redisplay_attributes()");
    }
    position_saving_on = true;
    return TRUE;
}

void cl_define_attributes_dlg::OnOK() {
    // The grid must be read while its window still exists, so this comes before EndDialog. Cancel
    // ends the window without this step.
    update_fields_from_list(true);
    EndDialog(IDOK);
}

void cl_define_attributes_dlg::run_action(attribute_window_action action) {
    switch (action) {
    case attribute_window_action::add: OnBnClickedAdd(); break;
    case attribute_window_action::edit: OnBnClickedEdit(); break;
    case attribute_window_action::remove: OnBnClickedDelete(); break;
    case attribute_window_action::load: OnBnClickedLoad(); break;
    case attribute_window_action::save: OnBnClickedSave(); break;
    // Goes through OnOK and not straight to EndDialog, so that a pane's OK also takes over the
    // grid's edits.
    case attribute_window_action::ok: OnOK(); break;
    case attribute_window_action::cancel: EndDialog(IDCANCEL); break;
    }
}

void cl_define_attributes_dlg::reload_and_redisplay_attributes() {
    // Size and move messages raised by the redraw must not overwrite the stored placement. Both
    // steps below catch their exceptions, so saving is switched on again at the end.
    position_saving_on = false;
    auto& data = Tarnplan_Common().report_data;
    data.report_fields.remove_all();
    data.insert_position = 0;
    try {
        data.fill_report_fields_array();
    } catch (const std::exception&) {
        ZLN_TRACE("cl_define_attributes_dlg::reload_and_redisplay_attributes", 1, 0);
        trace("Try/Catch Error during fill_report_fields_array()");
    }
    // A separate try block: when filling fails, the grid is still redrawn with whatever the
    // definitions hold.
    try {
        redraw_list_controls();
    } catch (const std::exception&) {
        ZLN_TRACE("cl_define_attributes_dlg::reload_and_redisplay_attributes", 1, 0);
        trace("Try/Catch Error during redraw_list_controls()");
    }
    position_saving_on = true;
}

// field is a reference to one of the window's switch members. UpdateData changes that member
// before it is read for the global; passed by value, it would store the state from before the
// click.
void cl_define_attributes_dlg::on_show_toggle(const char* handler, const char* global, const int& field) {
    // Edits are taken from the grid while it still shows the old rows, since the redraw below
    // builds it anew.
    update_fields_from_list(false);
    UpdateData(TRUE);
    set_global_bool_value(global, field != 0, 0);
    position_saving_on = false;
    try {
        redraw_list_controls();
    } catch (const std::exception&) {
        ZLN_TRACE(handler, 1, 0);
        trace("Try/Catch Error during redraw_list_controls()");
    }
    position_saving_on = true;
}

void cl_define_attributes_dlg::OnBnClickedShowInactive() {
    on_show_toggle("cl_define_attributes_dlg::OnBnClickedShowInactive", "btplan_show_inactive", show_inactive);
}

void cl_define_attributes_dlg::OnBnClickedShowDcAttributes() {
    on_show_toggle("cl_define_attributes_dlg::OnBnClickedShowDcAttributes", "btplan_show_dc_attributes",
                   show_dc_attributes);
}

void cl_define_attributes_dlg::OnBnClickedShowAll() {
    on_show_toggle("cl_define_attributes_dlg::OnBnClickedShowAll", "btplan_show_all_settings", show_all_settings);
}

// Save and Load share this kind, so each edition offers its own type of file in both pickers.
std::string cl_define_attributes_dlg::attributes_file_kind() const { return is_partner_edition() ? "qdv" : "qja"; }

void cl_define_attributes_dlg::OnBnClickedSave() {
    {
        ZLN_TRACE("cl_define_attributes_dlg::OnBnClickedSave", 9, 0);
        trace("cl_define_attributes_dlg::OnBnClickedSave");
    }
    update_fields_from_list(true);
    std::string start = get_global_String_value("tplan_last_attributes_file", 0, 0);
    // Browsing starts at the file used last, or in the project folder when there is none yet.
    if (start.empty()) start = get_project_folder();
    std::string path;
    // Giving up the picker leaves the remembered file as it was; the edits already taken from the
    // grid stay in the definitions.
    if (!browse_for_file(this, "Save Attributes File", start, path, attributes_file_kind(), 2)) return;
    set_global_String_value("tplan_last_attributes_file", path, 0);
    auto& data = Tarnplan_Common().report_data;
    data.fill_report_fields_array();
    data.save_report_data_to_file(path);
}

void cl_define_attributes_dlg::OnBnClickedLoad() {
    {
        ZLN_TRACE("cl_define_attributes_dlg::OnBnClickedLoad", 9, 0);
        trace("cl_define_attributes_dlg::OnBnClickedLoad");
    }
    std::string start = get_global_String_value("tplan_last_attributes_file", 0, 0);
    if (start.empty()) start = get_project_folder();
    std::string path;
    if (!browse_for_file(this, "Load Attributes File", start, path, attributes_file_kind(), 0)) return;
    set_global_String_value("tplan_last_attributes_file", path, 0);
    auto& data = Tarnplan_Common().report_data;
    data.fill_report_fields_array();
    data.load_report_data_from_file(path);
    // Empties report_fields and fills it again, so the rows shown come from
    // fill_report_fields_array and not directly from the array as the load left it.
    reload_and_redisplay_attributes();
}

void cl_define_attributes_dlg::OnBnClickedCreateReport() {
    // The report is made by a Ruby command, which cannot see edits that are still only in the
    // grid.
    update_fields_from_list(true);
    run_rb_command("tplan_create_report");
}

void cl_define_attributes_dlg::OnBnClickedMapAttributes() {
    update_fields_from_list(true);
    load_map_attributes_dialog(this, "");
}

void cl_define_attributes_dlg::OnShowModelAttributes() { show_model_attributes(this); }

void cl_define_attributes_dlg::OnSysCommand(UINT id, LPARAM lparam) {
    // Windows uses the low four bits of a system command for itself, so they are masked off before
    // the comparison.
    if ((id & 0xFFF0) == show_model_attributes_command)
        show_model_attributes(this);
    else
        CDialog::OnSysCommand(id, lparam);
}

// Serves both the end of a column drag and a change of a header item; for either one, a nonzero
// result tells the header control not to carry it out.
void cl_define_attributes_dlg::OnHdnHeaderChange(NMHDR* nm, LRESULT* result) {
    *result = is_attribute_header_change_refused(nm);
}

void cl_define_attributes_dlg::load_partner_panes() {
    if (panes_loaded_) return;
    // Set before loading, so a pane that fails to load is not tried again at each resize, and a
    // nested layout call returns at once.
    panes_loaded_ = true;
    for (auto [name, holder] : {std::pair{ok_buttons_pane_name, &ok_buttons_pane},
                                std::pair{definition_buttons_pane_name, &definition_buttons_pane}}) {
        cl_dynamic_dialog* pane = dlg_load_dialog_ex(name, this, "", 1, 0, true).dialog;
        if (!pane) continue;
        // Without caption and frame the pop-up looks like a part of this window.
        pane->ModifyStyle(WS_THICKFRAME | DS_MODALFRAME | WS_CAPTION, 0);
        pane->ModifyStyleEx(0, WS_EX_MDICHILD);
        *holder = cl_dialog_holder(pane);
    }
}

void cl_define_attributes_dlg::layout_controls() {
    RECT client{};
    GetClientRect(&client);
    const int w = client.right, h = client.bottom;
    // The sizes are measured before anything moves, because the positions of OK and Create Report
    // are counted from the right edge through the widths of their neighbours.
    const RECT ok = get_child_rect_in_client(m_hWnd, IDOK), cancel = get_child_rect_in_client(m_hWnd, IDCANCEL);
    const RECT create = get_child_rect_in_client(m_hWnd, create_report_id);
    const int ok_height = height_of(ok);
    const int button_top = h - ok_height - 4;
    // With a client width of 900, Cancel 75 wide and Create Report 108 wide, Cancel starts at 813,
    // OK at 741 (68 wide plus a gap of 4) and Create Report at 629.
    const int cancel_x = w - width_of(cancel) - 12;
    auto move = [&](int id, int x, int y, int cx, int cy) {
        // A control that does not exist is skipped, so one list of moves can serve whatever the
        // window contains.
        if (HWND child = ::GetDlgItem(m_hWnd, id)) ::MoveWindow(child, x, y, cx, cy, TRUE);
    };
    move(IDCANCEL, cancel_x, button_top, 68, height_of(cancel));
    move(IDOK, cancel_x - 72, button_top, 68, ok_height);
    const int create_x = cancel_x - 72 - 4 - width_of(create);
    move(create_report_id, create_x, button_top, width_of(create), ok_height);
    if (HWND labels = ::GetDlgItem(m_hWnd, attribute_labels_id)) ::ShowWindow(labels, SW_HIDE);

    int grid_bottom = button_top - 8;
    if (is_partner_edition()) {
        // The template's buttons are hidden, not destroyed: their rectangles are still measured
        // above, and their handlers do the work for the panes.
        for (int id : {IDOK, IDCANCEL, create_report_id})
            if (HWND child = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(child, SW_HIDE);
        for (int id : left_buttons)
            if (HWND child = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(child, SW_HIDE);
        load_partner_panes();
        // The panes are owned pop-ups: they are placed in screen coordinates.
        auto place = [this](cl_dynamic_dialog* pane, int x, int y, int cx, int cy) {
            POINT at{x, y};
            ClientToScreen(&at);
            pane->MoveWindow(at.x, at.y, cx, cy, TRUE);
        };
        // Without the OK pane this stays at the full width, and the definition pane then gets the
        // whole row less 4 pixels.
        int ok_pane_left = w;
        if (cl_dynamic_dialog* pane = ok_buttons_pane.get()) {
            RECT r{};
            pane->GetWindowRect(&r);
            ok_pane_left = w - width_of(r);
            place(pane, ok_pane_left, h - height_of(r), width_of(r), height_of(r));
        }
        if (cl_dynamic_dialog* pane = definition_buttons_pane.get()) {
            RECT r{};
            pane->GetWindowRect(&r);
            // For a client height of 500 and a pane 40 high, the pane starts at 462 and the grid
            // ends at 460.
            const int top = h - height_of(r) + 2;
            place(pane, 0, top, std::max(0, ok_pane_left - 4), height_of(r));
            grid_bottom = top - 2;
        }
    } else {
        const RECT add = get_child_rect_in_client(m_hWnd, add_attribute_id);
        int row_top = button_top;
        // Estimates the row from six buttons as wide as Add plus 25 pixels for gaps. At a width of
        // 86 that is 541, so with Create Report at 540 the six move up to a row of their own and
        // the grid ends above them; at 629 they all share one row.
        if (6 * width_of(add) + 25 >= create_x) {
            row_top = button_top - (ok_height + 4);
            grid_bottom = row_top - 4;
        }
        int x = 4;
        for (int id : left_buttons) {
            const RECT r = get_child_rect_in_client(m_hWnd, id);
            move(id, x, row_top, width_of(r), height_of(r));
            // Add is followed by a gap of 8 pixels and the others by 4, which sets it slightly
            // apart.
            x += width_of(r) + (id == add_attribute_id ? 8 : 4);
        }
    }

    int x = 4, check_height = 0;
    for (int id : {show_inactive_id, show_dc_attributes_id, show_all_settings_id}) {
        const RECT r = get_child_rect_in_client(m_hWnd, id);
        move(id, x, 4, width_of(r), height_of(r));
        x += width_of(r) + 4;
        // The grid starts below the tallest check box: boxes 16 and 18 high put it at 4 + 18 + 4 =
        // 26.
        check_height = std::max(check_height, height_of(r));
    }
    const int grid_top = 4 + check_height + 4;
    // In a very low window the space between the check boxes and the buttons can be negative; the
    // height then becomes 0.
    move(attribute_grid_id, 4, grid_top, w - 8, std::max(0, grid_bottom - grid_top));
    save_window_position();
}

void cl_define_attributes_dlg::save_window_position() {
    // A minimised window is not stored, so the next opening does not start from the place of an
    // icon.
    if (!position_saving_on || IsIconic()) return;
    save_placement_to_registry(this, define_attributes_registry_key);
}

void cl_define_attributes_dlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    invalidate_size_grip_19(this);
    // Size messages can arrive before the data exchange has attached the grid, when there is
    // nothing to lay out yet. Afterwards the layout also stores the new size through
    // save_window_position.
    if (grid.m_hWnd) layout_controls();
}

void cl_define_attributes_dlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    save_window_position();
}

BOOL cl_define_attributes_dlg::OnEraseBkgnd(CDC* dc) { return erase_with_size_grip(this, dc); }

VALUE dll_call_tplan_define_attributes(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_tplan_define_attributes", {
        run_define_attributes_dialog(CWnd::FromHandle(get_skp_dll_app().get_sketchup_window()));
        return Qtrue;
    });
}

VALUE dll_call_tplan_check_model_attributes(VALUE, const VALUE*) {
    return ZLN_FRAMED("Tarnplan_calls::dll_call_tplan_check_model_attributes", {
        reread_tplan_attributes_in_model();
        return Qtrue;
    });
}

}  // namespace zln
