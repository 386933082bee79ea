/*
 * Wraps four controls as thin classes over CWnd. They add no fields: what they know lives in the
 * control window behind m_hWnd, so that window must exist before the other calls mean anything.
 * Create picks the window class; after that each method packs its arguments into a message's two
 * parameters and casts the answer back. Structures and texts are passed by pointer.
 */
#pragma once
// The class library's objects for the tool tips, the tab control, the date-time picker and the rich
// edit control: typed calls that only send the controls' messages.
#include <string>

#include "platform/win/common_controls/common_controls.h"
#include "platform/win/afx/cwnd.h"

// The control knows a tool by the pair of window handle and id, which info fills in. Later calls
// must therefore give the same window and id as AddTool did.
class CToolTipCtrl : public CWnd {
public:
    // A pop-up tip window owned by the parent's top-level window.
    using CWnd::Create;
    BOOL Create(CWnd* parent, DWORD style = 0) {
        // The size is zero because a tip window sizes itself to its text when shown.
        return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                              parent ? parent->m_hWnd : nullptr, nullptr);
    }
    // A tool covering the rectangle of the window (its whole client area when rect is null).
    BOOL AddTool(CWnd* window, const char* text = LPSTR_TEXTCALLBACK, const RECT* rect = nullptr, UINT_PTR id = 0) {
        TOOLINFOA ti = info(window, id);
        // The structure's field is not const, hence the cast. With LPSTR_TEXTCALLBACK the control
        // asks the tool's window for the text each time it needs it.
        ti.lpszText = const_cast<char*>(text);
        if (rect) {
            ti.rect = *rect;
        } else if (window) {
            ::GetClientRect(window->m_hWnd, &ti.rect);
        }
        return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
    }
    // A tool that is the whole window itself, owned by its parent.
    BOOL AddWindowTool(CWnd* window, const char* text = LPSTR_TEXTCALLBACK, UINT flags = TTF_SUBCLASS) {
        TOOLINFOA ti;
        // TTF_IDISHWND says that uId is a window handle, and TTF_SUBCLASS lets the control watch
        // that window's mouse messages itself, without RelayEvent.
        ti.uFlags = TTF_IDISHWND | flags;
        // window must not be null here, unlike in AddTool. The tool is filed under the parent, so
        // DelTool and the like reach it with the parent as window and this handle as id.
        ti.hwnd = ::GetParent(window->m_hWnd);
        ti.uId = reinterpret_cast<UINT_PTR>(window->m_hWnd);
        ti.lpszText = const_cast<char*>(text);
        return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
    }
    void DelTool(CWnd* window, UINT_PTR id = 0) {
        TOOLINFOA ti = info(window, id);
        SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    void UpdateTipText(const char* text, CWnd* window, UINT_PTR id = 0) {
        TOOLINFOA ti = info(window, id);
        ti.lpszText = const_cast<char*>(text);
        SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    void GetText(std::string& text, CWnd* window, UINT_PTR id = 0) const {
        // Starts empty, so a tool the control does not find yields an empty text.
        char buffer[1024] = "";
        TOOLINFOA ti = info(window, id);
        ti.lpszText = buffer;
        ::SendMessage(m_hWnd, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&ti));
        text = buffer;
    }
    BOOL GetToolInfo(TOOLINFOA& ti, CWnd* window, UINT_PTR id = 0) const {
        // Replaces whatever the caller had in ti; it serves as output alone.
        ti = info(window, id);
        return static_cast<BOOL>(::SendMessage(m_hWnd, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti)));
    }
    // Sent as it stands, so the caller must have filled in hwnd and uId, for instance through
    // GetToolInfo.
    void SetToolInfo(TOOLINFOA* ti) { SendMessage(TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(ti)); }
    // rect is in the window's client coordinates and must not be null.
    void SetToolRect(CWnd* window, UINT_PTR id, const RECT* rect) {
        TOOLINFOA ti = info(window, id);
        ti.rect = *rect;
        SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    int GetToolCount() const { return static_cast<int>(::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate), 0); }
    // Feeds the control the mouse messages of tools that were added without TTF_SUBCLASS; call it
    // from the message loop before dispatching.
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    BOOL HitTest(CWnd* window, CPoint point, TOOLINFOA* ti) const {
        TTHITTESTINFOA hit{window ? window->m_hWnd : nullptr, point, TOOLINFOA{}};
        BOOL found = static_cast<BOOL>(::SendMessage(m_hWnd, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)));
        // ti may be null, and is left untouched on a miss.
        if (found && ti) *ti = hit.ti;
        return found;
    }
    void Pop() { SendMessage(TTM_POP, 0, 0); }
    void Update() { SendMessage(TTM_UPDATE, 0, 0); }
    // Setting a width also lets long tips break into several lines; -1 means no limit. The result
    // is the previous width.
    int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    int GetMaxTipWidth() const { return static_cast<int>(::SendMessage(m_hWnd, TTM_GETMAXTIPWIDTH, 0, 0)); }
    // TTDT_AUTOMATIC derives the initial, reshow and display times from this one value; the
    // overload below sets a single one of them.
    void SetDelayTime(UINT milliseconds) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(milliseconds)); }
    void SetDelayTime(DWORD which, int milliseconds) { SendMessage(TTM_SETDELAYTIME, which, milliseconds); }
    int GetDelayTime(DWORD which) const { return static_cast<int>(::SendMessage(m_hWnd, TTM_GETDELAYTIME, which, 0)); }

