#include "extension/report_docs/report_folders.h"

#include "zln/foundation/file_operations.h"
#include "zln/foundation/folders.h"
#include "zln/foundation/global_variable_table.h"
#include "zln/foundation/path_text.h"

namespace zln {
namespace {

std::string& work_folder_text() {
    static std::string folder;
    return folder;
}

}  // namespace

void get_report_work_folder() {
    std::string product = global_variables().get_global_bool("btplan_is_qadro_5d", 0, 0) ? "Qadro5D" : "Tarnplan";
    std::string product_folder = get_appdata_folder() + "/" + product;
    std::string folder = product_folder + "/PDF_Data";
    zln_mkdir(product_folder);
    zln_mkdir(folder);
    clear_folder(folder, true, "");
    work_folder_text() = folder + "/";
}

const std::string& report_work_folder() { return work_folder_text(); }

std::string get_converter_folder() { return with_trailing_separator(get_application_folder()) + "quillpress"; }

}  // namespace zln
