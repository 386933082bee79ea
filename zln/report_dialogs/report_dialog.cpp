// The Create Report dialog: its template and window class, construction, value exchange, message map,
// Cancel, the members from the globals, and the modal run from Ruby.
#include "zln/report_dialogs/report_dialog.h"

#include <memory>

#include "platform/win/afx/message_map.h"
#include "platform/win/core/dialog_template.h"
#include "platform/win/core/resources.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/report_global_presets.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/ui/window_utilities.h"
#include "zln/report_dialogs/report_images.h"
#include "zln/report_docs/report_texts.h"
#include "zln/skp_ruby/application/skp_dll_app.h"

namespace zln {
namespace {

// Builds the template in memory. Positions and sizes are dialog units, not pixels, so they scale
// with the font set here. The loop at the end takes the visible style off the remake button and
// off every item whose id lies from the PDF to the HTML radio button, so a new item with an id in
// that range would start hidden too.
win::dialog_template report_dialog_form() {
    win::dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER | DS_SETFONT | DS_FIXEDSYS;
    t.title = "Create Report";
    // The window class must be registered under this name before the dialog is created; the
    // dialog's constructor sees to that.
    t.class_name = report_dialog_class_name;
    t.point_size = 8;
    t.face_name = "MS Shell Dlg";
    t.cx = 499, t.cy = 383;
    const DWORD tab = WS_TABSTOP;
    t.items = {
        win::child_item(WC_BUTTON, "Create Report", report_create_button_id, BS_OWNERDRAW | tab, 382, 350, 110, 26),
        win::child_item(WC_BUTTON, "Remake with Old Geometry", report_remake_button_id, BS_DEFPUSHBUTTON | tab, 382,
                        332, 110, 14),
        win::child_item(WC_BUTTON, "Show report when complete", report_show_when_done_id, BS_AUTOCHECKBOX | tab, 382,
                        322, 110, 10),
        win::child_item(WC_LISTVIEW, "", report_page_list_id,
                        LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_BORDER | tab, 7, 7,
                        110, 290),
        win::child_item(WC_BUTTON, "", report_browse_button_id, BS_OWNERDRAW | tab, 350, 350, 20, 16),
        win::child_item(WC_STATIC, "", report_status_text_id, SS_LEFT, 130, 352, 215, 12),
        win::child_item(WC_BUTTON, "Output file", report_output_group_id, BS_GROUPBOX, 124, 338, 252, 38),
        win::child_item(WC_BUTTON, "Page", report_page_group_id, BS_GROUPBOX, 124, 3, 368, 315),
        win::child_item(WC_BUTTON, "Next", report_next_button_id, BS_PUSHBUTTON | tab, 64, 302, 50, 14),
        win::child_item(WC_BUTTON, "Previous", report_previous_button_id, BS_PUSHBUTTON | tab, 10, 302, 50, 14),
        win::child_item(WC_BUTTON, "Report Styles (*.qds)", report_styles_group_id, BS_GROUPBOX, 7, 322, 110, 54),
        win::child_item(WC_BUTTON, "", report_load_style_button_id, BS_OWNERDRAW | tab, 47, 336, 30, 30),
        win::child_item(WC_BUTTON, "", report_save_style_button_id, BS_OWNERDRAW | tab, 12, 336, 30, 30),
        win::child_item(WC_BUTTON, "PDF", report_pdf_radio_id, BS_AUTORADIOBUTTON | WS_GROUP | tab, 130, 322, 40, 10),
        win::child_item(WC_BUTTON, "U3D", report_u3d_radio_id, BS_AUTORADIOBUTTON, 172, 322, 40, 10),
        win::child_item(WC_BUTTON, "HTML", report_html_radio_id, BS_AUTORADIOBUTTON, 214, 322, 40, 10),
        win::child_item(WC_BUTTON, "Save CSV File", report_save_csv_button_id, BS_PUSHBUTTON | tab, 300, 322, 70, 14),
    };
    // Shown only when the dialog asks for them.
    for (auto& item : t.items)
        if (item.id == report_remake_button_id || (item.id >= report_pdf_radio_id && item.id <= report_html_radio_id))
            item.style &= ~WS_VISIBLE;
    return t;
}

// Registers the template while the library's statics are set up, before any dialog can ask for it.
// The variable exists only for this effect: the comma expression gives true whatever the
// registration returns.
[[maybe_unused]] const bool template_registered =
    (win::register_dialog_resource(report_dialog_template, report_dialog_form()), true);

// Does not own the dialog. It is set only while load_report_tab_dialog runs one, and null means
// that none is open.
Czlr2pdfDlg* open_report_dialog = nullptr;

// Clears the open dialog when the run ends, however it ends.
struct open_dialog_scope {
    explicit open_dialog_scope(Czlr2pdfDlg* dialog) { open_report_dialog = dialog; }
    ~open_dialog_scope() { open_report_dialog = nullptr; }
};

const char* logo_position_name(int position) {
    switch (position) {
    case 0: return "None";
    case 2: return "Upper Right";
    case 3: return "Lower Left";
    case 4: return "Lower Right";
    // Position 1 and every number not listed are shown as "Upper Left"; only 0 means no logo.
    default: return "Upper Left";
    }
}

}  // namespace

void register_report_dialog_class() {
    WNDCLASS existing{};
    // Every construction of the dialog comes through here, so a class that is already registered
    // is left as it is.
    if (GetClassInfo(nullptr, report_dialog_class_name, &existing)) return;
    WNDCLASS wc{};
    // A private class for a dialog needs the system's dialog procedure and the extra window bytes
    // that this procedure uses; without them the dialog would not work as one.
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = report_dialog_class_name;
    RegisterClass(&wc);
}

Czlr2pdfDlg* get_open_report_dialog() { return open_report_dialog; }

// Hands out the variable itself, so callers can also set the path. It belongs to the process, not
// to a dialog, and outlives each run.
std::string& saved_model_image_path() {
    static std::string path;
    return path;
}

Czlr2pdfDlg::Czlr2pdfDlg(UINT template_id, CWnd* parent) : CDialog(template_id, parent) {
    // Done at construction because the template names this class, and creating the window would
    // fail without it.
    register_report_dialog_class();
    m_hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(report_dialog_first_icon));
    run_report_dialog_construction_checks();
}

