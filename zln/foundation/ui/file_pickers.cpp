// The pickers of the library and its modal dialog runs.
#include "zln/foundation/ui/file_pickers.h"

#include <cstring>
#include <exception>

#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/number_text.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"

namespace zln {
namespace {

// Both sizes count the closing zero, so a proposed file name is cut to 1039 characters and a start
// folder or title to 259.
constexpr size_t file_buffer_size = 1040;
constexpr size_t folder_buffer_size = 260;
constexpr const char* last_hdr_global = "slu_last_hdr_file";

// A throw from the picker is traced and becomes FALSE, the value a cancelled dialog also gives, so
// callers cannot tell the two apart.
template <class F>
BOOL run_picker(F&& pick, const char* method, const char* failure) {
    try {
        return pick();
    } catch (...) {
        ZLN_TRACE(method, 1, 0);
        trace(failure);
        return FALSE;
    }
}

bool ends_with_separator(const std::string& text) { return !text.empty() && (text.back() == '\\' || text.back() == '/'); }

// The folder part of a path with its trailing separator; empty for a bare name.
std::string folder_part(const std::string& path) {
    // Both separators count: "C:/a\b.hdr" gives "C:/a\", and "b.hdr" gives an empty string.
    size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// The zero-separated filter list of the picker, ended by a second zero.
std::string filter_text(const file_kind& kind) {
    std::string out;
    // The zeros are appended as single characters because a C string literal would end at them.
    // The pair "Text" and "*.txt" becomes Text, zero, *.txt, zero, and the return adds the closing
    // zero.
    for (const auto& [display, patterns] : kind.filters) out += display + '\0' + patterns + '\0';
    return out + '\0';
}

// Runs inside SHBrowseForFolder. The data argument is the lParam set by browse_for_folder, a
// pointer to its start_folder string, which stays alive because that call returns only after the
// dialog has closed.
int browse_callback(HWND browser, UINT message, LPARAM lparam, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        std::string start = *reinterpret_cast<const std::string*>(data);
        if (start.empty()) start = get_my_documents_product_folder();
        // With neither a requested folder nor a product folder, the selection starts at the root.
        if (start.empty()) start = "/";
        ::SendMessage(browser, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(start.c_str()));
    } else if (message == BFFM_SELCHANGED) {
        // Entries without a file system path, such as virtual shell folders, leave this empty; OK
        // is then disabled and the status text cleared.
        char path[MAX_PATH] = "";
        BOOL has_path = ::SHGetPathFromIDList(reinterpret_cast<const ITEMIDLIST*>(lparam), path);
        ::EnableWindow(::GetDlgItem(browser, IDOK), has_path);
        ::SendMessage(browser, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}

}  // namespace

INT_PTR do_modal_dialog(CDialog* dialog, const std::string& name) {
    try {
        // A null dialog also gives 0, so 0 does not prove that a dialog ran.
        return dialog ? dialog->DoModal() : 0;
    } catch (...) {
        ZLN_TRACE("do_modal_dialog", 1, 0);
        trace("Error while running modal dialog: %s", name);
        return 0;
    }
}

BOOL do_getopenfilename(OPENFILENAME* request) {
    return run_picker([&] { return ::GetOpenFileName(request); }, "do_getopenfilename", "Error while running GetOpenFileName");
}

BOOL do_getsavefilename(OPENFILENAME* request) {
    return run_picker([&] { return ::GetSaveFileName(request); }, "do_getsavefilename", "Error while running GetSaveFileName");
}

// Returns true only when the chosen item has a file system path. On cancel or failure the caller's
// path keeps its old value.
bool browse_for_folder(CWnd* owner, const std::string& title, const std::string& start_folder, std::string& path) {
    ::OleInitialize(nullptr);
    // The shell allocates the returned item list, so it has to be freed through the shell's own
    // allocator, which is released last.
    IMalloc* allocator = nullptr;
    if (FAILED(::SHGetMalloc(&allocator)) || !allocator) {
        ZLN_TRACE("browse_for_folder", 2, 0);
        trace("Cannot run SHGetMalloc");
        return false;
    }
    BROWSEINFO info;
    info.hwndOwner = owner ? owner->m_hWnd : nullptr;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_STATUSTEXT | BIF_RETURNONLYFSDIRS;
    info.lpfn = browse_callback;
    info.lParam = reinterpret_cast<LPARAM>(&start_folder);
    bool chosen = false;
    if (LPITEMIDLIST item = ::SHBrowseForFolder(&info)) {
        char folder[MAX_PATH] = "";
        if (::SHGetPathFromIDList(item, folder)) {
            path = folder;
            chosen = true;
        }
        allocator->Free(item);
    }
    allocator->Release();
    return chosen;
}

// Splits start into a proposed name and a start folder, lets the kind adjust them, then runs the
// open or save picker. The path is written only after a file was chosen.
bool browse_for_file(CWnd* owner, const std::string& title, const std::string& start, std::string& path,
                     const std::string& kind_name, int dialog_type) {
    ZLN_TRACE("browse_for_file", 0, 0);
    if (!owner) owner = get_parent_window();
    std::string file_name, start_folder;
    try {
        // A start that ends in a separator is all folder and proposes no name; "maps/a.hdr" splits
        // into "maps/" and "a.hdr".
        if (ends_with_separator(start)) {
            start_folder = start;
        } else if (!start.empty()) {
            file_name = get_file_name_part(start);
            start_folder = folder_part(start);
            // A bare name ending in "hdr" has no folder of its own, so the picker opens where the
            // last .hdr file was chosen, provided that file still exists.
            if (start_folder.empty() && ends_with_ignoring_case(start, "hdr")) {
                std::string last = get_global_String_value(last_hdr_global, 0, 0);
                if (!last.empty() && does_file_exist(last, "", true)) start_folder = folder_part(last);
            }
        }
    } catch (const std::exception&) {
        // A failure here is not fatal: the picker still opens with whatever name and folder were
        // set before the throw.
        ZLN_TRACE("browse_for_file", 2, 0);
        trace("BROWSE FOR FILE error getting original_file_name");
    }
    file_kind kind = file_kind_of(kind_name);
    if (!kind.trace_line.empty()) trace(kind.trace_line);
    // This replaces a folder taken from start, while the proposed file name is kept. The folder is
    // created first so that the picker can open in it.
    if (kind.starts_in_groundcovers) {
        start_folder = get_my_documents_product_folder() + "/groundcovers";
        zln_make_sure_directory_exists(start_folder);
    }

    // The request holds raw pointers into filters, file, folder, caption and kind, so these locals
    // must outlive the picker call and stay unchanged until then.
    std::string filters = filter_text(kind);
    std::vector<char> file(file_buffer_size, '\0');
    // Copies at most 1039 characters into a zero-filled buffer, so the last byte stays zero even
    // for a name that is too long.
    std::strncpy(file.data(), file_name.c_str(), file_buffer_size - 1);
    std::string folder = start_folder.substr(0, folder_buffer_size - 1);
    std::string caption = title.substr(0, folder_buffer_size - 1);
    OPENFILENAME request;
    request.hwndOwner = owner ? owner->m_hWnd : nullptr;
    request.lpstrFilter = filters.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = file.data();
    request.nMaxFile = static_cast<DWORD>(file.size());
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.lpstrTitle = caption.c_str();
    request.lpstrDefExt = kind.default_extension.empty() ? nullptr : kind.default_extension.c_str();
    request.Flags = file_dialog_flags(dialog_type);
    // Any type other than 0, 1 and 4 goes to the save picker, unknown numbers included.
    bool is_open = dialog_type == 0 || dialog_type == 1 || dialog_type == 4;
    try {
        // A picker that threw also arrives here as FALSE, since run_picker caught it, and is
        // handled like a cancel.
        if (!(is_open ? do_getopenfilename(&request) : do_getsavefilename(&request))) {
            set_numeric_locale_c();
            return false;
        }
        path = file.data();
        // Remembered for the next call that starts from a bare hdr name.
        if (ends_with_ignoring_case(path, ".hdr")) set_global_String_value(last_hdr_global, path, 0);
        return true;
    } catch (const std::exception&) {
        ZLN_TRACE("browse_for_file", 2, 0);
        trace("BROWSE FOR FILE error getting new_file_name");
        return false;
    }
}

}  // namespace zln
