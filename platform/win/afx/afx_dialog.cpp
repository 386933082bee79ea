// The class library's dialog and its value exchange.
#include "platform/win/afx/afx_dialog.h"

#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/win/afx/afx_app.h"
#include "platform/win/dialogs/dialog_state.h"
#include "platform/win/core/modal_loop.h"
#include "platform/win/core/resources.h"

// Makes dialog windows from templates, runs them modal or modeless, and moves values between
// controls and variables. Both ways of creation meet in make_window, which returns null for a null
// template and pairs begin_taking_next_window with end_taking_next_window even when creation
// throws. HandleInitDialog leads to UpdateData(FALSE), which loads the controls; OnOK calls
// UpdateData(TRUE) to store them before it ends the dialog. UpdateData gives DoDataExchange one
// CDataExchange, from which the DDX_ functions learn the direction and in which they leave the
// last control for Fail.
HWND CDialog::make_window(LPCDLGTEMPLATE dialog_template, HWND parent, bool show_when_made) {
    if (!dialog_template) return nullptr;
    begin_taking_next_window();
    HWND hwnd = nullptr;
    try {
        hwnd = zln::win::detail::create_dialog_window(dialog_template, nullptr, parent, nullptr, 0, show_when_made);
    } catch (...) {
        end_taking_next_window();
        throw;
    }
    end_taking_next_window();
    return hwnd;
}

// A help id set earlier is kept; only a zero one takes the template's id.
BOOL CDialog::Create(UINT template_id, CWnd* parent) {
    m_nIDTemplate = template_id;
    if (!m_nIDHelp) m_nIDHelp = template_id;
    return CreateIndirect(zln::win::find_dialog_resource(template_id), parent);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE dialog_template, CWnd* parent) {
    // A null parent leaves the one given to the constructor in force.
    if (parent) m_pParentWnd = parent;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    return make_window(dialog_template, owner, true) ? TRUE : FALSE;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE dialog_template, CWnd* parent) {
    m_lpDialogTemplate = dialog_template;
    if (parent) m_pParentWnd = parent;
    return dialog_template ? TRUE : FALSE;
}

