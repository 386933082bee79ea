// The material library tree: entries copied, list files read into nodes, the tree control filled from
// them, a node made current, "Refresh List", and the generic library's place.
#include <filesystem>

#include "material_browser_fixture.h"
#include "ruby_code.h"
#include "zln/components/skp_name_files.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/foundation/ui/wait_window.h"
#include "zln/materials/material_library_location.h"

namespace {

using zln::cl_material_libtree_material;
// Runs the library tree on a bare browser state, without the dialog around it. A test fills
// libtree_data.items itself or lets add_file_to_list or load_material_libraries do it.
// show_libtree then turns that flat, level-numbered vector into tree control items, each with its
// index in the vector as item data. select_libtree_item takes such an index and copies the node's
// entries into current_material_list. Nodes are therefore tied to the control by position, and the
// vector must not be reordered while the control shows it.
class libtree_test : public zln_test::material_browser_fixture {
protected:
    void SetUp() override {
        material_browser_fixture::SetUp();
        zln::current_application().sketchup_version = "16.0.1";
    }
};

// The nodes as "level name: display|folder|file; ..." lines.
std::string nodes_text(const zln::cl_material_libtree_data& data) {
    std::string out;
    for (const auto& item : data.items) {
        out += std::to_string(item.level) + " " + item.name + ":";
        // An empty folder leaves two bars side by side, as in "*Default Material||*Default
        // Material;", and a node without entries ends at its colon.
        for (const auto& m : item.materials) out += " " + m.display_name + "|" + m.folder + "|" + m.file_name + ";";
        out += "\n";
    }
    return out;
}

TEST(material_entry, a_copy_leaves_out_the_images_and_two_reserved_fields) {
    cl_material_libtree_material entry;
    EXPECT_EQ(1.0, entry.alpha);
    EXPECT_EQ(1.3, entry.ior);
    EXPECT_EQ(-1, entry.list_item);
    EXPECT_EQ(-1, entry.image_index);
    entry.name = "Oak";
    entry.alpha = 0.5;
    entry.reserved_text_3 = "kept back";
    entry.reserved_flag_2 = true;
    entry.reserved_flag_3 = true;
    // Both images are made valid first, so the checks on the copy show that they were left behind
    // and not merely never set.
    entry.image = zln::cl_ximage(4, 4, 24);
    entry.assigned_image = zln::cl_ximage(4, 4, 24);
    cl_material_libtree_material copy(entry);
    EXPECT_EQ("Oak", copy.name);
    EXPECT_EQ(0.5, copy.alpha);
    // This flag is the counterpart of reserved_flag_2: both were set to true and just this one
    // arrives, so a new field needs a deliberate choice in the copy constructor.
    EXPECT_TRUE(copy.reserved_flag_3);
    EXPECT_EQ("", copy.reserved_text_3);
    EXPECT_FALSE(copy.reserved_flag_2);
    EXPECT_FALSE(copy.image.is_valid());
    EXPECT_FALSE(copy.assigned_image.is_valid());
    std::vector<cl_material_libtree_material> list(3);
    EXPECT_EQ(1.3, list[2].ior);
}

// The header row fixes how many leading columns are level columns. A row with text in one of them
// makes a node, and a row whose level columns are all blank is a material of the node made last.
TEST_F(libtree_test, list_files_become_nodes_and_entries) {
    struct list_case {
        const char* name;
        const char* group;
        std::string content;
        std::string nodes;
    };
    // In the first case "Woods" stands in column 0 and gets level 1 because the group holds level
    // 0, while "Oak" and "Stone" in column 1 get level 2. The marble row has only quoted blanks in
    // both level columns, so it becomes an entry of "Stone", the latest node. In the last case no
    // group is given, so "Deep" in column 1 gets level 1.
    const list_case cases[] = {
        {"two level columns; the column's position gives the level", "SketchUp",
         "Lev_1,Lev_2,Name,Display_Name,Folder,Name,\r\nWoods,\r\n\"   \",Oak,\r\n,Stone,\r\n\"   \",\"   \",M-1001,Marble,"
         "Stone,marble.skm,\r\n",
         "0 SketchUp:\n1 Woods:\n2 Oak:\n2 Stone: Marble|Stone|marble.skm;\n"},
        {"'lev_1' ends the count: every row is a material row", "G", "lev_1,Lev_2,Code,Display,Folder,File\nA-1,Brick,walls,brick.skm\n",
         "0 G: Brick|walls|brick.skm;\n"},
        {"blanks around 'Lev_1' do not matter", "G", " Lev_1 ,Code,Display,Folder,File\nTop\n,X-1,Tile, f ,tile.skm\n",
         "0 G:\n1 Top: Tile|f|tile.skm;\n"},
        {"without a group a node sits one level higher", "", "Lev_1,Lev_2,C,D,F,N\n,Deep\n,,C-1,Slate,s,slate.skm\n",
         "1 Deep: Slate|s|slate.skm;\n"},
    };
    for (const auto& c : cases) {
        browser.libtree_data.items.clear();
        browser.add_file_to_list(tree.file("list.csv", c.content), c.group);
        EXPECT_EQ(c.nodes, nodes_text(browser.libtree_data)) << c.name;
    }

    // A material row with no node above it and no group is traced and dropped.
    browser.libtree_data.items.clear();
    capture.clear();
    // "Lost" comes while the node list is still empty, so its parent index is -1. Reading goes on
    // after that: "Node" gets level 0 and takes "Kept".
    browser.add_file_to_list(tree.file("orphan.csv", "Lev_1,C,D,F,N\n,C-1,Lost,x,lost.skm\nNode\n,C-2,Kept,y,kept.skm\n"), "");
    EXPECT_EQ("0 Node: Kept|y|kept.skm;\n", nodes_text(browser.libtree_data));
    EXPECT_EQ(4, capture.error_kind("Cannot get materials for current item. - Parent Index error:  -1, "));

    // A file that cannot be opened adds nothing, not even the group.
    browser.libtree_data.items.clear();
    // The group name is passed here so that a group node added before the file was opened would
    // show up.
    browser.add_file_to_list(tree.path("missing.csv"), "SketchUp");
    EXPECT_TRUE(browser.libtree_data.items.empty());
}

TEST_F(libtree_test, the_tree_follows_the_levels_back_into_earlier_subtrees_and_skips_a_node_without_parent) {
    auto& items = browser.libtree_data.items;
    // A node goes under the item last inserted one level above it. "Under A1x" (index 5, level 3)
    // therefore hangs below "A1x" although "A2" came in between, and "B1" goes under "B", the
    // latest level-0 item.
    items = {{"In Model", 0, {}}, {"A", 0, {}}, {"A1", 1, {}}, {"A1x", 2, {}}, {"A2", 1, {}},
             {"Under A1x", 3, {}}, {"B", 0, {}}, {"Orphan", 2, {}}, {"B1", 1, {}}};
    // "Orphan" finds a level-1 item (A2) of the earlier subtree, as the last inserted at that level.
    browser.selected_tree_item = "A1x";
    browser.show_libtree();
    EXPECT_EQ("In Model #0\nA #1\n  A1 #2\n    A1x #3\n      Under A1x #5\n  A2 #4\n    Orphan #7\nB #6\n  B1 #8\n",
              tree_text());
    EXPECT_EQ("A1x", tree_ctrl.GetItemText(tree_ctrl.GetSelectedItem()));
    // The flag has to be down again once the fill and its selection are done.
    EXPECT_FALSE(browser.busy);

    // A level with nothing inserted one above it is traced and skipped; the rest still comes.
    items = {{"Top", 0, {}}, {"Jump", 2, {}}, {"Child", 1, {}}, {"Child", 1, {}}};
    browser.selected_tree_item = "nothing";
    capture.clear();
    // The second fill must not remember the first one's levels, or "Jump" at level 2 would find an
    // old level-1 item to hang under.
    browser.show_libtree();
    // The numbers skip 1 because item data is the index in the vector, not a count of inserted
    // items. A skipped node must not shift those after it, or selecting one would fetch another
    // node's entries.
    EXPECT_EQ("Top #0\n  Child #2\n  Child #3\n", tree_text());
    EXPECT_EQ(2, capture.error_kind("Incorrect hmenu level encountered 0."));
    EXPECT_EQ("Top", tree_ctrl.GetItemText(tree_ctrl.GetSelectedItem())) << "the first root when no text matched";
    // The match is by text alone, so two nodes of the same name cannot be told apart: indexes 2
    // and 3 both fit, and 3 is selected.
    browser.selected_tree_item = "Child";
    browser.show_libtree();
    EXPECT_EQ(3u, tree_ctrl.GetItemData(tree_ctrl.GetSelectedItem())) << "the last match wins";
}

TEST_F(libtree_test, selecting_a_node_copies_its_entries_and_stores_its_index) {
    browser.libtree_data.items = {{"In Model", 0, {}}, {"Wood", 0, {}}};
    // Entry 0 keeps its default values and only entry 1 gets a name, so the copy is checked for
    // its order as well as its size.
    browser.libtree_data.items[1].materials.resize(2);
    browser.libtree_data.items[1].materials[1].display_name = "Oak";
    browser.show_libtree();
    browser.select_libtree_item(1, 0);
    EXPECT_EQ(1, browser.tree_index);
    EXPECT_EQ(2u, browser.current_material_list.size());
    EXPECT_EQ("Oak", browser.current_material_list[1].display_name);
    EXPECT_EQ(1, zln::get_global_int_value("izl_cur_select_tree_index", 0, 0));
    // Index -1 means no node: the list is emptied and -1 is stored, with no look into the items
    // vector.
    browser.select_libtree_item(-1, -1);
    EXPECT_TRUE(browser.current_material_list.empty());
    EXPECT_EQ(-1, browser.tree_index);

    // Node 0 asks the model for its current material's name; without one the name stays.
    browser.current_display_name = "before";
    // In SketchUp a current material of nil stands for the default material, so there is no name
    // to take over.
    zln_test::ruby("Sketchup.active_model.materials.current = nil");
    browser.select_libtree_item(0, 0);
    EXPECT_EQ(1, browser.model_list_shown);
    EXPECT_EQ("before", browser.current_display_name);
    zln_test::ruby("m = Sketchup.active_model.materials; m.current = m.add('Brick_Red')");
    browser.select_libtree_item(0, 0);
    EXPECT_EQ("Brick_Red", browser.current_display_name);
    // Puts the model's current material back, since this fixture's SetUp loads no fresh model.
    zln_test::ruby("Sketchup.active_model.materials.current = nil");
}

TEST_F(libtree_test, the_libraries_load_once_under_a_wait_window) {
    tree.file("mats/Wood/Oak.skm");
    zln::set_global_String_value("sff_skp_materials_folder", tree.path("mats"), 0);
    zln::get_skm_files(true);
    zln::set_wait_window_maker({});  // the recording window, whatever an earlier test's application installed
    zln::recorded_wait_window_events().clear();
    browser.load_material_libraries();
    // The file's path below the materials folder gives everything here: the folder "Wood" becomes
    // a level-1 node under the "SketchUp" group, and the file name without its extension becomes
    // the display name. An empty file is enough for that.
    EXPECT_EQ("0 In Model:\n0 SketchUp:\n1 Wood: Oak|Wood|Oak.skm;\n", nodes_text(browser.libtree_data));
    const auto& events = zln::recorded_wait_window_events();
    ASSERT_EQ(4u, events.size());
    EXPECT_EQ("Pennacle Materials", events[0].title_or_text);
    EXPECT_EQ("Loading Material Libraries\nThis may take a few minutes the first time.\nPlease wait...", events[0].message);
    EXPECT_EQ(80, events[2].percent);
    EXPECT_EQ("close", events[3].what);
    // A second call must find the libraries present and add nothing, so the three nodes of the
    // first load remain.
    browser.load_material_libraries();
    EXPECT_EQ(3u, browser.libtree_data.items.size());
}

TEST_F(libtree_test, refresh_asks_first_then_empties_the_image_cache_and_makes_the_model_node_current) {
    tree.file("mats/Wood/Oak.skm");
    zln::set_global_String_value("sff_skp_materials_folder", tree.path("mats"), 0);
    zln::get_skm_files(true);
    zln_test::ruby("HostSim.load_model('untitled')");
    browser.load_material_libraries();
    browser.show_libtree();
    // Index 2 is the "Wood" node. Starting away from node 0 lets the test tell a refresh that
    // moves the selection from a cancelled one that leaves it.
    browser.select_libtree_item(2, 0);
    const std::string cache_file = zln::material_image_cache_folder() + "/sub/old.png";
    // The file lies one folder down, so emptying only the top level of the cache would leave it
    // behind.
    std::filesystem::create_directories(zln::material_image_cache_folder() + "/sub");
    if (std::FILE* f = std::fopen(cache_file.c_str(), "w")) std::fclose(f);

    // The answer has to be queued before the click, because the message box takes it while the
    // handler runs.
    zln::queue_message_box_answer(IDCANCEL);
    browser.OnBnClickedRefresh();
    EXPECT_EQ("Rebuild list of Materials?", zln::recorded_message_boxes().back().text);
    EXPECT_EQ("Refresh List", zln::recorded_message_boxes().back().caption);
    EXPECT_TRUE(std::filesystem::exists(cache_file));
    EXPECT_EQ(2, browser.tree_index);
    EXPECT_EQ(1u, browser.current_material_list.size());

    // The file is added after the cancelled try, so "Pine" in the final list shows that the folder
    // was read again.
    tree.file("mats/Wood/Pine.skm");
    zln::queue_message_box_answer(IDOK);
    browser.OnBnClickedRefresh();
    EXPECT_FALSE(std::filesystem::exists(cache_file));
    EXPECT_TRUE(std::filesystem::is_directory(zln::material_image_cache_folder()));
    EXPECT_EQ(0, browser.tree_index);
    EXPECT_EQ(1, browser.model_list_shown);
    EXPECT_EQ("In Model", tree_ctrl.GetItemText(tree_ctrl.GetSelectedItem()));
    // "In Model" holds the open model's materials, of which the default material comes first.
    EXPECT_EQ("0 In Model: *Default Material||*Default Material;\n0 SketchUp:\n1 Wood: Oak|Wood|Oak.skm; Pine|Wood|Pine.skm;\n",
              nodes_text(browser.libtree_data));
}

TEST_F(libtree_test, the_generic_library_is_the_first_place_holding_its_list) {
    // With neither registry value set, the answer is an empty string and not some default path.
    EXPECT_EQ("", zln::get_generic_texture_folder());
    const std::string pennarix = tree.folder("pennarix");
    zln::set_registry_string_data(zln::registry_root::local_machine, "SOFTWARE\\Calverin\\Pennarix\\Location", pennarix, 0);
    // Here the list lies in the "Materials" subfolder, and the folder returned is that subfolder,
    // not the registered one.
    tree.file("pennarix/Materials/texture_list.CSV");
    EXPECT_EQ(pennarix + "/Materials", zln::get_generic_texture_folder());
    const std::string pennacle = tree.folder("pennacle");
    zln::set_registry_string_data(zln::registry_root::local_machine, "SOFTWARE\\Calverin\\Pennacle\\Location", pennacle, 0);
    // This list lies directly in the registered folder. Both places now hold one, and the place
    // registered second wins, so the order of the search decides and not the order of
    // registration.
    tree.file("pennacle/texture_list.CSV");
    EXPECT_EQ(pennacle + "/texture_list.CSV", zln::get_generic_texture_list_file());
    EXPECT_EQ(pennacle, zln::get_generic_texture_folder());
}

}  // namespace
