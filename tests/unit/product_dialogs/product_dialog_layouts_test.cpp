// The layout check of laid-out dialogs (layout_check.h): no control crosses its group's frame or the
// dialog's edge, and no two visible controls overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dialog_runtime/dialog_fixture.h"
#include "layout_check.h"
#include "product_dialog_sources.h"

namespace zln {
namespace {

class product_dialog_layouts : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        sources.emplace();
    }
    void TearDown() override {
        close_all();
        sources.reset();
        dialog_test::TearDown();
    }
    static void close_all() { close_open_dialogs_last_first(); }
    std::optional<product_dialog_sources> sources;
};

// Each kind of fault on a hand-built dialog: a button across a group's frame, one under its caption, one
// past the client edge, two that overlap (and the same two named as placed so on purpose).
TEST_F(product_dialog_layouts, the_check_names_each_crossing_and_overlap_and_passes_named_pairs) {
    auto dialog = make_dialog("tplan_layout_probe");
    add(*dialog, 8, "frame", {10, 10, 110, 70}, "Group");
    add(*dialog, 13, "inside", {20, 30, 60, 44}, "In");
    add(*dialog, 13, "across", {90, 30, 130, 44}, "Across");
    add(*dialog, 13, "caption", {20, 10, 60, 20}, "Under");
    add(*dialog, 13, "first", {10, 80, 60, 94}, "First");
    add(*dialog, 13, "second", {50, 88, 100, 102}, "Second");
    add(*dialog, 13, "beyond", {150, 80, 220, 94}, "Beyond");
    cl_dynamic_dialog* open_dialog = open(std::move(dialog), {0, 0, 200, 120});
    RECT client{};
    ::GetClientRect(open_dialog->m_hWnd, &client);
    ::MoveWindow(control_of(*open_dialog, "beyond"), client.right - 20, 10, 40, 20, TRUE);
    const std::vector<std::string> faults = zln_test::layout_faults(open_dialog->m_hWnd);
    auto has = [&](const std::string& start, const std::string& middle) {
        return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.rfind(start, 0) == 0 && f.find(middle) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("across (Button \"Across\")", "crosses the frame of frame (Button \"Group\")"));
    EXPECT_TRUE(has("caption ", "crosses the frame of frame"));
    EXPECT_TRUE(has("first ", "overlaps second"));
    EXPECT_TRUE(has("beyond ", "crosses the client edge"));
    EXPECT_EQ(4u, faults.size()) << ::testing::PrintToString(faults);
    EXPECT_EQ(3u, zln_test::layout_faults(open_dialog->m_hWnd, {{"second", "first"}}).size());
}

}  // namespace
}  // namespace zln
