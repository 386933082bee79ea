// The 3D-PDF page button sub-commands of the report set-up command: the buttons tab's list, adding,
// editing, removing and reordering scene and URL buttons, the scene choice, and moving the URL buttons
// off the page.
#include "extension/report_setup/page_buttons.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "extension/report_setup/report_setup_refresh.h"
#include "platform/win/core/win_constants.h"
#include "zln/dialog_language/items/dcl_value.h"
#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_docs/report_records.h"

namespace zln {
namespace {

// Keeps a shared vector of PDF buttons in step with the list box that shows it and with a set of
// globals per button. Adding, relabelling, swapping or removing a button changes the vector first
// and then goes through page_buttons_show, where refresh_button_list rebuilds the list and the
// globals before the page tabs are refreshed. The add and edit dialogs hand their values over in
// the tplan_scene globals, which are read after the dialog has been accepted. A button is known by
// its position in the vector, carried as the item data of its list entry, so a change of positions
// must be followed by a rebuild.
constexpr const char* page_buttons_list_sid = "button_item_list";
constexpr const char* page_buttons_label_global = "tplan_scene_label";
constexpr const char* page_buttons_url_global = "tplan_scene_url";
// One string with two uses: the global that rs_add_scene_button reads the chosen scene from, and
// the sid under which rs_fill_scene_combo looks up the combo box. Renaming it for one use breaks
// the other.
constexpr const char* page_buttons_scene_global = "tplan_scene_to_add";
constexpr const char* page_buttons_offset_global = "r3dpdf_button_offset";
// These numbers are stored in the button's type and written out to its type global, so they are
// data as well as a switch inside rs_edit_button.
constexpr int page_buttons_scene_type = 1, page_buttons_url_type = 2;
constexpr int page_buttons_cancelled = 2;

// The reference is to the shared vector itself, not a copy. References to single buttons taken
// from it do not survive a push_back or erase.
std::vector<cl_pdf_button>& page_buttons() { return get_pdf_shared_arrays().buttons; }

cl_dialog_item* page_buttons_control(report_setup_call& call, const char* sid) {
    return call.dialog ? call.dialog->get_control(sid) : nullptr;
}

// The control's window, when it has one.
HWND page_buttons_window(cl_dialog_item* item) {
    // An item can exist while its window does not, so both the handle and IsWindow are checked;
    // callers take null as "no list to work with" and send no messages.
    return item && item->m_hWnd && ::IsWindow(item->m_hWnd) ? item->m_hWnd : nullptr;
}

LRESULT page_buttons_send(HWND list, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return ::SendMessage(list, message, wparam, lparam);
}

// Runs one of the button dialogs over the tab; false when the user cancelled it.
bool page_buttons_dialog_accepted(report_setup_call& call, const char* name) {
    // Any answer other than 2 counts as accepted, so callers still have to check the globals for
    // empty values themselves.
    return dlg_load_dialog_ex(name, call.dialog, "", 0, 0, true).answer() != page_buttons_cancelled;
}

// The button the selected list entry stands for, by the entry's item data (the list leaves out buttons
// without a label, so the entry's place in the list is not the button's place); with the entry's text.
std::optional<std::pair<int, std::string>> page_buttons_selected(report_setup_call& call) {
    // Nothing is returned when the list has no window, no entry is selected (the list box answers
    // -1) or the item data is not a position in the vector. Callers may therefore index
    // page_buttons() with the result without a further check, as long as the vector has not
    // changed since.
    cl_dialog_item* list = page_buttons_control(call, page_buttons_list_sid);
    HWND box = page_buttons_window(list);
    if (!box) return std::nullopt;
    const auto entry = static_cast<int>(page_buttons_send(box, LB_GETCURSEL));
    if (entry < 0) return std::nullopt;
    const auto position = static_cast<int>(page_buttons_send(box, LB_GETITEMDATA, static_cast<WPARAM>(entry)));
    // The list may be older than the vector, so the stored position is checked against the present
    // size before it is used.
    if (position < 0 || position >= static_cast<int>(page_buttons().size())) return std::nullopt;
    // The length message leaves out the terminating null but LB_GETTEXT writes one, hence the
    // extra character; the count LB_GETTEXT returns then trims it off. For "Top" the buffer is 4
    // characters and the result 3.
    std::string text(static_cast<size_t>(page_buttons_send(box, LB_GETTEXTLEN, static_cast<WPARAM>(entry))) + 1, '\0');
    text.resize(static_cast<size_t>(
        page_buttons_send(box, LB_GETTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(text.data()))));
    return std::pair{position, text};
}

// The selected button's position, or the message that nothing is selected for the operation.
std::optional<int> page_buttons_selected_or_say(report_setup_call& call, const char* operation) {
    if (auto selected = page_buttons_selected(call)) return selected->first;
    show_message_box(format("No Button is selected to %s.", operation), "", MB_OK, call.dialog);
    return std::nullopt;
}

void page_buttons_write_globals(int i, const cl_pdf_button& button) {
    auto& table = global_variables();
    // The names depend on the position alone, so after a swap or removal the same globals describe
    // a different button until they are rewritten.
    const pdf_button_globals names = get_pdf_button_globals(i);
    table.set_global_String(names.label, button.label, 0);
    table.set_global_String(names.data, button.data, 0);
    table.set_global_int(names.type, button.type, 0);
    table.set_global_int(names.width, button.width, 0);
    table.set_global_int(names.height, button.height, 0);
    table.set_global_int(names.x, button.x, 0);
    table.set_global_int(names.y, button.y, 0);
}

// Every sub-command but show_buttons_in_list brings the page tabs up to date after the list.
void page_buttons_show(report_setup_call& call, int selection) {
    refresh_button_list(call, selection);
    refresh_page_tabs(call);
}

// Adds the button at the end and selects it. The size is read after the push_back, so size - 1 is
// the new button's own position: with two buttons before, the new one is at 2.
int page_buttons_append(report_setup_call& call, int type, const std::string& label, const std::string& data) {
    cl_pdf_button button;
    button.type = type;
    button.label = label;
    button.data = data;
    page_buttons().push_back(std::move(button));
    page_buttons_show(call, static_cast<int>(page_buttons().size()) - 1);
    return 1;
}

void page_buttons_relabel(report_setup_call& call, int position, const std::string& label) {
    cl_pdf_button& button = page_buttons()[static_cast<size_t>(position)];
    // An unchanged label ends here without a rebuild, which leaves the list's selection and scroll
    // position as they were. The comparison is exact, so a difference in blanks counts as a
    // change.
    if (button.label == label) return;
    button.label = label;
    page_buttons_show(call, position);
}

// Exchanges the selected button with its neighbour in the vector, offset being 1 for down and -1
// for up, and keeps the moved button selected at its new place.
int page_buttons_swap(report_setup_call& call, const char* operation, int offset) {
    const std::optional<int> p = page_buttons_selected_or_say(call, operation);
    if (!p) return 1;
    const int other = *p + offset;
    // At either end there is no neighbour and nothing happens: with three buttons, moving position
    // 2 down gives 3, which is past the end, and moving position 0 up gives -1.
    if (other < 0 || other >= static_cast<int>(page_buttons().size())) return 1;
    std::swap(page_buttons()[static_cast<size_t>(*p)], page_buttons()[static_cast<size_t>(other)]);
    page_buttons_show(call, other);
    return 1;
}

}  // namespace

void refresh_button_list(report_setup_call& call, int selection) {
    auto& buttons = page_buttons();
    auto& table = global_variables();
    cl_dialog_item* list = page_buttons_control(call, page_buttons_list_sid);
    if (HWND box = page_buttons_window(list)) {
        list->clear_list_box();
        // The count covers unlabelled buttons too, since their globals are written as well. After
        // a removal the globals past the new end keep their old values, so this count is what
        // tells which positions are current.
        table.set_global_int("i3dpdf_buttons", static_cast<int>(buttons.size()), 0);
        for (size_t i = 0; i < buttons.size(); ++i) {
            // For the labels "A", "" and "B" the list gets two entries: entry 0 with item data 0
            // and entry 1 with item data 2. The empty one is skipped in the list but still has its
            // globals written below.
            const std::string label = trim_blanks(buttons[i].label);
            if (!label.empty()) {
                // Index -1 appends at the end, and unlike LB_ADDSTRING this message does not sort
                // the list, so the entries stay in button order even in a sorted list box.
                const auto entry = page_buttons_send(box, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                                                     reinterpret_cast<LPARAM>(label.c_str()));
                page_buttons_send(box, LB_SETITEMDATA, static_cast<WPARAM>(entry), static_cast<LPARAM>(i));
                // The selection is given as a button position while LB_SETCURSEL needs the entry
                // index, so the two are matched here, where both are known. A selected button
                // without a label leaves nothing selected.
                if (static_cast<int>(i) == selection) page_buttons_send(box, LB_SETCURSEL, static_cast<WPARAM>(entry));
            }
            page_buttons_write_globals(static_cast<int>(i), buttons[i]);
        }
        list->Invalidate(TRUE);
        list->UpdateWindow();
    }
    // This part also runs when there is no list box. With no buttons the layers flag keeps its
    // value; with at least one it is switched on, and the tab found by the command's prefix, which
    // need not be call.dialog, has its controls updated.
    if (buttons.empty()) return;
    table.set_global_bool("b3dpdf_show_model_layers", true, 0);
    if (cl_dynamic_dialog* tab = dialog_table().find_dialog(call.prefix + "_3dpdf_tab")) update_disabled_controls(tab);
}

int rs_show_buttons_in_list(report_setup_call& call) {
    refresh_button_list(call, -1);
    return 1;
}

int rs_remove_all_buttons(report_setup_call& call) {
    // The vector is emptied directly rather than through page_buttons_show, so refresh_button_list
    // does not run here.
    page_buttons().clear();
    // The button globals keep their values until the list is next shown.
    if (cl_dialog_item* list = page_buttons_control(call, page_buttons_list_sid)) list->clear_list_box();
    refresh_page_tabs(call);
    return 1;
}

int rs_edit_button(report_setup_call& call) {
    const std::optional<int> p = page_buttons_selected_or_say(call, "edit");
    if (!p) return 1;
    auto& table = global_variables();
    // A copy, so the values compared and shown stay the same whatever happens to the vector while
    // the dialog is open.
    const cl_pdf_button button = page_buttons()[static_cast<size_t>(*p)];
    if (button.type == page_buttons_scene_type) {
        // The global is filled before the dialog opens so that it starts from the present label,
        // and read back after it is accepted.
        table.set_global_String(page_buttons_label_global, button.label, 0);
        if (!page_buttons_dialog_accepted(call, "tplan_edit_scene_button")) return 0;
        const std::string label = table.get_global_String(page_buttons_label_global, 0, 0);
        // Only the label of a scene button can change here; its data goes on naming the scene. An
        // emptied label is ignored and the button keeps its old one.
        if (!label.empty()) page_buttons_relabel(call, *p, label);
    } else if (button.type == page_buttons_url_type) {
        table.set_global_String(page_buttons_label_global, button.label, 0);
        table.set_global_String(page_buttons_url_global, button.data, 0);
        if (!page_buttons_dialog_accepted(call, "tplan_edit_url_button")) return 0;
        const std::string label = table.get_global_String(page_buttons_label_global, 0, 0);
        const std::string url = table.get_global_String(page_buttons_url_global, 0, 0);
        if (!label.empty() && !url.empty()) {
            page_buttons()[static_cast<size_t>(*p)].data = url;
            page_buttons_relabel(call, *p, label);
        }
    }
    return 1;
}

int rs_remove_button(report_setup_call& call) {
    // Uses page_buttons_selected directly because the entry's text is needed for the confirmation
    // as well as the position.
    const auto selected = page_buttons_selected(call);
    if (!selected) {
        show_message_box("No Button is selected to remove.", "", MB_OK, call.dialog);
        return 1;
    }
    const auto& language = language_handler();
    if (show_message_box("Click OK to remove button: " + selected->second,
                         language.translate_c_string("Remove Button"), MB_OKCANCEL, call.dialog) == IDCANCEL)
        return 1;
    // Buttons behind the erased one move down by one: removing position 1 of four turns 2 and 3
    // into 1 and 2. The item data in the list is out of date until the rebuild on the next line.
    page_buttons().erase(page_buttons().begin() + selected->first);
    page_buttons_show(call, -1);
    return 1;
}

int rs_button_dn(report_setup_call& call) { return page_buttons_swap(call, "move down", 1); }
int rs_button_up(report_setup_call& call) { return page_buttons_swap(call, "move up", -1); }

int rs_button_options(report_setup_call& call) {
    // The options do not touch the buttons themselves, so the list is left alone. Cancelling still
    // returns 1, unlike the add and edit commands, which return 0.
    if (page_buttons_dialog_accepted(call, "tplan_page_buttons_options")) refresh_page_tabs(call);
    return 1;
}

int rs_add_all_scenes(report_setup_call& call) {
    auto& buttons = page_buttons();
    for (const std::string& scene : get_pdf_shared_arrays().model_pages) {
        bool has_button = false;
        // A scene counts as present when some button of either type has its name as label. Buttons
        // added in this loop are seen as well, so pages "Top", "Front", "Top" with a "Front"
        // button already there add a single "Top".
        for (const cl_pdf_button& button : buttons) has_button = has_button || button.label == scene;
        if (has_button) continue;
        cl_pdf_button button;
        button.type = page_buttons_scene_type;
        button.label = scene;
        button.data = scene;
        buttons.push_back(std::move(button));
    }
    page_buttons_show(call, -1);
    return 1;
}

int rs_add_scene_button(report_setup_call& call) {
    if (!page_buttons_dialog_accepted(call, "tplan_add_scene_button")) return 0;
    auto& table = global_variables();
    const std::string scene = table.get_global_String(page_buttons_scene_global, 0, 0);
    const std::string label = table.get_global_String(page_buttons_label_global, 0, 0);
    if (scene.empty() || label.empty()) return 1;
    // Here the scene in the data decides, not the label: a scene that already has a button gets
    // the new label in place instead of a second button, and keeps its position and size.
    for (cl_pdf_button& button : page_buttons())
        if (button.data == scene) {
            button.label = label;
            page_buttons_show(call, -1);
            return 1;
        }
    return page_buttons_append(call, page_buttons_scene_type, label, scene);
}

int rs_add_url_button(report_setup_call& call) {
    if (!page_buttons_dialog_accepted(call, "tplan_add_url_button")) return 0;
    auto& table = global_variables();
    const std::string url = table.get_global_String(page_buttons_url_global, 0, 0);
    const std::string label = table.get_global_String(page_buttons_label_global, 0, 0);
    if (url.empty() || label.empty()) return 1;
    // A label held by any button, scene or URL, refuses the new one; an equal URL under another
    // label is accepted. The refusal returns 0 like a cancelled dialog, while a missing URL or
    // label returns 1 without a message.
    for (const cl_pdf_button& button : page_buttons())
        if (button.label == label) {
            show_message_box(format("Button already exists with the label: %s", label), "Camnot Add Button", MB_OK,
                             call.dialog);
            return 0;
        }
    return page_buttons_append(call, page_buttons_url_type, label, url);
}

// Proposes the chosen scene's name as the button label, overwriting a label already typed in.
int rs_select_scene(report_setup_call& call) {
    cl_dialog_item* combo = call.dialog ? call.dialog->get_control(call.control_sid) : nullptr;
    HWND box = page_buttons_window(combo);
    if (!box) return 1;
    const auto entry = static_cast<int>(page_buttons_send(box, CB_GETCURSEL));
    // The scene combo is filled with a blank entry first, so a count of 1 means there is no scene
    // to choose. A choice of the blank entry is caught by the empty text below and leaves the
    // label as it is.
    if (entry < 0 || page_buttons_send(box, CB_GETCOUNT) <= 1) return 1;
    std::string text(static_cast<size_t>(page_buttons_send(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(entry))) + 1, '\0');
    text.resize(static_cast<size_t>(
        page_buttons_send(box, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(text.data()))));
    if (text.empty()) return 1;
    global_variables().set_global_String(page_buttons_label_global, text, 0);
    update_disabled_controls(call.dialog);
    return 1;
}

int rs_fill_scene_combo(report_setup_call& call) {
    cl_dialog_item* combo = page_buttons_control(call, page_buttons_scene_global);
    if (!combo) return 1;
    combo->clear_value_table();
    // The blank entry comes first so that the combo can stand for no scene, which
    // rs_add_scene_button answers by adding nothing. The table is completed before the combo is
    // updated and its selection taken from the variable.
    combo->add_value_table_entry(cl_dcl_value(""));
    for (const std::string& scene : get_pdf_shared_arrays().model_pages) {
        const std::string name = trim_blanks(scene);
        if (!name.empty()) combo->add_value_table_entry(cl_dcl_value(name));
    }
    combo->update_combo_box();
    combo->select_combo_box_from_variable();
    return 1;
}

int rs_move_url_buttons(report_setup_call& call) {
    auto& table = global_variables();
    double offset = table.get_global_double(page_buttons_offset_global, 0, 0);
    // The result is always below zero, and running the command again changes nothing: 0.25 becomes
    // -0.25, 0 becomes -0.1 and -0.3 stays -0.3.
    if (offset > 0) offset = -offset;
    else if (offset == 0) offset = -0.1;
    table.set_global_double(page_buttons_offset_global, offset, 0);
    // The dialog the button is on shows the new offset, or its OK would store the old one again.
    update_disabled_controls(call.dialog);
    refresh_report_dialog(call);
    return 1;
}

}  // namespace zln
