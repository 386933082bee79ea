#pragma once
// The library's built-in resources: dialog templates and bitmaps, registered by id when the library
// loads (by the subsystem that owns them) and found by id as resources are.
#include <cstdint>
#include <functional>

#include "platform/win/core/dialog_template.h"

inline const char* MAKEINTRESOURCE(UINT id) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id & 0xFFFF)); }
inline bool IS_INTRESOURCE(const char* name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

namespace zln::win {

// A later registration under the same id replaces the earlier one.
void register_dialog_resource(UINT id, const dialog_template& t);
// As a module built without the resource (tests of the missing-resource path).
void remove_dialog_resource(UINT id);
// The template of the id in DLGTEMPLATE form (it stays valid for the life of the process), or null.
LPCDLGTEMPLATE find_dialog_resource(UINT id);

// The function makes a new bitmap each time the resource is loaded; the loader owns it.
void register_bitmap_resource(UINT id, std::function<HBITMAP()> make);

}  // namespace zln::win

// A new bitmap made from the registered resource (the caller deletes it); null for an unknown id.
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);
// WM_SETICON's and WM_GETICON's kinds.
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

// The icon of a resource id: a handle that names the id (icons are not drawn here), the same for
// every load; null for a name that is not an id.
HICON LoadIcon(HINSTANCE instance, const char* name);

// The standard cursor ids.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)

// The cursor of a resource id: as icons, a handle naming the id, the same for every load; null for a
// name that is not an id.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// The window system keeps one current cursor (nothing is drawn); SetCursor returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The resource id a cursor handle names; 0 for none.
UINT cursor_resource_id(HCURSOR cursor);
