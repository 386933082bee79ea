#pragma once
// Dialogs for tests: templates written as a list of items, a dialog procedure that records every
// notification its controls send and ends on a click of an id below 100, and the usual fresh window system.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/window_painting.h"
#include "platform/win/core/clipboard.h"
#include "platform/win/controls/control_api.h"
#include "platform/win/dialogs/dialog_api.h"
#include "platform/win/core/dialog_template.h"
#include "platform/win/core/system_values.h"
#include "platform_win/window_test_support.h"

namespace zln::win::testing {

// The tests' short name for a visible child control of a template.
inline dialog_item_template item(const char* class_name, const char* text, WORD id, DWORD style, short x, short y,
                                 short cx, short cy) {
    return child_item(class_name, text, id, style, x, y, cx, cy);
}

inline dialog_template dialog_of(const char* title, std::vector<dialog_item_template> items, short cx = 200, short cy = 100,
                                 DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT) {
    dialog_template t;
    t.style = style;
    t.title = title;
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = cx, t.cy = cy;
    t.items = std::move(items);
    return t;
}

struct notification {
    int id;
    UINT code;
    bool operator==(const notification& o) const { return id == o.id && code == o.code; }
};

inline std::vector<notification>& notifications() {
    static std::vector<notification> n;
    return n;
}

inline INT_PTR recording_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND) {
        notifications().push_back({LOWORD(wparam), HIWORD(wparam)});
        if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) > 0 && LOWORD(wparam) < 100) EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

class DialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        notifications().clear();
    }

    LPCDLGTEMPLATE bytes_of(const dialog_template& t) {
        kept_.push_back(build_dialog_template(t));
        return reinterpret_cast<LPCDLGTEMPLATE>(kept_.back().data());
    }
    HWND make_modeless(const dialog_template& t, HWND parent = host_window(), DLGPROC proc = recording_proc) {
        return CreateDialogIndirectParam(nullptr, bytes_of(t), parent, proc, 0);
    }
    INT_PTR run(const dialog_template& t, DLGPROC proc = recording_proc) {
        return DialogBoxIndirectParam(nullptr, bytes_of(t), host_window(), proc, 0);
    }
    // The notifications with this code since the last look.
    static std::vector<int> ids_with(UINT code) {
        std::vector<int> out;
        for (const auto& n : notifications())
            if (n.code == code) out.push_back(n.id);
        return out;
    }
    static std::string text_of(HWND hwnd) {
        char text[512] = "";
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }

private:
    std::vector<std::vector<std::uint8_t>> kept_;
};

}  // namespace zln::win::testing
