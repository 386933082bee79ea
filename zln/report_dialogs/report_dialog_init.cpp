// The Create Report dialog's initialisation: edition, captions and icons, the model's pages and 3D-PDF
// buttons, the saved model view picture, the style pictures, and the report fonts made whole.
#include <string>
#include <tuple>

#include "platform/win/core/resources.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/language_handler.h"
#include "zln/foundation/trace/trace.h"
#include "zln/report_dialogs/report_dialog.h"
#include "zln/report_dialogs/report_dialog_hooks.h"
#include "zln/report_dialogs/report_font_globals.h"
#include "zln/report_docs/report_records.h"
#include "zln/report_docs/report_texts.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/application/skp_dll_app.h"

namespace zln {
namespace {

// Prepares the modal report window from the shared global table and the SketchUp model.
// OnInitDialog sets the order: report texts, the shared page and button arrays, then the saved
// picture, without which the dialog ends early. Page size and margins, geometry, controls and
// fonts follow, and the page list comes near the end.
constexpr const char* globals_dictionary = "zln_globals";
// Names numbered 1 to 999 can be accepted; reaching 1000 counts as failure.
constexpr int last_picture_number = 1000;

// The 3D-PDF editions make no other output and are never run from a batch.
bool is_3d_pdf_edition() {
    // Either name may carry the prefix, and only the start is compared, so other text may follow
    // it.
    const std::string prefix = "ZLN 3D PDF from";
    return get_skp_dll_app().app_name.starts_with(prefix) ||
           edition_text(edition_field::display_name).starts_with(prefix);
}

// Deletes the file of that name, never a folder.
void delete_picture_file(const std::string& path) {
    if (!does_folder_exist(path)) remove_file(path);
}

void set_icon(HWND window, WPARAM kind, HICON icon) {
    ::SendMessage(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
}

}  // namespace

// The Ruby command runs first because the count and names are then read from the global table.
// Empty names are skipped, so list positions can differ from key numbers: with a count of 3 and
// slu_model_pages_1 empty, page 2 lands at index 1.
void Czlr2pdfDlg::fill_model_pages() {
    auto& model_pages = get_pdf_shared_arrays().model_pages;
    model_pages.clear();
    run_rb_command("get_model_pages");
    const int count = global_variables().get_global_int("ilu_model_pages", 0, 0);
    for (int i = 0; i < count; ++i) {
        std::string name = global_variables().get_global_String(format("slu_model_pages_%d", i), 0, 0);
        if (!name.empty()) model_pages.push_back(name);
    }
}

// The count comes from the global table, but each button's fields come from the active model's
// attribute dictionary. A button lacking its label or data is dropped, so the list may be shorter
// than the count.
void Czlr2pdfDlg::fill_page_buttons() {
    auto& buttons = get_pdf_shared_arrays().buttons;
    buttons.clear();
    const int count = global_variables().get_global_int("i3dpdf_buttons", 0, 0);
    if (count <= 0) return;
    VALUE model = get_active_model();
    for (int i = 0; i < count; ++i) {
        auto text = [&](const char* key) {
            return cl_ruby::get_skp_attribute_String(model, globals_dictionary, format(key, i), "");
        };
        auto number = [&](const char* key) {
            return cl_ruby::get_skp_attribute_int(model, globals_dictionary, format(key, i), 0);
        };
        cl_pdf_button button;
        button.label = text("s3dpdf_button_name_%d");
        button.data = text("s3dpdf_button_data_%d");
        button.type = number("i3dpdf_button_type_%d");
        button.width = number("i3dpdf_button_wid_%d");
        button.height = number("i3dpdf_button_hgt%d");
        button.x = number("i3dpdf_button_x_%d");
        button.y = number("i3dpdf_button_y_%d");
        if (!button.label.empty() && !button.data.empty()) buttons.push_back(button);
    }
}

bool Czlr2pdfDlg::save_model_view_picture() {
    auto& table = global_variables();
    const std::string folder = get_temporary_directory();
    std::string path = folder + "ZLN_tplan_report_image.jpg";
    // The global is updated at each try, so after the loop it names the same file the picture is
    // saved to.
    table.set_global_String("szlreports_temp_image", path, 0);
    delete_picture_file(path);
    // A name still there after the delete is in use: the numbered names are tried in turn.
    int n = 0;
    while (does_file_exist(path, "", true) && n < last_picture_number) {
        ++n;
        path = format("%sZLN_tplan_report_image_%d.jpg", folder, n);
        table.set_global_String("szlreports_temp_image", path, 0);
        delete_picture_file(path);
    }
    if (n >= last_picture_number) {
        ZLN_TRACE("Czlr2pdfDlg::OnInitDialog", 2, 0);
        trace("Cannot save model image:\n%s.\n\nCannot load PDF Options dialog.", path);
        return false;
    }
    cl_ruby::save_model_image(path);
    // Reached only when a name was found; a failed opening leaves the earlier path in place.
    saved_model_image_path() = path;
    return true;
}

BOOL Czlr2pdfDlg::OnInitDialog() {
    write_report_text_files();
    CDialog::OnInitDialog();
    auto& table = global_variables();
    const bool partner = table.get_global_bool("btplan_is_qadro_5d", 0, 0);
    m_hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(partner ? partner_report_dialog_icon : report_dialog_icon));
    if (partner) set_icon(m_hWnd, ICON_SMALL, m_hIcon);
    convert_report_texts_to_rtf();
    const char* caption = partner ? " Qadro 5D - Attributes, Formatting and Other Options"
                                  : " Options for Tarnplan Reports and other tools";
    refresh_report_fields();
    fill_model_pages();
    fill_page_buttons();
    m_bLaunchReport = table.get_global_bool("btplan_launch_report", 0, 0);

