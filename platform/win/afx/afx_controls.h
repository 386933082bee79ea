/*
 * Wraps the standard controls, and the spin, slider and progress controls, as typed classes over
 * CWnd. Text, selection, ranges and positions stay in the control window; apart from the bitmaps
 * of CBitmapButton the classes add no fields, so m_hWnd must be a live window before the other
 * methods are used. Calls run from the object to the control as messages, with one path back:
 * CButton::OnChildNotify receives a drawing request from the parent. Error codes such as LB_ERR
 * are passed on unchanged.
 */
#pragma once
// The class library's control objects: each one binds to a control window (made with Create, or an
// existing one through DDX_Control or SubclassDlgItem) and wraps the control's messages.
#include <string>

#include "platform/win/controls/control_api.h"
#include "platform/win/afx/cwnd.h"

class CButton : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_BUTTON, caption, style, rect, parent, id);
    }
    // 0 is unchecked, 1 checked, and 2 the indeterminate state of a three-state button.
    int GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
    void SetCheck(int check) { ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0); }
    UINT GetState() const { return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0)); }
    // Changes just the pushed look; the parent is sent no click.
    void SetState(BOOL pushed) { ::SendMessage(m_hWnd, BM_SETSTATE, static_cast<WPARAM>(pushed), 0); }
    // The button's own style bits are the low 16; the high ones are the general window styles.
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { ::SendMessage(m_hWnd, BM_SETSTYLE, style, redraw); }
    // Returns the bitmap shown before. The button does not take ownership, so the caller keeps
    // both alive while in use and deletes them afterwards.
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0)); }
    // An owner-drawn button draws itself here when its parent reflects WM_DRAWITEM to it.
    virtual void DrawItem(DRAWITEMSTRUCT*) {}
    // Takes WM_DRAWITEM alone and leaves the other messages to CWnd. Returning TRUE tells the
    // parent that the message is dealt with; result may be null when no answer is wanted. Derived
    // buttons need only override DrawItem.
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override {
        if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wparam, lparam, result);
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
        if (result) *result = TRUE;
        return TRUE;
    }
};

// A button that shows one of four bitmaps by its state (normal, selected, focused, disabled); the
// owner loads them. An owner-drawn button whose bitmaps were never loaded draws nothing of its own.
class CBitmapButton : public CButton {
public:
    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};

// The default id 0xFFFF is the customary one for labels that nobody looks up; give another to a
// control that must be found by id.
class CStatic : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
        return CWnd::Create(WC_STATIC, text, style, rect, parent, id);
    }
    // Shows only on a control with the SS_BITMAP style. The previous bitmap is returned and stays
    // the caller's to delete.
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0)); }
};

