// Painting of the extended list: every cell through custom draw (text, check-box and combo cells with
// the selection colours), the drop-down opened by a held combo button, and the empty list's text.
#include <algorithm>

#include "platform/win/afx/afx_paint_dc.h"
#include "zln/dialog_runtime/xlist/xlist_ctrl.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Paints each cell during the list control's custom draw and holds the message map that also
// routes input to its handlers. OnCustomDraw takes the colours from the cell's record, hands the
// cell to the combo, check-box or text painter, and tells the control to skip its own drawing.
// Painting also changes state: a combo cell with no text receives its initial choice, and a held
// button stores its rectangle for the combo timer and opens the drop-down. System colours come
// from the cached colours_, which is read again when they change.
constexpr int text_inset = 2;
constexpr int check_left = 9;
constexpr int check_max_height = 14;
constexpr int check_text_gap = 4;
constexpr int scroll_bar_width = 11;
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);

// LineTo leaves out the end point, so callers pass an end one pixel further. The pen stays
// selected, so the caller must select the old one again before its pens are destroyed.
void line(CDC* dc, CPen& pen, int x1, int y1, int x2, int y2) {
    dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// The drop-down arrow: lines of 5, 3 and 1 pixels, each one lower and one further right.
void draw_arrow(CDC* dc, CPen& pen, int x, int y) {
    // With x 10 and y 5 the lines cover x 10 to 14 at y 5, 11 to 13 at y 6, and 12 at y 7.
    for (int i = 0; i < 3; ++i) line(dc, pen, x + i, y + i, x + i + 5 - 2 * i, y + i);
}

}  // namespace

// The map is built once and chained to the base class's map. The Return and button-up messages
// share a handler, so releasing the mouse on a choice commits it as Return does.
const message_map* CXListCtrl::GetMessageMap() const {
    static const message_map map{CListCtrl::GetMessageMap(), {
        on_notify_reflect(NM_CUSTOMDRAW, &CXListCtrl::OnCustomDraw),
        on_notify_reflect_ex(NM_CLICK, &CXListCtrl::OnClick),
        on_notify_reflect_ex(NM_DBLCLK, &CXListCtrl::OnDoubleClickNotify),
        on_notify_reflect_ex(LVN_COLUMNCLICK, &CXListCtrl::OnColumnClick),
        on_message(WM_SYSCOLORCHANGE, &CXListCtrl::OnSysColorChange),
        on_registered_message(WM_XCOMBOLIST_VK_RETURN_NAME, &CXListCtrl::OnComboReturn),
        on_registered_message(WM_XCOMBOLIST_LBUTTONUP_NAME, &CXListCtrl::OnComboReturn),
        on_registered_message(WM_XCOMBOLIST_VK_ESCAPE_NAME, &CXListCtrl::OnComboEscape),
        on_registered_message(WM_XCOMBOLIST_KEYDOWN_NAME, &CXListCtrl::OnComboKeyDown),
    }};
    return &map;
}

// The colours are cached, so without this the cells would keep the old scheme.
LRESULT CXListCtrl::OnSysColorChange(WPARAM, LPARAM) {
    read_colours();
    return Default();
}

void CXListCtrl::OnCustomDraw(NMHDR* nm, LRESULT* result) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
    DWORD stage = cd->nmcd.dwDrawStage;
    // Custom draw goes down one level per answer: the list stage asks for the rows, and the row
    // stage asks for the cells.
    if (stage == CDDS_PREPAINT || stage == CDDS_ITEMPREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYSUBITEMDRAW;
        return;
    }
    if (stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        *result = CDRF_DODEFAULT;
        return;
    }
    int row = static_cast<int>(cd->nmcd.dwItemSpec), column = cd->iSubItem;
    // A position without a record is still painted, as plain text in the window colours.
    const XLISTCTRLDATA* cell = is_valid(row, column) ? GetCellData(row, column) : nullptr;
    COLORREF text = colours_[window_text], background = colours_[window];
    if (cell) {
        // A greyed cell loses its own text colour but keeps its own background.
        text = cell->enabled ? cell->text_colour : colours_[grey_text];
        background = cell->background_colour;
    }
    cd->clrText = text;
    cd->clrTextBk = background;
    RECT r{};
    GetCellRect(row, column, LVIR_BOUNDS, r);
    CDC* dc = CDC::FromHandle(cd->nmcd.hdc);
    // The combo look appears only in a selected row; elsewhere the cell is drawn as text, or as a
    // check box if it has one.
    if (cell && cell->combo && is_row_selected(row))
        DrawComboBox(row, column, dc);
    else if (cell && cell->check_state != -1)
        DrawCheckbox(row, column, dc, text, background, r);
    else
        DrawText(row, column, dc, text, background, r, cell && cell->combo);
    *result = CDRF_SKIPDEFAULT;
}

