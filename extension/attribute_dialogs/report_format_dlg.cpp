// The Report Format window: its template, placement in the registry, layout, the grid of format
// properties, clicks, the header rules, OK, and the model's attribute text on its system menu.
#include "extension/attribute_dialogs/report_format_dlg.h"

#include <algorithm>

#include "extension/attribute_dialogs/attribute_windows.h"
#include "extension/tarn_plan_common.h"
#include "platform/win/afx/menus.h"
#include "platform/win/afx/message_map.h"
#include "platform/win/core/resources.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/dialog_runtime/special_windows/text_box.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Shows report attributes as grid columns and their format properties as rows, with a second,
// disabled list for the row labels. OnInitDialog restores the placement, lays the window out and
// fills both lists, and only then lets moves and sizes be saved. Cells are typed into or chosen
// from lists, and dragging a header changes the report order. The definitions are written on OK,
// which finds each one by its column heading, takes over its cells and position, and saves them
// together.
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);

win::dialog_template report_format_form() {
    win::dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT | DS_FIXEDSYS;
    t.title = "Report Format";
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 569, t.cy = 132;
    const DWORD list_style = LVS_REPORT | LVS_ALIGNLEFT | WS_BORDER | WS_TABSTOP;
    t.items = {
        win::child_item(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 457, 111, 50, 14),
        win::child_item(WC_BUTTON, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 512, 111, 50, 14),
        win::child_item(WC_LISTVIEW, "", attribute_grid_id, list_style | LVS_SINGLESEL | LVS_EDITLABELS, 59, 25, 503,
                        74),
        win::child_item(WC_LISTVIEW, "", attribute_labels_id, list_style | WS_DISABLED, 0, 26, 60, 73),
        win::child_item(WC_STATIC, "Drag attribute headers to change report order. ", report_format_hint_id, SS_LEFT,
                        65, 1, 154, 8),
    };
    return t;
}

// The comma expression registers the template while globals are initialised, before a dialog can
// be built from it. The constant itself is not read, hence the attribute.
[[maybe_unused]] const bool template_registered =
    (win::register_dialog_resource(report_format_template, report_format_form()), true);

// The whole heading of the header item, however long.
std::string header_text(CHeaderCtrl* header, int index, int& order) {
    std::vector<char> buffer(256);
    for (;;) {
        HDITEMA item;
        item.mask = HDI_TEXT | HDI_ORDER;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        buffer[0] = '\0';
        // The empty heading makes OnBnClickedOk skip the column, so the unset order is not used.
        if (!header->GetItem(index, &item)) return {};
        order = item.iOrder;
        std::string text(buffer.data());
        // A text that fills the buffer may have been cut, so the buffer is doubled and the item
        // read again. With 256 bytes, 254 characters are accepted, while 255 lead to another round
        // with 512.
        if (text.size() + 1 < buffer.size()) return text;
        buffer.resize(buffer.size() * 2);
    }
}

// The definition's value as the row's choices are compared with it.
std::string compared_value(const cl_report_field& field, int entry) {
    // take_cell makes the way back, so a property chosen from a list needs a case in both. Title
    // and minimum width have none here, since fill_list_controls writes typed cells straight from
    // the definition.
    switch (entry) {
    case 3: return choice_key(field.alignment);
    case 4: return choice_key(field.sformat);
    // A value of -1 becomes a single blank, which no trimmed choice key can equal, so
    // find_initial_choice falls back to the first choice.
    case 5: return field.idecimals == -1 ? std::string(" ") : format("%d", field.idecimals);
    case 7: return field.blank_if_zero ? "true" : "false";
    case 8: return field.show_total ? "true" : "false";
    default: return {};
    }
}

