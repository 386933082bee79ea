// Painting windows through a small window tree of the test's own, which answers the graphics layer's
// questions as the window system does.
#include <map>

#include "gfx_fixture.h"
#include "png_reference.h"
#include "platform/gfx/window_painting.h"

namespace zln::test {
namespace {

constexpr unsigned paint_message = 0x000F, erase_message = 0x0014, ctlcolor_static = 0x0138,
                   ctlcolor_edit = 0x0133;

using window_proc = std::function<std::intptr_t(HWND, unsigned, std::uintptr_t, std::intptr_t)>;

// Both rectangles in info are screen coordinates, because add converts them on the way in.
// received lists the messages in the order in which they were sent, nested ones included.
struct fake_window {
    HWND parent = nullptr;
    std::vector<HWND> children;  // top first
    zln::gfx::window_info info;
    window_proc proc;
    std::vector<unsigned> received;
};

// Stands in for the window system as long as it lives: the constructor installs hooks that answer
// from windows_ and top_levels_, and the destructor puts the previous ones back. The hooks capture
// this, so the tree has to stay at one address until then.
class window_tree {
public:
    window_tree() {
        zln::gfx::window_system_hooks hooks;
        // An unknown handle gives false and leaves info untouched; the last test relies on this
        // with a handle that add never gave out.
        hooks.describe = [this](HWND w, zln::gfx::window_info& info) {
            auto it = windows_.find(w);
            if (it == windows_.end()) return false;
            info = it->second.info;
            return true;
        };
        hooks.parent = [this](HWND w) { return windows_.count(w) ? windows_[w].parent : nullptr; };
        hooks.children = [this](HWND w) { return windows_.count(w) ? windows_[w].children : std::vector<HWND>{}; };
        hooks.top_level_windows = [this] { return top_levels_; };
        // The message is logged before it is handled, so one sent from inside a handler comes
        // after the one being handled. A window without a proc gets the default handling, and its
        // result stays 0 if that sets none.
        hooks.send_message = [this](HWND w, unsigned m, std::uintptr_t wp, std::intptr_t lp) -> std::intptr_t {
            auto it = windows_.find(w);
            if (it == windows_.end()) return 0;
            it->second.received.push_back(m);
            if (it->second.proc) return it->second.proc(w, m, wp, lp);
            std::intptr_t result = 0;
            zln::gfx::default_paint_message(w, m, wp, lp, &result);
            return result;
        };
        saved_ = zln::gfx::set_window_system_hooks(hooks);
    }
    ~window_tree() {
        // Each new tree hands out the same handles from 0x1000 up, so whatever the graphics layer
        // keeps for a handle is dropped here, before the hooks go back, and cannot reach the next
        // test's window.
        for (auto& [w, _] : windows_) zln::gfx::forget_window(w);
        zln::gfx::set_window_system_hooks(saved_);
    }
    // rect: the window in its parent's client coordinates (screen coordinates for a top-level window).
    HWND add(HWND parent, RECT rect, window_proc proc = nullptr, unsigned frame = 0, int frame_width = 0,
             int caption = 0) {
        // The handle comes from the number of windows so far: 0x1000, 0x1010, 0x1020. It stays
        // unique because nothing is ever removed from windows_.
        HWND w = reinterpret_cast<HWND>(std::uintptr_t(0x1000 + 16 * windows_.size()));
        fake_window f;
        f.parent = parent;
        f.proc = std::move(proc);
        f.info.visible = true;
        f.info.is_child = parent != nullptr;
        // Moves a child from its parent's client coordinates to the screen. With the parent's
        // client area starting at 101,101, a child at {10, 10, 50, 30} is stored as {111, 111,
        // 151, 131}. The parent must therefore have been added first.
        if (parent) OffsetRect(&rect, windows_[parent].info.client.left, windows_[parent].info.client.top);
        f.info.window = rect;
        // The frame comes off all four sides and the caption off the top only. A window {300, 200,
        // 500, 320} with frame 2 and caption 22 has the client area {302, 224, 498, 318}.
        f.info.client = RECT{rect.left + frame_width, rect.top + frame_width + caption, rect.right - frame_width,
                             rect.bottom - frame_width};
        f.info.frame = frame;
        // A class background may be a system colour index plus one in place of a real brush
        // handle.
        f.info.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windows_[w] = std::move(f);
        // Going in at the front puts a new window above its older siblings, which is what decides
        // overlaps when the screen is read.
        if (parent) windows_[parent].children.insert(windows_[parent].children.begin(), w);
        else top_levels_.insert(top_levels_.begin(), w);
        return w;
    }
    // Pass only handles that add returned: an unknown one would create an empty entry in the map
    // and shift the handles given out later.
    fake_window& operator[](HWND w) { return windows_[w]; }

private:
    std::map<HWND, fake_window> windows_;
    std::vector<HWND> top_levels_;  // top first: the newest
    zln::gfx::window_system_hooks saved_;  // the window system's own, put back afterwards
};

// A window whose paint handler draws through BeginPaint; everything else goes to the default handling.
window_proc painter(std::function<void(HDC)> draw) {
    // draw is captured by value because the returned procedure outlives this call. The drawing
    // happens between BeginPaint and EndPaint, so it is held to the update region and the window
    // is no longer pending afterwards.
    return [draw](HWND w, unsigned m, std::uintptr_t wp, std::intptr_t lp) -> std::intptr_t {
        std::intptr_t r = 0;
        if (m != paint_message) {
            zln::gfx::default_paint_message(w, m, wp, lp, &r);
            return r;
        }
        PAINTSTRUCT ps;
        draw(BeginPaint(w, &ps));
        EndPaint(w, &ps);
        return 0;
    };
}

window_proc solid(COLORREF colour) {
    return painter([colour](HDC dc) {
        // Larger than the windows painted with it here, so the context's clipping alone decides
        // which pixels get the colour.
        RECT all{-1000, -1000, 1000, 1000};
        CBrush brush(colour);
        FillRect(dc, &all, brush);
    });
}


class window_painting : public ::testing::Test {
protected:
    // System colours are shared by the whole process; one test changes the desktop colour, and
    // this keeps the change from reaching the next.
    void SetUp() override { zln::gfx::reset_system_values(); }
    window_tree tree;
};

TEST_F(window_painting, client_contexts_draw_only_inside_what_shows_of_the_window) {
    HWND top = tree.add(nullptr, RECT{100, 100, 200, 180}, nullptr, zln::gfx::frame_border, 1);
    HWND child = tree.add(top, RECT{10, 10, 50, 30});
    HWND beyond = tree.add(top, RECT{80, 60, 140, 120});  // reaches past the parent's client area
    HDC dc = GetDC(child);
    // Overshoots the child on every side, so a pixel coloured next to it would show that clipping
    // failed.
    RECT all{-500, -500, 500, 500};
    CBrush brush(red);
    FillRect(dc, &all, brush);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box, (RECT{0, 0, 40, 20}));
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    HDC parent_dc = GetDC(top);
    // The child covers columns 10 to 49 of the parent's client area, so 9 and 50 are the first
    // columns outside it.
    EXPECT_EQ(GetPixel(parent_dc, 10, 10), red);  // the child's corner, in the parent's client
    EXPECT_NE(GetPixel(parent_dc, 9, 10), red);
    EXPECT_NE(GetPixel(parent_dc, 50, 10), red);
    ReleaseDC(top, parent_dc);
    // The window starts at 80,60 in the parent's client area, which leaves 98 - 80 = 18 columns
    // and 78 - 60 = 18 rows showing.
    HDC clipped = GetDC(beyond);
    GetClipBox(clipped, &box);
    EXPECT_EQ(box, (RECT{0, 0, 18, 18}));  // the parent's client area is 98 x 78
    ReleaseDC(beyond, clipped);
    EXPECT_EQ(ReleaseDC(top, CreateCompatibleDC(nullptr)), 0);  // a memory context is not released
}

TEST_F(window_painting, begin_paint_erases_once_and_limits_drawing_to_the_update_region) {
    // Captured by reference, so the test can change the answer to the erase message between two
    // paints of the same window.
    bool erase_handled = true;
    HDC painted = nullptr;
    PAINTSTRUCT seen;
    HWND top = tree.add(nullptr, RECT{0, 0, 60, 40}, [&](HWND w, unsigned m, std::uintptr_t, std::intptr_t) -> std::intptr_t {
        if (m == erase_message) return erase_handled ? 1 : 0;
        if (m == paint_message) {
            painted = BeginPaint(w, &seen);
            RECT all{0, 0, 60, 40};
            CBrush brush(red);
            FillRect(painted, &all, brush);
            EndPaint(w, &seen);
        }
        return 0;
    });
    RECT part{5, 5, 15, 10};
    InvalidateRect(top, &part, true);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(top, &update, false));
    EXPECT_EQ(update, part);
    UpdateWindow(top);
    // The erase follows the paint message in the log because BeginPaint sends it while the paint
    // message is still being handled.
    EXPECT_EQ(tree[top].received, (std::vector<unsigned>{paint_message, erase_message}));
    EXPECT_EQ(seen.rcPaint, part);
    EXPECT_EQ(seen.fErase, 0);
    EXPECT_FALSE(GetUpdateRect(top, &update, false));
    HDC dc = GetDC(top);
    // The handler fills the whole 60 x 40 client area, yet only the update region may change: 5,5
    // is its first pixel, and column 15 is already outside, as right edges are exclusive.
    EXPECT_EQ(GetPixel(dc, 5, 5), red);
    EXPECT_NE(GetPixel(dc, 15, 5), red);
    ReleaseDC(top, dc);
    // Nothing to paint: no message. An unhandled erase is reported to the paint handler.
    tree[top].received.clear();
    UpdateWindow(top);
    EXPECT_TRUE(tree[top].received.empty());
    erase_handled = false;
    // A null rectangle marks the whole client area, hence the 60 x 40 rcPaint below.
    InvalidateRect(top, nullptr, true);
    UpdateWindow(top);
    EXPECT_EQ(seen.fErase, 1);
    EXPECT_EQ(seen.rcPaint, (RECT{0, 0, 60, 40}));
}

