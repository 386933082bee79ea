/*
 * Wraps the header, list view and tree view controls so that callers pass typed arguments instead
 * of message parameters. The items live in the control's window, not in these objects: nearly
 * every method sends one message to m_hWnd and casts the answer, so the window must exist first.
 * Overloads with loose arguments fill an item structure, whose mask says which fields count, and
 * pass it on. A private send in each class covers messages with an int and a pointer; others call
 * SendMessage directly. The one piece of state kept here is the list's header object.
 */
#pragma once
// The class library's list view, header and tree view objects: typed calls that send the controls'
// messages. Owner-drawn items reach DrawItem when the parent reflects WM_DRAWITEM to the object.
#include <string>
#include <vector>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx/cwnd.h"
#include "platform/win/common_controls/list_tree_api.h"

class CHeaderCtrl : public CWnd {
public:
    using CWnd::Create;
    // The using line above keeps the base overloads callable, which this Create would otherwise
    // hide. The same holds for the list and tree classes.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_HEADER, nullptr, style, rect, parent, id);
    }
    int GetItemCount() const { return static_cast<int>(send(HDM_GETITEMCOUNT)); }
    // Returns the index the new item got, or -1 on failure.
    int InsertItem(int index, HDITEMA* item) { return static_cast<int>(send(HDM_INSERTITEMA, index, item)); }
    BOOL DeleteItem(int index) { return static_cast<BOOL>(send(HDM_DELETEITEM, index)); }
    BOOL GetItem(int index, HDITEMA* item) const { return static_cast<BOOL>(send(HDM_GETITEMA, index, item)); }
    BOOL SetItem(int index, HDITEMA* item) { return static_cast<BOOL>(send(HDM_SETITEMA, index, item)); }
    BOOL GetItemRect(int index, RECT* rect) const { return static_cast<BOOL>(send(HDM_GETITEMRECT, index, rect)); }
    BOOL Layout(HDLAYOUT* layout) { return static_cast<BOOL>(send(HDM_LAYOUT, 0, layout)); }
    int HitTest(HDHITTESTINFO* info) { return static_cast<int>(send(HDM_HITTEST, 0, info)); }
    // A null list sends a null handle, which leaves the header without images. The result is the
    // handle of the list used before.
    HIMAGELIST SetImageList(CImageList* list) {
        return reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
    }
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(send(HDM_GETIMAGELIST)); }
    // Order is the position from the left, index the item's own number; they differ once columns
    // are moved. With the order array {2, 0, 1}, OrderToIndex(0) is 2.
    int OrderToIndex(int order) const { return static_cast<int>(send(HDM_ORDERTOINDEX, order)); }
    // The array must have room for count ints. Note that the two arguments are swapped in
    // SetOrderArray.
    BOOL GetOrderArray(int* order, int count) const { return static_cast<BOOL>(send(HDM_GETORDERARRAY, count, order)); }
    BOOL SetOrderArray(int count, int* order) { return static_cast<BOOL>(send(HDM_SETORDERARRAY, count, order)); }
    virtual void DrawItem(DRAWITEMSTRUCT*) {}
    // Takes a WM_DRAWITEM sent back by the parent, calls the virtual DrawItem and reports it as
    // handled; everything else goes to the base. The result pointer may be null.
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override {
        if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wparam, lparam, result);
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
        if (result) *result = TRUE;
        return TRUE;
    }

private:
    // A negative wparam is sign-extended, so -1 arrives as -1. The const on lparam only lets
    // callers pass both kinds of pointer: messages such as HDM_GETITEMA write through it.
    LRESULT send(UINT message, int wparam = 0, const void* lparam = nullptr) const {
        return ::SendMessage(m_hWnd, message, static_cast<WPARAM>(wparam), reinterpret_cast<LPARAM>(lparam));
    }
};

class CListCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id);
    }
    int GetItemCount() const { return static_cast<int>(send(LVM_GETITEMCOUNT)); }
    int InsertItem(const LVITEMA* item) { return static_cast<int>(send(LVM_INSERTITEMA, 0, item)); }
    // Returns the index the item really got, which can differ from the one asked for, for example
    // in a sorted list. Use the result for later calls on the item.
    int InsertItem(int index, const char* text, int image = I_IMAGECALLBACK) {
        LVITEMA item;
        // With the default image the flag stays out and the control ignores iImage. InsertItem(0,
        // "a") sends LVIF_TEXT alone; InsertItem(0, "a", 3) adds LVIF_IMAGE, and image 3 counts.
        item.mask = LVIF_TEXT | (image == I_IMAGECALLBACK ? 0 : LVIF_IMAGE);
        item.iItem = index;
        // The structure's text field is not const because it also serves for reading; an insertion
        // does not write through it.
        item.pszText = const_cast<char*>(text);
        item.iImage = image;
        return InsertItem(&item);
    }
    // The mask must name each field that is to count; arguments without their flag are ignored.
    int InsertItem(UINT mask, int index, const char* text, UINT state, UINT state_mask, int image, LPARAM param) {
        LVITEMA item;
        item.mask = mask;
        item.iItem = index;
        item.pszText = const_cast<char*>(text);
        item.state = state;
        item.stateMask = state_mask;
        item.iImage = image;
        item.lParam = param;
        return InsertItem(&item);
    }
    BOOL DeleteItem(int index) { return static_cast<BOOL>(send(LVM_DELETEITEM, index)); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(send(LVM_DELETEALLITEMS)); }
    BOOL GetItem(LVITEMA* item) const { return static_cast<BOOL>(send(LVM_GETITEMA, 0, item)); }
    BOOL SetItem(const LVITEMA* item) { return static_cast<BOOL>(send(LVM_SETITEMA, 0, item)); }
    // Changes only what the mask names. Sub-item 0 is the item itself, 1 and up are the further
    // columns.
    BOOL SetItem(int index, int sub_item, UINT mask, const char* text, int image, UINT state, UINT state_mask, LPARAM param) {
        LVITEMA item;
        item.mask = mask;
        item.iItem = index;
        item.iSubItem = sub_item;
        item.pszText = const_cast<char*>(text);
        item.iImage = image;
        item.state = state;
        item.stateMask = state_mask;
        item.lParam = param;
        return SetItem(&item);
    }
    // Size includes the terminator, so at most size - 1 characters arrive. The result is the
    // number of characters copied. No mask is needed, as the message itself asks for the text.
    int GetItemText(int index, int sub_item, char* buffer, int size) const {
        LVITEMA item;
        item.iSubItem = sub_item;
        item.pszText = buffer;
        item.cchTextMax = size;
        return static_cast<int>(send(LVM_GETITEMTEXTA, index, &item));
    }
    // Text beyond 4095 characters is cut off. The string is built from the returned length, so a
    // count of 0 gives an empty string.
    std::string GetItemText(int index, int sub_item) const {
        char buffer[4096] = "";
        return std::string(buffer, static_cast<size_t>(GetItemText(index, sub_item, buffer, sizeof buffer)));
    }
    BOOL SetItemText(int index, int sub_item, const char* text) {
        LVITEMA item;
        item.iSubItem = sub_item;
        item.pszText = const_cast<char*>(text);
        return static_cast<BOOL>(send(LVM_SETITEMTEXTA, index, &item));
    }
    // A result of 0 means either a failed call or a stored 0; use GetItem where the difference
    // matters.
    DWORD_PTR GetItemData(int index) const {
        LVITEMA item;
        item.mask = LVIF_PARAM;
        item.iItem = index;
        return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
    }
    // Only LVIF_PARAM is set, so the null text and the zeros are ignored. The sub-item is 0
    // because the value belongs to the whole item.
    BOOL SetItemData(int index, DWORD_PTR data) { return SetItem(index, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(data)); }
    UINT GetItemState(int index, UINT mask) const { return static_cast<UINT>(::SendMessage(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask)); }
    // Only the bits in mask change; the other states stay. An index of -1 applies the change to
    // every item.
    BOOL SetItemState(int index, UINT state, UINT mask) {
        LVITEMA item;
        item.state = state;
        item.stateMask = mask;
        return static_cast<BOOL>(send(LVM_SETITEMSTATE, index, &item));
    }
    // The state image number sits in bits 12 to 15: 1 is unchecked, 2 checked. 0x2000 gives 2 - 1
    // == 1, so TRUE; 0x1000 gives 0, so FALSE. With no state image, 0 - 1 wraps to a huge unsigned
    // value, which is FALSE as well.
    BOOL GetCheck(int index) const { return ((GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }
    BOOL SetCheck(int index, BOOL check = TRUE) {
        // Image 2 becomes 0x2000 and image 1 becomes 0x1000; the mask keeps selection and focus
        // untouched.
        return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
    }
    // The search begins after start, so -1 includes the first item, and -1 comes back when nothing
    // matches. To walk the selection, pass LVNI_SELECTED and feed each result in as the next
    // start.
    int GetNextItem(int start, int flags) const { return static_cast<int>(::SendMessage(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags)); }
    UINT GetSelectedCount() const { return static_cast<UINT>(send(LVM_GETSELECTEDCOUNT)); }
    int GetSelectionMark() const { return static_cast<int>(send(LVM_GETSELECTIONMARK)); }
    int SetSelectionMark(int index) { return static_cast<int>(::SendMessage(m_hWnd, LVM_SETSELECTIONMARK, 0, index)); }
    int FindItem(LVFINDINFOA* info, int start = -1) const { return static_cast<int>(send(LVM_FINDITEMA, start, info)); }
    // The callback receives the lParam values of two items, not their indices, with context as its
    // third argument. Give the items their data before sorting.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR context) {
        return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SORTITEMS, context, reinterpret_cast<LPARAM>(compare)));
    }
    BOOL RedrawItems(int first, int last) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_REDRAWITEMS, static_cast<WPARAM>(first), last)); }
    // With partial_ok TRUE, an item that already shows in part is not scrolled further.
    BOOL EnsureVisible(int index, BOOL partial_ok) {
        return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partial_ok));
    }
    BOOL Scroll(SIZE by) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SCROLL, static_cast<WPARAM>(by.cx), by.cy)); }
    int GetTopIndex() const { return static_cast<int>(send(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(send(LVM_GETCOUNTPERPAGE)); }
    int InsertColumn(int index, const LVCOLUMNA* column) { return static_cast<int>(send(LVM_INSERTCOLUMNA, index, column)); }
    int InsertColumn(int index, const char* heading, int format = LVCFMT_LEFT, int width = -1, int sub_item = -1) {
        LVCOLUMNA column;
        // A negative width or sub-item means "not given" and leaves its flag out. InsertColumn(0,
        // "Name") sends text and format only; a width of 120 adds LVCF_WIDTH. A width of 0 counts
        // as given.
        column.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0) | (sub_item >= 0 ? LVCF_SUBITEM : 0);
        column.pszText = const_cast<char*>(heading);
        column.fmt = format;
        column.cx = width;
        column.iSubItem = sub_item;
        return InsertColumn(index, &column);
    }
    BOOL DeleteColumn(int index) { return static_cast<BOOL>(send(LVM_DELETECOLUMN, index)); }
    BOOL GetColumn(int index, LVCOLUMNA* column) const { return static_cast<BOOL>(send(LVM_GETCOLUMNA, index, column)); }
    BOOL SetColumn(int index, const LVCOLUMNA* column) { return static_cast<BOOL>(send(LVM_SETCOLUMNA, index, column)); }
    int GetColumnWidth(int index) const { return static_cast<int>(send(LVM_GETCOLUMNWIDTH, index)); }
    BOOL SetColumnWidth(int index, int width) {
        // The width travels in the low 16 bits: 120 becomes 0x0078 and LVSCW_AUTOSIZE (-1) becomes
        // 0xFFFF, which reads as -1 again when taken as signed.
        return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(unsigned(width) & 0xFFFF, 0)));
    }
    BOOL GetColumnOrderArray(int* order, int count = -1) const {
        // A negative count stands for all columns, as counted by the header; the array then needs
        // one int for each.
        if (count < 0) count = GetHeaderCtrl()->GetItemCount();
        return static_cast<BOOL>(send(LVM_GETCOLUMNORDERARRAY, count, order));
    }
    BOOL SetColumnOrderArray(int count, int* order) { return static_cast<BOOL>(send(LVM_SETCOLUMNORDERARRAY, count, order)); }
    // The header as a header object: the one attached to it, when it is of a header class (a caller's
    // own), else the list's own object, which names the header without owning its window. Null for a
    // list without a header.
    CHeaderCtrl* GetHeaderCtrl() const {
        HWND header = reinterpret_cast<HWND>(send(LVM_GETHEADER));
        if (!header) return nullptr;
        // The cast gives null both when no object is attached and when the attached one is of
        // another class; either way the list's own object serves.
        if (auto* attached = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(header))) return attached;
        // Set anew on each call, so the object follows the header the list has now. Every such
        // call returns the same object, which lives as long as the list object.
        header_.m_hWnd = header;
        return &header_;
    }
    BOOL GetItemRect(int index, RECT* rect, UINT code) const {
        // The message reads which part is wanted from left and then overwrites the rectangle, so
        // the code must be in place before sending.
        rect->left = static_cast<LONG>(code);
        return static_cast<BOOL>(send(LVM_GETITEMRECT, index, rect));
    }
    BOOL GetSubItemRect(int index, int sub_item, int code, RECT& rect) const {
        // Here too the rectangle carries input: the sub-item in top, the wanted part in left. Both
        // are replaced by coordinates.
        rect.top = sub_item;
        rect.left = code;
        return static_cast<BOOL>(send(LVM_GETSUBITEMRECT, index, &rect));
    }
    BOOL GetViewRect(RECT* rect) const { return static_cast<BOOL>(send(LVM_GETVIEWRECT, 0, rect)); }
    int HitTest(LVHITTESTINFO* info) const { return static_cast<int>(send(LVM_HITTEST, 0, info)); }
    // The point is in client coordinates. The result is -1 when no item is hit; the flags then
    // tell where the point lies.
    int HitTest(POINT p, UINT* flags = nullptr) const {
        LVHITTESTINFO info;
        info.pt = p;
        int item = HitTest(&info);
        if (flags) *flags = info.flags;
        return item;
    }
    // Unlike HitTest, this also fills in the sub-item, so it can tell the column.
    int SubItemHitTest(LVHITTESTINFO* info) { return static_cast<int>(send(LVM_SUBITEMHITTEST, 0, info)); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(send(LVM_GETBKCOLOR)); }
    BOOL SetBkColor(COLORREF c) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(c))); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(send(LVM_GETTEXTCOLOR)); }
    BOOL SetTextColor(COLORREF c) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(c))); }
    COLORREF GetTextBkColor() const { return static_cast<COLORREF>(send(LVM_GETTEXTBKCOLOR)); }
    BOOL SetTextBkColor(COLORREF c) { return static_cast<BOOL>(::SendMessage(m_hWnd, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(c))); }
    HIMAGELIST GetImageList(int kind) const { return reinterpret_cast<HIMAGELIST>(send(LVM_GETIMAGELIST, kind)); }
    // Kind selects which of the control's image lists is replaced. A null list removes it, and the
    // previous handle is returned.
    HIMAGELIST SetImageList(CImageList* list, int kind) {
        return reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, LVM_SETIMAGELIST, static_cast<WPARAM>(kind),
                                                          reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
    }
    SIZE SetIconSpacing(int cx, int cy) {
        auto old = static_cast<DWORD>(::SendMessage(m_hWnd, LVM_SETICONSPACING, 0, MAKELPARAM(unsigned(cx) & 0xFFFF, unsigned(cy) & 0xFFFF)));
        // The old spacing comes back packed, width low and height high: 0x004B0064 is 100 by 75.
        return SIZE{LOWORD(old), HIWORD(old)};
    }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    // The wparam of 0 means no mask, so the whole set of extended styles is replaced. To add one,
    // combine it with GetExtendedStyle() first. The old set is returned.
    DWORD SetExtendedStyle(DWORD style) {
        return static_cast<DWORD>(::SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }
    DWORD GetHoverTime() const { return static_cast<DWORD>(send(LVM_GETHOVERTIME)); }
    DWORD SetHoverTime(DWORD ms = HOVER_DEFAULT) {
        return static_cast<DWORD>(::SendMessage(m_hWnd, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(ms)));
    }
    // Measures the text alone; a column that is to show it in full needs some extra for its
    // margins.
    int GetStringWidth(const char* text) const { return static_cast<int>(send(LVM_GETSTRINGWIDTHA, 0, text)); }
    // Owner-drawn rows draw themselves here when the parent reflects WM_DRAWITEM.
    virtual void DrawItem(DRAWITEMSTRUCT*) {}
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
        // The order of the tests matters: lparam points to a DRAWITEMSTRUCT only for WM_DRAWITEM,
        // so the type is read last. Draw requests for other kinds of control go to the base.
        if (message != WM_DRAWITEM || !draw || draw->CtlType != ODT_LISTVIEW) return CWnd::OnChildNotify(message, wparam, lparam, result);
        DrawItem(draw);
        if (result) *result = TRUE;
        return TRUE;
    }

