#pragma once
// A check of a laid-out dialog as a reviewer's eye would make it: every visible control lies inside the
// dialog's client area, a control that touches a group box or a tab control's page area lies wholly
// inside it (below a group's caption, inside its etched frame), two frames either nest or stay apart,
// and no two visible controls overlap, except the pairs the caller names as placed so on purpose.
// Child dialogs (a tab's page, a sub-dialog) are controls of their parent and are checked the same way
// in turn.
//
//     std::vector<std::string> faults = zln_test::layout_faults(dialog->m_hWnd, {{"preview", "31043"}});
//     EXPECT_EQ(std::vector<std::string>{}, faults);
//
// A control is named by its sid when its dialog item gave it one, else by its id in decimal; a pair
// names both controls that way, in either order. A child dialog named as scrolling is a pane its owner
// scrolls: what lies past its client edge is scrolled out of view, not a fault. Each fault is one line
// that names both parties.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/core/window_queries.h"
#include "platform/win/core/window_system.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln_test {

struct expected_overlap {
    std::string first;
    std::string second;
};

namespace layout_check_detail {

struct laid_out_control {
    HWND hwnd = nullptr;
    std::string name;     // sid, else the id in decimal
    std::string label;    // name with class and caption, for the fault text
    RECT rect{};          // in the dialog's client coordinates
    bool is_frame = false;
    RECT inside{};        // a frame's inner area
};

inline std::string class_of(HWND hwnd) {
    return zln::win::inspect_window(hwnd).class_name;
}

inline bool is_group_box(HWND hwnd) {
    return class_of(hwnd) == WC_BUTTON &&
           (static_cast<DWORD>(::GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK) == BS_GROUPBOX;
}

inline RECT client_rect_in(HWND dialog, HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline bool overlaps(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

inline bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

inline std::string rect_text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

inline laid_out_control describe(HWND dialog, HWND hwnd) {
    laid_out_control c;
    c.hwnd = hwnd;
    const zln::win::window_info info = zln::win::inspect_window(hwnd);
    const std::string sid = zln::win::get_window_sid(hwnd);
    c.name = sid.empty() ? std::to_string(info.id) : sid;
    c.label = c.name + " (" + info.class_name + (info.text.empty() ? "" : " \"" + info.text + "\"") + ")";
    c.rect = client_rect_in(dialog, hwnd);
    if (is_group_box(hwnd)) {
        c.is_frame = true;
        const int caption = zln::get_window_text_height(hwnd);
        // The etched frame is two pixels wide and runs through the middle of the caption's line.
        c.inside = {c.rect.left + 2, c.rect.top + (info.text.empty() ? caption / 2 + 2 : caption), c.rect.right - 2,
                    c.rect.bottom - 2};
    } else if (info.class_name == WC_TABCONTROL) {
        c.is_frame = true;
        RECT page = info.client_rect;
        ::SendMessage(hwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
        ::MapWindowPoints(hwnd, dialog, reinterpret_cast<POINT*>(&page), 2);
        c.inside = page;
    }
    return c;
}

inline bool is_expected(const laid_out_control& a, const laid_out_control& b, const std::vector<expected_overlap>& pairs) {
    for (const auto& pair : pairs)
        if ((pair.first == a.name && pair.second == b.name) || (pair.first == b.name && pair.second == a.name)) return true;
    return false;
}

inline void check_dialog(HWND dialog, const std::string& where, const std::vector<expected_overlap>& expected,
                         const std::vector<std::string>& scrolling, bool scrolled, std::vector<std::string>& faults) {
    RECT client{};
    ::GetClientRect(dialog, &client);
    std::vector<laid_out_control> controls;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!(::GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE)) continue;
        laid_out_control c = describe(dialog, child);
        if (c.rect.right <= c.rect.left || c.rect.bottom <= c.rect.top) continue;
        controls.push_back(c);
    }
    for (const auto& c : controls)
        if (!scrolled && !contains(client, c.rect))
            faults.push_back(where + c.label + " " + rect_text(c.rect) + " crosses the client edge " + rect_text(client));
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const laid_out_control& a = controls[i];
            const laid_out_control& b = controls[j];
            if (!overlaps(a.rect, b.rect) || is_expected(a, b, expected)) continue;
            if (a.is_frame || b.is_frame) {
                // A control touching a frame lies inside it; two frames nest.
                if ((a.is_frame && contains(a.inside, b.rect)) || (b.is_frame && contains(b.inside, a.rect))) continue;
                const laid_out_control& frame = a.is_frame ? a : b;
                const laid_out_control& other = a.is_frame ? b : a;
                faults.push_back(where + other.label + " " + rect_text(other.rect) + " crosses the frame of " + frame.label +
                                 " " + rect_text(frame.inside));
                continue;
            }
            faults.push_back(where + a.label + " " + rect_text(a.rect) + " overlaps " + b.label + " " + rect_text(b.rect));
        }
    for (const auto& c : controls)
        if (class_of(c.hwnd) == WC_DIALOG) {
            char title[256] = "";
            ::GetWindowText(c.hwnd, title, sizeof title);
            const bool pane = std::find(scrolling.begin(), scrolling.end(), c.name) != scrolling.end();
            check_dialog(c.hwnd, where + c.name + (title[0] ? std::string(" \"") + title + "\"" : "") + ": ", expected,
                         scrolling, pane, faults);
        }
}

}  // namespace layout_check_detail

// The faults of the dialog window as it is laid out now; empty when it looks finished.
inline std::vector<std::string> layout_faults(HWND dialog, const std::vector<expected_overlap>& expected = {},
                                              const std::vector<std::string>& scrolling_panes = {}) {
    std::vector<std::string> faults;
    if (!::IsWindow(dialog)) return {"not a window"};
    layout_check_detail::check_dialog(dialog, "", expected, scrolling_panes, false, faults);
    return faults;
}

}  // namespace zln_test
