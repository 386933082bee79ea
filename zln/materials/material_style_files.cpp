// Material styles on disk: the style folder, saving the model's materials into a style archive and
// loading a style's materials into the model.
#include "zln/materials/material_style_files.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/folders/replace_file.h"
#include "platform/win/core/win_constants.h"
#include "zln/dialog_language/layout/dialog_loading.h"
#include "zln/dialog_runtime/special_windows/progress_window.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/zip_archive.h"
#include "zln/foundation/files/zip_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/image/fast_image.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/text/url_encoding.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/materials/app_material_array.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/ruby_quoting.h"
#include "zln/skp_ruby/application/skp_dll_app.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

// A style is an archive of material files, thumbnails and one model picture, and both directions
// pass through the same work folder, which is emptied first. Saving unpacks the old style there,
// writes each model material over it through Ruby, adds the picture and packs the folder only when
// every step reported success. Loading checks the archive, unpacks it and imports its .skm files
// inside one model operation. A material's file name is its URL-encoded name, which loading
// decodes again. Names and categories travel in global strings, and the helpers report trouble as
// a text, where an empty one means success.
constexpr const char* style_image_member = "zln_model_style_image.jpg";

std::string style_text_msf(const char* name) { return global_variables().get_global_String(name, 0, 0); }
void set_style_text_msf(const char* name, const std::string& value) { global_variables().set_global_String(name, value, 0); }

// Translates the caption only; callers pass a text that is already translated. The result is the
// button pressed, which the overwrite question needs.
int show_style_message_msf(const std::string& text, const char* caption, unsigned flags = MB_OK) {
    return show_message_box(text, translate_text(caption), flags, get_parent_window());
}

// The work folder of saving and loading, made when missing and emptied.
std::string prepared_style_temp_folder_msf() {
    // The folder name is appended without a separator, so the temporary directory has to end with
    // one.
    const std::string folder = get_temporary_directory() + "ZLN_Material_Style_Temp";
    zln_make_sure_directory_exists(folder);
    clear_folder(folder, true, "");
    return folder;
}

// Files left in the work folder would go into the new archive as if they were the model's.
bool is_style_temp_folder_empty_msf(const std::string& folder) {
    if (!is_absolute_path(folder)) return true;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind_error;
        // Subfolders do not count as leftovers, and neither do files whose names have one or two
        // bytes.
        if (it->is_directory(kind_error)) continue;
        if (it->path().filename().string().size() > 2) return false;
    }
    return true;
}

// The style file of the name in the category folder, which is made.
std::string style_path_for_msf(const std::string& category, const std::string& name) {
    // Building the path does not create the category's folders, so that is done here, before an
    // archive is written to it.
    const std::string path = material_style_path(category, name);
    zln_make_sure_directory_exists(parent_of_path(path) + "/");
    return path;
}

// Supplies the proposed style name: "/jobs/House.skp" gives "House". A model that was never saved
// has no path and gives "Untitled".
std::string model_file_title_msf() {
    const std::string path = normalized_path(get_model_path());
    if (trim_blanks(path).empty()) return "Untitled";
    return fs::path(path).stem().string();
}

// Calls a method of the model with at most one text argument; a Ruby error is traced and the work goes on.
void call_model_msf(VALUE model, const char* method, const char* argument = nullptr) {
    if (NIL_P(model)) return;
    try {
        VALUE text = argument ? rb_str_new_cstr(argument) : Qnil;
        // Without an argument the count is 0 and Ruby does not read the array, so the nil in it is
        // not passed on.
        protect([&] { return rb_funcallv(model, rb_intern(method), argument ? 1 : 0, &text); });
    } catch (const ruby_exception& error) {
        ZLN_TRACE("material_style_files::call_model", 0, 0);
        trace("Model.%s failed: %s", method, error.what());
    }
}

