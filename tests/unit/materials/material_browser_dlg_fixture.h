#pragma once
// A material browser window over the sample model "materials", with the product's own dialog
// descriptions (the progress window, the new-material dialog) and helpers to fill its two lists the way
// the list chapter does: one item per entry, the entry's index as item data.
#include <optional>
#include <string>
#include <vector>

#include "material_browser_fixture.h"
#include "platform/win/afx/menus.h"
#include "platform/win/core/scripted_user.h"
#include "ruby_code.h"
#include "zln/dialog_runtime/xlist/my_list_ctrl.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/materials/select_material_dlg.h"

namespace zln_test {

class material_browser_dlg_fixture : public material_model_fixture {
protected:
    void SetUp() override {
        material_model_fixture::SetUp();
        zln::set_global_int_value("izl_cur_select_material_tab", 0, 0);
        dlg = std::make_unique<zln::cl_select_material_dlg>();
        ASSERT_TRUE(dlg->Create(zln::select_material_template));
        dlg->MoveWindow(0, 0, 820, 540);
        ruby("ExtensionScripts.clear; Sketchup.active_model.operation_log.clear");
        zln::clear_message_box_record();
        zln::win::clear_popup_menu_records();
    }
    void TearDown() override {
        if (dlg && dlg->m_hWnd) dlg->DestroyWindow();
        dlg.reset();
        material_model_fixture::TearDown();
    }

    static zln::cl_material_libtree_material entry(const std::string& name, bool in_model, COLORREF color = 0x3070B0) {
        zln::cl_material_libtree_material e;
        e.name = e.display_name = name;
        e.is_model_material = in_model;
        e.color = color;
        return e;
    }

    // The material list showing current_material_list, the item at select (if any) selected.
    void fill_material_list(std::vector<zln::cl_material_libtree_material> entries, int select = -1) {
        dlg->current_material_list = std::move(entries);
        auto& list = dlg->material_list;
        list.DeleteAllItems();
        for (size_t i = 0; i < dlg->current_material_list.size(); ++i) {
            int item = list.InsertItem(static_cast<int>(i), dlg->current_material_list[i].display_name.c_str());
            list.SetItemData(item, i);
            if (static_cast<int>(i) == select) list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
        }
        // Selecting shows the material and hands it to Ruby; the tests look at what comes after.
        forget_script_calls();
    }

    // Selects only that item of the material list (shown and handed to Ruby as a click would), then
    // forgets the calls that made.
    void select_material_item(int item) {
        for (int i = 0; i < dlg->material_list.GetItemCount(); ++i) dlg->material_list.SetItemState(i, 0, LVIS_SELECTED);
        dlg->material_list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
        forget_script_calls();
    }
    static void forget_script_calls() { zln_test::ruby("ExtensionScripts.clear"); }

    // The Replace list showing model_material_list with a colour swatch each.
    void fill_replace_list(std::vector<zln::cl_material_libtree_material> entries) {
        dlg->model_material_list = std::move(entries);
        auto& list = dlg->replace_list;
        list.DeleteAllItems();
        for (size_t i = 0; i < dlg->model_material_list.size(); ++i) {
            auto& e = dlg->model_material_list[i];
            e.image_index = dlg->replace_image_list.GetImageCount();
            zln::add_swatch_to_image_list(&list, &dlg->replace_image_list, -1, false, e.color, 32, 16, nullptr, nullptr);
            int item = list.InsertItem(static_cast<int>(i), e.display_name.c_str(), e.image_index);
            list.SetItemData(item, i);
        }
    }

    void select_replace_items(std::initializer_list<int> items) {
        for (int i = 0; i < dlg->replace_list.GetItemCount(); ++i) dlg->replace_list.SetItemState(i, 0, LVIS_SELECTED);
        for (int i : items) dlg->replace_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }

    // The library material the browser shows as selected.
    static void select_library_material(const std::string& reference, const std::string& fullpath, const std::string& shown) {
        zln::set_global_String_value("sff_material_selected_material", reference, 0);
        zln::set_global_String_value("sff_material_selected_fullpath", fullpath, 0);
        zln::set_global_String_value("sff_material_display_name", shown, 0);
    }

    // The recorded calls of the extension's scripts as Ruby's inspect text, one per line, rb_eval left out.
    static std::string script_calls() {
        return ruby_text("ExtensionScripts.calls.reject { |c| c[0] == :rb_eval }.map { |c| [c[0], *c[1..].reject { |a| a.is_a?(Hash) }].inspect }.join(\"\\n\")");
    }
    static std::string operation_log() { return ruby_text("Sketchup.active_model.operation_log.inspect"); }
    static std::string recorded_global(const char* call, const char* global) {
        return ruby_text(std::string("c = ExtensionScripts.calls.reverse.find { |c| c[0] == :") + call + " }; c ? c[1]['" + global + "'].to_s : 'no call'");
    }

    std::unique_ptr<zln::cl_select_material_dlg> dlg;
};

}  // namespace zln_test
