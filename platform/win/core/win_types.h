/*
 * Supplies the vocabulary for window code: integer aliases, handle types, the structures that
 * messages point to, and small helpers for packing and rectangles. A message carries its data in
 * two pointer-sized integers, either as a structure address or as two 16-bit halves. Senders build
 * the halves with MAKELPARAM and its relatives, and receivers split them with LOWORD, HIWORD or
 * the signed GET_X_LPARAM and GET_Y_LPARAM. The rectangle helpers test their pointers for null
 * before handing the work to the overloads that take references.
 */
#pragma once
// The basic types of the window system, shaped as the Win32 API shapes them so that the system's
// window code reads as it was written. Handles are opaque: they are never dereferenced. Points,
// sizes, rectangles and colours, and the graphics handles, are the ones the graphics layer shares.
#include <cstdint>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/win_types.h"

using BYTE = unsigned char;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using BOOL = int;
using ATOM = WORD;
using ULONGLONG = std::uint64_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Each handle becomes a pointer to its own struct type, which is declared but given no body here.
// Passing an HMENU where an HWND is expected therefore fails to compile, while HANDLE, being
// void*, accepts either.
#define ZLN_WIN_DECLARE_HANDLE(name) \
    struct name##__;                 \
    using name = name##__*
ZLN_WIN_DECLARE_HANDLE(HWND);
ZLN_WIN_DECLARE_HANDLE(HINSTANCE);
ZLN_WIN_DECLARE_HANDLE(HMENU);
ZLN_WIN_DECLARE_HANDLE(HCURSOR);
ZLN_WIN_DECLARE_HANDLE(HICON);
#undef ZLN_WIN_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HANDLE = void*;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct WNDCLASS {
    UINT style;
    // Copied into the window record at creation, so a window starts with its class's procedure but
    // holds its own pointer to it.
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

// CreateWindowEx fills this by position, so the member order matters: cy comes before cx and y
// before x. Swapping two int members would still compile and silently exchange the values.
struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// WM_STYLECHANGING and WM_STYLECHANGED: the styles before and after (lParam; wParam GWL_STYLE or
// GWL_EXSTYLE).
struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};

struct COMPAREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    HWND hwndItem;
    UINT itemID1;
    ULONG_PTR itemData1;
    UINT itemID2;
    ULONG_PTR itemData2;
    DWORD dwLocaleId;
};

struct DELETEITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    ULONG_PTR itemData;
};

// The word packing of the Win32 headers, as functions.
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 and drops anything above them, so 0x00030005 gives 3 here and 5 from LOWORD.
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(std::uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(std::uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// Both halves are masked before they are joined, so a negative low value cannot spill into the
// high half: low -1 and high 2 give 0x0002FFFF.
constexpr DWORD MAKELONG(unsigned low, unsigned high) {
    return static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) { return MAKELONG(low, high); }
// The value passes through the unsigned DWORD, so with 64-bit pointers the upper 32 bits are zero
// even when the high half stands for a negative number.
constexpr LPARAM MAKELPARAM(unsigned low, unsigned high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
constexpr LRESULT MAKELRESULT(unsigned low, unsigned high) { return static_cast<LRESULT>(MAKELONG(low, high)); }
// The cast to SHORT restores the sign that packing removed: a low word of 0xFFFB reads as -5,
// where LOWORD alone would give 65531.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l))); }

// The rectangle calls in their Win32 form, with pointers, beside the graphics layer's reference forms.
inline BOOL IsRectEmpty(const RECT* rect) { return !rect || IsRectEmpty(*rect) ? TRUE : FALSE; }
// A null rectangle contains no point, in keeping with IsRectEmpty, which reports null as empty.
inline BOOL PtInRect(const RECT* rect, POINT point) { return rect && PtInRect(*rect, point) ? TRUE : FALSE; }
// Passing *a and *b selects the overload that takes references, so this does not call itself. With
// a null argument it returns FALSE and leaves the result untouched.
inline BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b) {
    return result && a && b && IntersectRect(result, *a, *b) ? TRUE : FALSE;
}
inline BOOL UnionRect(RECT* result, const RECT* a, const RECT* b) {
    return result && a && b && UnionRect(result, *a, *b) ? TRUE : FALSE;
}
// Two null pointers do not count as equal; both rectangles must exist.
inline BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b ? TRUE : FALSE; }
inline BOOL CopyRect(RECT* to, const RECT* from) {
    if (!to || !from) return FALSE;
    *to = *from;
    return TRUE;
}
