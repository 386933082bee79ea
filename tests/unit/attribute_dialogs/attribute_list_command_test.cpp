// The attribute list command on a product-like window with the list box and its two buttons, and the
// batch edit of a long text global.
#include <gtest/gtest.h>

#include <filesystem>

#include "attribute_definitions_fixture.h"
#include "dialog_language/dcl_fixture.h"
#include "platform/win/controls/control_api.h"
#include "platform/win/dialogs/message_box.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_runtime/special_windows/text_box.h"

namespace zln {
namespace {

// Dialog texts for tests that run the commands directly on an open dialog. The whole string is
// stored under each of three file names, and a dialog is then picked from it by name. The name and
// title boxes are tied to globals, which is how a name set by a test reaches the edit dialog. With
// nosort the list box keeps the order in which it was filled, so entries can be compared with
// definitions by index.
constexpr const char* list_window = R"(tplan_attr_list : dialog {
    modeless = 1;
    list_box { sid = "attributes"; width = 40; height = 8; nosort = 1; }
    row {
        push_button { sid = "edit_button"; label = "Edit"; }
        push_button { sid = "delete_button"; label = "Delete"; }
    }
}
tplan_edit_attribute : dialog {
    edit_box { sid = "sname"; global = "szl_add_attr_sname"; width = 30; }
    edit_box { sid = "stitle"; global = "szl_add_attr_stitle"; width = 30; }
}
tplan_bare : dialog { modeless = 1; text { label = "no list"; } }
)";

// Fixture that keeps the modeless list dialog open in d for the whole test. Commands run against
// it through run() and attributes(), and results are read from the list box itself, the definition
// list and the recorded message boxes. Answers to modal dialogs must be queued before the command
// that opens them.
class attribute_list_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        // The tree has to hold the dialog files before dlg_load_dialog below looks for them.
        tree = std::make_unique<zln_test::dcl_tree>();
        tree->plain("tplan", "tplan_attr_list.dcl", list_window);
        tree->plain("tplan", "tplan_edit_attribute.dcl", list_window);
        tree->plain("tplan", "tplan_bare.dcl", list_window);
        // Starts from a newly loaded model, so that definitions saved by an earlier test are not
        // read back by "init".
        ruby("ExtensionScripts.clear; HostSim.load_model('untitled')");
        // The second name contains the same " - " that separates name and title in a list entry;
        // the edit and delete test depends on it.
        use_definitions({make_definition({"depth", "Depth", "Numeric", 2, true, true, true, false, false}),
                         make_definition({"a - b", "Dashed", "Text", -1, true, true, true, false, false})});
        d = dlg_load_dialog("tplan_attr_list", nullptr).dialog;
        ASSERT_NE(nullptr, d);
    }
    void TearDown() override {
        // Dialogs are closed while the tree they were loaded from still exists, the reverse of the
        // order in SetUp.
        close_open_dialogs_last_first();
        tree.reset();
        dialog_test::TearDown();
    }

    // Builds one command line and runs it on the given dialog, or on d when none is given. The
    // number of parameters chooses the command: two make a dc_batch_edit, any other number a
    // dc_attributes.
    int run(const std::vector<std::string>& parameters, cl_dynamic_dialog* dialog = nullptr) {
        cl_dialog_command_line line(parameters.size() == 2 ? "dc_batch_edit" : "dc_attributes");
        for (const auto& p : parameters) line.add_parameter(p, 0);
        cl_dynamic_dialog* on = dialog ? dialog : d;
        cl_dialog_command command(&line, on, on->first_item());
        return command.run_command();
    }
    // Passes four parameters in each call, so run() takes the dc_attributes branch. The
    // sub-command is the third of them.
    int attributes(const std::string& sub_command, const std::string& argument = "") {
        return run({"%dlg%", "", sub_command, argument});
    }
    // Reads the texts back from the list box window, so the tests see what was really filled in
    // and not what the definitions would give.
    std::vector<std::string> entries() {
        std::vector<std::string> out;
        HWND list = control_of(*d, "attributes");
        int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[256] = {};
            ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    // Returns the first entry with exactly this text, or -1. Passing that -1 on to select() clears
    // the selection.
    int index_of(const std::string& text) {
        auto shown = entries();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == text) return static_cast<int>(i);
        return -1;
    }
    // LB_SETCURSEL sends no selection notice to the dialog, so tests run "click_list_box"
    // themselves where the buttons should follow.
    void select(int index) { ::SendMessage(control_of(*d, "attributes"), LB_SETCURSEL, index, 0); }
    bool enabled(const char* sid) { return ::IsWindowEnabled(control_of(*d, sid)); }
    // The edit dialog ends with OK after the steps; without a queued step it ends with Cancel.
    static void answer_edit_dialog(const std::string& name, const std::string& title) {
        // The strings are copied into the callback, which runs later, when the command under test
        // has opened the edit dialog.
        win::queue_callback("edit dialog", [name, title] {
            cl_dynamic_dialog* open = find_open_dialog_exactly("tplan_edit_attribute");
            ASSERT_NE(nullptr, open);
            HWND dialog = open->m_hWnd;
            // An empty name means that the one already in the dialog is kept; the title is always
            // replaced.
            if (!name.empty()) ::SetWindowText(control_of(*open, "sname"), name.c_str());
            ::SetWindowText(control_of(*open, "stitle"), title.c_str());
            (void)dialog;
            open->OnOK();
        });
    }
    // Accepts the text either as a trace line or as an error of kind 0 or higher.
    bool reported(const std::string& part) const {
        return tree->traces.has_line(part) || tree->traces.error_kind(part) >= 0;
    }
    // The name list starts and ends with a semicolon, so a search for ";depth;" cannot match part
    // of a longer name.
    static std::string names() {
        std::string out = ";";
        for (const auto& field : Tarnplan_Common().report_data) out += field.sname + ";";
        return out;
    }
    // Joins caption and text of the newest message box, or gives an empty string when there was
    // none.
    static std::string last_box() {
        auto boxes = win::message_box_records();
        return boxes.empty() ? "" : boxes.back().caption + ": " + boxes.back().text;
    }

    std::unique_ptr<zln_test::dcl_tree> tree;
    cl_dynamic_dialog* d = nullptr;
};

