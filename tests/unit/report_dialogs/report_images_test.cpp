// The report dialog's picture checks, its construction checks and the update of its background
// preview picture and create button.
#include <filesystem>

#include "platform/win/core/dialog_template.h"
#include "platform/win/dialogs/dialog_api.h"
#include "report_dialog_fixture.h"
#include "zln/report_dialogs/report_images.h"

namespace zln {
namespace {

// Checks the code that decides which pictures a report uses and how the background is prepared.
// The two check functions and the dialog's constructor correct globals in place, while
// update_controls works on the dialog's members and its create button. The background and logo
// files are small pictures written into the temporary folder, and the installed ones are present
// only where a test copies them. The dialog is not opened; where a button is needed, the test
// lends it a bare window.
class report_images : public report_dialog_test {
protected:
    // A picture of that size in the test's folder.
    std::string picture(const std::string& name, int width, int height) {
        cl_ximage image(width, height, 24);
        std::string path = install.path(name);
        // An ASSERT cannot stand here because it returns without a value and this function returns
        // a string. A failed save is reported and the test goes on.
        EXPECT_TRUE(image.save_file(path, 4));
        return path;
    }
};

// The replacement needs three things at once: the flag is on, the named file is missing or not
// named, and paper.png is installed. If one is lacking, both globals stay as they were.
TEST_F(report_images, a_missing_background_becomes_the_installed_paper_only_when_it_is_switched_on_and_installed) {
    const std::string kept = picture("wall.png", 4, 4);
    const std::string gone = install.path("gone.png");
    struct background_case {
        const char* what;
        bool on;
        std::string full;
        bool paper_installed;
        std::string expected_full;
        const char* expected_name;
    } cases[] = {
        {"on, gone, installed", true, gone, true, installed("paper.png"), "paper.png"},
        {"on, empty, installed", true, "", true, installed("paper.png"), "paper.png"},
        {"off, gone, installed", false, gone, true, gone, "gone.png"},
        {"on, gone, not installed", true, gone, false, gone, "gone.png"},
        {"on, there", true, kept, true, kept, "gone.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have installed the paper. Removing a file that is not there is no
        // error, so this works for the first case too.
        std::filesystem::remove(installed("paper.png"));
        if (c.paper_installed) install_picture("paper.png");
        set("btplan_background_image", c.on);
        set("tplan_bkgnd_image_file_full", c.full);
        set("tplan_bkgnd_image_file_name", "gone.png");
        check_background_image_file();
        EXPECT_EQ(c.expected_full, text("tplan_bkgnd_image_file_full"));
        // In the last case the stored name does not match the existing wall.png on purpose: still
        // reading gone.png shows that neither global is touched when the file exists.
        EXPECT_EQ(c.expected_name, text("tplan_bkgnd_image_file_name"));
    }
}

// Nothing installs logo.png in this test, yet its path is written in three of the four cases. The
// background check differs, as it leaves the globals alone when its replacement is missing.
TEST_F(report_images, the_logo_falls_back_to_the_installed_path_even_when_that_is_missing) {
    const std::string kept = picture("mark.png", 4, 4);
    struct logo_case {
        const char* what;
        std::string logo;
        std::string expected;
    } cases[] = {
        {"the word", "use_appl_logo", installed("logo.png")},
        {"empty", "", installed("logo.png")},
        {"gone", install.path("gone.png"), installed("logo.png")},
        {"there", kept, kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set("tplan_logo_image_file", c.logo);
        check_logo_image_file();
        EXPECT_EQ(c.expected, text("tplan_logo_image_file"));
    }
}

// The constructor alone does these checks; no other method is called on the dialogs here. Page
// image type 2 needs a folder, a name and an existing file, and drops to 1 if one of them is
// missing.
TEST_F(report_images, construction_checks_the_page_picture_the_window_size_and_the_applications_logo) {
    const std::string folder = install.folder("scenes");
    picture("scenes/front.png", 4, 4);
    struct construction_case {
        const char* what;
        int type;
        std::string folder, name;
        int expected_type;
    } cases[] = {
        {"type 2, empty name", 2, folder, "", 1},
        {"type 2, empty folder", 2, "", "front.png", 1},
        {"type 2, missing file", 2, folder, "back.png", 1},
        {"type 2, existing picture", 2, folder, "front.png", 2},
        {"type 3 is not looked at", 3, "", "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set("izlreports_page_image_type", c.type);
        set("tplan_report_image_folder", c.folder);
        set("tplan_report_image_file_name", c.name);
        Czlr2pdfDlg dialog(report_dialog_template, nullptr);
        EXPECT_EQ(c.expected_type, number("izlreports_page_image_type"));
    }

    set("ilu_tplan_rpt_dialog_wd", 0);
    set("ilu_tplan_rpt_dialog_ht", 900);
    set("tplan_logo_image_file", "use_appl_logo");
    { Czlr2pdfDlg dialog(report_dialog_template, nullptr); }
    // Width and height are corrected separately: the 0 becomes 760, while the usable height of 900
    // is kept.
    EXPECT_EQ(760, number("ilu_tplan_rpt_dialog_wd"));
    EXPECT_EQ(900, number("ilu_tplan_rpt_dialog_ht"));
    EXPECT_EQ(installed("logo.png"), text("tplan_logo_image_file"));
    EXPECT_NE(nullptr, global_variables().lookup("r3dpdf_light_distance_factor"));

    // Only the word asks for the installed logo when the dialog is made.
    set("tplan_logo_image_file", install.path("gone.png"));
    { Czlr2pdfDlg dialog(report_dialog_template, nullptr); }
    // check_logo_image_file would replace this same missing path by the installed one; the
    // constructor leaves it alone.
    EXPECT_EQ(install.path("gone.png"), text("tplan_logo_image_file"));
}

// The picture keeps its 1000 pixels of width and takes its height from the page. Portrait Letter
// gives 1000 * 11 / 8.5 = 1294.1, cut to 1294. Landscape Letter gives 1000 * 8.5 / 11 = 772.7, cut
// to 772, and the sides then change places, so 772 by 1000 is expected. A page side of 0 or less
// leaves 1000 by 600, even in landscape.
TEST_F(report_images, update_controls_prepares_the_background_for_the_pages_aspect) {
    const std::string background = picture("paper_1000.png", 1000, 600);
    struct update_case {
        const char* what;
        std::string file;
        double width, height;
        bool landscape;
        int expected_width, expected_height;
        bool expected_loaded;
        bool expected_on;
    } cases[] = {
        {"landscape Letter", background, 11, 8.5, true, 772, 1000, true, true},
        {"portrait Letter", background, 8.5, 11, false, 1000, 1294, false, true},
        {"a page without width keeps the picture", background, 0, 11, false, 1000, 600, false, true},
        {"a page without height keeps the picture", background, 8.5, -1, true, 1000, 600, true, true},
        {"a file that cannot be read", install.path("gone.png"), 8.5, 11, false, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Czlr2pdfDlg dialog(report_dialog_template, nullptr);
        dialog.m_sBackgroundFile = c.file;
        dialog.m_sBackgroundFileName = "paper_1000.png";
        dialog.m_bBackgroundImage = TRUE;
        dialog.m_dPageWidth = c.width;
        dialog.m_dPageHeight = c.height;
        dialog.m_bLandscape = c.landscape;
        // Starts as the opposite of what is expected, so the check passes only if update_controls
        // really writes the flag.
        dialog.m_bBackgroundLoaded = !c.expected_loaded;
        dialog.update_controls();
        EXPECT_EQ(c.expected_width, dialog.m_BackgroundImage.width());
        EXPECT_EQ(c.expected_height, dialog.m_BackgroundImage.height());
        EXPECT_EQ(c.expected_on, dialog.m_bBackgroundImage != 0);
        // For a readable picture the flag ends equal to the landscape setting, not simply true:
        // both portrait cases expect false although the picture is there. An unreadable file
        // instead switches the background off and clears its path and name.
        if (c.expected_on) EXPECT_EQ(c.expected_loaded, dialog.m_bBackgroundLoaded);
        else EXPECT_EQ("", dialog.m_sBackgroundFile + dialog.m_sBackgroundFileName);
    }
}

TEST_F(report_images, the_create_button_names_the_output_format) {
    win::dialog_template form;
    form.style = WS_POPUP | WS_CAPTION;
    form.cx = 100, form.cy = 40;
    // The button starts with a caption that no case expects, so even the first case has to change
    // it.
    form.items = {win::child_item(WC_BUTTON, "Create Report", report_create_button_id, BS_PUSHBUTTON, 4, 4, 60, 14)};
    const auto bytes = win::build_dialog_template(form);
    HWND window = CreateDialogIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()), nullptr, nullptr, 0);
    ASSERT_NE(nullptr, window);
    // The numbers outside 0 to 3 fall back to PDF. The 4 comes right after 3JS, which shows that
    // the fallback writes its caption and does not just leave the old one.
    const std::pair<int, const char*> cases[] = {{0, "Create PDF"}, {1, "Create U3D"}, {2, "Create HTML"},
                                                 {3, "Create 3JS"}, {4, "Create PDF"}, {-1, "Create PDF"}};
    for (const auto& [format, caption] : cases) {
        SCOPED_TRACE(format);
        Czlr2pdfDlg dialog(report_dialog_template, nullptr);
        dialog.m_nOutputFormat = format;
        // update_controls finds the button through the dialog's window handle, so the bare window
        // is lent to it. The handle is taken back before the dialog goes out of scope, because its
        // destructor must not act on a window that the next case still uses.
        dialog.m_hWnd = window;
        dialog.update_controls();
        dialog.m_hWnd = nullptr;
        char text[64] = {};
        ::GetDlgItemText(window, report_create_button_id, text, sizeof text);
        EXPECT_STREQ(caption, text);
    }
    ::DestroyWindow(window);
}

}  // namespace
}  // namespace zln
