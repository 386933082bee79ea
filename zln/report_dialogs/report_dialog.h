#pragma once
// Czlr2pdfDlg, the modal "Create Report" window: the page list, the current page (a described
// sub-dialog) in the "Page" frame, the report style buttons and the output strips. Its pages run the
// report set-up command, which reaches the dialog through cl_report_dialog_link. Also the one open
// report dialog and the process-wide path of the model view picture it saves.
#include <array>
#include <string>
#include <vector>

#include "platform/gfx/afx_gdi.h"
#include "platform/win/afx/afx_dialog.h"
#include "zln/dialog_language/items/dialog_holder.h"
#include "zln/dialog_runtime/items/hover_button.h"
#include "zln/dialog_runtime/xlist/my_list_ctrl.h"
#include "zln/imaging/ximage.h"
#include "zln/report_docs/report_dialog_link.h"

namespace zln {

class cl_dynamic_dialog;
class cl_page_setup_dlg;

inline constexpr UINT report_dialog_template = 12096;
inline constexpr const char* report_dialog_class_name = "Czlr2pdfDlg";
inline constexpr int report_create_button_id = 1;
inline constexpr int report_remake_button_id = 41002;
inline constexpr int report_show_when_done_id = 1199;
inline constexpr int report_page_list_id = 5001;
inline constexpr int report_browse_button_id = 5578;
inline constexpr int report_status_text_id = 1035;
inline constexpr int report_output_group_id = 11018;
inline constexpr int report_page_group_id = 45075;
inline constexpr int report_next_button_id = 15786;
inline constexpr int report_previous_button_id = 15787;
inline constexpr int report_styles_group_id = 11022;
inline constexpr int report_load_style_button_id = 1036;
inline constexpr int report_save_style_button_id = 1201;
inline constexpr int report_pdf_radio_id = 1472;
inline constexpr int report_u3d_radio_id = 1473;
inline constexpr int report_html_radio_id = 1474;
inline constexpr int report_save_csv_button_id = 11019;
inline constexpr UINT report_dialog_icon = 4005;
inline constexpr UINT partner_report_dialog_icon = 4024;
inline constexpr UINT report_dialog_first_icon = 5100;

class Czlr2pdfDlg : public CDialog, public cl_report_dialog_link {
public:
    Czlr2pdfDlg(UINT template_id, CWnd* parent);
    ~Czlr2pdfDlg() override;

    const message_map* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Cancel and the close box: the loaded sub-dialogs' values into their globals, then the end.
    void OnCancel() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* draw) override;
    LRESULT OnEnterSizeMove(WPARAM wparam, LPARAM lparam);
    LRESULT OnExitSizeMove(WPARAM wparam, LPARAM lparam);

    // cl_report_dialog_link
    void update_controls() override;
    void set_dlg_members_from_tplan_globals() override;
    void get_page_size() override;
    void SetMarginText() override;
    void refresh_subdialogs() override;
    void refresh_output_choices() override;
    void show_page(std::string label) override;
    void layout_page_tabs(int tab) override;
    void make_report(int unused) override;
    void OnBnClickedPreview() override;
    bool has_page_setup_dialog() const override { return m_pPageSetupDlg != nullptr; }
    void show_logo_position() override;
    void reset_page_margins() override;
    BOOL get_no_toggle_buttons() const override { return m_bNoToggleButtons; }
    void set_no_toggle_buttons(BOOL value) override { m_bNoToggleButtons = value; }
    BOOL get_include_page_data() const override { return m_bIncludePageData; }
    void set_include_page_data(BOOL value) override { m_bIncludePageData = value; }
    BOOL get_landscape() const override { return m_bLandscape; }
    void set_landscape(BOOL value) override { m_bLandscape = value; }
    std::string get_page_size_name() const override { return m_sPageSize; }
    void set_page_size_name(const std::string& name) override { m_sPageSize = name; }
    std::string get_background_file() const override { return m_sBackgroundFile; }
    void set_background_file(const std::string& path) override { m_sBackgroundFile = path; }
    BOOL get_background_image() const override { return m_bBackgroundImage; }
    void set_background_image(BOOL on) override { m_bBackgroundImage = on; }
    void whiten_background_preview() override;
    std::string get_saved_model_image_path() const override;

    // Each report font 0 to 8 with old size codes and missing weights made whole.
    void check_fonts();

