// The material browser window: its template, message map, start-up, handlers of its own controls and
// its saved position, and the Ruby methods that open it and select a model material in it.
#include "zln/materials/select_material_dlg.h"

#include "platform/win/core/modal_loop.h"
#include "platform/win/core/resources.h"
#include "zln/dialog_language/layout/dialog_runtime_services.h"
#include "zln/dialog_runtime/items/folder_pictures.h"
#include "zln/components/skp_name_files.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/materials/model_materials.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/skp_ruby/application/skp_dll_app.h"

namespace zln {

// Points at the browser in use without owning it; the list in dll_call_select_material owns the
// objects. It is null when no browser has been opened or the last one was freed.
cl_select_material_dlg* open_select_material_dlg = nullptr;

// Returns the dialog as its browser-state base, so the model material code can reach the open
// browser without including the dialog class. Callers must expect null.
cl_material_browser_state* open_material_browser_state() { return open_select_material_dlg; }

namespace {

constexpr const char* profile_section_smd = "MaterialSelectDlg";
// In milliseconds, so one hour. Track select makes a list select the row under a resting pointer
// after the hover time; an hour in effect turns that off and leaves selection to clicks and keys.
constexpr DWORD hover_time_smd = 3600000;
constexpr COLORREF list_background_smd = 0xE4E4E4;
constexpr DWORD list_extended_style_smd = 0x28;  // full-row select, track select

// The template, the data exchange and the message map all find controls by these ids. They must be
// unique within the window, because GetDlgItem returns the first match.
enum : int {
    tree_id = 31009, list_id = 31013, list_radio_id = 31004, thumbnails_radio_id = 31005, group_id = 7014,
    expand_id = 31007, collapse_id = 31010, refresh_id = 31037, model_id = 31038, default_id = 31067,
    new_id = 31066, open_id = 31069, styles_id = 31070, tabs_id = 45075, preview_id = 31008,
    part_number_id = 31018, info_id = 31019, reflectivity_id = 31021, transparency_id = 31024,
    surface_only_id = 31064, replace_existing_id = 31065, pick_id = 31022, edit_id = 31063, place_id = 31020,
    replace_id = 31014, assign_id = 31025, apply_id = 31023, clear_all_id = 5553, undo_id = 31027,
};

// Sizes are dialog units, not pixels. The controls of both pages share the right-hand area, for
// example "Select" and "Assign" both start at 236, 230, so only one page's set can be visible at a
// time. WS_VISIBLE is left out, and OnInitDialog shows the window once it is filled.
win::dialog_template select_material_template_smd() {
    using win::child_item;
    const DWORD owner_drawn = BS_OWNERDRAW | WS_TABSTOP;
    win::dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | DS_SETFONT;
    t.title = "Select Material to Place";
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 420, t.cy = 260;
    t.items = {
        child_item(WC_TREEVIEW, "", tree_id, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 10, 22, 70, 190),
        child_item(WC_LISTVIEW, "", list_id, LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING | LVS_NOLABELWRAP | LVS_AUTOARRANGE | WS_BORDER | WS_TABSTOP, 88, 40, 130, 170),
        child_item(WC_BUTTON, "List", list_radio_id, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 88, 14, 60, 10),
        child_item(WC_BUTTON, "Thumbnails", thumbnails_radio_id, BS_AUTORADIOBUTTON, 88, 26, 60, 10),
        child_item(WC_BUTTON, "Select Material to Place", group_id, BS_GROUPBOX, 4, 4, 220, 250),
        child_item(WC_BUTTON, "Exp", expand_id, owner_drawn, 10, 228, 19, 18),
        child_item(WC_BUTTON, "Col", collapse_id, owner_drawn, 30, 228, 19, 18),
        child_item(WC_BUTTON, "Ref", refresh_id, owner_drawn, 50, 228, 19, 18),
        child_item(WC_BUTTON, "Mod", model_id, owner_drawn, 70, 228, 19, 18),
        child_item(WC_BUTTON, "Def", default_id, owner_drawn, 90, 228, 19, 18),
        child_item(WC_BUTTON, "New", new_id, owner_drawn, 110, 228, 19, 18),
        child_item(WC_BUTTON, "Load", open_id, owner_drawn, 130, 228, 19, 18),
        child_item(WC_BUTTON, "Load", styles_id, owner_drawn, 150, 228, 19, 18),
        child_item(WC_BUTTON, "", preview_id, BS_OWNERDRAW | WS_DISABLED, 236, 26, 174, 120),
        child_item(WC_STATIC, "Part Number...", part_number_id, SS_LEFT, 236, 150, 174, 10),
        child_item(WC_STATIC, "", info_id, SS_LEFT | SS_ENDELLIPSIS, 236, 162, 174, 10),
        child_item(WC_STATIC, "", reflectivity_id, SS_LEFT | SS_ENDELLIPSIS, 236, 174, 174, 10),
        child_item(WC_STATIC, "", transparency_id, SS_LEFT | SS_ENDELLIPSIS, 236, 186, 174, 10),
        child_item(WC_BUTTON, "Apply to single surface only", surface_only_id, BS_AUTOCHECKBOX | WS_TABSTOP, 236, 200, 170, 10),
        child_item(WC_BUTTON, "Replace Material (keep name)", replace_existing_id, BS_AUTOCHECKBOX | WS_TABSTOP, 236, 212, 170, 10),
        child_item(WC_BUTTON, "Select", pick_id, owner_drawn, 236, 230, 54, 16),
        child_item(WC_BUTTON, "Edit", edit_id, owner_drawn, 294, 230, 54, 16),
        child_item(WC_BUTTON, "Place", place_id, owner_drawn, 352, 230, 54, 16),
        child_item(WC_LISTVIEW, "", replace_id, LVS_LIST | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 236, 60, 174, 160),
        child_item(WC_BUTTON, "Assign", assign_id, BS_PUSHBUTTON | WS_TABSTOP, 236, 230, 40, 14),
        child_item(WC_BUTTON, "Apply", apply_id, BS_PUSHBUTTON | WS_TABSTOP, 370, 230, 40, 14),
        child_item(WC_BUTTON, "Clear All", clear_all_id, BS_PUSHBUTTON | WS_TABSTOP, 280, 230, 40, 14),
        child_item(WC_BUTTON, "Undo", undo_id, BS_PUSHBUTTON | WS_TABSTOP, 324, 230, 40, 14),
        // Last, so that it lies below the page's controls.
        child_item(WC_TABCONTROL, "", tabs_id, WS_TABSTOP, 230, 4, 186, 250),
    };
    return t;
}

// Registers the template during static initialisation, before a browser can be created from it.
// The comma expression turns the call into a value for the constant, which nothing reads.
[[maybe_unused]] const bool template_registered_smd =
    (win::register_dialog_resource(select_material_template, select_material_template_smd()), true);

std::string translated_smd(const char* text) { return language_handler().translate_c_string(text); }

}  // namespace

// Restores choices from the global table before a window exists; Create later leads to
// OnInitDialog, which needs them. class_filter has to be "All" by then, because the first fill of
// the model list uses it.
cl_select_material_dlg::cl_select_material_dlg(CWnd* parent) : CDialog(select_material_template, parent) {
    dpi = get_dpi_factor();
    // Move and size messages arrive while the window is still being created. This flag keeps them
    // from overwriting the saved position with the template's.
    initialised = false;
    thumbnail_view = 0;
    busy = false;
    current_list_index = -1;
    loop_ended = false;
    auto& globals = global_variables();
    // Kept as int 0 or 1 rather than bool because DDX_Check exchanges an int.
    apply_to_surface_only = globals.get_global_bool("bps_apply_to_surface_only", 0, 1) ? 1 : 0;
    replace_existing_material = globals.get_global_bool("bps_replace_existing_material", 0, 1) ? 1 : 0;
    thumbnail_type = get_global_int_value("ips_thumbnail_type", 0, 2);
    std::string images = with_trailing_separator(get_temporary_directory()) + "ZLN_MATERIAL_IMAGES";
    delete_folder_tree(images);
    zln_make_sure_directory_exists(images + "/");
    class_filter = "All";
    // Made, when missing, like the check boxes' globals: a first opening shows "Place" without a report.
    current_tab = get_global_int_value("izl_cur_select_material_tab", 0, 1);
    libtree_data = cl_material_libtree_data{};
}

cl_select_material_dlg::~cl_select_material_dlg() {
    // A replaced browser can be freed after a newer one has taken over the pointer. Without the
    // comparison its destructor would unregister the newer one.
    if (open_select_material_dlg == this) open_select_material_dlg = nullptr;
    window = nullptr;
    tree_ctrl = nullptr;
}

BOOL cl_select_material_dlg::OnInitDialog() {
    // The base call runs the data exchange, which attaches the tab control and both lists. The
    // m_hWnd tests further down depend on it having come first.
    CDialog::OnInitDialog();
    // Browser-state code treats a null window as "not open", so this is set before the first
    // refresh of the model materials.
    window = this;
    // The tree is not part of DoDataExchange, so it is attached by hand. tree_ctrl is the pointer
    // through which the shared browser state reaches it.
    if (HWND handle = ::GetDlgItem(m_hWnd, tree_id)) {
        tree.Attach(handle);
        tree_ctrl = &tree;
    }
    create_tool_tips();
    ShowWindow(SW_HIDE);
    if (tab_ctrl.m_hWnd) {
        tab_ctrl.InsertItem(0, "Place");
        tab_ctrl.InsertItem(1, translated_smd("Map/Replace").c_str());
        tab_ctrl.SetCurSel(current_tab);
    }
    if (material_list.m_hWnd) material_list.SetBkColor(list_background_smd);

    int x = get_profile_int(profile_section_smd, "X", 0, true);
    int y = get_profile_int(profile_section_smd, "Y", 0, true);
    int w = get_profile_int(profile_section_smd, "W", 0, true);
    int h = get_profile_int(profile_section_smd, "H", 0, true);
    // With no saved width the window keeps the size the template gave it; the height is then
    // replaced too, so the two come from the same source.
    if (w <= 0) {
        RECT r{};
        GetWindowRect(&r);
        w = r.right - r.left;
        h = r.bottom - r.top;
    }
    if (h > 0) {
        // The profile stores width and height, not edges: X 100, Y 50, W 800, H 600 gives the
        // rectangle 100, 50, 900, 650.
        RECT r{x, y, x + w, y + h};
        move_window_onto_screen(this, r);
    }
    // Must be read before refresh_model_materials, which passes it on as the view mode and makes
    // thumbnails only when it is 1.
    thumbnail_view = get_profile_int(profile_section_smd, "Thumbnails", 0, true);
    selected_tree_item = get_global_String_value("sff_material_selected_item", 0, 0);
    current_display_name = get_global_String_value("sff_material_display_name", 0, 0);
    set_global_int_value("ips_thumbnail_type", thumbnail_view, 2);

    // Every node of the tree shows the folder picture.
    if (tree_ctrl && load_browser_tree_pictures(tree_image_list)) tree_ctrl->SetImageList(&tree_image_list, TVSIL_NORMAL);
    // Filling the tree and lists can raise selection notices. While busy is set, the list handler
    // ignores them and the tree handler passes on -1 instead of storing a node name, so the
    // remembered selection survives.
    busy = true;
    refresh_model_materials();
    load_material_libraries();
    layout_controls();
    show_libtree();
    busy = false;
    ::CheckDlgButton(m_hWnd, list_radio_id, thumbnail_view == 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, thumbnails_radio_id, thumbnail_view == 1 ? BST_CHECKED : BST_UNCHECKED);

    expand_image.load_from_application("comm", "expand_tree.png");
    collapse_image.load_from_application("comm", "shrink_tree.png");
    refresh_image.load_from_application("comm", "refresh.png");
    place_image.load_from_application("comm", "paint_16.png");
    edit_image.load_from_application("comm", "map_matl24.png");
    pick_image.load_from_application("comm", "select_24.png");
    model_image.load_from_application("comm", "model_24.png");
    new_image.load_from_application("comm", "new_matl.png");
    open_image.load_from_application("comm", "open24.png");
    styles_image.load_from_application("zln", "material_styles.png");
    default_swatch = make_default_swatch(get_face_front_color(), get_face_back_color());

    // Notices raised while image lists and spacing are set up must not count as a user's choice;
    // OnLvnItemchangedList acts only when list_ready is true.
    list_ready = replace_list_ready = false;
    const int thumb_w = material_list.icon_cell_width, thumb_h = material_list.icon_cell_height;
    thumbnail_image_list.Create(thumb_w, thumb_h, ILC_COLOR24, 0, 1);
    small_image_list.Create(16, 16, ILC_COLOR24, 0, 1);
    if (material_list.m_hWnd) {
        material_list.SetExtendedStyle(list_extended_style_smd);
        set_labelled_icon_spacing(material_list, thumb_w, thumb_h);
        material_list.SetImageList(&thumbnail_image_list, LVSIL_NORMAL);
        material_list.SetImageList(&small_image_list, LVSIL_SMALL);
        material_list.SetHoverTime(hover_time_smd);
    }
    list_ready = replace_list_ready = true;
    // From here on moves and sizes are saved. The saved rectangle has been applied by now, so the
    // first save cannot lose it.
    initialised = true;
    UpdateData(FALSE);
    SetWindowText(current_application().display_name + " - Select Material to Place or Edit");
    ShowWindow(SW_SHOW);

    int node = -1;
    // The item data of a tree node is its index in libtree_data.items. If nothing is selected, the
    // index kept in the global table is used instead.
    if (tree_ctrl && tree_ctrl->GetSelectedItem()) node = static_cast<int>(tree_ctrl->GetItemData(tree_ctrl->GetSelectedItem()));
    if (node == -1) node = get_global_int_value("izl_cur_select_tree_index", 1, 0);
    select_libtree_item(node, -1);

    replace_thumbnail_image_list.Create(thumb_w, thumb_h, ILC_COLOR24, 0, 1);
    replace_image_list.Create(32, 16, ILC_COLOR24, 0, 1);
    if (material_list.m_hWnd) material_list.SetExtendedStyle(list_extended_style_smd);
    if (replace_list.m_hWnd) {
        replace_list.SetIconSpacing(thumb_w + 2, thumb_h + 2);
        replace_list.SetImageList(&replace_thumbnail_image_list, LVSIL_NORMAL);
        replace_list.SetImageList(&replace_image_list, LVSIL_SMALL);
        replace_list.SetHoverTime(hover_time_smd);
    }
    // Needs the replace list's image lists attached above. When the browser opens on the Place
    // page, OnTcnSelchangeTabs does this filling on the first switch.
    if (current_tab == 1) fill_replace_list_once();
    std::string reset = with_trailing_separator(get_temporary_directory()) + "ZLN_SKP_MATERIAL_RESET";
    zln_mkdir(reset);
    clear_folder(reset, true, "");
    update_replace_buttons();
    return TRUE;
}

// Runs in both directions: UpdateData(FALSE) writes the members to the controls and
// UpdateData(TRUE) reads them back. Each line first checks that its control exists, so a template
// without it still works.
void cl_select_material_dlg::DoDataExchange(CDataExchange* dx) {
    if (::GetDlgItem(m_hWnd, tabs_id)) DDX_Control(dx, tabs_id, tab_ctrl);
    if (::GetDlgItem(m_hWnd, list_id)) DDX_Control(dx, list_id, material_list);
    if (::GetDlgItem(m_hWnd, replace_id)) DDX_Control(dx, replace_id, replace_list);
    if (::GetDlgItem(m_hWnd, surface_only_id)) DDX_Check(dx, surface_only_id, apply_to_surface_only);
    if (::GetDlgItem(m_hWnd, replace_existing_id)) DDX_Check(dx, replace_existing_id, replace_existing_material);
    if (::GetDlgItem(m_hWnd, part_number_id)) DDX_Text(dx, part_number_id, part_number_text);
}

BOOL cl_select_material_dlg::PreTranslateMessage(MSG* msg) {
    // A tool tip sees the mouse only through relayed messages. This comes before the base call,
    // which may consume the message in dialog keyboard handling.
    if (tool_tip.m_hWnd) tool_tip.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

// The browser's window outlives its loop: OK and Cancel end the loop and hide it, unless the loop has
// already ended, when OK destroys it.
void cl_select_material_dlg::OnOK() {
    if (loop_ended) {
        EndModalLoop(IDOK);
        DestroyWindow();
        return;
    }
    // If the controls cannot be read back, the loop goes on and the window stays open.
    if (!UpdateData(TRUE)) return;
    EndModalLoop(IDOK);
    ShowWindow(SW_HIDE);
}

// Unlike OnOK this reads nothing back and does not destroy the window, even after the loop has
// ended. The hidden window is destroyed when the next browser opens.
void cl_select_material_dlg::OnCancel() {
    EndModalLoop(IDCANCEL);
    ShowWindow(SW_HIDE);
}

const message_map* cl_select_material_dlg::GetMessageMap() const {
    using D = cl_select_material_dlg;
    // Built once, on first use, and shared by all instances. It is chained to CDialog's map, so a
    // message without an entry here still reaches the base class.
    static const message_map map{CDialog::GetMessageMap(), {
        on_notify(TVN_SELCHANGEDA, tree_id, &D::OnTvnSelchangedTree),
        on_notify(LVN_ITEMCHANGED, list_id, &D::OnLvnItemchangedList),
        on_control(BN_CLICKED, place_id, &D::OnBnClickedPlace),
        on_notify(NM_DBLCLK, list_id, &D::OnNmDblclkList),
        on_notify(NM_RCLICK, list_id, &D::OnNmRclickList),
        on_notify(NM_DBLCLK, replace_id, &D::OnNmDblclkReplaceList),
        on_notify(NM_RCLICK, replace_id, &D::ReplaceCtrlRightClick),
        on_notify(TCN_SELCHANGE, tabs_id, &D::OnTcnSelchangeTabs),
        on_notify(LVN_ITEMCHANGED, replace_id, &D::OnLvnItemchangedReplaceList),
        on_control(BN_CLICKED, list_radio_id, &D::OnBnClickedList),
        on_control(BN_CLICKED, thumbnails_radio_id, &D::OnBnClickedThumbnails),
        on_control(BN_CLICKED, edit_id, &D::OnBnClickedEdit),
        on_control(BN_CLICKED, pick_id, &D::OnBnClickedPick),
        on_control(BN_CLICKED, assign_id, &D::OnBnClickedSkpAssign),
        on_control(BN_CLICKED, apply_id, &D::OnBnClickedSkpApply),
        on_control(BN_CLICKED, expand_id, &D::OnBnClickedExpand),
        on_control(BN_CLICKED, collapse_id, &D::OnBnClickedCollapseButton),
        on_control(BN_CLICKED, refresh_id, &D::OnBnClickedRefreshButton),
        on_control(BN_CLICKED, surface_only_id, &D::OnBnClickedSurfaceOnly),
        on_control(BN_CLICKED, replace_existing_id, &D::OnBnClickedReplaceExisting),
        on_control(BN_CLICKED, model_id, &D::OnBnClickedModel),
        on_control(BN_CLICKED, default_id, &D::OnBnClickedDefault),
        on_control(BN_CLICKED, new_id, &D::OnBnClickedNew),
        on_control(BN_CLICKED, styles_id, &D::OnBnClickedStyles),
        on_control(BN_CLICKED, undo_id, &D::OnBnClickedSkpUndo),
        on_control(BN_CLICKED, clear_all_id, &D::OnBnClickedSkpClearAll),
    }};
    return &map;
}

// ---- window position ------------------------------------------------------------------------------

void cl_select_material_dlg::save_window_position() {
    // A minimised window reports a place far off the screen, so saving it would lose the real one.
    // Before initialised is set, the rectangle is still the template's.
    if (!initialised || !m_hWnd || ::IsIconic(m_hWnd)) return;
    RECT r{};
    GetWindowRect(&r);
    // Only a corner at exactly 0, 0 is skipped; left 0 with top 40 is saved. The view choice at
    // the end is skipped along with the position.
    if (r.left == 0 && r.top == 0) return;
    write_profile_int(profile_section_smd, "X", r.left);
    write_profile_int(profile_section_smd, "Y", r.top);
    write_profile_int(profile_section_smd, "W", r.right - r.left);
    write_profile_int(profile_section_smd, "H", r.bottom - r.top);
    write_profile_int(profile_section_smd, "Thumbnails", thumbnail_view);
}

void cl_select_material_dlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    save_window_position();
}

void cl_select_material_dlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // The old grip area has to be repainted after a size change, otherwise its picture would stay
    // behind at the former corner.
    invalidate_size_grip(this);
    layout_controls();
    if (initialised && type != SIZE_MINIMIZED) save_window_position();
}

