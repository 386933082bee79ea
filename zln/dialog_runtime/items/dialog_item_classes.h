#pragma once
// The item classes that a control type needs beyond the plain dialog item: the control parts and the
// state each kind of control keeps. The loader's factory picks the class by control type. A control
// part learns its owning item when its window is made, the value box's parts when the box is made.
#include <memory>
#include <string>
#include <vector>

#include "zln/dialog_language/items/dialog_item.h"
#include "zln/dialog_runtime/window/dialog_table.h"
#include "zln/dialog_runtime/items/item_control_parts.h"
#include "zln/dialog_runtime/xlist/list_picture_painter.h"
#include "zln/foundation/image/fast_image.h"
#include "zln/imaging/ximage.h"

namespace zln {

class cl_dynamic_dialog;

// Image boxes, image and icon buttons and pop-up menu buttons.
class cl_image_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    // Clears the box's images and shows the named image of the application (an empty application name
    // with a file path); an empty name only redraws. True when the image was loaded.
    bool set_image_from_application(const std::string& application_name, const std::string& image_name);
    cl_ximage image;         // as painted, display colours swapped in
    cl_ximage source_image;  // as loaded
    std::string file_name;
    bool keep_image_size = false;

    // Makes the window and loads the first image: a cmenu's arrow, the bound string global's name or the
    // image_name attribute. False only when the window was not made.
    bool create_image_box(cl_dynamic_dialog* parent_dialog);
    BOOL create_item_control(cl_dynamic_dialog* dialog) override;
    // Always true; a file that loads nothing leaves the box empty and traced.
    bool load_image(const std::string& path);
    // "folder::file" below the product documents folder, "application:name", or a plain name (the
    // edition's images folder first, then the dialog's application). True when loaded.
    bool load_from_abbreviated_name(const std::string& name);
    // A copy of the fast image, standing the same way up, without display colours. Always true.
    bool set_image_from_fast_image(cl_fast_image& fast_image);
    void draw_item(cl_dynamic_dialog* dialog, DRAWITEMSTRUCT* draw, int offset) override;
    // Where the image goes inside the rectangle left after the frame and fill (the placement rules).
    RECT image_rect(const RECT& inner) const;

private:
    void repaint();
    std::string item_text() const;
};

// Value boxes and sliders: an edit part, up to four spin buttons and a slider inside one frame.
class cl_value_box : public cl_dialog_item {
public:
    cl_value_box(std::string name, int control_type, cl_dialog_item* parent, cl_dcl_load_state* load = nullptr);
    BOOL create_item_control(cl_dynamic_dialog* dialog) override;
    // The frame, then the edit part, the spin buttons and the slider inside it; false when the frame or
    // the edit part could not be made. Spin failures are not reported.
    BOOL create_value_box(cl_dynamic_dialog* parent_dialog);
    // Fills the increments from the type, spin count, format and unit system when increment is 0.
    void set_default_increments();
    // The sunken border round the edit area; the frame itself paints nothing else.
    void draw_item(cl_dynamic_dialog* dialog, DRAWITEMSTRUCT* draw, int offset) override;
    std::string get_item_text() override;
    void set_item_text(const std::string& text) override;
    void get_item_value(int& value) override;
    void get_item_value(double& value) override;
    // The program's writes: the box shows the value and takes what it then reads as its last value,
    // unless the user has an edit of the box pending (typed, the box not yet left), which stays a change.
    void set_item_value(int value) override;
    void set_item_value(double value) override;
    // The user's changes (a spin click, the slider): shown, and left to check_value_changed to compare.
    void show_value(int value);
    void show_value(double value);
    // Adds delta to the value within min_value (and max_value without a split scale).
    void step_value(double delta);
    // Runs slider_end_command, else command, else only gets the values, when the value changed.
    void check_value_changed();
    void set_slider_position(double value);
    void OnHScroll(UINT code, UINT position, CWnd* scroll_bar) override;
    HBRUSH OnCtlColor(HDC dc, CWnd* control, UINT control_type) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;

    cl_edit_box edit;
    cl_value_box_updown spins[4];
    cl_slider_ctrl slider;
    int edit_width = 0;  // pixels; 0: no edit part
    RECT edit_rect{};
    int slider_width = 0;  // pixels; 0 or less: no slider
    std::string first_text;
    double first_value = 0.0;
    double last_value = 0.0;

private:
    void show_text(const std::string& text);
    bool user_edit_pending();
    void remember_program_write(bool edit_was_pending);
};

// Trees of the list_tree items. The operations trace "Tree ctrl is not defined." and do nothing while
// the tree has no window. A tree item's data is the index of the value-table entry made for it (-1 for a
// bare parent) or the caller's own number.
class cl_tree_ctrl_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    BOOL create_tree_ctrl_box(cl_dynamic_dialog* parent_dialog);
    BOOL create_item_control(cl_dynamic_dialog* dialog) override { return create_tree_ctrl_box(dialog); }
    // Under the parent (null: top level), last among its siblings or in alphabetical place; null on failure.
    HTREEITEM tree_ctrl_add_item(std::string text, HTREEITEM parent, std::string data_text);
    HTREEITEM tree_ctrl_add_item_sorted(std::string text, HTREEITEM parent, std::string data_text);
    HTREEITEM tree_ctrl_add_parent_sorted(std::string text, HTREEITEM parent);
    // The first top-level item of exactly that text, or null.
    HTREEITEM tree_ctrl_find_parent(std::string text);
    bool tree_ctrl_set_item_data(HTREEITEM item, int value);
    dlg_tree_ctrl tree;
    CImageList images;

