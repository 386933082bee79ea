// The handle map, making windows with objects, attaching and subclassing, and the end of an object's
// window. The object layer watches the window system as a listener: it attaches the object being
// created before the window's first message, and detaches what is left when a window is destroyed.
#include "platform/win/afx/cwnd.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/win/afx/afx_app.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/window_system.h"

// Ties window handles to CWnd objects. Creation events pass through being_created to
// SubclassWindow, destruction events clear both maps, and queued messages go through
// walk_pre_translate.
class object_layer : public zln::win::window_listener {
public:
    static object_layer& get() {
        static object_layer layer;
        return layer;
    }

    std::unordered_map<HWND, CWnd*> permanent;
    // These wrappers are owned here but do not own their windows: ~CWnd destroys a window only for
    // the object in the permanent map.
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    // A stack, because a window's creation can start another CreateEx. A null entry means that
    // call's object already has its window.
    std::vector<CWnd*> being_created;  // the innermost CWnd::CreateEx waiting for its window

    void window_created(HWND hwnd) override {
        if (being_created.empty() || !being_created.back()) return;
        CWnd* w = being_created.back();
        being_created.back() = nullptr;  // only the first window made after the call is the object's
        // SubclassWindow runs the virtual PreSubclassWindow, which may make windows of its own;
        // the entry is already null, so they are not bound to this object.
        w->SubclassWindow(hwnd);
    }

    void window_destroyed(HWND hwnd) override {
        // An object that was attached without taking the messages never saw WM_NCDESTROY.
        if (auto it = permanent.find(hwnd); it != permanent.end()) {
            it->second->m_hWnd = nullptr;
            it->second->m_pfnSuper = nullptr;
            permanent.erase(it);
        }
        if (auto it = temporary.find(hwnd); it != temporary.end()) {
            it->second->m_hWnd = nullptr;
            temporary.erase(it);
        }
    }

    // PreTranslateMessage of the message's window, then of its parents up to the top-level window.
    static bool walk_pre_translate(MSG& msg) {
        for (HWND h = msg.hwnd; h && ::IsWindow(h);) {
            // Only permanent objects are asked; a temporary wrapper has no overrides to run.
            if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(&msg)) return true;
            // The handler may have destroyed the window, so the handle is tested again. Stopping
            // at the first window without WS_CHILD matters because GetParent of a popup gives its
            // owner, which must not see the popup's messages.
            if (!::IsWindow(h) || !(::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) break;
            h = ::GetParent(h);
        }
        return false;
    }

private:
    object_layer() {
        zln::win::add_window_listener(this);
        zln::win::set_message_filter(walk_pre_translate);
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = afx_window_class;
        ::RegisterClass(&wc);
    }
};

namespace {
// The layer watches the window system from the moment the library is loaded.
[[maybe_unused]] const bool layer_installed = (object_layer::get(), true);
}  // namespace

CWnd::~CWnd() {
    // The map test keeps a temporary wrapper from destroying a window it merely refers to. Virtual
    // calls made during this destructor reach CWnd's own versions, so a derived PostNcDestroy
    // cannot delete the object a second time.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
        // Normally the destruction has already cleared m_hWnd; this drops the map entry when the
        // handle was stale or the window survived.
        if (m_hWnd) Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    auto& map = object_layer::get().permanent;
    auto it = hwnd ? map.find(hwnd) : map.end();
    return it == map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd || !::IsWindow(hwnd)) return nullptr;
    if (CWnd* w = FromHandlePermanent(hwnd)) return w;
    auto& temporary = object_layer::get().temporary;
    auto& slot = temporary[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        // Set directly instead of through Attach, so the wrapper stays out of the permanent map
        // and a real object can still be attached to the window later.
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

BOOL CWnd::Attach(HWND hwnd) {
    // Keeps the binding one to one: an object that has a handle, or a window that has a permanent
    // object, is refused.
    if (!hwnd || m_hWnd || !::IsWindow(hwnd) || FromHandlePermanent(hwnd)) return FALSE;
    object_layer::get().permanent[hwnd] = this;
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd && FromHandlePermanent(hwnd) == this) object_layer::get().permanent.erase(hwnd);
    m_hWnd = nullptr;
    return hwnd;
}

// The object enters the map before the procedure is swapped, so AfxWndProc can find it from the
// first message. PreSubclassWindow therefore runs with m_hWnd set but the old procedure still in
// place.
BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    // If AfxWndProc was already installed, storing it would make the default handling call itself
    // without end.
    m_pfnSuper = previous == AfxWndProc ? nullptr : previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND item = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return item && SubclassWindow(item);
}

// The procedure is put back before Detach, which clears the handle needed for that.
HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return nullptr;
    ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper ? m_pfnSuper : ::DefWindowProc));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = afx_window_class;
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD ex_style, const char* class_name, const char* window_name, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu_or_id, void* param) {
    CREATESTRUCT cs{param, nullptr, menu_or_id, parent, height, width, y, x, static_cast<LONG>(style),
                    window_name, class_name, ex_style};
    // A refusal still runs PostNcDestroy, so a self-deleting object is freed; the caller must not
    // touch such an object after FALSE.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    begin_taking_next_window();
    HWND hwnd = nullptr;
    try {
        // The values come from cs, not the parameters, so changes made by PreCreateWindow take
        // effect.
        hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    } catch (...) {
        // Removes this call's entry, or an outer CreateEx would read the wrong one.
        end_taking_next_window();
        throw;
    }
    bool attached = end_taking_next_window();
    // Note that `this` may be gone now: a window that failed after it was made has had its
    // PostNcDestroy, which may delete the object.
    if (!attached) {
        // No window ever took the object, so no WM_NCDESTROY will run PostNcDestroy for it.
        PostNcDestroy();
        return FALSE;
    }
    return hwnd ? TRUE : FALSE;
}

