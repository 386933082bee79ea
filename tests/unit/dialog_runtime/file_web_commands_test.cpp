// The dialog commands that reach outside the dialog: file and folder pickers into a control and a global
// (also through the Ruby side's own panel), the logs, the maker's pages and the advertisement image.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// The image box header first, as the image box tests have it: it does not compile after some of the others.
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "dialog_fixture.h"
#include "net/script_server.h"
#include "platform/gfx/window_painting.h"
#include "platform/process/shell_open.h"
#include "platform/win/afx/common_dialogs.h"
#include "platform/win/dialogs/message_box.h"
#include "png_reference.h"
#include "process/process_test_support.h"
#include "timing.h"
#include "zln/dialog_commands/file_web_commands.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/net/php_call.h"

namespace zln {
namespace {

// Binary mode keeps the bytes as they are, so pictures can be compared exactly. A missing file
// reads as an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opens one dialog with an edit box "path" and an image box "ad", and runs commands on it by name.
// Both are kept as raw pointers, usable while the dialog is open. Globals and the Ruby side's
// answer outlive a test, so SetUp resets them before each one.
class file_commands_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        auto dialog = make_dialog("tplan_paths");
        add(*dialog, 6, "path", {40, 5, 190, 17}, "Path:", 1);
        ad = add<cl_image_box>(*dialog, 9, "ad", {40, 25, 100, 60});
        d = open(std::move(dialog));
        set_global_String_value("stplan_path", "", 0);
        set_global_bool_value("bzln_use_openpanel_for_browse", false, 0);
        // With nil the Ruby panel behaves as cancelled until a test sets an answer.
        ruby("ExtensionScripts.browse_file_answer = nil");
    }
    void TearDown() override {
        set_global_bool_value("bzln_use_openpanel_for_browse", false, 0);
        // The derived web page tests register a program for https. Clearing it here covers them
        // without a TearDown of their own.
        platform::set_association("https", "");
        dialog_test::TearDown();
    }

    // Runs the command on the dialog with the parameters as written in a description.
    int run(const std::string& name, const std::vector<std::string>& parameters) {
        // The command is built as the dialog would build it, with the dialog's first item as its
        // source. The result is handed back unchanged: 0 lets the list of commands go on, -1 stops
        // it.
        cl_dialog_command_line line(name);
        for (const auto& p : parameters) line.add_parameter(p, 0);
        cl_dialog_command command(&line, d, d->first_item());
        return command.run_command();
    }
    std::string shown() { return win::inspect_window(control_of(*d, "path")).text; }
    // Keeps the recorded calls of rb_browse_file and drops the name from each, leaving the
    // argument lists as Ruby prints them.
    std::string browse_calls() {
        return ruby_text("ExtensionScripts.calls.select { |c| c.first == :rb_browse_file }.map { |c| c.drop(1) }.inspect");
    }

    cl_dynamic_dialog* d = nullptr;
    cl_image_box* ad = nullptr;
};

