// The text box dialog: its template and pictures, placement kept in the profile, the layout of its
// controls, Find, Copy and the owner-drawn picture buttons.
#include "zln/dialog_runtime/special_windows/text_box.h"

#include <algorithm>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx/message_map.h"
#include "platform/win/core/resources.h"
#include "zln/dialog_runtime/items/button_faces.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Background of both button pictures; load_button_picture passes the loaded copy through
// replace_gray_with_button_face.
constexpr COLORREF picture_grey = RGB(192, 192, 192);

// The positions here are only a start, since layout_controls moves the controls to fit the client
// area. WS_THICKFRAME and WS_MAXIMIZEBOX make the box resizable, ES_WANTRETURN lets Enter break a
// line in the list instead of pressing the default button, and BS_OWNERDRAW sends the painting of
// Find and Copy to OnDrawItem.
win::dialog_template text_box_form() {
    win::dialog_template t;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
    t.title = "Dialog";
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 170, t.cy = 294;
    t.items = {
        win::child_item(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 123, 277, 41, 14),
        win::child_item(WC_EDIT, "", text_box_list_id, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
             7, 7, 156, 245),
        win::child_item(WC_EDIT, "", text_box_search_id, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 277, 76, 14),
        win::child_item(WC_BUTTON, "Find", text_box_find_id, BS_OWNERDRAW | WS_TABSTOP, 83, 277, 16, 14),
        win::child_item(WC_BUTTON, "Copy", text_box_copy_id, BS_OWNERDRAW | WS_TABSTOP, 102, 277, 16, 14),
    };
    return t;
}

// A picture of the size on light grey, drawn by the function.
template <class F>
HBITMAP make_picture(int width, int height, F draw) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen and not with the memory context: a fresh memory context
    // holds a monochrome bitmap, and a picture matched to it would lose its colours.
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, picture);
    HBRUSH grey = CreateSolidBrush(picture_grey);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    draw(dc);
    // Takes the picture out of the context before that is deleted; the caller then owns the
    // bitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return picture;
}

// A magnifying glass: a round lens and a thick handle to the bottom right.
HBITMAP make_find_picture() {
    return make_picture(18, 18, [](HDC dc) {
        HPEN rim = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
        HBRUSH glass = CreateSolidBrush(RGB(224, 240, 255));
        HGDIOBJ old_pen = SelectObject(dc, rim), old_brush = SelectObject(dc, glass);
        Ellipse(dc, 2, 2, 12, 12);
        HPEN handle = CreatePen(PS_SOLID, 3, RGB(96, 64, 32));
        SelectObject(dc, handle);
        MoveToEx(dc, 11, 11, nullptr);
        LineTo(dc, 16, 16);
        // GDI objects must not be deleted while selected. Putting back the old pen releases the
        // handle pen, which had already displaced the rim pen.
        SelectObject(dc, old_pen), SelectObject(dc, old_brush);
        DeleteObject(rim), DeleteObject(glass), DeleteObject(handle);
    });
}

// Two sheets of paper, the front one with lines of text.
HBITMAP make_copy_picture() {
    return make_picture(17, 16, [](HDC dc) {
        HPEN outline = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HBRUSH paper = CreateSolidBrush(RGB(255, 255, 255));
        HGDIOBJ old_pen = SelectObject(dc, outline), old_brush = SelectObject(dc, paper);
        Rectangle(dc, 1, 1, 10, 12);
        Rectangle(dc, 6, 4, 16, 15);
        HPEN ink = CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
        SelectObject(dc, ink);
        // Draws lines at y 7, 9 and 11, inside the front sheet that reaches from 4 to 15.
        for (int y = 7; y <= 12; y += 2) {
            MoveToEx(dc, 8, y, nullptr);
            LineTo(dc, 14, y);
        }
        SelectObject(dc, old_pen), SelectObject(dc, old_brush);
        DeleteObject(outline), DeleteObject(paper), DeleteObject(ink);
    });
}

// Runs the registration while the library loads, before a text box can be constructed.
[[maybe_unused]] const bool resources_registered = (register_text_box_resources(), true);

