#pragma once
// Shared by the report set-up command's tests: the attribute dialogs' set-up (empty model, product
// descriptions, message boxes of the window system), captured traces, a fresh folder, a recording
// stand-in for the Create Report dialog, and pages made by hand that run dc_report_setup lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "attribute_dialogs/attribute_dialogs_fixture.h"
#include "extension/report_setup/report_setup_handlers.h"
#include "platform/win/dialogs/message_box.h"
#include "trace_capture.h"
#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/report_docs/report_dialog_link.h"

namespace zln {

// What the report set-up command did to the report dialog, in order: each operation's name, and each
// member set with its value. Reading a member is not recorded.
class recording_report_dialog : public CWnd, public cl_report_dialog_link {
public:
    explicit recording_report_dialog(std::vector<std::string>& events) : events(events) {
        HWND hwnd = ::CreateWindowEx(0, afx_window_class, "Create Report", WS_POPUP | WS_VISIBLE, 40, 40, 700, 500,
                                     win::host_window(), nullptr, nullptr, nullptr);
        Attach(hwnd);
    }
    ~recording_report_dialog() override {
        if (m_hWnd) DestroyWindow();
    }

    void update_controls() override { note("update_controls"); }
    void set_dlg_members_from_tplan_globals() override { note("set_dlg_members_from_tplan_globals"); }
    void get_page_size() override { note("get_page_size"); }
    void SetMarginText() override { note("SetMarginText"); }
    void set_margin_globals_from_dialog_values(bool refresh_first) override {
        note(std::string("set_margin_globals_from_dialog_values ") + (refresh_first ? "1" : "0"));
    }
    void refresh_subdialogs() override { note("refresh_subdialogs"); }
    void refresh_output_choices() override { note("refresh_output_choices"); }
    void show_page(std::string label) override { note("show_page " + label); }
    void layout_page_tabs(int tab) override { note("layout_page_tabs " + std::to_string(tab)); }
    void make_report(int) override { note("make_report"); }
    void OnBnClickedPreview() override { note("OnBnClickedPreview"); }
    bool has_page_setup_dialog() const override { return page_setup; }
    void show_logo_position() override { note("show_logo_position"); }
    void reset_page_margins() override { note("reset_page_margins"); }
    BOOL get_no_toggle_buttons() const override { return no_toggle_buttons; }
    void set_no_toggle_buttons(BOOL value) override {
        no_toggle_buttons = value;
        note("set_no_toggle_buttons " + std::to_string(value));
    }
    BOOL get_include_page_data() const override { return include_page_data; }
    void set_include_page_data(BOOL value) override {
        include_page_data = value;
        note("set_include_page_data " + std::to_string(value));
    }
    BOOL get_landscape() const override { return landscape; }
    void set_landscape(BOOL value) override {
        landscape = value;
        note("set_landscape " + std::to_string(value));
    }
    std::string get_page_size_name() const override { return page_size; }
    void set_page_size_name(const std::string& name) override {
        page_size = name;
        note("set_page_size_name " + name);
    }
    std::string get_background_file() const override { return background_file; }
    void set_background_file(const std::string& path) override {
        background_file = path;
        note("set_background_file " + path);
    }
    BOOL get_background_image() const override { return background_image; }
    void set_background_image(BOOL on) override {
        background_image = on;
        note("set_background_image " + std::to_string(on));
    }
    void whiten_background_preview() override { note("whiten_background_preview"); }
    std::string get_saved_model_image_path() const override { return saved_model_image; }

    std::vector<std::string>& events;
    bool page_setup = true;
    BOOL no_toggle_buttons = FALSE;
    BOOL include_page_data = FALSE;
    BOOL background_image = FALSE;
    BOOL landscape = FALSE;
    std::string page_size = "Letter";
    std::string background_file;
    std::string saved_model_image;

private:
    void note(const std::string& what) { events.push_back(what); }
};

class report_setup_test : public attribute_dialog_test {
protected:
    void SetUp() override {
        attribute_dialog_test::SetUp();
        win::clear_message_box_records();
    }
    void TearDown() override {
        close_open_dialogs_last_first();
        attribute_dialog_test::TearDown();
    }

    // A page of that name under the parent, with one button "go" whose lines the tests run, and the
    // items a test adds before it opens.
    static std::unique_ptr<cl_dynamic_dialog> page(const std::string& name, CWnd* parent) {
        auto dialog = make_dialog(name, parent);
        add(*dialog, push_button_type, "go", RECT{4, 4, 60, 18}, "Go");
        return dialog;
    }
    static constexpr int push_button_type = 13, combo_box_type = 4, edit_box_type = 6, image_box_type = 9;

    // Runs one dc_report_setup line (parameters 1 to 4) through the command runner, on the page's button
    // or else the dialog's first item.
    static int run_setup(cl_dynamic_dialog& dialog, const std::string& subcommand, const std::string& p1 = "%dlg%",
                         const std::string& p2 = "", const std::string& p4 = "") {
        cl_dialog_command_list list;
        list.add_line(setup_line(subcommand, p1, p2, p4));
        cl_dialog_item* on = dialog.get_control("go");
        return list.run_commands(&dialog, on ? on : dialog.first_item());
    }
    static std::unique_ptr<cl_dialog_command_line> setup_line(const std::string& subcommand, const std::string& p1,
                                                              const std::string& p2 = "", const std::string& p4 = "") {
        auto line = std::make_unique<cl_dialog_command_line>("dc_report_setup");
        line->add_parameter(p1, 1);
        line->add_parameter(p2, 1);
        line->add_parameter(subcommand, 1);
        if (!p4.empty()) line->add_parameter(p4, 1);
        return line;
    }

    static std::vector<win::message_box_record> boxes() { return win::message_box_records(); }

    zln_test::temp_tree folder;
};

}  // namespace zln