TEST_F(attribute_list_test, init_rereads_the_model_fills_one_entry_per_definition_and_disables_the_buttons) {
    ::EnableWindow(control_of(*d, "edit_button"), TRUE);
    // The Edit button was enabled just before, so finding it disabled below shows that "init" did
    // it.
    EXPECT_EQ(0, attributes("init"));
    auto& data = Tarnplan_Common().report_data;
    ASSERT_GT(data.report_fields.get_size(), 0);
    auto shown = entries();
    // An ASSERT because the next check reads the first entry, which must exist.
    ASSERT_EQ(static_cast<size_t>(data.report_fields.get_size()), shown.size());
    EXPECT_EQ(data.report_fields.element_at(0).sname + " - " + data.report_fields.element_at(0).stitle, shown[0]);
    EXPECT_FALSE(enabled("edit_button"));
    EXPECT_FALSE(enabled("delete_button"));
}

TEST_F(attribute_list_test, add_lower_cases_the_name_refuses_a_blank_or_taken_one_and_checks_it_again_after_the_dialog) {
    // The name to add travels in this global: "Width" goes in and "width" is stored.
    set_global_String_value("szl_add_attr_sname", "Width", 0);
    answer_edit_dialog("", "Width Title");
    ASSERT_EQ(0, attributes("add")) << ::testing::PrintToString(traces.lines);
    // The new definition lands between the two existing ones, at index 1, and the list box shows
    // it at the same index.
    EXPECT_EQ(";depth;width;a - b;", names());
    EXPECT_EQ("Width Title", Tarnplan_Common().report_data.report_fields.element_at(1).stitle);
    EXPECT_EQ("width - Width Title", entries()[1]);
    EXPECT_EQ("true", ruby_text("Sketchup.active_model.attribute_dictionary('zln_attribute_definitions').to_h.keys.any? { |k| k.include?('width') }"));

    // No dialog answer is queued here: "WIDTH" becomes "width", which is now taken, and the
    // refusal comes before the edit dialog.
    set_global_String_value("szl_add_attr_sname", "WIDTH", 0);
    EXPECT_EQ(-1, attributes("add"));
    EXPECT_EQ("Report Attribute: Cannot add attribute: \"width\"\n\nAttribute name \"width\" has already been defined.",
              last_box());
    set_global_String_value("szl_add_attr_sname", "", 0);
    EXPECT_EQ(-1, attributes("add"));
    EXPECT_EQ("Report Attribute: Cannot add attribute: \"\"\n\nAttribute name cannot be blank.", last_box());

    // The dialog may change the name: a taken or blank one is refused afterwards, and nothing is added.
    for (const std::string changed : {"depth", " "}) {
        // "fresh" passes the first check, so it is the name typed in the dialog, "depth" or a
        // single blank, that leads to the refusal.
        set_global_String_value("szl_add_attr_sname", "fresh", 0);
        answer_edit_dialog(changed, "Changed");
        EXPECT_EQ(-1, attributes("add")) << changed;
        EXPECT_EQ(";depth;width;a - b;", names());
    }
    EXPECT_NE(std::string::npos, last_box().find("Attribute name cannot be blank.")) << last_box();
    set_global_String_value("szl_add_attr_sname", "fresh", 0);
    // With no answer queued the edit dialog is cancelled, and the add returns -1 although the name
    // itself was acceptable.
    EXPECT_EQ(-1, attributes("add")) << "the dialog was cancelled";
    EXPECT_EQ(";depth;width;a - b;", names());
}