    const bool three_d_edition = is_3d_pdf_edition();
    if (table.get_global_bool("bvyq_is_from_batch", 0, 0) || three_d_edition)
        ::ShowWindow(::GetDlgItem(m_hWnd, report_remake_button_id), SW_HIDE);
    SetWindowText(caption);

    // Without a picture name the dialog closes with IDCANCEL. The steps below are skipped, so no
    // page list is built and m_bInitialized stays false.
    if (!save_model_view_picture()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }

    ShowWindow(SW_SHOW);
    m_dScale = 1.0;
    // The page size is read first because the margin check compares the margins with m_dPageWidth
    // and m_dPageHeight.
    get_page_size();
    check_page_margins();
    set_icon(m_hWnd, ICON_BIG, m_hIcon);
    set_icon(m_hWnd, ICON_SMALL, m_hIcon);
    restore_window_geometry();
    create_page_setup_dlg();

    const char* image_set = partner ? "qadro5d" : "tplan";
    m_SaveStyleImage.load_from_application(image_set, partner ? "qadro5d_save24.png" : "wiz_save24.png");
    m_LoadStyleImage.load_from_application(image_set, partner ? "qadro5d_open24.png" : "wiz_open24.png");
    // A picture button shows its picture alone; its caption is its tool tip.
    for (auto [button, id, caption] : {std::tuple{&m_SaveStyleButton, report_save_style_button_id, "Save"},
                                       std::tuple{&m_LoadStyleButton, report_load_style_button_id, "Load"}}) {
        // A button that already has its window is not subclassed again, and one whose control is
        // absent stays unattached and gets no tool tip.
        if (!button->m_hWnd && ::GetDlgItem(m_hWnd, id)) button->SubclassDlgItem(id, this);
        if (button->m_hWnd) button->set_tooltip_text(caption);
    }

    restore_window_geometry();
    layout_controls();
    UpdateData(TRUE);
    if (!partner) ::SetDlgItemText(m_hWnd, report_styles_group_id, "Report Styles (*.qjs)");
    // Set after UpdateData(TRUE), which could otherwise replace it with the controls' choice;
    // UpdateData(FALSE) below passes it on to them.
    if (three_d_edition) m_nOutputFormat = 0;
    update_controls();
    check_fonts();
    ::SetDlgItemText(m_hWnd, report_create_button_id, "Create");
    // Tested once per opening: a batch file written later does not enable the button here.
    if (!does_file_exist(report_batch_folder() + "/batch_file.txt", "", true))
        ::EnableWindow(::GetDlgItem(m_hWnd, report_remake_button_id), FALSE);
    ::SetDlgItemText(m_hWnd, report_u3d_radio_id, language_handler().translate_c_string("CSV").c_str());
    UpdateData(FALSE);
    build_page_list();
    if (m_PageList.m_hWnd) m_PageList.SetFocus();
    m_bInitialized = true;
    return TRUE;
}

// A weight of 0 marks a font whose height may be an old code. Font 1 with height 3 and weight 0
// becomes 12 points at weight 600, while height 3 with weight 400 stays 3. A second run converts
// nothing again, since the weight is then no longer 0.
void Czlr2pdfDlg::check_fonts() {
    for (int n = 0; n <= 8; ++n) {
        report_font_values font = get_report_font_globals(n);
        // A font without a face is skipped before the write at the end, so its globals stay
        // untouched.
        if (font.face.empty()) {
            ZLN_TRACE("Czlr2pdfDlg::check_fonts", 1, 0);
            trace("%d. font face name is not set", n);
            continue;
        }
        if (font.weight == 0) {
            font.weight = 400;
            // Heights of 8 or more are already points: height 12 with weight 0 only gains weight
            // 400, without the bold or italic defaults below.
            if (font.height < 8) {
                // An old size code from before sizes were kept in points.
                switch (font.height) {
                case 7: font.height = 24; break;
                case 6: font.height = 20; break;
                case 5: font.height = 16; break;
                case 4: font.height = 14; break;
                case 3: font.height = 12; break;
                case 2: font.height = 10; break;
                // Takes codes 1 and 0 and anything negative.
                default: font.height = 8; break;
                }
                // These defaults apply only to converted codes. Font 5 with code 6 becomes 20
                // points, weight 400, italic.
                if (n == 0 || n == 1 || n == 3) font.weight = 600;
                if (n == 5) font.italic = 1;
            }
        } else if (font.height == 0) {
            // The weight is known here, so only the missing size is filled in.
            font.height = 12;
        }
        set_globals_from_font_params(n, font.face, font.height, font.weight, font.color, font.italic);
    }
}

}  // namespace zln
