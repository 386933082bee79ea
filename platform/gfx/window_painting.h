#pragma once
// Painting windows. Each top-level window has a backing store (a bitmap of its window's size) that its
// own drawing and its children's lands in, as a composited screen keeps it. Window and client contexts
// draw into it, clipped to what of the window is visible; update regions gather what must be painted
// again, and painting sends the window the erase and paint messages. Any window, with its visible
// children, can be painted afresh and written to a PNG file.
//
// The graphics layer does not include the window system: the window system tells it what it needs
// through the hooks below, set once when it starts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/region.h"

struct HWND__;
using HWND = HWND__*;

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    int fErase = 0;  // the background still needs erasing (the erase message was not handled)
    RECT rcPaint;    // client coordinates
    int fRestore = 0;
    int fIncUpdate = 0;
    std::uint8_t rgbReserved[32] = {};
};

// The client area. A null window: the screen, which draws nowhere and whose pixels read what the
// top-level windows show there (screen_pixel).
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);  // the whole window, frame included
int ReleaseDC(HWND window, HDC dc);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
bool EndPaint(HWND window, const PAINTSTRUCT* paint);
// Adds to the update region (client coordinates; null: the whole client area). Children that the
// window does not clip out are invalidated where they overlap.
bool InvalidateRect(HWND window, const RECT* rect, bool erase);
bool InvalidateRgn(HWND window, HRGN region, bool erase);
bool ValidateRect(HWND window, const RECT* rect);
bool GetUpdateRect(HWND window, RECT* rect, bool erase);
// Sends the paint message at once when the update region is not empty.
bool UpdateWindow(HWND window);

namespace zln::gfx {

// Frame parts a window shows around its client area.
enum frame_parts : unsigned {
    frame_border = 1,       // a one-pixel line
    frame_dialog = 2,       // a raised dialog frame
    frame_sizing = 4,       // a raised sizing frame
    frame_caption = 8,      // a caption bar with the window text
    frame_client_edge = 16, // a sunken edge round the client area
    frame_static_edge = 32, // a thin sunken edge
    frame_vscroll = 64,     // a vertical scroll bar right of the client area
    frame_hscroll = 128,    // a horizontal scroll bar below the client area
};

struct window_info {
    bool visible = false;         // its own visible flag
    bool is_child = false;        // placed inside its parent's client area
    bool clips_children = false;  // its children are left out of its drawing
    bool clips_siblings = false;  // siblings above it are left out of its drawing
    RECT window, client;          // screen coordinates
    unsigned frame = 0;           // frame_parts
    std::string caption;
    HBRUSH background = nullptr;  // the window class's background brush (may be a colour index + 1)
};

struct window_system_hooks {
    std::function<bool(HWND, window_info&)> describe;    // false: no such window
    std::function<HWND(HWND)> parent;                     // of a child window; null for a top-level one
    std::function<std::vector<HWND>(HWND)> children;      // in Z order, the top one first
    std::function<std::vector<HWND>()> top_level_windows;  // in Z order, the top one first
    std::function<std::intptr_t(HWND, unsigned, std::uintptr_t, std::intptr_t)> send_message;
};

// Returns the hooks it replaces.
window_system_hooks set_window_system_hooks(window_system_hooks hooks);

// The handling of painting messages that windows leave to the default procedure: the paint message
// validates, the erase message fills with the class background, the non-client paint message draws the
// frame, the control colour messages give the system colours. False for any other message.
bool default_paint_message(HWND window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam,
                           std::intptr_t* result);

// Paints every window that has something to paint, parents before children (message loops do this
// when their queues are empty).
void paint_pending_windows();

// Paints the window (frame, background, content) and its visible children afresh and writes what
// shows of it to a PNG file. False when the window does not exist or the file cannot be written.
bool render_window_to_png(HWND window, const std::string& path);
// The same picture as a new bitmap (the caller deletes it).
HBITMAP render_window_to_bitmap(HWND window);

// What the screen shows at the point: the backing store of the topmost visible top-level window
// there (as it was last drawn), the desktop colour where no window is, CLR_INVALID off the screen.
COLORREF screen_pixel(POINT screen_point);

// Drops what the graphics layer keeps for a window (its backing store and update region).
void forget_window(HWND window);

}  // namespace zln::gfx
