// The Create Report dialog opened through the bridge as Ruby opens it: its window, both editions'
// captions, icons and pictures, the open dialog while it runs, a nested open, and failures during the run.
#include <filesystem>
#include <stdexcept>

#include "platform/gfx/window_painting.h"
#include "platform/win/core/resources.h"
#include "png_reference.h"
#include "report_dialog_session_fixture.h"
#include "zln/foundation/files/folders.h"
#include "zln/report_docs/report_records.h"
#include "zln/skp_ruby/method_table/ruby_methods.h"

namespace zln {
namespace {

// Opens the Create Report dialog through do_load_dialog and checks it while it runs and after it
// has gone. run_session queues a step and a close before it opens the dialog, so checks inside a
// step see the live window and checks after the call see what is left. Tests where opening fails
// call do_load_dialog directly, since there is nothing to close. The call returns 1 even for a
// refused or failed opening, so those tests tell the outcomes apart by traces and by
// get_open_report_dialog.
struct edition_case {
    const char* what;
    bool partner;
    const char* caption;
    UINT icon;
    const char* styles_caption;
    const char* reference;
};

TEST_F(report_dialog_session, each_edition_opens_with_its_caption_icon_and_style_pictures) {
    const edition_case cases[] = {
        {"product", false, " Options for Tarnplan Reports and other tools", report_dialog_icon, "Report Styles (*.qjs)",
         "tests/unit/report_dialogs/references/report_dialog.png"},
        {"partner", true, " Qadro 5D - Attributes, Formatting and Other Options", partner_report_dialog_icon,
         "Report Styles (*.qds)", "tests/unit/report_dialogs/references/report_dialog_partner.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set("btplan_is_qadro_5d", c.partner);
        int refreshed = 0;
        // Has to be set before the session, because the fields are refreshed in the course of
        // opening. The count is read after the dialog has closed and so covers the whole run.
        get_report_dialog_hooks().refresh_report_fields = [&refreshed] { ++refreshed; };
        run_session([&](Czlr2pdfDlg& dialog) {
            char class_name[64] = {};
            ::GetClassName(dialog.m_hWnd, class_name, sizeof class_name);
            EXPECT_STREQ(report_dialog_class_name, class_name);
            EXPECT_EQ(c.caption, window_text(dialog.m_hWnd));
            // LoadIcon hands out a shared icon, so loading the same resource again gives the same
            // handle and the handles can be compared directly.
            HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(c.icon));
            EXPECT_EQ(icon, dialog.m_hIcon);
            EXPECT_EQ(reinterpret_cast<LRESULT>(icon), ::SendMessage(dialog.m_hWnd, WM_GETICON, ICON_BIG, 0));
            EXPECT_EQ(reinterpret_cast<LRESULT>(icon), ::SendMessage(dialog.m_hWnd, WM_GETICON, ICON_SMALL, 0));
            EXPECT_EQ(c.styles_caption, window_text(::GetDlgItem(dialog.m_hWnd, report_styles_group_id)));
            EXPECT_EQ("Create", window_text(::GetDlgItem(dialog.m_hWnd, report_create_button_id)));
            // The control's id speaks of U3D, but its caption in both editions is CSV.
            EXPECT_EQ("CSV", window_text(::GetDlgItem(dialog.m_hWnd, report_u3d_radio_id)));
            EXPECT_EQ(24, dialog.m_SaveStyleImage.width());
            EXPECT_EQ(24, dialog.m_LoadStyleImage.width());
            // The style buttons show their pictures alone; their captions are their tool tips.
            for (auto [button, caption] : {std::pair{&dialog.m_SaveStyleButton, "Save"}, std::pair{&dialog.m_LoadStyleButton, "Load"}}) {
                ASSERT_NE(nullptr, button->m_hWnd) << caption;
                std::string tip;
                button->tool_tip.GetText(tip, button, 1);
                EXPECT_EQ(caption, tip);
            }
            EXPECT_TRUE(dialog.m_bInitialized);
            // FromHandlePermanent finds a wrapper that is already attached and makes no temporary
            // one. Equality therefore proves that m_PageList itself is bound to the list control.
            EXPECT_EQ(&dialog.m_PageList, CWnd::FromHandlePermanent(::GetDlgItem(dialog.m_hWnd, report_page_list_id)));
            EXPECT_EQ((std::vector<std::string>{"Front", "Back"}), get_pdf_shared_arrays().model_pages);
            HBITMAP drawing = gfx::render_window_to_bitmap(dialog.m_hWnd);
            // An EXPECT and not an ASSERT: an ASSERT would leave the step on a mismatch and skip
            // the release of the bitmap.
            EXPECT_TRUE(test::matches_reference(drawing, c.reference));
            ::DeleteObject(drawing);
        });
        EXPECT_EQ(1, refreshed);
    }
}

TEST_F(report_dialog_session, a_nested_open_is_refused_and_leaves_the_running_dialog_whole) {
    run_session([this](Czlr2pdfDlg& dialog) {
        // The outer opening has traced its own lines. Clearing them ties the line found below to
        // the nested call.
        traces.clear();
        EXPECT_EQ(1u, get_skp_dll_app().do_load_dialog("tplan_report_tabs", "", ""));
        EXPECT_EQ(&dialog, get_open_report_dialog());
        EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
        EXPECT_TRUE(traces.has_line("Report dialog already open"));
        EXPECT_EQ(-1, traces.error_kind("Report dialog already open")) << "a log line, not an error";
    });
}

TEST_F(report_dialog_session, a_page_finds_the_report_dialog_as_its_parent_and_nothing_else) {
    EXPECT_EQ(nullptr, find_report_dialog_link(nullptr));
    // A dialog with no parent and a page on an ordinary parent must both give null; having a
    // parent is not enough, it must be the report dialog.
    cl_dynamic_dialog* plain = open(make_dialog("tplan_plain_parent"));
    cl_dynamic_dialog* on_plain = open(make_dialog("tplan_page_on_plain", plain));
    EXPECT_EQ(nullptr, find_report_dialog_link(on_plain));
    EXPECT_EQ(nullptr, find_report_dialog_link(plain));
    on_plain->DestroyWindow();
    plain->DestroyWindow();
    run_session([](Czlr2pdfDlg& dialog) {
        cl_dynamic_dialog* page = open(make_dialog("tplan_page_images_tab", &dialog));
        EXPECT_EQ(static_cast<cl_report_dialog_link*>(&dialog), find_report_dialog_link(page));
        page->DestroyWindow();
    });
}

// The hook throws while the dialog is opening. A std::exception and a thrown int end in different
// messages, and neither may escape do_load_dialog, which still returns 1.
TEST_F(report_dialog_session, a_failure_during_the_run_is_traced_and_the_dialog_is_gone) {
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"Exception Error Opening Report dialog.", [] { throw std::runtime_error("definitions unreadable"); }},
        {"Error while running dialog - application will close.", [] { throw 7; }},
    };
    for (const auto& [text, failure] : failures) {
        SCOPED_TRACE(text);
        get_report_dialog_hooks().refresh_report_fields = failure;
        EXPECT_EQ(1u, get_skp_dll_app().do_load_dialog("tplan_report_tabs", "", ""));
        EXPECT_EQ(2, traces.error_kind(text));
        EXPECT_EQ(nullptr, get_open_report_dialog());
        // The open-dialog pointer could be reset while the window stayed behind, so the window
        // itself is looked for as well.
        EXPECT_EQ(nullptr, win::find_window(win::window_of_class(report_dialog_class_name)));
        traces.clear();
    }
}