class CEdit : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_EDIT, nullptr, style, rect, parent, id);
    }
    // The positions come back through pointers because the message's packed result has just 16
    // bits for each.
    void GetSel(int& start, int& end) const {
        DWORD s = 0, e = 0;
        ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        start = static_cast<int>(s), end = static_cast<int>(e);
    }
    // 0 and -1 select the whole text; a start of -1 removes the selection.
    void SetSel(int start, int end, BOOL no_scroll = FALSE) {
        ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), end);
        // EM_SETSEL does not scroll by itself, so the caret could stay out of view without this.
        if (!no_scroll) ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
    }
    // Replaces the selection, or inserts at the caret when there is none. With can_undo FALSE the
    // user cannot undo the change.
    void ReplaceSel(const char* text, BOOL can_undo = FALSE) {
        ::SendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(can_undo), reinterpret_cast<LPARAM>(text));
    }
    // Limits what the user can enter, not text set by the program; 0 asks for the control's
    // largest limit.
    void LimitText(int chars = 0) { ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0); }
    UINT GetLimitText() const { return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
    BOOL SetReadOnly(BOOL read_only = TRUE) { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETREADONLY, read_only, 0)); }
    BOOL GetModify() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0)); }
    void SetModify(BOOL modified = TRUE) { ::SendMessage(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(modified), 0); }
    // An empty control still has one line, so the result is at least 1.
    int GetLineCount() const { return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
    int GetFirstVisibleLine() const { return static_cast<int>(::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0)); }
    // The message takes the characters first and the lines second, the reverse of the arguments
    // here.
    void LineScroll(int lines, int chars = 0) { ::SendMessage(m_hWnd, EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
    // Index of the line's first character, counted from the start of the text; -1 means the line
    // with the caret.
    int LineIndex(int line = -1) const { return static_cast<int>(::SendMessage(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0)); }
    // The inverse of LineIndex: the line holding a character, with -1 for the line where the
    // selection starts or the caret stands.
    int LineFromChar(int index = -1) const {
        return static_cast<int>(::SendMessage(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(index), 0));
    }
    BOOL CanUndo() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_CANUNDO, 0, 0)); }
    BOOL Undo() { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_UNDO, 0, 0)); }
    void EmptyUndoBuffer() { ::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
    // The cast keeps a character from 0x80 up from being sign-extended into a huge value; 0 shows
    // the text plainly again.
    void SetPasswordChar(char c) { ::SendMessage(m_hWnd, EM_SETPASSWORDCHAR, static_cast<unsigned char>(c), 0); }
    void Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
    void Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
    void Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }
    // Deletes the selection without touching the clipboard, unlike Cut.
    void Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
};

