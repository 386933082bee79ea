// Ready-made component lists: the list file, its parser, the freshness check and the tree.
#include "zln/components/component_list.h"
#include "platform/folders/regular_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/net/http_transfer.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/transfer_limits.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/text/url_encoding.h"
#include "zln/foundation/trace/trace.h"
#include "zln/net/php_call.h"

namespace zln {
namespace {

// Sent both with the question for the list's date and with its download.
constexpr const char* component_list_agent = "MyAgent";
// What the system's last error says when a reply has no such header.
constexpr int header_not_found_error = 12150;
// 1900-01-01 00:00:00 UTC in seconds since 1970: earlier years are no time.
constexpr std::int64_t first_second_of_1900 = -2208988800LL;

// The value after a tag: up to the first '>' (tags of '<') or ']' (tags of '['), else the text's end.
std::string component_tag_value(std::string_view text, std::size_t tag_at, std::string_view tag) {
    std::size_t start = tag_at + tag.size();
    // A skip of 1 can put the start one past the end when the tag closes the text; substr would
    // throw there.
    if (start > text.size()) return {};
    // Bracket tags end at ']' so that their text may hold markup: "[[help_text=<b>Hi</b>]]" gives
    // "<b>Hi</b>".
    std::size_t end = text.find(tag.front() == '[' ? ']' : '>', start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// The value of an optional tag looked for in [from, limit); empty when it does not occur there.
std::string component_optional_value(std::string_view text, std::size_t from, std::size_t limit, std::string_view tag,
                                     std::size_t skip = 0) {
    std::size_t at = text.find(tag, from);
    // The whole tag must fit before the limit, otherwise it belongs to the next entry and counts
    // as absent here.
    if (at == std::string_view::npos || at + tag.size() > limit) return {};
    return component_tag_value(text, at + skip, tag);
}

// The modification time in whole seconds since 1970, the unit the server's date is compared in; no
// value when the file can't be examined.
std::optional<std::int64_t> component_file_time(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec);
}

bool read_component_list_bytes(const std::string& path, std::string& bytes) {
    platform::regular_file_stream in(path);
    if (!in) return false;
    // Stream buffer iterators take the bytes as they are, blanks and line ends included, and
    // replace what the string held.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A type's own node is stored with an empty text, so (type, "") finds the type and (type,
// sub-type) the node below it; -1 means the node has yet to be made.
int find_component_tree_item(const cl_tree_item_record_array& items, const std::string& name, const std::string& text) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name && items[i].text == text) return static_cast<int>(i);
    return -1;
}

// Why a download of the list failed, in a sentence for the user.
std::string list_download_failure_reason(const platform::download_result& result) {
    // The most specific cause comes first: the size limit, then the transfer error, and the
    // server's status only when the transfer itself reported no error.
    if (result.is_too_large) return "The list is larger than the download limit.";
    if (result.curl_code != 0)
        return result.curl_message.empty() ? format("Transfer error %d.", result.curl_code) : result.curl_message + ".";
    if (result.status != 0) return format("The server answered %d.", static_cast<int>(result.status));
    return "No answer from the server.";
}

}  // namespace

bool is_http_address(std::string_view address) {
    auto starts = [&](std::string_view scheme) {
        if (address.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            char c = address[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

// Each entry must hold its type, sub_type, name and mid tags in that order; the optional tags may
// follow the mid tag in any order. The first entry that lacks a required tag ends the parse, and
// the entries before it are kept.
std::vector<cl_url_component> parse_component_list_text(std::string_view text) {
    std::vector<cl_url_component> parsed;
    constexpr std::string_view type_tag = "<type=", sub_type_tag = "<sub_type=", name_tag = "<name=", mid_tag = "<mid=";
    std::size_t at = text.find(type_tag);
    while (at != std::string_view::npos) {
        // The entry ends where the next one begins; a required tag beyond that belongs to the next entry.
        std::size_t next = text.find(type_tag, at + type_tag.size());
        // The last entry has no successor and reaches to the end of the text.
        std::size_t limit = next == std::string_view::npos ? text.size() : next;
        auto required = [&](std::size_t from, std::string_view tag) {
            std::size_t found = text.find(tag, from);
            return found == std::string_view::npos || found + tag.size() > limit ? std::string_view::npos : found;
        };
        std::size_t sub_at = required(at + type_tag.size(), sub_type_tag);
        if (sub_at == std::string_view::npos) break;
        std::size_t name_at = required(sub_at + sub_type_tag.size(), name_tag);
        if (name_at == std::string_view::npos) break;
        // The mid value itself is not stored; its tag marks where the search for the optional tags
        // begins.
        std::size_t mid_at = required(name_at + name_tag.size(), mid_tag);
        if (mid_at == std::string_view::npos) break;

        cl_url_component c;
        c.type = component_tag_value(text, at, type_tag);
        c.sub_type = component_tag_value(text, sub_at, sub_type_tag);
        c.name = component_tag_value(text, name_at, name_tag);
        std::size_t from = mid_at + mid_tag.size();
        // The single-bracket help text starts one character late: the server writes a blank there.
        c.help_text = component_optional_value(text, from, limit, "[help_text=", 1);
        c.download_url = component_optional_value(text, from, limit, "<download_url=");
        c.image_url = component_optional_value(text, from, limit, "<image_url=");
        c.webpage_url = component_optional_value(text, from, limit, "<webpage_url=");
        c.video_url = component_optional_value(text, from, limit, "<video_url=");
        c.category = component_optional_value(text, from, limit, "<category=");
        c.description_url = component_optional_value(text, from, limit, "<description_url=");
        // The search for "[help_text=" also hits the second bracket of "[[help_text=", and its
        // one-character skip would then cost the first letter of the text. Reading the
        // double-bracket form afterwards puts the full text in its place.
        if (text.substr(from, limit - from).find("[[help_text=") != std::string_view::npos)
            c.help_text = component_optional_value(text, from, limit, "[[help_text=");
        c.description_html = component_optional_value(text, from, limit, "[[description_html=");
        // The list is written as markup, so an address such as "get.php?a=1&amp;b=2" has to become
        // "get.php?a=1&b=2" before it can be requested.
        replace_in_text(c.download_url, "&amp;", "&");
        replace_in_text(c.name, "&quot;", "\"");
        parsed.push_back(std::move(c));
        // The required tags all lie before the limit, so this finds the very entry that set it,
        // and each turn moves forward through the text.
        at = text.find(type_tag, from);
    }
    return parsed;
}

bool is_url_newer_than_disk_file(const std::string& address, const std::string& local_file) {
    std::optional<std::int64_t> file_time = component_file_time(local_file);
    // Without a stored file there is nothing to compare, and the answer is true without a request.
    if (!file_time) return true;
    platform::http_request head;
    head.url = address;
    // A HEAD request brings the headers alone, so the list isn't transferred just to learn its
    // date.
    head.is_head = true;
    head.agent = component_list_agent;
    // Asks caches on the way not to answer with a stored copy, whose date could be out of date.
    head.headers = {"Cache-Control: no-cache", "Pragma: no-cache"};
    platform::http_reply reply = platform::perform_http_request(head);
    if (reply.curl_code != 0 || reply.status == 0) {
        // Offline the stored file is what there is: it is kept rather than deleted for a fetch that fails.
        ZLN_TRACE("is_url_newer_than_disk_file", 1, 0);
        trace("Cannot ask %s: %d %s", address, reply.curl_code, reply.curl_message);
        return false;
    }
    std::optional<std::int64_t> modified = platform::last_modified_of(reply.raw_headers);
    // A reply without a date can't show that the stored file is current, so the list counts as
    // newer and is fetched.
    if (!modified) {
        ZLN_TRACE("is_url_newer_than_disk_file", 0, 0);
        trace("LAST ERROR: %d", header_not_found_error);
        return true;
    }
    if (*modified < first_second_of_1900) return false;
    // Equal times count as current: with a file time of 1000, a server time of 1000 gives false
    // and 1001 gives true.
    return *file_time < *modified;
}

// Sets the paths and makes the folders, but reads neither the list nor the stored selection;
// load_selection and get_3d_warehouse_components do that.
cl_component_list::cl_component_list(std::string list_class) : class_name(std::move(list_class)) {
    const std::string zln_folder = get_appdata_folder() + "/ZLN";
    warehouse_folder = zln_folder + "/Warehouse_Components";
    list_file = warehouse_folder + "/" + class_name + "_Components.html";
    image_folder = warehouse_folder + "/URL_Images";
    skp_folder = warehouse_folder + "/SKP_Files";
    dwg_folder = warehouse_folder + "/DWG_Files";
    // The order matters: each folder lies inside one made before it. The SKP and DWG folders are
    // only named here, not made.
    for (const std::string& folder : {zln_folder, warehouse_folder, image_folder})
        if (!does_folder_exist(folder)) zln_mkdir(folder);
}

std::string cl_component_list::list_address() const {
    // The encoder keeps blanks and brackets for file names; an address carries them escaped too.
    std::string encoded = url_encode(class_name);
    replace_in_text(encoded, " ", "%20");
    replace_in_text(encoded, "[", "%5B");
    replace_in_text(encoded, "]", "%5D");
    // The server address is joined without a separator, so it has to end with a slash.
    return get_server_address() + "php/get_3d_warehouse_list.php?class=" + encoded;
}

// Adds to components without clearing them, so a second run over the same file would store each
// entry twice. get_3d_warehouse_components calls it only while the list is empty.
void cl_component_list::parse_list_file() {
    std::string text;
    if (!read_component_list_bytes(list_file, text)) {
        ZLN_TRACE("cl_component_list::get_3d_warehouse_components", 2, 0);
        trace("Could not open file: %s", list_file);
        return;
    }
    for (auto& c : parse_component_list_text(text)) {
        components.push_back(std::move(c));
        // The reference holds only until the next push_back, which may move the elements.
        const cl_url_component& added = components.back();
        // Applies only while all three parts are empty, so a selection loaded beforehand survives.
        // Without load_selection first, the first entry of the list would be saved over the stored
        // selection.
        if (cur_type.empty() && cur_sub_type.empty() && cur_item.empty()) {
            cur_type = added.type;
            cur_sub_type = added.sub_type;
            cur_item = added.name;
            save_selection();
        }
    }
}

// Returns 0 on every path, failures included; whether there is a list shows in components.
int cl_component_list::get_3d_warehouse_components() {
    const std::string address = list_address();
    bool newer = is_url_newer_than_disk_file(address, list_file);
    {
        ZLN_TRACE("cl_component_list::get_3d_warehouse_components", 0, 0);
        trace("do_download: %d, %s, %s", newer ? 1 : 0, address, list_file);
    }
    if (newer) {
        // Only a complete download replaces the list: a failure leaves the stored one in use.
        auto result = platform::download_url_to_file(address, list_file, true, component_list_agent,
                                                     get_download_size_limit());
        // A failed download matters only when no earlier list is stored; otherwise the stored one
        // is parsed below.
        if (!result.is_done && !does_file_exist(list_file, "", true)) {
            // Told once, with what went wrong, so the empty dialog behind it explains itself.
            ZLN_TRACE("cl_component_list::get_3d_warehouse_components", 2, 0);
            trace("Could not get 3D Warehouse list.\n\nYou need an Internet Connection to use the Lumetra Ready "
                  "Wizard.\n\n%s",
                  list_download_failure_reason(result));
            return 0;
        }
    }
    if (!does_file_exist(list_file, "", true)) {
        ZLN_TRACE("cl_component_list::get_3d_warehouse_components", 2, 0);
        trace("Could not locate component list file:\n\n%s", list_file);
        return 0;
    }
    // A second pass runs only when the first parse gave no components, and fetches the list again
    // whatever its date. When components are already filled, neither pass runs and they stay as
    // they are.
    for (int pass = 0; pass < 2 && components.empty(); ++pass) {
        if (pass == 1)
            platform::download_url_to_file(address, list_file, true, component_list_agent, get_download_size_limit());
        parse_list_file();
    }
    return 0;
}

void cl_component_list::fill_component_tree(cl_dynamic_dialog* dialog) {
    // Cleared before the control is looked up, so without a tree control no records of an earlier
    // tree remain.
    tree_items.clear();
    cl_tree_ctrl_box* box = dialog ? dialog->get_tree_control("tree_select") : nullptr;
    if (!box || !box->tree.m_hWnd) return;
    box->tree.DeleteAllItems();
    // The first argument is the style taken away, the second the one added: labels can't be
    // edited, and the selected item stays visible when the tree loses the focus.
    box->tree.ModifyStyle(TVS_EDITLABELS, TVS_SHOWSELALWAYS);
    // Components of types (A, x), (A, y), (A, x) give the records 0 for A, 1 for A/x and 2 for
    // A/y; record 1 then lists the components 0 and 2, and record 2 the component 1.
    for (std::size_t i = 0; i < components.size(); ++i) {
        cl_url_component& c = components[i];
        // When no category is selected yet, the first component with both a type and a sub-type
        // sets it. cur_item is left alone.
        if (!c.type.empty() && !c.sub_type.empty() && (cur_type.empty() || cur_sub_type.empty())) {
            cur_type = c.type;
            cur_sub_type = c.sub_type;
            save_selection();
        }
        if (c.type.empty()) continue;
        int type_node = find_component_tree_item(tree_items, c.type, "");
        if (type_node < 0) {
            HTREEITEM item = box->tree_ctrl_add_item(c.type, nullptr, "");
            // The position is taken before the record is added, so the number attached to the tree
            // item is the index of its record in tree_items.
            type_node = static_cast<int>(tree_items.size());
            tree_items.set_at(tree_items.size(), {c.type, "", reinterpret_cast<std::uint64_t>(item), {}});
            box->tree_ctrl_set_item_data(item, type_node);
        }
        // With an empty sub-type this finds the type's own node, so such a component hangs
        // directly on its type.
        int sub_node = find_component_tree_item(tree_items, c.type, c.sub_type);
        if (sub_node < 0) {
            // The records keep the tree handle as a 64-bit number, turned back here to serve as
            // the parent.
            auto parent = reinterpret_cast<HTREEITEM>(tree_items[type_node].value);
            HTREEITEM item = box->tree_ctrl_add_item(c.sub_type, parent, "");
            sub_node = static_cast<int>(tree_items.size());
            tree_items.set_at(tree_items.size(), {c.type, c.sub_type, reinterpret_cast<std::uint64_t>(item), {}});
            box->tree_ctrl_set_item_data(item, sub_node);
            c.tree_index = sub_node;
            c.tree_handle = item;
        }
        // These are positions in components, so they hold only while that list keeps its order;
        // after a change the tree must be filled again.
        tree_items[sub_node].child_indexes.push_back(static_cast<int>(i));
    }
}

// Replaces all three parts of the selection with the stored ones. Call it before the list is read,
// because parse_list_file picks and saves a default when they are empty.
void cl_component_list::load_selection() {
    cur_type = get_global_String_value(url_category_global, 0, 0);
    cur_sub_type = get_global_String_value(url_subcategory_global, 0, 0);
    cur_item = get_global_String_value(url_list_item_global, 0, 0);
}

// Writes the three parts together under the names load_selection reads, so the stored type,
// sub-type and item belong to one selection.
void cl_component_list::save_selection() {
    set_global_String_value(url_category_global, cur_type, 0);
    set_global_String_value(url_subcategory_global, cur_sub_type, 0);
    set_global_String_value(url_list_item_global, cur_item, 0);
}

cl_component_list& lumetra_ready_component_list() {
    // Made on the first call, which also creates the folders; later callers share the same
    // components and selection.
    static cl_component_list list("Lumetra_Ready");
    return list;
}

cl_component_list& sample_models_component_list() {
    // Has its own list file, Sample_Models_Components.html, but shares the folders and the stored
    // selection globals with the other list.
    static cl_component_list list("Sample_Models");
    return list;
}

}  // namespace zln