private:
    // Names a tool for the messages; a null window gives a null handle.
    TOOLINFOA info(CWnd* window, UINT_PTR id) const {
        TOOLINFOA ti;
        ti.hwnd = window ? window->m_hWnd : nullptr;
        ti.uId = id;
        return ti;
    }
};

// Tabs are numbered from zero. The text overloads of InsertItem build an item and hand it to the
// pointer overload, which sends it.
class CTabCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_TABCONTROL, nullptr, style, rect, parent, id);
    }
    LONG InsertItem(int index, const char* text) {
        TCITEMA item;
        // The mask tells the control which fields count, so the unset ones are ignored.
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text);
        return InsertItem(index, &item);
    }
    LONG InsertItem(int index, const char* text, int image) {
        TCITEMA item;
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = const_cast<char*>(text);
        // An index into the list given to SetImageList.
        item.iImage = image;
        return InsertItem(index, &item);
    }
    LONG InsertItem(int index, TCITEMA* item) {
        return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    // The caller sets item->mask to choose what is fetched; for the text it must also supply a
    // buffer and its size.
    BOOL GetItem(int index, TCITEMA* item) const {
        return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(int index, TCITEMA* item) {
        return static_cast<BOOL>(SendMessage(TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index), 0)); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS, 0, 0)); }
    int GetItemCount() const { return static_cast<int>(::SendMessage(m_hWnd, TCM_GETITEMCOUNT, 0, 0)); }
    // -1 when no tab is selected.
    int GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, TCM_GETCURSEL, 0, 0)); }
    // Returns the previous index. The parent gets no TCN_SELCHANGE for a change made this way, so
    // the caller must switch the page itself.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index), 0)); }
    BOOL GetItemRect(int index, RECT* rect) const {
        return static_cast<BOOL>(::SendMessage(m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    // Changes rect in place: TRUE turns a display area into the window rectangle around it, FALSE
    // turns a window rectangle into the area left for the page.
    void AdjustRect(BOOL larger, RECT* rect) { SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(larger), reinterpret_cast<LPARAM>(rect)); }
    int GetRowCount() const { return static_cast<int>(::SendMessage(m_hWnd, TCM_GETROWCOUNT, 0, 0)); }
    // info->pt goes in as client coordinates; the result is the tab there or -1.
    int HitTest(TCHITTESTINFO* info) const {
        return static_cast<int>(::SendMessage(m_hWnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    // Returns the previous list. The control does not destroy image lists, so they stay the
    // caller's to free.
    HIMAGELIST SetImageList(HIMAGELIST list) {
        return reinterpret_cast<HIMAGELIST>(SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
    }
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, TCM_GETIMAGELIST, 0, 0)); }
};

class CDateTimeCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(DATETIMEPICK_CLASS, nullptr, style, rect, parent, id);
    }
    // GDT_VALID with the value, or GDT_NONE when the picker has none.
    DWORD GetTime(SYSTEMTIME* time) const {
        // Check the result before reading time, which holds a value only with GDT_VALID.
        return static_cast<DWORD>(::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
    }
    // A null time clears the value (pickers with DTS_SHOWNONE only).
    BOOL SetTime(const SYSTEMTIME* time) {
        // The flag is derived from the pointer so that the two cannot disagree.
        return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(time)));
    }
    // A null format brings back the default display of the control's style.
    BOOL SetFormat(const char* format) {
        return static_cast<BOOL>(SendMessage(DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(format)));
    }
};

class CRichEditCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(RICHEDIT_CLASSA, nullptr, style, rect, parent, id);
    }
    // The control calls the stream's callback repeatedly for data and reports a failure in
    // stream.dwError; the result is the number of characters read. StreamOut works the same way,
    // with the callback receiving the data.
    long StreamIn(int format, EDITSTREAM& stream) {
        return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
    }
    long StreamOut(int format, EDITSTREAM& stream) {
        return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
    }
    DWORD GetEventMask() const { return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETEVENTMASK, 0, 0)); }
    // Notifications such as EN_CHANGE reach the parent only when their bit is set here. The
    // previous mask is returned, so it can be put back after a silent change.
    DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask))); }
    void GetSel(CHARRANGE& range) const { ::SendMessage(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    // 0 and -1 select the whole text.
    void SetSel(long start, long end) {
        CHARRANGE range{static_cast<LONG>(start), static_cast<LONG>(end)};
        SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }
    // With nothing selected the text goes in at the caret.
    void ReplaceSel(const char* text, BOOL can_undo = FALSE) {
        SendMessage(EM_REPLACESEL, static_cast<WPARAM>(can_undo), reinterpret_cast<LPARAM>(text));
    }
    // This message takes the limit in the second parameter, unlike the EM_LIMITTEXT that CEdit
    // sends; 0 asks for the default limit.
    void LimitText(long chars = 0) { SendMessage(EM_EXLIMITTEXT, 0, chars); }
    long GetLimitText() const { return static_cast<long>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
    BOOL SetReadOnly(BOOL read_only = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(read_only), 0)); }
    BOOL GetModify() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(modified), 0); }
};
