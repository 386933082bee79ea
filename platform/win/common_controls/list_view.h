#pragma once
// The list view's window state: its items, the header it makes as its child with id 0, image lists,
// extended styles, colours, spacing and scrolling. Its messages, geometry, painting and input are in
// the list_view_*.cpp files.
#include <string>
#include <vector>

#include "platform/win/common_controls/list_tree_support.h"
#include "platform/win/common_controls/list_view_items.h"

namespace zln::win::detail {

// Beside the LVIR_ kinds of rectangle: an item's state image.
inline constexpr int state_image_part = -2;

// Where a point falls: the item (-1: none), the sub-item whose cell holds it, and the LVHT_ flags.
struct list_hit {
    int item = -1;
    int sub_item = 0;
    UINT flags = LVHT_NOWHERE;
};

class list_view : public control_base {
public:
    list_view(HWND hwnd, const CREATESTRUCT& create);
    ~list_view() override;
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;
    void paint(HDC dc) override;

    const list_view_items& items() const { return items_; }
    HWND header() const { return header_; }
    // The text shown in the cell, a callback text asked of the parent.
    std::string display_text(int item, int sub_item) const;
    // The item's image index; an item given I_IMAGECALLBACK asks its parent each time it is drawn
    // (I_IMAGENONE when the parent gives none).
    int display_image(int item) const;
    int column_count() const;
    int sub_item_of_column(int column) const;
    // Where a user clicks the item's cell (its icon in the icon view), or its state image.
    POINT click_point(int item, int sub_item, bool state_image) const;

private:
    struct column_info {
        int sub_item = 0;
        int image = -1;
    };
    list_view_items items_;
    std::vector<column_info> columns_;
    HWND header_ = nullptr;
    HWND tool_tips_ = nullptr;
    bool own_tool_tips_ = false;  // made by the list for its info tips; destroyed with it
    int tip_item_ = -1;           // the item and sub-item whose info tip shows
    int tip_sub_item_ = 0;
    HIMAGELIST images_[3] = {nullptr, nullptr, nullptr};  // normal, small, state
    HIMAGELIST own_check_images_ = nullptr;
    DWORD ex_style_ = 0;
    COLORREF background_;
    COLORREF text_colour_;
    COLORREF text_background_;
    SIZE spacing_{0, 0};  // 0: the system's icon spacing
    DWORD hover_time_ = HOVER_DEFAULT;
    int list_column_width_ = 0;  // list view columns; 0: from the widest text
    int owner_row_height_ = 0;
    int top_ = 0;        // first row shown (report and list views)
    int scroll_x_ = 0;   // pixels (report view)
    int scroll_y_ = 0;   // pixels (icon and small-icon views)
    int anchor_ = -1;    // selection mark
    int pressed_item_ = -2;  // the button went down here (-1: on no item); -2: not pressed
    int pressed_sub_item_ = 0;
    bool right_pressed_ = false;
    bool tracking_mouse_ = false;
    bool own_vertical_bar_ = false;  // shown by the list itself while its rows do not fit
    bool adjusting_bars_ = false;
    // While an owner fills the list with its redraw off (WM_SETREDRAW), the scroll bars are worked out
    // once, when the redraw comes back, instead of after every item.
    bool redraw_off_ = false;
    bool layout_pending_ = false;
    // The order the items' texts are known to stand in: 1 ascending, -1 descending, 0 not known. Sorted
    // inserts into a list in that order find their place by halving.
    int text_order_ = 0;
    mutable int widest_label_ = -1;  // the widest item text, -1 until measured after a change

    DWORD view() const { return style() & LVS_TYPEMASK; }
    bool has(DWORD ex) const { return (ex_style_ & ex) != 0; }
    bool is_single() const { return style() & LVS_SINGLESEL; }

