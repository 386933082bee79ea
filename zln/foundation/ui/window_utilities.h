#pragma once
// The library's message box and owner window, the check that lets the user stop long work with the
// Escape key, placing windows on the screen, the clipboard, fitting rectangles to an aspect ratio and
// the size grip of resizable dialogs.
#include <functional>
#include <string>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx/cwnd.h"

namespace zln {

// The box of the owner window; without an owner a system-modal box. The result is the button's id.
int show_message_box(const std::string& text, const std::string& caption, unsigned flags, CWnd* owner);
// Makes the window system's message box the one every message box of the library goes to (done when
// the library loads; tests that replaced the handler put it back with this).
void install_window_message_box();

// SketchUp's main window, else the application's main window, its active window, the class library's
// safe owner, the foreground window.
CWnd* get_parent_window();
void set_focus_to_parent_window();
// What get_parent_window asks of the application object, which fills it when it starts: SketchUp's
// main window and the application's own main window (null when there is none).
struct owner_window_hooks {
    std::function<HWND()> sketchup_window;
    std::function<HWND()> main_window;
};
owner_window_hooks& get_owner_window_hooks();

// Handles up to about ten pending messages of the window: -1 when the user asked to stop with Escape
// (the stop flag is set) or the application is quitting; else how many messages were handled.
int check_escape_key(CWnd* window);
void set_quit_received_flag(bool value);
void set_stop_processing_flag(bool value);
bool get_quit_received_flag();
bool get_stop_processing_flag();

// Moves the rectangle (screen coordinates) inside the screen, or the virtual screen of several
// monitors, and the window to it.
void move_window_onto_screen(CWnd* window, RECT& rect);
std::string rect_to_text(const RECT& rect, const std::string& label);
// The rectangle of the dialog's child of that id in the dialog's client coordinates; empty without one.
RECT get_child_rect_in_client(HWND dialog, int id);
// The height of a line of the window's text in its own font (0 without a window).
int get_window_text_height(HWND window);
// Narrows (centred, or at the left with the mode "left") or lowers (centred) the rectangle to the
// reference's aspect ratio; false when nothing changed or the reference is empty.
bool fit_rect_to_aspect_ratio(RECT& rect, const RECT& reference, const std::string& mode);

int copy_to_clipboard(const std::string& text);
std::string paste_from_clipboard();

// The first selected row of a list control plus one; 0 when no row is selected.
int get_selected_item_number(CWnd* list_control);

// The size grip in the bottom-right corner of a resizable window.
int get_size_grip_width(CWnd* window);
void invalidate_size_grip(CWnd* window);
void invalidate_size_grip_19(CWnd* window);
void draw_size_grip(CWnd* window, CDC* dc);
void draw_size_grip_19(CWnd* window, CDC* dc);

}  // namespace zln
