/*
 * Gives the window system its numeric vocabulary as typed inline constants, which several source
 * files can include without clashing definitions. Message numbers sit in two X-macro lists; they
 * are expanded here into UINT constants, and the lists stay defined so that other code can expand
 * the same entries differently. The remaining groups are written out directly, typed to suit the
 * parameter or result they are used with. Some groups are bits to combine, others are numbered
 * choices, and several numbers carry more than one name, which matters in masks and switch
 * statements.
 */
#pragma once
// Every constant of the window system, under its Win32 name and with its documented Win32 value.
// Later parts of the window system add their constants here, so that there is one place to look.
#include "platform/win/core/win_types.h"

// Window messages: one table, from which the constants and their names (message_name) are derived.
#define ZLN_WIN_MESSAGES(X)           \
    X(WM_NULL, 0x0000)                \
    X(WM_CREATE, 0x0001)              \
    X(WM_DESTROY, 0x0002)             \
    X(WM_MOVE, 0x0003)                \
    X(WM_SIZE, 0x0005)                \
    X(WM_ACTIVATE, 0x0006)            \
    X(WM_SETFOCUS, 0x0007)            \
    X(WM_KILLFOCUS, 0x0008)           \
    X(WM_ENABLE, 0x000A)              \
    X(WM_SETREDRAW, 0x000B)           \
    X(WM_SETTEXT, 0x000C)             \
    X(WM_GETTEXT, 0x000D)             \
    X(WM_GETTEXTLENGTH, 0x000E)       \
    X(WM_PAINT, 0x000F)               \
    X(WM_CLOSE, 0x0010)               \
    X(WM_QUIT, 0x0012)                \
    X(WM_ERASEBKGND, 0x0014)          \
    X(WM_SYSCOLORCHANGE, 0x0015)      \
    X(WM_SHOWWINDOW, 0x0018)          \
    X(WM_CTLCOLOR, 0x0019)            \
    X(WM_ACTIVATEAPP, 0x001C)         \
    X(WM_CANCELMODE, 0x001F)          \
    X(WM_SETCURSOR, 0x0020)           \
    X(WM_MOUSEACTIVATE, 0x0021)       \
    X(WM_GETMINMAXINFO, 0x0024)       \
    X(WM_NEXTDLGCTL, 0x0028)          \
    X(WM_DRAWITEM, 0x002B)            \
    X(WM_MEASUREITEM, 0x002C)         \
    X(WM_DELETEITEM, 0x002D)          \
    X(WM_VKEYTOITEM, 0x002E)          \
    X(WM_CHARTOITEM, 0x002F)          \
    X(WM_SETFONT, 0x0030)             \
    X(WM_GETFONT, 0x0031)             \
    X(WM_COMPAREITEM, 0x0039)         \
    X(WM_WINDOWPOSCHANGING, 0x0046)   \
    X(WM_WINDOWPOSCHANGED, 0x0047)    \
    X(WM_COPYDATA, 0x004A)            \
    X(WM_NOTIFY, 0x004E)              \
    X(WM_HELP, 0x0053)                \
    X(WM_NOTIFYFORMAT, 0x0055)        \
    X(WM_CONTEXTMENU, 0x007B)         \
    X(WM_STYLECHANGING, 0x007C)       \
    X(WM_STYLECHANGED, 0x007D)        \
    X(WM_GETICON, 0x007F)             \
    X(WM_SETICON, 0x0080)             \
    X(WM_NCCREATE, 0x0081)            \
    X(WM_NCDESTROY, 0x0082)           \
    X(WM_NCCALCSIZE, 0x0083)          \
    X(WM_NCHITTEST, 0x0084)           \
    X(WM_NCPAINT, 0x0085)             \
    X(WM_NCACTIVATE, 0x0086)          \
    X(WM_GETDLGCODE, 0x0087)          \
    X(WM_NCMOUSEMOVE, 0x00A0)         \
    X(WM_NCLBUTTONDOWN, 0x00A1)       \
    X(WM_NCLBUTTONUP, 0x00A2)         \
    X(WM_NCLBUTTONDBLCLK, 0x00A3)     \
    X(WM_KEYDOWN, 0x0100)             \
    X(WM_KEYUP, 0x0101)               \
    X(WM_CHAR, 0x0102)                \
    X(WM_DEADCHAR, 0x0103)            \
    X(WM_SYSKEYDOWN, 0x0104)          \
    X(WM_SYSKEYUP, 0x0105)            \
    X(WM_SYSCHAR, 0x0106)             \
    X(WM_UNICHAR, 0x0109)             \
    X(WM_INITDIALOG, 0x0110)          \
    X(WM_COMMAND, 0x0111)             \
    X(WM_SYSCOMMAND, 0x0112)          \
    X(WM_TIMER, 0x0113)               \
    X(WM_HSCROLL, 0x0114)             \
    X(WM_VSCROLL, 0x0115)             \
    X(WM_INITMENU, 0x0116)            \
    X(WM_INITMENUPOPUP, 0x0117)       \
    X(WM_MENUSELECT, 0x011F)          \
    X(WM_ENTERIDLE, 0x0121)           \
    X(WM_CTLCOLORMSGBOX, 0x0132)      \
    X(WM_CTLCOLOREDIT, 0x0133)        \
    X(WM_CTLCOLORLISTBOX, 0x0134)     \
    X(WM_CTLCOLORBTN, 0x0135)         \
    X(WM_CTLCOLORDLG, 0x0136)         \
    X(WM_CTLCOLORSCROLLBAR, 0x0137)   \
    X(WM_CTLCOLORSTATIC, 0x0138)      \
    X(WM_MOUSEMOVE, 0x0200)           \
    X(WM_LBUTTONDOWN, 0x0201)         \
    X(WM_LBUTTONUP, 0x0202)           \
    X(WM_LBUTTONDBLCLK, 0x0203)       \
    X(WM_RBUTTONDOWN, 0x0204)         \
    X(WM_RBUTTONUP, 0x0205)           \
    X(WM_RBUTTONDBLCLK, 0x0206)       \
    X(WM_MBUTTONDOWN, 0x0207)         \
    X(WM_MBUTTONUP, 0x0208)           \
    X(WM_MBUTTONDBLCLK, 0x0209)       \
    X(WM_MOUSEWHEEL, 0x020A)          \
    X(WM_PARENTNOTIFY, 0x0210)        \
    X(WM_ENTERMENULOOP, 0x0211)       \
    X(WM_EXITMENULOOP, 0x0212)        \
    X(WM_CAPTURECHANGED, 0x0215)      \
    X(WM_MOVING, 0x0216)              \
    X(WM_ENTERSIZEMOVE, 0x0231)       \
    X(WM_EXITSIZEMOVE, 0x0232)        \
    X(WM_DROPFILES, 0x0233)           \
    X(WM_MOUSEHOVER, 0x02A1)          \
    X(WM_MOUSELEAVE, 0x02A3)          \
    X(WM_CUT, 0x0300)                 \
    X(WM_COPY, 0x0301)                \
    X(WM_PASTE, 0x0302)               \
    X(WM_CLEAR, 0x0303)               \
    X(WM_UNDO, 0x0304)

