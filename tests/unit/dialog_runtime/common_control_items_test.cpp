// The items that carry a common control of their own: trees, thumbnail lists, selection lists, rich-edit,
// date and time boxes made from a description; the tree operations; and what a person's clicks and keys
// on them run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "dialog_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"
#include "trace_capture.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/system/application_code.h"

namespace zln {
namespace {

// Each command list notes a word, which the tests read back from recorded() as the sid, a colon
// and the word: a right click on the tree gives "tree:menu". The dialog is modeless so that
// loading it returns while it is still open and the test can work on it.
const char* kinds_dcl = R"(tplan_item_kinds : dialog { label = "Item kinds"; modeless = 1;
  row {
    list_tree { sid = "tree"; image_name = "IDB_FOLDERS"; width = 40; height = 9;
      command { dc_t_note("select"); } right_click_command { dc_t_note("menu"); } }
    thumbnail_box { sid = "thumbs"; thumbnail_width = 32; thumbnail_height = 32; width = 40; height = 9;
      command { dc_t_note("changed"); } double_click_command { dc_t_note("open"); }
      right_click_command { dc_t_note("menu"); } }
  }
  row {
    selection_list_box { sid = "picks"; width = 40; height = 7;
      command { dc_t_note("pick"); } double_click_command { dc_t_note("open"); }
      right_click_command { dc_t_note("menu"); } }
    richedit_box { sid = "notes"; width = 40; height = 7; }
  }
  row { date_box { sid = "day"; width = 30; } time_box { sid = "hour"; width = 20; } }
}
)";

// Pumps after each action, so that the messages of one click or key are handled before the next
// action starts. Ends when the queue is empty.
void run_script() {
    while (win::perform_next_action()) win::pump_pending_messages();
}

// The point is passed by value, so the conversion does not touch the caller's copy. The scripted
// clicks take screen coordinates, whereas the controls report positions within their own window.
POINT screen_point(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    return client;
}

POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The caller owns the returned bitmap and has to delete it.
HBITMAP solid_bitmap(int width, int height, COLORREF colour) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with it would lose the colour.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    // Kept so that it can be selected back before the DC is deleted; the new bitmap must not be
    // selected in any DC when it is added to an image list.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

class items_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        tree = std::make_unique<zln_test::dcl_tree>("common_ok : row { }\n");
        tree->plain("tplan", "tplan_item_kinds.dcl", kinds_dcl);
        // The loader is one setting shared by the whole program, so it is saved before
        // connect_dialog_loader changes it and is put back in TearDown for the tests that follow.
        saved_loader = support_dialog_loader();
        connect_dialog_loader();
    }
    void TearDown() override {
        support_dialog_loader() = saved_loader;
        close_open_dialogs_last_first();
        dialog_test::TearDown();
        tree.reset();
    }
    // An ASSERT cannot be used in a function that returns a value, so a failed load is only noted
    // here and the null pointer goes back to the caller.
    cl_dynamic_dialog* open_kinds() {
        cl_dynamic_dialog* d = dlg_load_dialog("tplan_item_kinds", nullptr).dialog;
        EXPECT_NE(nullptr, d);
        return d;
    }
    template <class T>
    static T* item(cl_dynamic_dialog* d, const std::string& sid) {
        // Gives null when the control is of another class as well as when there is none, so tests
        // check the result before using it.
        return dynamic_cast<T*>(d->get_control(sid));
    }
    // Rows "Oak", "Ash", "Elm" in one column.
    static void fill_rows(CListCtrl& list) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 150;
        // The structure wants a writable pointer, but inserting a column only reads the text.
        column.pszText = const_cast<char*>("Material");
        list.InsertColumn(0, &column);
        // Inserting at the current count appends, so Oak is row 0, Ash row 1 and Elm row 2.
        for (const char* text : {"Oak", "Ash", "Elm"}) list.InsertItem(list.GetItemCount(), text);
    }
    static POINT row_point(CListCtrl& list, int row) {
        RECT r{};
        // LVIR_LABEL gives the rectangle of the text alone, so the click lands on the label and
        // not on the blank part of the row.
        list.GetItemRect(row, &r, LVIR_LABEL);
        return screen_point(list.m_hWnd, centre(r));
    }

    std::unique_ptr<zln_test::dcl_tree> tree;
    // The loader function returns a reference. Without removing it, this member would be an alias
    // of the setting and would change along with it, leaving nothing to restore.
    std::remove_reference_t<decltype(support_dialog_loader())> saved_loader;
};

