// The sample dialog of every kind of layout item, laid out with the product's common description: every
// control inside its container, siblings apart, the radio groups and the combo's drop-down as prepared.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "dcl_fixture.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_preparation.h"

namespace zln {
namespace {

// Keeps spaces and line breaks, which istream_iterator would skip. A path that cannot be opened
// gives an empty string and raises no error here.
std::string read_source(const std::string& path) {
    std::ifstream in(std::string(ZLN_SOURCE_DIR) + "/" + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Edges may touch, so a child as wide as its container still counts as inside. Both boxes must
// share one origin, as the items do: a child's x already includes its container's x.
bool inside(const cl_dialog_item& inner, const cl_dialog_item& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Children of each container lie inside it and follow one another along its axis without overlapping.
void expect_laid_out(const cl_dialog_item& item) {
    const cl_dialog_item* previous = nullptr;
    for (const cl_dialog_item* child = item.first_child; child; child = child->next_sibling) {
        EXPECT_TRUE(inside(*child, item)) << child->attributes.sid << " in " << item.attributes.sid;
        if (previous) {
            // A row is checked from left to right, other containers from top to bottom. Equal
            // edges pass, so siblings may touch but not overlap, and their order in the list must
            // be their order on screen.
            if (item.row_flag) EXPECT_GE(child->x, previous->x + previous->w) << child->attributes.sid;
            else EXPECT_GE(child->y, previous->y + previous->h) << child->attributes.sid;
        }
        previous = child;
        // Descends into each child, so one call on the root covers the whole tree; an item without
        // children ends the loop at once.
        expect_laid_out(*child);
    }
}

TEST(dialog_layout_sample, every_item_sits_inside_its_container_and_apart_from_its_siblings) {
    zln_test::dcl_tree tree(read_source("appl/comm/dcl/comm_vida_common.dcl"));
    tree.plain("tplan", "tplan_layout_sample.dcl", read_source("tests/fixtures/dialogs/tplan_layout_sample.dcl"));
    cl_dcl_loader loader;
    std::unique_ptr<cl_dynamic_dialog> dialog =
        load_named_description(loader, "tplan_layout_sample", nullptr, "modal", 0, 0, true);
    ASSERT_NE(nullptr, dialog) << loader.error_text;
    // The loader that read the description also goes to the preparation, so error_text is checked
    // after this call and covers both steps. Each character counts as 4 units, which makes the
    // result independent of a font.
    prepare_dialog(loader, *dialog, [](const std::string& text) { return 4 * static_cast<int>(text.size()); });
    EXPECT_EQ("", loader.error_text);
    expect_laid_out(dialog->root_item);

    // Style bit that marks the first control of a group: portrait carries it, landscape does not
    // and so stays in portrait's group.
    constexpr DWORD group = 0x20000;
    EXPECT_TRUE(zln_test::find_in_tree(dialog->root_item, "portrait")->window_style & group);
    EXPECT_FALSE(zln_test::find_in_tree(dialog->root_item, "landscape")->window_style & group);
    EXPECT_TRUE(zln_test::find_in_tree(dialog->root_item, "fit")->window_style & group) << "the row starts a new group";
    const cl_dialog_item& size = *zln_test::find_in_tree(dialog->root_item, "size");
    EXPECT_EQ(50, size.rect.bottom - size.rect.top);
    EXPECT_EQ(2, size.label_position);
    EXPECT_EQ(1, zln_test::find_in_tree(dialog->root_item, "name")->label_position);
    EXPECT_EQ(2, zln_test::find_in_tree(dialog->root_item, "columns")->label_position);
    // The two group boxes stand side by side at the same height, the buttons below them on the right.
    const cl_dialog_item& paper = *zln_test::find_in_tree(dialog->root_item, "name")->parent;
    const cl_dialog_item& contents = *zln_test::find_in_tree(dialog->root_item, "columns")->parent;
    EXPECT_EQ(paper.y, contents.y);
    EXPECT_EQ(paper.h, contents.h) << "a row stretches its children to its height";
    const cl_dialog_item& ok = *zln_test::find_in_tree(dialog->root_item, "IDOK");
    const cl_dialog_item& cancel = *zln_test::find_in_tree(dialog->root_item, "IDCANCEL");
    EXPECT_GT(ok.y, contents.y + contents.h);
    EXPECT_EQ(ok.y, cancel.y);
    const cl_dialog_item& buttons = *cancel.parent;
    EXPECT_EQ(dialog->root_item.w - dialog->root_item.inner.right, buttons.x + buttons.w) << "right-aligned inside the margin";
    // Where two margins meet, the larger one counts and not their sum: if the row's inner margin
    // and the button's outer margin are both 3, the button ends 3 short of the row's edge, not 6.
    EXPECT_EQ(buttons.x + buttons.w - std::max(buttons.inner.right, cancel.outer.right), cancel.x + cancel.w);
    EXPECT_LE(cancel.x + cancel.w, dialog->template_cx);
}

}  // namespace
}  // namespace zln