// The messages of the standard controls below WM_USER, each range its control's own, named the same way.
#define ZLN_WIN_CONTROL_MESSAGES(X)                                                                          \
    X(EM_GETSEL, 0x00B0) X(EM_SETSEL, 0x00B1) X(EM_GETRECT, 0x00B2) X(EM_SETRECT, 0x00B3)                    \
    X(EM_SCROLL, 0x00B5) X(EM_LINESCROLL, 0x00B6) X(EM_SCROLLCARET, 0x00B7) X(EM_GETMODIFY, 0x00B8)          \
    X(EM_SETMODIFY, 0x00B9) X(EM_GETLINECOUNT, 0x00BA) X(EM_LINEINDEX, 0x00BB) X(EM_LINELENGTH, 0x00C1)      \
    X(EM_REPLACESEL, 0x00C2) X(EM_GETLINE, 0x00C4) X(EM_LIMITTEXT, 0x00C5) X(EM_CANUNDO, 0x00C6)             \
    X(EM_UNDO, 0x00C7) X(EM_LINEFROMCHAR, 0x00C9) X(EM_SETPASSWORDCHAR, 0x00CC)                              \
    X(EM_EMPTYUNDOBUFFER, 0x00CD) X(EM_GETFIRSTVISIBLELINE, 0x00CE) X(EM_SETREADONLY, 0x00CF)                \
    X(EM_GETPASSWORDCHAR, 0x00D2) X(EM_SETMARGINS, 0x00D3) X(EM_GETMARGINS, 0x00D4)                          \
    X(EM_GETLIMITTEXT, 0x00D5) X(EM_POSFROMCHAR, 0x00D6) X(EM_CHARFROMPOS, 0x00D7)                           \
    X(SBM_SETPOS, 0x00E0) X(SBM_GETPOS, 0x00E1) X(SBM_SETRANGE, 0x00E2) X(SBM_GETRANGE, 0x00E3)              \
    X(SBM_ENABLE_ARROWS, 0x00E4) X(SBM_SETRANGEREDRAW, 0x00E6) X(SBM_SETSCROLLINFO, 0x00E9)                  \
    X(SBM_GETSCROLLINFO, 0x00EA)                                                                              \
    X(BM_GETCHECK, 0x00F0) X(BM_SETCHECK, 0x00F1) X(BM_GETSTATE, 0x00F2) X(BM_SETSTATE, 0x00F3)              \
    X(BM_SETSTYLE, 0x00F4) X(BM_CLICK, 0x00F5) X(BM_GETIMAGE, 0x00F6) X(BM_SETIMAGE, 0x00F7)                 \
    X(BM_SETDONTCLICK, 0x00F8)                                                                                \
    X(CB_GETEDITSEL, 0x0140) X(CB_LIMITTEXT, 0x0141) X(CB_SETEDITSEL, 0x0142) X(CB_ADDSTRING, 0x0143)        \
    X(CB_DELETESTRING, 0x0144) X(CB_DIR, 0x0145) X(CB_GETCOUNT, 0x0146) X(CB_GETCURSEL, 0x0147)              \
    X(CB_GETLBTEXT, 0x0148) X(CB_GETLBTEXTLEN, 0x0149) X(CB_INSERTSTRING, 0x014A)                            \
    X(CB_RESETCONTENT, 0x014B) X(CB_FINDSTRING, 0x014C) X(CB_SELECTSTRING, 0x014D) X(CB_SETCURSEL, 0x014E)   \
    X(CB_SHOWDROPDOWN, 0x014F) X(CB_GETITEMDATA, 0x0150) X(CB_SETITEMDATA, 0x0151)                           \
    X(CB_GETDROPPEDCONTROLRECT, 0x0152) X(CB_SETITEMHEIGHT, 0x0153) X(CB_GETITEMHEIGHT, 0x0154)              \
    X(CB_SETEXTENDEDUI, 0x0155) X(CB_GETEXTENDEDUI, 0x0156) X(CB_GETDROPPEDSTATE, 0x0157)                    \
    X(CB_FINDSTRINGEXACT, 0x0158) X(CB_GETTOPINDEX, 0x015B) X(CB_SETTOPINDEX, 0x015C)                        \
    X(CB_GETDROPPEDWIDTH, 0x015F) X(CB_SETDROPPEDWIDTH, 0x0160)                                               \
    X(STM_SETICON, 0x0170) X(STM_GETICON, 0x0171) X(STM_SETIMAGE, 0x0172) X(STM_GETIMAGE, 0x0173)            \
    X(LB_ADDSTRING, 0x0180) X(LB_INSERTSTRING, 0x0181) X(LB_DELETESTRING, 0x0182)                            \
    X(LB_SELITEMRANGEEX, 0x0183) X(LB_RESETCONTENT, 0x0184) X(LB_SETSEL, 0x0185) X(LB_SETCURSEL, 0x0186)     \
    X(LB_GETSEL, 0x0187) X(LB_GETCURSEL, 0x0188) X(LB_GETTEXT, 0x0189) X(LB_GETTEXTLEN, 0x018A)              \
    X(LB_GETCOUNT, 0x018B) X(LB_SELECTSTRING, 0x018C) X(LB_DIR, 0x018D) X(LB_GETTOPINDEX, 0x018E)            \
    X(LB_FINDSTRING, 0x018F) X(LB_GETSELCOUNT, 0x0190) X(LB_GETSELITEMS, 0x0191)                             \
    X(LB_SETTABSTOPS, 0x0192) X(LB_GETHORIZONTALEXTENT, 0x0193) X(LB_SETHORIZONTALEXTENT, 0x0194)            \
    X(LB_SETCOLUMNWIDTH, 0x0195) X(LB_SETTOPINDEX, 0x0197) X(LB_GETITEMRECT, 0x0198)                         \
    X(LB_GETITEMDATA, 0x0199) X(LB_SETITEMDATA, 0x019A) X(LB_SELITEMRANGE, 0x019B)                           \
    X(LB_SETANCHORINDEX, 0x019C) X(LB_GETANCHORINDEX, 0x019D) X(LB_SETCARETINDEX, 0x019E)                    \
    X(LB_GETCARETINDEX, 0x019F) X(LB_SETITEMHEIGHT, 0x01A0) X(LB_GETITEMHEIGHT, 0x01A1)                      \
    X(LB_FINDSTRINGEXACT, 0x01A2) X(LB_ITEMFROMPOINT, 0x01A9)

