// The Define Attributes grid: which definitions are listed, how each cell shows its value (text,
// check box, drop-down or greyed), clicks that start typing in place, and the read-back of every row
// into its definition with the corrections the switches need.
#include <algorithm>

#include "extension/attribute_dialogs/define_attributes_dlg.h"
#include "extension/attribute_dialogs/report_format_dlg.h"
#include "extension/tarn_plan_common.h"
#include "platform/gfx/afx_gdi.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Carries attribute definitions from the shared report data into grid rows and back.
// redraw_list_controls rebuilds the columns and rows from the definitions, calling fill_row for
// those that is_listed lets through; update_fields_from_list goes the other way and finds each
// row's definition by name. Both directions use the same column ids, which also index the column
// table and the held choice lists. A refill shows the definitions, not what the cells held, so
// changes made in the grid must be read back before it.
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
// Without the show-all switch the grid stops after column 12, report_column; columns 13 to 20
// exist only in the full layout.
constexpr int basic_column_count = 13;

// The grid's columns by their column-table ids.
enum grid_column : int {
    // The order is binding: each value is a grid position and a table index, and the read-back
    // loops from suppress_column to is_list_column as one unbroken run of switches.
    name_column, title_column, width_column, align_column, format_column, decimals_column, multi_line_column,
    blank_if_zero_column, total_column, extend_from_column, view_column, edit_column, report_column,
    suppress_column, substitutions_column, on_instance_column, skip_if_column, no_drill_column, is_list_column,
    calculation_column, list_in_column
};

bool begins_with(const std::string& text, std::string_view start) { return text.compare(0, start.size(), start) == 0; }

bool is_dc_name(const std::string& name) { return begins_with(to_upper_ascii(name), "DC: "); }

// The cell of the column is shown greyed for this definition.
bool is_greyed(const cl_report_field& field, int column) {
    // An extended definition can be neither viewed nor edited on its own, so a filled extend_from
    // greys both columns.
    if (column == view_column) return begins_with(field.sname, "$count") || !field.extend_from.empty();
    if (column != edit_column) return false;
    // "$iname" is the one "$" name that stays editable, and a calculation leaves the cell open
    // only if it starts with "DEF:".
    return (begins_with(field.sname, "$") && field.sname != "$iname") || is_dc_name(field.sname) ||
           !field.extend_from.empty() || field.is_list ||
           (!field.calculation.empty() && !begins_with(field.calculation, "DEF:"));
}

// Ties a switch column to its field for both filling and read-back. Null marks a column that is
// not a switch, which fill_row uses to choose between a check box and a drop-down.
bool* flag_of(cl_report_field& field, int column) {
    switch (column) {
    case multi_line_column: return &field.multi_line;
    case blank_if_zero_column: return &field.blank_if_zero;
    case total_column: return &field.show_total;
    case view_column: return &field.allow_view;
    case edit_column: return &field.allow_edit;
    case report_column: return &field.allow_report;
    case suppress_column: return &field.suppress_from_report;
    case substitutions_column: return &field.do_substitutions;
    case on_instance_column: return &field.on_instance;
    case skip_if_column: return &field.skip_if;
    case no_drill_column: return &field.no_drill;
    case is_list_column: return &field.is_list;
    default: return nullptr;
    }
}

// The value a drop-down column compares its choices with, lower-cased.
std::string drop_down_value(const cl_report_field& field, int column) {
    switch (column) {
    case align_column: return choice_key(field.alignment);
    case format_column: return choice_key(field.sformat);
    // -1 stands for no fixed number of decimals and becomes an empty value here; the read-back
    // turns an empty cell or "All" into -1 again.
    case decimals_column: return field.idecimals == -1 ? std::string() : format("%d", field.idecimals);
    case extend_from_column: return to_lower_ascii(field.extend_from);
    case list_in_column: return choice_key(field.list_in);
    default: return {};
    }
}

bool is_listed(const cl_report_field& field, bool show_inactive, bool show_dc) {
    // A definition with a blank name is a separator row, listed whatever the switches say.
    if (trim_blanks(field.sname).empty()) return true;
    const bool inactive = !field.allow_view && !field.allow_edit && !field.allow_report;
    if (!inactive) return true;
    // An inactive definition, with view, edit and report all off, depends on one switch only: "DC:
    // " names follow show_dc, the rest follow show_inactive.
    return is_dc_name(field.sname) ? show_dc : show_inactive;
}

int header_text_width(CXListCtrl& grid, const std::string& text) {
    CDC* dc = grid.GetDC();
    if (!dc) return 50;
    // The grid's own font has to be selected, or the text would be measured in the device
    // context's default font. The old font goes back before the context is released.
    HGDIOBJ old = ::SelectObject(dc->m_hDC, reinterpret_cast<HGDIOBJ>(grid.SendMessage(WM_GETFONT, 0, 0)));
    SIZE extent = dc->GetTextExtent(text);
    ::SelectObject(dc->m_hDC, old);
    grid.ReleaseDC(dc);
    // Adds 12 pixels of padding with a floor of 50: a 30-pixel text gives 50, an 80-pixel text
    // gives 92.
    return std::max(50, static_cast<int>(extent.cx) + 12);
}

}  // namespace