// Accepts names such as "ref/oak.png". The separator after "ref" is required, so "reference.png"
// at the top level is not taken. The endings are compared in lower case only.
bool is_archive_thumbnail_member_msf(const std::string& member) {
    const bool in_ref = member.size() > 4 && member.compare(0, 3, "ref") == 0 && is_path_separator(member[3]);
    return in_ref && (member.ends_with(".png") || member.ends_with(".jpg"));
}

// The texture images inside the material file become the material's thumbnail: written, none (the
// material file has no texture, or is no archive that can be read), or failed (a thumbnail that could not
// be written whole).
enum class thumbnail_result_msf { written, none, failed };

thumbnail_result_msf write_thumbnail_from_material_file_msf(const std::string& material_file, const std::string& folder,
                                                            const std::string& file_part) {
    cl_zip_file& zip = get_skp_dll_app().zip_reader;
    // The reader belongs to the application and is shared, so an archive still open in it is
    // closed before this one is opened.
    if (zip.is_open()) zip.close();
    if (zip.open_zip(material_file, true, "") != 0) return thumbnail_result_msf::none;
    thumbnail_result_msf result = thumbnail_result_msf::none;
    // The loop goes on after a success, so with several images the last readable one remains as
    // the thumbnail. A failed write ends it.
    for (std::size_t i = 0; i < zip.members().size() && result != thumbnail_result_msf::failed; ++i) {
        const std::string member = zip.members()[i].name;
        if (!is_archive_thumbnail_member_msf(member)) continue;
        // A member that cannot be unpacked or is empty is passed over, and the result so far
        // stands.
        if (zip.open_member_at(static_cast<long long>(i), true, "") != 0 || zip.member_data().empty()) continue;
        // Both endings are removed first. Otherwise a .jpg from the old style could stay beside a
        // new .png of the same material.
        for (const char* extension : {".jpg", ".png"}) remove_file(format("%s/%s%s", folder, file_part, extension));
        // The last four characters are the ending, since the test above let through just .png and
        // .jpg.
        const std::string thumbnail = format("%s/%s%s", folder, file_part, member.substr(member.size() - 4));
        const std::string bytes(zip.member_data().begin(), zip.member_data().end());
        result = platform::replace_file_contents(thumbnail, bytes) ? thumbnail_result_msf::written : thumbnail_result_msf::failed;
    }
    zip.close();
    return result;
}

// A file a script of the extension wrote into the work folder is taken only whole: an archive that can be
// read, a picture that decodes. A file it did not write at all is no failure of ours (its script traced
// why), and the save goes on without it.
bool is_written_whole_msf(const std::string& path, bool is_picture) {
    // An absent file passes here, so callers that need the file must test for it themselves.
    if (!does_file_exist(path, "", true)) return true;
    if (is_picture) return is_whole_picture_file(path);
    cl_zip_file archive;
    return archive.open_zip(path, true, "") == 0;
}

// The model picture goes to a fresh file first and takes the place of the one the old style had only when
// it is whole.
std::string save_model_picture_msf(const std::string& folder) {
    const std::string image = folder + "/" + style_image_member;
    const std::string fresh = folder + "/.saving-" + style_image_member;
    // A fresh file left from earlier is removed, so one that exists after the call was written by
    // this call.
    remove_file(fresh);
    cl_ruby::save_model_image(fresh);
    // No picture is not an error: the save goes on, and a picture unpacked from the old style
    // stays in the folder.
    if (!does_file_exist(fresh, "", true)) return "";
    if (!is_whole_picture_file(fresh)) {
        // The incomplete file has to go, because everything in this folder is packed into the
        // archive.
        remove_file(fresh);
        return translate_text("The model picture SketchUp saved is incomplete; the disk may be full.");
    }
    if (std::rename(fresh.c_str(), image.c_str()) != 0) {
        remove_file(fresh);
        return translate_text("The model picture could not be put in place.");
    }
    return "";
}

// Why the style file is refused as a style ("" when it may be read), with the reader's own failure when
// it cannot be opened.
std::string style_file_problem_msf(const std::string& style_path) {
    cl_zip_file archive;
    // The limits can be checked only on an open archive, because they are worked out from its
    // member list.
    if (archive.open_zip(style_path, true, "") != 0) return translate_text("it is no archive that can be read");
    return style_archive_problem(archive);
}

