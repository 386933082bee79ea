/*
 * Records what list views, headers and trees tell their parent, so that a test can compare it as
 * lines of text. SetUp makes the parent window and hooks its messages: a notification reaching it
 * is written to the log, unless its code is ignored, and then handed to the test's answer for the
 * return value. The controls are made as children of that window, so SetUp has to come first. A
 * test queues user actions, runs them with act and then takes the lines it cares about, which
 * empties the log.
 */
#pragma once
// List views, headers and trees in a test window whose procedure writes every notification it gets
// as a line ("LVN_ITEMCHANGED id=5 item=2 sub=0 old=0 new=3") and answers as the test says.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win/afx/afx_list_controls.h"
#include "platform_win/window_test_support.h"

namespace zln::win::testing {

// Codes outside the table print as signed numbers, because the common controls define theirs as
// negative values held in a UINT: 0xFFFFFF00 would print as -256.
inline std::string notification_name(UINT code) {
    static const std::map<UINT, const char*> names = {
        {LVN_ITEMCHANGING, "LVN_ITEMCHANGING"}, {LVN_ITEMCHANGED, "LVN_ITEMCHANGED"},
        {LVN_INSERTITEM, "LVN_INSERTITEM"},     {LVN_DELETEITEM, "LVN_DELETEITEM"},
        {LVN_DELETEALLITEMS, "LVN_DELETEALLITEMS"}, {LVN_COLUMNCLICK, "LVN_COLUMNCLICK"},
        {LVN_KEYDOWN, "LVN_KEYDOWN"},           {LVN_GETINFOTIPA, "LVN_GETINFOTIP"},
        {LVN_ITEMACTIVATE, "LVN_ITEMACTIVATE"}, {LVN_GETDISPINFOA, "LVN_GETDISPINFO"},
        {NM_CLICK, "NM_CLICK"},                 {NM_DBLCLK, "NM_DBLCLK"},
        {NM_RCLICK, "NM_RCLICK"},               {NM_SETFOCUS, "NM_SETFOCUS"},
        {NM_KILLFOCUS, "NM_KILLFOCUS"},         {NM_HOVER, "NM_HOVER"},
        {NM_CUSTOMDRAW, "NM_CUSTOMDRAW"},       {HDN_ITEMCLICKA, "HDN_ITEMCLICK"},
        {HDN_BEGINTRACKA, "HDN_BEGINTRACK"},    {HDN_TRACKA, "HDN_TRACK"},
        {HDN_ENDTRACKA, "HDN_ENDTRACK"},        {HDN_ITEMCHANGINGA, "HDN_ITEMCHANGING"},
        {HDN_ITEMCHANGEDA, "HDN_ITEMCHANGED"},  {HDN_BEGINDRAG, "HDN_BEGINDRAG"},
        {HDN_ENDDRAG, "HDN_ENDDRAG"},           {HDN_DIVIDERDBLCLICKA, "HDN_DIVIDERDBLCLICK"},
        {TVN_SELCHANGINGA, "TVN_SELCHANGING"},  {TVN_SELCHANGEDA, "TVN_SELCHANGED"},
        {TVN_ITEMEXPANDINGA, "TVN_ITEMEXPANDING"}, {TVN_ITEMEXPANDEDA, "TVN_ITEMEXPANDED"},
        {TVN_DELETEITEMA, "TVN_DELETEITEM"},    {TVN_KEYDOWN, "TVN_KEYDOWN"},
        {TVN_GETDISPINFOA, "TVN_GETDISPINFO"},
    };
    auto it = names.find(code);
    return it == names.end() ? std::to_string(static_cast<int>(code)) : it->second;
}

// One line per notification, with what matters of its kind.
inline std::string describe_notification(const NMHDR* nm) {
    std::string line = notification_name(nm->code) + " id=" + std::to_string(nm->idFrom);
    // The value is a long long so that a signed item index of -1 and an unsigned state mask both
    // print as they are.
    auto add = [&line](const char* key, long long v) { line += std::string(" ") + key + "=" + std::to_string(v); };
    switch (nm->code) {
    case LVN_ITEMCHANGING:
    // Gives lines such as "LVN_ITEMCHANGED id=5 item=2 old=0 new=3", where old and new are the
    // LVIS state bits.
    case LVN_ITEMCHANGED: {
        auto* l = reinterpret_cast<const NMLISTVIEW*>(nm);
        add("item", l->iItem), add("old", l->uOldState), add("new", l->uNewState);
        break;
    }
    case LVN_COLUMNCLICK: add("sub", reinterpret_cast<const NMLISTVIEW*>(nm)->iSubItem); break;
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK: {
        // Other controls send these same codes with a different structure, or just the header. The
        // sender's class is checked before the cast, so that no fields are read that were not
        // sent.
        char cls[32] = "";
        GetClassName(nm->hwndFrom, cls, sizeof cls);
        if (std::string(cls) == WC_LISTVIEW) {
            auto* a = reinterpret_cast<const NMITEMACTIVATE*>(nm);
            add("item", a->iItem), add("sub", a->iSubItem);
        }
        break;
    }
    case HDN_ITEMCLICKA:
    case HDN_BEGINTRACKA:
    case HDN_DIVIDERDBLCLICKA:
    case HDN_BEGINDRAG: add("item", reinterpret_cast<const NMHEADERA*>(nm)->iItem); break;
    case HDN_TRACKA:
    case HDN_ENDTRACKA:
    case HDN_ITEMCHANGINGA:
    case HDN_ITEMCHANGEDA: {
        auto* h = reinterpret_cast<const NMHEADERA*>(nm);
        add("item", h->iItem);
        // cxy holds a width only when the mask says so, and pitem may be null. The width is then
        // left out of the line.
        if (h->pitem && (h->pitem->mask & HDI_WIDTH)) add("width", h->pitem->cxy);
        break;
    }
    case HDN_ENDDRAG: {
        auto* h = reinterpret_cast<const NMHEADERA*>(nm);
        // An order of -1 in the log means that no item structure came with the notice.
        add("item", h->iItem), add("order", h->pitem ? h->pitem->iOrder : -1);
        break;
    }
    case TVN_SELCHANGINGA:
    case TVN_SELCHANGEDA:
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDEDA: add("action", reinterpret_cast<const NMTREEVIEWA*>(nm)->action); break;
    // Remaining codes log their name and id alone, as LVN_KEYDOWN and LVN_ITEMACTIVATE do.
    default: break;
    }
    return line;
}

class ListTest : public WindowTest {
protected:
    HWND top = nullptr;
    std::vector<std::string> log;
    // The parent's answer to a notification (nothing: 0).
    std::function<LRESULT(NMHDR*)> answer;
    // Drawing and text requests come as often as something is painted or read, which would make
    // the log hard to predict. They are left out of the log but still reach answer. A test may
    // change this list.
    std::vector<UINT> ignored{NM_CUSTOMDRAW, LVN_GETDISPINFOA, TVN_GETDISPINFOA};