void cl_define_attributes_dlg::redraw_list_controls() {
    ZLN_TRACE("cl_define_attributes_dlg::redraw_list_controls", 0, 0);
    auto& globals = global_variables();
    show_inactive = globals.get_global_bool("btplan_show_inactive", 0, 0) ? 1 : 0;
    show_dc_attributes = globals.get_global_bool("btplan_show_dc_attributes", 0, 0) ? 1 : 0;
    show_all_settings = globals.get_global_bool("btplan_show_all_settings", 0, 0) ? 1 : 0;
    auto& data = Tarnplan_Common().report_data;
    definitions_shown = data.report_fields.get_size();

    // An open cell editor is ended first, because the row and column it belongs to are about to be
    // deleted.
    grid.EndCellEdit(true);
    grid.DeleteAllItems();
    while (grid.GetColumnCount() > 0) grid.DeleteColumn(0);
    grid.hit_test_column_0 = false;
    grid.ModifyStyle(LVS_EDITLABELS, LVS_REPORT | WS_VSCROLL | WS_HSCROLL);
    grid.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);

    const auto& table = report_column_table();
    const int columns = show_all_settings ? report_column_count : basic_column_count;
    for (int i = 0; i < columns; ++i) {
        const auto& entry = table[i];
        const int alignment = i == 0 || entry.data_type == FDT_NUMBER ? LVCFMT_RIGHT : LVCFMT_LEFT;
        // A table width above zero wins; otherwise the column is made wide enough for its header
        // text.
        const int width = i == 0 ? 100 : entry.width > 0 ? entry.width : header_text_width(grid, entry.header_text);
        grid.InsertColumn(i, entry.header_text.c_str(), alignment, width);
    }
    // The header outlives a refill, so the images are made only while it has none. They sit in a
    // member because the header goes on using them.
    if (!grid.GetHeaderWnd()->GetImageList() && make_list_check_images(header_images_))
        grid.GetHeaderWnd()->SetImageList(&header_images_);

    // The cells point at these lists, so they are held until the next refill.
    held_choices_.clear();
    // Every table entry is held, even for columns not shown, so that a column id can index this
    // vector directly. The old lists could be dropped because the cells pointing at them were
    // deleted above.
    for (const auto& entry : table) held_choices_.push_back(entry.choices);

    // Painting is off while the rows go in; the Invalidate after it is switched on again draws
    // them all at once.
    grid.SendMessage(WM_SETREDRAW, FALSE, 0);
    int row = 0;
    for (int index = 0; index < data.report_fields.get_size(); ++index) {
        const cl_report_field& field = data.report_fields.element_at(index);
        if (!is_listed(field, show_inactive != 0, show_dc_attributes != 0)) continue;
        // Row and index drift apart once a definition is left out: if definition 1 of 0, 1 and 2
        // is hidden, definition 2 lands on row 1 and keeps 2 as its item data.
        fill_row(row++, index, field);
    }
    grid.SendMessage(WM_SETREDRAW, TRUE, 0);
    grid.Invalidate();
}

void cl_define_attributes_dlg::fill_row(int row, int index, const cl_report_field& field) {
    const int columns = grid.GetColumnCount();
    grid.InsertItemWithColors(row, field.sname.c_str(), black, ::GetSysColor(COLOR_BTNFACE));
    grid.SetItemData(row, static_cast<DWORD_PTR>(index));
    const bool separator = trim_blanks(field.sname).empty();
    for (int column = 1; column < columns; ++column) {
        if (separator) {
            grid.SetCellText(row, column, (" " + field.stitle).c_str(), black, ::GetSysColor(COLOR_BTNFACE));
            continue;
        }
        if (is_greyed(field, column)) {
            grid.SetCellText(row, column, " ", black, ::GetSysColor(COLOR_BTNFACE));
            // Disabling the cell matters beyond its look, since the read-back takes a disabled
            // switch as off.
            if (XLISTCTRLDATA* cell = grid.GetCellData(row, column)) cell->enabled = 0;
            continue;
        }
        switch (column) {
        case title_column:
            // The leading blank is only for display; the read-back trims it off.
            grid.SetCellText(row, column, (" " + field.stitle).c_str(), black, white);
            grid.SetCellBold(row, column, 1);
            continue;
        case width_column: grid.SetCellText(row, column, format("%d", field.imin_width).c_str(), black, white); continue;
        case calculation_column: grid.SetCellText(row, column, (" " + field.calculation).c_str(), black, white); continue;
        default: break;
        }
        grid.SetCellText(row, column, "", black, white);
        const report_choice_list& choices = held_choices_[static_cast<size_t>(column)];
        // Switch columns pass through here too, so a column without choices in the table stays a
        // plain empty cell.
        if (!choices || choices->empty()) continue;
        if (bool* flag = flag_of(const_cast<cl_report_field&>(field), column)) {
            grid.SetCellCheck(row, column, *flag ? 1 : 0);
            continue;
        }
        const std::string value = drop_down_value(field, column);
        // A value that matches no choice leaves the first one selected.
        int initial = 0;
        for (size_t i = 0; i < choices->size(); ++i)
            if (choice_key((*choices)[i]) == value) {
                initial = static_cast<int>(i);
                break;
            }
        // The cell gets a bare pointer into held_choices_. The size argument is at least 10: 4
        // choices give 10, 25 give 25.
        grid.SetCellComboBox(row, column, 1, choices.get(), std::max(10, static_cast<int>(choices->size())), initial);
        grid.SetCellText(row, column, (*choices)[static_cast<size_t>(initial)].c_str(), black, white);
    }
}

