// The drop-down of a combo cell: layout on first activation, hover selection, keys and clicks told to
// the owning list, scroll bar kept in step with the list box.
#include "zln/dialog_runtime/xlist/xcombo_list.h"

#include <algorithm>

#include "zln/dialog_runtime/xlist/xlist_ctrl.h"
#include "zln/dialog_runtime/xlist/xlist_ctrl_data.h"

namespace zln {
namespace {

// Runs a pop-up whose list box and scroll bar are separate controls that the code keeps in step.
// OnCreate makes both empty in size, and the first Activate measures and places them, so the list
// box should be filled and its selection set before that call. Keys and clicks are reported to the
// owner by registered messages and still go on to the list box, while the scroll bar is moved to a
// position worked out here. A timer lets the selection follow the mouse, from the first Activate
// until OnDestroy.
constexpr UINT_PTR hover_timer = 1;
constexpr UINT hover_interval = 80;
constexpr UINT list_box_id = 1;
constexpr UINT scroll_bar_id = 2;

}  // namespace

void register_xcombo_list_class() {
    // The static's initialiser runs on the first call only, so a failed registration is not tried
    // again.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.style = CS_SAVEBITS | CS_CLASSDC;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = nullptr;        // the window system's arrow
        wc.hbrBackground = nullptr;  // the children cover the window
        wc.lpszClassName = xcombo_list_class;
        return ::RegisterClass(&wc) != 0;
    }();
    (void)registered;
}

CXComboList::CXComboList(CXListCtrl* owner_list) : owner(owner_list) {}

CXComboList::~CXComboList() = default;

// Sent, not posted: the owner has dealt with the message before the caller goes on. A missing
// owner or one without a live window is passed over.
void CXComboList::send_to_owner(const char* message_name) {
    if (owner && ::IsWindow(owner->m_hWnd)) ::SendMessage(owner->m_hWnd, xlist_message(message_name), 0, 0);
}

int CXComboList::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    RECT empty{0, 0, 0, 0};
    list_box.Create(WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, empty, this, list_box_id);
    scroll_bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, empty, this, scroll_bar_id);
    if (owner && owner->m_hWnd) {
        // The owner's font decides the item height, which Activate uses to fit the window.
        LPARAM font = static_cast<LPARAM>(owner->SendMessage(WM_GETFONT));
        list_box.SendMessage(WM_SETFONT, static_cast<WPARAM>(font), FALSE);
        scroll_bar.SendMessage(WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    }
    return 0;
}

int CXComboList::Activate(int scroll_bar_width) {
    if (!list_box.m_hWnd) return 0;
    list_box.SetFocus();
    // Later calls only move the focus; the layout and the timer are left as they are.
    if (!first_activation) return 1;
    first_activation = 0;
    // At least 1, as the height is a divisor below.
    int h = std::max(1, static_cast<int>(list_box.SendMessage(LB_GETITEMHEIGHT)));
    RECT window{};
    GetWindowRect(&window);
    // Rounds down to whole items: a window 110 high with items of 16 holds 6 lines and becomes 6 x
    // 16 + 4 = 100 high.
    int lines = (window.bottom - window.top) / h;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, h * lines + 4,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(&client);
    // One pixel stays free on the left. With a client width of 120 and a bar of 16, the list box
    // gets 103 pixels from x = 1 and the bar starts at 104, ending at the client's edge.
    int list_width = client.right - 1 - scroll_bar_width;
    ::SetWindowPos(list_box.m_hWnd, HWND_TOP, 1, 1, list_width, h * lines, SWP_NOACTIVATE);
    ::SetWindowPos(scroll_bar.m_hWnd, nullptr, 1 + list_width, 1, scroll_bar_width, h * lines, SWP_NOZORDER | SWP_NOACTIVATE);
    int count = list_box.GetCount();
    // No selection is reported as -1 and counts as the first item here.
    int selection = std::max(0, list_box.GetCurSel());
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = count == LB_ERR ? 1 : count;
    info.nPage = static_cast<UINT>(lines);
    info.nPos = selection;
    scroll_bar.SetScrollInfo(&info, FALSE);
    // Leaves one item visible above the selection where there is one.
    list_box.SetTopIndex(std::max(0, selection - 1));
    scroll_bar.Invalidate();
    SetTimer(hover_timer, hover_interval);
    return 1;
}