TEST_F(report_dialog_session, without_a_free_picture_name_the_dialog_ends_as_cancelled) {
    // Folders of those names cannot be deleted, as files another program holds open.
    const std::string folder = get_temporary_directory();
    std::filesystem::create_directories(folder + "ZLN_tplan_report_image.jpg");
    // Together with the plain name above this takes 1000 names, the numbered ones running from _1
    // to _999. One name left free would let the dialog open, and with no close queued the call
    // would not return by itself.
    for (int n = 1; n < 1000; ++n)
        std::filesystem::create_directories(folder + "ZLN_tplan_report_image_" + std::to_string(n) + ".jpg");
    int refreshed = 0;
    get_report_dialog_hooks().refresh_report_fields = [&refreshed] { ++refreshed; };
    EXPECT_EQ(1u, get_skp_dll_app().do_load_dialog("tplan_report_tabs", "", ""));
    // The fields are refreshed once although the dialog does not come up.
    EXPECT_EQ(1, refreshed);
    EXPECT_EQ(2, traces.error_kind("Cannot save model image:\n"));
    EXPECT_EQ(2, traces.error_kind("Cannot load PDF Options dialog."));
    EXPECT_EQ(nullptr, get_open_report_dialog());
    // The search for a name fails before the script is asked to save the model image, so no such
    // call is recorded.
    EXPECT_EQ("[]", ruby_text("ExtensionScripts.calls.select { |c| c[0] == :save_model_image }.inspect"));
}

}  // namespace
}  // namespace zln
