// The extended list's cell records and the operations its owner dialogs call.
#include "zln/dialog_runtime/xlist/xlist_ctrl.h"

#include <algorithm>
#include <utility>

#include "platform/win/core/resources.h"

namespace zln {
namespace {

// Keeps a record of colours, check state, boldness and combo data for each cell beside the text
// that the list view holds. The records lie row after row in one vector, found at row x columns +
// column, so the columns must be in place before rows are inserted and their number must not
// change while rows exist. The cell setters check the cell, change the record or text and repaint
// it through InvalidateCell. A changed check state also goes up to the column's header, whose
// image shows whether the whole column is checked.
constexpr COLORREF default_colour = static_cast<COLORREF>(-1);

// A button-face byte moved halfway to white.
COLORREF lighter_face(COLORREF c) {
    // Rounds down: 240 becomes 240 + 15 / 2 = 247, and 255 stays 255.
    auto half = [](unsigned v) { return v + (255 - v) / 2; };
    return RGB(half(GetRValue(c)), half(GetGValue(c)), half(GetBValue(c)));
}

}  // namespace

CXListCtrl::CXListCtrl() : edit_(std::make_unique<CEdit>()) { read_colours(); }

CXListCtrl::~CXListCtrl() {
    // The drop-down's window is destroyed while the rest of the list object still exists.
    close_drop_down();
    edit_.reset();
}

void CXListCtrl::read_colours() {
    colours_[face] = GetSysColor(COLOR_BTNFACE);
    colours_[highlight_face] = GetSysColor(COLOR_BTNHIGHLIGHT);
    colours_[held_frame] = GetSysColor(COLOR_BTNSHADOW);
    colours_[button_face] = GetSysColor(COLOR_BTNFACE);
    colours_[light_face] = lighter_face(colours_[button_face]);
    colours_[frame_shadow] = GetSysColor(COLOR_BTNSHADOW);
    colours_[button_text] = GetSysColor(COLOR_BTNTEXT);
    colours_[grey_text] = GetSysColor(COLOR_GRAYTEXT);
    colours_[highlight] = GetSysColor(COLOR_HIGHLIGHT);
    colours_[highlight_text] = GetSysColor(COLOR_HIGHLIGHTTEXT);
    colours_[window] = GetSysColor(COLOR_WINDOW);
    colours_[window_text] = GetSysColor(COLOR_WINDOWTEXT);
}

void CXListCtrl::subclass_header() {
    // Called from PreSubclassWindow and from OnCreate. The flag is set only on success, so a call
    // made before the header exists leaves the work to the later one.
    if (header_subclassed_ || !m_hWnd) return;
    HWND header = reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
    if (header && header_.SubclassWindow(header)) header_subclassed_ = 1;
}

void CXListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    subclass_header();
}

// A list made by the object gets its header while it is created, after the object took it over.
int CXListCtrl::OnCreate(CREATESTRUCT* cs) {
    int result = CListCtrl::OnCreate(cs);
    subclass_header();
    return result;
}

bool CXListCtrl::is_valid(int row, int column) const {
    return row >= 0 && row < GetItemCount() && column >= 0 && column < GetColumnCount();
}

int CXListCtrl::GetColumnCount() const {
    // Asks the list window directly, so the count does not depend on the header being subclassed;
    // without a header it is 0.
    HWND header = reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

const XLISTCTRLDATA* CXListCtrl::GetCellData(int row, int column) const {
    // In a list of 4 columns, row 1, column 2 is record 6. A negative column counts as 0, but the
    // upper end is the caller's to check: row 0, column 5 would be the record of row 1, column 1.
    // The wide type keeps the product from overflowing.
    long long index = static_cast<long long>(std::max(column, 0)) + static_cast<long long>(row) * GetColumnCount();
    if (row < 0 || index < 0 || index >= static_cast<long long>(records_.size())) return nullptr;
    // The pointer holds only until rows are inserted or cleared, as the vector may then move its
    // records.
    return &records_[static_cast<size_t>(index)];
}

XLISTCTRLDATA* CXListCtrl::GetCellData(int row, int column) {
    return const_cast<XLISTCTRLDATA*>(std::as_const(*this).GetCellData(row, column));
}

int CXListCtrl::InsertItem(int row, const char* text) {
    return InsertItemWithColors(row, text, colours_[window_text], colours_[window]);
}

// The row's records go in at the row's place, so that later rows keep their own.
int CXListCtrl::InsertItemWithColors(int row, const char* text, COLORREF text_colour, COLORREF background_colour) {
    if (row < 0) return -1;
    // The list may place the item elsewhere than asked, for instance at the end for a row past it,
    // so the records go by the index returned.
    int index = CListCtrl::InsertItem(row, text);
    if (index < 0) return index;
    int n = GetColumnCount();
    XLISTCTRLDATA cell;
    cell.text_colour = colours_[window_text];
    cell.background_colour = colours_[window];
    std::vector<XLISTCTRLDATA> row_records(static_cast<size_t>(std::max(n, 0)), cell);
    // The given colours apply to the first column only; the other cells start with the window's.
    if (!row_records.empty()) {
        row_records[0].text_colour = text_colour;
        row_records[0].background_colour = background_colour;
    }
    // With 3 columns, a row put in at 2 gets records 6 to 8. The bound keeps the place inside the
    // vector when it holds fewer records.
    size_t at = std::min(records_.size(), static_cast<size_t>(index) * row_records.size());
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(at), row_records.begin(), row_records.end());
    // A starting value only: later insertions do not renumber it, and cells are looked up by row,
    // not by this.
    CListCtrl::SetItemData(index, static_cast<DWORD_PTR>(row) * static_cast<DWORD_PTR>(n));
    return index;
}

