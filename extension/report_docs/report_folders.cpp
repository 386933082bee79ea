#include "extension/report_docs/report_folders.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include <filesystem>

#include "platform/folders/file_lock.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

// Held briefly while a report removes finished folders and makes its own, so no report removes a
// folder that another has made but not yet locked.
constexpr const char* data_folder_lock = ".lock";
// Inside each work folder: held by the report, then by its converter until that ends.
constexpr const char* work_folder_lock = "ZLN_tplan_report.lock";

struct work_folder_state {
    std::string folder;
    platform::file_lock lock;
};

work_folder_state& state() {
    static work_folder_state current;
    return current;
}

// Everything of earlier reports whose lock is free: their converters have ended (or never started).
// Files and folders of an older layout, without a lock, go too.
void remove_finished_work_folders(const std::string& data_folder) {
    std::error_code error;
    for (fs::directory_iterator entry(data_folder, error), end; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (name == data_folder_lock) continue;
        std::error_code ignored;
        platform::file_lock finished;
        std::string lock_path = entry->path().string() + "/" + work_folder_lock;
        if (entry->is_directory(ignored) && fs::exists(lock_path, ignored) && !finished.try_lock(lock_path)) continue;
        fs::remove_all(entry->path(), ignored);
    }
}

}  // namespace

bool get_report_work_folder() {
    auto& current = state();
    current.lock.release();
    current.folder.clear();
    std::string product = global_variables().get_global_bool("btplan_is_qadro_5d", 0, 0) ? "Qadro5D" : "Tarnplan";
    std::string product_folder = get_appdata_folder() + "/" + product;
    std::string data_folder = product_folder + "/PDF_Data";
    zln_mkdir(product_folder);
    zln_mkdir(data_folder);

    platform::file_lock data_lock;
    data_lock.lock(data_folder + "/" + data_folder_lock);
    remove_finished_work_folders(data_folder);
    std::string folder = data_folder + "/report-XXXXXX";
    int reason = 0;
    if (!::mkdtemp(folder.data())) reason = errno;
    else if (!current.lock.lock(folder + "/" + work_folder_lock)) reason = current.lock.error();
    if (reason != 0) {
        ZLN_TRACE("get_report_work_folder", 2, 0);
        trace("Cannot make the report's work folder in: %s: %s", data_folder, std::strerror(reason));
        return false;
    }
    current.folder = folder + "/";
    return true;
}

const std::string& report_work_folder() { return state().folder; }

int report_work_folder_lock_descriptor() { return state().lock.descriptor(); }

void release_report_work_folder() { state().lock.release(); }

std::string get_converter_folder() { return with_trailing_separator(get_application_folder()) + "quillpress"; }

}  // namespace zln