TEST_F(window_painting, invalidating_a_parent_reaches_children_it_does_not_clip) {
    HWND top = tree.add(nullptr, RECT{0, 0, 100, 100});
    HWND child = tree.add(top, RECT{50, 50, 90, 90});
    // Covers 40 to 60 in the parent and overlaps the child from 50 on, so the child's share is 50
    // - 50 = 0 to 60 - 50 = 10 in its own coordinates.
    RECT corner{40, 40, 60, 60};
    InvalidateRect(top, &corner, false);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(child, &update, false));
    EXPECT_EQ(update, (RECT{0, 0, 10, 10}));
    // Clears what the first invalidation left, so that the check after the second one sees only
    // its effect.
    ValidateRect(child, nullptr);
    tree[top].info.clips_children = true;
    InvalidateRect(top, nullptr, false);
    EXPECT_FALSE(GetUpdateRect(child, &update, false));
    // Painting everything pending reaches the parent before the child.
    InvalidateRect(child, nullptr, false);
    zln::gfx::paint_pending_windows();
    EXPECT_FALSE(GetUpdateRect(top, &update, false));
    EXPECT_FALSE(GetUpdateRect(child, &update, false));
}

TEST_F(window_painting, the_screen_reads_the_topmost_visible_window_there_else_the_desktop) {
    const COLORREF desktop = RGB(1, 2, 3);
    const int desktop_index = COLOR_DESKTOP;
    SetSysColors(1, &desktop_index, &desktop);
    HWND lower = tree.add(nullptr, RECT{100, 100, 200, 200}, solid(blue));
    HWND upper = tree.add(nullptr, RECT{150, 150, 250, 250}, solid(red));
    // A child draws into its top-level window's store: the screen shows it too.
    HWND child = tree.add(lower, RECT{0, 0, 10, 10}, solid(RGB(0, 255, 0)));
    for (HWND w : {lower, upper, child}) InvalidateRect(w, nullptr, true);
    zln::gfx::paint_pending_windows();
    HDC screen = GetDC(nullptr);
    // The lower window covers 100 to 199 and the upper one 150 to 249 both ways. 160,160 lies in
    // both and shows the newer, upper one; 250,250 is just past it. The screen is 1920 x 1080, so
    // 1919,1079 is its last pixel and points beyond the edges have no colour.
    struct {
        POINT at;
        COLORREF expected;
    } rows[] = {
        {{120, 120}, blue},        {{160, 160}, red},  {{249, 249}, red}, {{105, 105}, RGB(0, 255, 0)},
        {{250, 250}, desktop},     {{0, 0}, desktop},  {{1919, 1079}, desktop},
        {{-1, 0}, CLR_INVALID},    {{1920, 5}, CLR_INVALID}, {{5, 1080}, CLR_INVALID},
    };
    for (const auto& r : rows) EXPECT_EQ(GetPixel(screen, r.at.x, r.at.y), r.expected) << r.at.x << "," << r.at.y;
    // A hidden window shows nothing: the one below it does.
    tree[upper].info.visible = false;
    // Nothing is repainted after the hiding, so the lower window's pixels must have been kept
    // while it was covered. At 220,220 only the upper window had been there, which leaves the
    // desktop.
    EXPECT_EQ(GetPixel(screen, 160, 160), blue);
    EXPECT_EQ(GetPixel(screen, 220, 220), desktop);
    ReleaseDC(nullptr, screen);
}

