// The size and position passes: control sizes from their attributes and type defaults, skip conditions
// on globals, columns and rows with margins and alignment, and sizes written far beyond a template's.
#include <gtest/gtest.h>

#include <string>

#include "dcl_fixture.h"
#include "zln/dialog_language/layout/dialog_layout.h"
#include "zln/dialog_language/layout/dialog_preparation.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

using zln_test::dcl_tree;

// Five dialog units per character: expectations follow from the text without a font.
int five_per_character(const std::string& text) { return 5 * static_cast<int>(text.size()); }

// Loads one description and runs the size and position passes in the constructor, so a test starts
// with placed items. The checks are EXPECT because a fatal ASSERT returns from its function and
// cannot be used in a constructor; the null check on dialog guards the preparation instead.
struct laid_out {
    explicit laid_out(const std::string& text) {
        tree.plain("tplan", "tplan_t.dcl", text);
        EXPECT_EQ(0, loader.load_from_dcl("tplan", "tplan_t", "", true)) << loader.error_text;
        if (loader.dialog) prepare_dialog(loader, *loader.dialog, five_per_character);
    }
    // A missing sid is recorded as a failure and the root item is returned in its place, so the
    // reference stays valid and the test's other checks still run.
    const cl_dialog_item& sid(const std::string& name) const {
        const cl_dialog_item* item = loader.dialog->get_control(name);
        EXPECT_NE(nullptr, item) << name;
        return item ? *item : loader.dialog->root_item;
    }
    dcl_tree tree;
    cl_dcl_loader loader;
};

TEST(dialog_layout, control_sizes_from_attributes_and_type_defaults) {
    struct size_case {
        const char* what;
        int type;
        const char* label;
        void (*set)(cl_dcl_data&);
        // cw and ch are the control's size, with a label's width counted in, and w and h the whole
        // item's. Width 10.5 and height 2 give cw = 10.5 x 4 = 42, ch = 2 x 8 = 16 and h = 16 + 4
        // = 20. Sizes past 32767, the largest signed 16-bit value a template holds, end there.
        int cw, ch, w, h, label_position;
    };
    auto none = [](cl_dcl_data&) {};
    const size_case cases[] = {
        // characters 8 x 4, plus 8, plus the 8 added to the empty label; 1.6 x 8 + 0.49999 floored
        {"unlabelled edit box", 6, "", none, 48, 13, 48, 17, 0},
        {"labelled edit box", 6, "Name:", none, 32 + 8 + 25 + 8, 13, 73, 17, 1},
        {"check box adds its box", 1, "Go", none, 10 + 8 + 8, 9, 26, 13, 0},
        {"push button keeps inner margins", 13, "OK", none, 18, 14, 24, 18, 0},
        {"labelled combo box", 4, "C", none, 32 + 8 + 13, 22, 53, 26, 2},
        {"slider", 29, "", none, 40 + 2 + 16 + 8 + 8 + 16, 13, 90, 17, 0},
        {"text of font size 28", 18, "T", [](cl_dcl_data& a) { a.font_size = 28; }, 13, 18, 13, 22, 0},
        {"list with three entries, labelled", 12, "L", none, 13, 45, 13, 49, 2},
        {"width and height given", 6, "", [](cl_dcl_data& a) { a.width = 10.5; a.height = 2; }, 42, 16, 42, 20, 0},
        {"sizes beyond a template's", 6, "",
         [](cl_dcl_data& a) { a.width = 99999999999.0; a.height = 1e300; a.imargy = 2000000000; }, 32767, 32767, 32767,
         32767, 0},
    };
    for (const auto& c : cases) {
        // A fresh item for each case, since sizing writes the type's defaults into the attributes
        // and a reused item would carry them into the next case. With a null parent it is sized
        // without a dialog.
        cl_dialog_item item("item", c.type, nullptr);
        item.attributes.label = c.label;
        c.set(item.attributes);
        if (c.type == 12)
            for (int i = 0; i < 3; ++i) item.add_value_table_entry(cl_dcl_value("e", i, 0, 0));
        compute_item_size(item, five_per_character);
        EXPECT_EQ(c.cw, item.cw) << c.what;
        EXPECT_EQ(c.ch, item.ch) << c.what;
        EXPECT_EQ(c.w, item.w) << c.what;
        EXPECT_EQ(c.h, item.h) << c.what;
        EXPECT_EQ(c.label_position, item.label_position) << c.what;
    }
}