constexpr const char* global_x = "icomm_text_box_dialog_x";
constexpr const char* global_y = "icomm_text_box_dialog_y";
constexpr const char* global_width = "icomm_text_box_dialog_wd";
constexpr const char* global_height = "icomm_text_box_dialog_ht";
constexpr const char* global_maximized = "bcomm_text_box_maximized";

// Declares the placement values as kept in the profile; restore_position calls this before it
// reads them.
void preset_position_globals() {
    auto& globals = global_variables();
    for (const char* name : {global_x, global_y, global_width, global_height})
        globals.preset_global_int(name, SAVE_PROFILE, 0, 0, 0, 0, 0);
    globals.preset_global_bool(global_maximized, SAVE_PROFILE, false, 0, 0, 0, 0);
}

}  // namespace

void register_text_box_resources() {
    win::register_dialog_resource(text_box_template, text_box_form());
    // Hands over the drawing functions themselves, not finished bitmaps.
    win::register_bitmap_resource(text_box_find_picture, make_find_picture);
    win::register_bitmap_resource(text_box_copy_picture, make_copy_picture);
}

// Copies a bitmap resource into the image pixel by pixel. False when the resource cannot be loaded
// or the image cannot be created; OnDrawItem then finds no picture to draw.
bool load_button_picture(cl_fast_image& picture, UINT resource_id) {
    HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(resource_id));
    if (!bitmap) return false;
    BITMAP info{};
    ::GetObject(bitmap, sizeof info, &info);
    bool made = picture.create_image(info.bmWidth, info.bmHeight, 24);
    if (made) {
        HDC dc = CreateCompatibleDC(nullptr);
        // GetPixel reads from a device context, so the bitmap has to be selected into one, and
        // taken out again before it is deleted.
        HGDIOBJ old = SelectObject(dc, bitmap);
        picture.update_cache();
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x) picture.set_pixel(x, y, GetPixel(dc, x, y));
        SelectObject(dc, old);
        DeleteDC(dc);
        picture.replace_gray_with_button_face();
    }
    ::DeleteObject(bitmap);
    return made;
}

// Runs the whole dialog inside the constructor: when it returns, the box has closed and result and
// text can be read. As the object is still under construction, overrides in a class derived from
// this one would not be reached while the box is open.
cl_text_box::cl_text_box(CWnd* parent, const std::string& text_in, const std::string& title_in)
    : CDialog(text_box_template, parent), title(title_in), text(text_in) {
    size_t line_end = text.find_first_of("\r\n");
    // An empty title is taken from the first line: "Report\nTotal 5" gives "Report". Text without
    // a line break, or starting with one, leaves the title empty.
    if (title.empty() && line_end != std::string::npos && line_end > 0) title = text.substr(0, line_end);
    // The edit control breaks lines at "\r\n" only. The test keeps text that already has such
    // breaks from getting a second "\r".
    if (text.find("\r\n") == std::string::npos) replace_in_text(text, "\n", "\r\n");
    result = static_cast<int>(DoModal());
    // DoModal gives a negative result when the dialog cannot be created.
    if (result < 0) {
        ZLN_TRACE("cl_text_box::cl_text_box", 2, 0);
        trace("Cannot load text box. zln_common.rc2 is probably not included.");
    }
}

cl_text_box::~cl_text_box() = default;

// The map is built at the first call and shared by later ones. It continues with the base class's
// map, so messages not listed here are still handled there, while OK goes to on_ok.
const message_map* cl_text_box::GetMessageMap() const {
    static const message_map map{CDialog::GetMessageMap(), {
        on_control(BN_CLICKED, IDOK, &cl_text_box::on_ok),
        on_control(BN_CLICKED, text_box_find_id, &cl_text_box::on_find),
        on_control(BN_CLICKED, text_box_copy_id, &cl_text_box::on_copy_all),
    }};
    return &map;
}

// Exchanges the search field alone; the list is filled in OnInitDialog and read back in on_ok.
void cl_text_box::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, text_box_search_id, search_text); }