// The category's folder levels: '/' and '\\' separate them; empty, "." and ".." levels are dropped.
std::vector<std::string> style_category_levels_msf(const std::string& category) {
    // Turns "Wood\Oak/../Red" into Wood, Oak and Red. A ".." is dropped and not followed, so a
    // category cannot lead out of the style folder.
    std::vector<std::string> levels;
    std::string level;
    // The added '/' closes the last level, which would otherwise never be stored.
    for (char c : category + '/') {
        if (c != '/' && c != '\\') {
            level.push_back(c);
            continue;
        }
        if (!level.empty() && level != "." && level != "..") levels.push_back(level);
        level.clear();
    }
    return levels;
}

}  // namespace

// Gives the reason for refusing an open archive, or an empty text. It reads the member list alone,
// so nothing is unpacked to find out.
std::string style_archive_problem(const cl_zip_file& archive) {
    const std::vector<zip_member>& members = archive.members();
    if (members.size() > max_style_members)
        return format(translate_text("it holds %d members, more than the %d a Material Style may hold"),
                      static_cast<long long>(members.size()), static_cast<long long>(max_style_members));
    std::uint64_t unpacked = 0;
    // The sum stops at the largest 64-bit value instead of wrapping round. With 10 left up to that
    // limit, a member of 100 adds 10, so huge declared sizes cannot come out as a small total.
    for (const zip_member& member : members) unpacked += std::min<std::uint64_t>(member.size, UINT64_MAX - unpacked);
    return unpacked_size_reason(archive.archive_path(), unpacked);
}

// Checks the name, then each category level, then the whole path, and returns the first problem as
// a translated text, or an empty one. Saving calls it before any category folder is made.
std::string style_name_problem(const std::string& category, const std::string& name) {
    const std::string too_long = translate_text("(a letter outside plain ASCII counts as two to four)");
    // size() counts bytes, not letters, which is why the message explains how letters outside
    // ASCII count.
    if (name.size() > max_style_name_bytes)
        return format(translate_text("The Style name is too long: it may have at most %d characters %s."),
                      static_cast<long long>(max_style_name_bytes), too_long);
    for (const std::string& level : style_category_levels_msf(category))
        if (level.size() > max_style_name_bytes)
            return format(translate_text("The category is too long: each of its levels may have at most %d characters %s."),
                          static_cast<long long>(max_style_name_bytes), too_long);
    // The archive is packed in a folder beside the file, whose name is as long as a short file name.
    constexpr std::size_t max_path_bytes = PATH_MAX - 64;
    // Levels that are each short enough can still add up to too long a path, so the complete path
    // is measured too. Building it also creates the main style folder if that is missing.
    if (material_style_path(category, name).size() > max_path_bytes)
        return format(translate_text("The category is too long: the Style's whole path may have at most %d characters %s."),
                      static_cast<long long>(max_path_bytes), too_long);
    return "";
}

// Creates the folder when it is missing and publishes its path in slu_material_style_folder on
// every call.
std::string get_material_style_folder() {
    const std::string folder = get_appdata_zln_folder() + "/Material Styles";
    std::error_code error;
    // If the query fails it counts as "not a folder", so creating it is tried instead of an
    // exception being thrown.
    if (!std::filesystem::is_directory(folder, error)) zln_mkdir(folder);
    global_variables().set_global_String("slu_material_style_folder", folder, 0);
    return folder;
}

// Category "Wood/Oak" and name "Warm" give "Wood/Oak/Warm.MatlStyle" below the style folder. The
// category's folders are not created here.
std::string material_style_path(const std::string& category, const std::string& name) {
    std::string folder = get_material_style_folder();
    for (const std::string& level : style_category_levels_msf(category)) folder += "/" + level;
    return normalized_path(folder + "/" + name + ".MatlStyle");
}

