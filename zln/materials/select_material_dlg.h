#pragma once
// cl_select_material_dlg: the material browser window (template 4003). Opened modeless by the Ruby
// method dll_call_select_material, whose call runs a modal loop on it so SketchUp's own windows stay
// enabled; the window stays, hidden, once the loop has ended, until the next opening replaces it.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx/afx_common_controls.h"
#include "platform/win/afx/afx_dialog.h"
#include "zln/dialog_runtime/xlist/my_list_ctrl.h"
#include "zln/dialog_runtime/special_windows/sleep_dialog.h"
#include "zln/imaging/ximage.h"
#include "zln/materials/material_browser_state.h"

namespace zln {

inline constexpr UINT select_material_template = 4003;

class cl_select_material_dlg : public CDialog, public cl_material_browser_state, public cl_icon_tool_tip_owner {
public:
    explicit cl_select_material_dlg(CWnd* parent = nullptr);
    ~cl_select_material_dlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    const message_map* GetMessageMap() const override;
    CToolTipCtrl* get_icon_tool_tip() override { return tool_tip.m_hWnd ? &tool_tip : nullptr; }

    void layout_controls();
    void save_window_position();
    void update_replace_buttons();
    void create_tool_tips();
    // The 96 x 96 image of SketchUp's default material from the faces' front and back colours.
    static cl_ximage make_default_swatch(COLORREF front, COLORREF back);

    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* draw) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override {}

    void OnTvnSelchangedTree(NMHDR* nmhdr, LRESULT* result);
    void OnLvnItemchangedList(NMHDR* nmhdr, LRESULT* result);
    void OnNmDblclkList(NMHDR* nmhdr, LRESULT* result);
    void OnNmRclickList(NMHDR* nmhdr, LRESULT* result);
    void OnNmDblclkReplaceList(NMHDR* nmhdr, LRESULT* result);
    void ReplaceCtrlRightClick(NMHDR* nmhdr, LRESULT* result);
    void OnTcnSelchangeTabs(NMHDR* nmhdr, LRESULT* result);
    void OnLvnItemchangedReplaceList(NMHDR* nmhdr, LRESULT* result);
    void OnBnClickedPlace();
    void OnBnClickedList();
    void OnBnClickedThumbnails();
    void OnBnClickedEdit();
    void OnBnClickedPick();
    void OnBnClickedSkpAssign();
    void OnBnClickedSkpApply();
    void OnBnClickedExpand();
    void OnBnClickedSurfaceOnly();
    void OnBnClickedReplaceExisting();
    void OnBnClickedModel();
    void OnBnClickedDefault();
    void OnBnClickedNew();
    void OnBnClickedStyles();
    void OnBnClickedSkpUndo();
    void OnBnClickedSkpClearAll();
    void OnBnClickedCollapseButton() { OnBnClickedCollapse(); }
    void OnBnClickedRefreshButton() { OnBnClickedRefresh(); }

    // ---- placing, editing, creating and renaming (material_placing.cpp); Map/Replace mappings
    // (material_map_replace.cpp) ----
    // Publishes the selected entry under a name free in the model and, when place, starts placing it.
    void place_current_material(bool place);
    // The name itself when the model has no such material, else its stem followed by 1, 2, ...
    static std::string make_unique_model_material_name(const std::string& name);
    // The list's first selected item and its entry's index; false (traced) when none is selected. Item
    // data outside current_material_list is std::invalid_argument.
    bool find_selected_list_entry(int& item, int& entry_index);
    // The context menu's "Rename" and "Add and Edit" commands.
    void rename_selected_material(const std::string& old_name, const std::string& display_name);
    void add_and_edit_selected_material();
    // A Replace-list item's text: the display name, and " <-- " with the assigned one when mapped.
    static std::string replace_item_text(const cl_material_libtree_material& entry);
    // The entry's Replace-list swatch drawn (again): its material or image, and the assigned one when mapped.
    void redraw_replace_swatch(const cl_material_libtree_material& entry);
    // The entry of a Replace-list item; null for item data outside model_material_list.
    cl_material_libtree_material* replace_item_entry(int item);
    // Removes the item's mapping and shows it unmapped.
    void clear_replace_item(int item);
    // The active model's method without an argument, or with the operation name; nothing without a model.
    static void call_active_model(const char* method, const char* operation_name);

    double dpi = 1.0;  // the screen's scale factor, read at construction
    int current_list_index = -1;
    std::string part_number_text;
    bool loop_ended = false;
    int apply_to_surface_only = 0;
    int replace_existing_material = 0;
    int thumbnail_type = 0;

    cl_ximage expand_image, collapse_image, refresh_image, place_image, edit_image, pick_image, model_image,
        new_image, open_image, styles_image;

    CTabCtrl tab_ctrl;
    CTreeCtrl tree;
    CMyListCtrl material_list;
    CMyListCtrl replace_list;
    CImageList thumbnail_image_list, small_image_list, replace_thumbnail_image_list, replace_image_list;
    CImageList tree_image_list;
    CToolTipCtrl tool_tip;

    // ---- the material list, its information panel and the list images (material_list_panel.cpp,
    // material_thumbnails.cpp) ----
    void clear_material_info() override;
    void show_current_list_ctrl(int list_index) override;
    // The list's item became current: shows its material unless it is the one shown last.
    void on_material_selected(int item);
    // Shows the list item's material in the panel and hands it to Ruby; 1 when shown, 0 otherwise.
    int OnMaterialListCheckbox(int item, int unused);
    // The list-view and thumbnail-view images of one entry; the wait window may be null.
    void show_current_list_ctrl_bitmap(int index, cl_sleep_dialog* wait);
    void show_current_thumbnail_ctrl_bitmap(cl_sleep_dialog* wait, int index);
    // -1 clears the current material; any other value selects its item.
    void select_current_material_in_list(int list_index);
    // Refills the Replace list with the model's materials and their 32 x 16 swatches.
    void show_replace_list_ctrl();
    // The Replace list is filled when its page is first shown, not when the browser opens.
    void fill_replace_list_once();
    bool replace_list_filled = false;
    // True when the first file was changed later than the second (a missing file counts as never).
    static bool is_file_newer(const std::string& first, const std::string& second);
    // Loads the image from a member of a zip pack; the pack stays open for the next call.
    static bool load_image_from_pack(const std::string& pack, const std::string& member, cl_ximage& image,
                                     const std::string& password);

    // The file name of a renderer material's cached thumbnail; empty when the path is in no materials folder.
    static std::string renderer_thumbnail_name(const std::string& material_path);

    static inline int current_list_position = -1;  // the entry last made current, process-wide
    std::string last_shown_file_name;
    std::string last_shown_display_name;
};

// The most recently opened browser; null when there is none.
extern cl_select_material_dlg* open_select_material_dlg;

}  // namespace zln
