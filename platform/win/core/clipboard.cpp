// Global memory blocks and the clipboard.
#include "platform/win/core/clipboard.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// Keeps the process's global memory blocks and its clipboard in one shared state that the calls
// below read and change. A block is found by its handle, and the clipboard is a list of format and
// handle pairs over the same blocks. Putting data needs a fixed order: open, empty, then set;
// reading needs only an open clipboard. A block put on the clipboard can no longer be freed by its
// caller and goes when its format is replaced or the clipboard is emptied or reset.
struct memory_block {
    std::vector<char> bytes;
    int locks = 0;
};

struct clipboard_state {
    std::map<HANDLE, std::unique_ptr<memory_block>> blocks;
    std::vector<std::pair<UINT, HGLOBAL>> formats;  // in the order they were put
    bool is_open = false;
    bool emptied_by_opener = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    zln::win::clipboard_faults faults;
};

clipboard_state& cb() {
    static clipboard_state s;
    return s;
}

// The handle is only compared with the map's keys, not followed, so null or an unknown handle
// gives null here.
memory_block* block_of(HGLOBAL memory) {
    auto it = cb().blocks.find(memory);
    return it == cb().blocks.end() ? nullptr : it->second.get();
}

void free_formats() {
    // Erasing a block ignores its lock count, so pointers from GlobalLock end here too.
    for (auto& [format, memory] : cb().formats) cb().blocks.erase(memory);
    cb().formats.clear();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
    if (cb().faults.allocation_fails) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto block = std::make_unique<memory_block>();
    block->bytes.assign(bytes, '\0');  // always zeroed: nothing leaks from earlier use
    // The handle is the block's own address, taken before the move; moving the unique_ptr leaves
    // the block where it is.
    HGLOBAL handle = block.get();
    cb().blocks[handle] = std::move(block);
    return handle;
}

void* GlobalLock(HGLOBAL memory) {
    memory_block* b = block_of(memory);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++b->locks;
    // An empty vector may have null data, which would look like a failed lock, so a zero-sized
    // block answers its own address instead.
    return b->bytes.empty() ? static_cast<void*>(b) : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    memory_block* b = block_of(memory);
    if (!b || b->locks == 0) return FALSE;
    // TRUE means locks remain: after two locks, the first unlock gives TRUE and the second FALSE.
    return --b->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL memory) {
    memory_block* b = block_of(memory);
    return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    if (!block_of(memory)) return memory;
    for (const auto& [format, held] : cb().formats)
        if (held == memory) return memory;  // the clipboard owns it
    cb().blocks.erase(memory);
    return nullptr;
}

BOOL OpenClipboard(HWND owner) {
    clipboard_state& s = cb();
    if (s.faults.open_fails || s.is_open) return FALSE;
    s.is_open = true;
    // Each opening must empty the clipboard again before it may put data.
    s.emptied_by_opener = false;
    s.opener = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    clipboard_state& s = cb();
    if (!s.is_open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    s.is_open = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    clipboard_state& s = cb();
    if (!s.is_open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    free_formats();
    s.emptied_by_opener = true;
    // Ownership changes on emptying, not on opening, so a window that opens only to read leaves
    // the owner as it was.
    s.owner = s.opener;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    clipboard_state& s = cb();
    if (!s.is_open || !s.emptied_by_opener || s.faults.put_fails || !block_of(data)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    for (auto it = s.formats.begin(); it != s.formats.end(); ++it)
        if (it->first == format) {
            // Putting the same handle again must not destroy the block that is about to be listed.
            if (it->second != data) s.blocks.erase(it->second);
            s.formats.erase(it);
            // The erase invalidates the iterator, and a format is listed at most once.
            break;
        }
    s.formats.emplace_back(format, data);
    return data;
}

HANDLE GetClipboardData(UINT format) {
    clipboard_state& s = cb();
    if (!s.is_open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    for (const auto& [f, memory] : s.formats)
        if (f == format) return memory;
    return nullptr;
}

UINT EnumClipboardFormats(UINT format) {
    clipboard_state& s = cb();
    if (!s.is_open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    if (format == 0) return s.formats.empty() ? 0 : s.formats.front().first;
    // The last format has no successor and falls through to 0, as does an unlisted one; i + 1
    // avoids the wraparound of size() - 1 on an empty list.
    for (size_t i = 0; i + 1 < s.formats.size(); ++i)
        if (s.formats[i].first == format) return s.formats[i + 1].first;
    SetLastError(ERROR_SUCCESS);
    return 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    for (const auto& [f, memory] : cb().formats)
        if (f == format) return TRUE;
    return FALSE;
}

HWND GetClipboardOwner() { return IsWindow(cb().owner) ? cb().owner : nullptr; }

namespace zln::win {

void set_clipboard_faults(const clipboard_faults& faults) { cb().faults = faults; }

std::string clipboard_text() {
    for (const auto& [format, memory] : cb().formats)
        if (format == CF_TEXT) {
            const auto& bytes = block_of(memory)->bytes;
            std::string text(bytes.begin(), bytes.end());
            // Without a zero, find gives npos and the whole block is the text.
            return text.substr(0, text.find('\0'));
        }
    return {};
}

void reset_clipboard() {
    // Blocks that were never put on the clipboard survive a reset.
    free_formats();
    clipboard_state& s = cb();
    s.is_open = false;
    s.emptied_by_opener = false;
    s.opener = s.owner = nullptr;
    s.faults = {};
}

}  // namespace zln::win
