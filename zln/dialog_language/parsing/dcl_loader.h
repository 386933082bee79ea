#pragma once
// The loader of one dialog description: finds the file (plain file or package member), feeds its
// characters to the scanner, carries out the file directives, appends the common description after an
// error-free main file, runs the parser and collects the load's errors.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "zln/dialog_language/parsing/dcl_load_state.h"
#include "zln/dialog_language/parsing/dialog_scanner.h"
#include "zln/foundation/files/zip_file.h"

class CWnd;

namespace zln {

class cl_dynamic_dialog;

// One input of a load: a plain file, or a package member read into memory.
class cl_dcl_input_file {
public:
    cl_dcl_input_file() = default;
    virtual ~cl_dcl_input_file();
    cl_dcl_input_file(const cl_dcl_input_file&) = delete;
    cl_dcl_input_file& operator=(const cl_dcl_input_file&) = delete;

    // Opens by name in the application part's folder or package, or the explicit path when one is given.
    void open_dcl_file(const std::string& application_part, std::string file_name, const std::string& path,
                       bool report);
    bool is_open() const { return file_ != nullptr || has_buffer_; }
    // The next byte 0..255, -1 after the last one, 0 when nothing is open.
    int read_char();
    void close();

    std::string display_name;

private:
    bool open_plain(const std::string& path);

    std::FILE* file_ = nullptr;
    cl_zip_file zip_;
    std::vector<unsigned char> buffer_;
    bool has_buffer_ = false;
    size_t position_ = 0;
};

class cl_dcl_include_file : public cl_dcl_input_file {
public:
    std::string file_name;
    int resume_line = -999;  // where reading of this file goes on when a nested include ends
};

// The common description whose named controls every dialog may include.
inline constexpr const char* dcl_common_part = "comm";
inline constexpr const char* dcl_common_file = "comm_vida_common";

class cl_dcl_loader : public dlg__scan, public cl_dcl_load_state {
public:
    // Becomes the current loader until it is destroyed; the loader it replaces is current again then.
    cl_dcl_loader();
    ~cl_dcl_loader() override;
    cl_dcl_loader(const cl_dcl_loader&) = delete;
    cl_dcl_loader& operator=(const cl_dcl_loader&) = delete;

    // 0 when the dialog was found and loaded without error, -1 otherwise (traced). The open mode
    // ("modal", "move_to_cursor" or empty) starts the define text. The dialog is made under the parent.
    int load_from_dcl(const std::string& application_part, const std::string& dialog_name, const std::string& path,
                      bool report, const std::string& open_mode = "", CWnd* parent = nullptr);

    // The dialog built by the last load; the caller takes it over.
    std::unique_ptr<cl_dynamic_dialog> take_dialog();

    void dlg_error(const std::string& text) override;
    // "%s: '%s'" of the message and the offending text.
    void dlg_error(const std::string& message, const std::string& text);
    // Reports a string assigned to a help text whose continuation does not start with a blank; clears the mark.
    void report_bad_continuation();

    // Texts of the tokens the parser holds, by index: the parser's values stay plain data.
    int keep_text(std::string text);
    // The text at the index, released; "LEX STRING NOT SET" for none.
    std::string take_text(int index);

    std::string application_part;
    std::string dialog_name;
    std::string define_text;
    std::vector<int> condition_stack;
    bool common_file_read = false;

protected:
    int dlg_getc() override;
    int dlg_wrap() override;
    void scan_error(const std::string& message) override;
    void include_directive(const std::string& text) override;
    void define_directive(const std::string& text) override;
    bool conditional_directive(const std::string& text) override;
    void end_of_condition() override;
    bool is_local_variable(const std::string& name) override;

private:
    void close_inputs();
    int finish_load(const std::string& failure);

    cl_dcl_input_file* current_input_ = nullptr;
    cl_dcl_input_file main_input_;
    cl_dcl_input_file common_input_;
    std::vector<std::unique_ptr<cl_dcl_include_file>> include_stack_;
    int saved_main_line_ = 0;   // while the common file is read
    int base_resume_line_ = 0;  // of the file that holds the outermost include
    std::unique_ptr<cl_dynamic_dialog> dialog_;
    std::vector<std::string> texts_;
    cl_dcl_loader* outer_loader_;
};

// The loader of the load that is running, or null.
cl_dcl_loader* current_dcl_loader();

}  // namespace zln
