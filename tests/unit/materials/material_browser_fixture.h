#pragma once
// A material browser state on a test window with its library tree, as the browser dialog gives it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "extension/tarn_plan_app.h"
#include "platform/win/afx/cwnd.h"
#include "platform/win/dialogs/dialog_api.h"
#include "platform_win/window_test_support.h"
#include "product_dialogs/product_dialog_sources.h"
#include "ruby_code.h"
#include "trace_capture.h"
#include "zln/foundation/ui/message_box_hook.h"
#include "zln/materials/material_browser_state.h"

namespace zln_test {

class material_browser_fixture : public zln::win::testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        environment.set("ZLN_APPDATA", tree.folder("appdata"));
        environment.set("ZLN_TEMP", tree.folder("temp"));
        HWND top = make_top("Materials");
        HWND tree_window = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 5, 5,
                                          200, 300, top, reinterpret_cast<HMENU>(std::uintptr_t{31009}), nullptr, nullptr);
        for (int id : {31019, 31021, 31024})
            CreateWindowEx(0, WC_STATIC, "", WS_CHILD, 220, id - 31000, 100, 16, top,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
        window.Attach(top);
        tree_ctrl.Attach(tree_window);
        browser.window = &window;
        browser.tree_ctrl = &tree_ctrl;
        zln::clear_message_box_record();
    }
    void TearDown() override {
        tree_ctrl.Detach();
        window.Detach();
        WindowTest::TearDown();
    }

    // The tree control's items, depth first: one line each, indented two blanks a level, with the node index.
    std::string tree_text(HTREEITEM item = nullptr, int depth = 0) {
        std::string out;
        for (HTREEITEM h = item ? item : tree_ctrl.GetRootItem(); h; h = tree_ctrl.GetNextSiblingItem(h)) {
            out += std::string(2 * depth, ' ') + tree_ctrl.GetItemText(h) + " #" + std::to_string(tree_ctrl.GetItemData(h)) + "\n";
            if (HTREEITEM child = tree_ctrl.GetChildItem(h)) out += tree_text(child, depth + 1);
        }
        return out;
    }

    // The text a static of the browser window shows.
    std::string control_text(int id) {
        char text[512] = "";
        ::GetDlgItemText(window.m_hWnd, id, text, sizeof text);
        return text;
    }

    temp_tree tree;
    environment_override environment;
    trace_capture capture;
    CWnd window;
    CTreeCtrl tree_ctrl;
    zln::cl_material_browser_state browser;
};

// The same over the simulated host's sample model "materials", with the library's Ruby class defined
// (the extension's scripts reach the globals through it, as in SketchUp), and the product's installed
// pictures and dialog descriptions.
class material_model_fixture : public material_browser_fixture {
protected:
    void SetUp() override {
        static bool class_defined = (zln::do_init_tarnplan("ZLN_Tarnplan"), true);
        (void)class_defined;
        material_browser_fixture::SetUp();
        sources.emplace();
        ruby("ExtensionScripts.clear; HostSim.load_model('materials')");
    }
    void TearDown() override {
        sources.reset();
        material_browser_fixture::TearDown();
    }
    std::optional<zln::product_dialog_sources> sources;
};

}  // namespace zln_test
