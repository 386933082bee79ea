// The attribute report dialog: a row with a tick picture for each shown definition, clicks that toggle
// reporting, the report columns stored on OK and Close, and report settings files saved and loaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "attribute_dialogs_fixture.h"
#include "platform/gfx/window_painting.h"
#include "platform/win/afx/common_dialogs.h"
#include "png_reference.h"
#include "trace_capture.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

// Tests the report dialog from inside its modal run: a test queues steps and presses first, then
// calls dlg_load_dialog, which works through them in the order queued, so the press that closes
// the dialog comes last. What Close, OK or a file left behind is checked after that call returns.
// rows() joins the list control with the definition list into shown_row snapshots, so a single
// comparison covers a row's text, tick, picture and the definition behind it. The dialog, the
// helpers and the checks share the definition list in Tarnplan_Common() and the global variables.
struct shown_row {
    std::string text;
    bool checked;
    int picture;
    std::string name;  // of the definition the row's item data names
    bool operator==(const shown_row&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison of rows fails;
// without it the struct would be printed as raw bytes.
void PrintTo(const shown_row& r, std::ostream* out) {
    *out << "{" << r.text << ", " << r.checked << ", " << r.picture << ", " << r.name << "}";
}

class attribute_report_test : public attribute_dialog_test {
protected:
    void SetUp() override {
        attribute_dialog_test::SetUp();
        // The settings test expects exactly two picker records and reads them by index, so records
        // from an earlier test must be gone.
        win::clear_common_dialog_records();
        add_definition("length", "Length");
        add_definition("height", "Height").suppress_from_report = true;
        add_definition("  ", "Blank");
        add_definition("hidden", "Hidden", false);
        add_definition("depth", "Depth");
        // The definitions must be in the model as well as in memory, because the list is rebuilt
        // for the dialog.
        Tarnplan_Common().report_data.save_report_fields_in_sketchup();
    }

    static CMyListCtrl& list(cl_dynamic_dialog& d) { return dynamic_cast<dlg_selection_list_box*>(d.get_control("report_list"))->list; }

    // The rows of our own definitions, in row order.
    static std::vector<shown_row> rows(cl_dynamic_dialog& d) {
        std::vector<shown_row> out;
        CMyListCtrl& l = list(d);
        const auto& fields = Tarnplan_Common().report_data.report_fields;
        for (int row = 0; row < l.GetItemCount(); ++row) {
            LVITEMA item{};
            item.mask = LVIF_IMAGE;
            item.iItem = row;
            l.GetItem(&item);
            // The item data is an index into report_fields and is independent of the row number:
            // reported rows come first, so height sits below length although its name sorts before
            // it.
            auto index = static_cast<int>(l.GetItemData(row));
            const std::string& name = fields.element_at(index).sname;
            // The blank and the hidden name pass this filter on purpose. Neither is expected in
            // the list, so a row for one of them would appear as an extra element and fail the
            // comparison.
            if (name != "length" && name != "height" && name != "depth" && name != "hidden" && name != "  ") continue;
            out.push_back({l.GetItemText(row, 0), l.GetCheck(row) != FALSE, item.iImage, name});
        }
        return out;
    }
    // Matches only at the start of the text, separator included: "length" finds a row beginning
    // "length - " but not one beginning "length2 - ". Returns -1 when no row fits.
    static int row_of(cl_dynamic_dialog& d, const std::string& name) {
        CMyListCtrl& l = list(d);
        for (int row = 0; row < l.GetItemCount(); ++row)
            if (l.GetItemText(row, 0).rfind(name + " - ", 0) == 0) return row;
        return -1;
    }
    // Does by hand what a click does. The command is given no row number, so the row has to be
    // selected before the command list runs.
    static void click_row(cl_dynamic_dialog& d, const std::string& name) {
        list(d).SetItemState(row_of(d, name), LVIS_SELECTED, LVIS_SELECTED);
        cl_dialog_item* item = d.get_control("report_list");
        item->command_list(dcl_list::command).run_commands(&d, item);
    }
    // Returns a reference into the live list, so it is fetched anew for each check. An unknown
    // name throws, which fails the test at once.
    static const cl_report_field& field(const std::string& name) {
        for (const auto& f : Tarnplan_Common().report_data.report_fields)
            if (f.sname == name) return f;
        throw std::runtime_error("no definition " + name);
    }
    static bool report_created() {
        return ruby_text("ExtensionScripts.calls.any? { |c| c[0] == :tplan_create_report }.to_s") == "true";
    }
    static std::string global(const std::string& name) { return global_variables().get_global_String(name, 0, 0); }
};

TEST_F(attribute_report_test, shown_definitions_get_a_row_reported_ones_first_and_ticked_and_a_second_init_adds_none) {
    queue_step("tplan_attribute_report", "look", [](cl_dynamic_dialog& d) {
        // The rebuilt definition list keeps its names in alphabetical order.
        const std::vector<shown_row> expected{{"depth - \"Depth\"", true, 2, "depth"},
                                              {"length - \"Length\"", true, 2, "length"},
                                              {"height - \"Height\"", false, 1, "height"}};
        EXPECT_EQ(expected, rows(d));
        int count = list(d).GetItemCount();
        cl_dialog_item* item = d.get_control("report_list");
        // Runs the init command a second time on a filled list. The total count also covers rows
        // that rows() filters out.
        item->command_list(dcl_list::init_command).run_commands(&d, item);
        EXPECT_EQ(count, list(d).GetItemCount());
        EXPECT_EQ(expected, rows(d));
        HBITMAP picture = gfx::render_window_to_bitmap(d.m_hWnd);
        EXPECT_TRUE(test::matches_reference(picture, "tests/unit/attribute_dialogs/references/tplan_attribute_report.png"));
        DeleteObject(picture);
    });
    queue_press("tplan_attribute_report", "IDCANCEL");
    dlg_load_dialog("tplan_attribute_report", nullptr);
}

TEST_F(attribute_report_test, a_click_toggles_reporting_both_ways) {
    queue_step("tplan_attribute_report", "click", [](cl_dynamic_dialog& d) {
        click_row(d, "length");
        EXPECT_TRUE(field("length").suppress_from_report);
        // Length is still row 1 after losing its tick: a click changes tick and picture in place
        // and does not move the row behind the ticked ones.
        EXPECT_EQ((shown_row{"length - \"Length\"", false, 1, "length"}), rows(d)[1]);
        // The click leaves nothing selected, so clicking the same row again is once more a change
        // of selection.
        EXPECT_EQ(0u, list(d).GetSelectedCount());
        click_row(d, "length");
        EXPECT_FALSE(field("length").suppress_from_report);
        EXPECT_EQ((shown_row{"length - \"Length\"", true, 2, "length"}), rows(d)[1]);
        click_row(d, "height");
        EXPECT_FALSE(field("height").suppress_from_report);
        // Wipes the stored definitions and sets the column count to -1 while the dialog is open,
        // so what is found afterwards can only have been written by Close.
        ruby("Sketchup.active_model.attribute_dictionaries.delete('zln_attribute_definitions')");
        global_variables().set_global_int("itplan_report_fields", -1, 0);
    });
    queue_press("tplan_attribute_report", "close");
    dlg_load_dialog("tplan_attribute_report", nullptr);
    // Close stores the columns and the definitions, and creates no report.
    EXPECT_FALSE(report_created());
    EXPECT_EQ(Tarnplan_Common().get_sorted_report_field_indexes(false), global_variables().get_global_int("itplan_report_fields", 0, 0));
    EXPECT_EQ("false", ruby_text("Sketchup.active_model.attribute_dictionary('zln_attribute_definitions').nil?.to_s"));
}

TEST_F(attribute_report_test, ok_stores_the_reported_columns_in_report_order_and_creates_the_report) {
    // Ticks height as well, which starts suppressed, so its name must be among the stored columns
    // below. The hidden definition has no row and must stay out.
    queue_press("tplan_attribute_report", "check_all");
    queue_press("tplan_attribute_report", "create_report");
    EXPECT_EQ(1, dlg_load_dialog("tplan_attribute_report", nullptr).answer());
    auto& common = Tarnplan_Common();
    int n = global_variables().get_global_int("itplan_report_fields", 0, 0);
    ASSERT_EQ(common.get_sorted_report_field_indexes(false), n);
    std::vector<std::string> names;
    // The stored globals count from 1 and the sorted indexes from 0: tplan_report_heading1 is
    // compared with the title at sorted position 0.
    for (int k = 1; k <= n; ++k) {
        names.push_back(global("tplan_report_name" + std::to_string(k)));
        EXPECT_EQ(common.report_data.report_fields.element_at(common.sorted_field_indexes.element_at(k - 1)).stitle,
                  global("tplan_report_heading" + std::to_string(k)));
    }
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "height"));
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), "hidden"));
    EXPECT_TRUE(report_created());

    // The first run's count is still in the global, so a report without columns must store 0 over
    // it. The script call is not checked again, as the record still holds the first one.
    queue_press("tplan_attribute_report", "clear_all");
    queue_press("tplan_attribute_report", "create_report");
    dlg_load_dialog("tplan_attribute_report", nullptr);
    EXPECT_EQ(0, global_variables().get_global_int("itplan_report_fields", 0, 0));
    EXPECT_TRUE(field("length").suppress_from_report);
}