TEST(dialog_layout, type_defaults_fill_only_unset_attributes_and_margins_change_a_later_pass) {
    cl_dialog_item slider("s", 29, nullptr);
    slider.attributes.max_value = 50;
    compute_item_size(slider, five_per_character);
    EXPECT_EQ(0, slider.attributes.min_value);
    EXPECT_EQ(50, slider.attributes.max_value);
    EXPECT_EQ("I", slider.attributes.format);

    cl_dialog_item text("t", 18, nullptr);
    // The label holds a backslash and an n, which count as a line break. At font size 28 a line is
    // 1.1 + 1.15 = 2.25 high, so two lines give 4.5; the single line in the size table gives 2.25
    // x 8 = 18 units.
    text.attributes.label = "a\\nb";
    text.attributes.font_size = 28;
    compute_item_size(text, five_per_character);
    EXPECT_DOUBLE_EQ((1.1 + 1.15) * 2, text.attributes.height);

    cl_dialog_item icon("i", 28, nullptr);
    compute_item_size(icon, five_per_character);
    EXPECT_EQ(3, icon.outer.left) << "the margins were taken before the defaults cleared them";
    // outer keeps the 3 taken in this pass, but margx is now 0, so a second pass over the same
    // item would start from the cleared margin.
    EXPECT_EQ(0, icon.attributes.margx);
    EXPECT_EQ(16, icon.cw);
    EXPECT_EQ(16, icon.ch);
}

TEST(dialog_layout, label_size_counts_lines_and_takes_the_widest) {
    cl_dialog_item item("t", 18, nullptr);
    // The pairs are width and height: the widest line at 5 units a character, and 8 units a line.
    // For a, bcd and ef that is 3 x 5 = 15 and 3 x 8 = 24. An empty label still has one line, and
    // a trailing break adds an empty one.
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"", {0, 8}}, {"abc", {15, 8}}, {"a\\nb", {5, 16}}, {"a\\nbcd\\nef", {15, 24}}, {"a\\n", {5, 16}},
    };
    for (const auto& [label, size] : cases) {
        item.attributes.label = label;
        EXPECT_EQ(size, get_label_size(item, five_per_character)) << label;
    }
    // Without a parent window there is no device context to measure in.
    EXPECT_GE(get_text_width("abc"), 0);
}

TEST(dialog_layout, skip_conditions_and_their_overrides) {
    // The globals must be set before the dialog is built, as laid_out's constructor evaluates the
    // conditions.
    set_global_int_value("ilay_one", 1, 0);
    set_global_int_value("ilay_zero", 0, 0);
    laid_out dialog(R"(tplan_t : dialog {
  text { sid = "skip_global"; skip_if_global = "ilay_one"; }
  text { sid = "included"; skip_if_global = "ilay_one"; include_if_global = "ilay_one"; }
  text { sid = "not_included"; skip_if_global = "ilay_one"; include_if_global = "ilay_zero"; }
  text { sid = "included_not"; skip_if_global = "ilay_one"; include_if_not_global = "ilay_zero"; }
  text { sid = "skip_not"; skip_if_not_global = "ilay_zero"; }
  text { sid = "first_not_decides"; skip_if_not_global = "ilay_one"; skip_if_not_global2 = "ilay_zero"; }
  text { sid = "second_not"; skip_if_not_global2 = "ilay_zero"; }
  text { sid = "first_decides"; skip_if_global = "ilay_zero"; skip_if_global2 = "ilay_one"; }
  text { sid = "not_debug"; skip_if_not_debug = 1; }
  text { sid = "not_debug_included"; skip_if_not_debug = 1; include_if_global = "ilay_one"; }
  text { sid = "debug"; skip_if_debug = 1; }
  text { sid = "missing"; skip_if_not_global = "ilay_never_set"; }
  row { sid = "hidden_row"; skip_if_global = "ilay_one";
    text { sid = "in_hidden_row"; include_if_global = "ilay_one"; }
  }
}
)");
    // An include condition that holds cancels a skip. A first skip condition, where given, decides
    // alone: first_not_decides stays although ilay_zero would skip it through the second, which
    // counts when the first is absent. The debug rows expect a run without debug mode. An include
    // condition inside a skipped row does not bring the child back.
    const std::pair<const char*, int> cases[] = {
        {"skip_global", 1},   {"included", 0},          {"not_included", 1},
        {"included_not", 0},  {"skip_not", 1},          {"first_not_decides", 0},
        {"second_not", 1},    {"first_decides", 0},     {"not_debug", 1},
        {"not_debug_included", 0}, {"debug", 0},        {"missing", 1},
        {"hidden_row", 1},    {"in_hidden_row", 1},
    };
    for (const auto& [sid, skipped] : cases) EXPECT_EQ(skipped, dialog.sid(sid).bskip) << sid;
    // A global a condition names is made at 0 when it is missing, and that is reported.
    EXPECT_TRUE(dialog.tree.traces.has_line("ilay_never_set"));
    EXPECT_EQ(0, dialog.sid("in_hidden_row").w) << "a skipped container's children are not sized";
}

