#pragma once
// cl_material_browser_state: the material browser's members that the library tree and the material files
// work on, with those operations: reading library list files into the tree data, building it once,
// filling the tree control, making a node current, "Refresh List", and turning a material reference into
// an image (material_image.cpp). The browser dialog keeps one and gives it its window and tree control.
#include <string>
#include <vector>

#include "platform/win/afx/afx_list_controls.h"
#include "zln/imaging/ximage.h"
#include "zln/materials/material_libtree.h"

namespace zln {

class cl_material_browser_state {
public:
    // Controls of the browser window that these operations touch.
    static constexpr int preview_button_id = 31008;
    static constexpr int material_info_id = 31019;
    static constexpr int reflectivity_text_id = 31021;
    static constexpr int transparency_text_id = 31024;
    static constexpr int edit_button_id = 31063;
    static constexpr int place_button_id = 31020;
    static constexpr int material_list_id = 31013;
    static constexpr int replace_list_id = 31014;
    static constexpr int search_text_id = 45064;
    static constexpr int class_filter_id = 45120;

    virtual ~cl_material_browser_state() = default;

    // Reads a library list file into the tree data, under a new top-level node group_name when given.
    void add_file_to_list(std::string path, std::string group_name);
    // Builds the tree data once: "In Model", then the material name file under "SketchUp".
    void load_material_libraries();
    // Fills the tree control from the tree data and selects the node named selected_tree_item.
    void show_libtree();
    // Makes node index current (-1 for none); list_index -1 refills the list afterwards.
    void select_libtree_item(int index, int list_index);
    // "Refresh List": asks, empties the image cache, rebuilds the material name file and the tree.
    void OnBnClickedRefresh();
    // Fills the tree again, selects its root and makes "In Model" current.
    void OnBnClickedCollapse();

    // The material's image (empty when it has none); unless image_only, a material file also becomes the
    // selected material: globals, information texts, preview images, Ruby.
    cl_ximage get_material_image(std::string reference, bool image_only, int list_index);

    // The model's materials (model_materials.cpp): read again into model_material_list with the view
    // and class filter; copied into a tree node, answering the position of the last one named name
    // (-1 for none; a node outside the tree is std::invalid_argument); one selected by name.
    void refresh_model_materials();
    int copy_model_materials_to_group(int group_index, const std::string& name);
    void set_model_material(const std::string& name, const std::string& display_name);
    // Search text and filter back to their defaults, the model's materials read again into the list.
    void reset_model_material_view();

    // Empties the information panel: the current material, its texts, Place and Edit, the preview.
    virtual void clear_material_info();
    // Refills the material list; a state without the browser's list control has no list to refill.
    virtual void show_current_list_ctrl(int list_index);

    CWnd* window = nullptr;         // the browser window; null while none is shown
    CTreeCtrl* tree_ctrl = nullptr; // the library tree; null when missing

    cl_material_libtree_data libtree_data;
    std::vector<cl_material_libtree_material> current_material_list;
    std::vector<cl_material_libtree_material> model_material_list;
    std::string current_display_name;
    std::string selected_tree_item;  // kept in "sff_material_selected_item"
    int tree_index = -1;
    int current_tab = 0;             // 0 "Place", 1 "Map/Replace"
    int thumbnail_view = 0;          // 1 thumbnails, 0 list
    std::string class_filter = "All";
    std::string search_text;
    int model_list_shown = 0;        // 1 while node 0 is current
    bool busy = false;               // tree and list notifications are ignored meanwhile
    bool list_ready = true;
    bool replace_list_ready = true;
    bool initialised = false;        // the browser's start-up has ended

    cl_ximage preview_image;
    cl_ximage preview_fallback_image;
    cl_ximage default_swatch;        // the image of SketchUp's default material
    std::string material_info_text;  // static 31019
    std::string reflectivity_text;   // static 31021
    std::string transparency_text;   // static 31024

protected:
    void redraw_control(int id);
    void set_control_text(int id, const std::string& text);

private:
    cl_ximage colour_swatch(const std::string& reference, int list_index);
    void read_material_file(const std::string& path, bool image_only, int list_index, cl_ximage& image);
};

// The open browser, null when there is none.
cl_material_browser_state* open_material_browser_state();

// The folder of the browser's image cache, below the product's data folder.
std::string material_image_cache_folder();

}  // namespace zln