// Counts the regular files directly in the folder, without its subfolders. Letter case is ignored,
// so "Oak.SKM" counts for ".skm". A folder that cannot be read gives 0.
int count_files_with_extension(const std::string& folder, const std::string& extension) {
    const std::string wanted = to_lower_ascii(extension);
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind_error;
        if (!it->is_regular_file(kind_error)) continue;
        const std::string name = to_lower_ascii(it->path().filename().string());
        if (name.size() >= wanted.size() && name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0) ++count;
    }
    return count;
}

// Settles the proposed name, asks the user, checks the answer, fills the work folder and packs it.
// The steps share one reason text: as long as it is empty the next step runs, and the first
// failure skips the rest.
void save_material_style() {
    ZLN_TRACE("save_material_style", 0, 0);
    auto& globals = global_variables();
    globals.preset_global_String("slu_material_style_name", 0, "", 0, 0, 0, 0);
    globals.preset_global_String("slu_material_style_category", 0, "", 0, 0, 0, 0);

    std::string proposed_name = style_text_msf("slu_material_style_name");
    std::string proposed_category = style_text_msf("slu_material_style_category");
    // A style selected in the list takes precedence over the name used last, and brings its own
    // category with it.
    if (!trim_blanks(style_text_msf("slu_selected_style_name")).empty()) {
        proposed_name = style_text_msf("slu_selected_style_name");
        proposed_category = style_text_msf("slu_selected_material_style_category");
    }
    // With neither a selected nor an earlier name, the model's file title is proposed.
    if (proposed_name.empty()) proposed_name = model_file_title_msf();
    set_style_text_msf("slu_material_style_name", proposed_name);
    set_style_text_msf("slu_material_style_category", proposed_category);

    // A dialog that did not end with OK (cancelled, or not shown at all) saves nothing.
    const int answer = dlg_load_dialog_with_mode("lumetra_save_material_style", get_parent_window(), "modal", 0, true).answer();
    if (answer == 1) {
        const std::string category = style_text_msf("slu_material_style_category");
        // Characters a file name cannot hold are dealt with first and blanks trimmed after, so a
        // name that ends up blank is caught by the next test.
        const std::string name = trim_blanks(make_valid_file_name(style_text_msf("slu_material_style_name")));
        if (name.empty()) {
            show_style_message_msf(translate_text("Could not use blank Style name."), "Save Style error");
            return;
        }
        // Length problems are reported before the overwrite question, so the user is not asked
        // about a style that could not be written.
        if (const std::string why = style_name_problem(category, name); !why.empty()) {
            show_style_message_msf(why, "Save Style error");
            return;
        }
        prepared_style_temp_folder_msf();
        const std::string style_path = style_path_for_msf(category, name);
        trace("Material Style path: %s", style_path);
        // Any answer but OK leaves the old style as it is and ends before the progress window
        // opens.
        if (does_file_exist(style_path, "", true) &&
            show_style_message_msf(format(translate_text("Material Style: '%s' already exists. OK to Overwrite?"), name),
                                   "Material Style exists", MB_OKCANCEL) != IDOK)
            return;

        const std::string title = "Saving Material Style - '" + name + "'";
        open_progress_window(get_parent_window());
        update_progress_window(-1, title, "Preparing folder");
        const std::string temp = prepared_style_temp_folder_msf();
        // Checked after the clearing: a file that could not be removed would be packed along with
        // the model's materials, so the save stops here.
        if (!is_style_temp_folder_empty_msf(temp)) {
            {
                ZLN_TRACE("save_material_style", 2, 0);
                trace("Could not clear temp folder for saving Material Style:\n\n%s", temp);
            }
            close_progress_window();
            return;
        }
        std::string why = save_material_style_files_to_folder(temp, style_path, name);
        if (why.empty()) {
            // The material steps stay below 100 percent, which leaves 99 for the picture as the
            // last step.
            update_progress_window(99, title, "Saving Material Image");
            why = save_model_picture_msf(temp);
        }
        // The archive is packed afresh, only from a work folder that is complete, and only then put in
        // place of the old one: any failure keeps the old style whole.
        if (why.empty() && !create_zip_file_from_folder(temp, style_path))
            why = translate_text("The archive could not be written; the disk may be full.");
        close_progress_window();
        if (why.empty() && does_file_exist(style_path, "", true)) {
            show_style_message_msf(format(translate_text("Material Style '%s' saved."), name), "Save Material Style");
        } else if (!why.empty()) {
            {
                ZLN_TRACE("save_material_style", 1, 0);
                trace("Material Style '%s' could not be saved: %s", name, why);
            }
            show_style_message_msf(format(translate_text("Material Style '%s' could not be saved.\n\n%s"), name, why),
                                   "Save Material Style");
        }
    }
    // Puts the proposal back over whatever was typed, both after a cancelled dialog and after a
    // save that ran to its end.
    set_style_text_msf("slu_material_style_name", proposed_name);
}

