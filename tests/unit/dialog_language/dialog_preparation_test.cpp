/*
 * Runs the preparation pass over small dialog descriptions and compares the whole resulting item
 * tree with a written dump. Each test hands its text to prepare(), which stores it as a file,
 * loads it, lays it out and gathers the messages. A dump line shows control type, name, sid, id
 * and attributes, then window class, style and rectangle in brackets, so a changed id order, gap
 * or style bit fails the comparison. The named controls follow the dialog, among them common_ok,
 * which none of the texts defines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dcl_fixture.h"
#include "zln/dialog_language/layout/dialog_preparation.h"

namespace zln {
namespace {

using zln_test::dcl_tree;
using zln_test::error_lines;

// The outcome of one run. After a failed load only errors is filled in, from the loader's text;
// tree and title stay empty.
struct prepared {
    std::string tree;
    std::vector<std::string> errors;
    std::string title;
};

// Loads the description (it must load cleanly) and runs the pass up to the window.
prepared prepare(const dcl_tree& tree, const std::string& text) {
    // The names belong together: the load below asks for tplan_t in tplan, so the file has to be
    // tplan_t.dcl and the text has to define a dialog tplan_t.
    tree.plain("tplan", "tplan_t.dcl", text);
    cl_dcl_loader loader;
    prepared result;
    // Returning here keeps prepare_dialog from running on a dialog that did not load.
    if (loader.load_from_dcl("tplan", "tplan_t", "", true) != 0) {
        result.errors = error_lines(loader.error_text);
        return result;
    }
    // Four units per character: the rectangles do not depend on a font.
    prepare_dialog(loader, *loader.dialog, [](const std::string& text) { return 4 * static_cast<int>(text.size()); });
    // Read after the pass because the pass adds its own messages to the loader's text, such as
    // those about unknown controls.
    result.errors = error_lines(loader.error_text);
    result.title = loader.dialog->title;
    result.tree = zln_test::dump_dialog(*loader.dialog, true);
    return result;
}

// Button widths follow the measure given by prepare(), plus 14 units: "&OK" takes 3 x 4 + 14 = 26,
// from 6 to 32, so the ampersand is measured too, and "Cancel" takes 6 x 4 + 14 = 38, from 35 to
// 73.
TEST(dialog_preparation, includes_take_the_first_named_control_and_copy_its_children) {
    dcl_tree tree;
    // Ids rise by 10 in the order items are made: 7000 and 7010 for the buttons in the definition,
    // 7020 to 7040 for the dialog's own three items, 7050 to 7080 for the copies.
    prepared result = prepare(tree, R"(ok_row : row {
  sid = "okr";
  push_button { label = "&OK"; }
  push_button { label = "Cancel"; }
}
ok_row : column { label = "second"; }
tplan_t : dialog {
  label = "Title";
  ok_row;
  text { }
  ok_row;
}
)");
    EXPECT_EQ(std::vector<std::string>{}, result.errors);
    // The first definition wins; its attributes (sid included) replace the include's, and the copies of
    // its children keep their sids with new ids.
    EXPECT_EQ(R"(5 tplan_t sid= id=0 label=Title
  16 ok_row sid=okr id=7020
    13 button sid=button-0 id=7050 label=OK nosizex=1 nosizey=1 height=1.7 [BUTTON 50010000 rect 6,4,32,22] text=&OK
    13 button sid=button-1 id=7060 label=Cancel nosizex=1 nosizey=1 height=1.7 [BUTTON 50010000 rect 35,4,73,22]
  18 text sid=text-3 id=7030 height=1.1 [STATIC 50000200 rect 3,26,76,39]
  16 ok_row sid=okr id=7040
    13 button sid=button-0 id=7070 label=OK nosizex=1 nosizey=1 height=1.7 [BUTTON 50010000 rect 6,43,32,61] text=&OK
    13 button sid=button-1 id=7080 label=Cancel nosizex=1 nosizey=1 height=1.7 [BUTTON 50010000 rect 35,43,73,61]
named ok_row:
  16  sid=okr id=0
    13 button sid=button-0 id=7000 label=&OK
    13 button sid=button-1 id=7010 label=Cancel
named ok_row:
  3  sid= id=0 label=second
named common_ok:
  16  sid= id=0
)",
              result.tree);
    // Compares five characters only, which leaves open what the title holds after them.
    EXPECT_EQ("Title", result.title.substr(0, 5));
}

// The bracketed styles are Win32 bits. 0x00020000 marks the start of a group, hence 50020009 for
// the first radio button and 50000009 for the second. On the edit boxes, nowrap adds 0x00100000
// and 0x80 for horizontal scrolling.
TEST(dialog_preparation, windows_styles_and_radio_groups) {
    dcl_tree tree;
    // A combo box's rectangle covers its dropped list, but the next item is placed under the
    // closed box: the first combo box runs from 134 to 184, yet the second starts at 152.
    prepared result = prepare(tree, R"(tplan_t : dialog {
  label = "Radio %VER%";
  radio_button { } radio_button { }
  row { }
  radio_button { } radio_button { }
  push_button { align = "left"; }
  edit_box { multi_line = 1; }
  edit_box { multi_line = 1; nowrap = 1; }
  combo_box { edit = 1;
    value_table "a" = 1; value_table "b" = 2; value_table "c" = 3; value_table "d" = 4; value_table "e" = 5; }
  combo_box { combo_height = 2; }
  text { label = "one\ntwo"; align = "right"; }
  text { text_just = "xl"; }
  check_box { skip_if_not_debug = 1; }
  nowhere;
}
)");
    // Both messages carry 17, the end of the text, and not 15 where nowhere stands, because the
    // pass writes them when the loader has already read everything.
    EXPECT_EQ((std::vector<std::string>{"17: Control to include not found: nowhere",
                                        "17: UNKNOWN CONTROL: nowhere nowhere sid: nowhere-13: bskip: 0 global:  :"}),
              result.errors);
    // A row starts a new radio group; an item after a group closes it; laid out first, a combo box drops
    // its combo_height 4 x 8 + 18 = 50, not the 5 x 8 + 18 of its five entries.
    EXPECT_EQ(R"(5 tplan_t sid= id=0 label=Radio QJ19qjd
  14 rad sid=rad-0 id=7000 height=1.1 [BUTTON 50020009 rect 3,2,51,15]
  14 rad sid=rad-1 id=7010 height=1.1 [BUTTON 50000009 rect 3,17,51,30]
  16 row sid=row-2 id=7020
  14 rad sid=rad-3 id=7030 height=1.1 [BUTTON 50020009 rect 3,46,51,59]
  14 rad sid=rad-4 id=7040 height=1.1 [BUTTON 50000009 rect 3,61,51,74]
  13 button sid=button-5 id=7050 nosizex=1 nosizey=1 height=1.7 align='left' [BUTTON 50030100 rect 3,76,17,94]
  6 edit sid=edit-6 id=7060 multi_line=1 nosizey=1 characters=8 height=1.6 [EDIT 50211004 rect 3,96,51,113]
  6 edit sid=edit-7 id=7070 multi_line=1 nosizey=1 nowrap=1 characters=8 height=1.6 [EDIT 50311084 rect 3,115,51,132]
  4 combo sid=combo-8 id=7080 edit=1 combo_height=4 characters=8 height=1.5 [COMBOBOX 50230142 rect 3,134,51,184]
    value a=1 filter 0/0
    value b=2 filter 0/0
    value c=3 filter 0/0
    value d=4 filter 0/0
    value e=5 filter 0/0
  4 combo sid=combo-9 id=7090 combo_height=2 characters=8 height=1.5 [COMBOBOX 50230143 rect 3,152,51,186]
  18 text sid=text-10 id=7100 label=one\ntwo multi_line=1 height=2.25 align='right' [STATIC 50000002 rect 3,170,51,192] text=one
two
  18 text sid=text-11 id=7110 height=1.1 text_just='xl' [STATIC 50000200 rect 3,194,51,207]
  1 cbox sid=cbox-12 id=7120 label=(*) skip_if_not_debug=1 [ 50030003 rect 3,209,51,209]
  11 nowhere sid=nowhere-13 id=7130 [BUTTON 50010000 rect 3,211,51,223]
named common_ok:
  16  sid= id=0
)",
              result.tree);
}

// Covers a direct loop, where loop holds itself, and an indirect one, where a comes back to itself
// through b.
TEST(dialog_preparation, a_control_that_includes_itself_is_left_unexpanded) {
    dcl_tree tree;
    prepared result = prepare(tree, R"(loop : row { loop; }
a : row { b; }
b : column { a; }
tplan_t : dialog { loop; a; }
)");
    // The order shows two stages: includes are expanded for the whole dialog first, and what is
    // still an include afterwards is reported as unknown.
    EXPECT_EQ((std::vector<std::string>{"5: Control includes itself: loop", "5: Control includes itself: a",
                                        "5: UNKNOWN CONTROL: loop loop sid: loop-0: bskip: 0 global:  :",
                                        "5: UNKNOWN CONTROL: a a sid: a-2: bskip: 0 global:  :"}),
              result.errors);
    // Expansion stops at the repeated name: the a inside the copied b stays an include of type 11.
    // The named definitions still hold their includes, so only the copies are changed.
    EXPECT_EQ(R"(5 tplan_t sid= id=0
  16 loop sid= id=7030
    11 loop sid=loop-0 id=7050 [BUTTON 50010000 rect 6,4,20,16]
  16 a sid= id=7040
    3 b sid= id=7060 group_alignment='left'
      11 a sid=a-2 id=7070 [BUTTON 50010000 rect 6,24,20,36]
named loop:
  16  sid= id=0
    11 loop sid=loop-0 id=7000
named a:
  16  sid= id=0
    11 b sid=b-1 id=7010
named b:
  3  sid= id=0
    11 a sid=a-2 id=7020
named common_ok:
  16  sid= id=0
)",
              result.tree);
}

}  // namespace
}  // namespace zln