TEST_F(file_commands_test, a_chosen_file_goes_to_the_global_whole_and_to_the_control_shortened_past_45) {
    struct browse_case {
        std::string mode;  // "" leaves parameter 5 out
        std::string chosen;
        bool is_save;
        DWORD flags;
        std::string shown;
    };
    // Real files: the picker for an existing file accepts no other. Their paths have exact lengths.
    zln_test::temp_tree files(zln_test::temp_tree::in_system_tmp);
    // The length is root + separator + filler + ".txt". With a root of 20 characters the filler is
    // 44 - 20 - 4 = 20, and 20 + 1 + 20 + 4 = 45. The root may have at most 40 characters, because
    // the unsigned subtraction would wrap beyond that.
    const std::string exactly45 = files.file(std::string(44 - files.root.size() - 4, 'x') + ".txt", "");
    const std::string of46 = files.file(std::string(45 - files.root.size() - 4, 'y') + ".txt", "");
    // The save picker asks before it overwrites: its answers name new files.
    const std::string new45 = exactly45.substr(0, 41) + ".new", new46 = of46.substr(0, 42) + ".new";
    // The cases lie on both sides of the limit, so the lengths are confirmed before anything
    // relies on them.
    ASSERT_EQ(45u, exactly45.size());
    ASSERT_EQ(46u, of46.size());
    // The rows vary two things at once. Leaving the mode out equals "1", and together with "2"
    // these open an existing file, while "0" and "3" save. A path of 45 characters is shown whole,
    // one of 46 loses its first 6 and gets three dots.
    const browse_case cases[] = {
        {"", exactly45, false, 0x1816, exactly45},
        {"1", of46, false, 0x1816, "..." + of46.substr(6)},
        {"2", exactly45, false, 0x12, exactly45},
        {"0", new46, true, 0x12, "..." + new46.substr(6)},
        {"3", new45, true, 0x12, new45},
    };
    for (const auto& c : cases) {
        // The picker is modal, so its answer must be waiting before the command runs.
        win::queue_answer(win::answer_kind::file_picker, 1, c.chosen);
        std::vector<std::string> parameters = {"path", "Report file", "txt", "stplan_path"};
        if (!c.mode.empty()) parameters.push_back(c.mode);
        EXPECT_EQ(0, run("dc_browse_file", parameters)) << c.mode;
        auto picker = win::file_picker_records().back();
        EXPECT_EQ(c.is_save, picker.is_save) << c.mode;
        EXPECT_EQ(c.flags, picker.flags) << c.mode;
        EXPECT_EQ("Report file", picker.title);
        EXPECT_EQ(c.shown, shown()) << c.mode;
        EXPECT_EQ(c.chosen, get_global_String_value("stplan_path", 0, 0)) << c.mode;
    }
    // Of 46 characters 40 remain, and the dots make 43, so a shortened path is shorter than the
    // limit itself.
    EXPECT_EQ(43u, ("..." + of46.substr(6)).size());

    // Cancelled: -1 stops the list; nothing changes.
    EXPECT_EQ(-1, run("dc_browse_file", {"path", "Report file", "txt", "stplan_path"}));
    // The expected value is that of the last row above, which shows that a cancel leaves both the
    // global and the control as they were.
    EXPECT_EQ(new45, get_global_String_value("stplan_path", 0, 0));
    EXPECT_EQ(new45, shown());
}

TEST_F(file_commands_test, the_ruby_panel_gets_each_value_as_data_and_nil_changes_nothing) {
    set_global_bool_value("bzln_use_openpanel_for_browse", true, 0);
    // Quotes of both kinds and a Ruby interpolation. Pasted into Ruby source, this text would
    // break the call or turn #{1+1} into 2. It must arrive letter for letter.
    const std::string hostile = "/tmp/it's \"q\" #{1+1}/a.jpg";
    set_global_String_value("stplan_path", hostile, 0);
    ruby("ExtensionScripts.browse_file_answer = '/tmp/chosen.jpg'");
    EXPECT_EQ(0, run("dc_browse_file", {"path", "Pick 'one'", "image", "stplan_path", "0"}));
    EXPECT_EQ("/tmp/chosen.jpg", get_global_String_value("stplan_path", 0, 0));
    EXPECT_EQ("/tmp/chosen.jpg", shown());

    // The value holds a single and a doubled backslash. The panel receives C:/renders/view.jpg,
    // with slashes and no doubling, while the global keeps its own form after the cancel.
    set_global_String_value("stplan_path", "C:\\renders\\\\view.jpg", 0);
    ruby("ExtensionScripts.browse_file_answer = nil");
    EXPECT_EQ(-1, run("dc_browse_file", {"path", "Pick", "txt", "stplan_path"}));
    EXPECT_EQ("C:\\renders\\\\view.jpg", get_global_String_value("stplan_path", 0, 0));
    EXPECT_EQ("/tmp/chosen.jpg", shown());

    // Both calls are compared at once. "image" reaches the panel as *.jpg while "txt" passes
    // unchanged. The last value is false for the call with mode "0", which saves, and true for the
    // one without a mode.
    EXPECT_EQ("[[\"Pick 'one'\", \"*.jpg\", \"/tmp/it's \\\"q\\\" \\#{1+1}/a.jpg\", false], "
              "[\"Pick\", \"txt\", \"C:/renders/view.jpg\", true]]",
              browse_calls());
    // The panel replaces the system picker, so none of those may have been opened.
    EXPECT_TRUE(win::file_picker_records().empty());
    EXPECT_TRUE(traces.has_line("USING rb_browse_file"));
}

