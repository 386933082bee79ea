// The part search dialog: the search over the category tree data, the sorted list of matches, the
// chosen match's thumbnail through the model-thumbnail provider, and the dialog's remembered place.
#include "zln/components/skp_part_search_dlg.h"

#include <algorithm>
#include <cctype>

#include "platform/gfx/afx_gdi.h"
#include "platform/image/model_thumbnail.h"
#include "platform/win/afx/message_map.h"
#include "platform/win/core/dialog_template.h"
#include "platform/win/core/resources.h"
#include "zln/components/component_data.h"
#include "zln/components/component_picture.h"
#include "zln/components/skp_lib_select_dlg.h"
#include "zln/dialog_runtime/items/button_faces.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Lets the user search the parts of the category tree by label and hands the chosen match back to
// the component browser. On opening, the dialog restores its place and the last pattern and runs
// the search at once. The matches live in the shared libtree data, and since the list box sorts
// its lines, each line carries its match's index as item data. OK stores that index in a global;
// the browser's click handler at the end of the code reads it after the modal loop and needs the
// shared matches unchanged until then.
enum : int {
    list_id_psd = 31030, thumbnail_id_psd = 31008, pattern_id_psd = 31031, search_id_psd = 31034,
    status_id_psd = 31035, icon_id_psd = 31022,
};
// Used when the thumbnail button cannot be found; otherwise the size comes from its client area.
constexpr int default_thumbnail_side_psd = 120;

// Two styles here bind the code below: LBS_SORT makes line numbers differ from match indexes, and
// BS_OWNERDRAW leaves the painting of the thumbnail button to OnDrawItem.
win::dialog_template part_search_form_psd() {
    win::dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER | DS_SETFONT;
    t.title = "Component Search";
    t.point_size = 8;
    t.face_name = "MS Shell Dlg 2";
    t.cx = 174, t.cy = 230;
    t.items = {
        win::child_item(WC_EDIT, "", pattern_id_psd, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 110, 14),
        win::child_item(WC_BUTTON, "Search", search_id_psd, BS_PUSHBUTTON | WS_TABSTOP, 121, 7, 46, 14),
        win::child_item(WC_LISTBOX, "", list_id_psd, LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7,
                        26, 160, 84),
        win::child_item(WC_BUTTON, "", thumbnail_id_psd, BS_OWNERDRAW, 37, 114, 100, 80),
        win::child_item(WC_STATIC, "Static", status_id_psd, SS_LEFT, 7, 198, 160, 9),
        win::child_item(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 63, 210, 50, 14),
        win::child_item(WC_BUTTON, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 117, 210, 50, 14),
    };
    return t;
}

// Registered during static initialisation, so the template is known before a dialog is
// constructed. The comma expression only gives the constant a value to hold.
[[maybe_unused]] const bool part_search_template_registered_psd =
    (win::register_dialog_resource(part_search_dialog_template, part_search_form_psd()), true);

// Folds byte by byte. The lambda takes an unsigned char because std::toupper is undefined for
// negative values, which a plain char above 127 can be.
std::string upper_psd(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// "folder\file" back into the folder and the file name.
std::string match_full_path_psd(const std::string& file_path) {
    // Cut at the last backslash, so "Doors\Oak\d1.skp" gives the folder "Doors\Oak" and the name
    // "d1.skp". Without a backslash the folder is empty and the whole text is the name.
    const size_t cut = file_path.find_last_of('\\');
    const std::string folder = cut == std::string::npos ? std::string() : file_path.substr(0, cut);
    const std::string name = cut == std::string::npos ? file_path : file_path.substr(cut + 1);
    return component_full_path(component_data().skp_component_folder, folder, name);
}

}  // namespace

std::string format_xref_label(const cl_skp_xref_data& match) { return match.part_number + " - " + match.description; }

std::vector<cl_skp_xref_data> search_part_matches(const std::vector<cl_component_libtree_item>& items,
                                                  const std::string& pattern) {
    std::vector<cl_skp_xref_data> matches;
    // Without this return an empty pattern would match every part, as find() of an empty text
    // succeeds at position 0.
    if (pattern.empty()) return matches;
    const std::string wanted = upper_psd(pattern);
    for (const auto& item : items) {
        for (const auto& part : item.parts) {
            if (upper_psd(part.label).find(wanted) == std::string::npos) continue;
            // A part listed under several categories is one line.
            const bool listed = std::any_of(matches.begin(), matches.end(), [&](const cl_skp_xref_data& m) {
                return format_xref_label(m) == part.label;
            });
            // The first listing in tree order wins, so its folder and file are the ones whose
            // thumbnail is shown.
            if (listed) continue;
            cl_skp_xref_data match;
            match.part_number = part.part_number;
            match.description = part.description;
            // The separator is added even for an empty folder; match_full_path_psd then splits
            // "\d1.skp" back into an empty folder and "d1.skp".
            match.file_path = part.folder + "\\" + part.file_name;
            matches.push_back(std::move(match));
        }
    }
    return matches;
}

