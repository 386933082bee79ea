// Modal loops: nested loops end in order; each loop that the script leaves without input cancels
// its window, so a test never hangs waiting for a person.
#include "platform/win/core/modal_loop.h"

#include <algorithm>

#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_store.h"

using namespace zln::win::detail;

namespace zln::win {
namespace {

// Each frame is a local of run_modal_loop; loop_state holds only pointers to the frames, which
// frame_scope takes out before the frame goes away.
struct loop_frame {
    HWND hwnd = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    modal_end how = modal_end::ended;
};

struct loop_state {
    std::vector<loop_frame*> frames;  // innermost last
    std::vector<modal_loop_record> records;
};

loop_state& ls() {
    static loop_state state;
    return state;
}

// This only marks the frame. The loop sees the mark at its next check, so a handler that ends its
// own loop still runs to its end.
void end_frame(loop_frame& f, INT_PTR result, modal_end how) {
    f.ended = true;
    f.result = result;
    f.how = how;
}

void default_cancel_action(HWND hwnd) {
    HWND cancel_button = GetDlgItem(hwnd, IDCANCEL);
    // The command is sent even when the window has no such button; lParam is then 0.
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel_button));
}

// Ties a frame's place in the list and its record to the scope of run_modal_loop, so both are
// settled on every way out, an exception included.
class frame_scope {
public:
    frame_scope(loop_frame& f, modal_loop_record& r) : frame_(f), record_(r) {
        ls().frames.push_back(&frame_);
        record_.depth = static_cast<int>(ls().frames.size());
    }
    ~frame_scope() {
        auto& frames = ls().frames;
        frames.erase(std::remove(frames.begin(), frames.end(), &frame_), frames.end());
        if (!frame_.ended) end_frame(frame_, -1, modal_end::failed);  // only an exception leaves it running
        record_.result = frame_.result;
        record_.how = frame_.how;
        record_.end_time = GetTickCount();
        ls().records.push_back(record_);
    }
    frame_scope(const frame_scope&) = delete;
    frame_scope& operator=(const frame_scope&) = delete;

private:
    loop_frame& frame_;
    modal_loop_record& record_;
};

void cancel_when_idle(loop_frame& frame, const modal_loop_record& record, const modal_loop_options& options) {
    note_in_script_record("modal loop of \"" + record.title + "\": nothing left to do; cancelling");
    if (options.cancel_action)
        options.cancel_action(frame.hwnd);
    else
        default_cancel_action(frame.hwnd);
    // The cancel action may only have posted messages, so they are handled before deciding whether
    // it worked.
    pump_pending_messages();
    if (frame.ended) {
        // Only a plain end is relabelled; a window destroyed by the cancel keeps window_destroyed.
        if (frame.how == modal_end::ended) frame.how = modal_end::cancelled_when_idle;
        return;
    }
    note_in_script_record("modal loop of \"" + record.title + "\": the cancel did not end it; ended with IDCANCEL");
    // This guarantees that an idle loop ends even if the window ignores its cancel.
    end_frame(frame, IDCANCEL, modal_end::forced_after_cancel);
}

}  // namespace

const char* modal_end_name(modal_end how) {
    switch (how) {
    case modal_end::ended: return "ended";
    case modal_end::cancelled_when_idle: return "cancelled when idle";
    case modal_end::forced_after_cancel: return "forced after cancel";
    case modal_end::window_destroyed: return "window destroyed";
    case modal_end::quit: return "quit";
    case modal_end::failed: return "failed";
    }
    return "?";
}

