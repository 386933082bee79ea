// Rich-edit content through RTF files: streaming a file in, writing the content out, and the exchange
// file of a rich-edit item.
#include "zln/dialog_runtime/items/richedit_content.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/folders/regular_file.h"
#include "platform/win/afx/afx_common_controls.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Moves a rich-edit control's content between the control and RTF files by stream callbacks.
// Loading passes an open FILE through the cookie to read_chunk; saving passes a file descriptor to
// write_chunk and then reads the finished file back as the result. show_rtf_data joins these parts
// for one item: it finds the box, raises the windows and loads the exchange file, which is first
// written from the global when there is none.
DWORD read_chunk(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
    auto* file = reinterpret_cast<std::FILE*>(cookie);
    *done = static_cast<LONG>(std::fread(buffer, 1, static_cast<size_t>(count), file));
    return std::ferror(file) ? 1 : 0;
}

DWORD write_chunk(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) {
    int fd = static_cast<int>(cookie);
    LONG written = 0;
    while (written < count) {
        // One write may take fewer bytes than asked, so the loop goes on from the first unwritten
        // byte: 4096 asked and 1000 taken leaves 3096 for the next turn.
        ssize_t n = ::write(fd, buffer + written, static_cast<size_t>(count - written));
        if (n <= 0) {
            *done = written;
            ZLN_TRACE("ZLN_FileStreamOutCallback", 0, 0);
            trace("Terminal failure: Unable to write to file.\n");
            return 1;
        }
        written += static_cast<LONG>(n);
    }
    *done = written;
    return 0;
}

}  // namespace

std::string rtf_exchange_path(const std::string& sid) {
    return with_trailing_separator(get_temporary_directory()) + sid + ".rtf";
}

void dlg_richedit_ctrl::load_rtf_file(const std::string& path) {
    std::FILE* file = platform::fopen_regular_file(path);
    if (!file) return;
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(file);
    stream.pfnCallback = read_chunk;
    StreamIn(static_cast<int>(SF_RTF), stream);
    std::fclose(file);
}

void dlg_richedit_ctrl::write_and_load_rtf(const std::string& text, const std::string& path) {
    cl_output_file out;
    // A failed open skips only the writing; the load below still runs and takes whatever file the
    // path already holds.
    if (out.open(path, 1)) {
        out.write_string(text);
        out.close();
    }
    load_rtf_file(path);
}

std::string get_richedit_rtf(CRichEditCtrl& control, const std::string& path) {
    ::unlink(path.c_str());
    // O_EXCL succeeds only on a free path, which is why the unlink comes first; the new file is
    // open to its owner alone.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    EDITSTREAM stream;
    stream.dwCookie = static_cast<DWORD_PTR>(fd);
    stream.pfnCallback = write_chunk;
    control.StreamOut(static_cast<int>(SF_RTF), stream);
    ::close(fd);
    cl_input_file in;
    if (!in.open(path, true, __FILE__, __LINE__)) return {};
    return read_whole_file(in);
}

int show_rtf_data(cl_dynamic_dialog* dialog, const std::string& sid) {
    cl_dialog_item* item = dialog ? dialog->get_control(sid) : nullptr;
    if (!item) {
        ZLN_TRACE("show_rtf_data", 2, 0);
        trace("Could not get dialog item: %s", sid);
        return -1;
    }
    auto* box = dynamic_cast<cl_richedit_box*>(item);
    // An item of another kind answers 1 as well, with nothing loaded.
    if (!box) return 1;
    auto& find_host = get_owner_window_hooks().sketchup_window;
    // The host window comes forward first, so that the dialog raised after it ends in front.
    if (HWND host = find_host ? find_host() : nullptr; host && ::IsWindow(host)) ::SetForegroundWindow(host);
    if (dialog->m_hWnd && ::IsWindow(dialog->m_hWnd)) {
        dialog->SetForegroundWindow();
        dialog->UpdateWindow();
    }
    std::string path = rtf_exchange_path(sid);
    // An existing file wins over the global: a later change of the global is not seen while the
    // file stays.
    if (!does_file_exist(path, "", true))
        box->rich_edit.write_and_load_rtf(global_variables().get_global_String(sid, 0, 0), path);
    else
        box->rich_edit.load_rtf_file(path);
    return 1;
}

}  // namespace zln