int CXListCtrl::SetCellText(int row, int column, const char* text, COLORREF text_colour, COLORREF background_colour) {
    if (!is_valid(row, column)) return 0;
    int result = 1;
    // A null text changes the colours alone, whereas UpdateCellText takes null as an empty text.
    if (text) result = SetItemText(row, column, text);
    if (XLISTCTRLDATA* cell = GetCellData(row, column)) {
        cell->text_colour = text_colour == default_colour ? colours_[window_text] : text_colour;
        cell->background_colour = background_colour == default_colour ? colours_[window] : background_colour;
    }
    InvalidateCell(row, column);
    return result;
}

int CXListCtrl::UpdateCellText(int row, int column, const char* text) {
    if (!is_valid(row, column)) return 0;
    int result = SetItemText(row, column, text ? text : "");
    InvalidateCell(row, column);
    return result;
}

std::string CXListCtrl::GetCellText(int row, int column) const {
    if (!is_valid(row, column)) return {};
    return GetItemText(row, column);
}

void CXListCtrl::update_header_check(int column) {
    // 0 means a header without a check box and -1 a failed query; neither is touched.
    if (GetHeaderCheckedState(column) <= 0) return;
    // Image 2 needs every row checked: with 2 of 3 rows checked the header shows 1.
    SetHeaderCheckedState(column, CountCheckedItems(column) == GetItemCount() ? 2 : 1);
}

int CXListCtrl::SetCellCheck(int row, int column, int state) {
    XLISTCTRLDATA* cell = is_valid(row, column) ? GetCellData(row, column) : nullptr;
    if (!cell) return 0;
    cell->check_state = state;
    InvalidateCell(row, column);
    // Must follow the change of the record, as the count reads the records.
    update_header_check(column);
    return 1;
}

int CXListCtrl::GetCellCheck(int row, int column) const {
    const XLISTCTRLDATA* cell = is_valid(row, column) ? GetCellData(row, column) : nullptr;
    // -1 tells a missing cell from an unchecked one.
    return cell ? cell->check_state : -1;
}

int CXListCtrl::SetCellBold(int row, int column, int bold) {
    XLISTCTRLDATA* cell = is_valid(row, column) ? GetCellData(row, column) : nullptr;
    if (!cell) return 0;
    cell->bold = bold;
    InvalidateCell(row, column);
    return 1;
}

// The record keeps the pointer to the strings, not a copy, so the caller must keep them alive as
// long as the cell uses them. They must be given even when the combo is being turned off.
int CXListCtrl::SetCellComboBox(int row, int column, int is_combo, const combo_strings* strings, int drop_down_lines,
                                int initial_choice) {
    if (!is_valid(row, column) || !strings) return 0;
    // A choice outside the strings falls back to the first one.
    if (initial_choice < 0 || initial_choice >= static_cast<int>(strings->size())) initial_choice = 0;
    XLISTCTRLDATA* cell = GetCellData(row, column);
    if (!cell) return 0;
    cell->combo = is_combo;
    // Turning the combo off clears only the flag; the text and the other combo fields stay.
    if (is_combo) {
        cell->strings = strings;
        cell->drop_down_lines = drop_down_lines;
        cell->initial_choice = initial_choice;
        if (!strings->empty()) SetItemText(row, column, (*strings)[static_cast<size_t>(initial_choice)].c_str());
    }
    InvalidateCell(row, column);
    return 1;
}

DWORD_PTR CXListCtrl::GetItemData(int row) const {
    // An invalid row gives 0, which cannot be told from stored data of 0.
    if (row < 0 || row >= GetItemCount()) return 0;
    return CListCtrl::GetItemData(row);
}

BOOL CXListCtrl::SetItemData(int row, DWORD_PTR data) {
    if (row < 0 || row >= GetItemCount()) return 0;
    return CListCtrl::SetItemData(row, data) ? 1 : 0;
}