TEST_F(items_test, a_description_makes_every_kind_of_control_and_the_dialog_looks_as_reviewed) {
    cl_dynamic_dialog* d = open_kinds();
    ASSERT_NE(nullptr, d);
    auto* tree_box = item<cl_tree_ctrl_box>(d, "tree");
    auto* thumbs = item<cl_thumbnail_box>(d, "thumbs");
    auto* picks = item<dlg_selection_list_box>(d, "picks");
    auto* notes = item<cl_richedit_box>(d, "notes");
    auto* day = item<cl_date_ctrl_box>(d, "day");
    auto* hour = item<cl_date_ctrl_box>(d, "hour");
    // Stops here if a control is missing or of the wrong class, because the table below takes
    // addresses inside each of them.
    ASSERT_TRUE(tree_box && thumbs && picks && notes && day && hour);
    struct made_case {
        cl_dialog_item* item;
        CWnd* control;
        const char* class_name;
    };
    const made_case made[] = {{tree_box, &tree_box->tree, WC_TREEVIEW}, {thumbs, &thumbs->list, WC_LISTVIEW},
                              {picks, &picks->list, WC_LISTVIEW},       {notes, &notes->rich_edit, RICHEDIT_CLASSA},
                              {day, &day->date, DATETIMEPICK_CLASS},    {hour, &hour->date, DATETIMEPICK_CLASS}};
    for (const auto& c : made) {
        ASSERT_NE(nullptr, c.item->m_hWnd) << c.class_name;
        // The item and the control object inside it share one window: both hold the same handle,
        // rather than one being the parent of the other.
        EXPECT_EQ(c.control->m_hWnd, c.item->m_hWnd);
        EXPECT_EQ(c.class_name, win::inspect_window(c.item->m_hWnd).class_name);
        EXPECT_EQ(c.item->control_id, ::GetDlgCtrlID(c.item->m_hWnd));
    }
    EXPECT_EQ(tree_box, tree_box->tree.owner);
    EXPECT_EQ(picks, picks->list.owner);
    // No row has been chosen yet; 0 would mean the first row.
    EXPECT_EQ(-1, picks->list.last_selected_row);
    auto style = [](HWND w) { return static_cast<DWORD>(::GetWindowLongPtr(w, GWL_STYLE)); };
    EXPECT_EQ(0x5081010Cu, style(thumbs->m_hWnd)) << "no scroll bars until its pictures need one";
    // The mask keeps the upper half, where the general window styles are, and the lowest four
    // bits; the bits between are not compared.
    EXPECT_EQ(0x50010004u, style(day->m_hWnd) & 0xFFFF000Fu);
    EXPECT_EQ(0x50010009u, style(hour->m_hWnd) & 0xFFFF000Fu);
    // WS_TABSTOP and WS_GROUP are masked out of the actual style, so the comparison does not
    // depend on them.
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_WANTRETURN | ES_MULTILINE),
              style(notes->m_hWnd) & ~static_cast<DWORD>(WS_TABSTOP | WS_GROUP));
    // The trace writes one value twice, first in decimal and then in hexadecimal: 0x50010080 is
    // 1342242944.
    EXPECT_TRUE(tree->traces.has_line("layout.windows_style 1342242944, 50010080")) << "the item's own style, traced only";
    // The folder pictures serve as the normal and the state images.
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(tree_box->images.GetSafeHandle()), tree_box->tree.GetImageList(TVSIL_NORMAL));
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(tree_box->images.GetSafeHandle()), tree_box->tree.GetImageList(TVSIL_STATE));
    // Added items use pictures 3 and 2, as the test of the tree operations shows, so the list
    // needs at least the indices 0 to 3.
    EXPECT_LE(4, tree_box->images.GetImageCount());

    // Walls is added before Doors, yet the sorted insert puts Doors first in the picture.
    HTREEITEM walls = tree_box->tree_ctrl_add_item_sorted("Walls", nullptr, "w");
    HTREEITEM doors = tree_box->tree_ctrl_add_item_sorted("Doors", nullptr, "d");
    tree_box->tree_ctrl_add_item("Brick", walls, "b");
    tree_box->tree_ctrl_add_item("Render", walls, "r");
    tree_box->tree.Expand(walls, TVE_EXPAND);
    tree_box->tree.SelectItem(doors);
    for (COLORREF colour : {RGB(200, 60, 40), RGB(60, 140, 60), RGB(50, 80, 190)}) {
        HBITMAP picture = solid_bitmap(32, 32, colour);
        // The image list copies the pixels, so the bitmap can be deleted at once. The returned
        // index is what ties the new row to its picture.
        int image = ImageList_Add(thumbs->thumbnails.m_hImageList, picture, nullptr);
        ::DeleteObject(picture);
        thumbs->list.InsertItem(thumbs->list.GetItemCount(), colour == RGB(200, 60, 40) ? "Tile" : "Slate", image);
    }
    fill_rows(picks->list);
    picks->list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The text covers bold, italic and a paragraph break, and \'b2 is the RTF escape for the
    // raised 2 of a square metre.
    std::string rtf_path = tree->tree.file("notes.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Roof "
                                                          "area: {\\b 128 m\\'b2}\\par Two coats of {\\i paint}.\\par}");
    notes->rich_edit.load_rtf_file(rtf_path);
    // A fixed moment, because the current time would change the picture on every run. The third
    // field is the day of the week and the fourth the day of the month.
    SYSTEMTIME when{2026, 3, 2, 17, 14, 35, 0, 0};
    day->date.SetTime(&when);
    hour->date.SetTime(&when);

    // Everything filled in above is visible in the picture, so changing a text, a colour or a
    // selected row also means a new reference picture.
    HBITMAP picture = gfx::render_window_to_bitmap(d->m_hWnd);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/item_kinds.png"));
    ::DeleteObject(picture);
}

