// The window and class records, handles, the host window, the layers' hooks and the reset.
#include "platform/win/core/window_store.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/core/modal_loop.h"
#include "platform/win/core/scripted_user.h"

namespace zln::win::detail {
namespace {

// Dead windows kept for their message logs; older ones are forgotten.
constexpr size_t dead_windows_kept = 4096;
constexpr int host_window_width = 1600;
constexpr int host_window_height = 1000;

// Holds the state that the functions below share; raw_store builds the only one. A record starts
// in live, bury moves it to dead, and clear_records drops both kinds but keeps the desktop.
// Records are shared pointers, so one taken with hold outlasts its removal from either place.
struct store {
    std::unordered_map<HWND, std::shared_ptr<window_record>> live;
    std::deque<std::shared_ptr<window_record>> dead;
    // Goes up by 2 for each window and is not wound back by a reset, so a stale handle can't come
    // to name a newer window. The desktop takes 0x10010 and the next window 0x10012.
    std::uintptr_t next_handle = 0x10010;
    std::vector<std::shared_ptr<class_record>> classes;
    ATOM next_atom = 0xC000;
    HWND desktop = nullptr;
    HWND host = nullptr;
    bool host_made = false;
    std::vector<window_listener*> listeners;
    message_filter filter = nullptr;
    DWORD thread_id = 0;
};

// Kept per thread. Successful lookups leave it as it was, so a value read after a success may come
// from an earlier failure.
thread_local DWORD last_error = ERROR_SUCCESS;

DWORD this_thread_id() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

LRESULT desktop_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// The store without the host window: the desktop alone, so hooks can be installed at load time.
store& raw_store() {
    // Builds the desktop record by hand: new_window_record goes through s(), which would enter
    // this static again while it is still being initialised. The desktop's class is not added to
    // classes, so find_class doesn't see it.
    static store s = [] {
        store made;
        made.thread_id = this_thread_id();
        auto desktop_class = std::make_shared<class_record>();
        desktop_class->name = "#32769";
        desktop_class->wc.lpfnWndProc = desktop_procedure;
        desktop_class->wc.lpszClassName = desktop_class->name.c_str();
        auto desktop = std::make_shared<window_record>();
        desktop->handle = to_handle(made.next_handle);
        made.next_handle += 2;
        desktop->cls = desktop_class;
        desktop->proc = desktop_procedure;
        desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        desktop->process_id = static_cast<DWORD>(::getpid());
        made.desktop = desktop->handle;
        made.live[desktop->handle] = desktop;
        return made;
    }();
    return s;
}

void make_host_window(store& s) {
    // A reset comes here again while the class is still registered, and a second RegisterClass
    // would fail with ERROR_CLASS_ALREADY_EXISTS.
    if (!find_class(host_window_class)) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = DefWindowProc;
        // A system colour stands in for a brush as its index plus one, so that colour 0 is not
        // taken for a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1));
        wc.lpszClassName = host_window_class;
        RegisterClass(&wc);
    }
    s.host = CreateWindowEx(0, host_window_class, default_host_window_title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            host_window_width, host_window_height, nullptr, nullptr, nullptr, nullptr);
}

// The store with the host window made: every call of the window system goes through this.
store& s() {
    store& st = raw_store();
    if (!st.host_made) {
        // Set before the window is made, because find and new_window_record call s() themselves. A
        // nested call then gets the store back instead of starting a second host window.
        st.host_made = true;
        make_host_window(st);
    }
    return st;
}

}  // namespace

// The pointer belongs to the store and is good only while the record lives; use hold around calls
// that may destroy the window. A null handle fails like an unknown one.
window_record* find(HWND hwnd) {
    auto& live = s().live;
    auto it = hwnd ? live.find(hwnd) : live.end();
    if (it == live.end()) {
        last_error = ERROR_INVALID_WINDOW_HANDLE;
        return nullptr;
    }
    return it->second.get();
}

std::shared_ptr<window_record> hold(HWND hwnd) {
    auto& live = s().live;
    auto it = hwnd ? live.find(hwnd) : live.end();
    if (it == live.end()) {
        last_error = ERROR_INVALID_WINDOW_HANDLE;
        return nullptr;
    }
    return it->second;
}

