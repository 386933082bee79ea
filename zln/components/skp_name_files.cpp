// Listing SketchUp's component and material folders and writing the two name files.
#include "zln/components/skp_name_files.h"

#include <algorithm>
#include <cstdlib>

#include "platform/folders/replace_file.h"
#include "zln/components/component_data.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/files/dir_listing.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// What differs between the component and the material name file.
struct name_file_kind_skpnf {
    const char* extension;     // lower case, with its dot
    // In the order in which name_file_text_skpnf writes an item's cells: number, description,
    // folder, file name. They follow the Lev_ columns.
    const char* headings[4];   // the four item columns
    bool traces;               // the component listing traces each folder and record
};

constexpr name_file_kind_skpnf component_kind_skpnf{".skp", {"P/N", "Desc", "Folder", "Name"}, true};
constexpr name_file_kind_skpnf material_kind_skpnf{".skm", {"Name", "Display_Name", "Folder", "Name"}, false};

// Removes all trailing separators but keeps the last remaining character, so "/" stays "/" and an
// empty path stays empty. The callers rely on this form when they compare paths or cut off a
// prefix by its length.
std::string without_separator_skpnf(std::string path) {
    while (path.size() > 1 && is_path_separator(path.back())) path.pop_back();
    return path;
}

// The key sorts as the stored files have it: a blank before the separator '\', so a folder's own files
// come before its subfolders and "a b" before "a".
std::string sort_key_skpnf(int level, const std::string& sfull) {
    // The level is padded to eight places so that text order equals number order: 2 sorts before
    // 10, where unpadded "10" would come before "2". Files are thus grouped by top folder first,
    // then by path without regard to ASCII case.
    std::string key = to_lower_ascii(format("%8d:%s", level, sfull));
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

bool ends_with_extension_skpnf(const std::string& path, const char* extension) {
    std::string lower = to_lower_ascii(path);
    std::string_view ending(extension);
    // The length test comes first because the subtraction would wrap around for a path shorter
    // than the extension.
    return lower.size() >= ending.size() && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0;
}

// Walks the tree below top and appends what it finds to both lists. position and base are handed
// down unchanged, so each record keeps the number and path of its top folder however deep it lies.
// A folder that cannot be opened adds no files, and the walk goes on with its siblings.
void list_folder_skpnf(const name_file_kind_skpnf& kind, int position, std::vector<cl_skp_folder>& folders,
                       std::vector<cl_skp_file>& files, const cl_skp_folder& top, const std::string& base) {
    if (kind.traces) {
        ZLN_TRACE("get_skp_files2", 0, 0);
        trace("get_skp_files2: level: %d folder: %s, base: %s", position, top.folder, base);
    }
    DIR listing;
    if (!listing.open(top.folder)) return;
    std::string folder = without_separator_skpnf(top.folder);
    while (listing.read_next()) {
        std::string path = folder + "/" + listing.name;
        if (listing.is_folder()) {
            if (kind.traces) {
                ZLN_TRACE("get_skp_files2", 0, 0);
                trace("get_skp_files2: level: %d folder: %s", position, path);
            }
            // Subfolders inherit the own_folder mark of the folder they were found in.
            cl_skp_folder sub{path, top.own_folder};
            folders.push_back(sub);
            list_folder_skpnf(kind, position, folders, files, sub, base);
            continue;
        }
        if (!ends_with_extension_skpnf(path, kind.extension)) continue;
        cl_skp_file record;
        record.level = position;
        record.spath0 = folder;
        record.skp_file_name = listing.name;
        auto dot = listing.name.rfind('.');
        // The extension test above guarantees a dot, and only the last one counts: "Door.v2.skp"
        // gives "Door.v2".
        record.sname0 = listing.name.substr(0, dot);
        // The blank stands as a path part of its own, as in "/x/Comps/Doors/ /Oak". The sort key
        // depends on it, and name_file_text_skpnf counts its extra slash when it works out the
        // number of level columns.
        record.sfull = format("%s/ /%s", record.spath0, record.sname0);
        record.sort_key = sort_key_skpnf(position, record.sfull);
        record.sbase_folder = base;
        files.push_back(std::move(record));
    }
}

// The first character (a whole UTF-8 sequence) upper-cased when it is an ASCII letter.
std::string first_upper_skpnf(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(to_upper_ascii(text.substr(0, 1))[0]);
    return text;
}

// Counts UTF-8 continuation bytes, those of the form 10xxxxxx, so that a letter of several bytes
// is not cut in half when it starts a part number.
std::string first_character_skpnf(const std::string& text) {
    if (text.empty()) return "";
    size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return text.substr(0, length);
}

// Each cell brings its own comma, so rows end with one before the line break.
std::string cell_skpnf(const std::string& text) { return csv_field_text(text, ',') + ","; }

// The folder below the top folder ("" for the top folder itself).
std::string below_base_skpnf(const cl_skp_file& record) {
    // Relies on spath0 starting with the base, which list_folder_skpnf ensures by extending it.
    // With base "/x/Comps", "/x/Comps/Doors" gives "Doors"; the 1 skips the separator.
    std::string base = without_separator_skpnf(record.sbase_folder);
    if (record.spath0.size() <= base.size()) return "";
    return record.spath0.substr(base.size() + 1);
}

// The Folder cell: the folder relative to the reference folder when it lies in it, else as it is.
std::string folder_cell_skpnf(const std::string& spath0, const std::string& reference) {
    // An empty reference would match every path and cost it its leading separator, so anything
    // shorter than two characters leaves the path whole. get_skm_files passes an empty one when it
    // uses the versioned folder.
    if (reference.size() < 2 || spath0.compare(0, reference.size(), reference) != 0) return spath0;
    if (spath0.size() == reference.size()) return "";
    // Only a whole folder name matches: "/x/Comps2" does not lie in "/x/Comps".
    if (!is_path_separator(spath0[reference.size()])) return spath0;
    return spath0.substr(reference.size() + 1);
}

// Empty parts are kept, so an empty path gives one empty part; name_file_text_skpnf skips those.
std::vector<std::string> components_skpnf(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = path.find('/', start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Builds the whole file as text: a heading row, a row for each folder name that changes, and a row
// for each file. The files must already be sorted, because folder rows come from comparing a
// record with the one before it. With no files only the four item headings are written.
std::string name_file_text_skpnf(const name_file_kind_skpnf& kind, const std::vector<cl_skp_file>& files,
                                 const std::string& reference) {
    int levels = 0;
    for (const auto& record : files) {
        // For base "/x/Comps" and sfull "/x/Comps/Doors/ /Oak" the rest is "Doors/ /Oak", whose
        // two slashes give 3 levels. The min keeps substr from throwing when sfull is shorter than
        // the base.
        std::string rest = record.sfull.substr(std::min(record.sfull.size(), without_separator_skpnf(record.sbase_folder).size() + 1));
        levels = std::max(levels, 1 + static_cast<int>(std::count(rest.begin(), rest.end(), '/')));
    }
    std::string text;
    for (int i = 1; i <= levels; ++i) text += format("Lev_%d,", i);
    for (const char* heading : kind.headings) text += cell_skpnf(heading);
    text += "\r\n";

    const std::string indent = cell_skpnf("   ");
    std::vector<std::string> remembered;
    std::string previous_path;
    // Runs on through all top folders, so a part number depends on the sorted position: a new file
    // shifts the numbers of those after it at the next rebuild.
    int number = 1001;
    bool first = true;
    for (const auto& record : files) {
        std::string base = without_separator_skpnf(record.sbase_folder);
        // The tree starts with the top folder's own name, not its full path: "/x/Comps" and
        // "Doors" become "Comps/Doors".
        std::string folder_path = base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
        if (std::string below = below_base_skpnf(record); !below.empty()) folder_path += "/" + below;
        if (first || folder_path != previous_path) {
            auto parts = components_skpnf(folder_path);
            for (size_t level = 0; level < parts.size(); ++level) {
                std::string name = first_upper_skpnf(trim_blanks(parts[level]));
                if (name.empty()) continue;
                if (remembered.size() <= level) remembered.resize(level + 1);
                // A name already written at this level is not repeated: going from "Comps/Doors"
                // to "Comps/Windows" writes a row for "Windows" only.
                if (remembered[level] == name) continue;
                for (size_t i = 0; i < level; ++i) text += indent;
                text += cell_skpnf(name) + "\r\n";
                remembered[level] = name;
                // Forgets the deeper names. Otherwise, going from "Comps/A/X" to "Comps/B/X", the
                // second X would count as written and get no row under B.
                remembered.resize(level + 1);
            }
        }
        first = false;
        previous_path = folder_path;

        std::string description = first_upper_skpnf(trim_blanks(record.sname0));
        std::replace(description.begin(), description.end(), '_', ' ');
        // Fills all the level columns, so the item cells stand under their headings whatever the
        // folder's depth.
        for (int i = 0; i < levels; ++i) text += indent;
        // As the first record, "oak_door" becomes "Oak door" with part number "O-1001".
        text += cell_skpnf(format("%s-%d", first_character_skpnf(description), number++));
        text += cell_skpnf(description);
        text += cell_skpnf(folder_cell_skpnf(record.spath0, reference));
        text += cell_skpnf(record.skp_file_name) + "\r\n";
    }
    return text;
}

// Seven lines a record, the log's alone: with the log off each returns before it is formatted.
void trace_first_folder_records_skpnf(const std::vector<cl_skp_file>& files) {
    ZLN_TRACE("get_skp_files", 9, 0);
    int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        const auto& r = files[i];
        // Level 0 is the first entry of the top folder list, not a folder depth.
        if (r.level != 0) continue;
        trace("%d/%d. level: %d", i, count, r.level);
        trace("%d/%d. skp_fl.sfull: %s", i, count, r.sfull);
        trace("%d/%d. sbase_folder: %s", i, count, r.sbase_folder);
        trace("%d/%d. sort_key: %s", i, count, r.sort_key);
        trace("%d/%d. skp_file_name: %s", i, count, r.skp_file_name);
        trace("%d/%d. spath0: %s", i, count, r.spath0);
        trace("%d/%d. sname0: %s", i, count, r.sname0);
    }
}

// Lists the top folders, sorts and writes the file whole: a failed write leaves the old file.
bool write_name_file_skpnf(const name_file_kind_skpnf& kind, const std::string& path,
                           const std::vector<cl_skp_folder>& tops, const std::string& reference) {
    std::vector<cl_skp_folder> folders;
    std::vector<cl_skp_file> files;
    // The index becomes the level in the sort key, so the order of tops decides the order of the
    // groups in the file. An entry skipped for an empty path leaves a gap in the numbers but does
    // not disturb that order.
    for (size_t i = 0; i < tops.size(); ++i) {
        std::string base = without_separator_skpnf(get_full_path_name(tops[i].folder));
        if (base.empty()) continue;
        cl_skp_folder top{base, tops[i].own_folder};
        list_folder_skpnf(kind, static_cast<int>(i), folders, files, top, base);
    }
    // Files in one folder whose names differ only in ASCII case have equal keys, and std::sort
    // leaves their order open.
    std::sort(files.begin(), files.end(), [](const cl_skp_file& a, const cl_skp_file& b) { return a.sort_key < b.sort_key; });
    if (kind.traces) trace_first_folder_records_skpnf(files);

    // The records hold full paths, so the reference is brought to the same form; otherwise the
    // prefix comparison in folder_cell_skpnf would not match. If no full path comes back, the text
    // is used as given.
    std::string full_reference = reference.empty() ? "" : get_full_path_name(reference);
    if (full_reference.empty()) full_reference = reference;
    std::string text = name_file_text_skpnf(kind, files, without_separator_skpnf(full_reference));
    if (!platform::replace_file_contents(path, text)) {
        ZLN_TRACE(kind.traces ? "get_skp_files" : "get_skm_files", 2, 0);
        trace("Could not write to component name file: %s.\n\nPerhaps the file is open in another application or Excel",
              path);
    }
    // Returned whether or not the write succeeded. get_skp_files and get_skm_files give false only
    // when they keep an existing file.
    return true;
}

bool global_flag_skpnf(const char* name) { return global_variables().get_global_bool(name, 0, 0); }

// Brings the stored path to the form get_skp_files gives its component folder, so the two can be
// compared as plain text.
std::string global_folder_skpnf(const char* name) {
    return without_separator_skpnf(normalized_path(get_global_String_value(name, 0, 0)));
}

// The folder's subfolders, by name: the system's listing has no order of its own.
std::vector<std::string> subfolders_skpnf(const std::string& folder) {
    // A folder that cannot be opened gives an empty list. The order matters beyond this method,
    // since it becomes the order of the top folders and so of the material groups.
    std::vector<std::string> names;
    DIR listing;
    if (listing.open(folder)) {
        while (listing.read_next())
            if (listing.is_folder()) names.push_back(without_separator_skpnf(folder) + "/" + listing.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// fill_libtree_data_array reads the file back under this name.
std::string get_skp_files_csv_name() { return get_appdata_product_folder() + "/ZLR_components.csv"; }
std::string get_skm_files_csv_name() { return get_appdata_product_folder() + "/ZLR_materials.csv"; }

// Looks through subfolders too and stops at the first hit, so a folder with files only further
// down still counts. One that cannot be opened counts as having none.
bool folder_has_skp_files(const std::string& folder) {
    DIR listing;
    if (!listing.open(folder)) return false;
    std::string base = without_separator_skpnf(normalized_path(folder));
    while (listing.read_next()) {
        if (listing.is_folder()) {
            if (folder_has_skp_files(base + "/" + listing.name)) return true;
        } else if (ends_with_extension_skpnf(listing.name, ".skp")) {
            return true;
        }
    }
    return false;
}

// Adds to the lists without clearing them, and returns true even if the folder could not be
// opened.
bool get_skp_files2(int position, std::vector<cl_skp_folder>& folders, std::vector<cl_skp_file>& files,
                    const cl_skp_folder& top, const std::string& base) {
    list_folder_skpnf(component_kind_skpnf, position, folders, files, top, base);
    return true;
}

bool get_skm_files2(int position, std::vector<cl_skm_folder>& folders, std::vector<cl_skm_file>& files,
                    const cl_skm_folder& top, const std::string& base) {
    list_folder_skpnf(material_kind_skpnf, position, folders, files, top, base);
    return true;
}

// Without rebuild an existing file is kept as it is and the result is false, so later changes in
// the folders show up only after a forced rebuild.
bool get_skp_files(bool rebuild) {
    std::string path = get_skp_files_csv_name();
    if (!rebuild && does_file_exist(path, "", true)) return false;

    std::string component_folder = without_separator_skpnf(normalized_path(component_data().skp_component_folder));
    std::vector<cl_skp_folder> tops;
    auto consider = [&tops](const std::string& folder, bool own) {
        // Folders that are missing or hold no component files are dropped here, before they take
        // up a level number.
        if (!folder.empty() && does_folder_exist(folder) && folder_has_skp_files(folder)) tops.push_back({folder, own});
    };
    // The calls run in the order the groups get in the file: the user's folder, the support
    // folder, then the component folder.
    if (!global_flag_skpnf("btplan_is_qadro_5d")) consider(global_folder_skpnf("scomm_components_folder"), true);
    std::string support = global_folder_skpnf("sff_skp_support_components_folder");
    // The comparison keeps the same folder from being listed twice.
    if (global_flag_skpnf("bzltools_use_component_prefs") && support != component_folder) consider(support, false);
    consider(component_folder, false);
    // Files inside the component folder get a relative Folder cell, while those from elsewhere
    // keep their full path.
    return write_name_file_skpnf(component_kind_skpnf, path, tops, component_folder);
}

bool get_skm_files(bool rebuild) {
    std::string path = get_skm_files_csv_name();
    if (!rebuild && does_file_exist(path, "", true)) return false;

    std::vector<cl_skm_folder> tops;
    // Takes the leading number only, so "23.1" gives 23 and the folder "SketchUp 2023". Text
    // without a leading number gives 0 and leads to the stored materials folder below.
    int version = std::atoi(current_application().sketchup_version.c_str());
    if (version >= 17) {
        std::string folder = format("%s/SketchUp/%s/SketchUp/Materials", get_common_appdata_folder(),
                                    format("SketchUp 20%02d", version));
        // Each subfolder becomes a top folder with its own level, so files lying directly in
        // Materials are not listed.
        for (auto& sub : subfolders_skpnf(folder)) tops.push_back({sub, false});
    }
    std::string reference;
    // The stored folder is a fallback for when the versioned one gave no subfolders. Only here is
    // a reference set, so the Folder cells are relative in this case and full paths in the other.
    if (tops.empty()) {
        std::string materials = global_folder_skpnf("sff_skp_materials_folder");
        if (!materials.empty()) {
            for (auto& sub : subfolders_skpnf(materials)) {
                bool listed = std::any_of(tops.begin(), tops.end(), [&sub](const cl_skm_folder& f) { return f.folder == sub; });
                if (!listed) tops.push_back({sub, false});
            }
            reference = materials;
        }
    }
    return write_name_file_skpnf(material_kind_skpnf, path, tops, reference);
}

}  // namespace zln