TEST(dialog_layout, a_column_widens_edit_boxes_but_not_push_buttons_and_aligns_them) {
    laid_out dialog(R"(tplan_t : dialog {
  column { sid = "c";
    edit_box { sid = "wide"; characters = 20; }
    edit_box { sid = "narrow"; }
    push_button { sid = "centred"; label = "OK"; }
    push_button { sid = "right"; label = "R"; align = "right"; }
  }
}
)");
    // The edit box wide takes 20 x 4 + 8 + 8 = 96, and narrow, 48 by itself, is stretched to it.
    // Each y adds the height above and a single margin of 2, as neighbouring margins merge: 4 + 17
    // + 2 = 23, 23 + 17 + 2 = 42, 42 + 18 + 2 = 62.
    struct place_case {
        const char* sid;
        int x, y, w, h;
    };
    // Column: widest child 96 + 3 + 3; heights 2 + 17 + 2 + 17 + 2 + 18 + 2 + 18 + 2.
    const place_case cases[] = {
        {"c", 3, 2, 102, 80},
        {"wide", 6, 4, 96, 17},
        {"narrow", 6, 23, 96, 17},
        {"centred", 6 + (102 - 3 - 3 - 24) / 2, 42, 24, 18},
        {"right", 3 + 102 - 3 - 19, 62, 19, 18},  // ends at the column's inner right margin
    };
    for (const auto& c : cases) {
        const cl_dialog_item& item = dialog.sid(c.sid);
        EXPECT_EQ(c.x, item.x) << c.sid;
        EXPECT_EQ(c.y, item.y) << c.sid;
        EXPECT_EQ(c.w, item.w) << c.sid;
        EXPECT_EQ(c.h, item.h) << c.sid;
        EXPECT_EQ((RECT{c.x, c.y, c.x + c.w, c.y + c.h}), item.rect) << c.sid;
    }
}

TEST(dialog_layout, a_row_aligns_its_children_top_bottom_and_centre) {
    laid_out dialog(R"(tplan_t : dialog {
  row { sid = "r";
    edit_box { sid = "tall"; height = 4; }
    push_button { sid = "top"; label = "A"; align = "t"; }
    push_button { sid = "bottom"; label = "B"; align = "b"; }
    push_button { sid = "middle"; label = "C"; }
  }
}
)");
    // The x values step by a width and one margin of 3: 6 + 48 + 3 = 57, 57 + 19 + 3 = 79, 79 + 19
    // + 3 = 101. The tall edit box, 4 x 8 + 4 = 36 high, sets the row's height of 2 + 36 + 2 = 40.
    const std::pair<const char*, POINT> cases[] = {
        {"r", {3, 2}},        {"tall", {6, 4}},
        // row at y 2, then the top margin 2 and the shift: 0, 40 - 2 - 18, (40 - 2 - 2 - 18) / 2
        {"top", {57, 4}},     {"bottom", {79, 24}},
        {"middle", {101, 13}},
    };
    for (const auto& [sid, at] : cases) {
        EXPECT_EQ(at.x, dialog.sid(sid).x) << sid;
        EXPECT_EQ(at.y, dialog.sid(sid).y) << sid;
    }
    EXPECT_EQ(120, dialog.sid("r").w);
    EXPECT_EQ(40, dialog.sid("r").h);
}

TEST(dialog_layout, sizes_and_positions_stay_in_a_templates_range) {
    laid_out dialog(R"(tplan_t : dialog {
  row { sid = "r";
    edit_box { sid = "a"; width = 99999999999; }
    edit_box { sid = "b"; width = 99999999999; margx = 2000000000; }
  }
}
)");
    // Positions may be negative, sizes may not. The limit has to hold for sums as well: two
    // children of 32767 side by side pass the range, and a margin of 2000000000 counted on both
    // sides would overflow a 32-bit int.
    for (const char* sid : {"r", "a", "b"}) {
        const cl_dialog_item& item = dialog.sid(sid);
        EXPECT_TRUE(item.w >= 0 && item.w <= 32767 && item.h >= 0 && item.h <= 32767) << sid;
        EXPECT_TRUE(item.x >= -32768 && item.x <= 32767 && item.y >= -32768 && item.y <= 32767) << sid;
    }
    EXPECT_EQ(32767, dialog.sid("a").w);
    EXPECT_EQ(32767, dialog.sid("r").w);
}

}  // namespace
}  // namespace zln