// Writes the cell of the row's entry into the definition.
void take_cell(cl_report_field& field, int entry, const std::string& text) {
    switch (entry) {
    case 1:
        field.stitle = text;
        if (text.find("XXX") != std::string::npos) {
            ZLN_TRACE("cl_report_format_dlg::OnBnClickedOk", 0, 0);
            trace("report_field.stitle: %s", text);
        }
        break;
    case 2: field.imin_width = atoi_text(text); break;
    case 3: field.alignment = trim_blanks(text); break;
    case 4: field.sformat = trim_blanks(text); break;
    case 5: {
        std::string decimals = trim_blanks(text);
        // A blank cell and "All" both store -1; " 2 " stores 2.
        field.idecimals = decimals.empty() || decimals == "All" ? -1 : atoi_text(decimals);
        break;
    }
    // Only "true", in whatever case and with blanks around it, sets the flag; other text, an empty
    // cell included, clears it.
    case 7: field.blank_if_zero = choice_key(text) == "true"; break;
    case 8: field.show_total = choice_key(text) == "true"; break;
    default: break;
    }
}

}  // namespace

// Gives choices and stored values one common form: " Right " and "right" both become "right".
std::string choice_key(const std::string& text) { return to_lower_ascii(trim_blanks(text)); }

// The value must already be in the form compared_value gives, as only the choices are normalised
// here. Both no match and an empty list answer 0, so the caller must check for an empty list
// before using the index.
int find_initial_choice(const std::vector<std::string>& choices, const std::string& value) {
    for (size_t i = 0; i < choices.size(); ++i)
        if (choice_key(choices[i]) == value) return static_cast<int>(i);
    return 0;
}

bool is_attribute_header_change_refused(const NMHDR* nm) {
    const auto* header = reinterpret_cast<const NMHEADERA*>(nm);
    switch (nm->code) {
    // Column 0 is the hidden one in the grid; refusing its changes keeps the user from pulling it
    // open.
    case HDN_ITEMCHANGINGA: return header->iItem == 0;
    // Column 0 can neither be dragged nor lose its place: dropping column 3 at order 0 is refused,
    // at order 1 it is allowed. The item pointer can be null, so it is tested first.
    case HDN_ENDDRAG: return header->iItem == 0 || (header->pitem && header->pitem->iOrder == 0);
    default: return false;
    }
}

BOOL erase_with_size_grip(CWnd* window, CDC* dc) {
    // The qualified call runs CWnd's own handler; a plain one could come back here through the
    // dialog's override. The grip is drawn afterwards, or erasing would wipe it out.
    BOOL erased = window->CWnd::OnEraseBkgnd(dc);
    draw_size_grip_19(window, dc);
    return erased;
}

void save_placement_to_registry(CWnd* window, const std::string& key) {
    RECT r{};
    window->GetWindowRect(&r);
    // A window exactly at 0, 0 is not stored, so the earlier placement stays in the registry.
    if (r.left == 0 && r.top == 0) return;
    set_registry_int_data(registry_root::current_user, key + "\\X", r.left, 0);
    set_registry_int_data(registry_root::current_user, key + "\\Y", r.top, 0);
    // Sizes are stored, not the right and bottom edges. A window from 100 to 700 gives X 100 and W
    // 600, and restoring adds them up to 700 again.
    set_registry_int_data(registry_root::current_user, key + "\\W", r.right - r.left, 0);
    set_registry_int_data(registry_root::current_user, key + "\\H", r.bottom - r.top, 0);
}

void restore_placement_from_registry(CWnd* window, const std::string& key, int default_value) {
    const std::string path = "HKEY_CURRENT_USER\\" + key + "\\";
    int x = get_int_from_registry(path + "X", default_value, true);
    int y = get_int_from_registry(path + "Y", default_value, true);
    int w = get_int_from_registry(path + "W", default_value, true);
    int h = get_int_from_registry(path + "H", default_value, true);
    // A default of -1, as get_globals passes, fails this test, so without a stored size the window
    // stays where it was created. X and Y are not tested, since they can be negative on a second
    // monitor.
    if (w <= 0 || h <= 0) return;
    RECT r{x, y, x + w, y + h};
    move_window_onto_screen(window, r);
}