    void SetUp() override {
        WindowTest::SetUp();
        top = make_top("Lists", nullptr, {50, 50, 450, 350});
        test_hook() = [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> std::optional<LRESULT> {
            if (hwnd == top && message == WM_ERASEBKGND) {
                RECT r;
                GetClientRect(hwnd, &r);
                FillRect(reinterpret_cast<HDC>(wparam), &r, GetSysColorBrush(COLOR_BTNFACE));
                // Painting the background here and returning 1 tells the system that the erasing
                // is done.
                return 1;
            }
            if (hwnd != top || message != WM_NOTIFY) return std::nullopt;
            auto* nm = reinterpret_cast<NMHDR*>(lparam);
            // The line is written before answer runs. Notifications that the answer itself sets
            // off therefore follow the one that caused them.
            if (std::find(ignored.begin(), ignored.end(), nm->code) == ignored.end()) log.push_back(describe_notification(nm));
            return answer ? answer(nm) : 0;
        };
    }

    HWND make_list(DWORD style, RECT r = {10, 10, 310, 210}, int id = 5) {
        // The rectangle gives edges, while the call wants a width and a height: the default is 300
        // by 200 at (10, 10). For a child window the menu argument carries the control id, which
        // the log prints as id=.
        return CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, top, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }
    HWND make_tree(DWORD style, RECT r = {10, 10, 210, 210}, int id = 6) {
        return CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, top, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }
    // Columns "Name", "Size", "Kind" and rows "row k" with sub-items "size k", "kind k".
    static void fill_report(HWND list, int rows) {
        const char* headings[] = {"Name", "Size", "Kind"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNA col;
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            col.pszText = const_cast<char*>(headings[c]);
            col.cx = 80;
            col.fmt = c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
            SendMessage(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
        for (int i = 0; i < rows; ++i) {
            std::string name = "row " + std::to_string(i), size = "size " + std::to_string(i), kind = "kind " + std::to_string(i);
            LVITEMA item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = name.data();
            // The item data is 100 plus the row number, so row 2 can still be told by its 102
            // after the rows have moved.
            item.lParam = 100 + i;
            SendMessage(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            // The data belongs to the item and not to its sub-items, so the mask is cut down to
            // the text before the two sub-items are set. The item has to be inserted before them.
            item.mask = LVIF_TEXT;
            item.iSubItem = 1;
            item.pszText = size.data();
            SendMessage(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            item.iSubItem = 2;
            item.pszText = kind.data();
            SendMessage(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    void act() {
        while (perform_next_action()) pump_pending_messages();
        // The loop pumps after each action, so what one action posts is handled before the next
        // begins. This last call handles what is pending once no action is left, or when there was
        // none.
        pump_pending_messages();
    }
    // The log lines with one of the prefixes, taken (the log is emptied).
    std::vector<std::string> taken(std::vector<std::string> prefixes = {}) {
        std::vector<std::string> out;
        for (const auto& line : log) {
            bool keep = prefixes.empty();
            // A prefix can cover several codes: "LVN_ITEMCHANG" keeps both the changing and the
            // changed lines. With no prefixes the whole log is kept.
            for (const auto& p : prefixes) keep = keep || line.rfind(p, 0) == 0;
            if (keep) out.push_back(line);
        }
        // Lines that matched no prefix are dropped as well, so a second call sees just what came
        // after the first.
        log.clear();
        return out;
    }
};

// A typed object of the object layer over a window made by handle, for the length of a scope: the
// handle map's temporary object is a plain CWnd, which may not be used as a list or tree control.
template <class Control>
class attached {
public:
    explicit attached(HWND hwnd) { object_.Attach(hwnd); }
    ~attached() {
        // A control object that still held its handle would destroy the window in its own
        // destructor. Detaching leaves the window to the test; the check covers a window that was
        // destroyed within the scope.
        if (object_.GetSafeHwnd()) object_.Detach();
    }
    // A copy would put two objects over one handle, and both would try to let go of it.
    attached(const attached&) = delete;
    attached& operator=(const attached&) = delete;
    Control* get() { return &object_; }
    Control* operator->() { return &object_; }

private:
    Control object_;
};

}  // namespace zln::win::testing
