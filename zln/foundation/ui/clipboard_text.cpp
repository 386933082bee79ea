// Text to and from the clipboard.
#include <cstring>

#include "platform/win/core/clipboard.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Without a parent window the handle is null, which OpenClipboard accepts.
HWND parent_handle() {
    CWnd* parent = get_parent_window();
    return parent ? parent->m_hWnd : nullptr;
}

}  // namespace

// The text is on the clipboard only when 1 comes back: a refused put reports failure.
int copy_to_clipboard(const std::string& text) {
    // Empty text returns before the clipboard is opened, so its present content stays.
    if (text.empty()) return 0;
    ZLN_TRACE("copy_to_clipboard", 2, 0);
    // SetClipboardData needs movable memory. The extra byte holds the terminator that CF_TEXT
    // requires: "abc" takes 4 bytes.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!memory) {
        trace("Cannot copy text to clipboard - Cannot allocate memory.");
        return 0;
    }
    std::memcpy(::GlobalLock(memory), text.c_str(), text.size() + 1);
    ::GlobalUnlock(memory);
    if (!::OpenClipboard(parent_handle())) {
        ::GlobalFree(memory);
        trace("Cannot copy text to clipboard - Cannot open Windows clipboard - perhaps another application is using "
              "the clipboard.");
        return 0;
    }
    ::EmptyClipboard();
    // Once the put succeeds the system owns the block and it must not be freed here; after a
    // refusal it is still ours to free.
    bool put = ::SetClipboardData(CF_TEXT, memory) != nullptr;
    if (!put) {
        ::GlobalFree(memory);
        trace("Cannot copy text to clipboard - Cannot put text on clipboard");
    }
    ::CloseClipboard();
    return put ? 1 : 0;
}

std::string paste_from_clipboard() {
    ZLN_TRACE("paste_from_clipboard", 2, 0);
    if (!::OpenClipboard(parent_handle())) {
        trace("No data stored on clipboard.");
        return {};
    }
    std::string text;
    // Enumeration starts at 0 and ends when 0 comes back. A clipboard without CF_TEXT gives an
    // empty string and no trace.
    for (UINT format = ::EnumClipboardFormats(0); format; format = ::EnumClipboardFormats(format)) {
        if (format != CF_TEXT) continue;
        HGLOBAL memory = ::GetClipboardData(CF_TEXT);
        if (!memory) {
            trace("Cannot paste text from clipboard - Cannot get clipboard data of format CF_TEXT");
            ::CloseClipboard();
            return {};
        }
        const char* bytes = static_cast<const char*>(::GlobalLock(memory));
        // The block size bounds the search in case the text has no terminator. The bytes are
        // copied before closing, since the block belongs to the clipboard.
        if (bytes) text.assign(bytes, strnlen(bytes, ::GlobalSize(memory)));
        ::GlobalUnlock(memory);
        break;
    }
    ::CloseClipboard();
    return text;
}

}  // namespace zln
