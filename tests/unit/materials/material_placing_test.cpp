// Placing, adding, editing, creating and renaming materials from the browser: the names it chooses, the
// Ruby functions it runs in order with the globals they see, its messages, and values that reach Ruby
// as data whatever they hold.
#include <stdexcept>

#include "material_browser_dlg_fixture.h"
#include "platform/win/afx/menus.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "platform/gfx/window_painting.h"
#include "png_reference.h"

namespace {

using zln_test::ruby;
using zln_test::ruby_text;

// Adds to the browser fixture what the placing, editing and creating tests share, and is also the
// base of the rename tests below, which use tricky.
class material_placing_test : public zln_test::material_browser_dlg_fixture {
protected:
    // ruby_names is pasted in as Ruby source, so it must be a complete array literal, such as
    // "['Oak', 'Oak1']".
    static void add_model_materials(const std::string& ruby_names) {
        ruby("m = Sketchup.active_model.materials; " + ruby_names + ".each { |n| m.add(n) }");
    }
    // Gives each box as "text | caption" in the order shown, so one comparison checks the number
    // of messages, their order and their wording.
    static std::vector<std::string> message_texts() {
        std::vector<std::string> texts;
        for (const auto& box : zln::recorded_message_boxes()) texts.push_back(box.text + " | " + box.caption);
        return texts;
    }
    // Both kinds of quote would end a Ruby literal early, and inside double quotes #{1+1} would
    // turn into 2. The name can only come back equal if it reached Ruby as a value and not as
    // source.
    const std::string tricky = "O'Brien's \"oak\" #{1+1}";
};

TEST_F(material_placing_test, a_name_taken_in_the_model_gets_its_stem_and_the_first_free_number) {
    // Brick is not added here, yet "Brick" has to become "Brick1", so the fixture's model must
    // already hold it.
    add_model_materials("['Brick12', 'Brick5', '12 Oak', 'Oak1']");
    struct name_case {
        const char* name;
        const char* unique;
    };
    // Marble is free and comes back as it is. "Brick12" loses its two digits and becomes "Brick1",
    // while "Brick5" keeps its single digit and gets a 1 behind it. "12 Oak" starts with its
    // digits, so its stem is empty and the number alone is the name.
    for (const auto& c : {name_case{"Marble", "Marble"}, name_case{"Brick", "Brick1"}, name_case{"Brick12", "Brick1"},
                          name_case{"Brick5", "Brick51"}, name_case{"12 Oak", "1"}})
        EXPECT_EQ(c.unique, zln::cl_select_material_dlg::make_unique_model_material_name(c.name)) << c.name;
    // Takes the number 1 for all three stems, so each search has to go on to 2. "Oak" itself must
    // be added too, since a free name would come back without a number.
    add_model_materials("['Oak', 'Brick1', '1']");
    EXPECT_EQ("Oak2", zln::cl_select_material_dlg::make_unique_model_material_name("Oak")) << "Oak1 is taken too";
    EXPECT_EQ("Brick2", zln::cl_select_material_dlg::make_unique_model_material_name("Brick12"));
    EXPECT_EQ("2", zln::cl_select_material_dlg::make_unique_model_material_name("12 Oak"));
}

TEST_F(material_placing_test, place_publishes_a_free_name_for_a_library_material_and_its_own_for_a_model_material) {
    // The flag in entry() marks a model material (true) or a library one (false), and the last
    // argument is the selected row. Without it no row is selected, which the next test relies on.
    fill_material_list({entry("Brick", false), entry("Glass", true)}, 0);
    dlg->place_current_material(true);
    // The globals must be published before the placing function runs, because that function finds
    // the material's name in them.
    EXPECT_EQ("[:set_material_globals_no_stop]\n[:place_selected_material]", script_calls());
    EXPECT_EQ("Brick1", recorded_global("place_selected_material", "sff_material_name"));

    // Glass is the model's own material, so its name goes out unchanged although it is taken; a
    // number here would name a material the model does not have.
    select_material_item(1);
    dlg->place_current_material(false);
    EXPECT_EQ("[:set_material_globals_no_stop]", script_calls()) << "not placing: no place_selected_material";
    EXPECT_EQ("Glass", recorded_global("set_material_globals_no_stop", "sff_material_name"));
}

TEST_F(material_placing_test, place_and_edit_with_nothing_selected_run_nothing) {
    fill_material_list({entry("Brick", false), entry("Glass", true)});
    // Both buttons are pressed by their command messages and not by calling the handlers, so the
    // way from the control to its handler is tested as well.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(31020, BN_CLICKED), 0);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(31063, BN_CLICKED), 0);
    EXPECT_EQ("", script_calls());
    EXPECT_TRUE(zln::recorded_message_boxes().empty());
    // The missing selection is only written to the trace; the user gets no message box.
    EXPECT_TRUE(capture.has_line("No material is selected in the list"));

    // Item data that names no entry is the caller's fault, not a material to use.
    dlg->material_list.SetItemData(1, 7);
    // Row 1 now carries 7 while the list has two entries. The number is checked before the globals
    // are published, which is why no script call is recorded after the exception.
    select_material_item(1);
    EXPECT_THROW(dlg->place_current_material(true), std::invalid_argument);
    EXPECT_EQ("", script_calls());
}

TEST_F(material_placing_test, edit_refuses_the_default_material_and_adds_a_library_material_under_a_free_name) {
    fill_material_list({entry("*Default Material", true), entry("Brick", false)}, 0);
    dlg->OnBnClickedEdit();
    // The refusal comes before any script, so the message box is the only effect.
    EXPECT_EQ(std::vector<std::string>{"Cannot Edit the Default Material. | Select Material to Place or Edit"}, message_texts());
    EXPECT_EQ("", script_calls());

    select_material_item(1);
    dlg->OnBnClickedEdit();
    EXPECT_EQ("[:set_material_globals]\n[:add_selected_material_to_model]", script_calls());
    // recorded_global() gives the value the named function saw when it ran, not the value the
    // global has now. That proves the free name was published before the add.
    EXPECT_EQ("Brick1", recorded_global("add_selected_material_to_model", "sff_material_name"));
    EXPECT_EQ("Brick1", dlg->current_display_name) << "the model's current material after the add";
    EXPECT_EQ("Brick1", ruby_text("Sketchup.active_model.materials.current.name"));

    // A renderer material file is only published, under a free name, not added.
    ruby("ExtensionScripts.clear");
    // The file is made on disk as well, in the folder the entry names, so the entry describes a
    // material that really exists.
    auto velvet = entry("Velvet.ovmaterial", false);
    velvet.folder = tree.folder("renderer");
    tree.file("renderer/Velvet.ovmaterial", "<material/>");
    fill_material_list({velvet}, 0);
    dlg->OnBnClickedEdit();
    EXPECT_EQ("[:set_material_globals_no_stop]", script_calls());
}

// Edit on a model material reads the model's materials afresh and adds nothing.
TEST_F(material_placing_test, edit_on_a_model_material_rereads_the_model_and_adds_nothing) {
    fill_material_list({entry("Glass", true)}, 0);
    dlg->OnBnClickedEdit();
    // The fresh reading of the model shows itself as this one call; a count of two would mean the
    // model was read twice.
    EXPECT_EQ(1, static_cast<int>(NUM2INT(ruby("ExtensionScripts.calls.count { |c| c[0] == :rb_get_model_uid }"))));
    // Other calls may be recorded here too, so the text is searched for the add and not compared
    // whole.
    EXPECT_EQ(std::string::npos, script_calls().find("add_selected_material_to_model"));
    EXPECT_EQ(0, dlg->tree_index);
}

// "Add and Edit" adds the library material, then shows the model's list; its windows go at the end.
TEST_F(material_placing_test, add_and_edit_adds_the_library_material_and_closes_its_windows) {
    // A library node has to be showing, because the menu offers "Add and Edit" there and "Rename"
    // on the model's node.
    dlg->model_list_shown = 0;
    fill_material_list({entry("Brick", false)}, 0);
    select_library_material("Brick", "C:/Lib/Brick.skm", "Brick");
    // The menu opens and is answered inside SendMessage below, so the answer has to be waiting
    // before the click is sent.
    zln::win::queue_answer(zln::win::answer_kind::popup_menu, 0, "Add and Edit");
    NMHDR click{dlg->material_list.m_hWnd, 31013, static_cast<UINT>(NM_RCLICK)};
    dlg->SendMessage(WM_NOTIFY, 31013, reinterpret_cast<LPARAM>(&click));
    // The add is looked up by its function name because later calls follow it. Element 1 of a
    // recorded call holds the globals as they were at that moment.
    EXPECT_EQ("Brick1", ruby_text("ExtensionScripts.calls.find { |c| c[0] == :add_selected_material_to_model }[1]['sff_material_name']"))
        << "the library material added under a free name first";
    EXPECT_EQ(0, dlg->tree_index) << "the model's materials are shown";
    EXPECT_EQ(nullptr, zln::find_open_dialog_exactly("zln_progress"));
    EXPECT_EQ(nullptr, ::FindWindow(nullptr, "Add and Edit Material"));
}

TEST_F(material_placing_test, new_proposes_a_free_name_and_retry_proposes_the_taken_one_with_1) {
    // With Material1 and Material2 in the list, the first free proposal is Material3.
    fill_replace_list({entry("Material1", true), entry("Material2", true)});
    std::vector<std::string> proposals;
    // The user types a name the model has, retries, then takes a free one.
    auto answer_with = [&](std::string typed) {
        // Runs while the dialog is open. The proposal is read before the edit field is
        // overwritten, and the Return queued after the callback then closes the dialog with the
        // typed name.
        zln::win::queue_callback("new material dialog", [&proposals, typed] {
            zln::cl_dynamic_dialog* dialog = zln::find_open_dialog_exactly("lumetra_new_material");
            ASSERT_NE(nullptr, dialog);
            proposals.push_back(zln::get_global_String_value("slu_new_material_name", 0, 0));
            zln::cl_dialog_item* edit = dialog->get_control("slu_new_material_name");
            ASSERT_TRUE(edit && edit->m_hWnd);
            ::SetWindowText(edit->m_hWnd, typed.c_str());
        });
        zln::win::queue_key_press(VK_RETURN);
    };
    // One call of OnBnClickedNew() goes through the first dialog, the question and the second
    // dialog, so all the answers are queued beforehand in exactly that order.
    answer_with("Brick");
    zln::queue_message_box_answer(IDRETRY);
    answer_with("Fresh");
    dlg->OnBnClickedNew();
    // "Brick" was taken, so the second dialog starts from the unique name made of it, "Brick1",
    // and not from Material3 again.
    EXPECT_EQ((std::vector<std::string>{"Material3", "Brick1"}), proposals);
    EXPECT_EQ(std::vector<std::string>{"Material named: 'Brick' already exists in model. | Create Material"}, message_texts());
    // The low four bits of the flags hold the button set; the mask drops the icon and the other
    // options.
    EXPECT_EQ(MB_RETRYCANCEL, zln::recorded_message_boxes().at(0).flags & 0xF);
    EXPECT_EQ(dlg->m_hWnd, zln::recorded_message_boxes().at(0).owner) << "owned by the browser";
    EXPECT_NE(std::string::npos, script_calls().find("[:set_material_globals]\n[:add_new__material_to_model]"));
    EXPECT_EQ("Fresh", recorded_global("add_new__material_to_model", "sff_material_name"));
    EXPECT_EQ("Fresh", dlg->current_display_name);
    EXPECT_EQ(0, dlg->tree_index) << "the model's materials are shown";

    // Cancel in the dialog, or at the question, adds nothing.
    ruby("ExtensionScripts.clear");
    zln::win::queue_key_press(VK_ESCAPE);
    dlg->OnBnClickedNew();
    // Glass is taken, so this name leads to the question, which is then answered with Cancel.
    answer_with("Glass");
    zln::queue_message_box_answer(IDCANCEL);
    dlg->OnBnClickedNew();
    EXPECT_EQ(std::string::npos, script_calls().find("add_new__material_to_model"));
}

// New opens the dialog ready to type, whatever the create-mode flag held before: the user types a name
// over the proposal and the material is made under it; the flag is as it was afterwards.
TEST_F(material_placing_test, new_opens_the_dialog_ready_to_type_a_name) {
    zln::set_global_int_value("ilu_matl_create_mode", 0, 0);
    // Stays false if the callback never runs, so a dialog that did not open fails the test too.
    bool open_for_typing = false;
    zln::win::queue_callback("new material dialog", [&open_for_typing] {
        zln::cl_dynamic_dialog* dialog = zln::find_open_dialog_exactly("lumetra_new_material");
        ASSERT_NE(nullptr, dialog);
        open_for_typing = true;
        for (const char* sid : {"slu_new_material_name", "slu_new_material_cat", "ilu_make_user_matl"})
            open_for_typing = open_for_typing && ::IsWindowEnabled(dialog->get_control(sid)->m_hWnd);
        EXPECT_EQ(dialog->get_control("slu_new_material_name")->m_hWnd, ::GetFocus()) << "the name takes the typing";
    });
    // Selects the whole proposal, so that the typing replaces it.
    zln::win::queue_key_press('A', zln::win::key_control);
    zln::win::queue_typing("Terracotta");
    zln::win::queue_key_press(VK_RETURN);
    dlg->OnBnClickedNew();
    EXPECT_TRUE(open_for_typing);
    EXPECT_EQ("Terracotta", recorded_global("add_new__material_to_model", "sff_material_name"));
    // The flag was 0 at the start, so finding 0 again shows that New puts back what it changed.
    EXPECT_EQ(0, zln::get_global_int_value("ilu_matl_create_mode", 0, 0));
}

// The dialog New opens: the proposal in its name field, the group line filled by its init command, the
// fields open while creating is allowed.
TEST_F(material_placing_test, the_new_material_dialog_shows_the_proposal_and_renders_as_reviewed) {
    // The dialog is loaded directly here and not through New, so the test itself must set the
    // globals its fields read.
    zln::set_global_String_value("slu_selected_group_text", "Walls / Brick", 0);
    zln::set_global_int_value("ilu_matl_create_mode", 1, 0);
    zln::set_global_String_value("slu_new_material_cat", "Masonry", 0);
    zln::set_global_String_value("slu_new_material_name", "Material3", 0);
    bool rendered = false;
    zln::win::queue_callback("render", [&rendered] {
        zln::cl_dynamic_dialog* dialog = zln::find_open_dialog_exactly("lumetra_new_material");
        ASSERT_NE(nullptr, dialog);
        // The controls are checked before their windows are used, so a missing one is reported by
        // its name and does not end in a null pointer.
        for (const char* sid : {"slu_new_material_name", "slu_new_material_cat", "ilu_make_user_matl", "selected_group", "IDOK", "IDCANCEL"})
            ASSERT_NE(nullptr, dialog->get_control(sid)) << sid;
        char text[64] = "";
        ::GetWindowText(dialog->get_control("selected_group")->m_hWnd, text, sizeof text);
        EXPECT_STREQ("Walls / Brick", text);
        EXPECT_TRUE(::IsWindowEnabled(dialog->get_control("slu_new_material_name")->m_hWnd));
        HBITMAP drawing = zln::gfx::render_window_to_bitmap(dialog->m_hWnd);
        EXPECT_TRUE(zln::test::matches_reference(drawing, "tests/unit/materials/references/lumetra_new_material.png"));
        ::DeleteObject(drawing);
        rendered = true;
    });
    zln::win::queue_key_press(VK_ESCAPE);
    // The call returns only once Escape has closed the dialog, with 2, the value of IDCANCEL. The
    // callback has therefore run before rendered is checked.
    EXPECT_EQ(2, zln::dlg_load_dialog("lumetra_new_material", dlg.get()).answer()) << "modal";
    EXPECT_TRUE(rendered);
}

// Starts from Glass selected in the model's list and Chrome mapped to Glass, so a rename of Glass
// has to show in both lists and in Chrome's mapping.
class material_rename_test : public material_placing_test {
protected:
    void SetUp() override {
        material_placing_test::SetUp();
        auto chrome = entry("Chrome", true);
        chrome.assigned_material = chrome.assigned_display_name = "Glass";
        fill_replace_list({entry("Glass", true), chrome});
        fill_material_list({entry("Glass", true), entry("Chrome", true)}, 0);
        // "Rename" is on the menu only while the model's node is showing.
        dlg->model_list_shown = 1;
        select_library_material("Glass", "Glass", "Glass");
    }
    // Right click on the list, "Rename" chosen, the text typed over the proposed one.
    void rename_to(const std::string& typed) {
        // Menu answer, typing and Return are used up in this order during the click, so they are
        // queued before it.
        zln::win::queue_answer(zln::win::answer_kind::popup_menu, 0, "Rename");
        zln::win::queue_typing(typed);
        zln::win::queue_key_press(VK_RETURN);
        NMHDR click{dlg->material_list.m_hWnd, 31013, static_cast<UINT>(NM_RCLICK)};
        dlg->SendMessage(WM_NOTIFY, 31013, reinterpret_cast<LPARAM>(&click));
    }
};

TEST_F(material_rename_test, rename_reaches_ruby_as_typed_inside_one_operation_and_updates_both_lists) {
    rename_to(tricky);
    // Ruby's own inspect supplies the escaped form of the new name. This line would accept any
    // name there, so the next one compares it with the typed text.
    EXPECT_EQ("[:rename_material, \"Glass\", " + ruby_text("ExtensionScripts.calls.last[2].inspect") + "]", script_calls());
    EXPECT_EQ(tricky, ruby_text("ExtensionScripts.calls.last[2]")) << "the typed text, unchanged";
    // The material keeps its place in the model: it is renamed, not added again under a new name.
    EXPECT_EQ(tricky, ruby_text("Sketchup.active_model.materials.to_a[1].name"));
    // One start and one commit make the rename a single step for the user to undo.
    EXPECT_EQ("[[:start, \"ZLN Rename material\"], [:commit]]", operation_log());
    EXPECT_EQ(tricky, dlg->model_material_list[0].name);
    EXPECT_EQ(tricky, dlg->model_material_list[0].display_name);
    EXPECT_EQ(tricky, dlg->model_material_list[1].assigned_display_name);
    EXPECT_EQ(tricky, dlg->current_material_list[0].display_name);
    EXPECT_EQ(tricky, dlg->current_display_name);
    EXPECT_EQ(tricky, dlg->material_list.GetItemText(dlg->material_list.GetNextItem(-1, LVNI_SELECTED), 0)) << "the selected item";
    EXPECT_EQ("Chrome <-- " + tricky, dlg->replace_list.GetItemText(1, 0)) << "the material mapped to it";
    auto menus = zln::win::popup_menu_records();
    ASSERT_EQ(1u, menus.size());
    ASSERT_EQ(2u, menus[0].items.size());
    EXPECT_EQ("Rename", menus[0].items[1].text);
}

// A cleared mapping stays cleared when a rename rewrites the Replace list's texts.
TEST_F(material_rename_test, a_cleared_mapping_does_not_come_back_with_a_rename) {
    // Row 1 is Chrome, mapped to Glass. The right click asks a question, and OK clears the
    // mapping.
    select_replace_items({1});
    zln::queue_message_box_answer(IDOK);
    NMHDR click{dlg->replace_list.m_hWnd, 31014, static_cast<UINT>(NM_RCLICK)};
    dlg->SendMessage(WM_NOTIFY, 31014, reinterpret_cast<LPARAM>(&click));
    ASSERT_EQ("Chrome", dlg->replace_list.GetItemText(1, 0));
    rename_to("Crystal");
    EXPECT_EQ("Crystal", dlg->replace_list.GetItemText(0, 0));
    // Without the arrow: the rename may rewrite a mapping to Glass, but must not restore one that
    // was cleared.
    EXPECT_EQ("Chrome", dlg->replace_list.GetItemText(1, 0));
}

TEST_F(material_rename_test, rename_to_the_same_name_blanks_or_a_used_name_changes_nothing) {
    struct rename_case {
        const char* typed;
        const char* message;
    };
    // The blanks are trimmed before the check, which is why the second message quotes an empty
    // name.
    for (const auto& c : {rename_case{"Glass", "Material name: 'Glass' was not changed."},
                          rename_case{"   ", "Material name: '' was not changed."},
                          rename_case{"Chrome", "Material name: 'Chrome' is already being used in this model."}}) {
        // Empties the record so that the count of one below belongs to this case alone.
        zln::clear_message_box_record();
        rename_to(c.typed);
        ASSERT_EQ(1u, zln::recorded_message_boxes().size()) << c.typed;
        EXPECT_EQ(c.message, zln::recorded_message_boxes()[0].text);
        EXPECT_EQ("Rename SketchUp Material", zln::recorded_message_boxes()[0].caption);
    }
    // No model material is called Stone; it is only the material Chrome is mapped to. Such a name
    // is refused as well, with its own "[base]" message.
    dlg->model_material_list[1].assigned_material = "Stone";
    zln::clear_message_box_record();
    rename_to("Stone");
    EXPECT_EQ("Material [base] name: 'Stone' is already being used in this model.", zln::recorded_message_boxes().at(0).text);
    // Covers all four attempts: none reached Ruby or opened an operation.
    EXPECT_EQ("", script_calls());
    EXPECT_EQ("[]", operation_log());
    EXPECT_EQ("Glass", dlg->model_material_list[0].name);
}

TEST_F(material_rename_test, on_a_library_node_the_menu_offers_add_and_edit_and_assign_maps_the_material) {
    dlg->model_list_shown = 0;
    select_library_material("Oak Floor", "C:/Lib/Oak Floor.skm", "Oak Floor");
    // Assign needs a target: row 0 of the Replace list, Glass, receives the library material
    // shown.
    select_replace_items({0});
    zln::win::queue_answer(zln::win::answer_kind::popup_menu, 0, "Assign");
    NMHDR click{dlg->material_list.m_hWnd, 31013, static_cast<UINT>(NM_RCLICK)};
    dlg->SendMessage(WM_NOTIFY, 31013, reinterpret_cast<LPARAM>(&click));
    auto menus = zln::win::popup_menu_records();
    ASSERT_EQ(1u, menus.size());
    EXPECT_EQ("Assign", menus[0].items.at(0).text);
    EXPECT_EQ("Add and Edit", menus[0].items.at(1).text);
    EXPECT_EQ("Oak Floor", dlg->model_material_list[0].assigned_material);

    // No material shown: no menu at all.
    zln::set_global_String_value("sff_material_display_name", "", 0);
    // The same click again, with no answer queued. The record still holds one menu, so none was
    // opened this time.
    dlg->SendMessage(WM_NOTIFY, 31013, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(1u, zln::win::popup_menu_records().size());
}

}  // namespace