    // Operations of the dialog's other chapters (pages, sub-dialogs, layout, margins, drawing, create,
    // style files).
    void OnBnClickedCreate();
    void OnBnClickedRemake();
    void OnBnClickedLoadStyle();
    void OnBnClickedSaveStyle();
    void OnBnClickedOutputType() {}
    void OnLvnItemchangedPageList(NMHDR* nm, LRESULT* result);
    void OnBnClickedPrevious();
    void OnBnClickedNext();
    void build_page_list();
    void create_page_setup_dlg();
    void get_globals_from_dcl_dialogs();
    // The text page's rich-text boxes show the introduction and body documents without the heading and
    // trailer, which the page edits in boxes of their own (report_texts.h).
    void show_text_page_documents();
    // The text page's values into their globals, the heading and trailer put back into the two documents.
    void collect_text_page();
    void restore_window_geometry();
    void layout_controls();
    // Takes margins below 0 as 0, with the change shown; then refuses a page of m_dPageWidth by
    // m_dPageHeight that no PDF holds, named as the converter names it, keeping the margins; else resets
    // both sets of page distances, with the error shown, when two margins reach the page as the
    // converter counts them (whole points). False when refused. The opening and every report made here
    // run it.
    bool check_page_margins();
    // The working set into the set page data selects, the margins tab's fields shown again first when
    // refresh_first and the tab is loaded.
    void set_margin_globals_from_dialog_values(bool refresh_first) override;
    // The set page data selects into the working set, the tab left as it is: what the preview draws.
    void read_active_margins();
    // The model image height, in inches to two decimals, into its global; the page set-up tabs refreshed.
    void set_image_height_global();

    // Drawing: the style buttons' faces, and a copy of the background picture prepared for the page's
    // orientation (empty while no page width is known).
    cl_ximage get_page_background_image();
    // Loads m_BackgroundImage from m_sBackgroundFile and fits it to the page's aspect for its
    // orientation; a picture or page without a size is kept as loaded.
    void prepare_background_image();
    // The background picture reloaded when a file is named; a file that cannot be opened is forgotten
    // (both names emptied) and the background switched off, answering true. No file: background off.
    bool reload_background_image();

    // Loads the described dialog "tplan_" + name as a modeless child of the parent; null (the error
    // shown) when it did not load.
    cl_dynamic_dialog* load_subdlg(std::string name, CWnd* parent);
    // Makes a loaded page or strip a child of this dialog's frame: no sizing frame, no modal frame,
    // its parent dialog this one.
    void attach_subdlg(cl_dynamic_dialog* subdlg);
    // The bottom strip, loaded and attached when it is not there and has not failed to load before.
    cl_dynamic_dialog* load_bottom_strip(cl_dialog_holder& strip, bool& missing, const char* name);
    // The window of the page shown: its sub-dialog, or the page set-up dialog; null for none.
    CWnd* current_subdlg() const;
    // The page set-up tab member of that number (another number: tab 0).
    cl_dialog_holder& page_setup_tab(int tab);

    // The page set-up chapter's: the embedded page set-up dialog made as a child of this dialog (null
    // when its window could not be made), its window, and the preview's margin rectangle recomputed
    // for its present size.
    cl_page_setup_dlg* make_page_setup_dlg();
    CDialog* page_setup_window() const;
    void compute_preview_margin_rect();
    // Frees the page set-up dialog, its window first; the report dialog's end.
    void delete_page_setup_dlg();

