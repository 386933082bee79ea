// The class each control type's item is made of, for items written in a dialog, copied from a named
// control, and for an include whose named control changes its type.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "dcl_fixture.h"
#include "zln/dialog_language/layout/dialog_preparation.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"

namespace zln {
namespace {

using zln_test::dcl_tree;

// Names the class by trying the known ones in turn; the first match wins, and dynamic_cast also
// accepts classes derived from it. Null gives "none", so callers can pass a failed lookup.
std::string class_of(const cl_dialog_item* item) {
    if (!item) return "none";
    if (dynamic_cast<const cl_image_box*>(item)) return "image";
    if (dynamic_cast<const cl_value_box*>(item)) return "value";
    if (dynamic_cast<const cl_tree_ctrl_box*>(item)) return "tree";
    if (dynamic_cast<const dlg_selection_list_box*>(item)) return "selection";
    if (dynamic_cast<const cl_date_ctrl_box*>(item)) return "date";
    if (dynamic_cast<const cl_richedit_box*>(item)) return "richedit";
    if (dynamic_cast<const cl_html_box*>(item)) return "html";
    if (dynamic_cast<const cl_thumbnail_box*>(item)) return "thumbnail";
    if (dynamic_cast<const cl_tab_ctrl_box*>(item)) return "tab_ctrl";
    if (dynamic_cast<const cl_dlg_progress_bar*>(item)) return "progress";
    // The exact type is needed for "plain", because a dynamic_cast to the base would accept every
    // item; an unlisted derived class shows as "other".
    return typeid(*item) == typeid(cl_dialog_item) ? "plain" : "other";
}

// Loads the description and runs the preparation; the loader keeps the dialog.
struct loaded {
    // A constructor cannot use ASSERT, so a failed load is only recorded here and the dialog is
    // tested for null before the preparation.
    explicit loaded(const std::string& text) {
        tree.plain("tplan", "tplan_t.dcl", text);
        EXPECT_EQ(0, loader.load_from_dcl("tplan", "tplan_t", "", true)) << loader.error_text;
        if (loader.dialog) prepare_dialog(loader, *loader.dialog, [](const std::string&) { return 0; });
    }
    cl_dialog_item* sid(const std::string& name) const { return loader.dialog ? loader.dialog->get_control(name) : nullptr; }
    // Declared before the loader and so destroyed after it, which keeps the folder and its
    // override in place for the loader's whole life.
    dcl_tree tree;
    cl_dcl_loader loader;
};

TEST(dialog_item_classes, each_control_type_gets_the_class_it_needs) {
    const std::pair<const char*, const char*> cases[] = {
        {"image_box", "image"},         {"image_button", "image"},  {"icon_button", "image"},
        {"cmenu", "image"},             {"value_box", "value"},     {"slider", "value"},
        {"list_tree", "tree"},          {"list_tree_nochk", "tree"}, {"selection_list_box", "selection"},
        {"date_box", "date"},           {"time_box", "date"},       {"richedit_box", "richedit"},
        {"html_box", "html"},           {"thumbnail_box", "thumbnail"}, {"tab_ctrl", "tab_ctrl"},
        {"button_tab_control", "tab_ctrl"}, {"progress", "progress"}, {"edit_box", "plain"},
        {"row", "plain"},               {"push_button", "plain"},
    };
    std::string text = "tplan_t : dialog {\n";
    // The keyword serves both as control type and as sid, which lets the loop below find each item
    // again.
    for (const auto& [keyword, expected] : cases) text += std::string(keyword) + " { sid = \"" + keyword + "\"; }\n";
    loaded dialog(text + "}\n");
    for (const auto& [keyword, expected] : cases) EXPECT_EQ(expected, class_of(dialog.sid(keyword))) << keyword;
}

TEST(dialog_item_classes, an_include_becomes_an_item_of_its_named_controls_class_in_the_same_place) {
    loaded dialog(R"(pic : image_box { sid = "pic"; image_name = "logo"; }
tplan_t : dialog {
  text { sid = "before"; }
  pic;
  text { sid = "after"; }
}
)");
    ASSERT_NE(nullptr, dialog.loader.dialog);
    const cl_dynamic_dialog& d = *dialog.loader.dialog;
    cl_dialog_item* pic = dialog.sid("pic");
    // class_of accepts null, so this assertion also stops the test before pic is dereferenced when
    // the sid was not found.
    ASSERT_EQ("image", class_of(pic));
    // Same place among its siblings, same index and id.
    EXPECT_EQ(pic, d.items[pic->index].get());
    // Indexes count from 0 in the order written: before is 0, pic 1, after 2.
    EXPECT_EQ(1, pic->index);
    EXPECT_EQ(7010, pic->control_id);
    EXPECT_EQ(&d.root_item, pic->parent);
    EXPECT_EQ(pic, dialog.sid("before")->next_sibling);
    EXPECT_EQ(dialog.sid("after"), pic->next_sibling);
    // The image name is written only in the named control, so the new item must take over its
    // attributes as well as its class.
    EXPECT_EQ("logo", pic->attributes.image_name);
    EXPECT_EQ("BUTTON", pic->window_class_name);
}

TEST(dialog_item_classes, copies_of_a_named_controls_children_and_a_last_child_include_get_their_classes) {
    loaded dialog(R"(vals : row {
  value_box { sid = "v"; }
  tab_ctrl { sid = "tabs"; }
}
tabs_only : tab_ctrl { sid = "t2"; }
tplan_t : dialog {
  column { sid = "col"; vals; tabs_only; }
}
)");
    // Children of an included control are copies; each must be made in its own class, not as a
    // plain item.
    EXPECT_EQ("value", class_of(dialog.sid("v")));
    EXPECT_EQ("tab_ctrl", class_of(dialog.sid("tabs")));
    cl_dialog_item* t2 = dialog.sid("t2");
    ASSERT_EQ("tab_ctrl", class_of(t2));
    cl_dialog_item* column = dialog.sid("col");
    // The include was the last child, so the parent's last_child must point to the new item, not
    // to the one it replaced.
    EXPECT_EQ(t2, column->last_child);
    EXPECT_EQ(t2, column->first_child->next_sibling);
    // The included row lays its copies out side by side: it has its type's direction.
    EXPECT_EQ(1, column->first_child->row_flag);
}

}  // namespace
}  // namespace zln