TEST_F(window_painting, default_handling_erases_with_the_class_background_and_gives_control_colours) {
    HWND top = tree.add(nullptr, RECT{0, 0, 20, 20});
    HDC dc = GetDC(top);
    std::intptr_t result = 0;
    // The context travels in the first message parameter. The return value tells whether the
    // message was handled; the message's own answer comes back through result.
    ASSERT_TRUE(zln::gfx::default_paint_message(top, erase_message, reinterpret_cast<std::uintptr_t>(dc), 0, &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(GetPixel(dc, 19, 19), GetSysColor(COLOR_BTNFACE));
    // The answer is the brush for the control's background, and the handling also sets the
    // background colour in the context, so that text drawn with it matches.
    zln::gfx::default_paint_message(top, ctlcolor_static, reinterpret_cast<std::uintptr_t>(dc), 0, &result);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(result), GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
    zln::gfx::default_paint_message(top, ctlcolor_edit, reinterpret_cast<std::uintptr_t>(dc), 0, &result);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(result), GetSysColorBrush(COLOR_WINDOW));
    // Other messages are turned down with false, which leaves them to the caller.
    EXPECT_FALSE(zln::gfx::default_paint_message(top, 0x0111, 0, 0, &result));
    ReleaseDC(top, dc);
}

TEST_F(window_painting, a_rendered_window_shows_its_visible_children_clipped_to_it) {
    using namespace zln::gfx;
    HWND dialog = tree.add(nullptr, RECT{300, 200, 500, 320}, nullptr, frame_dialog | frame_caption, 2, 22);
    tree[dialog].info.caption = "Select Material";
    HWND label = tree.add(dialog, RECT{8, 8, 120, 26}, painter([](HDC dc) {
        CFont font;
        font.CreatePointFont(80, "MS Shell Dlg");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        RECT r{0, 0, 112, 18};
        DrawText(dc, "List of materials", -1, &r, DT_SINGLELINE | DT_VCENTER);
        SelectObject(dc, old);
    }));
    HWND button = tree.add(dialog, RECT{8, 34, 88, 58}, painter([](HDC dc) {
        RECT r{0, 0, 80, 24};
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DrawText(dc, "&Place", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }));
    HWND hidden = tree.add(dialog, RECT{100, 34, 140, 58}, solid(RGB(255, 0, 0)));
    tree[hidden].info.visible = false;
    // Runs to x 260 in a client area only 196 wide, so the dialog has to cut it: 2 + 196 = 198 is
    // the first picture column without it.
    HWND swatch = tree.add(dialog, RECT{120, 60, 260, 90}, solid(RGB(0, 0, 255)));
    (void)label, (void)button;

    HBITMAP picture = render_window_to_bitmap(dialog);
    ASSERT_NE(picture, nullptr);
    BITMAP bm;
    GetObject(picture, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 200);
    EXPECT_EQ(bm.bmHeight, 120);
    // The hidden child is not drawn; the swatch stops at the dialog's client edge (x 198).
    EXPECT_EQ(bitmap_pixel(picture, 2 + 110, 24 + 40), GetSysColor(COLOR_BTNFACE));
    // The picture starts at the window's corner, so client positions are shifted by the frame, 2,
    // and by frame plus caption, 2 + 22 = 24. Row 24 + 70 falls within the swatch's rows 60 to 90.
    EXPECT_EQ(bitmap_pixel(picture, 197, 24 + 70), RGB(0, 0, 255));
    EXPECT_NE(bitmap_pixel(picture, 198, 24 + 70), RGB(0, 0, 255));
    EXPECT_EQ(bitmap_pixel(picture, 190, 10), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_TRUE(matches_reference(picture, "tests/unit/gfx/references/window.png"));
    DeleteObject(picture);
    // A child alone: just its own rectangle.
    picture = render_window_to_bitmap(swatch);
    // Rendered by itself the swatch keeps its full width, 260 - 120 = 140, although the dialog
    // cuts it.
    GetObject(picture, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 140);
    EXPECT_EQ(bitmap_pixel(picture, 0, 0), RGB(0, 0, 255));
    DeleteObject(picture);
    std::string file = std::string(std::getenv("ZLN_TEMP")) + "/window.png";
    EXPECT_TRUE(render_window_to_png(dialog, file));
    EXPECT_FALSE(render_window_to_png(reinterpret_cast<HWND>(0x77), file));
}

}  // namespace
}  // namespace zln::test