void show_model_attributes(CWnd* parent) {
    ZLN_TRACE("show_model_attributes", 0, 0);
    // Run for its effect on the global that the next line reads.
    run_rb_command("show_attributes_for_model");
    std::string text = get_global_String_value("tplan_model_attributes", 0, 0);
    cl_text_box box(parent, text, "Query");
}

int run_report_format_dialog(CWnd* parent) {
    cl_report_format_dlg dialog(parent);
    return static_cast<int>(dialog.DoModal());
}

cl_report_format_dlg::cl_report_format_dlg(CWnd* parent) : CDialog(report_format_template, parent) {}

// Built once, on the first call, and chained to CDialog's map for everything not listed. The
// header notifications use id 0 because that is the id of the header control inside a list view,
// so they are not tied to the grid's own id.
const message_map* cl_report_format_dlg::GetMessageMap() const {
    static const message_map map{CDialog::GetMessageMap(), {
        on_notify(NM_CLICK, attribute_grid_id, &cl_report_format_dlg::OnNMClickList1),
        on_control(BN_CLICKED, IDOK, &cl_report_format_dlg::OnBnClickedOk),
        on_notify(HDN_ENDDRAG, 0, &cl_report_format_dlg::OnHdnEndDrag),
        on_notify(HDN_ITEMCHANGINGA, 0, &cl_report_format_dlg::OnHdnItemChanging),
    }};
    return &map;
}

void cl_report_format_dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, attribute_grid_id, grid);
    DDX_Control(dx, attribute_labels_id, row_labels);
}

BOOL cl_report_format_dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // FALSE asks for the window's own copy of the system menu, which may be changed. An id
    // appended here must have its low four bits clear, since OnSysCommand masks them off.
    if (CMenu* system_menu = GetSystemMenu(*this, FALSE)) {
        system_menu->AppendMenu(MF_SEPARATOR);
        system_menu->AppendMenu(MF_STRING, show_model_attributes_command, "Show Model Attributes");
    }
    // The placement is restored before the layout, so the controls are fitted to the restored
    // size.
    get_globals();
    resize();
    ShowWindow(SW_SHOW);
    fill_list_controls();
    // Set last, because the moves and the layout above reach save_window_placement, which would
    // otherwise store start-up sizes.
    initialised = true;
    return TRUE;
}

void cl_report_format_dlg::get_globals() {
    // A placement that cannot be restored is traced and must not keep the dialog from opening.
    try {
        restore_placement_from_registry(this, report_format_registry_key, -1);
    } catch (...) {
        ZLN_TRACE("cl_report_format_dlg::get_globals", 0, 0);
        trace("ERROR in Move Window");
    }
}

void cl_report_format_dlg::resize() {
    RECT client{};
    GetClientRect(&client);
    RECT ok = get_child_rect_in_client(m_hWnd, IDOK), cancel = get_child_rect_in_client(m_hWnd, IDCANCEL);
    // Laid out from the bottom right corner. With a client area of 900 by 300 and buttons 68 by
    // 23, the top is 273, Cancel starts at 820 and OK at 748, which leaves a gap of 4 between
    // them.
    const int button_top = client.bottom - (ok.bottom - ok.top) - 4;
    const int cancel_x = client.right - (cancel.right - cancel.left) - 12;
    if (HWND button = ::GetDlgItem(m_hWnd, IDCANCEL))
        ::MoveWindow(button, cancel_x, button_top, 68, cancel.bottom - cancel.top, TRUE);
    if (HWND button = ::GetDlgItem(m_hWnd, IDOK))
        ::MoveWindow(button, cancel_x - 72, button_top, 68, ok.bottom - ok.top, TRUE);

    int top = 4;
    if (::GetDlgItem(m_hWnd, report_format_hint_id)) top = get_child_rect_in_client(m_hWnd, report_format_hint_id).bottom + 4;
    const int bottom = button_top - 8;
    RECT labels = get_child_rect_in_client(m_hWnd, attribute_labels_id);
    // The labels keep the width fit_label_column gave them and the grid takes the rest. Labels 100
    // wide in a client area of 900 put the grid at 104 with a width of 792.
    const int labels_width = labels.right - labels.left;
    if (HWND list = ::GetDlgItem(m_hWnd, attribute_labels_id)) {
        ::MoveWindow(list, 4, top, labels_width, bottom - top, TRUE);
        ::PostMessage(list, WM_SHOWWINDOW, TRUE, 0);
    }
    if (HWND list = ::GetDlgItem(m_hWnd, attribute_grid_id)) {
        ::MoveWindow(list, 4 + labels_width, top, client.right - 4 - (4 + labels_width), bottom - top, TRUE);
        ::PostMessage(list, WM_SHOWWINDOW, TRUE, 0);
    }
    Invalidate();
    save_window_placement();
}