// Searches the live windows first, then the dead ones from the oldest. The first search sets
// ERROR_INVALID_WINDOW_HANDLE even when a dead record is then found.
window_record* find_including_dead(HWND hwnd) {
    if (auto* w = find(hwnd)) return w;
    for (auto& w : s().dead)
        if (w->handle == hwnd) return w.get();
    return nullptr;
}

window_record& desktop_record() { return *raw_store().live.at(raw_store().desktop); }
HWND desktop_handle() { return raw_store().desktop; }

// The desktop's own parent is null, so the desktop is not top-level.
bool is_top_level(const window_record& w) { return w.parent == raw_store().desktop; }

// Climbs the parent links until the window's parent is the desktop. The desktop itself and unknown
// handles give null.
HWND top_level_of(HWND hwnd) {
    window_record* w = find(hwnd);
    while (w && !is_top_level(*w) && w->handle != desktop_handle()) w = find(w->parent);
    return w && w->handle != desktop_handle() ? w->handle : nullptr;
}

// Returns a copy, so a caller may destroy windows while it loops, but must then check that each
// handle is still alive.
std::vector<HWND> top_level_windows() { return desktop_record().children; }

// A window does not count as its own descendant. The climb ends at the desktop, which has no
// parent, so it relies on the tree having no cycles.
bool is_descendant(HWND ancestor, HWND hwnd) {
    window_record* w = find(hwnd);
    while (w && w->parent) {
        if (w->parent == ancestor) return true;
        w = find(w->parent);
    }
    return false;
}

// The record can be found at once, though only its handle and process id are set. The caller fills
// in the rest; the class is needed before GetClassName or GetClassLongPtr, which read through it
// without a check.
std::shared_ptr<window_record> new_window_record() {
    store& st = s();
    auto w = std::make_shared<window_record>();
    w->handle = to_handle(st.next_handle);
    st.next_handle += 2;
    w->process_id = static_cast<DWORD>(::getpid());
    st.live[w->handle] = w;
    return w;
}

// Does nothing for an unknown handle. The parent's list of children is not touched here, so
// unlinking is up to the caller.
void bury(HWND hwnd) {
    store& st = s();
    auto it = st.live.find(hwnd);
    if (it == st.live.end()) return;
    it->second->is_dead = true;
    // The dead list takes its reference before the erase drops the live one, which may be the
    // last.
    st.dead.push_back(it->second);
    st.live.erase(it);
    if (st.dead.size() > dead_windows_kept) st.dead.pop_front();
}

std::shared_ptr<const class_record> find_class(const char* name) {
    if (!name) return nullptr;
    for (auto& c : raw_store().classes)
        if (same_name(c->name, name)) return c;
    return nullptr;
}

void clear_records() {
    store& st = s();
    for (auto it = st.live.begin(); it != st.live.end();) {
        if (it->first == st.desktop) {
            ++it;
        } else {
            // The flag is for code that still holds the record after it has left the map.
            it->second->is_dead = true;
            it = st.live.erase(it);
        }
    }
    st.dead.clear();
    desktop_record().children.clear();
    desktop_record().log.clear();
}

void notify_window_created(HWND hwnd) {
    // Works on a copy, so a listener may add or remove listeners during its call. One removed in
    // mid-round is still called in that round and must stay alive until it ends.
    auto listeners = raw_store().listeners;
    for (auto* l : listeners) l->window_created(hwnd);
}

void notify_window_destroyed(HWND hwnd) {
    auto listeners = raw_store().listeners;
    for (auto* l : listeners) l->window_destroyed(hwnd);
}

void notify_window_pos_changed(const WINDOWPOS& pos) {
    auto listeners = raw_store().listeners;
    for (auto* l : listeners) l->window_pos_changed(pos);
}

bool run_message_filter(MSG& msg) {
    message_filter filter = raw_store().filter;
    return filter && filter(msg);
}

