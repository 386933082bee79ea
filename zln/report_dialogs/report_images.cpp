// The report dialog's picture checks and the update of its background preview and create button.
#include "zln/report_dialogs/report_images.h"

#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/report_dialogs/report_dialog.h"
#include "zln/report_dialogs/report_dialog_hooks.h"

namespace zln {
namespace {

bool names_existing_file(const std::string& path) { return !path.empty() && does_file_exist(path, "", true); }

// The create button's caption for each output format; any other format makes a PDF.
const char* create_caption(int output_format) {
    switch (output_format) {
    case 1: return "Create U3D";
    case 2: return "Create HTML";
    case 3: return "Create 3JS";
    default: return "Create PDF";
    }
}

}  // namespace

std::string installed_background_picture() { return get_installation_folder() + "/paper.png"; }
std::string installed_logo_picture() { return get_installation_folder() + "/logo.png"; }

void check_background_image_file() {
    auto& table = global_variables();
    if (!table.get_global_bool("btplan_background_image", 0, 0)) return;
    std::string full = table.get_global_String("tplan_bkgnd_image_file_full", 0, 0);
    // The result is dropped: the read is made for its side effect, as reading a missing global
    // creates it with its default.
    table.get_global_String("tplan_bkgnd_image_file_name", 0, 0);
    if (names_existing_file(full)) return;
    std::string installed = installed_background_picture();
    // Both globals change together, and only when the replacement exists, so the path and the name
    // go on naming the same picture.
    if (!does_file_exist(installed, "", true)) return;
    table.set_global_String("tplan_bkgnd_image_file_full", installed, 0);
    table.set_global_String("tplan_bkgnd_image_file_name", "paper.png", 0);
}

void check_logo_image_file() {
    auto& table = global_variables();
    std::string logo = table.get_global_String("tplan_logo_image_file", 0, 0);
    if (logo.empty() || logo == "use_appl_logo" || !does_file_exist(logo, "", true))
        table.set_global_String("tplan_logo_image_file", installed_logo_picture(), 0);
}

void run_report_dialog_construction_checks() {
    auto& table = global_variables();
    if (table.get_global_int("izlreports_page_image_type", 0, 0) == 2) {
        std::string folder = table.get_global_String("tplan_report_image_folder", 0, 0);
        std::string name = table.get_global_String("tplan_report_image_file_name", 0, 0);
        // Each half is tested before the two are joined, because an empty half would still give a
        // path that is not empty, such as "/" followed by the name.
        if (folder.empty() || name.empty() || !does_file_exist(folder + "/" + name, "", true))
            table.set_global_int("izlreports_page_image_type", 1, 0);
    }
    // Width and height are raised independently: a stored 900 x 500 becomes 900 x 700.
    if (table.get_global_int("ilu_tplan_rpt_dialog_wd", 0, 0) < 760) table.set_global_int("ilu_tplan_rpt_dialog_wd", 760, 0);
    if (table.get_global_int("ilu_tplan_rpt_dialog_ht", 0, 0) < 700) table.set_global_int("ilu_tplan_rpt_dialog_ht", 700, 0);
    // Only the marker is replaced here. An empty logo path, or one whose file is gone, passes
    // construction unchanged, although check_logo_image_file would replace it too.
    if (table.get_global_String("tplan_logo_image_file", 0, 0) == "use_appl_logo") check_logo_image_file();
    table.get_global_double("r3dpdf_light_distance_factor", 0, 0);
}

// Returns true only when a file was named and could not be opened, so that the caller shows the
// cleared members in the controls. An empty name also switches the background off, but returns
// false.
bool Czlr2pdfDlg::reload_background_image() {
    bool forgotten = false;
    if (!m_sBackgroundFile.empty()) {
        cl_input_file probe;
        if (!probe.open_binary(m_sBackgroundFile, true, __FILE__, __LINE__)) {
            m_sBackgroundFile.clear();
            m_sBackgroundFileName.clear();
            m_bBackgroundImage = FALSE;
            forgotten = true;
        } else {
            probe.close();
            prepare_background_image();
        }
    }
    if (m_sBackgroundFile.empty()) m_bBackgroundImage = FALSE;
    return forgotten;
}

void Czlr2pdfDlg::update_controls() {
    // UpdateData(FALSE) copies the members over what the controls hold, so it runs only when the
    // background was forgotten and the window exists.
    if (reload_background_image() && m_hWnd) UpdateData(FALSE);
    if (m_hWnd) ::SetDlgItemText(m_hWnd, report_create_button_id, create_caption(m_nOutputFormat));
}

void Czlr2pdfDlg::prepare_background_image() {
    m_BackgroundImage.load_file(m_sBackgroundFile, 0);
    if (const auto& read = get_report_dialog_hooks().background_picture_read) read(m_sBackgroundFile);
    const int w = m_BackgroundImage.width();
    // A page without a size has no aspect to match: the picture is kept as loaded.
    if (w > 0 && m_dPageWidth > 0 && m_dPageHeight > 0) {
        const double r = m_dPageHeight / m_dPageWidth;
        // The picture keeps its width and takes the page's aspect. For a page of 210 x 297 a
        // picture 1000 wide becomes 1000 x 1414, and in landscape 1414 x 1000.
        const int scaled = static_cast<int>(w * r);
        if (!m_bLandscape)
            m_BackgroundImage.resample(w, scaled, ::platform::image::resample_mode::nearest);
        else
            m_BackgroundImage.resample(scaled, w, ::platform::image::resample_mode::nearest);
    }
    // get_page_background_image compares this with m_bLandscape and prepares the picture again
    // when they differ.
    m_bBackgroundLoaded = m_bLandscape != 0;
}

// Paints over the picture in memory only. The file is untouched, and the next
// prepare_background_image loads the picture again.
void Czlr2pdfDlg::whiten_background_preview() {
    if (m_BackgroundImage.is_valid())
        m_BackgroundImage.fill_rect_colorref(0, 0, m_BackgroundImage.width(), m_BackgroundImage.height(),
                                             RGB(255, 255, 255));
}

}  // namespace zln