// The semicolon belongs to the macro because list entries have no separator: X(WM_SIZE, 0x0005)
// becomes inline constexpr UINT WM_SIZE = 0x0005; and the helper is undefined again after both
// lists.
#define ZLN_WIN_DEFINE_MESSAGE(name, value) inline constexpr UINT name = value;
// A name entered twice fails to compile here as a redefinition. A number entered twice under
// different names compiles, but would collide as a case label in any switch built from the list.
ZLN_WIN_MESSAGES(ZLN_WIN_DEFINE_MESSAGE)
ZLN_WIN_CONTROL_MESSAGES(ZLN_WIN_DEFINE_MESSAGE)
#undef ZLN_WIN_DEFINE_MESSAGE

inline constexpr UINT WM_KEYFIRST = 0x0100;
// The bound is inclusive and equals WM_UNICHAR, so a filter from WM_KEYFIRST takes the key,
// character and system-key messages but stops before WM_INITDIALOG at 0x0110.
inline constexpr UINT WM_KEYLAST = 0x0109;
// Equals WM_MOUSEMOVE. The non-client mouse messages (0x00A0 to 0x00A3) and WM_MOUSEHOVER and
// WM_MOUSELEAVE lie outside this range, so a mouse filter misses them.
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
// Lies past WM_MOUSEWHEEL (0x020A), the highest mouse message in the table; 0x020B to 0x020E have
// no entry there.
inline constexpr UINT WM_MOUSELAST = 0x020E;
// From here to 0x7FFF a number belongs to the window class that defines it, so the same value can
// mean different things to two controls. Entries in both tables above stay below this bound.
inline constexpr UINT WM_USER = 0x0400;
// Application messages run from here to 0xBFFF, and the reflected ones below share that space. A
// reflected WM_COMMAND is 0xBC00 + 0x0111 = 0xBD11; only messages below 0x0400 (WM_USER) can be
// reflected without running into the registered ids at 0xC000.
inline constexpr UINT WM_APP = 0x8000;
// Registered window messages take ids from here up, one per name.
inline constexpr UINT ZLN_FIRST_REGISTERED_MESSAGE = 0xC000;
// The object layer reflects a child's notification to the child as this base plus the message.
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is zero and cannot be tested with &; a window is overlapped when neither this bit
// nor WS_CHILD is set.
inline constexpr DWORD WS_POPUP = 0x80000000;
// For a child, the menu_or_id argument of CreateWindowEx is the control id; for other windows it
// is a menu.
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
// Keeps the parent's painting out of the areas its children cover; WS_CLIPSIBLINGS does the same
// between overlapping siblings.
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME. Test with (style & WS_CAPTION) == WS_CAPTION, since a window
// with just a border also gives a non-zero result for the plain &.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
// Same bit as WS_GROUP, as WS_MAXIMIZEBOX is the same bit as WS_TABSTOP. On a child control the
// bits mean grouping and tab order, on a top-level window the caption buttons, so look at WS_CHILD
// before reading them.
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
// Comes to 0x00CF0000.
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Comes to 0x80880000. It holds the border half of WS_CAPTION alone, so a window that needs a
// title bar must add WS_CAPTION.
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended window styles.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
// Stops the child from sending WM_PARENTNOTIFY to its parent when it is made or destroyed.
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
// In Win32 this is changed on a live window through SetWindowPos with HWND_TOPMOST or
// HWND_NOTOPMOST; writing the style word does not reorder the window.
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
// The style that CWP_SKIPTRANSPARENT looks for.
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_MDICHILD = 0x00000040;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr DWORD WS_EX_RIGHT = 0x00001000;
// Lets Tab navigation descend into this window's children. Its number equals WS_TABSTOP, so
// passing it in the ordinary style word compiles and means something else.
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr DWORD WS_EX_LAYERED = 0x00080000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
// Repaints the whole window when its width changes; CS_VREDRAW does so for the height. Without
// them just the newly exposed part becomes invalid.
inline constexpr UINT CS_HREDRAW = 0x0002;
// Without this class style the second press of a double click arrives as another WM_LBUTTONDOWN
// instead of WM_LBUTTONDBLCLK.
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