// Writes the rows into the definitions in memory; store also saves them to the model. Separators
// and rows whose name matches no definition are skipped, and with duplicate names the first
// definition is the one written.
void cl_define_attributes_dlg::update_fields_from_list(bool store) {
    ZLN_TRACE("cl_define_attributes_dlg::update_fields_from_list", 0, 0);
    grid.EndCellEdit(true);
    show_all_settings = global_variables().get_global_bool("btplan_show_all_settings", 0, 0) ? 1 : 0;
    // The switch may already be on while the grid still has its 13 basic columns, so the column
    // count is checked too; reading absent cells would wipe the extra settings.
    const bool all_columns = show_all_settings != 0 && grid.GetColumnCount() >= report_column_count;
    auto& data = Tarnplan_Common().report_data;
    for (int row = 0; row < grid.GetItemCount(); ++row) {
        const std::string name = trim_blanks(grid.GetCellText(row, name_column));
        if (name.empty()) continue;
        cl_report_field* found = nullptr;
        for (auto& field : data.report_fields)
            if (field.sname == name) {
                found = &field;
                break;
            }
        if (!found) continue;
        // Working on a copy of the whole definition keeps the fields that have no column in the
        // current layout.
        cl_report_field field = *found;
        auto text = [&](int column) { return grid.GetCellText(row, column); };
        auto checked = [&](int column) {
            const XLISTCTRLDATA* cell = grid.GetCellData(row, column);
            return cell && cell->enabled && grid.GetCellCheck(row, column) == 1;
        };
        field.stitle = trim_blanks(text(title_column));
        field.imin_width = atoi_text(text(width_column));
        field.alignment = trim_blanks(text(align_column));
        field.sformat = trim_blanks(text(format_column));
        const std::string decimals = trim_blanks(text(decimals_column));
        field.idecimals = decimals.empty() || decimals == "All" ? -1 : atoi_text(decimals);
        field.blank_if_zero = checked(blank_if_zero_column);
        field.show_total = checked(total_column);
        field.multi_line = checked(multi_line_column);
        field.extend_from = trim_blanks(text(extend_from_column));
        field.allow_view = checked(view_column);
        field.allow_edit = checked(edit_column);
        field.allow_report = checked(report_column);
        if (all_columns) {
            // flag_of returns a field for each column in this range, so the pointer needs no null
            // check.
            for (int column = suppress_column; column <= is_list_column; ++column) *flag_of(field, column) = checked(column);
            field.calculation = trim_blanks(text(calculation_column));
            field.list_in = trim_blanks(text(list_in_column));
        }
        // The greyed cells date from the last refill, while extend_from or the calculation may
        // have been changed since, so the limits are applied again to the new values.
        if (field.sname == "$count") field.allow_view = false;
        if (!field.extend_from.empty()) field.allow_view = field.allow_edit = false;
        if (is_dc_name(field.sname) || (begins_with(field.sname, "$") && field.sname != "$iname") ||
            (!field.calculation.empty() && !begins_with(field.calculation, "DEF:")))
            field.allow_edit = false;
        field.sname = trim_blanks(field.sname);
        *found = field;
    }
    if (store) data.save_report_fields_in_sketchup();
}

void cl_define_attributes_dlg::OnNMClickList(NMHDR* nm, LRESULT* result) {
    *result = 0;
    const int column = reinterpret_cast<const NMITEMACTIVATE*>(nm)->iSubItem;
    // Column 20, list_in_column, is the last one; a click beyond it leaves an open editor as it
    // is.
    if (column > 20) return;
    const int row = grid.GetNextItem(-1, LVNI_SELECTED);
    // The range tests come first because the column then indexes the table. Clicking a cell that
    // is not typed in place, or no row at all, ends the edit under way.
    const bool typed = column >= 1 && column < grid.GetColumnCount() && row >= 0 &&
                       grid.GetItemData(row) != static_cast<DWORD_PTR>(-1) &&
                       report_column_table()[static_cast<size_t>(column)].edit_in_place;
    if (typed) {
        grid.editing_enabled = 1;
        grid.BeginCellEdit(row, column);
    } else {
        grid.EndCellEdit(true);
        grid.editing_enabled = 0;
    }
}

}  // namespace zln