BOOL cl_text_box::OnInitDialog() {
    CDialog::OnInitDialog();
    // Loaded before the window is shown, because the buttons paint nothing without their pictures.
    load_button_picture(find_picture, text_box_find_picture);
    load_button_picture(copy_picture, text_box_copy_picture);
    SetWindowText(title);
    ::SetDlgItemText(m_hWnd, text_box_list_id, text.c_str());
    // Hides the window until restore_position has moved it, so that it does not jump across the
    // screen.
    ShowWindow(SW_HIDE);
    restore_position();
    layout_controls();
    ShowWindow(SW_SHOW);
    // Set last: the moves and sizes above also reach OnMove and OnSize, and save_position must not
    // store a passing rectangle over the saved one.
    initialised = true;
    return TRUE;
}

void cl_text_box::restore_position() {
    preset_position_globals();
    int x = get_global_int_value(global_x, 0, 0);
    int y = get_global_int_value(global_y, 0, 0);
    int width = get_global_int_value(global_width, 0, 0);
    int height = get_global_int_value(global_height, 0, 0);
    bool maximized = get_global_int_value(global_maximized, 0, 0) != 0;
    // Sizes under 40 count as unusable: a stored 0 or 39 becomes 320 wide, while 40 is kept. With
    // x 100, y 50 and no stored size the rectangle is 100, 50, 420, 530.
    if (width < 40) width = 320;
    if (height < 40) height = 480;
    RECT r{x, y, x + width, y + height};
    move_window_onto_screen(this, r);
    // Follows the move, so a maximised window has the stored rectangle to return to when the user
    // restores it.
    ShowWindow(maximized ? SW_MAXIMIZE : SW_RESTORE);
}

// Stores the placement for the next box. Maximised, it writes the flag alone, so the stored
// rectangle remains that of the normal window.
void cl_text_box::save_position() {
    if (IsZoomed()) {
        set_global_bool_value(global_maximized, true, 0);
        return;
    }
    // A minimised window reports a rectangle that is not its real place, and before initialisation
    // ends the rectangle is not the user's choice.
    if (!initialised || IsIconic()) return;
    RECT r{};
    GetWindowRect(&r);
    // A corner at exactly 0, 0 writes nothing, and the values stored before stay.
    if (r.left == 0 && r.top == 0) return;
    set_global_int_value(global_x, r.left, 0);
    set_global_int_value(global_y, r.top, 0);
    set_global_int_value(global_width, r.right - r.left, 0);
    set_global_int_value(global_height, r.bottom - r.top, 0);
    set_global_bool_value(global_maximized, false, 0);
}

// Places the row of controls at the bottom and gives the list the space above. The OK button's
// height sets the row's height. With a client area of 300 by 400 and h 23, the row starts at 373;
// the list is 292 wide and 366 high from 4, so it ends at 370, 3 pixels above the row.
void cl_text_box::layout_controls() {
    RECT ok = get_child_rect_in_client(m_hWnd, IDOK);
    const int h = ok.bottom - ok.top;
    // A size message can arrive before the controls exist; OK then has no extent and there is
    // nothing to arrange.
    if (ok.right - ok.left == 0 || h == 0) return;
    RECT client{};
    GetClientRect(&client);
    const int row_top = client.bottom - h - 4;
    auto width_of = [&](int id) {
        RECT r = get_child_rect_in_client(m_hWnd, id);
        return r.right - r.left;
    };
    // Keeps a control's own width and changes its position and height; a control that is absent is
    // skipped.
    auto place = [&](int id, int x) {
        if (HWND child = ::GetDlgItem(m_hWnd, id)) ::MoveWindow(child, x, row_top, width_of(id), h, TRUE);
    };
    // Find joins the search field without a gap, and 4 pixels follow Find and Copy. With widths
    // 100, 24 and 24 the row is search at 4, Find at 104, Copy at 132 and OK at 160.
    int x = 4;
    if (::GetDlgItem(m_hWnd, text_box_search_id)) {
        place(text_box_search_id, x);
        x += width_of(text_box_search_id);
    }
    place(text_box_find_id, x);
    SetDefID(text_box_find_id);  // Enter searches
    x += width_of(text_box_find_id) + 4;
    place(text_box_copy_id, x);
    x += width_of(text_box_copy_id) + 4;
    place(IDOK, x);
    if (HWND list = ::GetDlgItem(m_hWnd, text_box_list_id))
        ::MoveWindow(list, 4, 4, client.right - 8, client.bottom - h - 11, TRUE);
    // Dragging the right or bottom edge changes the size without a move message, so the new size
    // is stored from here.
    if (initialised && !IsIconic() && !IsZoomed()) save_position();
}