void CXComboList::set_scroll_position(int position) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    scroll_bar.GetScrollInfo(&info, SIF_RANGE);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    scroll_bar.SetScrollPos(std::clamp(position, 0, std::max(0, info.nMax)), TRUE);
}

BOOL CXComboList::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        scroll_bar.GetScrollInfo(&info, SIF_ALL);
        // The key has not reached the list box yet, so this is the selection before the move.
        int selection = list_box.m_hWnd ? std::max(0, list_box.GetCurSel()) : 0;
        int page = static_cast<int>(info.nPage);
        int key = static_cast<int>(msg->wParam);
        bool moves = true;
        int position = selection;
        switch (key) {
        case VK_RETURN: send_to_owner(WM_XCOMBOLIST_VK_RETURN_NAME); moves = false; break;
        case VK_ESCAPE: send_to_owner(WM_XCOMBOLIST_VK_ESCAPE_NAME); moves = false; break;
        // A page moves by one item less than it shows: with 6 lines, item 10 goes up to 5, and
        // VK_NEXT takes it down to 15.
        case VK_PRIOR: position = selection - page + 1; break;
        case VK_NEXT: position = selection + page - 1; break;
        case VK_END: position = info.nMax; break;
        case VK_HOME: position = 0; break;
        case VK_UP: position = selection - 1; break;
        case VK_DOWN: position = selection + 1; break;
        default:
            if (key >= 'A' && key <= 'Z') {
                if (list_box.m_hWnd) {
                    const char letter[2] = {static_cast<char>(key), '\0'};
                    // The search begins after the selection and wraps round, so pressing a letter
                    // again finds the next match; with no match the bar stays put.
                    position = list_box.FindString(selection, letter);
                    moves = position != LB_ERR;
                } else {
                    position = 0;
                }
            } else {
                moves = false;
            }
        }
        if (moves) {
            send_to_owner(WM_XCOMBOLIST_KEYDOWN_NAME);
            set_scroll_position(position);
        }
    } else if (msg->message == WM_LBUTTONUP) {
        send_to_owner(WM_XCOMBOLIST_LBUTTONUP_NAME);
    }
    // FALSE lets the message go on, so the list box itself carries out the key or click.
    return FALSE;
}

// A press on the pop-up's own surface is reported with the same message as a release.
void CXComboList::OnLButtonDown(UINT flags, CPoint point) {
    send_to_owner(WM_XCOMBOLIST_LBUTTONUP_NAME);
    CWnd::OnLButtonDown(flags, point);
}

void CXComboList::OnKillFocus(CWnd* new_focus) {
    CWnd::OnKillFocus(new_focus);
    // The first two losses of focus pass without a report; from the third on, each is reported as
    // Escape.
    if (++focus_losses >= 3) send_to_owner(WM_XCOMBOLIST_VK_ESCAPE_NAME);
}

void CXComboList::OnVScroll(UINT code, UINT position, CWnd*) {
    // The list box scrolls by itself; the rest works out where the separate bar must stand.
    if (list_box.m_hWnd) list_box.SendMessage(WM_VSCROLL, MAKEWPARAM(code, position), 0);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    scroll_bar.GetScrollInfo(&info, SIF_ALL);
    int now = info.nPos;
    switch (code) {
    case SB_LINEUP: now -= 1; break;
    case SB_LINEDOWN: now += 1; break;
    case SB_PAGEUP: now -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: now += static_cast<int>(info.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: now = static_cast<int>(position); break;
    case SB_TOP: now = 0; break;
    case SB_BOTTOM: now = info.nMax; break;
    default: return;  // the end of a scroll
    }
    set_scroll_position(now);
}

// The item under the resting mouse becomes the selection.
void CXComboList::OnTimer(UINT_PTR id) {
    if (id != hover_timer || !list_box.m_hWnd) return;
    POINT p{};
    ::GetCursorPos(&p);
    list_box.ScreenToClient(&p);
    RECT inside{};
    list_box.GetClientRect(&inside);
    if (!PtInRect(&inside, p)) return;
    BOOL outside = FALSE;
    int item = static_cast<int>(list_box.ItemFromPoint(p, outside));
    // Setting the selection only when it changes avoids a redraw at every tick of a resting mouse.
    if (!outside && item != list_box.GetCurSel() && item >= 0 && item < list_box.GetCount()) list_box.SetCurSel(item);
}

void CXComboList::OnDestroy() {
    KillTimer(hover_timer);
    if (list_box.m_hWnd) list_box.DestroyWindow();
    CWnd::OnDestroy();
}

}  // namespace zln
