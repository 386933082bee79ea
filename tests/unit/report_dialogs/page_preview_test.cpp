// The page set-up dialog's live preview: the page fitted into the control, the margin rectangle in
// pixels, the handles' hit test, the drags of the scripted user's mouse and the pictures drawn.
#include <cmath>
#include <filesystem>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/window_painting.h"
#include "platform/win/core/resources.h"
#include "platform/win/core/scripted_user.h"
#include "png_reference.h"
#include "report_dialog_session_fixture.h"
#include "trace_capture.h"
#include "zln/report_dialogs/page_setup_dialog.h"

namespace zln {
namespace {

// The order, left, right, top, bottom, is the one set_margins takes its arguments in. Each name
// must keep its four-character "rlu_" prefix, which set_margins skips to build the second name.
constexpr const char* preview_margins[4] = {"rlu_left_margin", "rlu_right_margin", "rlu_top_margin", "rlu_bottom_margin"};

// The fixture shared by these tests. A test sets global variables, then passes run_steps a list of
// steps that run while the report dialog is open; each step checks what the last one caused and
// queues the next mouse input.
class page_preview : public report_dialog_session {
protected:
    static double global(const char* name) { return global_variables().get_global_double(name, 0, 0); }
    // Writes each margin under two names, so both hold the same value: 0.5 for the left goes to
    // "rlu_left_margin" and, with the first four characters skipped, to "rzlreports_left_margin".
    // The arguments run left, right, top, bottom.
    static void set_margins(double l, double r, double t, double b) {
        const double values[] = {l, r, t, b};
        for (int i = 0; i < 4; ++i) {
            set(preview_margins[i], values[i]);
            global_variables().set_global_double(std::string("rzlreports_") + (preview_margins[i] + 4), values[i], 0);
        }
    }
    // The preview control's window origin on the screen.
    static POINT preview_origin(cl_page_setup_dlg& embedded) {
        // Handle positions are pixels within the control, while the cursor and the queued mouse
        // input use screen pixels, so the tests add this origin to every handle they aim at.
        RECT window{};
        ::GetWindowRect(::GetDlgItem(embedded.m_hWnd, page_setup_preview_id), &window);
        return POINT{window.left, window.top};
    }
    // Compares cursors by resource identifier, so that an expected cursor can be loaded separately
    // in the test and still be matched with the one now shown.
    static UINT cursor_id() { return cursor_resource_id(::GetCursor()); }
    // The application folder as installed: the product's descriptions (its "appl" folder) beside the
    // library and the pictures each test installs there. The dialog finds the pictures there whatever
    // the working folder is.
    void start_in_the_installation_folder() {
        // Throws if the link cannot be made, for instance because it is already there, so a test
        // calls this once, before its first run_steps.
        std::filesystem::create_directory_symlink(std::string(ZLN_SOURCE_DIR) + "/appl", installed("appl"));
        // The hook captures the fixture and asks for the folder at each call, so it must not be
        // called once the test object is gone.
        get_application_hooks().application_folder_override = [this] { return installed(""); };
    }
    // Opens the report dialog on the page layout; each step gets the dialog after the scripted user
    // performed what the previous step queued.
    void run_steps(std::vector<std::function<void(Czlr2pdfDlg&)>> steps) {
        // The step list and the function that walks it are held by shared pointers, because copies
        // of the queued function must all work on the same remaining steps.
        auto remaining = std::make_shared<std::vector<std::function<void(Czlr2pdfDlg&)>>>(std::move(steps));
        auto next = std::make_shared<std::function<void()>>();
        *next = [remaining, next] {
            // The dialog is looked up anew for each step. When it is gone, or no step is left, a
            // close is queued in place of another step, which ends the run.
            Czlr2pdfDlg* open = get_open_report_dialog();
            if (!open || remaining->empty()) {
                win::queue_close(win::window_of_class(report_dialog_class_name));
                return;
            }
            // The step is copied out before the erase, which destroys the stored function.
            auto step = remaining->front();
            remaining->erase(remaining->begin());
            // Messages still waiting, such as the repaint a previous step asked for with
            // InvalidateRect, are handled first, so the step reads positions that are up to date.
            win::pump_pending_messages();
            step(*open);
            // Queued after the step has run, so that the mouse input the step queued comes before
            // the next step.
            then("next step", *next);
        };
        // This is queued before the dialog is loaded below, since the steps have to run while that
        // call is still in progress.
        then("open the page layout", [next] {
            if (Czlr2pdfDlg* open = get_open_report_dialog()) {
                open->show_page("PDF Page Layout");
                win::pump_pending_messages();
            }
            (*next)();
        });
        EXPECT_EQ(1u, get_skp_dll_app().do_load_dialog("tplan_report_tabs", "", ""));
    }
};

TEST_F(page_preview, the_page_is_fitted_into_the_control_and_the_margins_become_pixel_edges) {
    set_margins(0.5, 0.5, 0.25, 0.25);
    run_steps({[](Czlr2pdfDlg& dialog) {
        cl_page_setup_dlg& embedded = *dialog.m_pPageSetupDlg;
        HWND preview = ::GetDlgItem(embedded.m_hWnd, page_setup_preview_id);
        struct fit_case {
            double width, height;
            RECT expected;
        };
        // Traced for the first case: the height limits the scale to 468 / 11 = 42.55 pixels a
        // unit, the width takes 8.5 x 42.55 = 361.6, and int(400 - 361.6) = 38 is split into 19 on
        // each side, giving 19 to 381.
        const fit_case cases[] = {
            {8.5, 11, RECT{19, 0, 381, 468}},   // narrower than the control: 38 pixels off the sides
            {11, 8.5, RECT{0, 79, 400, 389}},   // landscape: int(468 - 400 x 8.5 / 11) = 158 off top and bottom
        };
        for (const auto& c : cases) {
            dialog.m_dPageWidth = c.width, dialog.m_dPageHeight = c.height;
            // The item is built by hand and OnDrawItem called directly, so the control area is 400
            // by 468 whatever size the real control has on the screen.
            DRAWITEMSTRUCT draw{};
            draw.hwndItem = preview;
            draw.hDC = ::GetDC(preview);
            draw.rcItem = RECT{0, 0, 400, 468};
            embedded.OnDrawItem(page_setup_preview_id, &draw);
            ::ReleaseDC(preview, draw.hDC);
            EXPECT_EQ(c.expected.left, embedded.m_rcPage.left) << c.width;
            EXPECT_EQ(c.expected.top, embedded.m_rcPage.top) << c.width;
            EXPECT_EQ(c.expected.right, embedded.m_rcPage.right) << c.width;
            EXPECT_EQ(c.expected.bottom, embedded.m_rcPage.bottom) << c.width;
        }
        // The loop ended on the landscape page, so the portrait size and its fitted rectangle are
        // put back before the margins are computed.
        dialog.m_dPageWidth = 8.5, dialog.m_dPageHeight = 11;
        embedded.m_rcPage = RECT{19, 0, 381, 468};
        embedded.compute_margin_rect();
        const double s = 468 / 11.0;
        EXPECT_DOUBLE_EQ(s, embedded.m_dPixelsPerUnit);
        // The margin's offset is truncated, not the edge. With s = 42.55, int(21.27) = 21 gives a
        // left edge of 40 and a right edge of 381 - 21 = 360, where truncating 359.7 itself would
        // give 359. Top and bottom become 10 and 468 - 10 = 458.
        EXPECT_EQ(19 + static_cast<int>(s * 0.5), embedded.m_nMarginLeft);
        EXPECT_EQ(381 - static_cast<int>(s * 0.5), embedded.m_nMarginRight);
        EXPECT_EQ(static_cast<int>(s * 0.25), embedded.m_nMarginTop);
        EXPECT_EQ(468 - static_cast<int>(s * 0.25), embedded.m_nMarginBottom);

        // A page without height leaves the rectangle and the scale as they are.
        dialog.m_dPageHeight = 0;
        // A rectangle unlike the one before, so that any recomputation would show in the scale and
        // the left edge checked next.
        embedded.m_rcPage = RECT{0, 0, 100, 100};
        embedded.compute_margin_rect();
        EXPECT_DOUBLE_EQ(s, embedded.m_dPixelsPerUnit);
        EXPECT_EQ(19 + static_cast<int>(s * 0.5), embedded.m_nMarginLeft);
        dialog.m_dPageHeight = 11;

        // Without a page width nothing is drawn.
        zln_test::trace_capture traces;
        dialog.m_dPageWidth = 0;
        // Emptied so that a right edge still at 0 proves the page was not fitted; the portrait
        // page would have set it to 381.
        embedded.m_rcPage = RECT{};
        DRAWITEMSTRUCT draw{};
        draw.hwndItem = preview;
        draw.rcItem = RECT{0, 0, 400, 468};
        embedded.OnDrawItem(page_setup_preview_id, &draw);
        EXPECT_EQ(0, embedded.m_rcPage.right);
        dialog.m_dPageWidth = 8.5;

        // Margins wider or higher than the page, which no report is made with, keep the frame on the page
        // picture: an edge goes no further than the page's other side, nor outside it for a negative margin.
        const struct {
            // In the first case the top margin of 20 is 850 pixels and stops at 468, below the
            // bottom edge at 458: each edge is limited to the page by itself, and they may cross.
            // In the second, the left stops at 19, the right at 19 and the bottom at 0. A margin
            // of 1e300 fits no int, so the limit has to act before the conversion.
            double l, r, t, b;
            RECT frame;
        } too_great[] = {
            {0.5, 0.5, 20, 0.25, RECT{19 + static_cast<int>(s * 0.5), 468, 381 - static_cast<int>(s * 0.5), 468 - static_cast<int>(s * 0.25)}},
            {-1, 30, 0.25, 1e300, RECT{19, static_cast<int>(s * 0.25), 19, 0}},
        };
        for (const auto& c : too_great) {
            set_margins(c.l, c.r, c.t, c.b);
            embedded.m_rcPage = RECT{19, 0, 381, 468};
            embedded.compute_margin_rect();
            EXPECT_EQ(c.frame.left, embedded.m_nMarginLeft) << c.t;
            EXPECT_EQ(c.frame.top, embedded.m_nMarginTop) << c.t;
            EXPECT_EQ(c.frame.right, embedded.m_nMarginRight) << c.t;
            EXPECT_EQ(c.frame.bottom, embedded.m_nMarginBottom) << c.t;
        }
    }});
}

TEST_F(page_preview, the_hit_test_finds_handles_within_eight_pixels_and_the_inside_of_the_frame) {
    set_margins(0.5, 0.5, 0.25, 0.25);
    run_steps({[](Czlr2pdfDlg& dialog) {
        cl_page_setup_dlg& embedded = *dialog.m_pPageSetupDlg;
        ::InvalidateRect(::GetDlgItem(embedded.m_hWnd, page_setup_preview_id), nullptr, TRUE);
        // Lets the repaint finish before the handle positions are read, so they belong to the
        // margins set above.
        win::pump_pending_messages();
        const POINT origin = preview_origin(embedded);
        const POINT right_middle = embedded.m_ptHandles[7];
        // An offset in pixels from handle 7, the middle of the frame's right edge, and the handle
        // expected there: -1 is a miss and 4 stands for the inside of the frame.
        struct hit_case {
            double dx, dy;
            int expected;
        };
        // 7.9 pixels is at most 7 when truncated; 8.0 is not below 8. Points are whole pixels, so the
        // distances are 7 and 8 along an axis, and sqrt(7² + 3²) = 7.6.
        const hit_case cases[] = {{7, 0, 7}, {7, 3, 7}, {8, 0, -1}, {-8, 0, 4}, {-40, 0, 4}};
        // The cases at 8 and -8 are equally far from the handle and both miss it; they differ
        // because the first lies outside the frame and the second inside, where the whole frame is
        // taken hold of.
        for (const auto& c : cases) {
            ::SetCursorPos(origin.x + right_middle.x + static_cast<int>(c.dx), origin.y + right_middle.y + static_cast<int>(c.dy));
            // The hit test takes no point and works from the cursor's position, which is why the
            // real cursor is moved first.
            EXPECT_EQ(c.expected, embedded.hit_test_handle()) << c.dx << ", " << c.dy;
        }
        ::SetCursorPos(origin.x + 1, origin.y + 1);
        // The control's corner is outside the margin frame and far from its handles.
        EXPECT_EQ(-1, embedded.hit_test_handle());
    }});
}

TEST_F(page_preview, dragging_handles_moves_the_margins_with_the_cursor_and_the_fields_following) {
    set_margins(0.5, 0.5, 0.25, 0.25);
    // Reads the handle's position at the moment of the call, so a step that runs after a drag gets
    // where the handle is now, not where it began.
    auto at = [](Czlr2pdfDlg& dialog, int handle, int dx, int dy) {
        cl_page_setup_dlg& embedded = *dialog.m_pPageSetupDlg;
        const POINT origin = preview_origin(embedded);
        return POINT{origin.x + embedded.m_ptHandles[handle].x + dx, origin.y + embedded.m_ptHandles[handle].y + dy};
    };
    run_steps({
        [&](Czlr2pdfDlg& dialog) {
            cl_page_setup_dlg& embedded = *dialog.m_pPageSetupDlg;
            // A failed ASSERT leaves only this step's function; the steps after it still run.
            ASSERT_GT(embedded.m_dPixelsPerUnit, 0);
            // Handle 1 dragged past the right edge: the old right edge becomes the left edge.
            win::queue_left_button_down_at(at(dialog, 1, 0, 0));
            // The button is not released in this step, so the next one can look at the drag while
            // it is under way.
            win::queue_mouse_move(at(dialog, 7, 10, 0));
        },
        [&](Czlr2pdfDlg& dialog) {
            cl_page_setup_dlg& embedded = *dialog.m_pPageSetupDlg;
            EXPECT_EQ(1, embedded.m_nDragHandle);
            EXPECT_EQ(cursor_resource_id(::LoadCursor(nullptr, IDC_SIZEWE)), cursor_id());
            // The old right edge stood 8.5 - 0.5 = 8.0 from the page's left side, so 8.0 becomes
            // the left margin, with room for whole pixels and truncation. The cursor went 10
            // pixels beyond that edge, so the right margin falls below 0.5.
            const double right = global("rlu_right_margin"), left = global("rlu_left_margin");
            EXPECT_LT(right, 0.5);
            EXPECT_GT(left, 8.5 - 0.5 - 0.05);
            EXPECT_LT(left, 8.5 - 0.5 + 0.01);
            EXPECT_DOUBLE_EQ(std::trunc(right * 100) / 100, right) << "truncated to hundredths";
            win::queue_left_button_up_at(at(dialog, 7, 0, 0));
        },
        [&](Czlr2pdfDlg& dialog) {
            cl_page_setup_dlg& embedded = *dialog.m_pPageSetupDlg;
            EXPECT_EQ(-1, embedded.m_nDragHandle);
            // Back to even margins, then the whole rectangle moved against the page's left edge.
            for (const char* name : preview_margins) global_variables().set_global_double(name, 0, 0);
            set_margins(0.5, 0.5, 0.25, 0.25);
            // Storing margins does not move the pixel edges. They are recomputed and the frame
            // redrawn before at() is asked for the centre handle.
            embedded.compute_margin_rect();
            embedded.draw_margin_frame();
            const POINT centre = at(dialog, 4, 0, 0);
            // Twenty pixels off the centre handle is beyond its reach but inside the frame, so the
            // press takes hold of the whole rectangle.
            win::queue_left_button_down_at(POINT{centre.x + 20, centre.y});
            // Far enough left to take the frame past the page's edge, still over the dialog (the
            // mouse is not captured).
            win::queue_mouse_move(POINT{preview_origin(embedded).x + 2, centre.y});
        },
        [&](Czlr2pdfDlg& dialog) {
            EXPECT_EQ(cursor_resource_id(::LoadCursor(nullptr, IDC_SIZEALL)), cursor_id());
            // The frame stops at the page's edge and keeps its width of 8.5 - 0.5 - 0.5 = 7.5: the
            // left margin loses 0.5 and the right one grows from 0.5 to 1.0.
            EXPECT_DOUBLE_EQ(0, global("rlu_left_margin"));
            EXPECT_NEAR(1.0, global("rlu_right_margin"), 0.011) << "the right grows by what the left lost";
            EXPECT_NEAR(0.25, global("rlu_top_margin"), 0.011) << "taken back from whole pixels";
            win::queue_left_button_up_at(at(dialog, 4, 0, 0));
        },
    });
}

TEST_F(page_preview, the_model_image_height_follows_handle_nine_and_stays_positive) {
    set_margins(0.5, 0.5, 0.25, 0.25);
    set("izlreports_page_image_type", 3);
    set("b3dpdf_include_page_data", true);
    set("rtplan_image_height", 4.0);
    start_in_the_installation_folder();
    std::filesystem::create_directories(installed("u3d_template_files"));
    install_picture("u3d_template_files/u3d_image_area.jpg");
    // Declared outside the steps because one step measures them and the next one compares with
    // them; the steps capture them by reference.
    int image_height = 0;
    double height_before = 0;
    auto handle_nine = [](Czlr2pdfDlg& dialog, int dy) {
        cl_page_setup_dlg& embedded = *dialog.m_pPageSetupDlg;
        const POINT origin = preview_origin(embedded);
        return POINT{origin.x + embedded.m_ptHandles[9].x, origin.y + embedded.m_ptHandles[9].y + dy};
    };
    run_steps({
        [&](Czlr2pdfDlg& dialog) {
            dialog.m_dImageHeight = 4.0;
            ::InvalidateRect(::GetDlgItem(dialog.m_pPageSetupDlg->m_hWnd, page_setup_preview_id), nullptr, TRUE);
        },
        [&](Czlr2pdfDlg& dialog) {
            cl_page_setup_dlg& embedded = *dialog.m_pPageSetupDlg;
            image_height = dialog.m_nImageBottom - dialog.m_nImageTop;
            ASSERT_GT(image_height, 0);
            // The handle's position is -1 when it is inactive, so a positive value shows there is
            // something to drag.
            ASSERT_GT(embedded.m_nImageHandleY, 0) << "the image ends above the margin bottom";
            height_before = dialog.m_dImageHeight;
            win::queue_left_button_down_at(handle_nine(dialog, 0));
            win::queue_mouse_move(handle_nine(dialog, 20));
        },
        [&](Czlr2pdfDlg& dialog) {
            EXPECT_EQ(cursor_resource_id(::LoadCursor(nullptr, IDC_SIZENS)), cursor_id());
            // The height grows in proportion to the pixels dragged: if the image were 100 pixels
            // high, 20 more would turn 4.0 into 4.8.
            EXPECT_NEAR(height_before * (image_height + 20) / image_height, dialog.m_dImageHeight, 1e-9);
            win::queue_left_button_up_at(handle_nine(dialog, 0));
        },
        [&](Czlr2pdfDlg& dialog) {
            EXPECT_NEAR(dialog.m_dImageHeight, global("rtplan_image_height"), 1e-9) << "stored on release";
            // Dragged far above the image top: the height stays positive.
            win::queue_left_button_down_at(handle_nine(dialog, 0));
            // Handle 9 sits at the image's bottom, so this point is 30 pixels above its top. The
            // plain proportion would give a negative height there.
            win::queue_mouse_move(handle_nine(dialog, -(dialog.m_nImageBottom - dialog.m_nImageTop) - 30));
        },
        [&](Czlr2pdfDlg& dialog) {
            EXPECT_GT(dialog.m_dImageHeight, 0);
            EXPECT_TRUE(std::isfinite(dialog.m_dImageHeight));
            win::queue_left_button_up_at(handle_nine(dialog, 0));
        },
        [&](Czlr2pdfDlg& dialog) {
            EXPECT_GT(global("rtplan_image_height"), 0);
            // Without page data the image covers the margin rectangle and handle 9 is inactive.
            set("b3dpdf_include_page_data", false);
            dialog.m_bIncludePageData = FALSE;
            ::InvalidateRect(::GetDlgItem(dialog.m_pPageSetupDlg->m_hWnd, page_setup_preview_id), nullptr, TRUE);
        },
        [&](Czlr2pdfDlg& dialog) {
            cl_page_setup_dlg& embedded = *dialog.m_pPageSetupDlg;
            // With no page data the image takes its top and bottom from the margin edges instead
            // of from the stored height.
            EXPECT_EQ(embedded.m_nMarginTop, dialog.m_nImageTop);
            EXPECT_EQ(embedded.m_nMarginBottom, dialog.m_nImageBottom);
            EXPECT_EQ(-1, embedded.m_nImageHandleY);
            // The step before set this member to FALSE, so finding it true shows that the painting
            // changed it.
            EXPECT_TRUE(dialog.m_bIncludePageData) << "painting works in page-data mode";
        },
    });
}

// One reference picture and its settings. The landscape flag also switches the image border, the
// logo border and the tiled background on, and the fitting of tables to the width off, so the two
// page shapes cover opposite options.
struct preview_picture_case {
    const char* name;
    bool landscape;
    const char* logo_position;
    bool just_image;
};

TEST_F(page_preview, the_preview_draws_the_placeholders_inside_the_frame_as_reviewed) {
    const preview_picture_case cases[] = {
        {"page_preview_portrait", false, "Upper Left", false},
        {"page_preview_landscape", true, "Lower Right", false},
        {"page_preview_just_image", false, "Upper Left", true},
    };
    start_in_the_installation_folder();
    const std::string logo = install_picture("logo.png");
    const std::string paper = install_picture("paper.png");
    std::filesystem::create_directories(installed("u3d_template_files"));
    install_picture("u3d_template_files/u3d_image_area.jpg");
    for (const char* name : {"CSV_Sample.png", "show_image_button.png", "show_model_button.png", "upper_left.png",
                             "lower_right.png"})
        install_picture(name);
    // Each case opens and closes a dialog of its own. The global variables outlast it, so every
    // one that differs between cases is set again before run_steps.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_margins(0.5, 0.5, 0.25, 0.25);
        set("izlreports_page_image_type", 3);
        set("b3dpdf_include_page_data", true);
        set("b3dpdf_just_save_image", c.just_image);
        set("r3dpdf_image_top", 0.2), set("r3dpdf_image_left", 0.1), set("r3dpdf_image_right", 0.9);
        set("rtplan_image_height", c.landscape ? 2.5 : 3.0);
        set("btplan_image_border", c.landscape);
        set("bzlreports_include_report", true);
        set("btplan_fit_tables_to_width", !c.landscape);
        set("b3dpdf_no_toggle_buttons", false);
        run_steps({
            [&](Czlr2pdfDlg& dialog) {
                EXPECT_EQ(installed(""), dialog.m_sTemplateFolder);
                // Emptied here so that a valid picture in the next step can only have been loaded
                // since, for the logo position set below.
                dialog.m_LogoCornerImage = cl_ximage();
                dialog.m_sTitle = dialog.m_sHeading = dialog.m_sIntro = dialog.m_sCaption = "text";
                dialog.m_sBody = dialog.m_sTrailer = "text";
                dialog.m_bCenterTrailer = TRUE;
                dialog.m_bNoU3D = FALSE;
                dialog.m_sLogoFile = logo;
                dialog.m_sLogoPosition = c.logo_position;
                dialog.m_dLogoHeight = 0.6;
                dialog.m_bShowLogoBorder = c.landscape;
                if (c.landscape) dialog.m_dPageWidth = 11, dialog.m_dPageHeight = 8.5, dialog.m_bLandscape = TRUE;
                dialog.m_bBackgroundImage = c.landscape;
                dialog.m_bTileBackground = c.landscape;
                dialog.m_sBackgroundFile = paper;
                ::InvalidateRect(::GetDlgItem(dialog.m_pPageSetupDlg->m_hWnd, page_setup_preview_id), nullptr, TRUE);
            },
            [&](Czlr2pdfDlg& dialog) {
                HWND preview = ::GetDlgItem(dialog.m_pPageSetupDlg->m_hWnd, page_setup_preview_id);
                EXPECT_TRUE(dialog.m_LogoCornerImage.is_valid()) << "the logo position's corner picture is loaded";
                // The bitmap belongs to the test, which deletes it after the comparison.
                HBITMAP drawing = gfx::render_window_to_bitmap(preview);
                EXPECT_TRUE(test::matches_reference(drawing, std::string("tests/unit/report_dialogs/references/") + c.name + ".png"));
                ::DeleteObject(drawing);
            },
        });
    }
}

}  // namespace
}  // namespace zln