// The literal is unsigned and the cast makes it the lowest int, -2147483648. Compare against it
// before doing arithmetic on a position or size, because an offset added first hides the marker.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
// Same number as SW_SHOWNORMAL, as SW_MAXIMIZE and SW_SHOWMAXIMIZED are both 3, so a switch can
// list one name of each pair.
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
// Shows the window at its normal size without activating it; SW_SHOWNA also leaves activation
// alone but keeps the current size and state.
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos.
inline constexpr UINT SWP_NOSIZE = 0x0001;
// Most of these bits switch something off, so flags of 0 move, size, reorder and activate the
// window. Refreshing the frame alone takes NOSIZE | NOMOVE | NOZORDER | FRAMECHANGED = 0x0027,
// usually with NOACTIVATE.
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
// Forces WM_NCCALCSIZE even when the size stays the same; needed after a style change that alters
// the frame, or the old client area remains in use.
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
// Leaves out WM_WINDOWPOSCHANGING, so the window gets no chance to adjust the requested position.
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;
// These are const and not constexpr because reinterpret_cast is not allowed in a constant
// expression. The value is null, so a null insert_after asks for the top of the order;
// SWP_NOZORDER is what keeps the order.
inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
// An order marker for SetWindowPos and not a window; do not hand it to calls that expect a real
// handle.
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
// Null as well, but read as a coordinate space: MapWindowPoints takes it to mean screen
// coordinates.
inline const HWND HWND_DESKTOP = reinterpret_cast<HWND>(0);

