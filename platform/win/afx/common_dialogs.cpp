// The file pickers, the folder browser, the colour dialog and the shell's allocator.
#include "platform/win/afx/common_dialogs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "platform/win/core/code_page.h"
#include "platform/win/dialogs/message_box.h"
#include "platform/win/dialogs/picker_dialog.h"

// Runs the common dialogs over detail::picker_dialog: a dialog function copies the caller's
// request into a record, hooks its own rules into the picker as lambdas, runs it, writes the
// outcome back and stores the record. Shared state sits in the one object behind rec(): the
// records, the last error, the allocator switch and the folder items callers still own. A folder
// item goes from SHBrowseForFolder to SHGetPathFromIDList for its path, then to the shell
// allocator or CoTaskMemFree to be deleted. The dialog classes at the end fill a request and call
// the same functions.
struct ITEMIDLIST {
    std::string path;  // a file-system path, or a shell place starting with "::"
};

namespace zln::win {
namespace {

struct dialog_records {
    std::vector<file_picker_record> files;
    std::vector<folder_picker_record> folders;
    std::vector<colour_dialog_record> colours;
    std::vector<font_dialog_record> fonts;
    DWORD last_error = 0;
    bool allocator_fails = false;
    std::set<ITEMIDLIST*> items;  // what the browser handed out and the allocator has not freed
};

// Built on the first call, so a static initialiser elsewhere that reaches it still finds it ready.
dialog_records& rec() {
    static dialog_records r;
    return r;
}

// A path that stat cannot reach counts as missing; links are followed, so a link to a regular file
// passes.
bool is_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string with_slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Keeps the slash for a file in the root: "/a.txt" gives "/", while "/docs/a.txt" gives "/docs". A
// bare name gives an empty string, which acceptable() takes as the current folder.
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Walks zero-terminated strings up to an empty one: "Text\0*.txt\0\0" gives the single pair Text
// and *.txt, and null gives no pairs. The caller must supply the closing empty string, as no
// length is known here.
std::vector<std::pair<std::string, std::string>> filter_pairs(const char* filter) {
    std::vector<std::pair<std::string, std::string>> out;
    while (filter && *filter) {
        std::string display = filter;
        filter += display.size() + 1;
        std::string patterns = filter;
        out.emplace_back(display, patterns);
        // Stepping over the empty patterns would move past the closing zero and read beyond the
        // list.
        if (patterns.empty()) break;  // a display text without patterns ends the list
        filter += patterns.size() + 1;
    }
    return out;
}

// What the user typed, as a path: relative to the start folder, with the default extension added to a
// name that has none.
std::string full_choice(const std::string& typed, const OPENFILENAME& request) {
    std::string path = with_slashes(typed);
    std::string start = request.lpstrInitialDir ? with_slashes(request.lpstrInitialDir) : std::string();
    if (!path.empty() && path[0] != '/' && !start.empty()) path = (start.back() == '/' ? start : start + "/") + path;
    std::string default_ext = request.lpstrDefExt ? request.lpstrDefExt : "";
    // Makes "txt" and ".txt" work alike. With nothing but dots the search gives npos, which erases
    // the whole text, so no extension is added.
    default_ext.erase(0, default_ext.find_first_not_of('.'));
    // Looks for a dot in the name alone, since a folder may hold one: "/v1.2/report" still becomes
    // "/v1.2/report.txt".
    if (!default_ext.empty() && name_of(path).find('.') == std::string::npos) path += "." + default_ext;
    return path;
}

// Checks one chosen file against the request's flags; false (with a note) when the dialog would refuse it.
bool acceptable(const std::string& path, const OPENFILENAME& request, bool is_save, const std::string& title) {
    if ((request.Flags & OFN_PATHMUSTEXIST) && !is_folder(folder_of(path).empty() ? "." : folder_of(path))) {
        note_in_script_record(title + ": the folder of " + path + " does not exist");
        return false;
    }
    if (!is_save && (request.Flags & OFN_FILEMUSTEXIST) && !is_file(path)) {
        note_in_script_record(title + ": " + path + " does not exist");
        return false;
    }
    // Comes after the folder check, so nobody is asked about replacing a file for a choice already
    // refused. Any answer but Yes refuses the choice.
    if (is_save && (request.Flags & OFN_OVERWRITEPROMPT) && is_file(path)) {
        std::string question = name_of(path) + " already exists.\nDo you want to replace it?";
        if (MessageBox(request.hwndOwner, question.c_str(), title.c_str(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return false;
    }
    return true;
}

// The chosen files in the request's buffer: one path, or the folder and the names, zero-separated.
bool write_result(OPENFILENAME& request, const std::vector<std::string>& paths, std::string& written) {
    std::string out;
    if (paths.size() == 1) {
        out = paths[0];
        // For "/a/b.txt" the length 8 less the name's 5 gives offset 3, where the name starts; the
        // dot at 1 within the name puts the extension at 3 + 1 + 1 = 5.
        request.nFileOffset = static_cast<WORD>(out.size() - name_of(out).size());
        size_t dot = name_of(out).rfind('.');
        request.nFileExtension = static_cast<WORD>(dot == std::string::npos ? 0 : request.nFileOffset + dot + 1);
    } else {
        // "/a/b.txt" and "/a/c.txt" become "/a", "b.txt" and "c.txt" with a zero between them; the
        // offset 2 + 1 = 3 is where the first name begins.
        out = folder_of(paths[0]);
        request.nFileOffset = static_cast<WORD>(out.size() + 1);
        request.nFileExtension = 0;
        for (const auto& p : paths) out += std::string(1, '\0') + name_of(p);
    }
    // Handed out before the size check, so the record keeps the choice even when the buffer cannot
    // hold it.
    written = out;
    // The two extra bytes are for the closing zeros, so "/a/b.txt" needs 10. On failure the
    // buffer's first two bytes take the needed size, capped at 65535 to fit a WORD; a one-byte
    // buffer is left untouched.
    if (out.size() + 2 > request.nMaxFile) {
        rec().last_error = FNERR_BUFFERTOOSMALL;
        if (request.nMaxFile >= 2) {
            auto needed = static_cast<WORD>(std::min<size_t>(out.size() + 2, 0xFFFF));
            std::memcpy(request.lpstrFile, &needed, sizeof needed);
        }
        return false;
    }
    std::memcpy(request.lpstrFile, out.data(), out.size());
    request.lpstrFile[out.size()] = 0;
    request.lpstrFile[out.size() + 1] = 0;
    if (request.lpstrFileTitle && request.nMaxFileTitle > 0) {
        copy_ansi_text(name_of(paths[0]), request.lpstrFileTitle, request.nMaxFileTitle);
    }
    return true;
}

// A request without a usable buffer fails before the picker opens and leaves no record; after that
// a record is stored whatever the outcome. FALSE covers a cancel as well as a failure, and
// last_error tells them apart, being zero after a cancel.
BOOL pick_file(OPENFILENAME* request, bool is_save) {
    rec().last_error = 0;
    if (!request || !request->lpstrFile || request->nMaxFile == 0) {
        rec().last_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    file_picker_record record;
    record.is_save = is_save;
    record.owner = request->hwndOwner;
    record.title = request->lpstrTitle ? request->lpstrTitle : (is_save ? "Save As" : "Open");
    record.filters = filter_pairs(request->lpstrFilter);
    record.filter_index = request->nFilterIndex;
    record.default_extension = request->lpstrDefExt ? request->lpstrDefExt : "";
    record.flags = request->Flags;
    record.initial_folder = request->lpstrInitialDir ? request->lpstrInitialDir : "";
    // Bounded by nMaxFile, so a buffer without a terminator is not read past its end.
    record.initial_file.assign(request->lpstrFile, strnlen(request->lpstrFile, request->nMaxFile));

    bool multiple = !is_save && (request->Flags & OFN_ALLOWMULTISELECT);
    std::vector<std::string> chosen;
    detail::picker_dialog picker;
    picker.title = record.title;
    picker.owner = request->hwndOwner;
    picker.kind = answer_kind::file_picker;
    picker.choice = record.initial_file;
    picker.take_answer = [](const scripted_answer& a, detail::picker_dialog& p) {
        p.choice = a.text;
        return a.value != 0;
    };
    // Several files are typed one per line.
    picker.accept = [&](detail::picker_dialog& p) {
        // Keeps the paths of a refused attempt out of the next one.
        chosen.clear();
        size_t start = 0;
        for (;;) {
            // After the last newline end is npos, and substr stops at the end of the text by
            // itself. "a.txt\n\nb.txt" gives two files when several are allowed, the blank line
            // being skipped, and only a.txt otherwise.
            size_t end = p.choice.find('\n', start);
            std::string typed = p.choice.substr(start, end - start);
            if (!typed.empty()) chosen.push_back(full_choice(typed, *request));
            if (end == std::string::npos || !multiple) break;
            start = end + 1;
        }
        // write_result reads paths[0], so an empty choice must not pass.
        if (chosen.empty()) return false;
        for (const auto& path : chosen)
            if (!acceptable(path, *request, is_save, p.title)) return false;
        return true;
    };
    bool ok = detail::run_picker(picker);
    // The buffer can still prove too small after OK, so record.chosen tells what the caller got,
    // not which button was pressed.
    if (ok) ok = write_result(*request, chosen, record.result);
    record.chosen = ok;
    rec().files.push_back(record);
    return ok ? TRUE : FALSE;
}

void free_item(ITEMIDLIST* item) {
    if (item && rec().items.erase(item)) delete item;
}

class shell_allocator : public IMalloc {
public:
    void* Alloc(std::size_t bytes) override { return ::operator new(bytes); }
    void Free(void* memory) override {
        auto* item = static_cast<ITEMIDLIST*>(memory);
        // Folder items hold a string and need a typed delete for its destructor to run; other
        // pointers are taken as raw memory from Alloc.
        if (rec().items.count(item))
            free_item(item);
        else
            ::operator delete(memory);
    }
    ULONG AddRef() override { return ++count_; }
    // The count serves only as a return value: the allocator is a static object, so reaching zero
    // destroys nothing.
    ULONG Release() override { return count_ > 0 ? --count_ : 0; }

private:
    ULONG count_ = 0;
};

shell_allocator& allocator() {
    static shell_allocator a;
    return a;
}

}  // namespace

// These return copies, which stay as they are when later dialogs add records or the records are
// cleared.
std::vector<file_picker_record> file_picker_records() { return rec().files; }
std::vector<folder_picker_record> folder_picker_records() { return rec().folders; }
std::vector<colour_dialog_record> colour_dialog_records() { return rec().colours; }
std::vector<font_dialog_record> font_dialog_records() { return rec().fonts; }
void set_shell_allocator_fails(bool fails) { rec().allocator_fails = fails; }

// Leaves items alone: callers may still hold folder items, and Free needs their entries to delete
// them properly.
void clear_common_dialog_records() {
    rec().files.clear();
    rec().folders.clear();
    rec().colours.clear();
    rec().fonts.clear();
    rec().last_error = 0;
    rec().allocator_fails = false;
}

}  // namespace zln::win

using namespace zln::win;

BOOL GetOpenFileName(OPENFILENAME* request) { return pick_file(request, false); }
BOOL GetSaveFileName(OPENFILENAME* request) { return pick_file(request, true); }
DWORD CommDlgExtendedError() { return rec().last_error; }

HRESULT SHGetMalloc(IMalloc** out) {
    if (!out) return E_FAIL;
    if (rec().allocator_fails) {
        *out = nullptr;
        return E_FAIL;
    }
    // Each success adds a reference for the caller to give back with Release.
    allocator().AddRef();
    *out = &allocator();
    return S_OK;
}

// Shares Free with the allocator, so a folder item can go either way, even while SHGetMalloc is
// set to fail.
void CoTaskMemFree(void* memory) {
    if (memory) allocator().Free(memory);
}

HRESULT CoInitialize(void*) { return S_OK; }
HRESULT OleInitialize(void*) { return S_OK; }
void CoUninitialize() {}
void OleUninitialize() {}

BOOL SHGetPathFromIDList(const ITEMIDLIST* item, char* path) {
    if (!item || !path) return FALSE;
    // A shell place has no file-system path to give. The length must stay below MAX_PATH to leave
    // room for the zero, and the caller's buffer must hold MAX_PATH characters.
    if (item->path.rfind(shell_place_prefix, 0) == 0 || item->path.size() >= static_cast<size_t>(MAX_PATH)) {
        *path = 0;
        return FALSE;
    }
    std::memcpy(path, item->path.c_str(), item->path.size() + 1);
    return TRUE;
}

// The browser tells its callback of the start and of every change of selection; the callback may
// select a folder, set the status text and enable or disable OK by the browser's messages.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* request) {
    if (!request) return nullptr;
    folder_picker_record record;
    record.owner = request->hwndOwner;
    record.title = request->lpszTitle ? request->lpszTitle : "";
    record.flags = request->ulFlags;
    bool start_recorded = false;
    // The current choice, which the lambdas below share by reference, so the picker must finish
    // before this function returns. The callback gets a pointer to this local object and must
    // neither keep nor free it.
    ITEMIDLIST selection;
    auto tell = [&](HWND hwnd, UINT message, LPARAM lparam) {
        if (request->lpfn) request->lpfn(hwnd, message, lparam, request->lParam);
    };
    detail::picker_dialog picker;
    picker.title = "Browse For Folder";
    picker.owner = request->hwndOwner;
    picker.kind = answer_kind::folder_picker;
    picker.take_answer = [&](const scripted_answer& a, detail::picker_dialog& p) {
        if (a.value == 0) return false;
        selection.path = with_slashes(a.text);
        p.choice = selection.path;
        // Sent after selection is updated, so the callback sees the new folder and may still
        // replace it.
        tell(p.hwnd, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(&selection));
        return true;
    };
    picker.accept = [&](detail::picker_dialog& p) {
        // Typed text counts only when nothing has been selected; with both empty the choice is
        // refused.
        if (selection.path.empty() && !p.choice.empty()) selection.path = with_slashes(p.choice);
        return !selection.path.empty();
    };
    picker.on_message = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT*) {
        switch (message) {
        case BFFM_SETSELECTION:
            // A nonzero wparam means lparam is a path text; zero means it is an item, which must
            // not be null.
            selection.path = wparam ? with_slashes(reinterpret_cast<const char*>(lparam))
                                    : reinterpret_cast<const ITEMIDLIST*>(lparam)->path;
            // Only the first selection set by message is kept as the start; later ones change just
            // the current choice.
            if (!start_recorded) record.start_selection = selection.path, start_recorded = true;
            SetDlgItemText(hwnd, detail::picker_choice_id, selection.path.c_str());
            tell(hwnd, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(&selection));
            return true;
        case BFFM_SETSTATUSTEXT:
            record.status_text = lparam ? reinterpret_cast<const char*>(lparam) : "";
            SetDlgItemText(hwnd, detail::picker_status_id, record.status_text.c_str());
            return true;
        case BFFM_ENABLEOK:
            EnableWindow(GetDlgItem(hwnd, IDOK), lparam ? TRUE : FALSE);
            return true;
        default: return false;
        }
    };
    picker.on_open = [&](HWND hwnd) {
        // Done before BFFM_INITIALIZED, so a status text the callback sets in reply is not
        // overwritten by the title.
        if (request->lpszTitle) SetDlgItemText(hwnd, detail::picker_status_id, request->lpszTitle);
        tell(hwnd, BFFM_INITIALIZED, 0);
    };
    picker.on_close = [&](HWND hwnd) { record.ok_enabled = IsWindowEnabled(GetDlgItem(hwnd, IDOK)) != FALSE; };
    bool ok = detail::run_picker(picker);
    record.chosen = ok;
    LPITEMIDLIST result = nullptr;
    if (ok) {
        record.result = selection.path;
        // A heap copy that outlives selection and belongs to the caller. Its entry in items is
        // what lets Free recognise it.
        result = new ITEMIDLIST{selection.path};
        rec().items.insert(result);
        if (request->pszDisplayName) {
            copy_ansi_text(name_of(selection.path), request->pszDisplayName, MAX_PATH);
        }
    }
    rec().folders.push_back(record);
    return result;
}

BOOL ChooseColor(CHOOSECOLOR* request) {
    if (!request) return FALSE;
    colour_dialog_record record;
    record.owner = request->hwndOwner;
    record.flags = request->Flags;
    record.initial = (request->Flags & CC_RGBINIT) ? request->rgbResult : 0;
    COLORREF colour = record.initial;
    detail::picker_dialog picker;
    picker.title = "Color";
    picker.owner = request->hwndOwner;
    picker.kind = answer_kind::colour_dialog;
    picker.take_answer = [&](const scripted_answer& a, detail::picker_dialog&) {
        // A negative value gives up here, not zero, because 0 is a real colour, black.
        if (a.value < 0) return false;
        // Keeps the three colour bytes: 0x1FF0000 becomes 0xFF0000.
        colour = static_cast<COLORREF>(a.value) & 0xFFFFFF;
        return true;
    };
    bool ok = detail::run_picker(picker);
    // The caller's colour stays as it was unless the dialog succeeds.
    if (ok) request->rgbResult = colour;
    record.chosen = ok;
    record.result = ok ? colour : 0;
    rec().colours.push_back(record);
    return ok ? TRUE : FALSE;
}

// Writes the form read_font_answer reads, such as "-12,700,1,Arial". The face comes last, so it
// may contain commas itself.
std::string zln::win::font_answer_text(const LOGFONT& font) {
    return std::to_string(font.lfHeight) + "," + std::to_string(font.lfWeight) + "," + std::to_string(font.lfItalic) +
           "," + font.lfFaceName;
}

namespace {

// "height,weight,italic,face" into the font; false when a number is missing or malformed.
bool read_font_answer(const std::string& text, LOGFONT& font) {
    long numbers[3] = {};
    std::size_t at = 0;
    // In "-12,700,1,Arial" the commas at 3, 7 and 9 move at to 4, 8 and 10, where the face starts.
    for (long& number : numbers) {
        const std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) return false;
        const std::string part = text.substr(at, comma - at);
        char* end = nullptr;
        number = std::strtol(part.c_str(), &end, 10);
        // An empty part or leftover characters, as in "12x", fail the whole answer.
        if (part.empty() || *end != '\0') return false;
        at = comma + 1;
    }
    // The font is touched only once all three numbers have parsed, so a failed answer leaves it
    // unchanged.
    font.lfHeight = numbers[0];
    font.lfWeight = numbers[1];
    font.lfItalic = numbers[2] != 0 ? 1 : 0;
    const std::string face = text.substr(at);
    // Cuts a face name too long for the array and still ends it with a zero.
    std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s", face.c_str());
    return true;
}

}  // namespace

BOOL ChooseFont(CHOOSEFONT* request) {
    if (!request || !request->lpLogFont) return FALSE;
    font_dialog_record record;
    record.owner = request->hwndOwner;
    record.flags = request->Flags;
    // Without the flag the caller's font is not read, and the dialog starts from the record's
    // default.
    if (request->Flags & CF_INITTOLOGFONTSTRUCT) record.initial = *request->lpLogFont;
    record.colour = request->rgbColors;
    LOGFONT font = record.initial;
    detail::picker_dialog picker;
    picker.title = "Font";
    picker.owner = request->hwndOwner;
    picker.kind = answer_kind::font_dialog;
    picker.take_answer = [&](const scripted_answer& a, detail::picker_dialog&) {
        // Malformed font text has the same effect as a value of zero or less.
        return a.value > 0 && read_font_answer(a.text, font);
    };
    const bool ok = detail::run_picker(picker);
    if (ok) *request->lpLogFont = font;
    record.chosen = ok;
    if (ok) record.result = font;
    rec().fonts.push_back(record);
    return ok ? TRUE : FALSE;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) {
    m_pParentWnd = parent;
    // Static, so all colour dialogs share one palette and the pointer in m_cc stays valid.
    static COLORREF custom_colours[16] = {};
    m_cc.rgbResult = initial;
    // Without CC_RGBINIT, ChooseColor would ignore the initial colour and start from 0.
    m_cc.Flags = flags | CC_RGBINIT;
    m_cc.lpCustColors = custom_colours;
}

INT_PTR CColorDialog::DoModal() {
    HWND owner = nullptr;
    CWnd::GetSafeOwner(m_pParentWnd, &owner);
    m_cc.hwndOwner = owner;
    return ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, HDC printer, CWnd* parent) {
    m_pParentWnd = parent;
    if (initial) m_lf = *initial;
    m_cf.hDC = printer;
    m_cf.lpLogFont = &m_lf;
    // The flag is added only when a font was passed in.
    m_cf.Flags = flags | (initial ? CF_INITTOLOGFONTSTRUCT : 0);
}

INT_PTR CFontDialog::DoModal() {
    HWND owner = nullptr;
    CWnd::GetSafeOwner(m_pParentWnd, &owner);
    m_cf.hwndOwner = owner;
    // Set again so the choice lands in this object's m_lf, whatever m_cf has held since
    // construction.
    m_cf.lpLogFont = &m_lf;
    return ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}
