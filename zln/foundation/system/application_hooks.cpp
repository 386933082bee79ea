/*
 * Holds one process-wide set of replaceable functions and its default answers. The shorthands look
 * the hook up at each call, so a replacement takes effect at once, also for code that kept the
 * reference. The default edition getter and setter share one table; replacing just one of them
 * separates what is written from what is read.
 */
#include "zln/foundation/system/application_hooks.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>

#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/language_handler.h"

namespace zln {
namespace {

std::map<edition_field, std::string>& default_edition_table() {
    static std::map<edition_field, std::string> table;
    return table;
}

application_hooks make_default_hooks() {
    application_hooks hooks;
    hooks.edition_text = [](edition_field field) {
        // Looks up with find, since operator[] would add an empty entry for each field merely
        // asked about.
        auto& table = default_edition_table();
        auto found = table.find(field);
        return found == table.end() ? std::string() : found->second;
    };
    hooks.set_edition_text = [](edition_field field, const std::string& value) { default_edition_table()[field] = value; };
    hooks.application_folder_override = [] { return std::string(); };
    hooks.string_global = [](const std::string& name) { return get_global_String_value(name, 0, 0); };
    hooks.int_global = [](const std::string& name) { return get_global_int_value(name, 0, 0); };
    hooks.translate = [](const std::string& text) { return language_handler().translate(text); };
    hooks.module_file_path = get_own_module_file_path;
    hooks.version_date_text = [] { return std::string(); };
    return hooks;
}

}  // namespace

application_hooks& get_application_hooks() {
    static application_hooks hooks = make_default_hooks();
    return hooks;
}

void reset_application_hooks() {
    // The table lives outside the hooks object, so building new defaults alone would keep the old
    // texts.
    default_edition_table().clear();
    get_application_hooks() = make_default_hooks();
}

std::string edition_text(edition_field field) { return get_application_hooks().edition_text(field); }

void set_edition_text(edition_field field, const std::string& value) {
    get_application_hooks().set_edition_text(field, value);
}

std::string translate_text(const std::string& text) { return get_application_hooks().translate(text); }

std::string get_own_module_file_path() {
    Dl_info info{};
    // dladdr reports failure with 0, unlike most system calls.
    if (dladdr(reinterpret_cast<void*>(&get_own_module_file_path), &info) == 0 || !info.dli_fname) return "";
    std::error_code ignored;
    // The loader may report a relative name, which is resolved against the current folder. With
    // the error code passed in, a failure gives an empty path instead of an exception.
    return std::filesystem::absolute(info.dli_fname, ignored).string();
}

}  // namespace zln