BOOL cl_select_material_dlg::OnEraseBkgnd(CDC* dc) {
    BOOL result = CDialog::OnEraseBkgnd(dc);
    // Drawn after the base call, because erasing the background would paint over the grip.
    draw_size_grip(this, dc);
    return result;
}

// ---- handlers of the window's own controls ----------------------------------------------------------

void cl_select_material_dlg::OnTvnSelchangedTree(NMHDR* nmhdr, LRESULT* result) {
    *result = 0;
    if (busy) {
        select_libtree_item(-1, -1);
        return;
    }
    auto* change = reinterpret_cast<NMTREEVIEWA*>(nmhdr);
    if (change->itemNew.hItem == change->itemOld.hItem) return;
    material_info_text.clear();
    for (int id : {info_id, reflectivity_id, transparency_id}) ::SetDlgItemText(m_hWnd, id, "");
    int node = static_cast<int>(tree.GetItemData(change->itemNew.hItem));
    if (node < 0 || node >= static_cast<int>(libtree_data.items.size()))
        throw std::invalid_argument("material tree node index out of range");
    // The node's name, not its index, is remembered. OnInitDialog of the next browser reads it
    // into selected_tree_item.
    set_global_String_value("sff_material_selected_item", libtree_data.items[static_cast<size_t>(node)].name, 0);
    select_libtree_item(node, -1);
}

