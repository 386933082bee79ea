// Fetching, converting and opening the sample models.
#include "extension/attribute_dialogs/sample_models.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/process/child_process.h"
#include "platform/win/core/win_api.h"
#include "platform/win/core/win_constants.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_quoting.h"
#include "zln/components/download_file.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/text/url_encoding.h"

namespace zln {
namespace {

// Opens a sample model by its display name. The name is looked up in a fixed table, and a copy in
// the temporary folder is used when there is one, otherwise the file is downloaded under a content
// id held in a numbered global. For SketchUp versions before 8 an external converter is run on the
// copy, and the original is opened when no converted file results. The path chosen goes to a Ruby
// command that does the opening. Failures are reported through the trace.
struct sample_model {
    std::string_view name;
    std::string_view file_name;
    std::string_view default_content_id;
};

// The order matters: an entry's position, counted from 1, is the suffix of its content id global,
// so the second entry reads stplan_sample_content_id_2. Moving an entry would pair it with the id
// kept for another. The name must equal the caller's text exactly, and it also names the local
// file.
constexpr sample_model samples[] = {
    {"Qadro 5D Example 1", "Qadro5D-Length.skp", "5d0e1a57-0001-4c3a-9d5e-000000000001"},
    {"Qadro 5D Example 2", "Qadro5D-Area.skp", "5d0e1a57-0002-4c3a-9d5e-000000000002"},
    {"Qadro 5D Example 3", "Qadro5D-Volume.skp", "5d0e1a57-0003-4c3a-9d5e-000000000003"},
};
constexpr int default_conversion_limit_ms = 120000;
constexpr int conversion_step_ms = 500;

void report_error(const std::string& text) {
    ZLN_TRACE("cl_dialog_command::dc_attributes", 2, 0);
    trace("%s", text);
}

std::string sample_address(int number, const sample_model& sample) {
    auto& globals = global_variables();
    const std::string id_global = sample_content_id_global + std::to_string(number);
    // The address uses the value read back from the global, not the table's id directly, so the
    // preset has to come before that read.
    globals.preset_global_String(id_global, SAVE_PROFILE, std::string(sample.default_content_id), 0, 0, 0, 0);
    // Slashes at the end are dropped because the path below starts with one: "host/" and "host//"
    // both give "host/3dw/...".
    std::string address = warehouse_address();
    while (address.ends_with("/")) address.pop_back();
    return address + "/3dw/getpubliccontent?contentId=" + url_encode(get_global_String_value(id_global, 0, 0)) +
           "&fn=" + std::string(sample.file_name);
}

// Only the write bits change, the other permissions stay. Errors land in a local error code that
// is dropped, so a missing file does not throw here.
void set_read_only(const std::string& path, bool read_only) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(path, write, read_only ? fs::perm_options::remove : fs::perm_options::add, error);
}

std::string with_forward_slashes(std::string path) {
    replace_in_text(path, "\\", "/");
    return path;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Runs the converter from the installation folder on the sample; the file to open afterwards.
std::string convert_sample(const std::string& local, const std::string& sample_name, int version) {
    const std::string target = sample_conversion_target(local, sample_name, version);
    // A conversion that succeeded earlier left its target read-only, so write permission comes
    // back before the removal. Once the old file is gone, the existence test after the run tells
    // whether this run wrote one.
    if (does_file_exist(target, "", true)) {
        set_read_only(target, false);
        remove_file(target);
    }
    const std::string program = get_installation_folder() + "/Ostrel";
    // Each argument is an entry of its own without quotes; the quoted command line is put together
    // only for the error text.
    const std::vector<std::string> argv = {program, local, std::to_string(version), target};
    platform::start_options options;
    options.working_folder = std::filesystem::path(local).parent_path().string();
    options.discard_output = true;
    platform::start_result started = platform::start_process(argv, options);
    if (!started.child.is_started()) {
        report_error(format("Unable to create SketchUp 6 file: %s\n\t Cannot start process",
                            quoted(program) + " " + quoted(local) + " " + argv[2] + " " + quoted(target)));
        // The caller opens whatever path comes back, so a converter that cannot start leads to the
        // unconverted sample.
        return local;
    }
    global_variables().preset_global_int(sample_conversion_limit_global, SAVE_PROFILE, default_conversion_limit_ms, 0,
                                         0, 0, 0);
    const int limit_ms = get_global_int_value(sample_conversion_limit_global, 0, 0);
    // A converter that never ends must not hold SketchUp: past the limit it is ended and the sample opened as it is.
    int waited_ms = 0;
    // Time is counted in finished waits, not read from a clock. The default limit of 120000 ms is
    // 240 steps of 500; a limit of 700 ends the converter after the second step, at 1000.
    while (!wait_process_step(started.child, conversion_step_ms)) {
        waited_ms += conversion_step_ms;
        if (waited_ms >= limit_ms) {
            started.child.terminate(1000);
            ZLN_TRACE("cl_dialog_command::dc_attributes", 1, 0);
            trace("Model converter ended after %d ms: %s", waited_ms, program);
            break;
        }
    }
    if (!does_file_exist(target, "", true)) return local;
    set_read_only(target, true);
    return with_forward_slashes(target);
}

}  // namespace

// Versions 6 and 7 share the plain file name, so each has its own folder, which is created here as
// a side effect. Any other version goes beside the source: "C:/t/A.skp" with version 5 gives
// "C:/t/A_v5.skp". The last four characters are cut without checking that they are ".skp", and a
// shorter path leaves an empty stem.
std::string sample_conversion_target(const std::string& local_path, const std::string& sample_name, int version) {
    if (version == 6 || version == 7) {
        const std::string folder = get_temporary_directory() + format("ZLN_V%d_SKP_CONVERISONS/", version);
        zln_make_sure_directory_exists(folder);
        return folder + sample_name + ".skp";
    }
    return format("%s_v%d.skp", local_path.substr(0, local_path.size() >= 4 ? local_path.size() - 4 : 0), version);
}

int open_sample_model(cl_dynamic_dialog* dialog, const std::string& sample_name) {
    int number = 0;
    const sample_model* sample = nullptr;
    for (const sample_model& s : samples) {
        ++number;
        if (s.name == sample_name) {
            sample = &s;
            break;
        }
    }
    // An unknown name is turned away before the owner dialog is ended or anything is fetched.
    if (!sample) {
        report_error("Sample file not found: " + sample_name);
        return -1;
    }
    std::string local = get_temporary_directory() + sample_name + ".skp";
    if (dialog && dialog->m_hWnd) {
        // The owner is ended only when its window class is that of the Create Report dialog;
        // another owner is left open. This comes before the download, so that dialog closes even
        // if fetching the sample then fails.
        HWND owner = ::GetWindow(dialog->m_hWnd, GW_OWNER);
        char class_name[64] = {};
        if (owner && ::GetClassName(owner, class_name, sizeof class_name) > 0 &&
            std::string_view(class_name) == create_report_dialog_class)
            ::EndDialog(owner, 1);
    }
    local = with_forward_slashes(local);
    // Presence of the file is the whole cache test: a later call for the same sample skips the
    // download.
    if (!does_file_exist(local, "", true)) {
        VALUE ignored = Qnil;
        eval_ruby_string_protected(
            format("Sketchup::set_status_text('Downloading %s - please wait')", ruby_quote(sample_name)).c_str(),
            &ignored);
        if (download_file_from_url(nullptr, "Sample File", local, sample_address(number, *sample), 0))
            set_read_only(local, true);
    }
    // The file on disk decides, not the download's return value, so this one test covers both the
    // cached and the fetched case.
    if (!does_file_exist(local, "", true)) {
        report_error("Cannot get sample file from 3D warehouse: " + sample_name);
        return -1;
    }
    std::string to_open = local;
    const int version = cl_ruby::value_to_int(run_rb_command("rb_get_sketchup_version_number"));
    if (version < 8) to_open = convert_sample(local, sample_name, version);
    run_rb_command(format("rb_open_sample('%s', '%s')", ruby_quote(to_open), ruby_quote(sample_name)));
    return 0;
}

}  // namespace zln
