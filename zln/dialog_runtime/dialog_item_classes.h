#pragma once
// The item classes that a control type needs beyond the plain dialog item: the control parts and the
// state each kind of control keeps. The loader's factory picks the class by control type. A control
// part learns its owning item when its window is made, the value box's parts when the box is made.
#include <memory>
#include <string>
#include <vector>

#include "zln/dialog_language/dialog_item.h"
#include "zln/dialog_runtime/item_control_parts.h"
#include "zln/foundation/fast_image.h"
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
    void set_item_value(int value) override;
    void set_item_value(double value) override;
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
};

class cl_tree_ctrl_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    dlg_tree_ctrl tree;
    CImageList images;
};

class dlg_selection_list_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    dlg_selection_ctrl list;
};

class cl_date_ctrl_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    dlg_date_ctrl date;
    std::string picker_kind;  // "date" or "time", set when the control is made
};

class cl_richedit_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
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

class cl_thumbnail_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    dlg_thumbnail_ctrl list;
    CImageList thumbnails;
    std::vector<std::string> file_names;
    std::vector<std::string> labels;
    std::vector<std::string> tool_tips;
    std::vector<int> image_indexes;
};

// One tab of a tab box: its caption, the sub-dialog it shows and the image a paned dialog shows for it.
struct cl_tab_entry {
    std::string label;
    std::string name;
    std::string image;
    bool loaded = false;
};

// The common base of tab boxes: the tabs, the sub-dialog shown now and where sub-dialogs are placed.
class cl_tabs_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    std::vector<cl_tab_entry> tabs;
    cl_dynamic_dialog* current_sub_dialog = nullptr;  // not owned: a modeless dialog frees itself
    int sub_dialog_x = 0;  // pixels, handed to the loader of a tab's dialog
    int sub_dialog_y = 0;
    // The index of the tab shown now; 0 before the control exists.
    int get_current_tab() const;
};

class cl_tab_ctrl_box : public cl_tabs_box {
public:
    using cl_tabs_box::cl_tabs_box;
    cl_dlg_tab_ctrl tab_ctrl;
};

// A strip of push buttons standing in for tabs.
struct cl_tab_strip {
    std::vector<std::unique_ptr<CButton>> buttons;
    CFont font;
    int selected = -1;
};

class cl_button_tab_box : public cl_tabs_box {
public:
    using cl_tabs_box::cl_tabs_box;
    cl_tab_strip strip;
};

class cl_dlg_progress_bar : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    std::unique_ptr<cl_progress_ctrl> progress;  // made with the window
};

}  // namespace zln