void cl_select_material_dlg::OnLvnItemchangedList(NMHDR* nmhdr, LRESULT* result) {
    if (busy) return;
    *result = 0;
    // Brings the check boxes into the members before the selection is handled, so
    // on_material_selected sees their current state.
    UpdateData(TRUE);
    if (list_ready) on_material_selected(reinterpret_cast<NMLISTVIEW*>(nmhdr)->iItem);
}

void cl_select_material_dlg::OnNmDblclkList(NMHDR*, LRESULT* result) {
    *result = 0;
    if (current_tab == 1) OnBnClickedSkpAssign();
}

void cl_select_material_dlg::OnNmDblclkReplaceList(NMHDR*, LRESULT* result) {
    *result = 0;
    OnBnClickedSkpAssign();
}

void cl_select_material_dlg::OnTcnSelchangeTabs(NMHDR*, LRESULT* result) {
    *result = 0;
    if (!initialised) return;
    int page = tab_ctrl.GetCurSel();
    if (page != current_tab) {
        current_tab = page;
        // The constructor of the next browser reads this and opens on the same page.
        set_global_int_value("izl_cur_select_material_tab", page, 0);
    }
    // The rows of the replace list refer to model_material_list by index, so the list is first
    // widened to all materials and only then used for filling. The reverse order would leave rows
    // pointing at a list that has since been rebuilt.
    if (current_tab == 1 && (!search_text.empty() || class_filter != "All")) reset_model_material_view();
    if (current_tab == 1) fill_replace_list_once();
    layout_controls();
    if (current_list_index >= 0) OnMaterialListCheckbox(current_list_index, 0);
}