private:
    // Takes an int, so it suits indices and counts. Values as wide as a pointer, such as the sort
    // context, must not pass through its wparam.
    LRESULT send(UINT message, int wparam = 0, const void* lparam = nullptr) const {
        return ::SendMessage(m_hWnd, message, static_cast<WPARAM>(wparam), reinterpret_cast<LPARAM>(lparam));
    }
    // Mutable because the const GetHeaderCtrl stores the handle in it.
    mutable CHeaderCtrl header_;  // not attached: the header window stays the list control's
};

// Items are named by handles, not indices, and a null handle stands for "no such item" in the
// results.
class CTreeCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_TREEVIEW, nullptr, style, rect, parent, id);
    }
    using CWnd::CreateEx;
    BOOL CreateEx(DWORD ex_style, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::CreateEx(ex_style, WC_TREEVIEW, nullptr, style, rect, parent, id);
    }
    HTREEITEM InsertItem(const TVINSERTSTRUCTA* insert) { return reinterpret_cast<HTREEITEM>(send(TVM_INSERTITEMA, 0, insert)); }
    // Fills the place (parent and the sibling to follow) and the item in one structure. Fields
    // whose flag is missing from mask are ignored.
    HTREEITEM InsertItem(UINT mask, const char* text, int image, int selected_image, UINT state, UINT state_mask,
                         LPARAM param, HTREEITEM parent, HTREEITEM after) {
        TVINSERTSTRUCTA insert;
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = mask;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.iImage = image;
        insert.item.iSelectedImage = selected_image;
        insert.item.state = state;
        insert.item.stateMask = state_mask;
        insert.item.lParam = param;
        return InsertItem(&insert);
    }
    // Only TVIF_TEXT is set, so the zeros passed for image, state and data have no effect.
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
        return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
    }
    // Chosen when the second and third arguments are ints. A literal 0 there counts as an image
    // number, not as a null handle.
    HTREEITEM InsertItem(const char* text, int image, int selected_image, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
        return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selected_image, 0, 0, 0, parent, after);
    }
    BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(send(TVM_DELETEITEM, 0, item)); }
    // Deleting TVI_ROOT removes the whole tree.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL GetItem(TVITEMA* item) const { return static_cast<BOOL>(send(TVM_GETITEMA, 0, item)); }
    BOOL SetItem(TVITEMA* item) { return static_cast<BOOL>(send(TVM_SETITEMA, 0, item)); }
    std::string GetItemText(HTREEITEM handle) const {
        char buffer[4096] = "";
        TVITEMA item;
        item.mask = TVIF_TEXT;
        item.hItem = handle;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        // A failed call gives an empty string, the same as an item without text. Longer text is
        // cut at 4095 characters.
        return GetItem(&item) ? std::string(buffer) : std::string();
    }
    BOOL SetItemText(HTREEITEM handle, const char* text) {
        TVITEMA item;
        item.mask = TVIF_TEXT;
        item.hItem = handle;
        item.pszText = const_cast<char*>(text);
        return SetItem(&item);
    }
    // As in the list, 0 means either failure or a stored 0.
    DWORD_PTR GetItemData(HTREEITEM handle) const {
        TVITEMA item;
        item.mask = TVIF_PARAM;
        item.hItem = handle;
        return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
    }
    BOOL SetItemData(HTREEITEM handle, DWORD_PTR data) {
        TVITEMA item;
        item.mask = TVIF_PARAM;
        item.hItem = handle;
        item.lParam = static_cast<LPARAM>(data);
        return SetItem(&item);
    }
    BOOL GetItemImage(HTREEITEM handle, int& image, int& selected_image) const {
        TVITEMA item;
        item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        item.hItem = handle;
        BOOL ok = GetItem(&item);
        // Both outputs are assigned whatever the call returned, so use them only when the result
        // is TRUE.
        image = item.iImage, selected_image = item.iSelectedImage;
        return ok;
    }
    BOOL SetItemImage(HTREEITEM handle, int image, int selected_image) {
        TVITEMA item;
        item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        item.hItem = handle;
        item.iImage = image;
        item.iSelectedImage = selected_image;
        return SetItem(&item);
    }
    UINT GetItemState(HTREEITEM handle, UINT mask) const {
        // The handle goes in wparam, so this bypasses send, whose int would cut a 64-bit handle.
        return static_cast<UINT>(::SendMessage(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(handle), mask));
    }
    // Bits outside mask keep their values, so one state can change without reading the others
    // first.
    BOOL SetItemState(HTREEITEM handle, UINT state, UINT mask) {
        TVITEMA item;
        item.mask = TVIF_STATE;
        item.hItem = handle;
        item.state = state;
        item.stateMask = mask;
        return SetItem(&item);
    }
    // State image 2 is the checked box: 0x2000 >> 12 is 2. An item with no state image gives 0 and
    // counts as unchecked.
    BOOL GetCheck(HTREEITEM handle) const { return (GetItemState(handle, TVIS_STATEIMAGEMASK) >> 12) == 2; }
    BOOL SetCheck(HTREEITEM handle, BOOL check = TRUE) {
        return SetItemState(handle, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
    }
    // Reads the item's child mark, which a program may set before it inserts any child.
    // GetChildItem tells whether one is really there.
    BOOL ItemHasChildren(HTREEITEM handle) const {
        TVITEMA item;
        item.mask = TVIF_CHILDREN;
        item.hItem = handle;
        return GetItem(&item) && item.cChildren != 0;
    }
    // The base of the walking methods below. To visit one level, start with GetChildItem and
    // repeat GetNextSiblingItem until it gives null; GetRootItem starts the top level.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return reinterpret_cast<HTREEITEM>(::SendMessage(m_hWnd, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    // The code decides the effect: TVGN_CARET selects, TVGN_DROPHILITE marks a drop target,
    // TVGN_FIRSTVISIBLE scrolls. A null item with TVGN_CARET clears the selection.
    BOOL Select(HTREEITEM item, UINT code) {
        return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    BOOL Expand(HTREEITEM item, UINT code) {
        return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM HitTest(TVHITTESTINFO* info) const { return reinterpret_cast<HTREEITEM>(send(TVM_HITTEST, 0, info)); }
    // Client coordinates again; null when no item is at the point, with the reason in flags.
    HTREEITEM HitTest(POINT p, UINT* flags = nullptr) const {
        TVHITTESTINFO info;
        info.pt = p;
        HTREEITEM item = HitTest(&info);
        if (flags) *flags = info.flags;
        return item;
    }
    // The message expects the item's handle at the start of the rectangle, so it is written over
    // left (and top, where handles have 64 bits) before sending. The coordinates replace it only
    // on success; an item hidden under a collapsed parent gives FALSE, and the rectangle must not
    // be used.
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL text_only) const {
        *reinterpret_cast<HTREEITEM*>(rect) = item;
        return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_GETITEMRECT, static_cast<WPARAM>(text_only), reinterpret_cast<LPARAM>(rect)));
    }
    BOOL EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(send(TVM_ENSUREVISIBLE, 0, item)); }
    UINT GetCount() const { return static_cast<UINT>(send(TVM_GETCOUNT)); }
    UINT GetVisibleCount() const { return static_cast<UINT>(send(TVM_GETVISIBLECOUNT)); }
    UINT GetIndent() const { return static_cast<UINT>(send(TVM_GETINDENT)); }
    void SetIndent(UINT indent) { send(TVM_SETINDENT, static_cast<int>(indent)); }
    HIMAGELIST GetImageList(int kind) const { return reinterpret_cast<HIMAGELIST>(send(TVM_GETIMAGELIST, kind)); }
    // Works like the list's: kind picks normal or state images, null removes, and the old handle
    // is returned.
    HIMAGELIST SetImageList(CImageList* list, int kind) {
        return reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, TVM_SETIMAGELIST, static_cast<WPARAM>(kind),
                                                          reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
    }
    BOOL SortChildren(HTREEITEM item) { return static_cast<BOOL>(send(TVM_SORTCHILDREN, 0, item)); }
    // The structure names the parent and the callback, which compares the lParam values of two
    // children. Only that parent's direct children are sorted.
    BOOL SortChildrenCB(TVSORTCB* sort) { return static_cast<BOOL>(send(TVM_SORTCHILDRENCB, 0, sort)); }
    // Returns the former height. A height of -1 survives the widening in send and restores the
    // default.
    SHORT SetItemHeight(SHORT height) { return static_cast<SHORT>(send(TVM_SETITEMHEIGHT, height)); }
    SHORT GetItemHeight() const { return static_cast<SHORT>(send(TVM_GETITEMHEIGHT)); }
    // Returns the previous colour, not a success flag as the list's SetBkColor does.
    COLORREF SetBkColor(COLORREF c) { return static_cast<COLORREF>(::SendMessage(m_hWnd, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(c))); }
    COLORREF SetTextColor(COLORREF c) { return static_cast<COLORREF>(::SendMessage(m_hWnd, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(c))); }

private:
    // Item handles travel through lparam here; messages that need a handle or an unsigned code in
    // wparam call SendMessage themselves.
    LRESULT send(UINT message, int wparam = 0, const void* lparam = nullptr) const {
        return ::SendMessage(m_hWnd, message, static_cast<WPARAM>(wparam), reinterpret_cast<LPARAM>(lparam));
    }
};
