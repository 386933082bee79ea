#pragma once
// Menus: pop-up menus built by the program and tracked at a point. The scripted user answers a
// tracked menu (an answer of kind popup_menu naming a command id, or an item's text); unanswered, the
// menu is dismissed. Every tracked menu is recorded with its items and the choice.
#include <string>
#include <vector>

#include "platform/win/afx/cwnd.h"
#include "platform/win/core/window_queries.h"

HMENU CreatePopupMenu();
HMENU CreateMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// id_or_menu is the command id, or the sub-menu for MF_POPUP.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id_or_menu, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_menu, const char* text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_menu, const char* text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// The previous state (MF_CHECKED or MF_UNCHECKED; MF_ENABLED, MF_GRAYED or MF_DISABLED), -1 for no item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// With TPM_RETURNCMD the chosen command (0: none); otherwise the command goes to the window as
// WM_COMMAND and the result tells whether one was chosen. The window gets WM_INITMENUPOPUP first.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND window, const RECT* rect);
// The area the menu should not cover; kept in the record only as part of the request.
struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    RECT rcExclude{};
};
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND window, const TPMPARAMS* params);
// The bitmaps shown beside the item when it is unchecked and checked (null: none); the menu keeps the
// handles, not copies, so the caller keeps them alive while the menu lives.
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);
// The window's system menu, made with the standard commands on first use; revert TRUE puts the
// standard menu back and answers null. A choice reaches the window as WM_SYSCOMMAND with its id.
HMENU GetSystemMenu(HWND window, BOOL revert);

class CMenu {
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    virtual ~CMenu() { DestroyMenu(); }

    operator HMENU() const { return m_hMenu; }
    BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    BOOL CreateMenu() { return Attach(::CreateMenu()); }
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr) { return ::AppendMenu(m_hMenu, flags, id, text); }
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const char* text = nullptr) {
        return ::InsertMenu(m_hMenu, position, flags, id, text);
    }
    BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
    UINT CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
    UINT EnableMenuItem(UINT item, UINT flags) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, flags)); }
    UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    CMenu* GetSubMenu(int position) const;
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* window, const RECT* rect = nullptr) {
        return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, window ? window->m_hWnd : nullptr, rect);
    }
    BOOL SetMenuItemBitmaps(UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
        return ::SetMenuItemBitmaps(m_hMenu, position, flags, unchecked, checked);
    }
    static CMenu* FromHandle(HMENU menu);
};

inline CMenu* GetSystemMenu(CWnd& window, BOOL revert) {
    return CMenu::FromHandle(::GetSystemMenu(window.m_hWnd, revert));
}

namespace zln::win {

struct menu_entry {
    std::string text;  // the path through sub-menus, "File>Open", without '&'
    UINT id = 0;
    UINT flags = 0;
    HBITMAP unchecked_bitmap = nullptr;
    HBITMAP checked_bitmap = nullptr;
};

struct popup_menu_record {
    HWND window = nullptr;
    POINT at{};
    UINT flags = 0;
    std::vector<menu_entry> items;  // every command, sub-menus included, in order
    UINT chosen = 0;                // 0: dismissed
};

std::vector<popup_menu_record> popup_menu_records();
void clear_popup_menu_records();
// Chooses the command from the system menu of the target's top-level window (WM_SYSCOMMAND); refused,
// with a note in the record, when that menu has no such command.
void queue_system_menu_choice(const window_query& target, UINT command);
// Every menu destroyed (tests).
void reset_menus();

}  // namespace zln::win
