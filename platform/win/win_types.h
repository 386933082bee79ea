/*
 * Defines the integer names, opaque handles, plain structs and packing helpers that window code
 * shares. A window procedure of type WNDPROC receives its data through WPARAM and LPARAM, which
 * are pointer-sized and so can carry either packed words or the address of a struct. MAKELONG and
 * the functions built on it join two 16-bit halves, and LOWORD, HIWORD and the GET_ functions take
 * them apart, so sender and receiver must agree on which half is which. LONG and DWORD stay at 32
 * bits even where the compiler's own long has 64.
 */
#pragma once
// The basic types of the window system, shaped as the Win32 API shapes them so that the system's
// window code reads as it was written. Handles are opaque: they are never dereferenced.
#include <cstdint>

using BYTE = unsigned char;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using BOOL = int;
using ATOM = WORD;
using COLORREF = DWORD;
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
// Guarded, since another header may have defined the macro already.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Pastes the name into a struct tag of its own, so HWND becomes a pointer to HWND__, which is
// declared but not defined here. Each handle is thus a distinct type, and passing an HMENU where
// an HWND is wanted does not compile. HGDIOBJ is a void pointer, so all of them convert to it
// implicitly.
#define ZLN_WIN_DECLARE_HANDLE(name) \
    struct name##__;                 \
    using name = name##__*
ZLN_WIN_DECLARE_HANDLE(HWND);
ZLN_WIN_DECLARE_HANDLE(HINSTANCE);
ZLN_WIN_DECLARE_HANDLE(HMENU);
ZLN_WIN_DECLARE_HANDLE(HBRUSH);
ZLN_WIN_DECLARE_HANDLE(HCURSOR);
ZLN_WIN_DECLARE_HANDLE(HICON);
ZLN_WIN_DECLARE_HANDLE(HDC);
ZLN_WIN_DECLARE_HANDLE(HFONT);
ZLN_WIN_DECLARE_HANDLE(HBITMAP);
ZLN_WIN_DECLARE_HANDLE(HPEN);
ZLN_WIN_DECLARE_HANDLE(HRGN);
#undef ZLN_WIN_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HGDIOBJ = void*;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

// Right and bottom lie just outside, so the width is right - left with no 1 added. The edges are
// signed, as a monitor or window may lie left of or above the origin.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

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

// The height comes before the width and y before x, as in Win32, so a positional initialiser must
// follow that order.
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

// Here x comes before y and cx before cy, the reverse of CREATESTRUCT.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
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

// The word and colour packing of the Win32 headers, as functions.
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 only; on a 64-bit system the upper half of the value is ignored.
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(std::uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(std::uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// Each half is cut to 16 bits before joining, so an oversized low part cannot spill into the high
// one: MAKELONG(0x12345, 2) is 0x00022345.
constexpr DWORD MAKELONG(unsigned low, unsigned high) {
    return static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) { return MAKELONG(low, high); }
// The packed value is unsigned and widens without its sign: with a 64-bit LPARAM, two halves of
// 0xFFFF give 0xFFFFFFFF, not -1.
constexpr LPARAM MAKELPARAM(unsigned low, unsigned high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
constexpr LRESULT MAKELRESULT(unsigned low, unsigned high) { return static_cast<LRESULT>(MAKELONG(low, high)); }
// The cast through SHORT restores the sign. A low word of 0xFFF6 gives -10, where LOWORD alone
// would give 65526 for a point left of the origin.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l))); }
// Red is in the lowest byte and blue in the third: RGB(0, 120, 215) is 0x00D77800. Each part is
// cut to 8 bits, so 256 becomes 0.
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