cl_skp_part_search_dlg::cl_skp_part_search_dlg(CWnd* parent) : CDialog(part_search_dialog_template, parent) {}

// IDOK is routed to on_ok, which stores the choice before it closes the dialog. Messages without
// an entry here fall through to the base class map.
const message_map* cl_skp_part_search_dlg::GetMessageMap() const {
    using self = cl_skp_part_search_dlg;
    static const message_map map{CDialog::GetMessageMap(), {
        on_control(BN_CLICKED, IDOK, &self::on_ok),
        on_control(LBN_SELCHANGE, list_id_psd, &self::on_match_selected),
        on_control(BN_CLICKED, search_id_psd, &self::search),
    }};
    return &map;
}

// UpdateData(TRUE) copies both controls into the members and UpdateData(FALSE) copies both members
// out, so neither text can be moved without the other.
void cl_skp_part_search_dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, status_id_psd, status_text);
    DDX_Text(dx, pattern_id_psd, search_pattern);
}

BOOL cl_skp_part_search_dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(icon_id_psd));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    // search() uses this pointer and match_list without checking them, so both are set up before
    // the call at the end.
    tree_data = &component_data().libtree_data;
    match_list.SubclassDlgItem(list_id_psd, this);

    // The last place and width; a left or top of 0 leaves the template's, a width never shrinks it.
    RECT r{};
    GetWindowRect(&r);
    const int left = get_global_int_value("i_comm_part_left", 0, 0);
    const int top = get_global_int_value("i_comm_part_top", 0, 0);
    const int width = get_global_int_value("i_comm_part_width", 0, 0);
    // The width is applied before the moves, so the offsets shift the widened rectangle as a
    // whole. With a template 300 wide, a stored 400 widens it and a stored 200 is ignored.
    if (width > r.right - r.left) r.right = r.left + width;
    if (left > 0) ::OffsetRect(&r, left - r.left, 0);
    if (top > 0) ::OffsetRect(&r, 0, top - r.top);
    move_window_onto_screen(this, r);
    ShowWindow(SW_SHOW);
    if (CWnd* button = GetDlgItem(thumbnail_id_psd)) button->ShowWindow(SW_SHOW);

    search_type = get_global_int_value("i_comm_part_search_typ", 0, 0);
    search_pattern = get_global_String_value("scomm_search_pattern", 0, 0);
    // The restored pattern must reach the edit control here: search() begins by reading the
    // control back and would otherwise overwrite the pattern with an empty text.
    UpdateData(FALSE);
    selected_index = -1;
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
    search();
    return TRUE;
}

// Runs the pattern now in the edit control. The matches and the list lines are emptied together,
// because the item data of a line is an index into the matches.
void cl_skp_part_search_dlg::search() {
    UpdateData(TRUE);
    set_global_int_value("i_comm_part_search_typ", search_type, 0);
    tree_data->part_search_matches.clear();
    match_list.ResetContent();
    if (CWnd* button = GetDlgItem(thumbnail_id_psd)) button->Invalidate();
    // An empty pattern ends with an empty list and no message, as when the dialog opens with
    // nothing remembered.
    if (search_pattern.empty()) return;
    tree_data->part_search_matches = search_part_matches(tree_data->libtree_items, search_pattern);
    selected_index = -1;
    fill_match_list();
    show_selected_match();
    if (tree_data->part_search_matches.empty()) {
        const auto& language = language_handler();
        show_message_box(format(language.translate("No matches found for: *%s*").c_str(), search_pattern),
                         language.translate("Item search"), MB_OK, this);
    }
}

