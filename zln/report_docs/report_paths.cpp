/*
 * Works out where a report is written, and cuts up paths as text. The output path starts from two
 * globals, gets a fallback folder and a name with the format's extension, and both are written
 * back before a free numbered name is looked for. Stems are formed by cutting off what
 * get_extension_with_dot returns, so one rule decides what counts as an extension.
 * remove_file_spec works on the text alone and does not look at the disk.
 */
#include "zln/report_docs/report_paths.h"

#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {
namespace {

// The file-name part without its extension.
std::string file_stem(const std::string& path) {
    std::string name = get_file_name_part(path);
    // "plan.v2.pdf" gives "plan.v2". A space after the last dot means no extension, so "plan.rev
    // 2" stays whole.
    return name.substr(0, name.size() - get_extension_with_dot(name).size());
}

}  // namespace

std::string get_report_output_file_path() {
    auto& table = global_variables();
    std::string folder = table.get_global_String("tplan_report_output_folder", 0, 0);
    std::string name = make_valid_file_name_no_commas(table.get_global_String("tplan_report_file_name", 0, 0));
    bool is_csv = table.get_global_int("itplan_report_format", 0, 0) == 1;
    if (name.empty()) name = "Untitled.pdf";
    std::string stem = file_stem(name);
    // "Untitled" counts as no name, so one written back earlier gives way to the model's name once
    // the model has a path.
    if (stem.empty() || stem == "Untitled") {
        stem = file_stem(get_model_path());
        if (stem.empty()) stem = "Untitled";
    }
    std::string extension = is_csv ? "csv" : "pdf";
    name = stem + "." + extension;
    if (folder.empty() || !does_folder_exist(folder)) folder = get_reports_folder();
    // Without a reports folder the output goes to the product's documents folder, never to the root.
    if (folder.empty()) folder = get_my_documents_product_folder();
    table.set_global_String("tplan_report_output_folder", folder, 0);
    table.set_global_String("tplan_report_file_name", name, 0);

    std::string base = without_trailing_separator(folder);
    std::string path = base + "/" + name;
    if (table.get_global_bool("btplan_make_name_unique", 0, 0)) {
        // With plan.pdf and plan_1.pdf present the result is plan_2.pdf, while the global keeps
        // "plan.pdf" and the next call counts from 1 again.
        for (int n = 1; does_file_exist(path, "", true); ++n) path = format("%s/%s_%d.%s", base, stem, n, extension);
    }
    return path;
}

std::string get_extension_with_dot(const std::string& path) {
    std::string name = get_file_name_part(path);
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find(' ', dot) != std::string::npos) return "";
    return name.substr(dot);
}

bool remove_file_spec(std::string& path) {
    auto is_separator = [](char c) { return c == '\\' || c == '/'; };
    std::size_t last = path.find_last_of("\\/");
    if (last == std::string::npos) {
        // A drive with a name ("C:name") keeps its drive.
        std::size_t keep = path.size() >= 2 && path[1] == ':' ? 2 : 0;
        if (path.size() <= keep) return false;
        path.resize(keep);
        return true;
    }
    // Roots stay: "/" and "\", "C:\", and the "\\" of a network path.
    std::size_t root = 0;
    if (last == 0) root = 1;
    else if (last == 2 && path[1] == ':') root = 3;
    else if (last == 1 && is_separator(path[0])) root = 2;
    // "C:\a\b" becomes "C:\a" and "C:\a" becomes "C:\"; a further call finds nothing beyond the
    // root and returns false.
    std::size_t keep = root ? root : last;
    if (path.size() <= keep) return false;
    path.resize(keep);
    return true;
}

}  // namespace zln
