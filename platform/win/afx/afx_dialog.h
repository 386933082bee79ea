#pragma once
// The class library's dialog: a CWnd made from a template (a registered resource or one in memory),
// run modal (DoModal) or modeless (Create), with the default initialisation, OK and Cancel, the
// keyboard interface of dialogs, and value exchange between controls and variables (UpdateData and
// the DDX_ functions).
#include <stdexcept>
#include <string>

#include "platform/win/afx/cwnd.h"
#include "platform/win/dialogs/dialog_api.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT template_id, CWnd* parent = nullptr)
        : m_nIDHelp(template_id), m_nIDTemplate(template_id), m_pParentWnd(parent) {}

    // Modeless: the window is made (and shown when the template says WS_VISIBLE).
    using CWnd::Create;
    virtual BOOL Create(UINT template_id, CWnd* parent = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE dialog_template, CWnd* parent = nullptr);
    // Modal: the template to run, kept by the caller until DoModal returns.
    BOOL InitModalIndirect(LPCDLGTEMPLATE dialog_template, CWnd* parent = nullptr);
    // The value EndDialog was given; -1 when the dialog could not be made or its window went away.
    virtual INT_PTR DoModal();

    // Loads the controls from the variables; TRUE lets the dialog manager give the first control the focus.
    virtual BOOL OnInitDialog();
    // Stores the controls into the variables and ends with IDOK (a failed exchange keeps it open).
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);

    // FALSE when a control's text could not be read (the user has been told and the control has the focus).
    BOOL UpdateData(BOOL save_and_validate = TRUE);
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* control) {
        if (control) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
    }
    void SetDefID(UINT id) { ::SendMessage(m_hWnd, DM_SETDEFID, id, 0); }
    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
    void MapDialogRect(RECT* rect) const { ::MapDialogRect(m_hWnd, rect); }

    BOOL PreTranslateMessage(MSG* msg) override;
    const message_map* GetMessageMap() const override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    LRESULT HandleInitDialog(WPARAM wparam, LPARAM lparam);

private:
    HWND make_window(LPCDLGTEMPLATE dialog_template, HWND parent, bool show_when_made);
};

// A failed value exchange; UpdateData catches it.
class CUserException : public std::runtime_error {
public:
    CUserException() : std::runtime_error("value exchange failed") {}
};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL save_and_validate) : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    // The control of the id, remembered as the one a failure puts the focus on. A missing control is
    // a fault of the dialog's code: std::logic_error.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Puts the focus on the last control (an edit's text all selected) and throws CUserException.
    [[noreturn]] void Fail();
};

// Text: numbers in the C conventions; a text that is not a number of the kind tells the user and fails.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
// Check box state: 0, 1, or 2 for the third state.
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked radio button of the group that starts at the id (WS_GROUP); -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// The position of a scroll-bar control.
void DDX_Scroll(CDataExchange* dx, int id, int& value);
// Binds the object to the control (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
