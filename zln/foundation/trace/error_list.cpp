// The error list file and its display.
#include "zln/foundation/trace/error_list.h"

#include <ctime>

#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/system/process_runner.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// localtime_r fills a tm owned by the caller, so two threads asking for the time do not share a
// buffer.
std::string local_time_of_day() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%H:%M:%S", &parts);
    return buffer;
}

}  // namespace

void start_error_list(const std::string& text) {
    auto& list = trace_state().error_list;
    list.file_path = format("%s\\error_file.txt", get_my_documents_product_folder());
    cl_output_file file;
    if (file.open(list.file_path, 1)) {
        try {
            file.write_format("ERROR LIST: %s: %s\n", text, local_time_of_day());
        } catch (const file_error&) {
            file.abandon();
        }
        file.close();
    }
    // The list turns active even when the file could not be opened or written, so later appends
    // try the same path again. The header alone does not count as content.
    list.is_active = true;
    list.has_content = false;
}

void append_error_list_line(const std::string& text) {
    auto& list = trace_state().error_list;
    // An empty path means no start has run yet. The start made here sets the path and also
    // activates the list.
    if (list.file_path.empty()) start_error_list("");
    cl_output_file file;
    if (!file.open_for_append(list.file_path, true)) return;
    try {
        file.write_format("%s\n", text);
    } catch (const file_error&) {
        // A failed write leaves has_content as it was; only a completed append sets it.
        file.abandon();
        return;
    }
    file.close();
    list.has_content = true;
}

bool show_error_file(bool silent) {
    const auto& list = trace_state().error_list;
    // A silent call needs an appended line, while a call that is not silent opens the file even if
    // it holds just the header.
    if (silent && !list.has_content) return false;
    if (!list.file_path.empty()) {
        launch_file(list.file_path, "", true, true, 0);
        return true;
    }
    if (!silent) show_message_box("No error file saved", "", 0, nullptr);
    return false;
}

}  // namespace zln