Czlr2pdfDlg::~Czlr2pdfDlg() { delete_page_setup_dlg(); }

const message_map* Czlr2pdfDlg::GetMessageMap() const {
    // Built once, on the first call, and shared by all instances. The base class's map is linked
    // in as the parent of these entries.
    static const message_map map{CDialog::GetMessageMap(), {
        on_message(WM_ENTERSIZEMOVE, &Czlr2pdfDlg::OnEnterSizeMove),
        on_message(WM_EXITSIZEMOVE, &Czlr2pdfDlg::OnExitSizeMove),
        on_control(BN_CLICKED, report_create_button_id, &Czlr2pdfDlg::OnBnClickedCreate),
        on_command(report_remake_button_id, &Czlr2pdfDlg::OnBnClickedRemake),
        on_command(report_load_style_button_id, &Czlr2pdfDlg::OnBnClickedLoadStyle),
        on_command(report_save_style_button_id, &Czlr2pdfDlg::OnBnClickedSaveStyle),
        on_command(report_pdf_radio_id, &Czlr2pdfDlg::OnBnClickedOutputType),
        on_command(report_u3d_radio_id, &Czlr2pdfDlg::OnBnClickedOutputType),
        on_command(report_html_radio_id, &Czlr2pdfDlg::OnBnClickedOutputType),
        on_notify(LVN_ITEMCHANGED, report_page_list_id, &Czlr2pdfDlg::OnLvnItemchangedPageList),
        on_command(report_previous_button_id, &Czlr2pdfDlg::OnBnClickedPrevious),
        on_command(report_next_button_id, &Czlr2pdfDlg::OnBnClickedNext),
    }};
    return &map;
}

void Czlr2pdfDlg::DoDataExchange(CDataExchange* dx) {
    // The list is bound only for this template and only when the control is really there, so a
    // dialog made from another template can go through the exchange without it.
    if (m_nIDTemplate == report_dialog_template && ::GetDlgItem(m_hWnd, report_page_list_id))
        DDX_Control(dx, report_page_list_id, m_PageList);
}

void Czlr2pdfDlg::OnCancel() {
    // Runs before the base class ends the dialog, while its pages still exist to be read.
    get_globals_from_dcl_dialogs();
    CDialog::OnCancel();
}

BOOL Czlr2pdfDlg::OnEraseBkgnd(CDC* dc) {
    BOOL erased = CWnd::OnEraseBkgnd(dc);
    // Drawn after the background has been erased, which would otherwise paint over the grip.
    draw_size_grip(this, dc);
    return erased;
}

std::string Czlr2pdfDlg::get_saved_model_image_path() const { return saved_model_image_path(); }