// GetWindow, GetAncestor, ChildWindowFromPointEx.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
// The owner is a different relation from the parent: an owned pop-up is still a top-level window.
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
inline constexpr UINT GW_ENABLEDPOPUP = 6;
// Gives the true parent, whereas GetParent answers with the owner for an owned pop-up.
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
// Follows owners as well as parents, so a dialog leads to its main window, while GA_ROOT stops at
// the dialog itself.
inline constexpr UINT GA_ROOTOWNER = 3;
inline constexpr UINT CWP_ALL = 0x0000;
// The skip flags combine: 0x0001 | 0x0002 = 0x0003 passes over hidden and disabled children alike.
// CWP_ALL is zero and skips none.
inline constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
inline constexpr UINT CWP_SKIPDISABLED = 0x0002;
inline constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

// Window and class data indexes.
inline constexpr int GWLP_WNDPROC = -4;
// Negative indexes name the system's own fields; indexes from zero up are byte offsets into the
// window's extra bytes, so the two kinds cannot meet.
inline constexpr int GWLP_HINSTANCE = -6;
// For a top-level window this sets the owner. Moving a child to another parent is the work of
// SetParent.
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int DWLP_MSGRESULT = 0;
// The dialog offsets 0, 8 and 16 assume 8-byte pointers and results: the message result, then the
// dialog procedure, then the user's value. They are offsets into extra bytes, so they hold just
// for dialog windows.
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;
inline constexpr int GCLP_HBRBACKGROUND = -10;
// Class indexes overlap window indexes: -12 is GWLP_ID in GetWindowLongPtr and the cursor in
// GetClassLongPtr. The wrong pairing still compiles.
inline constexpr int GCLP_HCURSOR = -12;
inline constexpr int GCLP_HICON = -14;
inline constexpr int GCL_CBWNDEXTRA = -18;
inline constexpr int GCL_CBCLSEXTRA = -20;
// Changing the class procedure reaches windows made afterwards; GWLP_WNDPROC replaces it for one
// existing window.
inline constexpr int GCLP_WNDPROC = -24;
inline constexpr int GCL_STYLE = -26;