TEST_F(items_test, tree_operations_find_top_level_items_keep_data_and_insert_long_texts_whole) {
    cl_dynamic_dialog* d = open_kinds();
    auto* box = item<cl_tree_ctrl_box>(d, "tree");
    ASSERT_TRUE(box && box->tree.m_hWnd);
    EXPECT_EQ(nullptr, box->tree_ctrl_find_parent("Walls")) << "empty tree";

    // Two top-level items share a text, so the search has to decide between them, and the child
    // added below shows that it does not go down a level.
    HTREEITEM first = box->tree_ctrl_add_item("Walls", nullptr, "first");
    HTREEITEM roofs = box->tree_ctrl_add_item("Roofs", nullptr, "roofs");
    HTREEITEM second = box->tree_ctrl_add_item("Walls", nullptr, "second");
    box->tree_ctrl_add_item("Floors", roofs, "child");
    ASSERT_TRUE(first && second && first != second);
    EXPECT_EQ(first, box->tree_ctrl_find_parent("Walls")) << "the first of two in sibling order";
    EXPECT_EQ(nullptr, box->tree_ctrl_find_parent("Floors")) << "never a child";
    EXPECT_EQ(nullptr, box->tree_ctrl_find_parent("walls")) << "case counts";

    // The item's data is the index of its value-table entry, until the caller sets its own.
    EXPECT_EQ(1u, box->tree.GetItemData(roofs));
    // Entries are numbered in the order of adding, children included: first 0, roofs 1, second 2
    // and the child 3, which makes the table size 4.
    EXPECT_EQ("roofs", box->value_table[1].text);
    int image = -1, selected = -1;
    box->tree.GetItemImage(roofs, image, selected);
    EXPECT_EQ(3, image);
    EXPECT_EQ(2, selected);
    // From here on the item no longer leads to its table entry, since the index in its data has
    // been replaced by 7.
    EXPECT_TRUE(box->tree_ctrl_set_item_data(roofs, 7));
    EXPECT_EQ(7, static_cast<int>(box->tree.GetItemData(roofs)));
    EXPECT_EQ(4, box->get_value_table_size());
    EXPECT_EQ("roofs", box->value_table[1].text) << "the entry stays";

    // A parent added this way carries -1 instead of an index, because 0 would point to the entry
    // of the first item.
    HTREEITEM bare = box->tree_ctrl_add_parent_sorted("Ceilings", nullptr);
    EXPECT_EQ(static_cast<DWORD_PTR>(-1), box->tree.GetItemData(bare));
    EXPECT_EQ(4, box->get_value_table_size()) << "a bare parent has no entry";
    EXPECT_EQ(bare, box->tree.GetRootItem()) << "sorted among the top level";
    // Doors sorts after Ceilings and before Roofs, so it must be the very next sibling.
    HTREEITEM sorted = box->tree_ctrl_add_item_sorted("Doors", nullptr, "d");
    EXPECT_EQ(sorted, box->tree.GetNextSiblingItem(bare));

    std::string long_text(5000, 'x');
    // The last ten of the 5000 characters differ from the rest, so a text that is cut short or has
    // lost its end cannot pass as equal.
    long_text.replace(4990, 10, "0123456789");
    HTREEITEM long_item = box->tree_ctrl_add_item(long_text, nullptr, "");
    // Larger than the text and its closing zero, so that reading it back does not shorten it.
    std::vector<char> buffer(8192);
    TVITEMA read{};
    read.mask = TVIF_TEXT;
    read.hItem = long_item;
    read.pszText = buffer.data();
    read.cchTextMax = static_cast<int>(buffer.size());
    ASSERT_TRUE(box->tree.GetItem(&read));
    EXPECT_EQ(long_text, std::string(buffer.data()));
}

