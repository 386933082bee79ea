// Owner-drawn button faces read back from pixel probes, and the hover button's tracking and tool tip.
#include <gtest/gtest.h>

#include "platform/gfx/system_values.h"
#include "platform/win/common_controls/common_controls.h"
#include "platform/win/core/scripted_user.h"
#include "platform/win/core/virtual_clock.h"
#include "platform/win/core/window_system.h"
#include "trace_capture.h"
#include "zln/dialog_runtime/items/button_faces.h"

namespace zln {
namespace {

// A pixel that still has this colour counts as not painted. It is close to black but not equal to
// it, so black_box does not take it for text.
constexpr COLORREF marker = RGB(1, 2, 3);
constexpr COLORREF light_gray = RGB(192, 192, 192);
constexpr int side = 40;

// A canvas of the marker colour in a memory context.
struct canvas {
    canvas() {
        dc.CreateCompatibleDC(nullptr);
        // A new memory context starts with a one-pixel monochrome bitmap, so a 32-bit one is
        // selected in before filling; colours then read back unchanged.
        bitmap.Attach(CreateBitmap(side, side, 1, 32, nullptr));
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, side, side, marker);
    }
    // Members are destroyed in reverse order, the bitmap before dc, and GDI does not delete a
    // bitmap that is still selected, so the old one goes back first.
    ~canvas() { dc.SelectObject(old); }
    COLORREF at(int x, int y) { return dc.GetPixel(x, y); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

enum class edge { none, raised, sunken };

// The corner pixels an edge of that kind leaves on the full rectangle.
std::pair<COLORREF, COLORREF> corners_of(edge e) {
    // The expected corners come from DrawEdge on a second canvas, so they follow the current
    // system colours. With no edge both stay marker.
    canvas c;
    RECT r{0, 0, side, side};
    if (e != edge::none) c.dc.DrawEdge(&r, e == edge::raised ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
    return {c.at(0, 0), c.at(side - 1, side - 1)};
}

// Sends one gray pixel through swap_colors to get the expected value, so the tests need no colour
// constants for the display types.
COLORREF display_colour(int type) {
    cl_ximage probe(1, 1, 24);
    probe.fill_rect_colorref(0, 0, 1, 1, light_gray);
    probe.swap_colors(type);
    auto p = probe.pixel_color(0, 0, false);
    return RGB(p.red, p.green, p.blue);
}

cl_ximage gray_ximage() {
    cl_ximage image(10, 10, 24);
    image.fill_rect_colorref(0, 0, 10, 10, light_gray);
    return image;
}

cl_fast_image gray_fast_image() {
    cl_fast_image image(10, 10, 24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) image.set_pixel(x, y, light_gray);
    return image;
}

// The hover and enabled values reach the drawing code through a button, so they count only in rows
// where with_button is set.
struct face_case {
    const char* what;
    bool flat;
    bool with_button;
    int hover;
    int enabled;
    UINT state;
    int colour_type;  // draw_cbutton_image's display colour
    edge expected_edge;
    bool shifted;
};

// Being disabled wins over being pressed: the selected rows with colour type 3 are neither sunken
// nor shifted. With a button its enabled field decides; without one ODS_DISABLED does, and the
// face then also loses its raised edge.
const face_case face_cases[] = {
    {"raised", false, false, 0, 1, 0, 0, edge::raised, false},
    {"raised pressed", false, false, 0, 1, ODS_SELECTED, 0, edge::sunken, true},
    {"raised, button disabled", false, true, 0, 0, ODS_SELECTED, 3, edge::raised, false},
    {"no button, disabled item: flat", false, false, 0, 1, ODS_DISABLED | ODS_SELECTED, 3, edge::none, false},
    {"flat", true, false, 0, 1, 0, 0, edge::none, false},
    {"flat hovered", true, true, 1, 1, 0, 2, edge::raised, false},
    {"flat pressed", true, true, 1, 1, ODS_SELECTED, 1, edge::sunken, true},
    {"flat disabled", true, true, 1, 0, ODS_SELECTED, 3, edge::none, false},
};

void expect_edge_and_shift(canvas& c, const face_case& f) {
    auto corners = corners_of(f.expected_edge);
    EXPECT_EQ(corners.first, c.at(0, 0)) << f.what;
    EXPECT_EQ(corners.second, c.at(side - 1, side - 1)) << f.what;
    // The image fills the inner rectangle from (2, 2), or from (3, 3) when pressed.
    EXPECT_EQ(f.shifted, c.at(2, 2) == marker) << f.what;
    // This pixel is inside the image in both positions, so the check also fails when no image was
    // drawn.
    EXPECT_NE(marker, c.at(3, 3)) << f.what;
}

TEST(button_faces, ximage_face_colour_edge_and_shift_follow_the_state) {
    gfx::reset_system_values();
    for (const face_case& f : face_cases) {
        canvas c;
        CHoverButton button;
        button.hover = f.hover;
        button.enabled = f.enabled;
        cl_ximage image = gray_ximage();
        draw_cbutton_image(&c.dc, RECT{0, 0, side, side}, f.with_button ? &button : nullptr, f.state, image, f.flat, 0,
                           true, "", "");
        EXPECT_EQ(display_colour(f.colour_type), c.at(20, 20)) << f.what;
        expect_edge_and_shift(c, f);
        auto p = image.pixel_color(5, 5, false);
        EXPECT_EQ(light_gray, RGB(p.red, p.green, p.blue)) << f.what << ": the image is given back unchanged";
    }
}

TEST(button_faces, fast_image_face_turns_gray_to_face_only_on_the_plain_flat_face) {
    gfx::reset_system_values();
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const face_case& f : face_cases) {
        canvas c;
        CHoverButton button;
        button.hover = f.hover;
        button.enabled = f.enabled;
        cl_fast_image image = gray_fast_image();
        draw_button_with_fast_image(&c.dc, RECT{0, 0, side, side}, f.with_button ? &button : nullptr, f.state, image,
                                    f.flat, true, false, "", "");
        // Of the rows in the table, the one named flat alone gives the face colour: its colour
        // type is 0 and it is flat. The raised, pressed, hovered and disabled rows keep light
        // gray.
        bool plain_flat = f.colour_type == 0 && (f.flat || (!f.with_button && (f.state & ODS_DISABLED)));
        bool flat_disabled = f.colour_type == 3 && (f.flat || !f.with_button);
        COLORREF expected = plain_flat && !flat_disabled ? face : light_gray;
        EXPECT_EQ(expected, c.at(20, 20)) << f.what;
        EXPECT_EQ(expected, image.get_pixel(5, 5)) << f.what << ": the plain flat face keeps its change";
        // Disabled faces have no edge when flat, a raised one otherwise.
        face_case fast = f;
        if (f.colour_type == 3 && !f.flat && f.with_button) fast.expected_edge = edge::raised;
        expect_edge_and_shift(c, fast);
    }
}

TEST(button_faces, greying_scales_the_face_by_each_pixels_lightness_and_is_undone) {
    gfx::reset_system_values();
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    canvas c;
    cl_fast_image image = gray_fast_image();
    image.set_pixel(0, 0, face);
    draw_button_with_fast_image(&c.dc, RECT{0, 0, side, side}, nullptr, ODS_DISABLED, image, false, true, true, "", "");
    // Lightness is the sum of the three channels over 765, for light gray 576 / 765 or about
    // 0.753. A face channel of 240 would become 180, since the conversion to int drops the
    // fraction.
    double l = 192 * 3 / 765.0;
    COLORREF greyed = RGB(int(GetRValue(face) * l), int(GetGValue(face) * l), int(GetBValue(face) * l));
    EXPECT_EQ(greyed, c.at(20, 20));
    // Image pixel (0, 0) lands at (2, 2), the first pixel inside the two-pixel border.
    EXPECT_EQ(face, c.at(2, 2)) << "the face colour itself is kept";
    EXPECT_EQ(light_gray, image.get_pixel(5, 5));
    EXPECT_EQ(face, image.get_pixel(0, 0));
}

// The bounding box of black (text) pixels.
RECT black_box(canvas& c) {
    // Starts inside out, so a canvas with no black pixel gives left 40 and right -1, which the
    // caller's check of left against right catches. Right and bottom lie one past the last black
    // pixel.
    RECT box{side, side, -1, -1};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (c.at(x, y) == RGB(0, 0, 0)) {
                box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST(button_faces, pressed_faces_with_a_text_place_image_and_text_by_alignment) {
    gfx::reset_system_values();
    zln_test::trace_capture traces;
    struct placement {
        std::string text, alignment;
        bool moved_down;   // the image's first row is 3 rather than 2
        bool moved_right;  // its first column is 3
        bool text_right;   // the text ends at the right inner edge, else centred
    };
    const placement cases[] = {
        {"", "", true, true, false},
        {"Go", "right", false, false, true},
        {"Go", "bottom", false, true, false},
    };
    for (const placement& p : cases) {
        for (bool fast : {false, true}) {
            canvas c;
            cl_ximage x = gray_ximage();
            cl_fast_image f = gray_fast_image();
            if (fast) draw_button_with_fast_image(&c.dc, RECT{0, 0, side, side}, nullptr, ODS_SELECTED, f, false, true, false, p.text, p.alignment);
            else draw_cbutton_image(&c.dc, RECT{0, 0, side, side}, nullptr, ODS_SELECTED, x, false, 0, true, p.text, p.alignment);
            std::string what = "'" + p.alignment + "' " + (fast ? "fast" : "ximage");
            // Column 3 belongs to the image in either position, so marker at row 2 means that the
            // image starts one row lower. The next line does the same for the columns.
            EXPECT_EQ(p.moved_down, c.at(3, 2) == marker) << what;
            EXPECT_EQ(p.moved_right, c.at(2, 3) == marker) << what;
            if (p.text.empty()) continue;
            RECT box = black_box(c);
            ASSERT_LT(box.left, box.right) << what << ": the text is drawn";
            EXPECT_GE(box.bottom, side - 10) << what << ": at the bottom";
            if (p.text_right) EXPECT_GE(box.right, side - 6) << what;
            else EXPECT_NEAR((box.left + box.right) / 2.0, side / 2.0, 2.0) << what;
        }
    }
    // This is the inner rectangle 2, 2, 38, 38 moved by one pixel to the right and down.
    EXPECT_TRUE(traces.has_line("rect: 3, 3, 39, 39"));
}

TEST(button_faces, dialog_face_colour_and_hdr_loader) {
    gfx::reset_system_values();
    EXPECT_EQ(9884408u, get_dialog_face_color(true));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), get_dialog_face_color(false));
    cl_ximage image;
    EXPECT_FALSE(load_hdr_image("sky.hdr", image));
    EXPECT_EQ(0, image.width());
}

class HoverButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_window_system();
        win::clear_scripted_user();
        HWND hwnd = ::CreateWindowEx(0, afx_window_class, "Owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                     win::host_window(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent.Attach(hwnd));
        ASSERT_TRUE(create_owner_draw_button(&button, &parent, RECT{20, 20, 80, 50}));
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, so the button may have no
        // window. It goes before its parent, whose destruction would take the child window along.
        if (button.m_hWnd) button.DestroyWindow();
        parent.DestroyWindow();
        win::clear_scripted_user();
        win::reset_window_system();
    }
    // Takes a point in a window's client area and turns it into screen coordinates for the
    // scripted mouse. Messages are pumped after each action, and once more when none is left, so
    // the move has been handled on return.
    void move_to(POINT client, HWND of) {
        ClientToScreen(of, &client);
        win::queue_mouse_move(client);
        while (win::perform_next_action()) win::pump_pending_messages();
        win::pump_pending_messages();
    }
    CWnd parent;
    CHoverButton button;
};

TEST_F(HoverButtonTest, made_as_an_owner_drawn_child_without_id_accepting_files) {
    // WS_POPUP is in the mask but not in the expected value, so a popup style would fail the
    // check.
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, button.GetStyle() & (WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | WS_POPUP));
    EXPECT_EQ(WS_EX_NOPARENTNOTIFY | WS_EX_ACCEPTFILES, button.GetExStyle() & (WS_EX_NOPARENTNOTIFY | WS_EX_ACCEPTFILES));
    EXPECT_EQ(0, button.GetDlgCtrlID());
    EXPECT_EQ(0, button.hover);
    EXPECT_EQ(1, button.enabled);
}

TEST_F(HoverButtonTest, a_rest_of_one_millisecond_shows_the_tip_and_leaving_hides_it) {
    button.set_tooltip_text("Open the folder");
    EXPECT_EQ(1, button.tool_tip.GetToolCount());
    // The first move arms the tracking and shortens the tip's delay; the next one waits that short delay.
    move_to({10, 10}, button.m_hWnd);
    move_to({12, 11}, button.m_hWnd);
    EXPECT_EQ(1, button.tracking);
    EXPECT_EQ(0, button.hover);
    win::advance_time(1);
    win::pump_pending_messages();
    EXPECT_EQ(1, button.hover);
    EXPECT_EQ("Open the folder", win::shown_tool_tip_text());
    // The point (250, 150) lies in the parent but outside the button, which spans 20 to 80 across
    // and 20 to 50 down.
    move_to({250, 150}, parent.m_hWnd);
    win::advance_time(100);
    win::pump_pending_messages();
    EXPECT_EQ(0, button.hover);
    EXPECT_EQ(0, button.tracking);
    EXPECT_EQ("", win::shown_tool_tip_text());
    button.set_tooltip_text("Save");
    // A null text leaves the existing tip in place, so the tool still says Save and the count
    // stays 1.
    button.set_tooltip_text(nullptr);
    EXPECT_EQ(1, button.tool_tip.GetToolCount()) << "one tool, its text updated";
    std::string text;
    button.tool_tip.GetText(text, &button, 1);
    EXPECT_EQ("Save", text);
}

TEST_F(HoverButtonTest, a_text_request_of_tool_zero_is_traced_and_handled) {
    zln_test::trace_capture traces;
    NMHDR header{parent.m_hWnd, 0, TTN_NEEDTEXTA};
    // The request goes straight to the button with 0 as the sender's id, the number the trace must
    // name.
    button.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(traces.has_line("OnToolTip, id: 0"));
}

}  // namespace
}  // namespace zln
