// The window tree (parents, owners, siblings in Z order), window data and window text.
#include <algorithm>
#include <cstring>

#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace {

// Answers questions about the window tree and changes its links, working on the records that find
// and hold supply. Parent links lead up to the desktop and each children list runs from the top of
// the Z order down, while owners are a separate link between top-level windows. Searches read
// those lists directly, but the enumerations walk a copy, because their callbacks may change the
// tree. Window data is read and written in the record itself, whereas text goes through messages,
// so the window's procedure has the last word on it.
bool matches(HWND hwnd, const char* class_name, const char* window_name) {
    window_record* w = find(hwnd);
    return w && (!class_name || same_name(w->cls->name, class_name)) && (!window_name || w->text == window_name);
}

// Depth first: each child is followed by its own subtree before the next sibling, in Z order. The
// starting window is not included.
void collect_descendants(HWND hwnd, std::vector<HWND>& out) {
    window_record* w = find(hwnd);
    if (!w) return;
    for (HWND child : w->children) {
        out.push_back(child);
        collect_descendants(child, out);
    }
}

}  // namespace

HWND GetDesktopWindow() { return desktop_handle(); }

HWND GetParent(HWND hwnd) {
    window_record* w = find(hwnd);
    if (!w || hwnd == desktop_handle()) return nullptr;
    // WS_CHILD is tested first, so it decides when both style bits are set.
    if (w->style & WS_CHILD) return w->parent;
    // A pop-up's "parent" is its owner; an overlapped window has none.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Returns the former parent, or null when the move is refused. Only the links change: style bits
// and the stored rectangles stay as they are.
HWND SetParent(HWND child, HWND new_parent) {
    auto w = hold(child);
    if (!w || child == desktop_handle()) return nullptr;
    HWND target = new_parent ? new_parent : desktop_handle();
    window_record* p = find(target);
    // Moving a window under itself or its own descendant would close a loop, and the climbs
    // through parent links would not end. The test comes before the unlinking, so a refused move
    // leaves the tree unchanged.
    if (!p || target == child || is_descendant(child, target)) return nullptr;
    HWND old = w->parent;
    if (window_record* o = find(old)) {
        auto& c = o->children;
        c.erase(std::remove(c.begin(), c.end(), child), c.end());
    }
    w->parent = target;
    // A window that becomes top-level goes to the top of the Z order; under any other parent it
    // goes to the bottom.
    if (target == desktop_handle())
        p->children.insert(p->children.begin(), child);
    else
        p->children.push_back(child);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    window_record* w = find(hwnd);
    if (!w || hwnd == desktop_handle()) return nullptr;
    switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return top_level_of(hwnd);
    case GA_ROOTOWNER: {
        HWND root = top_level_of(hwnd);
        // GetParent gives a pop-up's owner, so this climbs the chain of owners. For a pop-up
        // dialog owned by an overlapped main window, the first step reaches the main window and
        // the next finds null, so the main window is the answer.
        for (HWND owner = GetParent(root); owner; owner = GetParent(root)) root = owner;
        return root;
    }
    default: return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT command) {
    window_record* w = find(hwnd);
    if (!w) return nullptr;
    if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (command == GW_OWNER) return w->owner;
    // The topmost visible, enabled window owned by hwnd, or hwnd itself when there is none.
    if (command == GW_ENABLEDPOPUP) {
        for (HWND top : top_level_windows()) {
            window_record* t = find(top);
            if (t && t->owner == hwnd && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) return top;
        }
        return hwnd;
    }
    // The commands below need siblings, so they give null for the desktop, which has no parent.
    window_record* parent = find(w->parent);
    if (!parent) return nullptr;
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    // With children A, B, C, the next after B is C, and after C there is null.
    case GW_HWNDNEXT: return it != siblings.end() && it + 1 != siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != siblings.begin() && it != siblings.end() ? *(it - 1) : nullptr;
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : desktop_handle(), GW_CHILD); }

// Stops climbing at the first window without WS_CHILD, so a pop-up and what it contains are not
// children of anything above it, unlike in is_descendant.
BOOL IsChild(HWND parent, HWND hwnd) {
    for (window_record* w = find(hwnd); w && (w->style & WS_CHILD); w = find(w->parent))
        if (w->parent == parent) return TRUE;
    return FALSE;
}

// Looks at direct children only; when ids repeat, the one highest in the Z order wins.
HWND GetDlgItem(HWND dialog, int id) {
    window_record* w = find(dialog);
    if (!w) return nullptr;
    for (HWND child : w->children)
        if (window_record* c = find(child); c && c->id == id) return child;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    window_record* w = find(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

// Class names compare without ASCII case, window text exactly, and a null for either matches
// everything. Passing the last result as child_after continues the search.
HWND FindWindowEx(HWND parent, HWND child_after, const char* class_name, const char* window_name) {
    window_record* p = find(parent ? parent : desktop_handle());
    if (!p) return nullptr;
    const auto& c = p->children;
    auto it = c.begin();
    if (child_after) {
        // A window that is not a child of this parent leaves the search at the end, so the result
        // is null.
        it = std::find(c.begin(), c.end(), child_after);
        if (it != c.end()) ++it;
    }
    for (; it != c.end(); ++it)
        if (matches(*it, class_name, window_name)) return *it;
    return nullptr;
}

HWND FindWindow(const char* class_name, const char* window_name) {
    return FindWindowEx(nullptr, nullptr, class_name, window_name);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
    if (!callback) return FALSE;
    // The callback may destroy windows still to come in the list, so each is checked before its
    // turn. A callback that returns FALSE ends the walk, and the result is then FALSE too.
    for (HWND top : top_level_windows())
        if (IsWindow(top) && !callback(top, param)) return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
    if (!callback) return FALSE;
    std::vector<HWND> all;
    collect_descendants(parent ? parent : desktop_handle(), all);
    for (HWND h : all)
        if (IsWindow(h) && !callback(h, param)) return FALSE;
    return TRUE;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    window_record* w = find(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->ex_style);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->user_data;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    default: break;
    }
    // The whole value must fit in the extra bytes: with 16 of them and an 8-byte LONG_PTR, index 8
    // is the last accepted. The test for a negative index comes first, as the cast would turn it
    // into a huge offset.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value = 0;
    // Copied by bytes, since the index need not be aligned for a LONG_PTR.
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    window_record* w = find(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        DWORD& kept = index == GWL_STYLE ? w->style : w->ex_style;
        STYLESTRUCT change{kept, static_cast<DWORD>(value)};
        // Stored before the message, so the handler already sees the new style. The record is not
        // used after the send, because the handler may destroy the window.
        kept = change.styleNew;
        // As in Windows, the window hears of a real change (its frame changes only with
        // SWP_FRAMECHANGED).
        if (change.styleOld != change.styleNew)
            SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        return old;
    }
    case GWLP_ID: w->id = value; return old;
    case GWLP_USERDATA: w->user_data = value; return old;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_HWNDPARENT:
        // The owner is always a top-level window: given a button in a dialog, the dialog is
        // stored, and null clears the owner. A child window's parent is not changed here;
        // SetParent does that.
        if (!(w->style & WS_CHILD)) w->owner = top_level_of(reinterpret_cast<HWND>(value));
        return old;
    default: break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!find(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied before the lookup, so the caller has a valid string even when the window doesn't
    // exist.
    buffer[0] = 0;
    if (!find(hwnd)) return 0;
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    if (!find(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