TEST_F(file_commands_test, a_folder_picker_starts_at_the_control_else_the_global_and_a_cancel_goes_on) {
    // An empty start is the picker's own: the user's product folder.
    win::queue_answer(win::answer_kind::folder_picker, 0);
    // Control and global name are both empty here. The picker is cancelled, and the command still
    // returns 0, unlike dc_browse_file, which returns -1.
    EXPECT_EQ(0, run("dc_browse_folder", {"path", "Where", ""}));
    EXPECT_EQ(with_trailing_separator(get_my_documents_product_folder()), win::folder_picker_records().back().start_selection);

    zln_test::temp_tree folders;
    const std::string models = folders.folder("models"), out = folders.folder("out");
    // The control is still empty at this point, so the start has to come from the global. The
    // chosen folder then goes to both.
    set_global_String_value("stplan_path", models, 0);
    win::queue_answer(win::answer_kind::folder_picker, 1, out);
    EXPECT_EQ(0, run("dc_browse_folder", {"path", "Where", "stplan_path"}));
    EXPECT_EQ(models, win::folder_picker_records().back().start_selection);
    EXPECT_EQ(out, shown());
    EXPECT_EQ(out, get_global_String_value("stplan_path", 0, 0));

    win::queue_answer(win::answer_kind::folder_picker, 0);
    EXPECT_EQ(0, run("dc_browse_folder", {"path", "Where", "stplan_path"}));
    EXPECT_EQ(out, win::folder_picker_records().back().start_selection);
    EXPECT_EQ(out, get_global_String_value("stplan_path", 0, 0));
}

// The tab matters for the page Lumetra_vYq_Options alone: tabs 0, 4 and 10 lead to pages of their
// own, while 11 and -1 keep the name. Another page ignores the tab, and an empty name gives the
// starting page.
TEST_F(file_commands_test, help_pages_follow_the_setup_tab) {
    const std::tuple<std::string, int, std::string> cases[] = {
        {"Lumetra_vYq_Options", 0, "Lumetra_Presets_Tab"}, {"Lumetra_vYq_Options", 4, "Lumetra_HDRi_Tab"},
        {"Lumetra_vYq_Options", 10, "Lumetra_vYq_Tab"},    {"Lumetra_vYq_Options", 11, "Lumetra_vYq_Options"},
        {"Lumetra_vYq_Options", -1, "Lumetra_vYq_Options"}, {"", 4, "Getting_Started_with_Lumetra"},
        {"Lumetra_Sky_Tab", 4, "Lumetra_Sky_Tab"},
    };
    for (const auto& [page, tab, expected] : cases) EXPECT_EQ(expected, help_page_name(page, tab)) << page << tab;
}

// Puts a recording program in place of the browser. It writes its arguments to a file, and
// opened() reads the address from there.
class web_pages_test : public file_commands_test {
protected:
    void SetUp() override {
        file_commands_test::SetUp();
        record = tree.path("browser.txt");
        platform::set_association("https", process_test::write_argv_recorder(tree.path("browser"), record));
        set_global_String_value(server_address_global, "https://www.maker.example/", 0);
    }
    // The address the stub browser was given, once it has written it.
    std::string opened() {
        // The program runs as a separate process, so its file appears some time after the command
        // has returned. If it does not appear, the text is empty and the comparison in the test
        // fails.
        zln_test::wait_until([this] { return std::filesystem::exists(record); });
        std::string text = read_file(record);
        // Removed so that the next call waits for a new file and does not read the previous
        // address again.
        std::filesystem::remove(record);
        return text;
    }

    zln_test::temp_tree tree;
    std::string record;
};

TEST_F(web_pages_test, help_opens_the_page_of_the_setup_tab_on_the_web_site) {
    // Tab 4 turns the options page into Lumetra_HDRi_Tab, and the address becomes server address +
    // "wk/" + page + "_w.htm". The square brackets come from the recorder, around the one
    // argument.
    set_global_int_value("ilu_setup_tab", 4, 0);
    EXPECT_EQ(0, run("dc_load_help", {"Lumetra_vYq_Options"}));
    EXPECT_EQ("[https://www.maker.example/wk/Lumetra_HDRi_Tab_w.htm]\n", opened());
    set_global_int_value("ilu_setup_tab", 11, 0);
    EXPECT_EQ(0, run("dc_load_help", {"Lumetra_vYq_Options"}));
    EXPECT_EQ("[https://www.maker.example/wk/Lumetra_vYq_Options_w.htm]\n", opened());
}

TEST_F(web_pages_test, the_update_check_sends_the_edition_texts_encoded) {
    current_application().display_name = "Qadro 5D";
    // The ampersand would start a new parameter if sent as it is. Encoded as %26 it stays inside
    // the value, and the space in the name becomes %20.
    current_application().build_code = "b&7";
    EXPECT_EQ(0, run("dc_check_for_updates", {}));
    std::string address = opened();
    const std::string start = "[https://www.maker.example/php/latest_version.php?product=Qadro%205D&current_version=";
    // The version's value is not checked, so the address is compared up to it and then searched
    // for the build. The closing bracket in that search shows that build is the last parameter.
    EXPECT_EQ(start, address.substr(0, start.size()));
    EXPECT_NE(std::string::npos, address.find("&build=b%267]")) << address;
}