// Fills the members that the dialog starts from, so it has to run before DoModal. Values that are
// missing or out of range are replaced by usable ones on the way.
void Czlr2pdfDlg::set_dlg_members_from_tplan_globals() {
    auto& table = global_variables();
    m_sTitle = table.get_global_String("tplan_report_title", 0, 0);
    m_sHeading = table.get_global_String("tplan_report_heading", 0, 0);
    m_sIntro = table.get_global_String("tplan_report_intro", 0, 0);
    m_sCaption = table.get_global_String("tplan_report_caption", 0, 0);
    m_sBody = table.get_global_String("tplan_report_body", 0, 0);
    m_sTrailer = table.get_global_String("tplan_report_trailer", 0, 0);

    m_sLogoPosition = logo_position_name(table.get_global_int("izlreports_logo_pos", 0, 0));
    m_dLogoHeight = table.get_global_double("zlreports_logo_height", 0, 0);
    // A height of 0 or less cannot be drawn and becomes 1.0.
    if (m_dLogoHeight <= 0) m_dLogoHeight = 1.0;
    m_bLandscape = table.get_global_int("izlreports_page_orientation", 0, 0) != 0;
    // Trimmed first, so a size made only of blanks also falls back to "Letter".
    m_sPageSize = trim_blanks(table.get_global_String("tplan_page_size", 0, 0));
    if (m_sPageSize.empty()) m_sPageSize = "Letter";
    m_sLogoFile = table.get_global_String("tplan_logo_image_file", 0, 0);
    m_bShowLogoBorder = table.get_global_bool("btplan_logo_border", 0, 0);
    // The report dialog always lays out page data, whatever the 3D-PDF setting says.
    table.get_global_bool("b3dpdf_include_page_data", 0, 0);
    m_bIncludePageData = TRUE;

    const bool background_on = table.get_global_bool("btplan_background_image", 0, 0);
    const int tile = table.get_global_int("itplan_tile_background", 0, 0);
    check_background_image_file();
    std::string path = table.get_global_String("tplan_bkgnd_image_file_full", 0, 0);
    // A path to a file that no longer exists is treated like no path at all.
    if (!path.empty() && !does_file_exist(path, "", true)) path.clear();
    std::string name = path.empty() ? std::string() : get_file_name_part(path);
    // Without a usable file the name, the path and the switch are cleared together, so the switch
    // cannot be on with nothing to show.
    if (name.empty() || path.empty()) {
        m_sBackgroundFileName.clear();
        m_sBackgroundFile.clear();
        m_bBackgroundImage = FALSE;
    } else {
        m_sBackgroundFileName = name;
        m_sBackgroundFile = path;
        // With a file present, the stored setting decides whether the image is used.
        m_bBackgroundImage = background_on;
    }
    m_bTileBackground = tile != 0;

    // These start values are fixed and not read from globals, so each opening begins with them,
    // whatever the last run ended with.
    m_bLaunchReport = TRUE;
    m_bPageIsMetric = FALSE;
    m_bNoU3D = FALSE;
    m_bUseSketchUpImage = TRUE;
    m_bNoToggleButtons = 0;
    m_bCenterTrailer = 0;
    m_sUserImageFile.clear();
    // The preview's pictures are installed beside the library, in the application folder: found there
    // whatever the working folder is.
    m_sTemplateFolder = with_trailing_separator(get_application_folder());

    table.preset_global_bool("blu_apply_metric_25_4_factor", 7, false, 0, 0, 0, 0);
    table.preset_global_String("qjd_last_skp_file", 2, "", 0, 0, 0, 0);

    // Must come before the image height is checked, since the room below is worked out from the
    // page height.
    get_page_size();
    m_dImageHeight = table.get_global_double("rtplan_image_height", 0, 0);
    // The height between the margins: an 11 high page with margins of 1 and 1 leaves 9. An image
    // height of 9 is kept, while 9.5 or 0 becomes 4.0.
    const double room = m_dPageHeight - table.get_global_double("rlu_top_margin", 0, 0) -
                        table.get_global_double("rlu_bottom_margin", 0, 0);
    if (m_dImageHeight <= 0 || m_dImageHeight > room) m_dImageHeight = 4.0;
}

// Runs the dialog modally and returns when it is closed. Only one can be open at a time, and
// exceptions stop here, so none reaches the caller.
void load_report_tab_dialog() {
    if (Czlr2pdfDlg* open = open_report_dialog) {
        // A page's command asking for the dialog again: the running one is kept, never replaced.
        ZLN_TRACE("cl_tarn_plan_common::load_report_tab_dialog", 1, 0);
        trace("Report dialog already open");
        // The dialog object is known before its window is created, so the window is checked before
        // it is brought to the front.
        if (open->m_hWnd && ::IsWindow(open->m_hWnd)) {
            open->BringWindowToTop();
            open->SetForegroundWindow();
        }
        return;
    }
    try {
        // A global the pages read that nothing declared yet takes its preset, not the zero of a first read.
        preset_report_globals(0);
        // Both preparations come before the dialog is filled, because
        // set_dlg_members_from_tplan_globals reads the report texts and settings from the globals.
        convert_report_texts_to_rtf();
        HWND parent = get_skp_dll_app().get_sketchup_window();
        auto dialog = std::make_unique<Czlr2pdfDlg>(report_dialog_template, CWnd::FromHandle(parent));
        // Declared after the dialog and so destroyed before it: the open-dialog pointer is cleared
        // while the dialog still exists and never points to a deleted one.
        open_dialog_scope scope(dialog.get());
        dialog->set_dlg_members_from_tplan_globals();
        dialog->DoModal();
    } catch (const std::exception&) {
        ZLN_TRACE("cl_tarn_plan_common::load_report_tab_dialog", 2, 0);
        trace("Exception Error Opening Report dialog.");
    } catch (...) {
        // Catches what is not a standard exception; it is traced and not thrown on.
        ZLN_TRACE("cl_tarn_plan_common::load_report_tab_dialog", 2, 0);
        trace("Error while running dialog - application will close.");
    }
}

}  // namespace zln
