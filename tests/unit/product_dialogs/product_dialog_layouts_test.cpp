// The layout check of laid-out dialogs (layout_check.h), and every dialog the product installs a
// description of, opened by its name and checked as laid out: no control crosses its group's frame or
// the dialog's edge, and no two visible controls overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "description_check.h"
#include "dialog_runtime/dialog_fixture.h"
#include "layout_check.h"
#include "platform/win/core/scripted_user.h"
#include "product_dialog_sources.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"

namespace zln {
namespace {

std::vector<std::string> installed_dialog_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(ZLN_SOURCE_DIR) + "/appl"))
        if (entry.is_regular_file() && entry.path().extension() == ".dcl")
            for (const std::string& name : zln_test::dialogs_in_file(zln_test::read_text(entry.path())))
                names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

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

TEST_F(product_dialog_layouts, every_installed_dialog_keeps_its_controls_inside_their_frames_and_apart) {
    const std::vector<std::string> names = installed_dialog_names();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<std::string> faults;
        bool seen = false;
        // A modal dialog is looked at inside its own loop, which then ends with Cancel.
        win::queue_callback("check " + name, [&] {
            if (cl_dynamic_dialog* open_dialog = find_open_dialog_exactly(name); open_dialog && open_dialog->m_hWnd) {
                faults = zln_test::layout_faults(open_dialog->m_hWnd);
                seen = true;
            }
        });
        dlg_load_result result = dlg_load_dialog(name, nullptr);
        if (result.dialog && result.dialog->m_hWnd && !seen) {
            faults = zln_test::layout_faults(result.dialog->m_hWnd);
            seen = true;
        }
        win::clear_scripted_user();
        EXPECT_TRUE(seen) << "opened";
        EXPECT_EQ(std::vector<std::string>{}, faults);
        close_all();
    }
}

}  // namespace
}  // namespace zln