void cl_select_material_dlg::OnLvnItemchangedReplaceList(NMHDR*, LRESULT* result) {
    *result = 0;
    update_replace_buttons();
}

void cl_select_material_dlg::OnBnClickedList() {
    thumbnail_view = 0;
    // The view choice is stored together with the window position, hence the call although the
    // window has not moved.
    save_window_position();
    show_current_list_ctrl(current_list_position);
}

void cl_select_material_dlg::OnBnClickedThumbnails() {
    thumbnail_view = 1;
    save_window_position();
    // Model entries read in list view carry colour text instead of image paths, so the model has
    // to be read again to get thumbnails. The fresh list is then copied to the shown list and to
    // node 0, which hold their own copies. Going back to list view needs no such reading.
    if (model_list_shown == 1 && !libtree_data.items.empty()) {
        refresh_model_materials();
        current_material_list = model_material_list;
        libtree_data.items[0].materials = model_material_list;
    }
    show_current_list_ctrl(current_list_position);
}

void cl_select_material_dlg::OnBnClickedExpand() {
    busy = true;
    HTREEITEM current = tree.GetSelectedItem();
    // Each item is opened before the next visible one is asked for, so its children come next and
    // one pass opens every level. With root, A holding a1, and B, the order is root, A, a1, B.
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextItem(item, TVGN_NEXTVISIBLE))
        tree.Expand(item, TVE_EXPAND);
    if (current) tree.EnsureVisible(current);
    busy = false;
}