// Message parameters.
inline constexpr UINT WA_INACTIVE = 0;
inline constexpr UINT WA_ACTIVE = 1;
// Carried in the low word of WM_ACTIVATE's wparam; the high word tells whether the window is
// minimised, so test the low word alone.
inline constexpr UINT WA_CLICKACTIVE = 2;
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
// These belong to WM_SIZE and do not match the ShowWindow commands: 2 is maximised here but
// SW_SHOWMINIMIZED there.
inline constexpr UINT SIZE_MAXIMIZED = 2;
inline constexpr UINT SC_SIZE = 0xF000;
// The system uses the low four bits of WM_SYSCOMMAND's wparam itself, so mask before comparing:
// 0xF012 & 0xFFF0 = 0xF010, which is SC_MOVE.
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
// The default handling of this command sends WM_CLOSE, so a window can act on the close box before
// the general close request.
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;
inline constexpr UINT SC_CONTEXTHELP = 0xF180;
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
// These differ from the scripted user's modifiers: key_shift is 1, which here is MK_LBUTTON, so
// modifiers must be translated bit by bit. Alt has no bit in this group; its state comes from
// GetKeyState(VK_MENU).
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;
// Signed, because the wheel turns both ways: two notches away from the user are 240, one notch
// back is -120. Integer division drops partial notches (30 / 120 = 0), so add up small deltas
// before dividing.
inline constexpr int WHEEL_DELTA = 120;
// Hit-test answers (WM_NCHITTEST): what part of a window lies at a point.
inline constexpr LRESULT HTNOWHERE = 0;
// The answer decides the kind of mouse message: inside the client area a move is WM_MOUSEMOVE,
// elsewhere on the window it is WM_NCMOUSEMOVE.
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
// The order matches the WM_CTLCOLOR... messages, so a message converts by subtraction:
// WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX = 0x0138 - 0x0132 = 6 = CTLCOLOR_STATIC.
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// Owner drawing.
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
// The ODA_ bits say why drawing is asked for, the ODS_ bits how the item should look. Their
// numbers overlap (2 is ODA_SELECT and also ODS_GRAYED), so keep action and state apart.
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_DEFAULT = 0x0020;

// Message retrieval and mouse tracking.
inline constexpr UINT PM_NOREMOVE = 0x0000;
// Without this bit the message stays in the queue and the next PeekMessage finds it again.
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;
inline constexpr DWORD TME_HOVER = 0x00000001;
// A request is used up once its WM_MOUSELEAVE is sent, so a window that wants the next one must
// ask again.
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_NONCLIENT = 0x00000010;
inline constexpr DWORD TME_QUERY = 0x40000000;
// Combined with the kind to withdraw: TME_CANCEL | TME_LEAVE = 0x80000002.
inline constexpr DWORD TME_CANCEL = 0x80000000;
// Stands for the system's hover time and is not a count of milliseconds, so replace it before
// adding it to a time.
inline constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
// SetTimer raises shorter periods to 10 ms. advance_time depends on that: a zero period would
// leave the timer due again at the same moment and its loop would not end. UINT matches the elapse
// argument, as std::clamp needs one common type.
inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
// About 24.8 days in milliseconds; SetTimer lowers longer periods to this.
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Virtual keys.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_CANCEL = 0x03;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
// Backspace, Tab, Return, Escape and Space equal their character codes, but most keys do not:
// VK_LEFT (0x25) is the character '%' and VK_DELETE (0x2E) is '.'. Compare these names with
// WM_KEYDOWN, not with WM_CHAR. Letter and digit keys use the codes of 'A' to 'Z' and '0' to '9'
// and have no names here.
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
// The Alt key. Keys pressed while it is held arrive as WM_SYSKEYDOWN, so a handler for WM_KEYDOWN
// alone misses them.
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
// Page Up, and VK_NEXT is Page Down.
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
// The arrows run left, up, right, down, so VK_LEFT + 1 is up and not right.
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_APPS = 0x5D;
// Digit n on the keypad is VK_NUMPAD0 + n, for example 0x65 for 5; 9 ends at 0x69, directly before
// VK_MULTIPLY.
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
// 0x6C is passed over between VK_ADD and this key, so do not compute the operator keys from one
// another.
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
// The function keys are contiguous: key n is VK_F1 + n - 1, so F10 is 0x70 + 9 = 0x79.
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;
inline constexpr int VK_F9 = 0x78;
// Arrives as WM_SYSKEYDOWN even without Alt, because it activates the menu bar.
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;
// The left and right codes are for asking GetKeyState or GetAsyncKeyState; key messages carry the
// plain VK_SHIFT, VK_CONTROL or VK_MENU.
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
// Marks a Unicode character sent as if it were a key; the character itself is delivered through
// WM_CHAR after translation.
inline constexpr int VK_PACKET = 0xE7;