BOOL CXListCtrl::DeleteAllItems() {
    // Cleared first, so a lookup made while the list is emptying finds no record instead of an old
    // one.
    records_.clear();
    return CListCtrl::DeleteAllItems();
}

int CXListCtrl::GetHeaderCheckedState(int column) const {
    if (column < 0 || column >= GetColumnCount()) return -1;
    HDITEMA item;
    item.mask = HDI_IMAGE;
    CHeaderCtrl* header = GetHeaderCtrl();
    return header && header->GetItem(column, &item) ? item.iImage : -1;
}

BOOL CXListCtrl::SetHeaderCheckedState(int column, int state) {
    if (column < 0 || column >= GetColumnCount()) return 0;
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header) return 0;
    HDITEMA item;
    item.mask = HDI_FORMAT;
    // The present format is read first, so that adding the image flag keeps the column's alignment
    // and caption flags.
    header->GetItem(column, &item);
    item.mask = HDI_IMAGE | HDI_FORMAT;
    item.iImage = state;
    item.fmt |= HDF_IMAGE;
    BOOL done = header->SetItem(column, &item);
    header->Invalidate();
    return done;
}

int CXListCtrl::CountCheckedItems(int column) const {
    if (column < 0 || column >= GetColumnCount()) return 0;
    int count = 0;
    for (int row = 0; row < GetItemCount(); ++row) {
        const XLISTCTRLDATA* cell = GetCellData(row, column);
        if (cell && cell->check_state == 1) ++count;
    }
    return count;
}

void CXListCtrl::InvalidateCell(int row, int column) {
    RECT r{};
    if (!is_valid(row, column) || !GetCellRect(row, column, LVIR_BOUNDS, r)) return;
    CWnd::InvalidateRect(&r, TRUE);
    // Paints at once instead of waiting for the next paint message, so changing many cells in a
    // loop repaints once per cell.
    UpdateWindow();
}

BOOL CXListCtrl::GetCellRect(int row, int column, int kind, RECT& rect) const {
    if (!is_valid(row, column)) return 0;
    BOOL done = GetSubItemRect(row, column, kind, rect);
    // For the first column the list view reports the bounds of the whole row, so the right edge is
    // taken from where column 1 begins.
    if (column == 0 && GetColumnCount() > 1) {
        RECT next{};
        GetSubItemRect(row, 1, LVIR_BOUNDS, next);
        rect.right = next.left;
    }
    return done;
}

bool CXListCtrl::is_row_selected(int row) const { return (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0; }

bool CXListCtrl::is_row_enabled(int row) const {
    // The first column's record speaks for the whole row; a row without records counts as
    // disabled.
    const XLISTCTRLDATA* first = GetCellData(row, 0);
    return first && first->enabled;
}

UINT CXListCtrl::column_alignment(int column) const {
    HDITEMA item;
    item.mask = HDI_FORMAT;
    CHeaderCtrl* header = GetHeaderCtrl();
    // A column that cannot be read is treated as left-aligned.
    if (!header || !header->GetItem(column, &item)) return DT_LEFT;
    if (item.fmt & HDF_CENTER) return DT_CENTER;
    if (item.fmt & HDF_RIGHT) return DT_RIGHT;
    return DT_LEFT;
}

// The receiver is the parent; without one, the owner.
void CXListCtrl::send_to_parent(const char* message_name, int row, int column, bool post) {
    HWND receiver = ::GetParent(m_hWnd);
    if (!receiver) receiver = ::GetWindow(m_hWnd, GW_OWNER);
    if (!::IsWindow(receiver)) return;
    // Without a name the message is the fixed cell-edited one, not a registered one.
    UINT message = message_name ? xlist_message(message_name) : XLISTCTRL_CELL_EDITED;
    // Posting lets the caller finish before the receiver acts; sending waits for the receiver.
    if (post)
        ::PostMessage(receiver, message, static_cast<WPARAM>(row), column);
    else
        ::SendMessage(receiver, message, static_cast<WPARAM>(row), column);
}

void CXListCtrl::close_drop_down() {
    if (!drop_down_) return;
    // The window goes before the object, which still has to handle the messages of its
    // destruction.
    if (drop_down_->m_hWnd) drop_down_->DestroyWindow();
    drop_down_.reset();
}

bool make_list_check_images(CImageList& images) {
    HBITMAP strip = LoadBitmap(nullptr, MAKEINTRESOURCE(list_check_bitmap_id));
    if (!strip) return false;
    // The strip is added only if the list could be made; its pixels in the mask colour become
    // transparent.
    bool made = images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 3) &&
                ImageList_AddMasked(images.m_hImageList, strip, list_check_bitmap_mask) >= 0;
    // Reached on success and failure alike; the image list has its own copy of the pixels.
    DeleteObject(strip);
    return made;
}

}  // namespace zln
