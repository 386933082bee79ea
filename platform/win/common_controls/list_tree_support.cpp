// Notifications, check-box images, item colours and the info-tip display of the list and tree views.
#include "platform/win/common_controls/list_tree_support.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace zln::win::detail {

// Serves the list and tree controls with parent notifications, check-box images, item colours,
// text drawing and a shared record of info tips. send_notify fills the caller's header in place
// and returns the parent's answer, or 0 when there is no parent; focus_changed reports through it.
// Tips are recorded under a mutex first and then handed to the shower, if one is set.
LRESULT send_notify(HWND control, UINT code, NMHDR& header) {
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    HWND parent = GetParent(control);
    if (!parent) return 0;
    return SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void focus_changed(HWND control, UINT message) {
    InvalidateRect(control, nullptr, true);
    NMHDR nm{};
    send_notify(control, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, nm);
}

HBITMAP make_check_box_strip() {
    constexpr int size = 16;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, size * 3, size);
    HGDIOBJ old = SelectObject(dc, strip);
    HBRUSH mask_brush = CreateSolidBrush(check_box_mask);
    RECT all{0, 0, size * 3, size};
    FillRect(dc, &all, mask_brush);
    DeleteObject(mask_brush);
    for (int i = 1; i <= 2; ++i) {
        // Picture 0 keeps the bare mask colour. Box 1 runs from x 18 to 31 and box 2 from 34 to
        // 47, each inside its own 16-pixel cell.
        RECT box{i * size + 2, 2, i * size + 15, 15};
        draw_check_mark_box(dc, box, i == 2 ? BST_CHECKED : BST_UNCHECKED, true);
    }
    // The strip must leave the DC before the DC is deleted; the caller then owns it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return strip;
}

HIMAGELIST make_check_box_images() {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
    HBITMAP strip = make_check_box_strip();
    // The image list copies the pixels, so the strip can be deleted straight after.
    ImageList_AddMasked(list, strip, check_box_mask);
    DeleteObject(strip);
    return list;
}

item_colours colours_for(bool selected, bool focused, bool show_always) {
    if (selected && focused) return {GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT), true};
    // Reached only without the focus. A selected item whose control does not show its selection
    // always falls through to the plain colours, unfilled.
    if (selected && show_always) return {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE), true};
    return {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW), false};
}

void draw_item_text(HDC dc, const std::string& text, RECT r, UINT align) {
    if (text.empty() || r.right <= r.left) return;
    int mode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, mode);
}

std::string text_from_buffer(const char* buffer, int size) {
    // The callback marker is a pointer value and not a string, so it has to be ruled out before
    // anything is read.
    if (!buffer || buffer == LPSTR_TEXTCALLBACKA || size <= 0) return {};
    // With size 4 and "abcd" in the buffer, three characters are read and "abc" comes back.
    return std::string(buffer, strnlen(buffer, static_cast<size_t>(size - 1)));
}

}  // namespace zln::win::detail

namespace zln::win {
namespace {

std::mutex tips_lock;
std::vector<shown_info_tip>& tips() {
    static std::vector<shown_info_tip> shown;
    return shown;
}
info_tip_shower& shower() {
    static info_tip_shower s;
    return s;
}

}  // namespace

void copy_info_tip_text(NMLVGETINFOTIPA& tip, const std::string& text) {
    if (!tip.pszText || tip.cchTextMax <= 0) return;
    copy_ansi_text(text, tip.pszText, static_cast<size_t>(tip.cchTextMax));
}

void set_info_tip_shower(info_tip_shower s) { shower() = std::move(s); }

bool show_info_tip(HWND control, const std::string& text, POINT screen_point) {
    {
        // Held for the push alone: the mutex is not recursive, and a shower may itself ask for
        // shown_info_tips.
        std::lock_guard<std::mutex> hold(tips_lock);
        tips().push_back({control, text, screen_point});
    }
    if (!shower()) return false;
    shower()(control, text, screen_point);
    return true;
}

std::vector<shown_info_tip> shown_info_tips() {
    std::lock_guard<std::mutex> hold(tips_lock);
    return tips();
}

void clear_shown_info_tips() {
    std::lock_guard<std::mutex> hold(tips_lock);
    tips().clear();
}

}  // namespace zln::win