void cl_report_format_dlg::save_window_placement() {
    // A minimised window reports a place off the screen, which must not replace the stored one.
    if (!initialised || IsIconic()) return;
    save_placement_to_registry(this, report_format_registry_key);
}

void cl_report_format_dlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    invalidate_size_grip_19(this);
    // Size messages can arrive before DoDataExchange has attached the grid, and the layout needs
    // the controls.
    if (grid.m_hWnd) resize();
}

void cl_report_format_dlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    save_window_placement();
}

BOOL cl_report_format_dlg::OnEraseBkgnd(CDC* dc) { return erase_with_size_grip(this, dc); }

void cl_report_format_dlg::OnSysCommand(UINT id, LPARAM lparam) {
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing. Everything else must reach CDialog, or moving and closing from the title bar
    // would stop working.
    if ((id & 0xFFF0) == show_model_attributes_command)
        show_model_attributes(this);
    else
        CDialog::OnSysCommand(id, lparam);
}

// The row labels' list wide enough for its longest label; the grid takes the rest of the width. Answers
// the column's width (the column is made once: its header refuses the user's and later changes).
int cl_report_format_dlg::fit_label_column(const std::vector<std::string>& labels) {
    constexpr int label_text_margins = 10;  // the list's margins left and right of a label's text, and a gap
    // The heading is measured along with the labels, so it is not cut off when all labels are
    // shorter.
    int longest = row_labels.GetStringWidth("Attributes");
    for (const std::string& label : labels) longest = std::max(longest, row_labels.GetStringWidth(label.c_str()));
    const int column = longest + label_text_margins;
    RECT outside{}, inside{};
    row_labels.GetWindowRect(&outside);
    row_labels.GetClientRect(&inside);
    // Outer width less client width: 120 outside and 99 inside give 21. A longest text of 80 then
    // makes a column of 90 and a list of 111.
    int frame = (outside.right - outside.left) - inside.right;  // borders and the vertical bar
    // A bar the list draws over its own client area still takes the column's room.
    if ((row_labels.GetStyle() & WS_VSCROLL) && frame < ::GetSystemMetrics(SM_CXVSCROLL))
        frame += ::GetSystemMetrics(SM_CXVSCROLL);
    RECT placed = get_child_rect_in_client(m_hWnd, attribute_labels_id);
    row_labels.MoveWindow(placed.left, placed.top, column + frame, placed.bottom - placed.top, TRUE);
    // Reads the new label width back from the window and moves the grid up against it.
    resize();
    return column;
}