void cl_select_material_dlg::OnBnClickedPick() { run_rb_command("select_material"); }
void cl_select_material_dlg::OnBnClickedStyles() { run_rb_command("rb_load_material_styles"); }

void cl_select_material_dlg::OnBnClickedSurfaceOnly() {
    UpdateData(TRUE);
    // Stored at once, so the constructor of the next browser starts with the same setting; the
    // handler below does the same for its own box.
    global_variables().set_global_bool("bps_apply_to_surface_only", apply_to_surface_only != 0, 1);
}

void cl_select_material_dlg::OnBnClickedReplaceExisting() {
    UpdateData(TRUE);
    global_variables().set_global_bool("bps_replace_existing_material", replace_existing_material != 0, 1);
}

void cl_select_material_dlg::OnBnClickedModel() {
    // Nothing to do when the root node is already selected and shown.
    if (tree.GetRootItem() && tree.GetSelectedItem() == tree.GetRootItem() && tree_index == 0) return;
    OnBnClickedCollapse();
}

void cl_select_material_dlg::OnBnClickedDefault() {
    OnBnClickedCollapse();
    // Set after the collapse, so a selection made there cannot replace it. The text must equal the
    // name that fill_model_materials_array gives the default entry.
    current_display_name = "*Default Material";
    select_current_material_in_list(0);
}