// Dialog and message-box results and message-box flags.
inline constexpr int IDOK = 1;
// Dialogs also receive this id as a command for Escape and the close box, even when no button
// carries it.
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
// A scripted message-box answer holds one of these ids as its value, so queue_answer with 6
// presses Yes; 0 is no button id.
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
// The button sets are numbered choices and not bits: MB_OKCANCEL | MB_ABORTRETRYIGNORE is 1 | 2 =
// 3, which asks for Yes, No and Cancel.
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONSTOP = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
// Equals MB_ICONHAND | MB_ICONQUESTION (0x10 | 0x20), so compare the masked value for equality and
// do not test single bits.
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
// The zero-based default button is (flags & MB_DEFMASK) >> 8, so MB_DEFBUTTON3 (0x0200) gives 2,
// the third button.
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_HELP = 0x00004000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
// The masks cut the flags into independent fields. MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 is
// 0x0134: type 4, icon 0x30, default 0x100. MB_HELP, MB_SETFOREGROUND and MB_TOPMOST lie outside
// the masks and are tested as bits.
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_MODEMASK = 0x00003000;

// Notification codes of the standard controls and the common ones.
inline constexpr UINT BN_CLICKED = 0;
// These codes arrive in the high word of WM_COMMAND's wparam, with the control id in the low word.
// A menu choice also has 0 there, like BN_CLICKED; a null lparam tells it apart.
inline constexpr UINT BN_PAINT = 1;
inline constexpr UINT BN_HILITE = 2;
inline constexpr UINT BN_UNHILITE = 3;
inline constexpr UINT BN_DISABLE = 4;
inline constexpr UINT BN_DOUBLECLICKED = 5;
inline constexpr UINT BN_DBLCLK = 5;
inline constexpr UINT BN_SETFOCUS = 6;
inline constexpr UINT BN_KILLFOCUS = 7;
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
// Sent before the changed text is drawn, whereas EN_CHANGE follows the drawing, although its
// number is lower.
inline constexpr UINT EN_UPDATE = 0x0400;
inline constexpr UINT EN_ERRSPACE = 0x0500;
inline constexpr UINT EN_MAXTEXT = 0x0501;
inline constexpr UINT EN_HSCROLL = 0x0601;
inline constexpr UINT EN_VSCROLL = 0x0602;
// As a UINT this is 0xFFFFFFFE, while a 16-bit word holds 0xFFFE, so the notification word must be
// sign-extended before the two compare equal.
inline constexpr UINT LBN_ERRSPACE = static_cast<UINT>(-2);
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr UINT LBN_SELCANCEL = 3;
inline constexpr UINT LBN_SETFOCUS = 4;
inline constexpr UINT LBN_KILLFOCUS = 5;
inline constexpr UINT CBN_ERRSPACE = static_cast<UINT>(-1);
// Codes repeat between controls: 1 is also LBN_SELCHANGE and BN_PAINT, so identify the control
// before reading the code.
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_DBLCLK = 2;
// One lower than the list box's focus codes: 4 means lost focus here but gained focus for
// LBN_SETFOCUS.
inline constexpr UINT CBN_SETFOCUS = 3;
inline constexpr UINT CBN_KILLFOCUS = 4;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_EDITUPDATE = 6;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT CBN_CLOSEUP = 8;
// This and CBN_SELENDCANCEL tell whether the choice was accepted or dropped; CBN_CLOSEUP says just
// that the list closed.
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr UINT CBN_SELENDCANCEL = 10;
inline constexpr UINT NM_FIRST = 0;
// Unsigned subtraction wraps, so the common codes count down from 0xFFFFFFFF. NM_CLICK is
// 0xFFFFFFFE, the same as LBN_ERRSPACE, but arrives through WM_NOTIFY and its header instead of
// WM_COMMAND.
inline constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1;
inline constexpr UINT NM_CLICK = NM_FIRST - 2;
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3;
inline constexpr UINT NM_RETURN = NM_FIRST - 4;
inline constexpr UINT NM_RCLICK = NM_FIRST - 5;
inline constexpr UINT NM_RDBLCLK = NM_FIRST - 6;
inline constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
inline constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
// The handler's return value tells the control how to go on drawing, so an unhandled case must
// return 0 for default drawing.
inline constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
inline constexpr UINT NM_HOVER = NM_FIRST - 13;

