// Starting the converter on the report maker's argument file, the 3D-PDF step, and opening the results.
#include <filesystem>

#include "extension/report_docs/pdf_3d_step.h"
#include "extension/report_docs/report_folders.h"
#include "extension/reports/zlreports.h"
#include "platform/process/child_process.h"
#include "platform/process/command_line.h"
#include "platform/process/shell_open.h"
#include "platform/process/step_gate.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr const char* method_name = "cl_zlreports::show_report";
// The CSV command line is limited to this size, with its terminating zero.
constexpr std::size_t command_line_buffer = 4096;
// Without the report to be shown, the converter is looked at once and then left to finish by itself.
constexpr int unobserved_limit_ms = 30;

std::string text_of(const char* global) { return global_variables().get_global_String(global, 0, 0); }
bool flag_of(const char* global) { return global_variables().get_global_bool(global, 0, 0); }
int int_of(const char* global) { return global_variables().get_global_int(global, 0, 0); }

void report_error(const std::string& text) {
    ZLN_TRACE(method_name, 2, 0);
    trace("%s", text);
}

// For customer support: the converter's command line, to run it again by hand.
void write_support_batch_file(const std::string& command_line) {
    cl_output_file batch;
    if (!batch.open(report_work_folder() + "ZLN_tplan_make_pdf.bat", 1)) return;
    batch.write_string("rem - run this batch file if requested by customer support\n");
    batch.write_string(command_line + "\n");
    batch.close();
}

// The settings' command text (Windows rules) with the file as one more argument of its own.
void open_csv_with_command(const std::string& command, const std::string& file) {
    std::string command_line = command + " " + file;
    std::vector<std::string> argv = platform::split_command_line(command);
    bool started = false;
    if (command_line.size() < command_line_buffer && !argv.empty()) {
        std::error_code ignored;
        argv.push_back(std::filesystem::absolute(normalized_path(file), ignored).string());
        started = platform::start_process(argv).child.is_started();
    }
    if (!started) report_error(format("Could not launch .CSV file.\nCMD_LINE: %s", command_line));
}

}  // namespace

void cl_zlreports::show_report() {
    if (work_folder_mode) {
        std::string program = get_converter_folder() + "/quillpress";
        if (!does_file_exist(program, "EXE file", false)) {
            report_error(format("QUILLPRESS not found: %s", program));
            return;
        }
        std::vector<std::string> argv = {program, text_of("szln_rtf_arg_file")};
        write_support_batch_file(format("\"%s\" \"%s\"", argv[0], argv[1]));

        bool launch = flag_of("btplan_launch_report");
        bool three_d = int_of("itplan_report_format") == 0 && int_of("izlreports_page_image_type") == 3;
        // The 3D-PDF step rewrites the converter's PDF, so the converter must have finished first.
        int limit_ms = launch || three_d ? 0 : unobserved_limit_ms;
        platform::pass_step_gate("converter start");
        // The converter holds the work folder's lock from its start to its end, so no later report
        // removes the files it reads, whether or not the library waits for it.
        process_outcome outcome = run_process_for_outcome(argv, text_of("tplan_project_name") + " Report", false, false,
                                                          false, limit_ms, report_work_folder_lock_descriptor());
        release_report_work_folder();
        if (outcome.ended && outcome.exit_status == platform::made_but_not_opened_status) {
            // The report is made; the user is told where it is, as a failed Open tells them.
            report_error(format("The PDF report was made, but no program could show it.\n\nCannot launch file: %s",
                                output_path));
        } else if (outcome.ended && outcome.exit_status > 0) {
            report_error(format("The PDF converter stopped before the report was finished (exit status %d).",
                                outcome.exit_status));
            return;
        }

        if (three_d) {
            add_views_and_comments_to_pdf_file();
            if (launch) launch_file(output_path, "PDF file", true, true, 0);
        }
    }
    if (flag_of("bzlreports_launch_csv")) {
        std::string file = csv_open_path.empty() ? csv_path : csv_open_path;
        std::string command = text_of("szlreports_csv_launch_command");
        if (!command.empty()) open_csv_with_command(command, file);
        else launch_file(file, "CSV file", true, true, 0);
    }
}

}  // namespace zln