// Replaces the colours only for a selected row, and without full-row select only in column 0. A
// list with the focus uses the highlight colours. Without the focus it uses the button face if the
// list always shows its selection; otherwise the cell's own colours stay and the selection is not
// visible.
void CXListCtrl::apply_selection_colours(int row, int column, COLORREF& text, COLORREF& background) {
    if (!is_row_selected(row)) return;
    if (!(GetExtendedStyle() & LVS_EX_FULLROWSELECT) && column != 0) return;
    if (::GetFocus() == m_hWnd) {
        text = colours_[highlight_text];
        background = colours_[highlight];
    } else if (GetStyle() & LVS_SHOWSELALWAYS) {
        text = colours_[window_text];
        background = colours_[button_face];
    }
}

void CXListCtrl::DrawText(int row, int column, CDC* dc, COLORREF text, COLORREF background, RECT cell, bool whole_cell) {
    apply_selection_colours(row, column, text, background);
    // The fill comes before the test for empty text, as the control draws nothing itself and an
    // old text would otherwise remain.
    dc->FillSolidRect(&cell, background);
    std::string s = GetItemText(row, column);
    if (s.empty()) return;
    RECT r = cell;
    if (!whole_cell) InflateRect(&r, -text_inset, 0);
    // Right-aligned text keeps off the cell's right edge, where the grid line is drawn over it.
    else if (column_alignment(column) & DT_RIGHT) r.right -= text_inset;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    const XLISTCTRLDATA* record = GetCellData(row, column);
    CFont bold;
    CFont* old = nullptr;
    // The bold font copies the font in use and changes only its weight, so face and size match the
    // other cells.
    if (record && record->bold) {
        LOGFONT lf{};
        dc->GetCurrentFont()->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        bold.CreateFontIndirect(&lf);
        old = dc->SelectObject(&bold);
    }
    dc->DrawText(s, &r, column_alignment(column) | DT_SINGLELINE | DT_VCENTER);
    // The old font goes back before the bold one is destroyed at the end of the method, since a
    // selected GDI object must not be deleted.
    if (old) dc->SelectObject(old);
}