// Items are numbered from zero. Most calls go through send; the ones that need the second
// parameter as a number, or a result wider than int, call ::SendMessage themselves.
class CListBox : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_LISTBOX, nullptr, style, rect, parent, id);
    }
    // In a sorted list the item lands at its sorted place, so use the returned index and not the
    // count.
    int AddString(const char* text) { return send(LB_ADDSTRING, 0, text); }
    // Does not sort, even in a sorted list; index -1 appends.
    int InsertString(int index, const char* text) { return send(LB_INSERTSTRING, index, text); }
    // Returns the number of items left. Later items move down by one, so delete from the end when
    // removing several.
    int DeleteString(UINT index) { return send(LB_DELETESTRING, static_cast<int>(index)); }
    void ResetContent() { send(LB_RESETCONTENT); }
    int GetCount() const { return send(LB_GETCOUNT); }
    // For single-selection lists; LB_ERR when nothing is selected.
    int GetCurSel() const { return send(LB_GETCURSEL); }
    // -1 clears the selection. The parent is not notified of a change made by this call.
    int SetCurSel(int index) { return send(LB_SETCURSEL, index); }
    int GetSel(int index) const { return send(LB_GETSEL, index); }
    // For multiple-selection lists. The message wants the flag first and the index second; index
    // -1 applies the flag to every item.
    int SetSel(int index, BOOL select = TRUE) {
        return static_cast<int>(::SendMessage(m_hWnd, LB_SETSEL, static_cast<WPARAM>(select), index));
    }
    int GetSelCount() const { return send(LB_GETSELCOUNT); }
    // out must have room for max indices; the result is how many were written.
    int GetSelItems(int max, int* out) const {
        return static_cast<int>(::SendMessage(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(out)));
    }
    // The buffer must hold GetTextLen(index) + 1 characters, as the closing zero is written too.
    int GetText(int index, char* buffer) const { return send(LB_GETTEXT, index, buffer); }
    void GetText(int index, std::string& text) const {
        int n = GetTextLen(index);
        // Room for the closing zero is added for the call and dropped by the resize: a text of 3
        // gets 4 characters, then shrinks to 3. A bad index gives a negative length and leaves
        // text empty.
        text.assign(n < 0 ? 0 : static_cast<size_t>(n) + 1, '\0');
        if (n >= 0) text.resize(static_cast<size_t>(GetText(index, text.data())));
    }
    int GetTextLen(int index) const { return send(LB_GETTEXTLEN, index); }
    // Matches the beginning of items, ignoring case. The search begins after start and wraps
    // round; -1 searches from the top.
    int FindString(int start, const char* text) const { return send(LB_FINDSTRING, start, text); }
    int FindStringExact(int start, const char* text) const { return send(LB_FINDSTRINGEXACT, start, text); }
    int SelectString(int start, const char* text) { return send(LB_SELECTSTRING, start, text); }
    // Bypasses send, whose int result would cut off the upper half of a 64-bit pointer stored as
    // item data.
    DWORD_PTR GetItemData(int index) const {
        return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(::SendMessage(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    int GetTopIndex() const { return send(LB_GETTOPINDEX); }
    int SetTopIndex(int index) { return send(LB_SETTOPINDEX, index); }
    int GetItemRect(int index, RECT* rect) const { return send(LB_GETITEMRECT, index, rect); }
    // p is in client coordinates, each packed into 16 bits. The answer carries the nearest item in
    // its low word and, in its high word, whether the point lay outside the client area.
    UINT ItemFromPoint(POINT p, BOOL& outside) const {
        auto r = static_cast<DWORD>(::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(unsigned(p.x), unsigned(p.y))));
        outside = HIWORD(r) ? TRUE : FALSE;
        return LOWORD(r);
    }
    int GetCaretIndex() const { return send(LB_GETCARETINDEX); }

private:
    // A negative wparam is sign-extended, so -1 arrives as the all-ones value that the messages
    // expect.
    int send(UINT message, int wparam = 0, const void* lparam = nullptr) const {
        return static_cast<int>(::SendMessage(m_hWnd, message, static_cast<WPARAM>(wparam), reinterpret_cast<LPARAM>(lparam)));
    }
};

// Covers both the list, with the same index and error rules as CListBox, and the edit field of the
// combo box.
class CComboBox : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_COMBOBOX, nullptr, style, rect, parent, id);
    }
    int AddString(const char* text) { return send(CB_ADDSTRING, 0, text); }
    int InsertString(int index, const char* text) { return send(CB_INSERTSTRING, index, text); }
    // Returns the number of items left, or CB_ERR.
    int DeleteString(UINT index) { return send(CB_DELETESTRING, static_cast<int>(index)); }
    void ResetContent() { send(CB_RESETCONTENT); }
    int GetCount() const { return send(CB_GETCOUNT); }
    int GetCurSel() const { return send(CB_GETCURSEL); }
    // -1 clears the selection and the edit field. The parent gets no CBN_SELCHANGE for it.
    int SetCurSel(int index) { return send(CB_SETCURSEL, index); }
    int GetLBText(int index, char* buffer) const { return send(CB_GETLBTEXT, index, buffer); }
    void GetLBText(int index, std::string& text) const {
        int n = GetLBTextLen(index);
        // As in CListBox::GetText, one character more than the length is reserved for the closing
        // zero, and a bad index leaves text empty.
        text.assign(n < 0 ? 0 : static_cast<size_t>(n) + 1, '\0');
        if (n >= 0) text.resize(static_cast<size_t>(GetLBText(index, text.data())));
    }
    int GetLBTextLen(int index) const { return send(CB_GETLBTEXTLEN, index); }
    int FindString(int start, const char* text) const { return send(CB_FINDSTRING, start, text); }
    int FindStringExact(int start, const char* text) const { return send(CB_FINDSTRINGEXACT, start, text); }
    int SelectString(int start, const char* text) { return send(CB_SELECTSTRING, start, text); }
    // Read at full width here, because send returns an int.
    DWORD_PTR GetItemData(int index) const {
        return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }
    int SetItemData(int index, DWORD_PTR data) {
        return static_cast<int>(::SendMessage(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    void ShowDropDown(BOOL show = TRUE) { send(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return send(CB_GETDROPPEDSTATE); }
    BOOL LimitText(int chars) { return send(CB_LIMITTEXT, chars); }
    // The start is in the low word and the end, the position after the last selected character, in
    // the high word.
    DWORD GetEditSel() const { return static_cast<DWORD>(::SendMessage(m_hWnd, CB_GETEDITSEL, 0, 0)); }
    // Both positions must fit 16 bits; 0 and -1 select the whole edit text.
    BOOL SetEditSel(int start, int end) {
        return static_cast<BOOL>(::SendMessage(m_hWnd, CB_SETEDITSEL, 0, MAKELPARAM(unsigned(start), unsigned(end))));
    }

private:
    int send(UINT message, int wparam = 0, const void* lparam = nullptr) const {
        return static_cast<int>(::SendMessage(m_hWnd, message, static_cast<WPARAM>(wparam), reinterpret_cast<LPARAM>(lparam)));
    }
};

// SB_CTL makes each call address the control itself and not the standard scroll bars at a window's
// edge.
class CScrollBar : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_SCROLLBAR, nullptr, style, rect, parent, id);
    }
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    // Returns the previous position.
    int SetScrollPos(int position, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, position, redraw); }
    void GetScrollRange(int* minimum, int* maximum) const { ::GetScrollRange(m_hWnd, SB_CTL, minimum, maximum); }
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, minimum, maximum, redraw); }
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE) {
        ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
        // The system call answers with the thumb's position, which is dropped here: TRUE does not
        // tell that anything changed.
        return TRUE;
    }
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) {
        // Overwrites the caller's mask, so the fields wanted are chosen by the argument.
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
};