    bool m_bInitialized = false;
    bool m_bInSizeMove = false;
    std::string m_sCurrentPage;
    int m_nCurrentPage = 0;
    int m_nPageCount = 0;
    // The page's sub-dialog, or the page set-up dialog while "PDF Page Layout" is shown (current_subdlg).
    cl_dialog_holder m_pCurrentSubdlg;
    bool m_bCurrentIsPageSetup = false;
    cl_dialog_holder m_pCurrentPageTab;
    std::string m_sLogoHeightText;
    std::string m_sImageHeightText;
    CMyListCtrl m_PageList;
    std::vector<std::string> m_asPageNames;
    CImageList m_ImageList;
    CImageList m_SmallImageList;
    int m_nImageTop = 0;
    int m_nImageBottom = 0;
    bool m_bRefreshing = false;
    cl_page_setup_dlg* m_pPageSetupDlg = nullptr;
    // The pages and strips are modeless dialogs of the dialog table, which free themselves when their
    // window goes; a holder is empty then, and the page is loaded anew when next shown.
    cl_dialog_holder m_pAttrDefsTab;
    cl_dialog_holder m_pAttributeTab;
    cl_dialog_holder m_pReportTab;
    cl_dialog_holder m_pFilterTab;
    cl_dialog_holder m_pTextTab;
    cl_dialog_holder m_pDocTab;
    cl_dialog_holder m_pSubstitutionsTab;
    cl_dialog_holder m_pProjectTab;
    cl_dialog_holder m_pOptionsTab;
    cl_dialog_holder m_pSupportFunctionsTab;
    cl_dialog_holder m_p3dpdfTab;
    cl_dialog_holder m_pFileTypeSubdlg;
    cl_dialog_holder m_pFileNameSubdlg;
    cl_dialog_holder m_pPageTabs;
    cl_dialog_holder m_pPageLayoutTab;
    cl_dialog_holder m_pPageMarginsTab;
    cl_dialog_holder m_pPageImagesTab;
    cl_dialog_holder m_pPageSetupTab;
    cl_dialog_holder m_pPageButtonsTab;
    // A bottom strip whose description did not load is not tried again while the dialog is open, so
    // that a resize drag does not show its error on every step.
    bool m_bFileTypeSubdlgMissing = false;
    bool m_bFileNameSubdlgMissing = false;
    std::array<cl_ximage, 20> m_PageImages;
    int m_nPageTabsHeight = 0;
    BOOL m_bNoToggleButtons = 0;
    BOOL m_bCenterTrailer = 0;
    int m_nOutputFormat = 0;  // 0 PDF, 1 U3D, 2 HTML, 3 3JS
    std::string m_sTemplateFolder;  // the application folder, with its separator: the preview's pictures
    std::string m_sTitle, m_sHeading, m_sIntro, m_sCaption, m_sBody, m_sTrailer;
    std::string m_sLogoFile;
    std::string m_sUserImageFile;
    BOOL m_bLaunchReport = 0;
    double m_dLogoHeight = 1.0;  // inches
    BOOL m_bPageIsMetric = 0;
    double m_dScale = 1.0;
    BOOL m_bLandscape = 0;
    std::string m_sPageSize;
    // A Letter page until the page size is first read, so that no ratio of the two is ever 0 / 0.
    double m_dPageWidth = 8.5;
    double m_dPageHeight = 11;
    BOOL m_bShowLogoBorder = 0;
    BOOL m_bNoU3D = 0;
    BOOL m_bUseSketchUpImage = 0;
    double m_dImageHeight = 4.0;  // inches
    BOOL m_bTileBackground = 0;
    BOOL m_bIncludePageData = 0;
    BOOL m_bBackgroundImage = 0;
    std::string m_sBackgroundFileName, m_sBackgroundFile;
    cl_ximage m_BackgroundImage;
    cl_ximage m_LogoCornerImage;
    bool m_bBackgroundLoaded = false;  // true: m_BackgroundImage was prepared for a landscape page
    std::string m_sLogoPosition = "Upper Left";
    cl_ximage m_SaveStyleImage;
    CHoverButton m_SaveStyleButton;
    cl_ximage m_LoadStyleImage;
    CHoverButton m_LoadStyleButton;
    cl_ximage m_LogoImage;
    cl_ximage m_PageImage;
    HICON m_hIcon = nullptr;

private:
    // OnInitDialog's steps of its own.
    void fill_model_pages();
    void fill_page_buttons();
    // Selects and shows the page m_nCurrentPage ("Previous" and "Next").
    void go_to_current_page();
    // False when no free picture name was found (the error is shown).
    bool save_model_view_picture();
};

// Builds the dialog on SketchUp's main window, fills it from the globals and runs it; returns when it
// has closed and been deleted. Nothing thrown during the run escapes. While a report dialog is open a
// second call only brings that one to the front.
void load_report_tab_dialog();

// The report dialog while it exists, else null.
Czlr2pdfDlg* get_open_report_dialog();

// The model view picture the report dialog last had saved; kept after it closes.
std::string& saved_model_image_path();

// The page the dialog showed last and the page set-up tab (0 to 4) shown last, kept from one opening to
// the next while the library is loaded.
int& last_report_page();
int& last_page_setup_tab();

// Registers the dialog's window class ("Czlr2pdfDlg") when it is not registered.
void register_report_dialog_class();

}  // namespace zln