TEST_F(file_commands_test, a_missing_extraction_log_is_reported_and_missing_credits_are_silent) {
    std::string log = get_temporary_directory() + "zln_extraction_log.txt";
    // A log left by an earlier run would be shown instead of reported, so it is removed first.
    std::filesystem::remove(log);
    win::queue_answer(win::answer_kind::message_box, IDOK);
    EXPECT_EQ(0, run("dc_show_extraction_log_file", {}));
    auto boxes = win::message_box_records();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Log File: \n\n" + log + "\n\n not found.", boxes[0].text);
    EXPECT_EQ("Extraction Log File", boxes[0].caption);

    // The count of boxes stays at 1, the one from the missing log, so the credits added none.
    // Their result is 1 and not 0.
    EXPECT_EQ(1, run("dc_show_credits", {}));
    EXPECT_EQ(1u, win::message_box_records().size());
}

class advertisement_test : public file_commands_test {
protected:
    // The tests of this suite share one running server, so it is stopped once after the last of
    // them and not in TearDown.
    static void TearDownTestSuite() { zln_test::stop_shared_script_servers(); }
    void SetUp() override {
        file_commands_test::SetUp();
        // A failed assertion in SetUp skips the test body, so nothing is fetched when the server
        // did not start.
        ASSERT_TRUE(server.is_running());
        // The test server uses https with its own certificate, and the client must be told which
        // authority to accept.
        env.set("ZLN_CA_FILE", server.ca_file);
        set_global_String_value(server_address_global, server.url("/"), 0);
        current_application().display_name = "Qadro 5D";
        local = get_temporary_directory() + "get_ad.jpg";
        std::filesystem::remove(local);
    }

    zln_test::script_server& server = zln_test::shared_script_server(true);
    zln_test::environment_override env;
    std::string local;
};

TEST_F(advertisement_test, the_served_picture_is_fetched_for_the_product) {
    // The exchange has two steps. The script answers with "RES;" and an address, then the picture
    // is fetched from that address into the local file and loaded into the control. That makes the
    // two requests counted at the end.
    server.set_reply("get_ad.php", "RES;" + server.url("/files/ad.jpg") + "\n");
    EXPECT_EQ(0, run("dc_get_ad", {"ad"}));
    // Comparing against the fixture file byte by byte shows that the picture was stored unaltered.
    EXPECT_EQ(read_file(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/net/ad.jpg"), read_file(local));
    EXPECT_TRUE(traces.has_line("Image Loaded"));
    EXPECT_EQ(13, ad->image.width()) << "the served picture is in the control";
    HBITMAP picture = gfx::render_window_to_bitmap(d->m_hWnd);
    EXPECT_TRUE(test::matches_reference(picture, "tests/unit/dialog_runtime/references/advertisement.png"));
    ::DeleteObject(picture);
    auto requests = server.requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_TRUE(zln_test::holds(requests[0], "product=Qadro%205D")) << requests[0];
}

TEST_F(advertisement_test, a_reply_that_is_no_web_address_or_a_missing_picture_changes_nothing) {
    // An existing file with known text stands for the last picture, so that an overwrite or a
    // deletion would be noticed.
    const std::string earlier = "earlier picture";
    std::ofstream(local, std::ios::binary) << earlier;
    for (const std::string& reply : {std::string("file:///etc/passwd"), server.url("/status/404"), std::string("")}) {
        // Requests and trace lines add up over the loop, so both are cleared to judge every reply
        // by itself.
        server.forget_requests();
        traces.clear();
        server.set_reply("get_ad.php", "RES;" + reply + "\n");
        EXPECT_EQ(0, run("dc_get_ad", {"ad"})) << reply;
        EXPECT_EQ(earlier, read_file(local)) << reply;
        EXPECT_EQ(0, ad->image.width()) << reply;
        EXPECT_FALSE(traces.has_line("Image Loaded")) << reply;
        // The 404 address begins with https and is tried, which makes two requests. The file:
        // address and the empty reply end after the script's answer, with one.
        EXPECT_EQ(reply.rfind("https", 0) == 0 ? 2u : 1u, server.requests().size()) << reply;
    }
}

}  // namespace
}  // namespace zln