// An up-down control, usually tied to a buddy window that shows its number. The plain calls work
// with 16-bit values, those ending in 32 with full ints.
class CSpinButtonCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(UPDOWN_CLASS, nullptr, style, rect, parent, id);
    }
    // This message wants the upper limit in the low word, the reverse of CProgressCtrl::SetRange.
    // The masks keep a negative limit out of the other half: -5 to 10 packs as 0xFFFB000A.
    void SetRange(short lower, short upper) { ::SendMessage(m_hWnd, UDM_SETRANGE, 0, MAKELPARAM(unsigned(upper) & 0xFFFF, unsigned(lower) & 0xFFFF)); }
    void SetRange32(int lower, int upper) { ::SendMessage(m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    // Packed as in SetRange: the upper limit in the low word, the lower in the high word.
    DWORD GetRange() const { return static_cast<DWORD>(::SendMessage(m_hWnd, UDM_GETRANGE, 0, 0)); }
    void GetRange32(int& lower, int& upper) const {
        ::SendMessage(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    // Just the low 16 bits are sent, so 70000 would arrive as 4464; use SetPos32 beyond the short
    // range.
    int SetPos(int position) { return static_cast<int>(::SendMessage(m_hWnd, UDM_SETPOS, 0, MAKELPARAM(unsigned(position) & 0xFFFF, 0))); }
    int SetPos32(int position) { return static_cast<int>(::SendMessage(m_hWnd, UDM_SETPOS32, 0, position)); }
    // The raw answer: the position in the low word and a nonzero high word on error.
    int GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, UDM_GETPOS, 0, 0)); }
    int GetPos32(BOOL* error = nullptr) const {
        return static_cast<int>(::SendMessage(m_hWnd, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
    }
    // A null buddy detaches the present one. The result is the previous buddy.
    CWnd* SetBuddy(CWnd* buddy) {
        return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr), 0)));
    }
    CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0))); }
    // 10 or 16, the base in which the buddy's number is shown; returns the previous base.
    int SetBase(int base) { return static_cast<int>(::SendMessage(m_hWnd, UDM_SETBASE, static_cast<WPARAM>(base), 0)); }
    // count is the number of entries at accel, which should be in ascending order of their
    // seconds.
    BOOL SetAccel(int count, const UDACCEL* accel) {
        return static_cast<BOOL>(::SendMessage(m_hWnd, UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel)));
    }
};

