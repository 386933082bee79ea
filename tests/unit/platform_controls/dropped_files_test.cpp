// Files dropped on a window by the scripted user.
#include "controls_test_support.h"

namespace zln::win::testing {
namespace {

// Lets the scripted user drop files and checks what the top window receives. Each test puts its
// own handler in the base fixture's other hook, queues a drop at a screen point and runs the
// queue; the handler's locals then hold the result. Whether WM_DROPFILES comes at all depends on
// DragAcceptFiles.
class DroppedFilesTest : public ControlsTest {};

TEST_F(DroppedFilesTest, TwoFilesArriveWholeWithTheirPoint) {
    // 317 characters, more than MAX_PATH, so a reader with a fixed buffer of that size would cut
    // it short.
    std::string long_path = "/models/" + std::string(300, 'w') + "/shed.rpc";
    std::vector<std::string> names;
    std::vector<UINT> lengths;
    UINT count = 0;
    POINT at{};
    BOOL inside = FALSE;
    other = [&](HWND, UINT message, WPARAM wparam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_DROPFILES) return std::nullopt;
        auto drop = reinterpret_cast<HDROP>(wparam);
        count = DragQueryFile(drop, drag_query_count, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // Without a buffer the call returns the length without the null, 13 for
            // "/models/a.skp"; hence n + 1 below.
            UINT n = DragQueryFile(drop, i, nullptr, 0);
            std::string name(n + 1, '\0');
            name.resize(DragQueryFile(drop, i, name.data(), n + 1));
            lengths.push_back(n);
            names.push_back(name);
        }
        inside = DragQueryPoint(drop, &at);
        // Releases the drop handle, so it must come after the last query.
        DragFinish(drop);
        return 0;
    };
    DragAcceptFiles(top, TRUE);
    HWND child = make_child(top, 5, {20, 20, 120, 80});
    // Point (10, 10) in a child placed at (20, 20) is (30, 30) in the parent.
    queue_drop_files(screen_of(child, {10, 10}), {"/models/a.skp", long_path});
    run_script();
    EXPECT_EQ(2u, count);
    EXPECT_EQ((std::vector<std::string>{"/models/a.skp", long_path}), names);
    EXPECT_EQ((std::vector<UINT>{13, static_cast<UINT>(long_path.size())}), lengths);
    EXPECT_TRUE(inside);
    EXPECT_EQ(30, at.x);  // the child does not accept files: its parent takes the drop
    EXPECT_EQ(30, at.y);
}

TEST_F(DroppedFilesTest, AWindowThatDoesNotAcceptFilesRefusesTheDropAndTheRecordSaysSo) {
    bool dropped = false;
    other = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_DROPFILES) dropped = true;
        return std::nullopt;
    };
    queue_drop_files(screen_of(top, {50, 50}), {"/models/a.skp"});
    run_script();
    EXPECT_FALSE(dropped);
    std::vector<std::string> record = scripted_user_record();
    ASSERT_FALSE(record.empty());
    EXPECT_NE(std::string::npos, record.back().find("refused")) << record.back();
    DragAcceptFiles(top, TRUE);
    DragAcceptFiles(top, FALSE);
    EXPECT_FALSE(GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

}  // namespace
}  // namespace zln::win::testing