// Fills the folder and returns an empty text, or the reason why it is incomplete. The caller must
// not pack the folder after a reason, since files may be missing or only partly replaced.
std::string save_material_style_files_to_folder(const std::string& folder, const std::string& style_path,
                                                const std::string& style_name) {
    ZLN_TRACE("save_material_style_files_to_folder", 0, 0);
    // The old style's members stay unless this save writes them anew: a style that cannot be unpacked
    // whole is not saved over.
    if (does_file_exist(style_path, "", true)) {
        // The checks on size and member count come before unpacking, so an archive beyond the
        // limits writes nothing into the folder.
        std::string why = style_file_problem_msf(style_path);
        if (why.empty() && !create_folder_from_zip_file(style_path, folder))
            why = translate_text("the old style could not be unpacked");
        if (!why.empty()) return format(translate_text("The old Material Style could not be read: %s."), why);
    }
    // The array is filled now so that it describes the model as it is at this save; the loop below
    // relies on it.
    fill_wizard_app_materials_array();
    const cl_app_material_array& materials = application_material_array();
    const int n_total = materials.count();
    const std::string title = "Saving Material Style - '" + style_name + "'";
    const std::string ruby_folder = normalized_path(folder);
    for (int i = 1; i <= n_total; ++i) {
        const cl_material_info& material = materials.at(i - 1);
        trace("smaterial: %s", material.name);
        trace("display_name: %s", material.display_name);
        trace("suniq_mat_name: %s", material.uniq_mat_name);
        trace("sorig_mat_name: %s", material.orig_mat_name);
        // The percentage counts finished materials: four of them show 0, 25, 50 and 75. An empty
        // model does not enter the loop, so there is no division by zero.
        update_progress_window(100 * (i - 1) / n_total, title,
                               format("%d/%d Saving Material: %s", i, n_total, material.display_name));
        // A material without a name has nothing to build a file name from and is left out.
        if (material.name.empty()) continue;
        run_rb_command(format("save_model_matl_to_folder('%s', '%s')", ruby_quote(material.name), ruby_quote(ruby_folder)));
        // Loading gets the material's name back by decoding the file name, so this encoding must
        // remain reversible.
        const std::string encoded = url_encode(material.name);
        // The thumbnail files use this form of the name, which may differ from the plain encoded
        // name of the .skm file.
        const std::string file_part = safe_file_name_part(encoded);
        const std::string material_file = format("%s/%s.skm", folder, encoded);
        // A damaged material file ends the whole save, which keeps the old archive in place. A
        // file that was not written at all passes.
        if (!is_written_whole_msf(material_file, false))
            return format(translate_text("The material '%s' could not be written whole; the disk may be full."), material.name);
        thumbnail_result_msf thumbnail = thumbnail_result_msf::none;
        if (does_file_exist(material_file, "", true))
            thumbnail = write_thumbnail_from_material_file_msf(material_file, folder, file_part);
        // Ruby is asked for a thumbnail only if the material file offered none. After a failed
        // write it is not tried, because the save is given up anyway.
        if (thumbnail == thumbnail_result_msf::none) {
            run_rb_command(format("save_model_matl_thumbnail_to_folder('%s', '%s')", ruby_quote(material.name),
                                  ruby_quote(ruby_folder)));
            // Either ending may be present, so both are checked; an absent one passes.
            for (const char* extension : {".png", ".jpg"})
                if (!is_written_whole_msf(format("%s/%s%s", folder, file_part, extension), true))
                    thumbnail = thumbnail_result_msf::failed;
        }
        if (thumbnail == thumbnail_result_msf::failed)
            return format(translate_text("The thumbnail of the material '%s' could not be written whole; the disk may be full."),
                          material.name);
    }
    return "";
}