TEST_F(attribute_list_test, edit_and_delete_take_the_name_before_the_dash_and_refill_even_after_cancel) {
    // "init" reads the definitions from the model again, so the two set up in memory must be saved
    // there first or they would be lost.
    Tarnplan_Common().report_data.save_report_fields_in_sketchup();
    EXPECT_EQ(0, attributes("init"));
    // A click with nothing selected is no error: it returns 0 and leaves the buttons disabled.
    EXPECT_EQ(0, attributes("click_list_box"));
    EXPECT_FALSE(enabled("edit_button"));
    EXPECT_EQ(-1, attributes("edit"));
    EXPECT_EQ("Edit Attribute: Cannot edit attribute. No Attribute selected.", last_box());
    EXPECT_EQ(-1, attributes("delete attribute"));
    EXPECT_EQ("Delete Attribute: Cannot delete attribute. No Attribute selected.", last_box());

    select(index_of("depth - Depth"));
    EXPECT_EQ(0, attributes("click_list_box"));
    EXPECT_TRUE(enabled("edit_button"));
    EXPECT_TRUE(enabled("delete_button"));
    answer_edit_dialog("", "Deep");
    EXPECT_EQ(0, attributes("edit"));
    // The old entry is gone and the new title shows, so the list was refilled after the edit.
    EXPECT_NE(-1, index_of("depth - Deep"));
    EXPECT_EQ(-1, index_of("depth - Depth"));

    ASSERT_NE(-1, index_of("a - b - Dashed")) << ::testing::PrintToString(entries());
    select(index_of("a - b - Dashed"));
    // The entry "a - b - Dashed" is cut at its first dash, which leaves "a", and no definition has
    // that name. Both edit and delete then stop with -1 and report the shortened name.
    EXPECT_EQ(-1, attributes("edit")) << "a name holding \" -\" cannot be found from the list";
    EXPECT_TRUE(reported("Cannot edit attribute - not found (1): a"));
    EXPECT_EQ(-1, attributes("delete attribute"));
    EXPECT_TRUE(reported("Cannot delete attribute - not found: a"));

    select(index_of("depth - Deep"));
    // Declining the question still returns 0, like a deletion that was carried out; only the
    // definitions tell the two apart.
    win::queue_answer(win::answer_kind::message_box, IDCANCEL);
    EXPECT_EQ(0, attributes("delete attribute"));
    EXPECT_EQ("Delete Attribute: Delete attribute: depth?", last_box());
    EXPECT_NE(std::string::npos, names().find(";depth;"));
    EXPECT_EQ(-1, static_cast<int>(::SendMessage(control_of(*d, "attributes"), LB_GETCURSEL, 0, 0)))
        << "refilled: nothing selected";
    // The refill dropped the selection, so the entry must be selected again before the second try.
    select(index_of("depth - Deep"));
    win::queue_answer(win::answer_kind::message_box, IDOK);
    EXPECT_EQ(0, attributes("delete attribute"));
    EXPECT_EQ(std::string::npos, names().find(";depth;"));
    EXPECT_EQ(-1, index_of("depth - Deep"));
    // Only the chosen definition went; the other entry is still listed.
    EXPECT_NE(-1, index_of("a - b - Dashed"));
}

