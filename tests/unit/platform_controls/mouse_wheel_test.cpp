// The mouse wheel over the windows that scroll by it: three lines a notch, and the small steps of a fine
// wheel or a touchpad adding up to lines rather than being lost.
#include <functional>

#include "controls_test_support.h"
#include "platform/win/controls/control_api.h"

namespace zln::win::testing {
namespace {

class MouseWheelTest : public ControlsTest {
protected:
    // A window of the kind holding forty lines, scrolled to its tenth; how far it is scrolled, in lines.
    struct box_kind {
        const char* name;
        std::function<HWND(MouseWheelTest&)> make;
        std::function<int(HWND)> first_line;
    };
    static std::string forty_lines() {
        std::string text;
        for (int i = 0; i < 40; ++i) text += "Line " + std::to_string(i) + (i < 39 ? "\r\n" : "");
        return text;
    }
    static int first_visible_line(HWND box) { return static_cast<int>(SendMessage(box, EM_GETFIRSTVISIBLELINE, 0, 0)); }
};

TEST_F(MouseWheelTest, SmallStepsAddUpToLinesAndATurnBackDropsWhatWasLeft) {
    const RECT place{10, 10, 210, 110};
    // The edits take forty lines of text and scroll ten of them.
    auto text_box = [&](const char* class_name) {
        return [class_name, place](MouseWheelTest& t) {
            HWND box = t.make_control(class_name, ES_MULTILINE | WS_VSCROLL | WS_BORDER, place);
            SetWindowText(box, forty_lines().c_str());
            SendMessage(box, EM_LINESCROLL, 0, 10);
            return box;
        };
    };
    const box_kind kinds[] = {
        {"multi-line edit", text_box(WC_EDIT), first_visible_line},
        {"rich edit", text_box(RICHEDIT_CLASSA), first_visible_line},
        {"list box",
         [&](MouseWheelTest& t) {
             HWND box = t.make_control(WC_LISTBOX, WS_VSCROLL | WS_BORDER, place);
             for (int i = 0; i < 40; ++i) SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
             SendMessage(box, LB_SETTOPINDEX, 10, 0);
             return box;
         },
         [](HWND box) { return static_cast<int>(SendMessage(box, LB_GETTOPINDEX, 0, 0)); }},
    };
    struct turns {
        const char* what;
        std::vector<int> deltas;  // WHEEL_DELTA a notch; positive turns the wheel away from the user
        int lines;                // how many lines the text moves up (negative: down)
    };
    const turns rows[] = {
        {"a notch towards the user", {-120}, 3},
        {"a notch away", {120}, -3},
        {"a third of a notch", {-40}, 1},
        {"three thirds, as a notch", {-40, -40, -40}, 3},
        {"a quarter of a notch, less than a line", {-30}, 0},
        {"two quarters", {-30, -30}, 1},
        {"four quarters, as a notch", {-30, -30, -30, -30}, 3},
        {"forty of the finest steps", std::vector<int>(40, -1), 1},
        {"a quarter, then two back", {-30, 30, 30}, -1},
    };
    for (const box_kind& kind : kinds) {
        for (const turns& row : rows) {
            HWND box = kind.make(*this);
            ASSERT_EQ(10, kind.first_line(box)) << kind.name;
            const POINT middle = screen_of(box, {50, 40});
            for (int delta : row.deltas) queue_mouse_wheel(middle, delta);
            run_script();
            EXPECT_EQ(10 + row.lines, kind.first_line(box)) << kind.name << ": " << row.what;
            DestroyWindow(box);
        }
    }
}

}  // namespace
}  // namespace zln::win::testing