// A trackbar. Its messages take the redraw flag first and the value second.
class CSliderCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(TRACKBAR_CLASS, nullptr, style, rect, parent, id);
    }
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE) {
        // The first change is made without drawing, so the control repaints at most once, with
        // both limits in place.
        SetRangeMin(minimum, FALSE);
        SetRangeMax(maximum, redraw);
    }
    void GetRange(int& minimum, int& maximum) const { minimum = GetRangeMin(), maximum = GetRangeMax(); }
    void SetRangeMin(int minimum, BOOL redraw = FALSE) { ::SendMessage(m_hWnd, TBM_SETRANGEMIN, static_cast<WPARAM>(redraw), minimum); }
    void SetRangeMax(int maximum, BOOL redraw = FALSE) { ::SendMessage(m_hWnd, TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maximum); }
    int GetRangeMin() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0)); }
    int GetRangeMax() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0)); }
    int GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETPOS, 0, 0)); }
    // TRUE redraws the thumb at its new place; without it the control would keep showing the old
    // one.
    void SetPos(int position) { ::SendMessage(m_hWnd, TBM_SETPOS, TRUE, position); }
    // Has an effect only with the TBS_AUTOTICKS style; otherwise marks are placed one by one with
    // SetTic.
    void SetTicFreq(int frequency) { ::SendMessage(m_hWnd, TBM_SETTICFREQ, static_cast<WPARAM>(frequency), 0); }
    BOOL SetTic(int position) { return static_cast<BOOL>(::SendMessage(m_hWnd, TBM_SETTIC, 0, position)); }
    void ClearTics(BOOL redraw = FALSE) { ::SendMessage(m_hWnd, TBM_CLEARTICS, static_cast<WPARAM>(redraw), 0); }
    UINT GetNumTics() const { return static_cast<UINT>(::SendMessage(m_hWnd, TBM_GETNUMTICS, 0, 0)); }
    // The step for Page Up, Page Down and clicks in the channel; SetLineSize sets the one for the
    // arrow keys. Both return the previous size.
    int SetPageSize(int size) { return static_cast<int>(::SendMessage(m_hWnd, TBM_SETPAGESIZE, 0, size)); }
    int GetPageSize() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETPAGESIZE, 0, 0)); }
    int SetLineSize(int size) { return static_cast<int>(::SendMessage(m_hWnd, TBM_SETLINESIZE, 0, size)); }
    int GetLineSize() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETLINESIZE, 0, 0)); }
    // This and the channel's rectangle are in the slider's client coordinates.
    void GetThumbRect(RECT* rect) const { ::SendMessage(m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    void GetChannelRect(RECT* rect) const { ::SendMessage(m_hWnd, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }
};

class CProgressCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(PROGRESS_CLASS, nullptr, style, rect, parent, id);
    }
    // The lower limit goes in the low word here: 0 to 100 packs as 0x00640000. Limits beyond a
    // short need SetRange32.
    void SetRange(short lower, short upper) { ::SendMessage(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(unsigned(lower) & 0xFFFF, unsigned(upper) & 0xFFFF)); }
    void SetRange32(int lower, int upper) { ::SendMessage(m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange(int& lower, int& upper) const {
        // TRUE in the message makes its direct result the lower limit, but both are read from this
        // structure, which starts as zeros.
        PBRANGE r{};
        ::SendMessage(m_hWnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
        lower = r.iLow, upper = r.iHigh;
    }
    int GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, PBM_GETPOS, 0, 0)); }
    // Returns the previous position; a value outside the range is moved to the nearest limit.
    int SetPos(int position) { return static_cast<int>(::SendMessage(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(position), 0)); }
    int OffsetPos(int delta) { return static_cast<int>(::SendMessage(m_hWnd, PBM_DELTAPOS, static_cast<WPARAM>(delta), 0)); }
    int SetStep(int step) { return static_cast<int>(::SendMessage(m_hWnd, PBM_SETSTEP, static_cast<WPARAM>(step), 0)); }
    // Advances by the amount of SetStep, 10 unless changed. Past the upper limit the bar starts
    // over from the beginning, whereas OffsetPos stops at the limit.
    int StepIt() { return static_cast<int>(::SendMessage(m_hWnd, PBM_STEPIT, 0, 0)); }
};
