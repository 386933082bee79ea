#pragma once
// Ready-made component lists: one list class's list file from the maker's web server, kept in the
// user's application-data folder and fetched again only when the server's copy is newer, parsed into
// component records and grouped into a tree of types and sub-types; the user's last choice is kept in
// globals. The browser commands that show and place the components are in ready_component_commands.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/afx/cwnd.h"
#include "zln/dialog_runtime/items/tree_item_record.h"
#include "zln/foundation/image/fast_image.h"

namespace zln {

class cl_dynamic_dialog;

struct cl_url_component {
    std::string type;
    std::string sub_type;
    std::string name;
    std::string help_text;
    std::string download_url;
    std::string image_url;
    std::string webpage_url;
    std::string video_url;
    std::string category;
    std::string description_url;
    std::string description_html;
    std::string reserved_text_1;
    std::string reserved_text_2;
    int tree_index = -1;              // the sub-type node this component created; -1 for the others
    HTREEITEM tree_handle = nullptr;  // that node's tree item; null for the others
    int list_index = -1;              // its item in the picture list, set each time the list is filled
    cl_fast_image thumbnail;          // working picture while the list item is drawn
    std::string image_file;           // the local picture once fetched
};

// The globals that keep the user's last choice.
inline constexpr const char* url_category_global = "slu_cur_url_category";
inline constexpr const char* url_subcategory_global = "slu_last_url_subcategory";
inline constexpr const char* url_list_item_global = "slu_last_url_list_item";

// An http or https address: the only kind the lists may make the library fetch.
bool is_http_address(std::string_view address);

// Reads the list file's entries in file order. Required tags "<type=", "<sub_type=", "<name=", "<mid="
// in sequence (a missing one ends the parse); the optional tags are looked for only within the entry
// (up to the next "<type="), so an entry never takes its neighbour's.
std::vector<cl_url_component> parse_component_list_text(std::string_view text);

// Whether the local file should be fetched again: it is missing, or the server's Last-Modified (asked
// with a HEAD request) is later than the file's modification time, or the reply has none. A server that
// cannot be reached answers "not newer", so a stored file is kept.
bool is_url_newer_than_disk_file(const std::string& address, const std::string& local_file);

// The name the model's component gets: the kind's prefix ("ZLN_Light_", "ZLN_Mirror_", "ZLN_Tree_",
// else "ZLN_"), the kind's word dropped from the end, blanks as underscores.
std::string ready_component_skp_name(const cl_url_component& component);

class cl_component_list {
public:
    // Forms the folders and file names and makes the warehouse and picture folders.
    explicit cl_component_list(std::string list_class);

    // Brings the list file up to date and fills the components when empty; 0 in every case.
    int get_3d_warehouse_components();
    // Rebuilds the tree records and the dialog's tree box "tree_select".
    void fill_component_tree(cl_dynamic_dialog* dialog);
    void load_selection();
    void save_selection();

    // The browser commands (ready_component_commands.cpp); 0 in every case.
    int do_components_list(const std::string& sub_command, cl_dynamic_dialog* dialog, CWnd* control_window);
    void fill_component_list_control(cl_dynamic_dialog* dialog, int node_index, int list_mode, CWnd* control_window);
    void draw_component_item_thumbnail(int component_index, int list_item, cl_fast_image& picture,
                                       std::string& local_file, const std::string& image_url,
                                       cl_dynamic_dialog* dialog, CWnd* control_window);

    std::string class_name;
    std::string cur_type;
    std::string cur_sub_type;
    std::string cur_item;
    std::string unused_text;
    std::string warehouse_folder;
    std::string list_file;
    std::string image_folder;
    std::string skp_folder;
    std::string dwg_folder;
    std::vector<cl_url_component> components;
    cl_tree_item_record_array tree_items;
    bool list_ready = false;

private:
    std::string list_address() const;
    void parse_list_file();
    // The component under the tree's selected node and the list's selected item; null when none.
    cl_url_component* selected_component(cl_dynamic_dialog* dialog);
    // Writes the placing globals of the selected component; false when there is none to place.
    bool prepare_for_placing(cl_dynamic_dialog* dialog);
};

// The process-wide lists: "Lumetra_Ready", which the browser commands use, and "Sample_Models".
cl_component_list& lumetra_ready_component_list();
cl_component_list& sample_models_component_list();

}  // namespace zln