void cl_skp_part_search_dlg::fill_match_list() {
    const auto& matches = tree_data->part_search_matches;
    for (size_t i = 0; i < matches.size(); ++i) {
        // The list keeps its lines sorted: the item data leads a line back to its match.
        const int line = match_list.AddString(format_xref_label(matches[i]).c_str());
        // AddString returns a negative value on failure. For the matches "B - x" (0) and "A - y"
        // (1) the list shows "A - y" first, with item data 1; the data moves along when a later
        // line is inserted above.
        if (line >= 0) match_list.SetItemData(line, i);
    }
    // A freshly filled list has no chosen line, so OK stays disabled until on_match_selected
    // enables it.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
}

void cl_skp_part_search_dlg::on_match_selected() {
    const int line = match_list.GetCurSel();
    // GetCurSel gives a sorted line number, or a negative value when nothing is chosen; the item
    // data turns it into an index into part_search_matches.
    selected_index = line < 0 ? -1 : static_cast<int>(match_list.GetItemData(line));
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
    show_selected_match();
}

void cl_skp_part_search_dlg::show_selected_match() {
    const auto& matches = tree_data->part_search_matches;
    // Covers both no choice and an index beyond the current matches, so the access below stays in
    // range.
    if (selected_index < 0 || selected_index >= static_cast<int>(matches.size())) {
        selected_index = -1;
        return;
    }
    const cl_skp_xref_data& match = matches[static_cast<size_t>(selected_index)];
    // Set before the load, which takes its path from this member; the repaint is asked for
    // afterwards so that OnDrawItem finds the new picture.
    selected_file_path = match.file_path;
    load_match_thumbnail();
    if (CWnd* button = GetDlgItem(thumbnail_id_psd)) button->Invalidate();
    // Written straight to the control: UpdateData(FALSE) would also put the last searched pattern
    // over whatever the user has typed since.
    status_text = format_xref_label(match);
    ::SetDlgItemText(m_hWnd, status_id_psd, status_text.c_str());
}

void cl_skp_part_search_dlg::load_match_thumbnail() {
    // Emptied, not blackened: a match without a picture shows the plain button face.
    thumbnail.destroy();
    ::platform::image::model_thumbnail_size size{default_thumbnail_side_psd, default_thumbnail_side_psd};
    if (CWnd* button = GetDlgItem(thumbnail_id_psd)) {
        RECT client{};
        button->GetClientRect(&client);
        // The picture is asked for slightly smaller than the area OnDrawItem paints: a client
        // width of 100 asks for 94, while the inner rectangle is 96 wide.
        size = {client.right - client.left - 6, client.bottom - client.top - 6};
    }
    const std::string file = trim_blanks(match_full_path_psd(selected_file_path));
    // Returning here leaves the thumbnail empty, which OnDrawItem answers with the placeholder.
    if (file.empty() || !does_file_exist(file, "Thumbnail file", true)) return;
    ::platform::image::pixel_image found;
    // The pixels are taken over only on success, so a failed request also ends with the
    // placeholder.
    if (::platform::image::get_model_thumbnail(file, size, found)) thumbnail.pixels() = std::move(found);
}

// Paints the thumbnail button; other owner-drawn controls go to the base class. The rectangle is
// inset by 2 pixels on each side, and white is filled in first as the picture's background.
void cl_skp_part_search_dlg::OnDrawItem(int id, DRAWITEMSTRUCT* draw) {
    if (id != thumbnail_id_psd) {
        CDialog::OnDrawItem(id, draw);
        return;
    }
    CDC* dc = CDC::FromHandle(draw->hDC);
    RECT inner = draw->rcItem;
    ::InflateRect(&inner, -2, -2);
    if (thumbnail.is_valid() && thumbnail.width() > 0) {
        dc->FillSolidRect(&inner, RGB(255, 255, 255));
        draw_cbutton_image(dc, inner, nullptr, draw->itemState, thumbnail, true, 0, false, "", "");
    } else {
        // No picture yet: the placeholder the browser's preview shows, not an empty box.
        draw_component_placeholder(dc, inner);
    }
}

// Stores the place, width, choice and pattern while the window still exists. This handler is the
// only one here that writes them, so closing with Cancel keeps the values of the last OK.
void cl_skp_part_search_dlg::on_ok() {
    const int line = match_list.GetCurSel();
    selected_index = line < 0 ? -1 : static_cast<int>(match_list.GetItemData(line));
    RECT r{};
    GetWindowRect(&r);
    set_global_int_value("i_comm_part_left", r.left, 0);
    set_global_int_value("i_comm_part_top", r.top, 0);
    set_global_int_value("i_comm_part_width", r.right - r.left, 0);
    set_global_int_value("i_part_search_index", selected_index, 0);
    // Picks up text typed after the last search. The stored pattern can thus be newer than the
    // matches, while the stored index still belongs to the matches of that last search.
    UpdateData(TRUE);
    set_global_String_value("scomm_search_pattern", search_pattern, 0);
    EndDialog(IDOK);
}

}  // namespace zln

