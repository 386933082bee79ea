// The virtual clock and timers. Advancing the clock stops at each due event in time order, delivers
// it and pumps what it caused, so a handler that kills its timer stops the ones after it.
#include <algorithm>
#include <cstdint>

#include "platform/win/core/virtual_clock.h"
#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace {

// Ids the system gives to timers without a window.
constexpr UINT_PTR first_thread_timer_id = 0x7E00;

struct timer_record {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    ULONGLONG due = 0;
    std::uint64_t order = 0;  // ties go to the older timer
};

struct time_state {
    ULONGLONG now = 0;
    std::vector<timer_record> timers;
    std::uint64_t next_order = 0;
    UINT_PTR next_thread_timer_id = first_thread_timer_id;
};

time_state& ts() {
    static time_state state;
    return state;
}

timer_record* find_timer(HWND hwnd, UINT_PTR id) {
    for (auto& t : ts().timers)
        if (t.hwnd == hwnd && t.id == id) return &t;
    return nullptr;
}

timer_record* earliest_timer() {
    timer_record* best = nullptr;
    for (auto& t : ts().timers)
        if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
    return best;
}

void fire(timer_record& t) {
    // Like WM_TIMER on the real system, a timer never has more than one message waiting.
    if (!has_posted_message(t.hwnd, WM_TIMER, t.id))
        PostMessage(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
    t.due += t.elapse;
    if (t.due <= ts().now) t.due = ts().now + t.elapse;
}

}  // namespace

namespace zln::win::detail {

void forget_timers_of(HWND hwnd) {
    auto& timers = ts().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const timer_record& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

void reset_virtual_time() { ts() = time_state{}; }

}  // namespace zln::win::detail

DWORD GetTickCount() { return static_cast<DWORD>(ts().now); }
ULONGLONG GetTickCount64() { return ts().now; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !find(hwnd)) return 0;
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    time_state& st = ts();
    timer_record* t = find_timer(hwnd, id);
    if (!t) {
        if (!hwnd) id = st.next_thread_timer_id++;
        st.timers.push_back(timer_record{hwnd, id, 0, nullptr, 0, st.next_order++});
        t = &st.timers.back();
    }
    t->elapse = elapse;
    t->proc = proc;
    t->due = st.now + elapse;
    return hwnd && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = ts().timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const timer_record& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}

namespace zln::win {

ULONGLONG current_time() { return ts().now; }

void advance_time(DWORD milliseconds) {
    time_state& st = ts();
    ULONGLONG target = st.now + milliseconds;
    for (;;) {
        timer_record* timer = earliest_timer();
        ULONGLONG hover_at = 0;
        bool has_hover = hover_due(&hover_at);
        bool timer_first = timer && (!has_hover || timer->due <= hover_at);
        ULONGLONG due = timer_first ? timer->due : hover_at;
        if ((!timer && !has_hover) || due > target) break;
        st.now = std::max(st.now, due);
        if (timer_first)
            fire(*timer);
        else
            fire_hover();
        pump_pending_messages();
    }
    st.now = std::max(st.now, target);
    pump_pending_messages();
}

}  // namespace zln::win
