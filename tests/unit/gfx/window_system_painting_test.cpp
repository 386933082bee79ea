// Painting through the window system: paint and erase messages from the message loop, paint contexts,
// owner drawing and control colours asked of the parent, and a test window rendered to PNG.
#include "gfx_fixture.h"
#include "platform_win/window_test_support.h"
#include "platform/win/afx/afx_paint_dc.h"
#include "platform/win/afx/cwnd.h"
#include "platform/win/controls/owner_draw.h"
#include "png_reference.h"

namespace zln::test {
namespace {

using zln::win::testing::WindowTest;

constexpr COLORREF pale_yellow = RGB(255, 255, 200), navy = RGB(0, 0, 128);

// A negative background registers the class without a brush. Zero cannot serve for that, because
// it is a valid system colour index and becomes the handle value 1.
void register_class(const char* name, int background) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hbrBackground = background < 0 ? nullptr : reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(background + 1));
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// A child that paints its text as a static control does: with the colours its parent gives.
class label : public CWnd {
    void OnPaint() override {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        // The parent's OnCtlColor runs inside this call; it sets the text and background colours
        // in dc and returns the brush. It therefore has to come before the fill and the text.
        HBRUSH brush = zln::win::control_colours(m_hWnd, dc, WM_CTLCOLORSTATIC);
        FillRect(dc, &r, brush);
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
        std::string text;
        GetWindowText(text);
        dc.DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
};

// An owner-drawn button: its parent draws its face.
class owner_button : public CWnd {
public:
    // Passed on as the item state in the draw request. Changing it repaints nothing by itself; the
    // button must be invalidated as well.
    UINT state = 0;
    void OnPaint() override {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        zln::win::send_draw_item(m_hWnd, dc, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, r, 0);
    }
};

// A box with an edge and a scroll bar that lists a few lines on white.
class list_box : public CWnd {
    void OnPaint() override {
        CPaintDC dc(this);
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
        // Leaves the white of the class background showing between the letters. The lines below
        // start at y 1, 15 and 29.
        dc.SetBkMode(TRANSPARENT);
        const char* lines[] = {"Brick", "Glass", "Oak"};
        for (int i = 0; i < 3; ++i) dc.TextOut(2, 1 + i * 14, lines[i]);
    }
};

// The parent that its children turn to while they paint: it draws the button's face and chooses
// the label's colours. drawn_items keeps the control id of each draw request, so tests can count
// them.
class panel : public CWnd {
public:
    std::vector<int> drawn_items;
    void OnDrawItem(int id, DRAWITEMSTRUCT* draw) override {
        drawn_items.push_back(id);
        CDC* dc = CDC::FromHandle(draw->hDC);
        CRect r = draw->rcItem;
        // BF_ADJUST shrinks r to the area inside the edge, and the swatch and text are placed from
        // that smaller rectangle, so the edge has to be drawn first.
        dc->DrawEdge(&r, (draw->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        // A square with 3 pixels of margin. For the 88 x 24 button a 2-pixel edge leaves r as {2,
        // 2, 86, 22}, so the swatch is {5, 5, 19, 19}.
        CRect swatch(r.left + 3, r.top + 3, r.left + 3 + r.Height() - 6, r.bottom - 3);
        dc->FillSolidRect(&swatch, RGB(200, 40, 40));
        dc->SetBkMode(TRANSPARENT);
        dc->SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
        CRect text(swatch.right + 4, r.top, r.right, r.bottom);
        dc->DrawText("Place", &text, DT_SINGLELINE | DT_VCENTER);
    }
    HBRUSH OnCtlColor(HDC dc, CWnd* control, UINT type) override {
        if (type != CTLCOLOR_STATIC) return CWnd::OnCtlColor(dc, control, type);
        SetTextColor(dc, navy);
        SetBkColor(dc, pale_yellow);
        return yellow;
    }
    // A member because the child fills with the returned handle after OnCtlColor has ended; a
    // local brush would be destroyed by then.
    CBrush yellow{pale_yellow};
};

class window_system_painting : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        register_class("GfxPanel", COLOR_BTNFACE);
        register_class("GfxWhite", COLOR_WINDOW);
        register_class("GfxPlain", -1);
    }
    // Child rectangles are in the client coordinates of top, which must exist first as their
    // parent. The ids 10 to 13 tell the controls apart in draw requests. hidden lacks WS_VISIBLE,
    // so its area should show the panel.
    void make_window() {
        top.CreateEx(0, "GfxPanel", "Material Browser", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 240, 150,
                     nullptr, nullptr);
        caption.CreateEx(0, "GfxPlain", "Select a material", WS_CHILD | WS_VISIBLE, CRect(8, 8, 140, 24), &top, 10);
        button.CreateEx(0, "GfxPlain", "", WS_CHILD | WS_VISIBLE, CRect(8, 32, 96, 56), &top, 11);
        list.CreateEx(WS_EX_CLIENTEDGE, "GfxWhite", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(104, 32, 228, 110),
                      &top, 12);
        hidden.CreateEx(0, "GfxPlain", "", WS_CHILD, CRect(8, 64, 96, 110), &top, 13);
    }
    // Declared before the children, so it is destroyed after them.
    panel top;
    label caption;
    owner_button button;
    list_box list;
    CWnd hidden;
};

TEST_F(window_system_painting, the_message_loop_erases_and_paints_what_was_invalidated) {
    make_window();
    // Creating the windows has already sent messages; clearing the logs leaves only those that the
    // pump causes.
    zln::win::clear_message_log(top);
    zln::win::clear_message_log(caption);
    zln::win::pump_pending_messages();
    EXPECT_EQ(messages_of(top, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // The colour request goes to the parent, so it must not appear in the label's own log.
    EXPECT_EQ(messages_of(caption, {WM_PAINT, WM_CTLCOLORSTATIC}), (std::vector<UINT>{WM_PAINT}));
    EXPECT_EQ(top.drawn_items, (std::vector<int>{11}));
    RECT update;
    EXPECT_FALSE(top.GetUpdateRect(&update));
    // Nothing invalid: nothing painted.
    zln::win::pump_pending_messages();
    EXPECT_TRUE(messages_of(top, {WM_PAINT}).empty());
    // A pressed button is drawn sunken once it is invalidated.
    button.state = ODS_SELECTED;
    button.Invalidate();
    zln::win::pump_pending_messages();
    CClientDC dc(&top);
    // The button's top left corner in the panel's client area, where a sunken edge is drawn in the
    // shadow colour.
    EXPECT_EQ(dc.GetPixel(8, 32), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(window_system_painting, hiding_a_child_uncovers_its_parent) {
    make_window();
    zln::win::pump_pending_messages();
    {
        CClientDC dc(&top);
        EXPECT_EQ(dc.GetPixel(10, 10), pale_yellow);
    }
    // Nothing is invalidated by hand here: hiding must itself mark the uncovered part of the
    // parent for erasing. 10,10 lies 2 pixels inside the label's place.
    caption.ShowWindow(SW_HIDE);
    zln::win::pump_pending_messages();
    CClientDC dc(&top);
    EXPECT_EQ(dc.GetPixel(10, 10), GetSysColor(COLOR_BTNFACE));
}

TEST_F(window_system_painting, a_test_window_renders_as_the_screen_shows_it) {
    make_window();
    // No messages are pumped after the windows are made, so rendering itself has to get them
    // painted.
    HBITMAP picture = zln::gfx::render_window_to_bitmap(top);
    ASSERT_NE(picture, nullptr);
    BITMAP bm;
    GetObject(picture, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 240);
    EXPECT_EQ(bm.bmHeight, 150);
    RECT client;
    top.GetClientRect(&client);
    POINT origin{0, 0};
    top.ClientToScreen(&origin);
    int dx = origin.x - 100, dy = origin.y - 100;  // the client area inside the frame and caption
    EXPECT_EQ(bitmap_pixel(picture, dx + 9, dy + 9), pale_yellow);                // the label, in its parent's colours
    // The point 20,100 is inside the hidden child's {8, 64, 96, 110}. The next one, 14,38, is 6,6
    // within the button and so inside its swatch, which starts at 5,5.
    EXPECT_EQ(bitmap_pixel(picture, dx + 20, dy + 100), GetSysColor(COLOR_BTNFACE));  // the hidden child is not drawn
    EXPECT_EQ(bitmap_pixel(picture, dx + 14, dy + 38), RGB(200, 40, 40));           // the owner-drawn swatch
    EXPECT_TRUE(matches_reference(picture, "tests/unit/gfx/references/test_window.png"));
    DeleteObject(picture);
    std::string file = std::string(std::getenv("ZLN_TEMP")) + "/test_window.png";
    EXPECT_TRUE(zln::gfx::render_window_to_png(top, file));
    // Copied before the window is destroyed, so that the old handle is what gets passed to the
    // renderer.
    HWND gone = list.m_hWnd;
    list.DestroyWindow();
    EXPECT_FALSE(zln::gfx::render_window_to_png(gone, file));
}

}  // namespace
}  // namespace zln::test
