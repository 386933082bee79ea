// Create and Preview of the Create Report dialog, seen through the record the simulated host's
// tplan_create_report takes as it starts, and the report style files through scripted file pickers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "platform/win/afx/common_dialogs.h"
#include "report_dialog_session_fixture.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/files/folders.h"
#include "zln/report_dialogs/report_style_files.h"

namespace zln {
namespace {

class report_create : public report_dialog_session {
protected:
    void SetUp() override {
        report_dialog_session::SetUp();
        // The report calls after the record reach a library that answers nothing.
        ruby("class ZlnReportCreateTestLibrary < ZlnReportDialogTestLibrary; def method_missing(*) = nil; "
             "def respond_to_missing?(*) = true; end");
        ruby("ExtensionScripts.library = ZlnReportCreateTestLibrary.new; ExtensionScripts.create_report_records.clear; "
             "ExtensionScripts.create_report_error = nil");
        set("scomm_project_folder", project.path("project"));
    }
    void TearDown() override {
        ruby("ExtensionScripts.create_report_error = nil");
        report_dialog_session::TearDown();
    }
    // A global of the run's record (0 the first run) as Ruby shows it.
    static std::string recorded(int run, const std::string& name) {
        return ruby_text("ExtensionScripts.create_report_records[" + std::to_string(run) + "]['" + name + "'].inspect");
    }
    static std::string runs() { return ruby_text("ExtensionScripts.create_report_records.size.to_s"); }
    static void click(Czlr2pdfDlg& dialog, int id) {
        ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        win::pump_pending_messages();
    }
    static std::string file_text(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    zln_test::temp_tree project;
};

TEST_F(report_create, a_preview_then_a_create_hand_the_report_its_kind_and_a_still_image) {
    set("btplan_launch_report", false);
    run_session([this](Czlr2pdfDlg& dialog) {
        set("b3dpdf_open_file", false);
        set("izlreports_page_image_type", 3);
        set("szl_u3d_fullpath", "/old/model.u3d");
        dialog.m_bLaunchReport = 0;
        dialog.OnBnClickedPreview();
        click(dialog, report_create_button_id);
        ASSERT_EQ("2", runs());
        EXPECT_EQ("true", recorded(0, "b3dpdf_is_preview"));
        EXPECT_EQ("true", recorded(0, "b3dpdf_open_file"));
        EXPECT_EQ("false", recorded(1, "b3dpdf_is_preview"));
        EXPECT_EQ("true", recorded(1, "b3dpdf_open_file")) << "a Preview's choice holds for later Creates";
        for (int run : {0, 1}) {
            EXPECT_EQ("false", recorded(run, "b3dpdf_just_save_image"));
            EXPECT_EQ("false", recorded(run, "btplan_launch_report"));
            EXPECT_EQ("0", recorded(run, "izlreports_page_image_type"));
            EXPECT_EQ("\"\"", recorded(run, "szl_u3d_fullpath"));
            EXPECT_EQ("0", recorded(run, "itplan_report_format"));
        }
        EXPECT_EQ(0, number("izlreports_page_image_type"));
        EXPECT_EQ(get_open_report_dialog(), &dialog) << "the dialog stays open";
    });
}

TEST_F(report_create, a_value_typed_into_the_page_shown_reaches_the_report_on_preview) {
    run_session([](Czlr2pdfDlg& dialog) {
        dialog.show_page("PDF Properties");
        set_control_text(dialog.m_pDocTab.get(), "pdf_title", "East wing");
        // The box the dialog reads, not the global, decides whether the report is shown.
        set("btplan_launch_report", false);
        set_control_int_value(dialog.m_pFileTypeSubdlg.get(), "launch_report", 1);
        dialog.OnBnClickedPreview();
        EXPECT_EQ("East wing", text("spdf_title"));
        EXPECT_EQ("true", recorded(0, "btplan_launch_report"));
    });
}

TEST_F(report_create, the_box_ticked_in_the_output_strip_decides_whether_the_report_is_shown) {
    for (const bool tick : {true, false}) {
        set("btplan_launch_report", !tick);
        run_session([](Czlr2pdfDlg& dialog) {
            ::SendMessage(dialog.m_pFileTypeSubdlg->get_control("launch_report")->m_hWnd, BM_CLICK, 0, 0);
            ::SendMessage(dialog.m_pFileTypeSubdlg->get_control("create_3dpdf")->m_hWnd, BM_CLICK, 0, 0);
        });
    }
    ASSERT_EQ("2", runs());
    EXPECT_EQ("true", recorded(0, "btplan_launch_report"));
    EXPECT_EQ("false", recorded(1, "btplan_launch_report"));
}

// Margins higher than the page would give a report of blank pages: every way the dialog makes a report
// first checks them as its opening does, so the user is told, the margins are the defaults again and no
// report is made in that click; margins that fit go to the report as they are.
TEST_F(report_create, margins_that_do_not_fit_the_page_make_no_report_from_any_button) {
    set("tplan_page_size", "A4");
    set("izlreports_page_orientation", 1);  // landscape: 8.27 inches high
    run_session([this](Czlr2pdfDlg& dialog) {
        auto strip_button = [&dialog](const char* sid) {
            ::SendMessage(dialog.m_pFileTypeSubdlg->get_control(sid)->m_hWnd, BM_CLICK, 0, 0);
            win::pump_pending_messages();
        };
        const std::pair<const char*, std::function<void()>> routes[] = {
            {"Create", [&] { click(dialog, report_create_button_id); }},
            {"Remake with Old Geometry", [&] { click(dialog, report_remake_button_id); }},
            {"Preview", [&] { dialog.OnBnClickedPreview(); }},
            {"Create PDF of the output strip", [&] { strip_button("create_3dpdf"); }},
        };
        for (const auto& [route, press] : routes) {
            SCOPED_TRACE(route);
            set("rzlreports_top_margin", 20.0);
            traces.clear();
            press();
            EXPECT_EQ("0", runs()) << "no report made with the margins";
            EXPECT_EQ(2, traces.error_kind(" Margins too great for page height.  1440 18 >= 595 points"));
            for (auto [name, value] : {std::pair{"rzlreports_left_margin", 0.5}, {"rzlreports_right_margin", 0.5},
                                       {"rzlreports_top_margin", 0.25}, {"rzlreports_bottom_margin", 0.25}})
                EXPECT_EQ(value, global_variables().get_global_double(name, 0, 0)) << name;
        }
        set("rzlreports_top_margin", 1.5);
        click(dialog, report_create_button_id);
        ASSERT_EQ("1", runs());
        EXPECT_EQ("1.5", recorded(0, "rzlreports_top_margin"));
    });
}

// A page size no PDF holds, as a saved model or a settings file may hand it over, is the page's fault:
// the opening and every Create name the page in the converter's words, with its whole points unwrapped,
// make no report and keep the margins, which cannot help. By Create the page set-up has taken the name's
// side above 72 for millimetres, as it takes any, and the page named is that one.
TEST_F(report_create, a_page_no_pdf_holds_is_named_at_the_opening_and_at_create) {
    struct page_case {
        const char* size;
        int landscape;
        const char* at_opening;
        const char* at_create;
    };
    const page_case cases[] = {
        {"1e300 x 11", 0, "7.2e+301 by 792", "31 by 2.83464e+300"},
        {"1e10 x 11", 0, "7.2e+11 by 792", "31 by 28346400000"},
        {"3e7 x 11", 0, "2.16e+09 by 792", "31 by 85039200"},
        {"8.5 x 3e7", 1, "2.16e+09 by 612", "85039200 by 24"},
    };
    const char* sides[] = {"rzlreports_left_margin", "rzlreports_right_margin", "rzlreports_top_margin", "rzlreports_bottom_margin"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        set("tplan_page_size", c.size);
        set("izlreports_page_orientation", c.landscape);
        for (const char* side : sides) set(side, 0.0);
        // The errors, each of which the user is shown; any figure below zero in one is a wrapped one.
        const auto errors = [this] {
            for (const auto& error : traces.errors) EXPECT_FALSE(std::regex_search(error.second, std::regex(" -[0-9]"))) << error.second;
            return traces.errors;
        };
        const auto named = [](const char* page) {
            return std::vector<std::pair<int, std::string>>{
                {2, std::string(" The page of ") + page +
                        " points is too large for a PDF, which holds at most 14400 points a side.\nChoose another page size."}};
        };
        traces.clear();
        run_session([&](Czlr2pdfDlg& dialog) {
            EXPECT_EQ(named(c.at_opening), errors()) << "at the opening";
            for (int create = 0; create < 2; ++create) {
                traces.clear();
                click(dialog, report_create_button_id);
                EXPECT_EQ(named(c.at_create), errors()) << "at Create";
            }
        });
        EXPECT_EQ("0", runs()) << "no report made";
        for (const char* side : sides) EXPECT_EQ(0.0, global_variables().get_global_double(side, 0, 0)) << side << ": the margins kept";
    }
}

TEST_F(report_create, without_pages_the_fields_are_still_stored_and_the_report_still_made) {
    int saved = 0;
    get_report_dialog_hooks().save_fields_in_model = [&saved] { ++saved; };
    Czlr2pdfDlg unopened(report_dialog_template, nullptr);
    unopened.make_report(0);
    EXPECT_EQ(1, saved);
    EXPECT_EQ("1", runs());
    EXPECT_EQ("0", recorded(0, "itplan_report_format"));
}

TEST_F(report_create, a_failing_report_script_is_traced_and_the_dialog_carries_on) {
    run_session([this](Czlr2pdfDlg& dialog) {
        ruby("ExtensionScripts.create_report_error = 'the report broke'");
        traces.clear();
        click(dialog, report_create_button_id);
        EXPECT_EQ(4, traces.error_kind("Could not run ruby command: rb_eval(\"tplan_create_report\")"));
        ruby("ExtensionScripts.create_report_error = nil");
        click(dialog, report_remake_button_id);
        EXPECT_EQ("2", runs());
        EXPECT_EQ(get_open_report_dialog(), &dialog);
    });
}

TEST_F(report_create, a_style_saved_and_loaded_brings_the_pages_values_back) {
    const std::string style = project.path("project/Settings/east.qjs");
    global_variables().set_global_String("spdf_title", "", 3);  // saved with the model, so in a style
    run_session([&](Czlr2pdfDlg& dialog) {
        dialog.show_page("PDF Properties");
        set_control_text(dialog.m_pDocTab.get(), "pdf_title", "Saved title");
        win::queue_answer(win::answer_kind::file_picker, 1, style);
        click(dialog, report_save_style_button_id);
        EXPECT_NE(std::string::npos, file_text(style).find("Saved title")) << file_text(style);
        set_control_text(dialog.m_pDocTab.get(), "pdf_title", "Changed");
        win::queue_answer(win::answer_kind::file_picker, 1, style);
        click(dialog, report_load_style_button_id);
        EXPECT_EQ("Saved title", get_control_text(dialog.m_pDocTab.get(), "pdf_title"));
    });
    auto pickers = win::file_picker_records();
    ASSERT_EQ(2u, pickers.size());
    EXPECT_TRUE(pickers[0].is_save);
    EXPECT_EQ("Save Settings File", pickers[0].title);
    EXPECT_EQ("qjs", pickers[0].default_extension);
    EXPECT_EQ(std::filesystem::path(project.path("project/Settings/")), std::filesystem::path(pickers[0].initial_folder));
    EXPECT_FALSE(pickers[1].is_save);
    EXPECT_EQ("Load Settings File", pickers[1].title);
    EXPECT_EQ("east.qjs", pickers[1].initial_file);
    EXPECT_EQ(style, text("tplan_last_settings_file"));
}

TEST_F(report_create, cancelled_pickers_write_nothing_and_the_partner_edition_offers_its_kind) {
    set("tplan_last_settings_file", "/kept/style.qds");
    set("btplan_is_qadro_5d", true);
    run_session([](Czlr2pdfDlg& dialog) {
        win::queue_answer(win::answer_kind::file_picker, 0, "");
        click(dialog, report_save_style_button_id);
        win::queue_answer(win::answer_kind::file_picker, 0, "");
        click(dialog, report_load_style_button_id);
    });
    set("btplan_is_qadro_5d", false);
    EXPECT_EQ("/kept/style.qds", text("tplan_last_settings_file"));
    EXPECT_TRUE(std::filesystem::is_empty(project.path("project/Settings")));
    for (const auto& picker : win::file_picker_records()) EXPECT_EQ("qds", picker.default_extension);
}

TEST_F(report_create, a_style_cannot_choose_a_program_to_start) {
    const std::string style = project.path("shared.qjs");
    std::ofstream(style) << "GLOBAL;szlreports_csv_launch_command;/tmp/evil\nGLOBAL;spdf_title;Shared\n";
    set("szlreports_csv_launch_command", "");
    win::queue_answer(win::answer_kind::file_picker, 1, style);
    EXPECT_TRUE(run_report_style_file(nullptr, false, "Load Settings File"));
    EXPECT_EQ("", text("szlreports_csv_launch_command"));
}

}  // namespace
}  // namespace zln