TEST_F(items_test, every_tree_operation_of_a_box_without_a_window_traces_and_does_nothing) {
    // The box is built without a dialog and is never opened, so its tree has no window handle.
    cl_tree_ctrl_box box("tree", 24, nullptr);
    struct op_case {
        const char* method;
        // Turns a null tree item and a false result into one answer, so that one loop can check
        // every operation.
        std::function<bool()> gives_nothing;
    };
    const op_case cases[] = {
        {"cl_tree_ctrl_box::tree_ctrl_add_item", [&] { return !box.tree_ctrl_add_item("a", nullptr, "a"); }},
        {"cl_tree_ctrl_box::tree_ctrl_add_item_sorted", [&] { return !box.tree_ctrl_add_item_sorted("a", nullptr, "a"); }},
        {"cl_tree_ctrl_box::tree_ctrl_add_parent_sorted", [&] { return !box.tree_ctrl_add_parent_sorted("a", nullptr); }},
        {"cl_tree_ctrl_box::tree_ctrl_find_parent", [&] { return !box.tree_ctrl_find_parent("a"); }},
        {"cl_tree_ctrl_box::tree_ctrl_set_item_data", [&] { return !box.tree_ctrl_set_item_data(nullptr, 7); }},
    };
    for (const auto& c : cases) {
        // Emptied for each operation, so that the count of one error belongs to that operation
        // alone.
        tree->traces.clear();
        EXPECT_TRUE(c.gives_nothing()) << c.method;
        EXPECT_EQ(2, tree->traces.error_kind("Tree ctrl is not defined.")) << c.method;
        EXPECT_EQ(1u, tree->traces.errors.size()) << c.method;
    }
    // The add operations stop before they store their value; otherwise the table would have grown
    // even though no item was made.
    EXPECT_EQ(0, box.get_value_table_size());
}