// Derives the state of three buttons from the replace list: Apply and Clear need at least one row
// with an assigned material, Assign needs a selected row. With no mapping or one the label is
// "Clear", from two on "Clear All". If the list control is missing, the loop does not run and all
// three are disabled.
void cl_select_material_dlg::update_replace_buttons() {
    int mapped = 0;
    bool selected = false;
    for (int i = 0; replace_list.m_hWnd && i < replace_list.GetItemCount(); ++i) {
        auto data = static_cast<long long>(replace_list.GetItemData(i));
        if (data >= 0 && data < static_cast<long long>(model_material_list.size()) &&
            !model_material_list[static_cast<size_t>(data)].assigned_material.empty())
            ++mapped;
        if (replace_list.GetItemState(i, LVIS_SELECTED)) selected = true;
    }
    if (HWND apply = ::GetDlgItem(m_hWnd, apply_id)) ::EnableWindow(apply, mapped > 0);
    if (HWND assign = ::GetDlgItem(m_hWnd, assign_id)) ::EnableWindow(assign, selected);
    if (HWND clear = ::GetDlgItem(m_hWnd, clear_all_id)) {
        ::EnableWindow(clear, mapped > 0);
        ::SetWindowText(clear, mapped < 2 ? "Clear" : "Clear All");
    }
}