INT_PTR CDialog::DoModal() {
    // A template set by InitModalIndirect wins over the resource id.
    LPCDLGTEMPLATE t = m_lpDialogTemplate ? m_lpDialogTemplate : zln::win::find_dialog_resource(m_nIDTemplate);
    HWND owner = nullptr;
    GetSafeOwner(m_pParentWnd, &owner);
    HWND hwnd = make_window(t, owner, false);
    if (!hwnd) return -1;
    INT_PTR result = -1;
    try {
        result = zln::win::run_modal_dialog(hwnd, owner);
    } catch (...) {
        // The window must not outlive this call, so it is destroyed on the exception path as well
        // as the normal one. IsWindow covers a dialog that was already destroyed while the loop
        // ran.
        if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
        throw;
    }
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// Nothing is exchanged here, so the variables keep the values they had.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The leading :: is needed: the plain name would find this member instead of the system function.
void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

// Only CUserException becomes FALSE; a std::logic_error from PrepareCtrl, DDX_Radio or DDX_Control
// passes through to the caller. There is no rollback: variables stored before the failing control
// keep their new values.
BOOL CDialog::UpdateData(BOOL save_and_validate) {
    CDataExchange dx(this, save_and_validate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

// The keys of the dialog's keyboard interface, for the dialog and every control in it.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg)) return TRUE;
    // Only keyboard messages go on to IsDialogMessage; mouse, paint and other messages are left to
    // normal dispatch.
    if (!msg || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

// The map is built once, on the first call, and links to the base class's map. The call must be
// qualified with CWnd::, or it would come back here. OnOK and OnCancel are virtual, so their
// entries reach a derived class's override.
const message_map* CDialog::GetMessageMap() const {
    static const message_map map{CWnd::GetMessageMap(),
                                 {
                                     on_message(WM_INITDIALOG, &CDialog::HandleInitDialog),
                                     on_command(IDOK, &CDialog::OnOK),
                                     on_command(IDCANCEL, &CDialog::OnCancel),
                                 }};
    return &map;
}

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control) throw std::logic_error("the dialog has no control " + std::to_string(id));
    // Set only after the control was found, and the edit mark is cleared so that Fail does not
    // send EM_SETSEL to a control that is no edit.
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail() {
    // Focus moves only when storing; a failure while loading just throws.
    if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
        ::SetFocus(m_hWndLastControl);
    }
    throw CUserException();
}

namespace {

std::string text_of(HWND control) {
    // One place more than the length, for the terminator GetWindowText writes. The string is then
    // cut to the count really copied, since the reported length may be larger than the text.
    std::string t(static_cast<size_t>(::GetWindowTextLength(control)) + 1, '\0');
    t.resize(static_cast<size_t>(::GetWindowText(control, t.data(), static_cast<int>(t.size()))));
    return t;
}

// The number the text holds, blanks around it allowed; false when it holds anything else.
template <class T>
bool parse_number(std::string t, T& out) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!t.empty() && blank(t.back())) t.pop_back();
    size_t first = 0;
    while (first < t.size() && blank(t[first])) ++first;
    const char* begin = t.data() + first;
    // from_chars takes a minus sign but no plus, so a plus is skipped here. Reading *begin is
    // valid even for an empty text, because the string ends in a terminator.
    if (*begin == '+') ++begin;
    const char* end = t.data() + t.size();
    if (begin == end) return false;
    auto [at, error] = std::from_chars(begin, end, out);
    // The whole text must be used up: "12abc" stops at 'a' and fails. A value out of range fails
    // too, as 3000000000 does for a 32-bit int, and so does "-5" for a UINT.
    return error == std::errc() && at == end;
}

template <class T>
void exchange_number(CDataExchange* dx, int id, T& value, const char* format, const char* complaint) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        char text[64];
        std::snprintf(text, sizeof text, format, value);
        ::SetWindowText(control, text);
        return;
    }
    T parsed{};
    // The message comes first and Fail second, so the focus returns to the control after the box
    // has closed. Fail never returns, hence value is assigned only from a good parse.
    if (!parse_number(text_of(control), parsed)) {
        AfxMessageBox(complaint, MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
    value = parsed;
}

template <class T>
void exchange_real(CDataExchange* dx, int id, T& value, int digits) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        char text[64];
        // The digits are those the type can hold faithfully: a float 0.1 is 0.100000001... as a
        // double, but with FLT_DIG (6) it shows as 0.1.
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        ::SetWindowText(control, text);
        return;
    }
    T parsed{};
    if (!parse_number(text_of(control), parsed)) {
        AfxMessageBox("Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
    value = parsed;
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = text_of(control);
    else
        ::SetWindowText(control, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value) { exchange_number(dx, id, value, "%d", "Please enter an integer."); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    exchange_number(dx, id, value, "%u", "Please enter a positive integer.");
}
void DDX_Text(CDataExchange* dx, int id, long& value) { exchange_number(dx, id, value, "%ld", "Please enter an integer."); }
void DDX_Text(CDataExchange* dx, int id, double& value) { exchange_real(dx, id, value, DBL_DIG); }
void DDX_Text(CDataExchange* dx, int id, float& value) { exchange_real(dx, id, value, FLT_DIG); }

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Walks the sibling windows from the first button to the next one with WS_GROUP. Other controls in
// between are skipped without being counted. With three buttons and the second checked, storing
// gives 1; loading -1 unchecks all three, as no index matches.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = dx->PrepareCtrl(id);
    if (!(::GetWindowLongPtr(first, GWL_STYLE) & WS_GROUP))
        throw std::logic_error("radio button " + std::to_string(id) + " does not start a group");
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND button = first; button; button = ::GetWindow(button, GW_HWNDNEXT)) {
        if (button != first && (::GetWindowLongPtr(button, GWL_STYLE) & WS_GROUP)) break;
        if (!(::SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessage(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Scroll(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, SBM_GETPOS, 0, 0));
    else
        ::SendMessage(control, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // UpdateData runs the same exchange many times, so an object that already has a window is left
    // alone.
    if (control.m_hWnd) return;
    HWND hwnd = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(hwnd)) throw std::logic_error("control " + std::to_string(id) + " has an object already");
}
