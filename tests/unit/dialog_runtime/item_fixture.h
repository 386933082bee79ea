#pragma once
// Dialog items with their control windows made directly under a plain parent window, an empty table of
// globals and captured traces, for the tests of values, lists and rich-edit content.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/afx/afx_dialog.h"
#include "platform/win/core/window_system.h"
#include "../foundation/locale_fixture.h"
#include "trace_capture.h"
#include "zln/dialog_language/items/dialog_control_kinds.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln::test {

class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::reset_window_system();
        global_variables().remove_all();
        HWND hwnd = ::CreateWindowEx(0, afx_window_class, "Dialog", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400,
                                     win::host_window(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent.Attach(hwnd));
    }
    void TearDown() override {
        for (auto& item : items)
            if (item->m_hWnd && CWnd::FromHandlePermanent(item->m_hWnd) == item.get()) item->DestroyWindow();
        items.clear();
        parent.DestroyWindow();
        global_variables().remove_all();
        win::reset_window_system();
    }

    // An item of the control type with id 7000 + 10 x its number; without a class name it has no window.
    // The style defaults to the type's row of the control kinds.
    template <class Item = cl_dialog_item>
    Item& make_item(int control_type, const char* window_class = nullptr, DWORD style = 0) {
        auto made = std::make_unique<Item>("item", control_type, nullptr);
        Item& typed = *made;
        std::unique_ptr<cl_dialog_item> item = std::move(made);
        int number = static_cast<int>(items.size());
        item->index = number;
        item->control_id = 7000 + 10 * number;
        item->attributes.sid = "item-" + std::to_string(number);
        item->kind_row = &find_control_kind(control_type);
        item->has_control = 1;
        if (window_class) {
            RECT r{10, 10 + 30 * number, 300, 35 + 30 * number};
            DWORD s = style ? style : item->kind_row->style;
            EXPECT_TRUE(item->CreateEx(item->kind_row->ex_style, window_class, "", s, r, &parent, item->control_id));
        }
        items.push_back(std::move(item));
        return typed;
    }
    // The load (false) or save (true) direction of the exchange, on the parent.
    void exchange(cl_dialog_item& item, bool save) {
        CDataExchange dx(&parent, save ? TRUE : FALSE);
        item.DoDataExchange(&dx);
    }
    static std::string text_of(const cl_dialog_item& item) {
        std::string text;
        item.GetWindowText(text);
        return text;
    }

    CWnd parent;
    std::vector<std::unique_ptr<cl_dialog_item>> items;
    zln_test::trace_capture traces;
    scoped_locale english{point_decimal_locale()};
};

}  // namespace zln::test