void cl_report_format_dlg::fill_list_controls() {
    ZLN_TRACE("cl_report_format_dlg::fill_list_controls", 0, 0);
    const auto& table = report_column_table();
    // Translates a row number into an index of the column table, for clicks and for OK as well. If
    // entries 1, 2 and 4 belong in this dialog, row 2 stands for entry 4.
    row_entries_.clear();
    for (int entry = 1; entry < report_column_count; ++entry)
        if (table[entry].in_format_dialog) row_entries_.push_back(entry);

    // The row labels.
    row_labels.ModifyStyle(LVS_EDITLABELS | LVS_NOSCROLL, LVS_REPORT | WS_VSCROLL | WS_HSCROLL);
    row_labels.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
    std::vector<std::string> labels;
    for (int entry : row_entries_) labels.push_back(format("%s: ", table[entry].header_text));
    // The width is worked out before the column exists, and it depends on the scroll bar style, so
    // ModifyStyle has to come earlier.
    row_labels.InsertColumn(0, "Attributes", LVCFMT_RIGHT, fit_label_column(labels));
    if (make_list_check_images(label_images_)) row_labels.GetHeaderWnd()->SetImageList(&label_images_);
    row_labels.SendMessage(WM_SETREDRAW, FALSE, 0);
    for (size_t r = 0; r < row_entries_.size(); ++r)
        row_labels.InsertItemWithColors(static_cast<int>(r), labels[r].c_str(), black, ::GetSysColor(COLOR_BTNFACE));
    row_labels.SendMessage(WM_SETREDRAW, TRUE, 0);

    // The grid: a hidden column 0, then the definitions in report order.
    grid.ModifyStyle(LVS_EDITLABELS | LVS_NOSCROLL, LVS_REPORT | WS_VSCROLL | WS_HSCROLL);
    grid.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP);
    auto& common = Tarnplan_Common();
    const int n = common.get_sorted_report_field_indexes(false);
    // Grid column k shows columns[k - 1], as column 0 is the hidden one. The pointers lead into
    // the shared definition list, which must not grow or shrink while they are in use.
    std::vector<cl_report_field*> columns;
    for (int k = 0; k < n; ++k)
        columns.push_back(&common.report_data.report_fields.element_at(common.sorted_field_indexes.element_at(k)));
    grid.InsertColumn(0, "", LVCFMT_LEFT, 0);
    for (int k = 1; k <= n; ++k) {
        const cl_report_field& field = *columns[k - 1];
        if (field.stitle.find("XXX") != std::string::npos) trace("FDR_TITLE: %s", field.stitle);
        // Six pixels a character, but at least 100: a title of 20 characters gives 120, one of 10
        // gives 100.
        const int width = std::max(100, 6 * static_cast<int>(field.stitle.size()));
        // The heading is the definition's name, not its title, because OnBnClickedOk finds the
        // definition by it.
        grid.InsertColumn(k, field.sname.c_str(), choice_key(field.alignment) == "right" ? LVCFMT_RIGHT : LVCFMT_LEFT,
                          width);
    }
    if (make_list_check_images(grid_images_)) grid.GetHeaderWnd()->SetImageList(&grid_images_);
    grid.editing_enabled = 1;

    held_choices_.clear();
    // Drawing is off while the cells are filled and must be switched on again below, or the grid
    // would stay unpainted.
    grid.SendMessage(WM_SETREDRAW, FALSE, 0);
    for (size_t r = 0; r < row_entries_.size(); ++r) {
        const int row = static_cast<int>(r);
        const auto& entry = table[row_entries_[r]];
        grid.InsertItem(row, "");
        if (entry.edit_in_place) {
            for (int k = 0; k <= n; ++k) {
                const cl_report_field* field = k == 0 ? nullptr : columns[k - 1];
                std::string text;
                // A typed row is either the title, column id 1, or the minimum width; another
                // typed property would need its own case here.
                if (field) text = entry.column_id == 1 ? field->stitle : format("%d", field->imin_width);
                grid.SetCellText(row, k, text.c_str(), black, white);
                if (entry.column_id == 1) grid.SetCellBold(row, k, 1);
            }
            continue;
        }
        // An entry without choices gets an empty list, so the pointer can be used below without a
        // test.
        report_choice_list choices = entry.choices ? entry.choices : std::make_shared<const combo_strings>();
        // The cells are handed a plain pointer, so a share is held here to keep each list alive
        // after this loop.
        held_choices_.push_back(choices);
        grid.SetCellText(row, 0, "", black, white);
        for (int k = 1; k <= n; ++k) {
            const int initial = find_initial_choice(*choices, compared_value(*columns[k - 1], entry.column_id));
            grid.SetCellText(row, k, "", black, white);
            grid.SetCellComboBox(row, k, 1, choices.get(), std::max(10, static_cast<int>(choices->size())), initial);
            // The initial index is 0 for an empty list too, hence the test before it is used.
            grid.SetCellText(row, k, choices->empty() ? "" : (*choices)[initial].c_str(), black, white);
        }
    }
    grid.SendMessage(WM_SETREDRAW, TRUE, 0);
    grid.Invalidate();
}

