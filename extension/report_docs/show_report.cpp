// Starting the converter on the report maker's argument file, the 3D-PDF step, and opening the results.
#include <algorithm>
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
// The converter has no window: its message boxes are lines on its error stream, which it writes into
// this file of the work folder.
constexpr const char* converter_messages_name = "ZLN_tplan_converter_messages.txt";
// Of what it wrote, the lines at the end that fit in this many bytes are told (its last line whatever
// its length): the last is the box that ended it.
constexpr std::size_t converter_words_kept = 800;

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

// What the converter said at the end of its error stream, without the line end after it; "" when it
// said nothing.
std::string converter_words(const std::string& path) {
    cl_input_file file;
    if (!file.open_binary(path, true, __FILE__, __LINE__)) return "";
    constexpr std::size_t tail_kept = 65536;
    std::string tail;
    bool is_cut = false;
    char buffer[8192];
    for (std::size_t n; (n = file.read(buffer, sizeof buffer)) > 0;) {
        tail.append(buffer, n);
        if (tail.size() > 2 * tail_kept) {
            tail.erase(0, tail.size() - tail_kept);
            is_cut = true;
        }
    }
    // A line cut by the reading is not told: the text starts at a line's start.
    if (is_cut) tail.erase(0, std::min(tail.size(), tail.find('\n') + 1));
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) tail.pop_back();
    // The last line whatever its length, and the lines before it while they fit.
    std::size_t start = tail.rfind('\n');
    start = start == std::string::npos ? 0 : start + 1;
    while (start > 0) {
        const std::size_t line_end = start - 1;  // the line end before the lines kept
        const std::size_t before = line_end == 0 ? std::string::npos : tail.rfind('\n', line_end - 1);
        const std::size_t line_start = before == std::string::npos ? 0 : before + 1;
        if (tail.size() - line_start > converter_words_kept) break;
        start = line_start;
    }
    return tail.substr(start);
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
        const std::string messages = report_work_folder() + converter_messages_name;
        process_outcome outcome = run_process_for_outcome(argv, text_of("tplan_project_name") + " Report", false, false,
                                                          false, limit_ms, report_work_folder_lock_descriptor(), messages);
        release_report_work_folder();
        const std::string words = outcome.ended ? converter_words(messages) : "";
        const bool has_failed = outcome.ended && outcome.exit_status > 0 &&
                                outcome.exit_status != platform::made_but_not_opened_status;
        if (!words.empty() && !has_failed) {
            // What it said of a report it made (pictures cut or left out, a header cut) goes to the trace.
            ZLN_TRACE(method_name, 0, 0);
            trace("The PDF converter said: %s", words);
        }
        if (outcome.ended && outcome.exit_status == platform::made_but_not_opened_status) {
            // The report is made; the user is told where it is, as a failed Open tells them.
            report_error(format("The PDF report was made, but no program could show it.\n\nCannot launch file: %s",
                                output_path));
        } else if (has_failed) {
            // The user reads why in the converter's own words, as its message box would have told them.
            report_error(format("The PDF converter stopped before the report was finished (exit status %d).%s",
                                outcome.exit_status, words.empty() ? std::string() : "\n\n" + words));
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
