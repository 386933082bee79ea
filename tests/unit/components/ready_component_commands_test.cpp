// The ready-made component browser as the user drives it: the product's two dialogs opened by name
// against the local TLS server, the tree and picture list following the choice, placing, the names the
// model's components get, the pictures trimmed and squared.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "dialog_runtime/dialog_fixture.h"
#include "net/script_server.h"
#include "platform/gfx/window_painting.h"
#include "platform/net/http_transfer.h"
#include "layout_check.h"
#include "png_reference.h"
#include "product_dialogs/product_dialog_sources.h"
#include "ruby_code.h"
#include "zln/components/component_list.h"
#include "zln/components/component_picture.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/ui/message_box_hook.h"

namespace zln {
namespace {

std::string fixture_path(const std::string& name) { return std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/net/" + name; }

// The name is built from a prefix for the kind and the component's own name, with blanks turned
// into underscores.
TEST(ReadyComponentNames, TheModelsComponentNameFollowsTheKind) {
    struct name_case {
        const char* type;
        const char* sub_type;
        const char* name;
        const char* expected;
    };
    // A word that repeats the kind is dropped, so "Floor Light" gives ZLN_Light_Floor, but "Lamp"
    // stays in ZLN_Light_Desk_Lamp. Furniture adds no kind. A name that already has the prefix is
    // left as it is. In the last case the kind comes from the sub-type, the two inner blanks give
    // two underscores and the blank at the end is dropped.
    const name_case cases[] = {
        {"Lights", "Floor", "Floor Light", "ZLN_Light_Floor"},
        {"Lights", "Desk", "Desk Lamp", "ZLN_Light_Desk_Lamp"},
        {"Trees", "Leafy", "Oak Tree", "ZLN_Tree_Oak"},
        {"Furniture", "Seats", "Chair", "ZLN_Chair"},
        {"Lights", "Spot", "ZLN_Light_Spot", "ZLN_Light_Spot"},
        {"Mirrors", "Wall", "Round Mirror", "ZLN_Mirror_Round"},
        {"Fixtures", "Lights", "Wall  Lamp ", "ZLN_Light_Wall__Lamp"},
    };
    for (const auto& c : cases) {
        cl_url_component component;
        component.type = c.type, component.sub_type = c.sub_type, component.name = c.name;
        EXPECT_EQ(c.expected, ready_component_skp_name(component)) << c.name;
    }
}

TEST(ReadyComponentPictures, AWhiteBorderIsTrimmedAndThePictureSquared) {
    cl_fast_image picture, squared;
    ASSERT_GE(picture.Load(fixture_path("component_lamp.png")), 0);
    ASSERT_TRUE(trim_and_square_component_picture(picture, squared));
    EXPECT_EQ(20, squared.GetWidth());
    EXPECT_EQ(20, squared.GetHeight());
    const std::string reference = std::string(ZLN_SOURCE_DIR) + "/tests/unit/components/references/component_lamp_squared.png";
    // With ZLN_UPDATE_REFERENCES=1 the present result becomes the reference and is then compared
    // with itself, so such a run proves nothing about the pixels; look at the new picture before
    // keeping it.
    if (const char* update = std::getenv("ZLN_UPDATE_REFERENCES"); update && std::string(update) == "1") {
        ASSERT_GE(squared.Save(reference, CImage::save_format::png), 0);
    }
    cl_fast_image expected;
    ASSERT_GE(expected.Load(reference), 0);
    // The sizes are asserted first, so the loop below never reads a pixel outside either picture.
    ASSERT_EQ(expected.GetWidth(), squared.GetWidth());
    ASSERT_EQ(expected.GetHeight(), squared.GetHeight());
    // The mask drops the top byte and compares the 24 colour bits only. ASSERT stops at the first
    // pixel that differs and names its place.
    for (int y = 0; y < squared.GetHeight(); ++y)
        for (int x = 0; x < squared.GetWidth(); ++x)
            ASSERT_EQ(expected.get_pixel(x, y) & 0xFFFFFF, squared.get_pixel(x, y) & 0xFFFFFF) << x << "," << y;

    // An all-white picture has nothing to trim down to, so it comes back at its full 8 by 8 size
    // and counts as a success.
    cl_fast_image white, white_squared;
    ASSERT_GE(white.Load(fixture_path("component_white.png")), 0);
    ASSERT_TRUE(trim_and_square_component_picture(white, white_squared)) << "kept whole";
    EXPECT_EQ(8, white_squared.GetWidth());
    EXPECT_EQ(8, white_squared.GetHeight());
    EXPECT_EQ(0xFFFFFFu, white_squared.get_pixel(3, 7) & 0xFFFFFF);
    cl_fast_image empty;
    // A picture that was never loaded is the case that fails.
    EXPECT_FALSE(trim_and_square_component_picture(empty, white_squared));
}

// Opens the product's dialogs against a script server shared by the suite. The component list, the
// globals, the message box record and the recorded Ruby calls belong to the process, so SetUp
// brings them to a known state before each test fills them again.
class ready_commands_test : public dialog_test {
protected:
    // Runs once after the last test of the suite, since starting a server for each test is not
    // needed.
    static void TearDownTestSuite() { zln_test::stop_shared_script_servers(); }
    void SetUp() override {
        dialog_test::SetUp();
        // The dialog sources are set up after the base fixture and dropped before it, which is why
        // they sit in an optional.
        sources.emplace();
        ASSERT_TRUE(server.is_running());
        // Lets the client accept the certificate of the local TLS server.
        env.set("ZLN_CA_FILE", server.ca_file);
        set_global_String_value("scomm_server_address", server.url("/"), 0);
        clear_message_box_record();
        // This is the one list the dialogs use, so it is emptied in memory and on disk. A list
        // file or picture left by an earlier test could otherwise stand in for a download that
        // this test expects.
        cl_component_list& list = lumetra_ready_component_list();
        list.components.clear();
        list.tree_items.clear();
        list.list_ready = false;
        std::filesystem::remove(list.list_file);
        clear_folder(list.image_folder, true, "");
        // Tests count the Ruby calls from zero.
        zln_test::ruby("ExtensionScripts.clear");
    }
    void TearDown() override {
        // The dialogs are closed while their sources still exist.
        close_open_dialogs_last_first();
        sources.reset();
        dialog_test::TearDown();
    }
    // Answers the list request with one component per line, in two sub-types of Lights. The
    // differences are deliberate: only Desk Lamp has a category, and the address of Reading Lamp
    // has an escaped "&amp;". Further lines can be appended through extra.
    void serve_list(const std::string& extra = "") {
        const std::string picture = server.url("/files/component_lamp.png");
        const std::string file = server.url("/files/sample.txt");
        server.set_reply("get_3d_warehouse_list.php",
                         "<type=Lights><sub_type=Desk><name=Desk Lamp><mid=1><download_url=" + file + "><image_url=" +
                             picture + "><category=Spot>\n"
                             "<type=Lights><sub_type=Desk><name=Reading Lamp><mid=2><download_url=" + file +
                             "?a=1&amp;b=2><image_url=" + picture + ">\n"
                             "<type=Lights><sub_type=Floor><name=Floor Light><mid=3><download_url=" + file +
                             "><image_url=" + picture + ">\n" + extra);
    }
    // Returns the page inside the tab box, not the frame, because the commands and controls under
    // test belong to the page. It may return null, so callers assert on it.
    cl_dynamic_dialog* open_browser() {
        cl_dynamic_dialog* frame = dlg_load_dialog("lumetra_ready_components", nullptr).dialog;
        EXPECT_NE(nullptr, frame);
        cl_dynamic_dialog* page = find_open_dialog("tplan_load_from_url_tab1");
        EXPECT_NE(nullptr, page) << "the tab box loads the page";
        return page;
    }
    static void run(cl_dynamic_dialog* page, const std::string& sub_command) {
        run_dc_command(page, "dc_lights_import", 1, sub_command, "");
    }
    // A missing control gives the same empty text as an empty one, and longer texts are cut at 127
    // characters.
    static std::string control_text(cl_dynamic_dialog* page, const char* sid) {
        char text[128] = {};
        if (cl_dialog_item* item = page->get_control(sid)) ::GetWindowText(item->m_hWnd, text, sizeof text);
        return text;
    }
    // Tree items are numbered in the order they were added, parents before children: with the
    // standard list 0 is Lights, 1 is Desk and 2 is Floor. The index is not checked, so the list
    // must be loaded first.
    static HTREEITEM node(int index) {
        return reinterpret_cast<HTREEITEM>(lumetra_ready_component_list().tree_items[index].value);
    }

    std::optional<product_dialog_sources> sources;
    zln_test::script_server& server = zln_test::shared_script_server(true);
    zln_test::environment_override env;
};

TEST_F(ready_commands_test, the_browser_finds_the_remembered_sub_type_and_follows_tree_and_picture_choices) {
    serve_list();
    // The remembered choice has to be in the globals before the dialog opens, because the page
    // reads it while opening.
    set_global_String_value(url_category_global, "Lights", 0);
    set_global_String_value(url_subcategory_global, "Floor", 0);
    set_global_String_value(url_list_item_global, "Floor Light", 0);
    set_global_int_value("ilu_url_compoment_mode", 1, 0);
    cl_dynamic_dialog* page = open_browser();
    ASSERT_NE(nullptr, page);
    cl_component_list& list = lumetra_ready_component_list();
    ASSERT_EQ(3u, list.components.size()) << "init loaded the list";
    // Three nodes for three components is a coincidence: one type and its two sub-types.
    ASSERT_EQ(3u, list.tree_items.size());
    cl_tree_ctrl_box* tree = page->get_tree_control("tree_select");
    cl_thumbnail_box* thumbs = page->get_thumbnail_box("thumbnail");
    ASSERT_TRUE(tree && thumbs);
    EXPECT_EQ(node(2), tree->tree.GetSelectedItem()) << "post_init selected the remembered Floor node";

    // The tree's selection runs tree_select: the Desk pictures, fetched once into the picture folder.
    tree->tree.SelectItem(node(1));
    EXPECT_EQ("Desk", get_global_String_value(url_subcategory_global, 0, 0));
    // Selecting Desk leaves out Floor Light, the third component.
    ASSERT_EQ(2, thumbs->list.GetItemCount());
    EXPECT_TRUE(list.list_ready);
    // The file is named after the component and ends in .jpg, although the server's picture is a
    // PNG.
    EXPECT_EQ(list.image_folder + "/Desk Lamp.jpg", list.components[0].image_file);
    EXPECT_TRUE(std::filesystem::exists(list.components[0].image_file));
    EXPECT_EQ(2, thumbs->thumbnails.GetImageCount());

    // Choosing a picture runs thumb_select, and Place has something to place.
    thumbs->list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Item 1 is the second Desk picture, Reading Lamp.
    EXPECT_EQ("Reading Lamp", get_global_String_value(url_list_item_global, 0, 0));
    EXPECT_EQ("Reading Lamp", control_text(page, "image_name"));
    EXPECT_TRUE(::IsWindowEnabled(control_of(*page, "place")));

    run(page, "place_selected");
    EXPECT_EQ("ZLN_Light_Reading_Lamp", get_global_String_value("sff_skp_scomponent", 0, 0));
    // The "&amp;" of the list has become a plain "&" in the address handed on for placing.
    EXPECT_EQ(server.url("/files/sample.txt") + "?a=1&b=2", get_global_String_value("sff_skp_urlpath", 0, 0));
    // Desk Lamp's "Spot" must not carry over to an entry without a category.
    EXPECT_EQ("Omni", get_global_String_value("sff_skp_component_light_category", 0, 0)) << "no category given";
    EXPECT_EQ("Lumetra_Ready", get_global_String_value("sff_skp_class", 0, 0));
    EXPECT_EQ("Reading Lamp", get_global_String_value("slu_current_render_ready_name", 0, 0));
    EXPECT_EQ("1", zln_test::ruby_text("ExtensionScripts.calls.count { |c| c.first == :rb_place_url_component }"));
    // This command fills the same globals as placing does but makes no Ruby call, so the count
    // stays at 1.
    run(page, "get_selected_component");
    EXPECT_EQ("1", zln_test::ruby_text("ExtensionScripts.calls.count { |c| c.first == :rb_place_url_component }"))
        << "only prepared";

    // With this global at 1 the picture selected above does not count as a choice: the component
    // name is emptied and the user gets a message. It is set back to 0 afterwards so that the
    // later steps are not affected.
    set_global_int_value("ilu_lamps_tab", 1, 0);
    run(page, "double_clicked_item");
    EXPECT_EQ("", get_global_String_value("sff_skp_scomponent", 0, 0));
    ASSERT_FALSE(recorded_message_boxes().empty());
    EXPECT_EQ("No Component is selected to place.", recorded_message_boxes().back().text);
    set_global_int_value("ilu_lamps_tab", 0, 0);

    // Spelled with a capital, this is not one of the page's commands and must be reported as an
    // error.
    run(page, "Init");
    EXPECT_EQ(2, traces.error_kind("Command not known: Init"));
    EXPECT_EQ(0, count_lines("not built yet"));

    // The frame is drawn rather than the page, so the reference covers the tab box too. The caller
    // owns the bitmap and has to delete it.
    HBITMAP picture = gfx::render_window_to_bitmap(find_open_dialog("lumetra_ready_components")->m_hWnd);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/components/references/lumetra_ready_components.png"));
    ::DeleteObject(picture);

    // Shrinking the tree takes the choice away, and everything that depended on it is cleared: the
    // pictures, the name and the Place button.
    run(page, "shrink_tree");
    EXPECT_EQ(0, thumbs->list.GetItemCount());
    EXPECT_EQ("", control_text(page, "image_name"));
    EXPECT_FALSE(::IsWindowEnabled(control_of(*page, "place"))) << "nothing to place";
    // Each list and picture download must have closed its handle.
    EXPECT_EQ(0, platform::open_http_handle_count());
}

// No server to ask: the user is told once that the list could not be fetched, and why; the dialog shows
// empty boxes, and Place waits for something to place.
TEST_F(ready_commands_test, without_a_server_the_user_is_told_once_why_and_place_waits) {
    // Replaces the address from SetUp before the dialog opens. Nothing is expected to listen on
    // this port, so the connection fails at once instead of timing out.
    set_global_String_value("scomm_server_address", "http://127.0.0.1:9/", 0);
    cl_dynamic_dialog* page = open_browser();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(lumetra_ready_component_list().components.empty());
    // Counts by part of the text, so a second message with a different reason would be noticed
    // too.
    EXPECT_EQ(1, std::count_if(traces.errors.begin(), traces.errors.end(), [](const auto& error) {
                  return error.second.find("Could not get 3D Warehouse list.") != std::string::npos;
              }));
    // The last sentence is libcurl's own text for a refused connection.
    EXPECT_EQ(2, traces.error_kind("Could not get 3D Warehouse list.\n\nYou need an Internet Connection to use the "
                                   "Lumetra Ready Wizard.\n\nCouldn't connect to server."))
        << "shown to the user, with the reason";
    EXPECT_FALSE(::IsWindowEnabled(control_of(*page, "place")));
    EXPECT_EQ(0, count_lines("bool globals should start with 'b': ''"));
    cl_dynamic_dialog* frame = find_open_dialog("lumetra_ready_components");
    // The empty dialog still has to be laid out without faults.
    EXPECT_EQ(std::vector<std::string>{}, zln_test::layout_faults(frame->m_hWnd));
    HBITMAP picture = gfx::render_window_to_bitmap(frame->m_hWnd);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/components/references/lumetra_ready_components_offline.png"));
    ::DeleteObject(picture);
}

TEST_F(ready_commands_test, no_remembered_choice_expands_every_node) {
    // A second type makes two root nodes, so the check at the end covers more than one. The added
    // entry has no addresses at all.
    serve_list("<type=Trees><sub_type=Leafy><name=Oak Tree><mid=4>");
    cl_dynamic_dialog* page = open_browser();
    ASSERT_NE(nullptr, page);
    cl_tree_ctrl_box* tree = page->get_tree_control("tree_select");
    ASSERT_NE(nullptr, tree);
    // The first entry became the remembered choice while the list was read: post_init finds it.
    EXPECT_EQ("Desk Lamp", get_global_String_value(url_list_item_global, 0, 0));
    // Node 1 is Desk, the sub-type of the first entry.
    EXPECT_EQ(node(1), tree->tree.GetSelectedItem());
    // No node has this name, so running post_init again finds nothing to select and expands the
    // tree instead.
    set_global_String_value(url_subcategory_global, "Nowhere", 0);
    run(page, "post_init");
    // Walks the root nodes, Lights and Trees; the sub-types below them have no children to expand.
    for (HTREEITEM item = tree->tree.GetRootItem(); item; item = tree->tree.GetNextSiblingItem(item))
        EXPECT_TRUE(tree->tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(ready_commands_test, server_names_and_addresses_cannot_leave_the_picture_folder_or_the_web) {
    const std::string picture = server.url("/files/component_lamp.png");
    // The first name would climb out of the picture folder if it were used as a path, and the
    // second entry points at a local file instead of the web.
    server.set_reply("get_3d_warehouse_list.php",
                     "<type=Odd><sub_type=Names><name=../x><mid=1><download_url=" + picture + "><image_url=" + picture +
                         ">\n<type=Odd><sub_type=Names><name=Local><mid=2><download_url=file:///etc/passwd>"
                         "<image_url=file:///etc/passwd>\n");
    cl_dynamic_dialog* page = open_browser();
    ASSERT_NE(nullptr, page);
    cl_component_list& list = lumetra_ready_component_list();
    cl_tree_ctrl_box* tree = page->get_tree_control("tree_select");
    cl_thumbnail_box* thumbs = page->get_thumbnail_box("thumbnail");
    ASSERT_TRUE(tree && thumbs);
    tree->tree.SelectItem(node(1));
    // Both entries are listed, even the one whose picture is refused.
    ASSERT_EQ(2, thumbs->list.GetItemCount());
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(list.image_folder))
        saved.push_back(entry.path().filename().string());
    // The leading dot and the slash are escaped, giving %2E and %2f, while the second dot can
    // stay: without a slash the result is a single file name.
    EXPECT_EQ((std::vector<std::string>{"%2E.%2fx.jpg"}), saved) << "one plain name inside the picture folder";
    EXPECT_FALSE(std::filesystem::exists(list.warehouse_folder + "/x.jpg"));
    EXPECT_TRUE(count_lines("No picture for Local: the picture address is not http or https: file:///etc/passwd"));

    // Item 1 is Local, whose download address is a file address. Choosing it and asking to place
    // it must leave the component name empty and make no Ruby call.
    thumbs->list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    run(page, "place_selected");
    EXPECT_EQ("", get_global_String_value("sff_skp_scomponent", 0, 0)) << "not offered for placing";
    EXPECT_EQ("0", zln_test::ruby_text("ExtensionScripts.calls.count { |c| c.first == :rb_place_url_component }"));
    auto requests = server.requests();
    // The refused address must not reach the server in any other form either.
    for (const auto& r : requests) EXPECT_FALSE(zln_test::holds(r, "passwd")) << r;
}

// The commands are sent from an unrelated dialog. "Init" is an error when the browser's page is
// open, but here it must pass silently.
TEST_F(ready_commands_test, without_the_page_open_the_command_does_nothing) {
    auto caller = make_dialog("tplan_caller");
    add(*caller, 13, "go", {10, 10, 60, 24}, "Go");
    cl_dynamic_dialog* d = open(std::move(caller));
    run_dc_command(d, "dc_lights_import", 1, "Init", "");
    run_dc_command(d, "dc_get_components", 1, "x", "");
    // A negative result means that no such error was recorded.
    EXPECT_LT(traces.error_kind("Command not known"), 0);
    EXPECT_EQ(0, count_lines("not built yet"));
}

}  // namespace
}  // namespace zln