TEST_F(items_test, a_right_click_on_the_tree_selects_a_label_first_and_always_runs_its_list) {
    cl_dynamic_dialog* d = open_kinds();
    auto* box = item<cl_tree_ctrl_box>(d, "tree");
    ASSERT_TRUE(box && box->tree.m_hWnd);
    HTREEITEM walls = box->tree_ctrl_add_item("Walls", nullptr, "");
    box->tree_ctrl_add_item("Doors", nullptr, "");
    RECT label{};
    // TRUE asks for the rectangle of the text only, so its centre is a point on the label.
    box->tree.GetItemRect(walls, &label, TRUE);
    RECT client{};
    ::GetClientRect(box->m_hWnd, &client);
    struct click_case {
        const char* what;
        POINT at;
        std::vector<std::string> runs;
    };
    // The order matters: the third case finds Walls already selected by the second, so the click
    // changes no selection and only the menu list runs. The first point lies near the bottom,
    // below both items.
    const click_case cases[] = {
        {"empty space", screen_point(box->m_hWnd, {client.right / 2, client.bottom - 4}), {"tree:menu"}},
        {"a label", screen_point(box->m_hWnd, centre(label)), {"tree:select", "tree:menu"}},
        {"the selected item", screen_point(box->m_hWnd, centre(label)), {"tree:menu"}},
    };
    for (const auto& c : cases) {
        recorded().clear();
        win::queue_right_click_at(c.at);
        run_script();
        EXPECT_EQ(c.runs, recorded()) << c.what;
    }
    EXPECT_EQ(walls, box->tree.GetSelectedItem());
    // -5 is NM_RCLICK, the notification a common control sends for a right click.
    EXPECT_TRUE(tree->traces.has_line("dlg_tree_ctrl::OnNM_RClick code: -5 "));
}

TEST_F(items_test, thumbnail_changes_double_and_right_clicks_run_their_lists) {
    cl_dynamic_dialog* d = open_kinds();
    auto* box = item<cl_thumbnail_box>(d, "thumbs");
    ASSERT_TRUE(box && box->list.m_hWnd);
    for (const char* text : {"Tile", "Slate"}) box->list.InsertItem(box->list.GetItemCount(), text, 0);
    // With row 0 selected beforehand, a click on row 1 changes two rows: one loses the selection
    // and the other gains it.
    box->list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Cleared after the selection above, since that is a row change too and may have run the list.
    recorded().clear();
    win::queue_click_at(row_point(box->list, 1));
    run_script();
    EXPECT_LT(1u, recorded().size()) << "one run per changed row state";
    EXPECT_EQ(1, box->list.last_changed_row);

    recorded().clear();
    win::queue_double_click_at(row_point(box->list, 1));
    run_script();
    // Only the last run is compared, because the clicks within a double click may run the change
    // list first.
    EXPECT_EQ("thumbs:open", recorded().empty() ? "" : recorded().back());

    recorded().clear();
    RECT client{};
    ::GetClientRect(box->m_hWnd, &client);
    // The bottom right corner lies clear of the two small thumbnails, so the click hits no row.
    win::queue_right_click_at(screen_point(box->m_hWnd, {client.right - 6, client.bottom - 6}));
    run_script();
    EXPECT_EQ(std::vector<std::string>{"thumbs:menu"}, recorded()) << "selects nothing";
    // Searching from -1 starts at the first row; the row chosen by the earlier click is still
    // selected.
    EXPECT_EQ(1, box->list.GetNextItem(-1, LVNI_SELECTED));
}