    // list_view_control.cpp: items, columns, state changes and notifications.
    LRESULT notify_list(UINT code, int item, int sub_item = 0, UINT new_state = 0, UINT old_state = 0,
                        UINT changed = 0, POINT at = {0, 0}) const;
    bool apply_change(const state_change& change);
    void apply_changes(const std::vector<state_change>& changes);
    bool set_state(int index, UINT state, UINT mask);
    LRESULT insert_item(const LVITEMA& given);
    long long sorted_position(const list_view_item& item, bool descending) const;
    // The items or their texts changed: measures forgotten, the scroll bars worked out (now, or when
    // the redraw comes back).
    void items_changed();
    void set_redraw(bool on);
    bool delete_item(int index);
    void delete_all_items();
    bool get_item(LVITEMA& out) const;
    bool set_item(const LVITEMA& given);
    int copy_text(int item, int sub_item, char* buffer, int size) const;
    LRESULT insert_column(int index, const LVCOLUMNA& given);
    bool get_column(int index, LVCOLUMNA& out) const;
    bool set_column(int index, const LVCOLUMNA& given);
    bool set_column_width(int column, int width);
    int column_width(int column) const;
    void set_extended_style(DWORD mask, DWORD value);
    LRESULT set_image_list(int kind, HIMAGELIST list);
    LRESULT forward_header_notification(WPARAM wparam, NMHDR* nm);
    LRESULT handle_items(UINT message, WPARAM wparam, LPARAM lparam, bool* handled);

    // list_view_geometry.cpp: rectangles, hit tests and scrolling.
    void sync_header();
    int header_height() const;
    int row_height() const;
    SIZE image_size(int kind) const;
    SIZE icon_spacing() const;
    int list_cell_width() const;
    int icon_columns() const;
    int rows_per_page() const;
    int list_rows() const;
    struct column_span {
        int column;
        int left;
        int right;
    };
    std::vector<column_span> columns_in_order() const;
    RECT item_rect(int index, int kind) const;
    RECT sub_item_rect(int index, int sub_item, int kind) const;
    RECT report_parts(int index, int kind) const;
    RECT icon_parts(int index, int kind) const;
    RECT row_parts(int index, int kind) const;
    RECT view_rect() const;
    int content_bottom() const;  // view_rect().bottom, found cheaply
    // Outside the report view the items are laid out in their order (the list view by columns, the
    // others by rows): the first that reaches into the client area, found by halving, and whether an
    // item lies wholly past it.
    int first_item_in_view() const;
    bool is_past_view(const RECT& bounds) const;
    list_hit hit_test(POINT p, bool sub_items) const;
    void ensure_visible(int index);
    void scroll(int dx, int dy);
    void set_top(int top);
    void show_vertical_bar_as_needed();
    void update_scroll_bars();
    int count_per_page() const;
    int next_in_direction(int start, LPARAM flags) const;
    int string_width(const std::string& text) const;
    // The item's own text's width, measured once while neither it nor the font changes.
    int label_width(int index) const;
    int widest_label() const;
    void forget_label_widths();

    // list_view_painting.cpp.
    void paint_report(HDC dc, LRESULT cycle);
    void paint_icons(HDC dc, LRESULT cycle);
    void paint_owner_drawn(HDC dc);
    void paint_report_cell(HDC dc, int item, int column, int sub_item, const RECT& cell, NMLVCUSTOMDRAW& cd);
    NMLVCUSTOMDRAW draw_record(HDC dc, DWORD stage, int item, int sub_item, RECT r) const;
    LRESULT custom_draw(HDC dc, DWORD stage, int item, int sub_item, RECT r, NMLVCUSTOMDRAW* out) const;
    void draw_grid_lines(HDC dc);

    // list_view_input.cpp.
    void mouse_down(POINT p, WPARAM keys, bool right);
    void mouse_up(POINT p, WPARAM keys, bool right);
    void double_click(POINT p, WPARAM keys);
    void mouse_move(POINT p);
    void hover(POINT p);
    void show_info_tip_window(const std::string& text, int item, int sub_item, POINT screen_point);
    void hide_info_tip_window();
    void key_down(int vk);
    void toggle_check(int index);
    void move_focus_to(int index, bool control, bool shift);
    LRESULT click_notify(UINT code, POINT p, WPARAM keys) const;
};

}  // namespace zln::win::detail
