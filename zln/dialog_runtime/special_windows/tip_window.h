#pragma once
// The hover tip window: a borderless pop-up that shows a short help text next to the mouse and, with
// a timer id, hides itself on the second tick of a 3000 ms timer after it was last moved.
#include <string>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx/cwnd.h"

namespace zln {

inline constexpr UINT tip_timer_interval = 3000;
inline constexpr int tip_countdown_ticks = 2;
inline constexpr COLORREF tip_background = 0xC8FFFF;  // pale yellow
inline constexpr unsigned tip_flag_above = 1;         // the tip sits above the position
inline constexpr unsigned tip_flag_rounded = 2;       // rounded corners

class CTipWnd : public CWnd {
public:
    CTipWnd() = default;
    ~CTipWnd() override;

    // The owner's client coordinates place the tip; timer id 0 means the tip never hides by itself.
    BOOL create_tip(CWnd* owner, UINT timer_id);
    void show_tip(const std::string& text, CPoint position);
    void hide_tip();

    UINT timer_id = 0;
    CWnd* owner = nullptr;
    std::string text;
    CPoint last_position{0, 0};
    CSize size{0, 0};
    int countdown = 0;
    int countdown_start = 0;
    CFont font;
    CBrush brush;
    unsigned flags = 0;

    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;
};

}  // namespace zln