// RunModalLoop flags of the object layer.
inline constexpr DWORD MLF_NOIDLEMSG = 0x0001;
inline constexpr DWORD MLF_NOKICKIDLE = 0x0002;
// The modal loop flags are separate bits and can be combined, for example 0x0001 | 0x0004 =
// 0x0005.
inline constexpr DWORD MLF_SHOWONIDLE = 0x0004;

// System metrics (GetSystemMetrics).
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
// The width of a vertical scroll bar; SM_CYHSCROLL is the height of a horizontal one. SM_CYVSCROLL
// and SM_CXHSCROLL measure the arrow buttons instead.
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXFIXEDFRAME = 7;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
// The client area of a maximised window on the primary screen, and therefore not the same as
// SM_CXSCREEN.
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_MOUSEPRESENT = 19;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_SWAPBUTTON = 23;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXSIZEFRAME = 32;
inline constexpr int SM_CYSIZEFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
// The second click must fall within this rectangle around the first, as well as within
// GetDoubleClickTime, to count as a double click.
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXICONSPACING = 38;
inline constexpr int SM_CYICONSPACING = 39;
inline constexpr int SM_CMOUSEBUTTONS = 43;
// The thickness of a three-dimensional edge, as drawn for WS_EX_CLIENTEDGE; SM_CXBORDER is that of
// a flat border.
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CYSMCAPTION = 51;
inline constexpr int SM_CXSMSIZE = 52;
inline constexpr int SM_CYSMSIZE = 53;
inline constexpr int SM_CXMENUSIZE = 54;
inline constexpr int SM_CYMENUSIZE = 55;
inline constexpr int SM_CXMAXTRACK = 59;
inline constexpr int SM_CYMAXTRACK = 60;
inline constexpr int SM_CXMAXIMIZED = 61;
inline constexpr int SM_CYMAXIMIZED = 62;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;
inline constexpr int SM_CXMENUCHECK = 71;
inline constexpr int SM_CYMENUCHECK = 72;
// Can be negative when a monitor lies left of the primary one. The right edge is origin plus
// width: -1280 + 3200 = 1920.
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;
inline constexpr int SM_CXFOCUSBORDER = 83;
inline constexpr int SM_CYFOCUSBORDER = 84;
inline constexpr int SM_CXPADDEDBORDER = 92;

// System colours (GetSysColor).
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
// Same index as COLOR_BACKGROUND, so changing one name's colour changes the other's too.
inline constexpr int COLOR_DESKTOP = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
// A window class may give a colour index plus one as its background brush, here 5 + 1 = 6. The one
// is added because COLOR_SCROLLBAR is 0 and a null brush means no background.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
// Four names share index 20, so a table keyed by index has one entry for them and a switch can
// list just one.
inline constexpr int COLOR_BTNHILIGHT = 20;
inline constexpr int COLOR_3DHIGHLIGHT = 20;
inline constexpr int COLOR_3DHILIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
// Index 25 has no name here, so code that walks the indexes must allow for the gap.
inline constexpr int COLOR_HOTLIGHT = 26;
// The far end of the caption's colour gradient, which starts from COLOR_ACTIVECAPTION.
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;

// Error codes (GetLastError).
inline constexpr DWORD ERROR_SUCCESS = 0;
// An error code has meaning after a call has reported failure. Where 0 is also a valid result, as
// with SetWindowLongPtr, call SetLastError(ERROR_SUCCESS) first and check the code afterwards.
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
// Given when a WS_CHILD window is created without a parent.
inline constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
// Reported when creating a window of an unregistered class; ERROR_CLASS_DOES_NOT_EXIST is the
// counterpart for calls on the class itself, such as UnregisterClass.
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
// A class cannot be unregistered while windows of it exist, so destroy them first.
inline constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
inline constexpr DWORD ERROR_INVALID_INDEX = 1413;
inline constexpr DWORD ERROR_TIMEOUT = 1460;
// For handles of other kinds; a bad window handle is ERROR_INVALID_WINDOW_HANDLE. The list is not
// in numeric order from here on.
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
inline constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// The dialog manager's, the controls' and the common dialogs' constants.
#include "platform/win/core/control_constants.h"
