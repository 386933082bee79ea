#pragma once
// The common dialogs: the open and save file pickers, the folder browser and the colour dialog. Each
// is a modal window that the scripted user answers (an answer of its kind: a path, a colour, or cancel)
// and that, unanswered, is cancelled. Every request is recorded with what was asked for and chosen.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/afx/afx_dialog.h"
#include "platform/win/afx/cwnd.h"

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }
inline constexpr int MAX_PATH = 260;

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    const char* lpstrFilter = nullptr;  // pairs of display text and patterns, each ended by a zero; a zero ends all
    char* lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;  // 1 for the first pair
    char* lpstrFile = nullptr;  // in: the start file name; out: the chosen file(s)
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const char* lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

BOOL GetOpenFileName(OPENFILENAME* request);
BOOL GetSaveFileName(OPENFILENAME* request);
DWORD CommDlgExtendedError();

// The folder browser: the items it returns name folders, or shell places without a file-system path.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using BFFCALLBACK = int (*)(HWND browser, UINT message, LPARAM lparam, LPARAM data);

struct BROWSEINFO {
    HWND hwndOwner = nullptr;
    const ITEMIDLIST* pidlRoot = nullptr;
    char* pszDisplayName = nullptr;  // MAX_PATH characters
    const char* lpszTitle = nullptr;
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
    int iImage = 0;
};

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* request);
// FALSE for an item without a file-system path; path holds MAX_PATH characters.
BOOL SHGetPathFromIDList(const ITEMIDLIST* item, char* path);

// The shell's allocator, which frees what the browser returns.
struct IMalloc {
    virtual void* Alloc(std::size_t bytes) = 0;
    virtual void Free(void* memory) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IMalloc() = default;
};
HRESULT SHGetMalloc(IMalloc** allocator);
void CoTaskMemFree(void* memory);
HRESULT CoInitialize(void* reserved);
HRESULT OleInitialize(void* reserved);
void CoUninitialize();
void OleUninitialize();

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;  // 16 colours
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};
BOOL ChooseColor(CHOOSECOLOR* request);

// The class library's colour dialog: it starts at the given colour. A dialog as the others are, so it
// runs wherever a CDialog is run modally.
class CColorDialog : public CDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF colour) { m_cc.rgbResult = colour; }

    CHOOSECOLOR m_cc;
};

struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    LOGFONT* lpLogFont = nullptr;
    INT iPointSize = 0;
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
};
inline constexpr DWORD CF_SCREENFONTS = 0x1, CF_PRINTERFONTS = 0x2, CF_EFFECTS = 0x100,
                       CF_INITTOLOGFONTSTRUCT = 0x40, CF_TTONLY = 0x40000, CF_NOVECTORFONTS = 0x800;
// The user picks face, height, weight and italic; the colour comes back unchanged.
BOOL ChooseFont(CHOOSEFONT* request);

// The class library's font dialog: it starts at the given font (when there is one) and colour. A dialog
// as the others are, so it runs wherever a CDialog is run modally.
class CFontDialog : public CDialog {
public:
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_SCREENFONTS, HDC printer = nullptr,
                         CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    void GetCurrentFont(LOGFONT* font) const { *font = m_lf; }
    COLORREF GetColor() const { return m_cf.rgbColors; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;
};

namespace zln::win {

struct file_picker_record {
    bool is_save = false;
    HWND owner = nullptr;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // display text and patterns
    DWORD filter_index = 0;
    std::string default_extension;
    DWORD flags = 0;
    std::string initial_folder;
    std::string initial_file;
    bool chosen = false;
    std::string result;  // the path (or, for several files, the folder then the names, zero-separated)
};

struct folder_picker_record {
    HWND owner = nullptr;
    std::string title;
    UINT flags = 0;
    std::string start_selection;  // what the browser was asked to select first
    std::string status_text;      // the last status text shown
    bool ok_enabled = true;       // the OK button's state when the browser ended
    bool chosen = false;
    std::string result;
};

struct colour_dialog_record {
    HWND owner = nullptr;
    DWORD flags = 0;
    COLORREF initial = 0;
    bool chosen = false;
    COLORREF result = 0;
};

std::vector<file_picker_record> file_picker_records();
std::vector<folder_picker_record> folder_picker_records();
std::vector<colour_dialog_record> colour_dialog_records();

struct font_dialog_record {
    HWND owner = nullptr;
    DWORD flags = 0;
    LOGFONT initial;
    COLORREF colour = 0;
    bool chosen = false;
    LOGFONT result;
};
std::vector<font_dialog_record> font_dialog_records();
// The scripted answer's text for a chosen font: "height,weight,italic,face".
std::string font_answer_text(const LOGFONT& font);
// A scripted folder answer whose text starts with this names a shell place without a file-system path.
inline constexpr const char* shell_place_prefix = "::";
// Tests: SHGetMalloc fails as it does when the shell cannot start.
void set_shell_allocator_fails(bool fails);
void clear_common_dialog_records();

}  // namespace zln::win