TEST_F(attribute_report_test, settings_saved_to_a_file_load_back_and_the_partner_edition_offers_its_own_kind) {
    zln_test::temp_tree scratch;
    std::string file = scratch.path("zln_attribute_report_test.qjs");
    global_variables().set_global_String("tplan_project_title", "Garden", 3);
    queue_press("tplan_attribute_report", "save");
    win::queue_answer(win::answer_kind::file_picker, 1, file);
    // Changes the title between Save and Load, so finding "Garden" at the end proves that it came
    // from the file.
    queue_step("tplan_attribute_report", "change", [](cl_dynamic_dialog&) {
        global_variables().set_global_String("tplan_project_title", "Changed", 3);
    });
    queue_press("tplan_attribute_report", "load");
    win::queue_answer(win::answer_kind::file_picker, 1, file);
    queue_press("tplan_attribute_report", "IDCANCEL");
    dlg_load_dialog("tplan_attribute_report", nullptr);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ("Garden", global("tplan_project_title"));
    EXPECT_EQ(file, global("tplan_last_settings_file"));
    auto pickers = win::file_picker_records();
    ASSERT_EQ(2u, pickers.size());
    EXPECT_TRUE(pickers[0].is_save);
    EXPECT_EQ("Settings File", pickers[0].title);
    EXPECT_EQ("qjs", pickers[0].default_extension);

    global_variables().set_global_bool("btplan_is_qadro_5d", true, 0);
    queue_press("tplan_attribute_report", "load");
    queue_press("tplan_attribute_report", "IDCANCEL");
    dlg_load_dialog("tplan_attribute_report", nullptr);
    // The global outlives the dialog, so the edition is switched back before the last check.
    global_variables().set_global_bool("btplan_is_qadro_5d", false, 0);
    EXPECT_EQ("qds", win::file_picker_records().back().default_extension);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace zln