// ---- Ruby methods ---------------------------------------------------------------------------------------

VALUE dll_call_select_material(VALUE, const VALUE*) {
    get_skm_files(false);
    if (cl_select_material_dlg* old = open_select_material_dlg) {
        // The loop of an earlier opening ends first, so its Ruby call returns.
        if (old->m_hWnd) {
            win::end_modal_loop(old->m_hWnd, IDCANCEL);
            old->DestroyWindow();
        }
        open_select_material_dlg = nullptr;
    }
    // A replaced browser may still be inside its opener's loop: it is freed only once that loop has
    // returned and its window is gone. The list is left to the process's end on purpose.
    static auto* browsers = new std::vector<std::unique_ptr<cl_select_material_dlg>>;
    // Both conditions matter. A browser ended just above still has loop_ended false, because its
    // own RunModalLoop has not yet returned further up the call stack, so it is kept now and freed
    // at a later opening.
    std::erase_if(*browsers, [](const auto& b) { return b->loop_ended && !b->m_hWnd; });
    // Held by unique_ptr, so the object's address stays the same when the vector grows while an
    // outer call still uses its raw pointer.
    browsers->push_back(std::make_unique<cl_select_material_dlg>(CWnd::FromHandle(get_skp_dll_app().get_sketchup_window())));
    cl_select_material_dlg* browser = browsers->back().get();
    // Set before Create, because OnInitDialog runs inside Create and the fill of the model
    // materials already looks up the open browser.
    open_select_material_dlg = browser;
    browser->Create(select_material_template, browser->m_pParentWnd);
    // Blocks until OK, Cancel or a newer opening ends the loop, so the Ruby call returns only
    // then. If the window could not be created, the loop is skipped.
    if (browser->m_hWnd) browser->RunModalLoop(0);
    // The pointer is still valid here, since a nested opening frees only browsers whose loop_ended
    // is set. From now on OnOK destroys the window instead of hiding it.
    browser->loop_ended = true;
    return Qtrue;
}

// Expects two arguments, the material's name and its display name; both go along because the two
// pages match by different ones. The result is Qtrue even when no browser is open or no row
// matches, so Ruby cannot tell from it whether anything was selected.
VALUE dll_call_set_model_material(VALUE, const VALUE* argv) {
    std::string name = value_to_CString(argv[0]);
    std::string display_name = value_to_CString(argv[1]);
    {
        ZLN_TRACE("dll_call_set_model_material", 0, 0);
        trace("%s  %s", name, display_name);
    }
    if (open_select_material_dlg) open_select_material_dlg->set_model_material(name, display_name);
    return Qtrue;
}

}  // namespace zln