void cl_text_box::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    invalidate_size_grip_19(this);
    // The width and height received are not used, as layout_controls reads the client area itself.
    layout_controls();
}

void cl_text_box::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    // Also reached while OnInitDialog places the window and when it is maximised or minimised;
    // save_position sorts these cases out.
    save_position();
}

// Selects the next match after the current selection and goes back to the top once when none
// follows. The selection itself is the memory between clicks, so moving the caret changes where
// the next search begins.
void cl_text_box::on_find() {
    std::string typed;
    if (CWnd* search = GetDlgItem(text_box_search_id)) search->GetWindowText(typed);
    if (typed.empty()) {
        show_message_box("No text entered for search.", "Find Text", 0, this);
        return;
    }
    HWND list = ::GetDlgItem(m_hWnd, text_box_list_id);
    // The list's current text: the user may have edited it since the box opened.
    std::string shown;
    if (CWnd* edit = CWnd::FromHandle(list)) edit->GetWindowText(shown);
    // Both texts are lowered, so the search ignores the case of ASCII letters; the offsets found
    // are then used as positions in the list.
    const std::string needle = to_lower_ascii(typed);
    const std::string haystack = to_lower_ascii(shown);
    DWORD start = 0, end = 0;
    ::SendMessage(list, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Starting at the selection's end avoids finding the same match again. In "abc abc" a search
    // for "abc" from the start selects 0 to 3, the next click 4 to 7, and a third finds nothing
    // from 7 and wraps to 0.
    size_t found = haystack.find(needle, end);
    // With end at 0 the whole text has been searched already, so a second pass is not needed.
    if (found == std::string::npos && end > 0) found = haystack.find(needle);
    if (found == std::string::npos) {
        show_message_box("Text: '" + needle + "' not found in List", "Find Text", 0, this);
        return;
    }
    ::SendMessage(list, EM_SETSEL, found, found + needle.size());
    ::SendMessage(list, EM_SCROLLCARET, 0, 0);
}

void cl_text_box::on_copy_all() {
    HWND list = ::GetDlgItem(m_hWnd, text_box_list_id);
    // WM_COPY takes the selected text alone, so the selection is remembered, widened to the whole
    // list for the copy and then put back; the user's place, where the next Find begins, is kept.
    DWORD start = 0, end = 0;
    ::SendMessage(list, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    ::SendMessage(list, EM_SETSEL, 0, -1);
    ::SendMessage(list, WM_COPY, 0, 0);
    ::SendMessage(list, EM_SETSEL, start, end);
    show_message_box("Entire list copied to the clipboard.", "Copy Statistics", 0, this);
}

void cl_text_box::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
    if (id != text_box_copy_id && id != text_box_find_id) {
        CDialog::OnDrawItem(id, draw);
        return;
    }
    cl_fast_image& picture = id == text_box_copy_id ? copy_picture : find_picture;
    // A picture that failed to load leaves its button unpainted.
    if (picture.IsNull()) return;
    const bool disabled = (draw->itemState & ODS_DISABLED) != 0;
    // Both buttons share this one state, so it is set again from the item's own flags at each
    // drawing.
    drawing_state.enabled = disabled ? 0 : 1;
    draw_button_with_fast_image(CDC::FromHandle(draw->hDC), draw->rcItem, &drawing_state, draw->itemState, picture,
                                true, false, disabled, "", "");
}

void cl_text_box::on_ok() {
    UpdateData(TRUE);
    // Reads the list while its control still exists, so the caller finds the user's edits in text,
    // with "\r\n" line breaks. Closing the box without OK leaves text as the constructor prepared
    // it.
    if (CWnd* list = GetDlgItem(text_box_list_id)) list->GetWindowText(text);
    // Ends the modal loop, and IDOK becomes the result the constructor stores.
    EndDialog(IDOK);
}

}  // namespace zln