namespace zln {
namespace {

// The part number a label starts with: the trimmed label cut at its first blank (a leading blank
// does not cut).
std::string label_part_number_psd(const std::string& label) {
    const std::string trimmed = trim_blanks(label);
    // For "12-AB - Oak door" the first blank is at 5, which leaves "12-AB".
    const size_t blank = trimmed.find(' ');
    return blank == std::string::npos || blank == 0 ? trimmed : trimmed.substr(0, blank);
}

// Returns the first category in tree order that holds the part, or -1. With by_label the number is
// taken from the start of the label, otherwise from the part_number field.
int category_of_psd(const std::vector<cl_component_libtree_item>& items, const std::string& part_number,
                    bool by_label) {
    for (size_t c = 0; c < items.size(); ++c)
        for (const auto& part : items[c].parts)
            if ((by_label ? label_part_number_psd(part.label) : part.part_number) == part_number)
                return static_cast<int>(c);
    return -1;
}

}  // namespace

// The browser's side of the search: passes its text to the dialog, then turns the chosen match
// into a category, a row of that category's list and finally a selection. It gives up quietly when
// a step finds nothing, except that a missing category is traced.
void cl_skp_lib_select_dlg::OnStnClickedPsearch() {
    UpdateData(TRUE);
    search_text = [this] {
        char buffer[1024] = "";
        ::GetDlgItemText(m_hWnd, 31028, buffer, sizeof buffer);
        return std::string(buffer);
    }();
    // Must be stored before the dialog opens, because OnInitDialog reads it and searches with it.
    set_global_String_value("scomm_search_pattern", search_text, 0);
    set_global_int_value("i_comm_part_search_typ", 1, 0);
    cl_skp_part_search_dlg dialog(this);
    if (do_modal_dialog(&dialog, "Search") != IDOK) return;
    // The user may have changed the pattern in the dialog, so the browser's own field follows it.
    search_text = get_global_String_value("scomm_search_pattern", 0, 0);
    ::SetDlgItemText(m_hWnd, 31028, search_text.c_str());
    auto& data = zln::component_data().libtree_data;
    const int index = get_global_int_value("i_part_search_index", 0, 0);
    // The index is -1 when OK found no chosen line. The matches belong to the shared data, not to
    // the dialog, so they can still be read here.
    if (index < 0 || index >= static_cast<int>(data.part_search_matches.size())) return;
    std::string part_number = data.part_search_matches[static_cast<size_t>(index)].part_number;
    std::string shortened;
    // A number with two or more hyphens gets a second form without its last section: "AB-120-L"
    // becomes "AB-120". "AB-120" has one hyphen and gets none.
    if (std::count(part_number.begin(), part_number.end(), '-') >= 2)
        shortened = part_number.substr(0, part_number.rfind('-'));
    int category = category_of_psd(data.libtree_items, part_number, true);
    if (category < 0 && !shortened.empty()) {
        category = category_of_psd(data.libtree_items, shortened, false);
        // The row search below compares against part_number, so it has to look for the form that
        // led to the category.
        if (category >= 0) part_number = shortened;
    }
    if (category < 0) {
        ZLN_TRACE("cl_skp_lib_select_dlg::OnStnClickedPsearch", 1, 0);
        trace("tree_index not in TOC %d", -1);
        return;
    }
    if (!select_tree_item_by_index(category) || !list.m_hWnd) return;
    const auto& parts = data.current_list;
    int row = -1;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const auto at = static_cast<size_t>(list.GetItemData(i));
        // The item data is an index into current_list, checked because the two could differ in
        // length. The loop runs on after a hit, so the last matching row is taken.
        if (at < parts.size() && parts[at].part_number == part_number) row = i;
    }
    if (row < 0) return;
    list.EnsureVisible(row, TRUE);
    // The row is shown selected; the selection itself is made once, below.
    list_ready = false;
    // The walk continues from row i after clearing it, so no selected row is skipped and the found
    // row ends up as the only selection.
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
        list.SetItemState(i, 0, LVIS_SELECTED);
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list_ready = true;
    OnPartListCheckbox(row, 0);
}

}  // namespace zln
