// Menus and their tracking.
#include "platform/win/afx/menus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/win/core/code_page.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/window_store.h"

namespace zln::win {
namespace {

// Keeps menus as lists of items in one static store, under handles it makes up itself, and plays
// out pop-up tracking from scripted answers instead of showing anything. A parent item holds its
// sub-menu's handle, so searching, listing and destroying recurse through the store. The editing
// functions reach their item through items_of and find_item and change it in place. TrackPopupMenu
// lets the window update the menu, takes a snapshot of its commands, matches the answer against it
// and records the outcome. CMenu objects handed out by FromHandle belong to the store and go away
// with their menu.
struct menu_item {
    // Type and state bits together, such as MF_POPUP, MF_SEPARATOR, MF_CHECKED and MF_GRAYED;
    // make_item strips the bits that belong to the request.
    UINT flags = 0;
    UINT_PTR id = 0;  // the command, or the sub-menu's handle for MF_POPUP
    std::string text;
    HBITMAP unchecked_bitmap = nullptr;
    HBITMAP checked_bitmap = nullptr;
};

struct menu_store {
    // Being a map, it keeps the address of a list when other menus are added or erased, which code
    // holding a pointer from items_of relies on.
    std::map<HMENU, std::vector<menu_item>> menus;
    // Handles count up, 0x30000 and then 0x30001, and reset_menus does not turn the counter back,
    // so a handle from before a reset stays unknown afterwards.
    std::uintptr_t next = 0x30000;
    std::vector<popup_menu_record> records;
    std::map<HMENU, std::unique_ptr<CMenu>> wrappers;
    // An entry can outlive its menu if that is destroyed directly; GetSystemMenu checks for this.
    std::map<HWND, HMENU> system_menus;
    // Wrappers never own their menus; at exit they must not reach back into this store.
    ~menu_store() {
        for (auto& [menu, wrapper] : wrappers) wrapper->m_hMenu = nullptr;
    }
};

menu_store& ms() {
    static menu_store s;
    return s;
}

// Null for an unknown handle, which is how the functions below detect one. The pointer holds until
// that menu is erased.
std::vector<menu_item>* items_of(HMENU menu) {
    auto it = ms().menus.find(menu);
    return it == ms().menus.end() ? nullptr : &it->second;
}

// The item by position or by command (searching sub-menus), and the list that holds it.
menu_item* find_item(HMENU menu, UINT item, UINT flags, std::vector<menu_item>** owner = nullptr) {
    auto* items = items_of(menu);
    if (!items) return nullptr;
    // A position counts in this menu alone; the search by command below goes down into sub-menus.
    if (flags & MF_BYPOSITION) {
        if (item >= items->size()) return nullptr;
        if (owner) *owner = items;
        return &(*items)[item];
    }
    for (auto& i : *items) {
        // A sub-menu item is not matched by its own id, which is a handle and not a command. The
        // owner becomes the inner list, so callers insert or erase where the item really is.
        if (i.flags & MF_POPUP) {
            if (menu_item* found = find_item(reinterpret_cast<HMENU>(i.id), item, flags, owner)) return found;
        } else if (!(i.flags & MF_SEPARATOR) && i.id == item) {
            if (owner) *owner = items;
            return &i;
        }
    }
    return nullptr;
}

menu_item make_item(UINT flags, UINT_PTR id, const char* text) {
    menu_item i;
    // The call's flags mix how to find the item with what it is: MF_BYPOSITION | MF_CHECKED,
    // 0x408, is stored as 0x8.
    i.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
    i.id = id;
    // For bitmap and owner-drawn items the text argument is not a string but a handle or the
    // program's data, so it must not be read as one.
    if (text && !(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))) i.text = text;
    return i;
}

// Drops the '&' and keeps the character after it, so "&&" gives one '&'; a lone '&' at the end
// stays. The shortcut after a tab is cut off: "&Close\tAlt+F4" becomes "Close".
std::string without_prefixes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out.push_back(text[i]);
    }
    return out.substr(0, out.find('\t'));
}

// Sub-menus add to the path but get no entry of their own, so an empty one leaves no trace in the
// list.
void list_entries(HMENU menu, const std::string& path, std::vector<menu_entry>& out) {
    auto* items = items_of(menu);
    if (!items) return;
    for (const auto& i : *items) {
        if (i.flags & MF_SEPARATOR) continue;
        std::string name = path + without_prefixes(i.text);
        if (i.flags & MF_POPUP)
            list_entries(reinterpret_cast<HMENU>(i.id), name + ">", out);
        else
            out.push_back({name, static_cast<UINT>(i.id), i.flags, i.unchecked_bitmap, i.checked_bitmap});
    }
}