private:
    HTREEITEM add_item(const char* method, const std::string& text, HTREEITEM parent, const std::string& data_text,
                       HTREEITEM after);
    bool tree_defined(const char* method) const;
};

class dlg_selection_list_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    BOOL create_item_control(cl_dynamic_dialog* dialog) override;
    dlg_selection_ctrl list;
};

// Date and time boxes; the picker's kind decides its format.
class cl_date_ctrl_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    BOOL create_date_ctrl_box(cl_dynamic_dialog* parent_dialog);
    BOOL create_item_control(cl_dynamic_dialog* dialog) override { return create_date_ctrl_box(dialog); }
    dlg_date_ctrl date;
};

class cl_richedit_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    // The control is made with fixed styles; the item's own style is only traced.
    BOOL create_richedit_box(cl_dynamic_dialog* parent_dialog);
    BOOL create_item_control(cl_dynamic_dialog* dialog) override { return create_richedit_box(dialog); }
    dlg_richedit_ctrl rich_edit;
};

class cl_html_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    // Makes the HTML edit control over the item's layout rectangle; whether it was made.
    bool create_html_box(cl_dynamic_dialog* parent_dialog);
    BOOL create_item_control(cl_dynamic_dialog* dialog) override;
    dlg_html_ctrl html;
};

// A list of pictures: thumbnails as the normal images, 16 x 16 ones as the small images, and pictures of
// twice the thumbnail size that callers fill and read for larger previews.
class cl_thumbnail_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    BOOL create_thumbnail_box(cl_dynamic_dialog* parent_dialog);
    BOOL create_item_control(cl_dynamic_dialog* dialog) override { return create_thumbnail_box(dialog); }
    dlg_thumbnail_ctrl list;
    CImageList thumbnails;
    CImageList small_images;
    CImageList double_images;
    std::vector<std::string> file_names;
    std::vector<std::string> labels;
    std::vector<std::string> tool_tips;
    std::vector<int> image_indexes;
    // Draws the items' pictures of a long list while the user does nothing (the saved views'); it stops
    // when the box goes.
    cl_list_picture_painter painter;
};

// The item's layout rectangle in pixels of the dialog.
RECT item_pixel_rect(const cl_dialog_item& item, cl_dynamic_dialog* dialog);
// Runs the item's list for its dialog when the list has lines; 0 for an empty list or no item.
int run_item_list(cl_dialog_item* item, dcl_list list);

// One tab of a tab box: its caption, the sub-dialog it shows and the image a paned dialog shows for it.
struct cl_tab_entry {
    std::string label;
    std::string name;
    std::string image;
};

// The common base of tab boxes: the tabs, the sub-dialog shown now and where sub-dialogs are placed.
// Every selection ends in show_selected_tab, which loads the page of the selected tab on first use.
class cl_tabs_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    // The fourth argument names the dialog that adds the tab.
    virtual bool add_tab(const std::string& label, const std::string& name, const std::string& image,
                         const std::string& dialog_name) = 0;
    virtual bool delete_tab(int index) = 0;
    virtual int get_tab_count() const = 0;
    // -1 when no tab is selected.
    virtual int get_current_tab() const = 0;
    // Selects without showing anything or telling anyone.
    virtual void set_current_tab(int index) = 0;
    // Places a page shown in the box where the box shows pages (a system tab control: inside its frame).
    virtual void fit_page(cl_dynamic_dialog*) {}
    // Without a valid selection both throw std::invalid_argument.
    virtual std::string get_current_tab_label() const = 0;
    virtual std::string get_current_tab_name() const = 0;
    // -1 the next tab, -2 the previous one; clamped; stores the index and shows the page.
    virtual void select_tab(int index) = 0;

    // Stores the shown page's values, hides the other pages, then finds or loads the selected tab's
    // page and shows it; throws std::invalid_argument when no valid tab is selected.
    void show_selected_tab();
    // The open page of that name whose parent is this box's dialog: another tabbed dialog's page of the
    // same name is never taken.
    cl_dynamic_dialog* find_tab_page(const std::string& page_name) const;
    // The selected tab's entry, or null.
    const cl_tab_entry* selected_entry() const;

    std::vector<cl_tab_entry> tabs;
    cl_dialog_holder current_sub_dialog;  // a modeless page frees itself; the holder then answers null
    int sub_dialog_x = 0;  // pixels, handed to the loader of a tab's dialog
    int sub_dialog_y = 0;
};

// The tabs box shown as a system tab control across the top of its rectangle.
class cl_tab_ctrl_box : public cl_tabs_box {
public:
    using cl_tabs_box::cl_tabs_box;
    using cl_dialog_item::get_item_value;
    using cl_dialog_item::set_item_value;
    bool add_tab(const std::string& label, const std::string& name, const std::string& image,
                 const std::string& dialog_name) override;
    bool delete_tab(int index) override;
    int get_tab_count() const override;
    int get_current_tab() const override;
    void set_current_tab(int index) override;
    void fit_page(cl_dynamic_dialog* page) override;
    std::string get_current_tab_label() const override;
    std::string get_current_tab_name() const override;
    void select_tab(int index) override;
    void get_item_value(int& value) override;
    void set_item_value(int value) override;
    BOOL create_item_control(cl_dynamic_dialog* dialog) override;
    cl_dlg_tab_ctrl tab_ctrl;
};

class cl_dlg_progress_bar : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    BOOL create_item_control(cl_dynamic_dialog* dialog) override;
    // The bar's position; the value operations of other types do not apply.
    void get_item_value(int& value) override;
    void set_item_value(int value) override;
    std::unique_ptr<cl_progress_ctrl> progress;  // made with the window
};

}  // namespace zln
