// Files dropped on a window: windows that accept files carry WS_EX_ACCEPTFILES; a drop posts
// WM_DROPFILES with a drop handle that holds the names and the point until DragFinish frees it.
#include <algorithm>
#include <memory>
#include <set>

#include "platform/win/core/dropped_files.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_store.h"

namespace {

// One drop, from the moment its scripted action runs until DragFinish. The action queued by
// queue_drop_files fills it and enters it in live_drops, and its address travels as the HDROP of
// WM_DROPFILES. The query functions look the handle up through record_of and copy out of the
// record.
struct drop_record {
    std::vector<std::string> paths;
    POINT point{};
    bool is_in_client = false;
};

// The pointers in this set are the valid drop handles; a record must be in it for as long as it
// exists and leave it when deleted.
std::set<drop_record*>& live_drops() {
    static std::set<drop_record*> drops;
    return drops;
}

drop_record* record_of(HDROP drop) {
    // The handle is only compared with the set, not followed, so one that is finished or unknown
    // gives null instead of a read of freed memory.
    auto* r = reinterpret_cast<drop_record*>(drop);
    return live_drops().count(r) ? r : nullptr;
}

// The window under the point that takes the drop: it, or its nearest ancestor, accepting files.
HWND drop_target(POINT screen_point) {
    for (HWND h = WindowFromPoint(screen_point); h && h != GetDesktopWindow(); h = GetAncestor(h, GA_PARENT)) {
        if (GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return h;
        // The climb stops at the first window that is not a child, so neither an owner nor the
        // desktop is asked.
        if (!(GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return nullptr;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    LONG_PTR ex = GetWindowLongPtr(hwnd, GWL_EXSTYLE);
    // The cast widens the flag before it is inverted, so the mask clears that one bit and keeps
    // all the others of a LONG_PTR.
    SetWindowLongPtr(hwnd, GWL_EXSTYLE, accept ? ex | WS_EX_ACCEPTFILES : ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES));
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    drop_record* r = record_of(drop);
    if (!r) return 0;
    // Tested before the range check, which would reject this index as past the end.
    if (index == drag_query_count) return static_cast<UINT>(r->paths.size());
    if (index >= r->paths.size()) return 0;
    const std::string& path = r->paths[index];
    if (!buffer) return static_cast<UINT>(path.size());
    if (size == 0) return 0;
    // The size is not 0 here, so size - 1 cannot wrap. With a size of 5 and a path of 9 bytes, 4
    // are copied, the terminator takes the fifth place and 4 is returned.
    size_t n = std::min<size_t>(path.size(), size - 1);
    std::copy_n(path.begin(), n, buffer);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    drop_record* r = record_of(drop);
    if (!r || !point) return FALSE;
    *point = r->point;
    // The point is filled in even when the answer is FALSE, as for a drop on the caption.
    return r->is_in_client ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
    drop_record* r = record_of(drop);
    if (!r) return;
    // Taken out of the set before it is deleted, so a second DragFinish with the same handle finds
    // nothing and returns.
    live_drops().erase(r);
    delete r;
}

namespace zln::win {

void queue_drop_files(POINT screen_point, std::vector<std::string> paths) {
    std::string what = "drop " + std::to_string(paths.size()) + " file(s) at (" + std::to_string(screen_point.x) + ", " +
                       std::to_string(screen_point.y) + ")";
    // Captures copies because the action runs later, after this call has returned. The target is
    // also found only then, among the windows as they stand at that moment.
    queue_action({what, [screen_point, paths, what] {
                      HWND target = drop_target(screen_point);
                      if (!target) {
                          HWND under = WindowFromPoint(screen_point);
                          note_in_script_record(what + ": refused, " +
                                                (under ? "window " + detail::handle_text(under) : std::string("the desktop")) +
                                                " does not accept files");
                          return;
                      }
                      auto record = std::make_unique<drop_record>();
                      record->paths = paths;
                      record->point = screen_point;
                      ScreenToClient(target, &record->point);
                      RECT client{};
                      GetClientRect(target, &client);
                      record->is_in_client = PtInRect(&client, record->point) != FALSE;
                      // Ownership passes from the unique_ptr to the handle: from here the record
                      // lives until DragFinish. It enters the set before the message is posted, so
                      // the receiver's queries find it.
                      drop_record* r = record.release();
                      live_drops().insert(r);
                      PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(r), 0);
                      note_in_script_record(what + " on " + detail::handle_text(target));
                  }});
}

}  // namespace zln::win