void CXListCtrl::DrawCheckbox(int row, int column, CDC* dc, COLORREF text, COLORREF background, RECT cell) {
    apply_selection_colours(row, column, text, background);
    dc->FillSolidRect(&cell, background);
    const XLISTCTRLDATA* record = GetCellData(row, column);
    // A greyed cell gets only its background, with neither box nor text.
    if (!record || !record->enabled) return;
    // The width is taken from the height before the limit is applied. In a cell from y 20 to 37
    // the box runs from 20 to 36 and is 16 wide; then its height is cut to 14.
    RECT box{cell.left + check_left, cell.top, 0, cell.bottom - 1};
    box.right = box.left + (box.bottom - box.top);
    if (box.bottom - box.top > check_max_height) box.bottom = box.top + check_max_height;
    std::string s = GetItemText(row, column);
    if (s.empty()) {
        int size = box.bottom - box.top;
        // Without text the box is centred. For a cell from x 100 to 160 and y 20 to 37, size is
        // 14, left is 100 + 30 - 7 - 1 = 122 and top is 20 + 8 - 7 = 21, while bottom stays 34.
        // After the step of one pixel below, the box is 13 by 13.
        box.left = cell.left + (cell.right - cell.left) / 2 - size / 2 - 1;
        box.right = box.left + size;
        box.top = cell.top + (cell.bottom - cell.top) / 2 - size / 2;
    }
    dc->FillSolidRect(&box, colours_[window]);
    box.left += 1;
    dc->DrawEdge(&box, EDGE_SUNKEN, BF_RECT);
    if (record->check_state == 1) {
        CPen pen(PS_SOLID, 1, is_row_enabled(row) ? black : colours_[grey_text]);
        CPen* old = dc->SelectObject(&pen);
        // The tick is seven upright strokes of 3 pixels, drawn from right to left. Measured from
        // the box's corner, x runs from 9 to 3 and the tops are 3, 4, 5, 6, 7, 6, 5, which gives
        // the long arm and then the short one.
        int x = box.left + 9, y = box.top + 3;
        for (int i = 0; i < 7; ++i) {
            dc->MoveTo(x, y);
            dc->LineTo(x, y + 3);
            --x;
            y += i < 4 ? 1 : -1;
        }
        dc->SelectObject(old);
    }
    if (s.empty()) return;
    // The text is always left-aligned after the box, whatever the column's alignment.
    RECT r{box.right + check_text_gap, cell.top, cell.right, cell.bottom};
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    dc->DrawText(s, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
}

void CXListCtrl::DrawComboBox(int row, int column, CDC* dc) {
    RECT r{};
    XLISTCTRLDATA* record = GetCellData(row, column);
    if (!record || !GetCellRect(row, column, LVIR_BOUNDS, r)) return;
    // The frame is one pixel taller than the cell, and set in by one on the left and two on the
    // right.
    r.bottom += 1;
    r.left += 1;
    r.right -= 2;
    CPen black_pen(PS_SOLID, 1, black), shadow_pen(PS_SOLID, 1, colours_[frame_shadow]), white_pen(PS_SOLID, 1, white);
    // line() leaves its pen selected, so the pen found here is put back at the end, before the
    // local pens are destroyed.
    CPen* old_pen = dc->GetCurrentPen();
    line(dc, black_pen, r.left, r.bottom - 1, r.right + 1, r.bottom - 1);
    line(dc, black_pen, r.left, r.bottom, r.right + 1, r.bottom);
    line(dc, shadow_pen, r.right - 1, r.top, r.right - 1, r.bottom);
    line(dc, black_pen, r.right, r.top, r.right, r.bottom);
    line(dc, shadow_pen, r.left, r.top, r.right, r.top);
    line(dc, white_pen, r.left + 1, r.top + 1, r.right - 1, r.top + 1);
    line(dc, shadow_pen, r.left, r.top, r.left, r.bottom);
    line(dc, white_pen, r.left + 1, r.top + 1, r.left + 1, r.bottom - 1);
    RECT inner = r;
    InflateRect(&inner, -2, -2);
    dc->FillSolidRect(&inner, colours_[light_face]);

    // The button is a square at the right end. A cell from x 100 to 200 and y 20 to 37 gives a
    // frame from 101 to 198 and 20 to 38, so the button starts at 199 - 18 = 181 and after
    // shrinking covers 183 to 197. Its left edge matches the press zone in OnLButtonDown.
    RECT button{r.right + 1 - (r.bottom - r.top), r.top, r.right + 1, r.bottom};
    InflateRect(&button, -2, -2);
    std::string s = GetItemText(row, column);
    const combo_strings* choices = record->strings;
    // The initial choice becomes the cell's real text the first time the cell is drawn as a combo.
    // An index outside the array is ignored. Later paints find a text and do not store it again.
    if (s.empty() && choices && record->initial_choice >= 0 && record->initial_choice < static_cast<int>(choices->size())) {
        s = (*choices)[static_cast<size_t>(record->initial_choice)];
        SetItemText(row, column, s.c_str());
    }
    if (!s.empty()) {
        RECT text{r.left + 2, r.top - 1, button.left - 1, r.bottom};
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(is_row_enabled(row) ? colours_[window_text] : colours_[grey_text]);
        dc->SetBkColor(colours_[window]);
        dc->DrawText(s, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
    if (record->drop_down_lines >= 2) {
        if (!record->combo_pressed) {
            dc->DrawEdge(&button, EDGE_RAISED, BF_RECT);
            InflateRect(&button, -2, -2);
            dc->FillSolidRect(&button, colours_[button_face]);
            draw_arrow(dc, black_pen, button.left + 1, button.top + 2);
        } else {
            // Stored before the rectangle shrinks, so the combo timer tests the cursor against the
            // whole button, frame included.
            button_rect_ = button;
            CBrush frame(colours_[held_frame]);
            dc->FrameRect(&button, &frame);
            InflateRect(&button, -1, -1);
            dc->FillSolidRect(&button, colours_[button_face]);
            // Counted from the same outer rectangle, the arrow sits one pixel further right and
            // down than on the raised button, so it looks pushed in.
            draw_arrow(dc, black_pen, button.left + 3, button.top + 4);
            // The held cell can be painted many times, and the test keeps it to one drop-down.
            if (!drop_down_) open_drop_down(row, column, dc, r);
        }
    }
    dc->SelectObject(old_pen);
}

// The drop-down hangs below the cell, as wide as it, as many cell heights tall as it has lines.
void CXListCtrl::open_drop_down(int row, int column, CDC* dc, const RECT& cell) {
    const XLISTCTRLDATA* record = GetCellData(row, column);
    drop_down_ = std::make_unique<CXComboList>(this);
    combo_row_ = row;
    combo_column_ = column;
    // The rectangle passed in is the frame from DrawComboBox. With 101 to 198 and 20 to 38, the
    // drop-down starts at y 37, is 96 wide, and with 10 lines is 16 * 10 = 160 high.
    RECT d{cell.left, cell.bottom - 1, cell.right - 1, 0};
    d.bottom = d.top + (cell.bottom - cell.top - 2) * record->drop_down_lines;
    // A popup window is placed in screen coordinates, while the cell's rectangle is in client
    // coordinates.
    CWnd::ClientToScreen(&d);
    drop_rect_ = d;
    register_xcombo_list_class();
    if (!drop_down_->CreateEx(0, xcombo_list_class, "", WS_POPUP | WS_VISIBLE | WS_BORDER, d.left, d.top,
                              d.right - d.left, d.bottom - d.top, m_hWnd, nullptr)) {
        cl_trace trace(__FILE__, __LINE__, "CXListCtrl::DrawComboBox");
        trace("COuld not create list box");
        return;
    }
    text_before_drop_down_.clear();
    // Made once and kept in a member, since WM_SETFONT hands over only the handle and the font
    // must outlive the list box's use of it.
    if (!drop_down_font_made_) {
        LOGFONT lf{};
        dc->GetCurrentFont()->GetLogFont(&lf);
        drop_down_font_made_ = drop_down_font_.CreateFontIndirect(&lf) ? 1 : 0;
    }
    CListBox& list = drop_down_->list_box;
    if (drop_down_font_made_) list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(drop_down_font_.m_hObject), FALSE);
    // Empty strings are left out, so an index in the list box can differ from the index in the
    // array; the choice is therefore read back as text.
    if (record->strings)
        for (const std::string& choice : *record->strings)
            if (!choice.empty()) list.AddString(choice.c_str());
    std::string s = GetItemText(row, column);
    int selection = -1;
    if (!s.empty()) {
        // A text that matches no choice gives -1, which becomes 0, so the first choice is selected
        // while the cell keeps its text.
        selection = std::max(0, list.FindStringExact(-1, s.c_str()));
    } else if (list.GetCount() > 0) {
        // A cell still empty takes the first choice at once. With no choices either, selection
        // stays -1 and nothing is selected.
        list.GetText(0, s);
        SetItemText(row, column, s.c_str());
        selection = 0;
    }
    list.SetCurSel(selection);
    // Escape gives back what the cell showed, also a text that matches no choice.
    text_before_drop_down_ = s;
    drop_down_->Activate(scroll_bar_width);
}

void CXListCtrl::OnPaint() {
    // The control paints first, which also validates the window; the notice for an empty list is
    // then drawn over the result.
    Default();
    if (GetItemCount() == 0) draw_empty_text();
}

void CXListCtrl::draw_empty_text() {
    CClientDC dc(this);
    RECT r{};
    GetWindowRect(&r);
    ScreenToClient(&r);
    RECT first{};
    // The area starts below the header, so the fill does not cover the column titles. A header
    // without columns leaves the top unchanged.
    if (CHeaderCtrl* header = GetHeaderCtrl(); header && header->GetItemRect(0, &first)) r.top = first.bottom;
    dc.FillSolidRect(&r, colours_[window]);
    r.top += 10;
    dc.SetTextColor(colours_[window_text]);
    dc.SetBkColor(colours_[window]);
    CGdiObject* old = dc.SelectStockObject(ANSI_VAR_FONT);
    dc.DrawText(xlist_empty_text, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    // The stock font is taken out of the device context before the context is released.
    dc.SelectObject(old);
}

}  // namespace zln