void cl_report_format_dlg::OnNMClickList1(NMHDR* nm, LRESULT* result) {
    *result = 0;
    // The row comes from the selection, while the column comes from the notification.
    const int row = grid.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        ZLN_TRACE("cl_report_format_dlg::OnNMClickList1", 0, 0);
        trace("No items were selected!\n");
        return;
    }
    const int column = reinterpret_cast<const NMITEMACTIVATE*>(nm)->iSubItem;
    // The row is checked against the table before it is used as an index.
    const bool typed = row < static_cast<int>(row_entries_.size()) &&
                       report_column_table()[row_entries_[static_cast<size_t>(row)]].edit_in_place;
    // Only a typed cell outside the hidden column opens the editor; a click elsewhere ends the
    // edit in progress.
    if (column > 0 && column < grid.GetColumnCount() && typed)
        grid.BeginCellEdit(row, column);
    else
        grid.EndCellEdit(true);
}

void cl_report_format_dlg::OnHdnEndDrag(NMHDR* nm, LRESULT* result) { *result = is_attribute_header_change_refused(nm); }

void cl_report_format_dlg::OnHdnItemChanging(NMHDR* nm, LRESULT* result) {
    *result = is_attribute_header_change_refused(nm);
}

void cl_report_format_dlg::OnBnClickedOk() {
    ZLN_TRACE("cl_report_format_dlg::OnBnClickedOk", 0, 0);
    // Comes first, so that an edit still open is finished before the cells are read.
    grid.EndCellEdit(true);
    auto& data = Tarnplan_Common().report_data;
    CHeaderCtrl* header = grid.GetHeaderWnd();
    const int column_count = grid.GetColumnCount();
    for (int column = 0; column < column_count; ++column) {
        int order = 0;
        const std::string heading = trim_blanks(header_text(header, column, order));
        if (heading.empty()) continue;
        cl_report_field* field = nullptr;
        // Found by name because the columns follow the report order, so their numbers do not match
        // the list's indexes.
        for (int i = 0; i < data.report_fields.get_size() && !field; ++i)
            if (data.report_fields.element_at(i).sname == heading) field = &data.report_fields.element_at(i);
        if (!field) continue;
        // The column number stays as it was created; the order tells where the header was dragged.
        // A column moved to the front of the definitions gets 1, since the hidden column holds 0.
        field->report_order = order;
        std::string blank_if_zero_text;
        for (size_t r = 0; r < row_entries_.size(); ++r) {
            std::string text = grid.GetCellText(static_cast<int>(r), column);
            if (row_entries_[r] == 7) blank_if_zero_text = text;
            take_cell(*field, row_entries_[r], text);
        }
        trace("%d, %s FDR_BLANK_IF_ZERO: %s", column, field->stitle, blank_if_zero_text);
    }
    // Saved once, after all columns are taken over. A definition without a column here keeps its
    // values and its order.
    data.save_report_fields_in_sketchup();
    EndDialog(IDOK);
}

}  // namespace zln
