#pragma once
// cl_skp_lib_select_dlg: the modeless component browser. The category tree on the left, the component
// list in the middle, the preview with its view buttons and the place-adjacent controls on the right,
// Place and Close along the bottom. Each call of the Ruby method makes a new one; Close destroys the
// window and frees the object.
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/win/afx/afx_common_controls.h"
#include "platform/win/afx/afx_dialog.h"
#include "platform/win/afx/afx_list_controls.h"
#include "zln/components/component_data.h"
#include "zln/dialog_runtime/items/hover_button.h"
#include "zln/dialog_runtime/xlist/list_picture_painter.h"
#include "zln/dialog_runtime/xlist/my_list_ctrl.h"
#include "zln/imaging/ximage.h"

namespace zln {

class cl_dynamic_dialog;

constexpr UINT component_browser_template = 31022;

// A nested category record; the browser keeps an array of them that nothing fills.
struct cl_skp_cat_data {
    std::string name;
    std::string second_text;
    std::vector<cl_skp_cat_data> sub_categories;
    int value = 0;
};

// What the layout needs of the window: its client size and the sizes of the controls that keep theirs.
struct browser_layout_input {
    int width = 0, height = 0;
    int close_width = 0, close_height = 0;  // the Close button
    int place_height = 0;
    int spray_width = 0, spray_height = 0;
    int sub_dialog_width = 0;  // 0 without the place sub-dialog
    int status_height = 0;
    int group_height = 0;  // the search group
    int adv_width = 0, adv_height = 0, go_width = 0, go_height = 0, edit_height = 0;
    int radio_height = 0;
    int caption_height = 0;     // the text height of the View group's caption
    int view_button_side = 0;   // the view buttons are squares of this side when the column is wide enough
    int grid_size = 0;
    bool wizard_open = false;
    bool hide_add = false;
};

struct browser_layout_place {
    int id;
    RECT rect;
    bool shown;
};

struct browser_layout {
    int column_width = 0;
    int grid_size = 0;  // after part of it went to the preview
    std::vector<browser_layout_place> places;
    const browser_layout_place* find(int id) const;
};

browser_layout compute_browser_layout(const browser_layout_input& in);

class cl_skp_lib_select_dlg : public CDialog, public cl_icon_tool_tip_owner {
public:
    explicit cl_skp_lib_select_dlg(CWnd* parent);
    ~cl_skp_lib_select_dlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    const message_map* GetMessageMap() const override;
    CToolTipCtrl* get_icon_tool_tip() override { return &tool_tip; }

    void position_buttons();
    void setup_tool_tips();
    void save_window_position();
    int run_hover_loop();
    void release_children();

    // The category tree.
    void fill_libtree_data_array();
    void show_libtree();
    void find_part_number(const std::string& text);
    void refresh_component_list();
    void on_refresh_list();
    void add_user_component_folder();
    void on_expand_tree();
    void on_collapse_tree();
    void on_category_selected(NMHDR* header, LRESULT* result);
    bool select_tree_item_by_index(int index);

    // The component list, its thumbnails, the selection and placing (skp_lib_select_list.cpp).
    void show_component_list(int category_index);
    void fill_list_control();
    // 1 when the row's component became the selected one.
    int OnPartListCheckbox(int item, int sub_item);
    void add_model_definitions();
    void place_selected_component();
    void search_3d_warehouse();
    // "Adv": the part search dialog; on OK its match's category and row are selected.
    void OnStnClickedPsearch();
    void select_in_model_category();
    void on_list_item_changed(NMHDR* header, LRESULT* result);
    void on_list_double_click(NMHDR* header, LRESULT* result);
    void on_list_right_click(NMHDR* header, LRESULT* result);
    void on_view_radio(UINT id);
    // The component's thumbnail, whole (the preview's): asked of the extension's scripts unless one of
    // the last few made is still current by path and modification time. Its 66 x 66 drawing is kept
    // for the list at the same time.
    cl_ximage make_skp_thumbnail(bool from_model, const std::string& path);
    // The slot in thumbnail_images of the component's 66 x 66 drawing, made when missing or out of date.
    int thumbnail_slot(bool from_model, const std::string& path);
    // The thumbnail view's row: its drawing made, and the row redrawn (the list asks for its image).
    void draw_list_thumbnail(int row);
    void on_list_display_info(NMHDR* header, LRESULT* result);

    void enable_place_button();
    void on_close();

    std::array<cl_ximage, 34> images;
    std::array<CHoverButton, 26> hover_buttons;
    CTreeCtrl tree;
    CImageList tree_images;
    CMyListCtrl list;
    // Every thumbnail drawn in the browser's life, one slot per component; the thumbnail view's rows ask
    // for theirs when they are drawn (row_slots, by item data; -1 until made).
    CImageList thumbnail_images;
    std::vector<int> row_slots;
    cl_list_picture_painter thumbnail_painter;
    CToolTipCtrl tool_tip;
    std::string current_part_number;
    std::string status_text;
    std::string search_text;
    std::vector<cl_skp_cat_data> category_records;
    cl_skp_component_data* component_data = nullptr;
    bool filling_tree = false;
    bool initialised = false;
    bool hover_loop_active = false;
    int thumbnails = 0;
    bool wizard_open = false;
    cl_dynamic_dialog* place_sub_dialog = nullptr;
    HWND place_sub_window = nullptr;
    int place_sub_width = 0, place_sub_height = 0;
    int grid_size = 0;
    int current_category = -1;   // the category shown in the list
    int in_place_adjacent_command = 0;  // set by the Ruby method of the place-adjacent command
    std::string selection_key;  // label of the selected component, found again when the list is refilled
    std::string full_path;      // the selected component's file, or its definition name
    bool from_model = false;    // the selected component is a definition of the open model
    bool list_ready = false;    // item changes count only while set
    cl_ximage preview_image;
    struct thumbnail_entry {
        long long modified = 0;
        int slot = -1;
    };
    std::map<std::string, thumbnail_entry> thumbnail_cache;  // by component: its drawing's slot
    struct whole_thumbnail {
        std::string key;
        long long modified = 0;
        cl_ximage image;
    };
    std::deque<whole_thumbnail> recent_thumbnails;  // the last few whole ones made, the newest first
    static constexpr size_t recent_thumbnail_count = 8;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* draw) override;
    void PostNcDestroy() override;

private:
    void on_preview_command(UINT id);
    void on_compass_click();
    void update_controls();
};

}  // namespace zln