void CWnd::begin_taking_next_window() { object_layer::get().being_created.push_back(this); }

// Must pair with one begin_taking_next_window, innermost first, since it reads and pops the top
// entry.
bool CWnd::end_taking_next_window() {
    auto& pending = object_layer::get().being_created;
    bool attached = pending.back() == nullptr;
    pending.pop_back();
    return attached;
}

CWnd* CWnd::GetSafeOwner(CWnd* parent, HWND* top_level) {
    HWND hwnd = parent ? parent->m_hWnd : nullptr;
    if (!hwnd)
        if (CWnd* main = AfxGetMainWnd()) hwnd = main->m_hWnd;
    while (hwnd && (::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = ::GetParent(hwnd);
    if (top_level) *top_level = hwnd;
    return FromHandle(hwnd);
}

BOOL CWnd::CreateEx(DWORD ex_style, const char* class_name, const char* window_name, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param) {
    // Turns edges into a size: left 10, right 110 gives x 10 and width 100. The id travels in the
    // menu argument, which a child window uses as its control id.
    return CreateEx(ex_style, class_name, window_name, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), param);
}

BOOL CWnd::Create(const char* class_name, const char* window_name, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id) {
    return CreateEx(0, class_name, window_name, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
    HWND hwnd = m_hWnd;
    // WM_NCDESTROY detaches the object; a self-deleting one is gone when this returns.
    return hwnd ? ::DestroyWindow(hwnd) : FALSE;
}

void CWnd::PostNcDestroy() {}

void CWnd::OnNcDestroy() {
    // The default handling comes first, while the handle and m_pfnSuper are still valid.
    Default();
    // The old procedure is restored only if AfxWndProc is still the current one, so a later
    // subclasser's procedure is not overwritten.
    if (m_hWnd && m_pfnSuper &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) == AfxWndProc)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    Detach();
    // Last, because an override may delete the object.
    PostNcDestroy();
}

int CWnd::RunModalLoop(DWORD flags) {
    HWND hwnd = m_hWnd;
    if (flags & MLF_SHOWONIDLE) ::ShowWindow(hwnd, SW_SHOWNORMAL);
    return static_cast<int>(zln::win::run_modal_loop(hwnd));
}

// Unlike EndDialog, this ends only a loop that is running: RunModalLoop starts afresh each time.
void CWnd::EndModalLoop(int result) {
    if (zln::win::is_modal_loop_running(m_hWnd)) zln::win::end_modal_loop(m_hWnd, result);
}

BOOL CWnd::ContinueModal() { return zln::win::is_modal_loop_running(m_hWnd) ? TRUE : FALSE; }

namespace {

// Removal comes before adding, so a bit in both ends up set: old 0x50, remove 0x10, add 0x01 gives
// 0x41. FALSE means nothing changed, and then SetWindowPos is skipped too.
BOOL modify_style(HWND hwnd, int index, DWORD remove, DWORD add, UINT swp_flags) {
    auto old = static_cast<DWORD>(::GetWindowLongPtr(hwnd, index));
    DWORD now = (old & ~remove) | add;
    if (now == old) return FALSE;
    ::SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(now));
    if (swp_flags)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swp_flags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swp_flags) {
    return modify_style(m_hWnd, GWL_STYLE, remove, add, swp_flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swp_flags) {
    return modify_style(m_hWnd, GWL_EXSTYLE, remove, add, swp_flags);
}

void CWnd::GetWindowText(std::string& text) const {
    int n = ::GetWindowTextLength(m_hWnd);
    // One extra character holds the terminating zero; the final resize drops it and fits the text
    // to the count actually copied.
    text.assign(static_cast<size_t>(n) + 1, '\0');
    n = ::GetWindowText(m_hWnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
}

namespace {

// Maps both corners between the windows; a null handle stands for the screen. With a client origin
// at screen (100, 50), the rectangle 0, 0, 20, 10 becomes 100, 50, 120, 60.
void map_rect(HWND from, HWND to, RECT* rect) {
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ::MapWindowPoints(from, to, corners, 2);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

void CWnd::ClientToScreen(RECT* rect) const { map_rect(m_hWnd, nullptr, rect); }
void CWnd::ScreenToClient(RECT* rect) const { map_rect(nullptr, m_hWnd, rect); }

void CWnd::MapWindowPoints(CWnd* to, POINT* points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}

void CWnd::MapWindowPoints(CWnd* to, RECT* rect) const { map_rect(m_hWnd, to ? to->m_hWnd : nullptr, rect); }

BOOL CWnd::SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags) {
    // A null insert_after equals HWND_TOP, so the window moves to the top of the z-order unless
    // flags has SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, insert_after ? insert_after->m_hWnd : nullptr, x, y, cx, cy, flags);
}
