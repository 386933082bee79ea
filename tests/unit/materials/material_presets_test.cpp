// The material editor's presets and commands, and the list-box dialog command on an open dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_runtime/dialog_fixture.h"
#include "trace_capture.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/materials/material_presets.h"

namespace zln {
namespace {

int int_global(const std::string& name) { return global_variables().get_global_int(name, 0, 0); }
bool bool_global(const std::string& name) { return global_variables().get_global_bool(name, 0, 0); }
std::string text_global(const std::string& name) { return global_variables().get_global_String(name, 0, 0); }
std::string window_text(HWND window) {
    // The buffer cuts a longer title at 255 characters, which is enough for the texts compared
    // here.
    char buffer[256] = {};
    ::GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

// Runs the command as a click on the dialog's first item would.
int run(const std::string& name, const std::vector<std::string>& parameters, cl_dynamic_dialog* dialog) {
    // The command is built from its name and its parameters, as a dialog's own command line would
    // carry them, and is run with "ok" as the item that started it. The dialog must therefore have
    // an item of that name.
    cl_dialog_command_line line(name);
    for (const auto& p : parameters) line.add_parameter(p, 1);
    return cl_dialog_command(&line, dialog, dialog->get_control("ok")).run_command();
}

// Starts each test from transparency 25 and translucency 7. Neither is 0, so a value a preset
// keeps can be told from one it resets.
class material_presets_test : public dialog_test {
protected:
    void SetUp() override {
        dialog_test::SetUp();
        set_current(25, 7);
    }
    // A dialog with a button "ok", and the list-box command's items when asked.
    static cl_dynamic_dialog* open_dialog_with(bool list_items) {
        // The dialog is moved into open() and comes back as a plain pointer, which the tests use
        // but do not delete.
        auto d = make_dialog("tplan_comm_list");
        add(*d, 13, "ok", {5, 105, 50, 120}, "OK");
        if (list_items) {
            add(*d, 18, "item_text", {5, 5, 150, 15}, "");
            add(*d, 12, "item_list", {5, 20, 150, 100});
        }
        return open(std::move(d));
    }
    static void set_current(int transparency, int translucency) {
        global_variables().set_global_int("ilu_edit_material_transparency", transparency, 0);
        global_variables().set_global_int("ilu_edit_material_translucency", translucency, 0);
    }
};

TEST_F(material_presets_test, rows_are_found_by_their_exact_words_and_fill_every_editor_global) {
    zln_test::trace_capture capture;
    // Both are set to something Glass must switch off, so the checks below prove that the row
    // writes every field and does not merely leave the defaults.
    global_variables().set_global_bool("blu_edit_material_blurry", true, 0);
    global_variables().set_global_int("ilu_edit_MATERIAL_SELF_GLOW_lumens", 40, 0);
    set_preset_material_values("Glass");
    EXPECT_EQ("Glass", text_global("slu_edit_material_base"));
    EXPECT_EQ("Glass", text_global("slu_edit_editor_name"));
    EXPECT_EQ(3, int_global("ilu_edit_material_type"));
    EXPECT_EQ(135, int_global("ilu_edit_material_ior"));
    EXPECT_EQ(25, int_global("ilu_edit_material_transparency"));  // kept, not 0
    // Was 7: Glass keeps the transparency but not the translucency, and the flag on the next line
    // follows the 0.
    EXPECT_EQ(0, int_global("ilu_edit_material_translucency"));
    EXPECT_FALSE(bool_global("blu_edit_material_translucent"));
    EXPECT_FALSE(bool_global("blu_edit_material_blurry"));
    EXPECT_EQ(0, int_global("ilu_edit_MATERIAL_SELF_GLOW_lumens"));
    EXPECT_TRUE(capture.has_line("STYPE: Glass BASE: Glass ilu_edit_material_type: 3 SHARPNESS: 100"));
    EXPECT_TRUE(capture.has_line("rb_cindra_set_default_material: set ilu_edit_material_type: 3"));
    EXPECT_TRUE(capture.errors.empty());

    // Letter case counts: the word is unknown, reported as a program error, and nothing changes.
    set_preset_material_values("glass");
    EXPECT_EQ(4, capture.error_kind("Material Type not known: glass"));
    set_preset_material_values("  ");
    // Still the one error from "glass": a blank word is passed over without a report.
    EXPECT_EQ(1u, capture.errors.size());
    EXPECT_EQ(3, int_global("ilu_edit_material_type"));
}

TEST_F(material_presets_test, kept_values_and_flags_follow_each_row) {
    // The values before and after a preset, since some rows keep what the user had set and others
    // replace it.
    struct kept_case {
        const char* word;
        int transparency, translucency;                 // before
        int want_transparency, want_translucency;       // after
    };
    for (const kept_case& c : std::vector<kept_case>{
             {"water", 0, 5, 80, 0},     // kept, else 80
             {"water", 25, 5, 25, 0},
             {"self_glow", 12, 34, 12, 34},  // both kept
             {"shade", 10, 0, 0, 90},    // translucency kept, else 90
             {"Lampshade", 10, 60, 0, 60},
             {"CeramicWhiteware", 17, 9, 17, 0},
             {"wood", 50, 50, 0, 0},
         }) {
        SCOPED_TRACE(c.word);
        set_current(c.transparency, c.translucency);
        set_preset_material_values(c.word);
        EXPECT_EQ(c.want_transparency, int_global("ilu_edit_material_transparency"));
        EXPECT_EQ(c.want_translucency, int_global("ilu_edit_material_translucency"));
        // The flag follows the resulting number, not the old one. With "shade", 0 becomes 90 and
        // the flag is on; with "water", 5 becomes 0 and it is off.
        EXPECT_EQ(c.want_translucency > 0, bool_global("blu_edit_material_translucent"));
    }

    // "Water" and "water" are both known words, unlike "glass" above, so each spelling needs its
    // own place among the presets.
    set_preset_material_values("Water");
    EXPECT_TRUE(bool_global("blu_edit_material_glossy"));
    EXPECT_TRUE(bool_global("blu_edit_material_marbled"));
    EXPECT_EQ(31, int_global("ilu_edit_material_marbled_strength"));
    EXPECT_DOUBLE_EQ(8.97638, global_variables().get_global_double("rlu_edit_material_marbled_scale", 0, 0));
    EXPECT_EQ(188, int_global("ilu_edit_material_ior"));

    // Run after Water on purpose: the marbled flag is on, and this row has to clear it. In the
    // same way frosted_glass clears the glow of 20 left here, and "clear" then removes the
    // sandpaper flag.
    set_preset_material_values("self_glow");
    EXPECT_EQ(20, int_global("ilu_edit_material_self_glow"));
    EXPECT_FALSE(bool_global("blu_edit_material_marbled"));
    EXPECT_EQ("Glow", text_global("slu_edit_editor_name"));

    set_preset_material_values("frosted_glass");
    EXPECT_TRUE(bool_global("blu_edit_material_sandpaper"));
    EXPECT_EQ(0, int_global("ilu_edit_material_self_glow"));

    set_preset_material_values("clear");
    EXPECT_EQ("", text_global("slu_edit_material_base"));
    EXPECT_EQ("", text_global("slu_edit_editor_name"));
    EXPECT_EQ(0, int_global("ilu_edit_material_type"));
    EXPECT_FALSE(bool_global("blu_edit_material_sandpaper"));
}

TEST_F(material_presets_test, select_material_sets_presets_and_the_marbled_flag_and_answers_one) {
    cl_dynamic_dialog* dialog = open_dialog_with(false);
    EXPECT_EQ(1, run("dc_select_material", {"%dlg%", "set_preset", "MetalBrushed"}, dialog));
    EXPECT_EQ(25, int_global("ilu_edit_material_type"));
    EXPECT_EQ("Metal", text_global("slu_edit_editor_name"));

    // The flag and the strength disagree. set_marbled trusts the strength: 0 turns the flag off,
    // and 3 further down turns it on.
    global_variables().set_global_bool("blu_edit_material_marbled", true, 0);
    global_variables().set_global_int("ilu_edit_material_marbled_strength", 0, 0);
    EXPECT_EQ(1, run("dc_select_material", {"%dlg%", "set_marbled"}, dialog));
    EXPECT_FALSE(bool_global("blu_edit_material_marbled"));
    global_variables().set_global_int("ilu_edit_material_marbled_strength", 3, 0);
    EXPECT_EQ(1, run("dc_select_material", {"%dlg%", "set_marbled"}, dialog));
    EXPECT_TRUE(bool_global("blu_edit_material_marbled"));

    // These sub-commands also answer 1, and the type stays 25 from MetalBrushed, so they changed
    // no preset.
    for (const char* other : {"init", "matl_color", "cindra_advanced_edit", "unknown"})
        EXPECT_EQ(1, run("dc_select_material", {"%dlg%", other}, dialog)) << other;
    EXPECT_EQ(25, int_global("ilu_edit_material_type"));
}

TEST_F(material_presets_test, list_box_command_shows_the_entries_without_blanks_and_stores_the_untrimmed_choice) {
    cl_dynamic_dialog* dialog = open_dialog_with(true);
    cl_dialog_item* text = dialog->get_control("item_text");
    cl_dialog_item* list = dialog->get_control("item_list");
    // The positions matter: Beech is 0, the blank entry 1, Cherry with its two trailing blanks 2
    // and Alder 3.
    get_skp_dll_app().comm_list_box_entries = {"Beech", "   ", "Cherry  ", "Alder"};
    global_variables().set_global_String("scomm_list_box_title", "Pick a wood", 0);
    global_variables().set_global_String("scomm_list_box_list", "Woods of the model", 0);
    // Only the beginning of an entry, yet it is enough for post_init to select Cherry.
    global_variables().set_global_String("scomm_list_box_list_sel", "Cher", 0);

    // init sets the title and the text above the list; the entries are filled in by post_init.
    EXPECT_EQ(0, run("dc_comm_list_box", {"init"}, dialog));
    EXPECT_EQ("Pick a wood", window_text(dialog->m_hWnd));
    EXPECT_EQ("Woods of the model", text->get_item_text());

    EXPECT_EQ(0, run("dc_comm_list_box", {"post_init"}, dialog));
    EXPECT_EQ(3, static_cast<int>(::SendMessage(list->m_hWnd, LB_GETCOUNT, 0, 0)));
    // The blank entry is left out; the one after it keeps its index in the full list.
    EXPECT_EQ(2, list->get_value_from_list_box());
    EXPECT_EQ(0, run("dc_comm_list_box", {"select"}, dialog));
    // The two blanks are still there: the choice is read from the full list by its index and not
    // from the text in the box.
    EXPECT_EQ("Cherry  ", text_global("scomm_list_box_list_sel"));

    // Selects by the stored index. The box has three rows, so 3 would lie past its end if it were
    // taken as a row number.
    list->select_list_box_by_value(3);
    run("dc_comm_list_box", {"select"}, dialog);
    EXPECT_EQ("Alder", text_global("scomm_list_box_list_sel"));
    // The entries belong to the application object, which outlives the test, so they are removed
    // again.
    get_skp_dll_app().comm_list_box_entries.clear();
}

TEST_F(material_presets_test, list_box_command_leaves_a_dialog_without_its_items_alone) {
    cl_dynamic_dialog* dialog = open_dialog_with(false);
    global_variables().set_global_String("scomm_list_box_list_sel", "kept", 0);
    // One entry is present, so "select" would have something to store if it did not first look for
    // the list item.
    get_skp_dll_app().comm_list_box_entries = {"A"};
    for (const char* sub : {"init", "post_init", "select", "other"})
        EXPECT_EQ(0, run("dc_comm_list_box", {sub}, dialog)) << sub;
    EXPECT_EQ("kept", text_global("scomm_list_box_list_sel"));
    get_skp_dll_app().comm_list_box_entries.clear();
}

}  // namespace
}  // namespace zln