TEST_F(attribute_list_test, without_the_list_box_the_list_commands_stop_the_command_list) {
    cl_dynamic_dialog* bare = dlg_load_dialog("tplan_bare", nullptr).dialog;
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(-1, run({"%dlg%", "", "init", ""}, bare));
    for (const char* sub : {"edit", "delete attribute", "click_list_box"}) {
        // All three sub-commands report the same text, so a trace left from the previous one would
        // satisfy the check below.
        tree->traces.clear();
        EXPECT_EQ(-1, run({"%dlg%", "", sub, ""}, bare)) << sub;
        EXPECT_TRUE(reported("Cannot find attribute list box")) << sub;
    }
    // A sub-command that is not recognized returns 0, so the commands after it still run. That is
    // also how "Init" is told from "init": the latter returns -1 on this dialog.
    EXPECT_EQ(0, run({"%dlg%", "", "unknown", ""}, bare));
    EXPECT_EQ(0, run({"%dlg%", "", "Init", ""}, bare)) << "sub-commands are compared exactly";
}

TEST_F(attribute_list_test, the_quick_guide_opens_over_the_command_dialog) {
    // Uses the dialog text from the source tree instead of a short copy, so the control looked up
    // below has to exist in the real file.
    tree->plain("tplan", "tplan_attr_quick_guide.dcl",
                read_whole_file(std::string(ZLN_SOURCE_DIR) + "/appl/tplan/dcl/tplan_attr_quick_guide.dcl"));
    EXPECT_EQ(0, attributes("quick_guide"));
    cl_dynamic_dialog* guide = find_open_dialog_exactly("tplan_attr_quick_guide");
    ASSERT_NE(nullptr, guide);
    // The guide's parent is the window of the dialog the command ran on.
    EXPECT_EQ(d->m_hWnd, guide->parent_hwnd);
    ASSERT_NE(nullptr, guide->get_control("sample_volume"));
}

TEST_F(attribute_list_test, batch_edit_stores_the_text_on_ok_only) {
    set_global_String_value("stplan_notes", "first", 0);
    // Cancelling returns 0 as well, so only the unchanged global shows that nothing was stored.
    EXPECT_EQ(0, run({"Notes", "stplan_notes"}));
    EXPECT_EQ("first", get_global_String_value("stplan_notes", 0, 0)) << "no answer: the box was cancelled";
    std::string title;
    // The title is captured by reference and filled during the run() below, while the text box is
    // the active window. The callback enters the new text first and then sends the message an OK
    // click would send.
    win::queue_callback("type", [&title] {
        HWND box = ::GetActiveWindow();
        char text[64] = {};
        ::GetWindowText(box, text, sizeof text);
        title = text;
        ::SetDlgItemText(box, text_box_list_id, "second");
        ::SendMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(0, run({"Notes", "stplan_notes"}));
    // The first parameter becomes part of the caption: "Notes" gives "Edit Notes Text".
    EXPECT_EQ("Edit Notes Text", title);
    EXPECT_EQ("second", get_global_String_value("stplan_notes", 0, 0));
}

}  // namespace
}  // namespace zln
