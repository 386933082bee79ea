#pragma once
// Test helpers for loading descriptions: an application folder made per test (plain files, packages,
// the common file), a load that keeps its messages, and a text dump of a loaded item tree.
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trace_capture.h"
#include "zln/dialog_language/parsing/dcl_loader.h"
#include "zln/dialog_language/commands/dialog_command_table.h"
#include "zln/dialog_language/parsing/dialog_keywords.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/format.h"

namespace zln_test {

// An application folder with an "appl" tree; every description goes to appl/<part>/dcl/ or a package.
class dcl_tree {
public:
    explicit dcl_tree(const std::string& common = "common_ok : row { }\n") {
        tree.folder("appl");
        saved_ = zln::get_application_hooks().application_folder_override;
        std::string root = tree.root + "/";
        zln::get_application_hooks().application_folder_override = [root] { return root; };
        if (!common.empty()) plain("comm", "comm_vida_common.dcl", common);
        zln::add_dialog_commands();
    }
    ~dcl_tree() { zln::get_application_hooks().application_folder_override = saved_; }

    std::string plain(const std::string& part, const std::string& name, const std::string& text) const {
        return tree.file("appl/" + part + "/dcl/" + name, text);
    }
    // A package of stored members.
    std::string package(const std::string& part, const std::vector<std::pair<std::string, std::string>>& members) const {
        std::string body, directory;
        auto put = [](std::string& out, std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        };
        for (const auto& [name, content] : members) {
            auto offset = static_cast<std::uint32_t>(body.size());
            auto crc = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
            auto size = static_cast<std::uint32_t>(content.size());
            auto name_size = static_cast<std::uint32_t>(name.size());
            put(body, 0x04034b50, 4), put(body, 20, 2), put(body, 0, 2), put(body, 0, 2), put(body, 0, 4);
            put(body, crc, 4), put(body, size, 4), put(body, size, 4), put(body, name_size, 2), put(body, 0, 2);
            body += name + content;
            put(directory, 0x02014b50, 4), put(directory, 20, 2), put(directory, 20, 2), put(directory, 0, 2);
            put(directory, 0, 2), put(directory, 0, 4), put(directory, crc, 4), put(directory, size, 4);
            put(directory, size, 4), put(directory, name_size, 2), put(directory, 0, 4), put(directory, 0, 4);
            put(directory, 0, 4), put(directory, offset, 4);
            directory += name;
        }
        std::string end;
        auto count = static_cast<std::uint32_t>(members.size());
        put(end, 0x06054b50, 4), put(end, 0, 4), put(end, count, 2), put(end, count, 2);
        put(end, static_cast<std::uint32_t>(directory.size()), 4), put(end, static_cast<std::uint32_t>(body.size()), 4);
        put(end, 0, 2);
        return tree.file("appl/" + part + "/" + part + "_dcl.zpl", body + directory + end);
    }

    trace_capture traces;
    temp_tree tree;

private:
    std::function<std::string()> saved_;
};

// The messages of a load's error text, one «line: message» each.
inline std::vector<std::string> error_lines(const std::string& error_text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < error_text.size();) {
        size_t end = error_text.find("\n\n", at);
        std::string entry = error_text.substr(at, end - at);
        size_t open = entry.rfind('(', entry.find("):  "));
        size_t close = entry.find("):  ");
        out.push_back(entry.substr(open + 1, close - open - 1) + ": " + entry.substr(close + 4));
        at = end == std::string::npos ? error_text.size() : end + 2;
    }
    return out;
}

// " name=value" for every attribute that differs from the base record, sid and label left out.
inline std::string changed_attributes(const zln::cl_dcl_data& a, const zln::cl_dcl_data& base) {
    std::string out;
#define ZLN_DCL_INT(member, default_value) \
    if (a.member != base.member) out += zln::format(" %s=%d", #member, a.member);
#define ZLN_DCL_DOUBLE(member, default_value) \
    if (a.member != base.member) out += zln::format(" %s=%g", #member, a.member);
#define ZLN_DCL_STRING(member, marker) \
    if (a.member != base.member && std::string(#member) != "sid" && std::string(#member) != "label") \
        out += zln::format(" %s='%s'", #member, a.member);
#define ZLN_DCL_STRING_NAMED(member, keyword, marker) \
    if (a.member != base.member) out += zln::format(" %s='%s'", keyword, a.member);
#include "zln/dialog_language/parsing/dialog_keywords.def"
    return out;
}

// The attributes an item of its type starts with, nothing inherited from a parent.
inline zln::cl_dcl_data type_default_attributes(const zln::cl_dialog_item& item) {
    return zln::cl_dialog_item(item.name, item.control_type, nullptr).attributes;
}

// One line per item, indented by depth: type, name, sid, id, label, every attribute changed from the
// type's defaults, then its value table and commands. With windows, the style, class and rectangle the
// preparation gave each item that gets one.
inline void dump_item(const zln::cl_dialog_item& item, int depth, std::string& out, bool windows = false) {
    out += std::string(2 * depth, ' ') + zln::format("%d %s sid=%s id=%d", item.control_type, item.name,
                                                     item.attributes.sid, item.control_id);
    if (!item.attributes.label.empty()) out += " label=" + item.attributes.label;
    out += changed_attributes(item.attributes, type_default_attributes(item));
    if (windows && item.has_control)
        out += zln::format(" [%s %x rect %d,%d,%d,%d]", item.window_class_name, item.window_style, item.rect.left,
                           item.rect.top, item.rect.right, item.rect.bottom);
    if (windows && !item.caption.empty() && item.caption != item.attributes.label) out += " text=" + item.caption;
    out += "\n";
    for (const auto& entry : item.value_table)
        out += std::string(2 * depth + 2, ' ') +
               zln::format("value %s=%d filter %d/%d\n", entry.text, entry.value, entry.filter_flag, entry.filter_value);
    std::vector<bool> seen(item.command_lists.size());
    for (const auto& row : zln::dialog_keyword_table()) {
        if (row.token_class != zln::DCL_COMMAND_VARIABLE || seen[row.attribute]) continue;
        seen[row.attribute] = true;
        for (const auto& line : item.command_lists[row.attribute].lines) {
            out += std::string(2 * depth + 2, ' ') + row.keyword + ": " + line->name + "(";
            for (size_t i = 0; i < line->parameters.size(); ++i)
                out += (i ? ", " : "") + zln::format("%d:%s", line->parameters[i]->kind, line->parameters[i]->text);
            out += ")\n";
        }
    }
    for (const zln::cl_dialog_item* child = item.first_child; child; child = child->next_sibling)
        dump_item(*child, depth + 1, out, windows);
}

// The first item of that sid in the item's tree; a dialog's item list also holds its named controls' items.
inline zln::cl_dialog_item* find_in_tree(zln::cl_dialog_item& item, const std::string& sid) {
    if (item.attributes.sid == sid) return &item;
    for (zln::cl_dialog_item* child = item.first_child; child; child = child->next_sibling)
        if (zln::cl_dialog_item* found = find_in_tree(*child, sid)) return found;
    return nullptr;
}

inline std::string dump_dialog(const zln::cl_dynamic_dialog& dialog, bool windows = false) {
    std::string out;
    dump_item(dialog.root_item, 0, out, windows);
    for (const auto& include : dialog.includes) {
        out += "named " + include.name + ":\n";
        dump_item(*include.item, 1, out);
    }
    return out;
}

}  // namespace zln_test