std::string handle_text(HWND hwnd) {
    char text[32];
    std::snprintf(text, sizeof text, "%#lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(hwnd)));
    return text;
}

// Folds only the letters A to Z, whatever the locale; other bytes must match exactly. b must not
// be null.
bool same_name(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

}  // namespace zln::win::detail

using namespace zln::win::detail;

DWORD GetLastError() { return last_error; }
void SetLastError(DWORD error) { last_error = error; }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
DWORD GetCurrentThreadId() { return this_thread_id(); }

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (find_class(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    store& st = raw_store();
    auto c = std::make_shared<class_record>();
    c->name = wc->lpszClassName;
    c->wc = *wc;
    // The caller's string may go away after the call, so the name points into the record's own
    // copy. The record is on the heap and does not move when classes grows.
    c->wc.lpszClassName = c->name.c_str();
    c->wc.lpszMenuName = nullptr;
    c->atom = st.next_atom++;
    st.classes.push_back(c);
    return c->atom;
}

BOOL UnregisterClass(const char* class_name, HINSTANCE) {
    auto c = find_class(class_name);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Only live windows hold a class back. Dead records keep theirs through their own shared
    // pointer.
    for (auto& [handle, w] : s().live) {
        if (w->cls == c) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    auto& classes = raw_store().classes;
    classes.erase(std::remove(classes.begin(), classes.end(), c), classes.end());
    return TRUE;
}

// On success lpszClassName points into the class record, not into memory of the caller's.
BOOL GetClassInfo(HINSTANCE, const char* class_name, WNDCLASS* wc) {
    auto c = find_class(class_name);
    if (!c || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = c->wc;
    return TRUE;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
    window_record* w = find(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    // One byte is kept for the terminator: "Button" with a size of 4 gives "But" and returns 3.
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
    std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id) {
    window_record* w = find(hwnd);
    if (!w) return 0;
    if (process_id) *process_id = w->process_id;
    // The thread that first built the store, for every window, including those that
    // set_window_process_id marks as foreign.
    return raw_store().thread_id;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    window_record* w = find(hwnd);
    if (!w) return 0;
    const WNDCLASS& wc = w->cls->wc;
    switch (index) {
    case GCL_STYLE: return wc.style;
    // The class's procedure; a window's own one, which SetWindowLongPtr can replace, is read with
    // GWLP_WNDPROC.
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(wc.lpfnWndProc);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(wc.hbrBackground);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(wc.hCursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(wc.hIcon);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(wc.cbWndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(wc.cbClsExtra);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

namespace zln::win {

HWND host_window() {
    store& st = s();
    // The stored handle goes stale when the host window is destroyed, so it is checked on each
    // call.
    return find(st.host) ? st.host : nullptr;
}

void set_host_window_title(const std::string& title) {
    if (HWND host = host_window()) SetWindowText(host, title.c_str());
}

void set_window_process_id(HWND hwnd, DWORD process_id) {
    if (window_record* w = find(hwnd)) w->process_id = process_id;
}

// The pointer is not owned: a listener must be removed before it is destroyed. One added twice is
// called twice, and a single removal takes out both entries.
void add_window_listener(window_listener* listener) { raw_store().listeners.push_back(listener); }

void remove_window_listener(window_listener* listener) {
    auto& l = raw_store().listeners;
    l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

void set_message_filter(message_filter filter) { raw_store().filter = filter; }

bool filter_message(MSG& msg) { return detail::run_message_filter(msg); }

void reset_window_system() {
    store& st = s();
    // Windows go first, while the records and the other layers can still serve their destroy
    // messages. Destroying one window can take its owned windows with it, so each handle from the
    // copied list is checked again.
    for (HWND top : top_level_windows())
        if (find(top)) DestroyWindow(top);
    clear_records();
    reset_message_queue();
    reset_virtual_time();
    reset_input_state();
    reset_focus_and_activation();
    reset_modal_loops();
    reset_scripted_user();
    reset_dialog_layer();
    reset_system_value_state();
    // Cleared after the steps above, since their lookups may have left an error behind.
    SetLastError(ERROR_SUCCESS);
    make_host_window(st);
}

}  // namespace zln::win
