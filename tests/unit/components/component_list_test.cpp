// Ready-made component lists: the parser, the freshness check against the local TLS server, the list
// file kept when the server is gone, and the tree of types and sub-types.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <filesystem>

#include "dialog_language/dcl_fixture.h"
#include "dialog_runtime/dialog_fixture.h"
#include "net/script_server.h"
#include "platform/net/http_transfer.h"
#include "zln/components/component_list.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

// Gives the fixture's modification time as Unix seconds. The file clock may count from another
// epoch, so to_sys converts it first; without that the result could not be compared with a
// Last-Modified date or handed to utime.
std::int64_t fixture_seconds(const std::string& name) {
    auto when = std::filesystem::last_write_time(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/net/" + name);
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(when).time_since_epoch()).count();
}

// Sets access and modification time together, so a test can place a local file on either side of
// the served fixture's date.
void set_file_seconds(const std::string& path, std::int64_t seconds) {
    struct utimbuf times {static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
    ::utime(path.c_str(), &times);
}

TEST(ComponentListParser, ReadsEntriesAsTheServerWritesThem) {
    struct parse_case {
        // Shown by SCOPED_TRACE when a check fails, since every row runs through the same lines
        // below.
        const char* what;
        const char* text;
        std::vector<std::vector<std::string>> entries;  // type, sub-type, name, help, download, image, category
    };
    // The single-bracket form drops one character after the equals sign: "[help_text= Bright]"
    // gives "Bright", but "[help_text=Bright]" gives "right". The double-bracket form drops
    // nothing, so "[[help_text=two]]" gives "two". Optional tags that are absent come back as
    // empty strings. An entry lacking a required tag stops the parse, so in that row the complete
    // third entry is lost as well and only "First" remains.
    const parse_case cases[] = {
        {"help text after a blank", "<type=Lights><sub_type=Desk><name=Lamp><mid=1>[help_text= Bright]",
         {{"Lights", "Desk", "Lamp", "Bright", "", "", ""}}},
        {"help text without the blank loses its first character", "<type=L><sub_type=D><name=N><mid=1>[help_text=Bright]",
         {{"L", "D", "N", "right", "", "", ""}}},
        {"the double-bracket value wins", "<type=L><sub_type=D><name=N><mid=1>[help_text= one][[help_text=two]]",
         {{"L", "D", "N", "two", "", "", ""}}},
        {"only the double-bracket one", "<type=L><sub_type=D><name=N><mid=1>[[help_text=two]]", {{"L", "D", "N", "two", "", "", ""}}},
        {"entities and every optional tag",
         "<type=Trees>\n<sub_type=Leafy>\n<name=&quot;Oak&quot;>\n<mid=7>\n<download_url=https://h/x?a=1&amp;b=2>"
         "<image_url=https://h/oak.png><category=Spot><video_url=v><webpage_url=w><description_url=d>[[description_html=<b>]]",
         {{"Trees", "Leafy", "\"Oak\"", "", "https://h/x?a=1&b=2", "https://h/oak.png", "Spot"}}},
        {"a missing optional tag is not taken from the neighbour",
         "<type=L><sub_type=A><name=First><mid=1><type=L><sub_type=B><name=Second><mid=2><category=Spot>[help_text= H]",
         {{"L", "A", "First", "", "", "", ""}, {"L", "B", "Second", "H", "", "", "Spot"}}},
        {"a missing required tag ends the parse",
         "<type=L><sub_type=A><name=First><mid=1><type=L><sub_type=B><mid=2><type=L><sub_type=C><name=Third><mid=3>",
         {{"L", "A", "First", "", "", "", ""}}},
        {"a value without its end runs to the text's end", "<type=L><sub_type=A><name=N><mid=1><category=Omni",
         {{"L", "A", "N", "", "", "", "Omni"}}},
        {"no entry at all", "<html>nothing</html>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parsed = parse_component_list_text(c.text);
        // Must be fatal: the loop below indexes c.entries by the parsed count and would run past
        // its end if the sizes differed.
        ASSERT_EQ(c.entries.size(), parsed.size());
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            const auto& p = parsed[i];
            EXPECT_EQ(c.entries[i], (std::vector<std::string>{p.type, p.sub_type, p.name, p.help_text, p.download_url,
                                                               p.image_url, p.category}));
            // The parser leaves every entry outside the tree; fill_component_tree is what assigns
            // an index later.
            EXPECT_EQ(-1, p.tree_index);
        }
    }
    // The same two entries with and without line breaks, including a CRLF and a blank line, must
    // parse alike. Comparing the second name shows that the parser found its way past the first
    // entry in both texts.
    auto one_line = parse_component_list_text("<type=A><sub_type=B><name=C><mid=1><type=A><sub_type=B><name=D><mid=2>");
    auto per_line = parse_component_list_text("<type=A>\r\n<sub_type=B>\n<name=C>\n<mid=1>\n\n<type=A><sub_type=B>\n<name=D><mid=2>\n");
    ASSERT_EQ(2u, one_line.size());
    ASSERT_EQ(2u, per_line.size());
    EXPECT_EQ(one_line[1].name, per_line[1].name);
}

TEST(ComponentListParser, OnlyHttpAddressesCount) {
    // The scheme is matched without regard to case, and both slashes are needed: "https:/h" is
    // refused.
    for (const char* good : {"http://h/x", "https://h/x", "HTTPS://h/x"}) EXPECT_TRUE(is_http_address(good)) << good;
    for (const char* bad : {"file:///etc/passwd", "ftp://h/x", "/etc/passwd", "", "https:/h"})
        EXPECT_FALSE(is_http_address(bad)) << bad;
}

class component_list_net_test : public ::testing::Test {
protected:
    // The script server is shared by the tests of this suite, so it is stopped once after the last
    // of them and not in a per-test TearDown.
    static void TearDownTestSuite() { zln_test::stop_shared_script_servers(); }
    // A fatal failure here keeps the test body from running, so no test goes on without a server.
    // The globals are emptied before the address is set; the other order would wipe the address,
    // and values remembered by an earlier test could satisfy a later check.
    void SetUp() override {
        ASSERT_TRUE(server.is_running());
        env.set("ZLN_CA_FILE", server.ca_file);
        global_variables().remove_all();
        set_global_String_value("scomm_server_address", server.url("/"), 0);
    }
    // Only a reference, because the server outlives the single test; the environment override and
    // the folder are created anew for each one.
    zln_test::script_server& server = zln_test::shared_script_server(true);
    zln_test::environment_override env;
    zln_test::temp_tree folder;
};

TEST_F(component_list_net_test, the_newer_check_asks_with_head_and_compares_last_modified) {
    const std::string address = server.url("/files/sample.txt");
    // The server is expected to report the fixture's own modification time, so the dates below are
    // set relative to it.
    const std::int64_t served = fixture_seconds("sample.txt");
    EXPECT_TRUE(is_url_newer_than_disk_file(address, folder.path("missing.txt")));
    EXPECT_TRUE(server.requests().empty()) << "a missing file needs no question";

    std::string local = folder.file("local.txt", "old");
    // A minute either way keeps the result clear of rounding, as Last-Modified carries whole
    // seconds only.
    set_file_seconds(local, served - 60);
    EXPECT_TRUE(is_url_newer_than_disk_file(address, local)) << "older than the server's";
    set_file_seconds(local, served + 60);
    EXPECT_FALSE(is_url_newer_than_disk_file(address, local)) << "newer than the server's";
    auto requests = server.requests();
    // One request per comparison. A HEAD followed by a GET would make more than two.
    ASSERT_EQ(2u, requests.size());
    for (const auto& r : requests) {
        EXPECT_TRUE(zln_test::holds(r, R"("method":"HEAD")")) << r;
        EXPECT_TRUE(zln_test::holds(r, R"("user-agent":"MyAgent")")) << r;
    }

    zln_test::trace_capture traces;
    // The local file is still dated a minute after the fixture, which gave false above, so true
    // here comes from the missing header and not from the file's age.
    EXPECT_TRUE(is_url_newer_than_disk_file(server.url("/php/get_3d_warehouse_list.php?class=x"), local))
        << "a reply without Last-Modified";
    EXPECT_TRUE(traces.has_line("LAST ERROR: 12150"));
    // The opposite of the missing header: with no reply at all the answer is false, so a stored
    // file is not taken for outdated while offline.
    EXPECT_FALSE(is_url_newer_than_disk_file("https://127.0.0.1:" + std::to_string(zln_test::refused_port()) + "/x", local))
        << "an unreachable server keeps the file";
    // Covers the failed connection too: each path above has to close the handles it opened.
    EXPECT_EQ(platform::open_http_handle_count(), 0);
}

// Entries 0 to 3, whose order the tests below rely on. The last has an empty type: the parser
// keeps it as a component, but the tree leaves it out.
const char* const three_lights =
    "<type=Lights><sub_type=Desk><name=Desk Lamp><mid=1>"
    "<type=Lights><sub_type=Desk><name=Reading Lamp><mid=2>"
    "<type=Lights><sub_type=Floor><name=Floor Light><mid=3>"
    "<type=><sub_type=X><name=Nowhere><mid=4>";

TEST_F(component_list_net_test, the_list_is_fetched_and_kept_when_the_server_is_gone) {
    server.set_reply("get_3d_warehouse_list.php", three_lights);
    zln_test::trace_capture traces;
    cl_component_list list("Lumetra Ready");
    EXPECT_EQ(get_appdata_folder() + "/ZLN/Warehouse_Components/Lumetra Ready_Components.html", list.list_file);
    EXPECT_TRUE(std::filesystem::is_directory(list.image_folder));
    // Removes a list left by an earlier run, so the components counted below have to come from the
    // reply set above.
    std::filesystem::remove(list.list_file);
    EXPECT_EQ(0, list.get_3d_warehouse_components());
    ASSERT_EQ(4u, list.components.size()) << ::testing::PrintToString(traces.errors);
    EXPECT_EQ("Desk Lamp", get_global_String_value(url_list_item_global, 0, 0)) << "the first entry is remembered";
    EXPECT_EQ("Lights", get_global_String_value(url_category_global, 0, 0));
    auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // Looks at the last request only, so the check does not depend on whether others came before
    // it.
    EXPECT_TRUE(zln_test::holds(requests.back(), "/php/get_3d_warehouse_list.php")) << requests.back();
    // The name given to the constructor is sent as the class, with its blank escaped as %20.
    EXPECT_TRUE(zln_test::holds(requests.back(), "class=Lumetra%20Ready")) << requests.back();

    // The server stops answering: the stored list stays and is read again, with no error shown.
    set_global_String_value("scomm_server_address", "https://127.0.0.1:" + std::to_string(zln_test::refused_port()) + "/", 0);
    // Both the traces and the components are cleared, so the four entries must be read from the
    // stored file and an error from the first fetch cannot be counted here.
    traces.clear();
    list.components.clear();
    EXPECT_EQ(0, list.get_3d_warehouse_components());
    EXPECT_EQ(4u, list.components.size());
    EXPECT_TRUE(traces.errors.empty());
    EXPECT_TRUE(std::filesystem::exists(list.list_file));

    // Without a stored list, the error says why.
    std::filesystem::remove(list.list_file);
    list.components.clear();
    list.get_3d_warehouse_components();
    EXPECT_TRUE(list.components.empty());
    // The message is built with the list's own name, the one passed to the constructor.
    EXPECT_EQ(2, traces.error_kind("Could not get 3D Warehouse list.\n\nYou need an Internet Connection to use the Lumetra Ready Wizard."));
    EXPECT_EQ(platform::open_http_handle_count(), 0);
}

class component_tree_test : public dialog_test {};

// Entry 0 creates the type node "Lights" (item 0) and the sub-type node "Desk" (item 1). Entry 1
// finds both and only adds itself to item 1, entry 2 creates "Floor" (item 2) under the same type,
// and entry 3 is skipped. That makes three nodes for four components.
TEST_F(component_tree_test, one_type_node_two_sub_type_nodes_and_only_the_first_desk_holds_the_index) {
    zln_test::dcl_tree descriptions;
    descriptions.plain("tplan", "tplan_component_tree.dcl",
                       "tplan_component_tree : dialog { modeless = 1; "
                       "list_tree_nochk { sid = \"tree_select\"; width = 40; height = 10; } }\n");
    cl_dynamic_dialog* d = dlg_load_dialog("tplan_component_tree", nullptr).dialog;
    ASSERT_NE(nullptr, d);
    cl_tree_ctrl_box* box = d->get_tree_control("tree_select");
    // The tree control needs a real window before items can be inserted, so the test stops here if
    // the dialog did not create one.
    ASSERT_TRUE(box && box->tree.m_hWnd);

    cl_component_list list("Tree_Test");
    // Filled straight from the parser, so this test needs neither a server nor a stored list.
    list.components = parse_component_list_text(three_lights);
    list.fill_component_tree(d);
    ASSERT_EQ(3u, list.tree_items.size());
    // A type node carries its title in name and has an empty text; a sub-type node carries its
    // title in text.
    EXPECT_EQ((std::vector<std::string>{list.tree_items[0].name, list.tree_items[0].text, list.tree_items[1].text,
                                        list.tree_items[2].text}),
              (std::vector<std::string>{"Lights", "", "Desk", "Floor"}));
    EXPECT_TRUE(list.tree_items[0].child_indexes.empty());
    // child_indexes holds positions in components, whereas tree_index below is a position in
    // tree_items: component 0 points to item 1, and item 1 lists components 0 and 1.
    EXPECT_EQ((std::vector<int>{0, 1}), list.tree_items[1].child_indexes);
    EXPECT_EQ((std::vector<int>{2}), list.tree_items[2].child_indexes);
    EXPECT_EQ(1, list.components[0].tree_index);
    EXPECT_NE(nullptr, list.components[0].tree_handle);
    EXPECT_EQ(-1, list.components[1].tree_index) << "the second Desk holds no index";
    EXPECT_EQ(nullptr, list.components[1].tree_handle);
    EXPECT_EQ(2, list.components[2].tree_index);
    EXPECT_EQ(-1, list.components[3].tree_index) << "an empty type is in no node";
    // The node's value is its tree handle stored as an integer, hence the cast back.
    auto desk = reinterpret_cast<HTREEITEM>(list.tree_items[1].value);
    EXPECT_EQ(desk, list.components[0].tree_handle);
    // The item data leads from a tree node back to its position in tree_items, here 1 for "Desk".
    EXPECT_EQ(1, static_cast<int>(box->tree.GetItemData(desk)));
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(list.tree_items[0].value), box->tree.GetParentItem(desk));
    // The label-editing style must be off, so the user cannot rename nodes in place.
    EXPECT_EQ(0u, box->tree.GetStyle() & TVS_EDITLABELS);
}

}  // namespace
}  // namespace zln
