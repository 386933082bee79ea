// Proves, with the user's help, that a file can be written before a long job produces it. The proof is a
// trial write beside the file that is thrown away: an existing file stays until the job's writer
// replaces it. Its questions go through the library's message box, which makes a box without an owner
// system-modal.
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

constexpr unsigned ok_cancel_box = 0x1;  // MB_OKCANCEL
constexpr int answer_ok = 1;             // IDOK
constexpr int answer_cancel = 2;         // IDCANCEL

bool can_write(const std::string& path) {
    cl_output_file trial;
    bool opened = trial.open(path, 1);
    trial.abandon();
    return opened;
}

}  // namespace

bool check_file_for_write(const std::string& path, const std::string& kind, int ask_overwrite, int retry, bool silent) {
    const auto t = translate_text;
    if (ask_overwrite == 1 && does_file_exist(path, "", true)) {
        int answer = show_message_box(format(t("File %s already exists. OK to Overwrite?"), path), format(t("%s file exists"), kind),
                                      ok_cancel_box, nullptr);
        if (answer != answer_ok) return false;
    }
    if (can_write(path)) return true;
    if (retry != 1) {
        if (!silent) {
            ZLN_TRACE("check_file_for_write", 2, 0);
            trace("Cannot write to %s file: %s", kind, path);
        }
        return false;
    }
    std::string caption = format(t("Cannot create %s file"), kind);
    std::string first = t("Cannot write to ") + kind + t(" file: \n\n'") + path + t("'\n\nPerhaps the file is already in use.") +
                        t("\n\nTry closing the program using it and click OK to retry.");
    if (show_message_box(first, caption, ok_cancel_box, nullptr) == answer_cancel) return false;
    std::string again = t("Still cannot write to file: \n\n'") + path + t("'. ") +
                        t("\n\nYou may need to reboot your computer to clear it.") +
                        t("\nOr make sure the directory is not read only.") + t("\n\nClick OK to retry or Cancel to exit.");
    while (!can_write(path)) {
        if (show_message_box(again, caption, ok_cancel_box, nullptr) == answer_cancel) return false;
    }
    return true;
}

}  // namespace zln