INT_PTR run_modal_loop(HWND hwnd, const modal_loop_options& options) {
    window_record* w = find(hwnd);
    if (!w) return -1;
    loop_frame frame{hwnd};
    modal_loop_record record;
    record.hwnd = hwnd;
    // Title and class are copied now because the window may be gone when the record is stored.
    record.title = w->text;
    record.class_name = w->cls->name;
    record.start_time = GetTickCount();
    // The loop was ended before it began, for example while the dialog was being set up. The
    // request is cleared so it cannot end a later loop too. The while loop is then skipped, but a
    // record is still written.
    if (w->has_end_request) {
        w->has_end_request = false;
        end_frame(frame, w->end_result, modal_end::ended);
    }
    frame_scope scope(frame, record);
    while (!frame.ended) {
        if (!IsWindow(hwnd)) {
            end_frame(frame, -1, modal_end::window_destroyed);
            break;
        }
        MSG m{};
        // No window filter: messages for other windows are also handled while this loop runs.
        if (take_message(&m, nullptr, 0, 0, true, true)) {
            if (m.message == WM_QUIT) {
                // The outer loop (or the program) must see the quit as well.
                PostQuitMessage(static_cast<int>(m.wParam));
                end_frame(frame, -1, modal_end::quit);
                break;
            }
            // Either filter may swallow the message, and options.message_filter is not asked when
            // the first one took it.
            if (!run_message_filter(m) && !(options.message_filter && options.message_filter(m))) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            continue;
        }
        // Each step goes back to the message search, so what one action posted is handled before
        // the next action. Cancelling comes last, once neither the idle hook nor the script has
        // anything to do.
        if (options.on_idle && options.on_idle(hwnd)) continue;
        if (perform_next_action()) continue;
        cancel_when_idle(frame, record, options);
    }
    return frame.result;
}

INT_PTR run_modal_dialog(HWND dialog, HWND owner, const modal_loop_options& options) {
    if (!IsWindow(dialog)) return -1;
    HWND top_owner = owner ? top_level_of(owner) : nullptr;
    // Disabling the dialog itself would shut out the input it waits for.
    if (top_owner == dialog) top_owner = nullptr;
    // An owner that was already disabled, perhaps by an outer dialog, must stay so afterwards;
    // only what this call disabled is enabled again.
    bool disabled_owner = top_owner && IsWindowEnabled(top_owner);
    if (disabled_owner) EnableWindow(top_owner, FALSE);
    auto enable_owner = [&] {
        if (disabled_owner && IsWindow(top_owner)) EnableWindow(top_owner, TRUE);
    };
    INT_PTR result = -1;
    try {
        ShowWindow(dialog, SW_SHOW);
        result = run_modal_loop(dialog, options);
    } catch (...) {
        enable_owner();
        throw;
    }
    // The owner is enabled before the dialog is hidden, so the activation goes back to it.
    enable_owner();
    // A dialog destroyed during its loop can't be hidden, so its owner is activated directly.
    if (IsWindow(dialog))
        ShowWindow(dialog, SW_HIDE);
    else if (top_owner && IsWindow(top_owner))
        SetActiveWindow(top_owner);
    return result;
}

bool end_modal_loop(HWND hwnd, INT_PTR result) {
    window_record* w = find(hwnd);
    if (!w) return false;
    auto& frames = ls().frames;
    // The search starts at the innermost loop and passes over frames that are already marked but
    // not yet unwound.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if ((*it)->hwnd == hwnd && !(*it)->ended) {
            end_frame(**it, result, modal_end::ended);
            return true;
        }
    }
    // No running loop was found, so the result is kept for run_modal_loop to pick up at its start.
    // A second call before then replaces it.
    w->has_end_request = true;
    w->end_result = result;
    return true;
}

bool is_modal_loop_running(HWND hwnd) {
    for (loop_frame* f : ls().frames)
        if (f->hwnd == hwnd && !f->ended) return true;
    return false;
}

int modal_loop_depth() { return static_cast<int>(ls().frames.size()); }

std::vector<modal_loop_record> modal_loop_records() { return ls().records; }
void clear_modal_loop_records() { ls().records.clear(); }

}  // namespace zln::win

namespace zln::win::detail {

// Marks every running loop of the window but leaves the frames listed; each frame_scope removes
// its own.
void modal_loops_forget(HWND hwnd) {
    for (auto* f : ls().frames)
        if (f->hwnd == hwnd && !f->ended) end_frame(*f, -1, modal_end::window_destroyed);
}

// Frames are left alone because they belong to loops still on the call stack.
void reset_modal_loops() { ls().records.clear(); }

}  // namespace zln::win::detail

BOOL EndDialog(HWND hwnd, INT_PTR result) { return zln::win::end_modal_loop(hwnd, result) ? TRUE : FALSE; }