void destroy(HMENU menu) {
    auto* items = items_of(menu);
    if (!items) return;
    // The items are copied because erasing the menu frees its list. Erasing before the recursion
    // also ends it cleanly when a sub-menu is linked twice: the second visit finds nothing.
    std::vector<menu_item> held = *items;
    ms().menus.erase(menu);
    if (auto w = ms().wrappers.find(menu); w != ms().wrappers.end()) {
        w->second->m_hMenu = nullptr;  // a wrapper never owns its menu
        ms().wrappers.erase(w);
    }
    for (const auto& i : held)
        if (i.flags & MF_POPUP) destroy(reinterpret_cast<HMENU>(i.id));
}

}  // namespace

std::vector<popup_menu_record> popup_menu_records() { return ms().records; }
void clear_popup_menu_records() { ms().records.clear(); }

// The wrappers lose their handles first; otherwise clearing them would run ~CMenu, which destroys
// the menu and erases from the wrappers map while it is being cleared.
void reset_menus() {
    for (auto& [menu, wrapper] : ms().wrappers) wrapper->m_hMenu = nullptr;
    ms().wrappers.clear();
    ms().menus.clear();
    ms().records.clear();
    ms().system_menus.clear();
}

void queue_system_menu_choice(const window_query& target, UINT command) {
    std::string what = "system menu " + std::to_string(command) + " of " + describe_query(target);
    // The text and target are captured by value, as the action runs after this function has
    // returned.
    queue_action({what, [target, command, what] {
                      HWND hwnd = detail::reachable_target(target, what);
                      if (!hwnd) return;
                      // The target may be a control inside a dialog, while the system menu belongs
                      // to its top-level window.
                      HWND top = GetAncestor(hwnd, GA_ROOT);
                      HMENU menu = ::GetSystemMenu(top, FALSE);
                      if (!find_item(menu, command, MF_BYCOMMAND)) {
                          note_in_script_record(what + ": refused, no such item");
                          return;
                      }
                      // Posted, not sent, so a handler that opens a modal dialog does not hold up
                      // the scripted action.
                      PostMessage(top, WM_SYSCOMMAND, command, 0);
                      note_in_script_record(what + " (" + detail::handle_text(top) + ")");
                  }});
}

}  // namespace zln::win

using namespace zln::win;

HMENU CreatePopupMenu() {
    auto menu = reinterpret_cast<HMENU>(ms().next++);
    // The lookup alone creates the empty list, and that entry is what makes the handle valid.
    ms().menus[menu];
    return menu;
}

HMENU CreateMenu() { return CreatePopupMenu(); }

BOOL DestroyMenu(HMENU menu) {
    if (!items_of(menu)) return FALSE;
    destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return items_of(menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id_or_menu, const char* text) {
    auto* items = items_of(menu);
    // A sub-menu must already exist when it is linked.
    if (!items || ((flags & MF_POPUP) && !items_of(reinterpret_cast<HMENU>(id_or_menu)))) return FALSE;
    items->push_back(make_item(flags, id_or_menu, text));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_menu, const char* text) {
    auto* items = items_of(menu);
    if (!items) return FALSE;
    if (!(flags & MF_BYPOSITION)) {
        std::vector<menu_item>* owner = nullptr;
        menu_item* before = find_item(menu, position, flags, &owner);
        // With no such command, the item goes at the end of the outer menu.
        if (!before) return AppendMenu(menu, flags, id_or_menu, text);
        // The pointer from find_item is turned back into an index: the third item gives begin() +
        // 2. The owner may be a sub-menu's list.
        owner->insert(owner->begin() + (before - owner->data()), make_item(flags, id_or_menu, text));
        return TRUE;
    }
    // A position past the end is cut to the end, so -1, the largest UINT, appends.
    size_t at = std::min<size_t>(position, items->size());
    items->insert(items->begin() + static_cast<std::ptrdiff_t>(at), make_item(flags, id_or_menu, text));
    return TRUE;
}

// The item is replaced whole: a check mark not repeated in flags and bitmaps set earlier are gone
// afterwards.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_menu, const char* text) {
    menu_item* item = find_item(menu, position, flags);
    if (!item) return FALSE;
    *item = make_item(flags, id_or_menu, text);
    return TRUE;
}

// Unlinks a sub-menu without destroying it, unlike DeleteMenu, so the caller still has to reuse or
// destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    std::vector<menu_item>* owner = nullptr;
    menu_item* item = find_item(menu, position, flags, &owner);
    if (!item) return FALSE;
    owner->erase(owner->begin() + (item - owner->data()));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    std::vector<menu_item>* owner = nullptr;
    menu_item* item = find_item(menu, position, flags, &owner);
    if (!item) return FALSE;
    // The sub-menu goes first, while its handle can still be read from the item.
    if (item->flags & MF_POPUP) destroy(reinterpret_cast<HMENU>(item->id));
    owner->erase(owner->begin() + (item - owner->data()));
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    menu_item* i = find_item(menu, item, flags);
    if (!i) return static_cast<DWORD>(-1);
    DWORD old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    menu_item* i = find_item(menu, item, flags);
    if (!i) return -1;
    BOOL old = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    menu_item* i = find_item(menu, item, flags);
    if (!i) return static_cast<UINT>(-1);
    // For a sub-menu the item count is put above the flags: three items and plain MF_POPUP give
    // 0x310.
    if (i->flags & MF_POPUP) return (static_cast<UINT>(GetMenuItemCount(reinterpret_cast<HMENU>(i->id))) << 8) | (i->flags & 0xFF);
    return i->flags;
}