TEST_F(items_test, a_roof_material_thumbnail_box_gets_wide_pictures_unless_already_wide) {
    struct width_case {
        const char* sid;
        int width;
        int expected;
    };
    // Both the name and the width count: the roof list is widened from 48 to 200 but left at 64,
    // and a list of another name keeps its 48.
    const width_case cases[] = {{"roof_matl_thumbnail", 48, 200}, {"roof_matl_thumbnail", 64, 64}, {"wall_thumbnail", 48, 48}};
    for (const auto& c : cases) {
        auto dialog = make_dialog("tplan_roofs");
        auto* box = add<cl_thumbnail_box>(*dialog, 25, c.sid, {5, 5, 150, 80});
        // The sizes are set before the dialog opens, because the image lists are made from them at
        // that point.
        box->attributes.thumbnail_width = c.width;
        box->attributes.thumbnail_height = 40;
        cl_dynamic_dialog* d = open(std::move(dialog));
        int cx = 0, cy = 0;
        ImageList_GetIconSize(box->thumbnails.m_hImageList, &cx, &cy);
        EXPECT_EQ(c.expected, cx) << c.sid << " " << c.width;
        EXPECT_EQ(40, cy);
        ImageList_GetIconSize(box->double_images.m_hImageList, &cx, &cy);
        // The second list is twice as large each way: a width of 48 widened to 200 gives 400, and
        // the height of 40, which is not adjusted, gives 80.
        EXPECT_EQ(2 * c.expected, cx);
        EXPECT_EQ(80, cy);
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(box->small_images.GetSafeHandle()),
                  reinterpret_cast<HIMAGELIST>(::SendMessage(box->m_hWnd, LVM_GETIMAGELIST, LVSIL_SMALL, 0)));
        d->DestroyWindow();
    }
}

// Scripted actions on a selection list of three rows, row 0 selected, in and out of click mode.
TEST_F(items_test, a_selection_list_runs_its_lists_on_clicks_or_on_row_changes) {
    struct action_case {
        const char* what;
        bool click_mode;
        // Only queues the action; it takes place later, in run_script.
        std::function<void(CListCtrl&)> act;
        std::vector<std::string> runs;
    };
    // In click mode it is the clicks that run the lists, so moving with an arrow key runs nothing.
    // Otherwise a change of row runs the command list, so clicking the selected row runs nothing
    // and a double click does not run its own list. The right-click list runs in both modes.
    const action_case cases[] = {
        {"arrow key in click mode", true, [](CListCtrl&) { win::queue_key_press(VK_DOWN); }, {}},
        {"click in click mode", true, [](CListCtrl& l) { win::queue_click_at(row_point(l, 2)); }, {"picks:pick"}},
        {"double click in click mode", true, [](CListCtrl& l) { win::queue_double_click_at(row_point(l, 2)); },
         {"picks:pick", "picks:open"}},
        {"right click in click mode", true, [](CListCtrl& l) { win::queue_right_click_at(row_point(l, 0)); }, {"picks:menu"}},
        {"click on the selected row", false, [](CListCtrl& l) { win::queue_click_at(row_point(l, 0)); }, {}},
        {"click on another row", false, [](CListCtrl& l) { win::queue_click_at(row_point(l, 2)); }, {"picks:pick"}},
        {"double click out of click mode", false, [](CListCtrl& l) { win::queue_double_click_at(row_point(l, 0)); }, {}},
        {"right click out of click mode", false, [](CListCtrl& l) { win::queue_right_click_at(row_point(l, 0)); }, {"picks:menu"}},
    };
    for (const auto& c : cases) {
        // Each case opens its own dialog, so no selection or focus is carried over from the case
        // before.
        cl_dynamic_dialog* d = open_kinds();
        auto* box = item<dlg_selection_list_box>(d, "picks");
        ASSERT_TRUE(box && box->list.m_hWnd);
        fill_rows(box->list);
        box->list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Set by hand to match the selected row, so that a click on row 0 does not count as a
        // change.
        box->list.last_selected_row = 0;
        box->list.click_mode = c.click_mode;
        // The scripted key goes to the window with the focus, so the arrow key case needs the list
        // to have it.
        box->list.SetFocus();
        // Drops whatever the filling and selecting above have run, leaving only what the action
        // causes.
        recorded().clear();
        c.act(box->list);
        run_script();
        EXPECT_EQ(c.runs, recorded()) << c.what;
        d->DestroyWindow();
    }
    // The two numbers are the row left and the row chosen, here from the click on the third row
    // while the first was selected.
    EXPECT_TRUE(tree->traces.has_line("OnSelchanged  0  2"));
    EXPECT_TRUE(tree->traces.has_line("dlg_selection_ctrl::OnNM_RClick code: -5 "));
}

}  // namespace
}  // namespace zln