// Unpacks the style into the work folder and imports its material files one by one, all within one
// operation of the model, so that the load can be undone in a single step.
bool load_material_style(const std::string& style_path) {
    ZLN_TRACE("load_material_style", 0, 0);
    const std::string name = style_text_msf("slu_selected_style_name");
    // The work folder is emptied first, so the .skm files found later come from this style alone.
    const std::string temp = prepared_style_temp_folder_msf();
    if (!does_file_exist(style_path, "", true)) return false;
    const std::string title = "Load Material Style - '" + name + "'";
    open_progress_window(get_parent_window());
    update_progress_window(-1, title, "Preparing Folder");
    VALUE model = get_active_model();
    call_model_msf(model, "start_operation", "ZLN - Load Material Style");

    // Only the checked extraction may unpack an archive that came from someone else, and only one within
    // what a style may hold; a refused one imports nothing, and its empty operation is taken back rather
    // than left as an undo step.
    const std::string why = style_file_problem_msf(style_path);
    if (!why.empty()) {
        ZLN_TRACE("load_material_style", 2, 0);
        trace("Cannot load Material Style %s: %s", style_path, why);
    }
    // The order of the test matters: a refused archive is not unpacked at all. Both failures abort
    // the operation opened above.
    if (!why.empty() || !create_folder_from_zip_file(style_path, temp)) {
        call_model_msf(model, "abort_operation");
        close_progress_window();
        show_style_message_msf(format(translate_text("Could not load Material Style:\n\n%s"), style_path),
                               "Load Material Style");
        return false;
    }
    // Counted up front as the total for the progress display.
    const int n_total = count_files_with_extension(temp, ".skm");
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
    // A directory iterator promises no order, so the entries are collected and sorted; the
    // materials are then imported in the order of their paths.
    std::sort(entries.begin(), entries.end());
    int k = 0;
    for (const fs::directory_entry& entry : entries) {
        const std::string entry_name = entry.path().filename().string();
        const std::string full_path = entry.path().string();
        trace("%s, %s", entry_name, full_path);
        std::error_code kind_error;
        // Everything else in the archive, such as thumbnails and the model picture, is passed
        // over. The ending may be in any letter case, matching the count above.
        if (entry.is_directory(kind_error) || !to_lower_ascii(entry_name).ends_with(".skm")) continue;
        const std::string material_file_name = entry.path().stem().string();
        trace("smat: %s", material_file_name);
        // Undoes the encoding done at saving, which gives the name to look up in the model and to
        // import under.
        const std::string material_name = url_decode(material_file_name);
        // In mode 0 a file is imported only when the model already has a material of that name.
        // Any other mode imports them all.
        if (global_variables().get_global_int("ilu_material_load_mode", 0, 0) == 0 && NIL_P(get_model_material(material_name)))
            continue;
        trace("Load %s", full_path);
        ++k;
        // k counts imported files while n_total counts all .skm files, so when mode 0 skips some
        // the display ends below 100 percent.
        update_progress_window(100 * k / n_total, title, format("%d/%d Loading Material: %s", k, n_total, material_file_name));
        run_rb_command(format("import_skm('%s', '%s')", ruby_quote(normalized_path(full_path)), ruby_quote(material_name)));
    }
    // Closes the operation opened before the check. It has to follow the last import, or the
    // materials would not share one undo step.
    call_model_msf(model, "commit_operation");
    trace("commit_operation");
    close_progress_window();
    return false;
}

}  // namespace zln
