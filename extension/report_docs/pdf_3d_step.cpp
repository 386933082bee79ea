/*
 * Runs the outside program solidsheet over the finished PDF of a 3-D report. The step writes
 * "*@KEY:name;value" lines into a parameter file in the batch folder, saves the option globals
 * beside it, closes the file and only then starts the program with the file's path as its one
 * argument. Its input comes from the global variables, so the batch folder and the PDF path must
 * be set before the call. The caller is held until the program ends and gets no result: a
 * parameter file that cannot be written or a program that cannot be started is traced and ends the
 * step.
 */
#include "extension/report_docs/pdf_3d_step.h"

#include "platform/process/child_process.h"
#include "platform/process/command_line.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/application/skp_dll_app.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/option_globals_file.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/trace/trace.h"
#include "zln/report_docs/report_paths.h"

namespace zln {
namespace {

constexpr const char* method_name = "add_views_and_comments_to_pdf_file";
// solidsheet is polled this often while it runs, for as long as it runs.
constexpr int poll_ms = 25;

std::string text_of(const char* global) { return global_variables().get_global_String(global, 0, 0); }

// The PDF the converter wrote: the maker's output path. Asking for the output path again could name
// another file, since unique naming skips a file that now exists.
std::string converter_pdf_path() {
    std::string path = text_of("spdf_full_path");
    return path.empty() ? get_report_output_file_path() : path;
}

// Both separators count, so "C:\jobs/house.skp" gives "house.skp"; a path that ends with a
// separator gives an empty name.
std::string file_name_of(const std::string& path) {
    auto at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Written by nothing in the library; solidsheet reads what it finds.
const std::string& extraction_time_text() {
    // Static, so the returned reference stays valid after the call.
    static const std::string text;
    return text;
}

}  // namespace

// The caller opens and closes the file, and a failed write shows only at that close. A mode that
// is on gives a line such as "*@KEY:GLOBAL;blu_lowend_render_mode;1", with the global's own name
// as the second field.
void write_batch_render_mode_keys(cl_output_file& file) {
    file.write_format("%s;\n", "# Other vYq Batch settings");
    file.write_format("*@KEY:%s;%d\n", "DBUNIT", get_skp_dll_app().length_unit);
    file.write_format("#;\n");
    for (const char* global : {"blu_morvatic_mode", "blu_lowend_render_mode", "blu_vyqrender_mode", "blu_lumetra_vyq_mode"})
        file.write_format("*@KEY:GLOBAL;%s;%d\n", global, global_variables().get_global_bool(global, 0, 0) ? 1 : 0);
}

void add_views_and_comments_to_pdf_file() {
    // The trailing separator is cut because the paths below are joined with "/".
    std::string batch = without_trailing_separator(normalized_path(text_of("szln_current_batch_folder")));
    std::string params = format("%s/%s", batch, "vyq_render_params.txt");
    std::string model_path = get_model_path();
    // A model without a path is named "Untitled", while its MODEL_PATH value stays empty.
    std::string model_name = model_path.empty() ? "Untitled" : file_name_of(model_path);

    cl_output_file file;
    // Without a batch folder the name would point at the file system's root.
    if (!is_absolute_path(batch) || !file.open(params, 1)) {
        ZLN_TRACE(method_name, 2, 0);
        trace("%s\n%s", "Error writing batch params file:", params);
        return;
    }
    const cl_application_data& edition = current_application();
    file.write_format("%s\n", "#;Vantorel vYq Rendering parameters");
    file.write_format("*@KEY:APPLICATION_NAME;%s\n", edition.display_name);
    file.write_format("*@KEY:CALLING_APP;%s\n", "ZLN 3D PDF from Tarnplan");
    file.write_format("*@KEY:APPLICATION_FOLDER;%s\n", get_application_folder());
    file.write_format("*@KEY:VERSION_INFO;%s\n", get_application_code());
    file.write_format("%s;%s\n", "*@KEY:MODEL_NAME", model_name);
    file.write_format("%s;%s\n", "*@KEY:MODEL_PATH", model_path);
    file.write_format("%s;%s\n", "*@KEY:MODEL_MODE", "all");
    file.write_format("%s;%s\n", "*@KEY:OUTPUT_FL", converter_pdf_path());
    file.write_format("%s;%d\n", "*@KEY:JUST_MAKE_U3D_FILE", 0);
    file.write_format("%s;%d\n", "*@KEY:JUST_ADD_VIEWS_ETC", 1);
    file.write_format("*@KEY:IMAGE_FILE;%s\n", format("%s/%s", batch, "skp_image.png"));
    // The folder name is joined to the argument, not to the format, so a percent sign in it is
    // written as it stands.
    file.write_format("%s\n", "*@KEY:MATERIAL_FOLDER;.\\" + edition.materials_folder);
    file.write_format("%s\n", "*@KEY:LIGHT_FOLDER;.\\vYqBatch_Lights");
    file.write_format("%s\n", "*@KEY:DOC_FILE;.\\vyq_doc.xml");
    file.write_format("%s\n", "*@KEY:VIEW_FILE;.\\vyq_view.txt\n");
    file.write_format("%s%s\n", "*@KEY:EXTRACTION_TIME;", extraction_time_text());

    // This file must be on disk before solidsheet starts, since the GLOBALS_FILE key below sends
    // the program to it.
    std::string option_globals = format("%s/%s", batch, "option_globals.txt");
    global_variables().set_global_String("slast_batch_option_globals", option_globals, 0);
    write_option_globals_to_settings_file(option_globals);

    file.write_format("%s\n", "*@KEY:GLOBALS_FILE;.\\option_globals.txt");
    file.write_format("%s\n", "*@KEY:PROPS_FILE;.\\vyq_props.txt");
    file.write_format("%s\n", "*@KEY:OV3MATS_FILE;.\\vyq_ov3mats.txt");
    file.write_format("%s\n", "*@KEY:RPC_FOLDER;.\\rpcs");
    write_batch_render_mode_keys(file);
    // The single writes are not checked, so this is where a failed one shows. The file must be
    // closed before the start: the program would otherwise read a parameter file whose last lines
    // may still be in this process's buffer.
    if (!file.close()) {
        ZLN_TRACE(method_name, 2, 0);
        trace("%s\n%s", "Error writing batch params file:", params);
        return;
    }

    // Program and parameter file go as two arguments, so blanks in either path cannot split them.
    std::vector<std::string> argv = {with_trailing_separator(get_dll_folder()) + "bin_Pdf/solidsheet", params};
    // The joined line serves the trace and the error message only; the program itself is started
    // from argv.
    std::string command_line = platform::join_command_line(argv);
    {
        ZLN_TRACE(method_name, 0, 0);
        trace("ilu_2_sided_faces  %d", global_variables().get_global_int("ilu_2_sided_faces", 0, 0));
        trace("command_line  %s", command_line);
        trace("calling: solidsheet.exe, in: add_views_and_comments_to_pdf_file");
        trace("STARTING BATCH RENDERING PROCESS: SCMD: %s", command_line);
    }
    platform::start_result started = platform::start_process(argv);
    if (!started.child.is_started()) {
        ZLN_TRACE(method_name, 2, 0);
        trace("Unable to start Batch Rendering Process.\nPlease Reboot your computer and try again.\nIf that fails, "
              "please try Uninstalling and Reinstalling Lumetra vYq.\nCommand line: %s",
              command_line);
        return;
    }
    // Returning earlier would let the caller go on with a PDF that solidsheet is still changing.
    wait_for_process_end(started.child, poll_ms, "solidsheet");
    ZLN_TRACE(method_name, 0, 0);
    trace("PROCESS STARTED");
}

}  // namespace zln
