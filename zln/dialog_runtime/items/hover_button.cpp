// The hover button: mouse tracking with a short hover time, its own tool tip, and its strip frames.
#include "zln/dialog_runtime/items/hover_button.h"

#include "platform/win/dialogs/dialog_api.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Drives an owner-drawn button's hover state and tool tip. The first mouse move asks Windows for
// hover and leave notices; the hover notice sets the hover flag, the leave notice clears both
// flags, and each of them repaints. The tip window is made on demand, by the first tip text or the
// first translated message. Painting copies one frame out of a strip, chosen by the pressed and
// hover state.
constexpr UINT_PTR button_tool_id = 1;
constexpr DWORD hover_time_ms = 1;

}  // namespace

CHoverButton::CHoverButton() = default;

CHoverButton::~CHoverButton() {
    if (tool_tip.m_hWnd) tool_tip.DestroyWindow();
}

void CHoverButton::EnsureToolTip() {
    if (tool_tip.m_hWnd) return;
    tool_tip.Create(this);
    tool_tip.Activate(FALSE);
}

void CHoverButton::set_tooltip_text(const char* text, bool activate) {
    if (!text) return;
    EnsureToolTip();
    // AddTool needs the button's window, and the count keeps later calls from adding the tool
    // twice; they only replace its text.
    if (m_hWnd && tool_tip.GetToolCount() == 0) {
        RECT client;
        GetClientRect(&client);
        tool_tip.AddTool(this, text, &client, button_tool_id);
    }
    tool_tip.UpdateTipText(text, this, button_tool_id);
    tool_tip.Activate(activate ? TRUE : FALSE);
}

void CHoverButton::OnMouseMove(UINT flags, CPoint point) {
    // Asked for once per visit: the flag stays 1 until the leave notice clears it. A failed
    // request leaves it 0, so the next move tries again.
    if (!tracking) {
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, m_hWnd, hover_time_ms};
        tracking = ::TrackMouseEvent(&request) ? 1 : 0;
        if (tool_tip.m_hWnd) tool_tip.SetDelayTime(TTDT_INITIAL, static_cast<int>(hover_time_ms));
    }
    CBitmapButton::OnMouseMove(flags, point);
}

void CHoverButton::OnMouseHover(UINT, CPoint) {
    hover = 1;
    Invalidate(TRUE);
}

void CHoverButton::OnMouseLeave() {
    tracking = 0;
    hover = 0;
    Invalidate(TRUE);
}

BOOL CHoverButton::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (header && header->idFrom == 0 && (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW))
        return OnToolTip(static_cast<UINT>(header->idFrom), header, result);
    return CBitmapButton::OnNotify(wparam, lparam, result);
}

BOOL CHoverButton::OnToolTip(UINT, NMHDR* header, LRESULT* result) {
    ZLN_TRACE("CHoverButton::OnToolTip", 0, 0);
    trace("OnToolTip, id: %d", static_cast<int>(header->idFrom));
    if (result) *result = 0;
    return TRUE;
}

BOOL CHoverButton::PreTranslateMessage(MSG* msg) {
    EnsureToolTip();
    // The tip learns of the button's mouse messages through this relay, which its show and hide
    // timing depends on.
    tool_tip.RelayEvent(msg);
    return CBitmapButton::PreTranslateMessage(msg);
}

void CHoverButton::DrawItem(DRAWITEMSTRUCT* draw) {
    if (!strip_bitmap.m_hObject || !draw) return;
    // Pressed wins over hover. With frames 20 pixels wide, a hovered button is copied from x = 40.
    int frame = (draw->itemState & ODS_SELECTED) ? 1 : hover ? 2 : 0;
    CDC* dc = CDC::FromHandle(draw->hDC);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&strip_bitmap);
    dc->BitBlt(0, 0, frame_width, frame_height, &memory, frame * frame_width, 0, SRCCOPY);
    memory.SelectObject(old);
}

bool create_owner_draw_button(CButton* button, CWnd* parent, const RECT& dialog_units_rect) {
    if (!button || !parent) return false;
    RECT r = dialog_units_rect;
    ::MapDialogRect(parent->m_hWnd, &r);
    return button->CreateEx(WS_EX_NOPARENTNOTIFY | WS_EX_ACCEPTFILES, "Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                            r, parent, 0) != FALSE;
}

}  // namespace zln