int GetMenuItemCount(HMENU menu) {
    auto* items = items_of(menu);
    return items ? static_cast<int>(items->size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    auto* items = items_of(menu);
    if (!items || position < 0 || position >= static_cast<int>(items->size())) return static_cast<UINT>(-1);
    const menu_item& i = (*items)[static_cast<size_t>(position)];
    return (i.flags & MF_POPUP) ? static_cast<UINT>(-1) : (i.flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(i.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
    auto* items = items_of(menu);
    if (!items || position < 0 || position >= static_cast<int>(items->size())) return nullptr;
    const menu_item& i = (*items)[static_cast<size_t>(position)];
    return (i.flags & MF_POPUP) ? reinterpret_cast<HMENU>(i.id) : nullptr;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    menu_item* i = find_item(menu, item, flags);
    if (!i) return 0;
    // Without a buffer the answer is the text's length, so a caller can measure before copying.
    if (!buffer || size <= 0) return static_cast<int>(i->text.size());
    return static_cast<int>(copy_ansi_text(i->text, buffer, static_cast<size_t>(size)));
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND window, const RECT*) {
    if (!items_of(menu)) return FALSE;
    // Sent before the items are listed, because the window may add, check or disable items in
    // reply and the snapshot must show that.
    if (window && !(flags & TPM_NONOTIFY)) SendMessage(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    popup_menu_record record;
    record.window = window;
    record.at = POINT{x, y};
    record.flags = flags;
    list_entries(menu, "", record.items);
    UINT chosen = 0;
    if (auto answer = take_answer(answer_kind::popup_menu, "menu of " + std::to_string(record.items.size()) + " items")) {
        auto it = std::find_if(record.items.begin(), record.items.end(), [&](const menu_entry& e) {
            // An answer with text is compared with the full path, such as "File>Open"; otherwise
            // the command id counts.
            return answer->text.empty() ? e.id == static_cast<UINT>(answer->value) : e.text == answer->text;
        });
        // Tested before the search result, so that an empty answer is a dismissal even if an item
        // has id 0.
        if (answer->value == 0 && answer->text.empty()) {
            note_in_script_record("pop-up menu dismissed");
        } else if (it == record.items.end()) {
            note_in_script_record("pop-up menu: no item " + (answer->text.empty() ? std::to_string(answer->value) : answer->text));
        } else if (it->flags & (MF_GRAYED | MF_DISABLED)) {
            note_in_script_record("pop-up menu: item " + it->text + " is disabled");
        } else {
            chosen = it->id;
        }
    }
    record.chosen = chosen;
    ms().records.push_back(record);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // Posted, so the command runs after tracking has returned. The zero high word and lparam make
    // OnCommand treat it as a menu command.
    if (chosen && window) PostMessage(window, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen ? TRUE : FALSE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND window, const TPMPARAMS* params) {
    return TrackPopupMenu(menu, flags, x, y, 0, window, params ? &params->rcExclude : nullptr);
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
    menu_item* item = find_item(menu, position, flags);
    if (!item) return FALSE;
    item->unchecked_bitmap = unchecked;
    item->checked_bitmap = checked;
    return TRUE;
}

BOOL CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

// Gives the handle up without destroying the menu; the caller must now see to it.
HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detached first because destroying the menu may delete this very object, if it came from
    // FromHandle. Its destructor then finds a null handle, and no member is touched afterwards.
    BOOL ok = ::DestroyMenu(Detach());
    return ok;
}

CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

// Repeated calls for one menu give the same object, which the caller must not delete; the pointer
// dies when the menu is destroyed or the store is reset.
CMenu* CMenu::FromHandle(HMENU menu) {
    if (!items_of(menu)) return nullptr;
    auto& slot = ms().wrappers[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
    }
    return slot.get();
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
    if (!IsWindow(window)) return nullptr;
    auto& menus = ms().system_menus;
    if (auto found = menus.find(window); found != menus.end()) {
        // The saved menu is reused, with changes the program made to it, unless it has been
        // destroyed meanwhile. Otherwise the entry is dropped, and after a revert the next call
        // builds a standard menu.
        if (!revert && IsMenu(found->second)) return found->second;
        DestroyMenu(found->second);
        menus.erase(found);
    }
    if (revert) return nullptr;
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    menus[window] = menu;
    return menu;
}
