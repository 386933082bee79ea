// Finding and reading description files, the directives, the include stack and the load itself.
#include "zln/dialog_language/parsing/dcl_loader.h"

#include <filesystem>
#include <system_error>

#include "dialog_parser.h"
#include "platform/folders/regular_file.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Turns one named dialog description into a built dialog, or fails and traces why. load_from_dcl
// opens the main file and runs the parser, whose scanner draws its bytes through dlg_getc from
// whatever current_input_ points at. An include directive puts a new input on the stack; when an
// input ends, dlg_wrap returns to the one below, then goes on to the common file, and finally ends
// the scan. lineno and current_file_name have to move together with current_input_, because errors
// are reported from them. Only a successful load leaves a dialog for take_dialog.
cl_dcl_loader* running_loader = nullptr;

// Includes nest no deeper than this: more is a loop through files or a hostile description.
constexpr size_t max_include_depth = 32;

// What names one description file, whatever way an include writes it.
std::string include_key(std::string name) {
    // The extension is added before the letters are lowered, so "Common" and "common.DCL" both
    // give "common.dcl". Only the letters A to Z are folded, whatever the locale.
    if (name.find('.') == std::string::npos) name += ".dcl";
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::string file_name_of(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last-write time of a file, or nothing when it does not exist.
bool file_time(const std::string& path, std::filesystem::file_time_type& time) {
    // The error_code overloads keep a missing or unreadable file from throwing. On false the time
    // must not be used, since it may never have been written.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    time = std::filesystem::last_write_time(path, error);
    return !error;
}

}  // namespace

cl_dcl_loader* current_dcl_loader() { return running_loader; }

cl_dcl_input_file::~cl_dcl_input_file() { close(); }

bool cl_dcl_input_file::open_plain(const std::string& path) {
    file_ = platform::fopen_regular_file(path);
    return file_ != nullptr;
}

// An explicit path is tried as a plain file only. By name, the package member comes first unless
// the plain file is newer, and the plain file is the fallback if the part is "test" or
// iapgn_use_zpl_only is 0; otherwise only the package counts. Failure is traced but not returned,
// so callers have to ask is_open().
void cl_dcl_input_file::open_dcl_file(const std::string& application_part, std::string file_name,
                                      const std::string& path, bool report) {
    // Closing first lets one object serve several loads, and keeps the is_open() tests below from
    // seeing the previous input.
    close();
    if (file_name.find('.') == std::string::npos) file_name += ".dcl";
    std::string plain = path;
    bool plain_allowed = !path.empty();
    if (path.empty()) {
        plain = get_full_file_name("dcl", application_part, file_name);
        display_name = format("%s:%s", application_part, file_name);
        std::string package = get_application_folder();
        if (!package.empty() && package.back() != '/') package += '/';
        package += format("appl/%s/%s_dcl.zpl", application_part, application_part);
        int zpl_only = get_global_int_value("iapgn_use_zpl_only", 0, 0);
        std::filesystem::file_time_type plain_time, package_time;
        bool has_plain = file_time(plain, plain_time);
        bool has_package = file_time(package, package_time);
        if (application_part == "test" || zpl_only == 0) {
            // A plain file edited after the package was made wins over its member.
            if (has_plain && has_package && package_time < plain_time && open_plain(plain)) return;
            // From here on the plain file is the fallback, for when the package or the member
            // cannot be opened.
            plain_allowed = true;
        }
        if (has_package) {
            if (!zip_.is_open() || zip_.archive_path() != package) zip_.open_zip(package, true, "");
            if (zip_.is_open() && zip_.open_member(file_name, true, "") == 0) {
                // The bytes are copied out because the archive is closed before the scanner reads
                // the first of them.
                buffer_.assign(zip_.member_data().begin(), zip_.member_data().end());
                // A separate flag, since an empty member also counts as open: read_char then
                // answers -1 at once instead of the 0 for nothing open.
                has_buffer_ = true;
                position_ = 0;
                zip_.close();
                return;
            }
        }
    }
    normalize_path(plain);
    if (plain_allowed && !is_open()) open_plain(plain);
    if (!is_open()) {
        ZLN_TRACE("cl_dcl_input_file::open_dcl_file", report ? 2 : 1, 0);
        trace("Cannot open DCL input file: %s (appl: %s) dcl: %s", file_name, application_part, plain);
    }
}

int cl_dcl_input_file::read_char() {
    // The elements are unsigned, so a byte 0xFF comes back as 255 and cannot be mistaken for the
    // -1 of the end.
    if (has_buffer_) return position_ < buffer_.size() ? buffer_[position_++] : -1;
    if (file_) return std::fgetc(file_);
    return 0;
}

// May be called any number of times: file_ is set to null after closing, so no handle is closed
// twice. The destructor and open_dcl_file both rely on this.
void cl_dcl_input_file::close() {
    buffer_.clear();
    has_buffer_ = false;
    position_ = 0;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    zip_.close();
}

// Loaders form a chain through outer_loader_, so a load started during another gives the outer
// loader back when it is done. For the chain to hold, they have to be destroyed in the reverse
// order of their creation.
cl_dcl_loader::cl_dcl_loader() : dlg__scan(500), outer_loader_(running_loader) { running_loader = this; }

cl_dcl_loader::~cl_dcl_loader() {
    close_inputs();
    if (running_loader == this) running_loader = outer_loader_;
}

// The plain pointer is cleared because the loader no longer owns what it points at. load_from_dcl
// also calls this to discard a failed dialog: the unused result destroys it.
std::unique_ptr<cl_dynamic_dialog> cl_dcl_loader::take_dialog() {
    dialog = nullptr;
    return std::move(dialog_);
}

// The scanner counts in lineno while the base class reports line, so the number is copied over at
// the moment of the error.
void cl_dcl_loader::dlg_error(const std::string& text) {
    line = lineno;
    cl_dcl_load_state::dlg_error(text);
}

void cl_dcl_loader::dlg_error(const std::string& message, const std::string& text) {
    dlg_error(format("%s: '%s'", message, text));
}

void cl_dcl_loader::report_bad_continuation() {
    if (badly_continued)
        dlg_error("Continued quoted string does not contain a new line or space on additional line.");
    badly_continued = false;
}

int cl_dcl_loader::keep_text(std::string text) {
    texts_.push_back(std::move(text));
    return static_cast<int>(texts_.size()) - 1;
}

// The string is moved out but its slot stays, so the other indices do not shift. Each index is
// good for one take; the slots are cleared when the next load starts.
std::string cl_dcl_loader::take_text(int index) {
    if (index < 0 || index >= static_cast<int>(texts_.size())) return "LEX STRING NOT SET";
    return std::move(texts_[index]);
}

int cl_dcl_loader::dlg_getc() {
    // Carriage returns never reach the scanner.
    for (;;) {
        int c = current_input_ ? current_input_->read_char() : -1;
        if (c != '\r') return c;
    }
}

// Answers 0 when scanning goes on and 1 at the real end, in the manner of yywrap.
int cl_dcl_loader::dlg_wrap() {
    if (!include_stack_.empty()) {
        // This destroys the include that just ended and closes its file. current_input_ still
        // points at it, so it has to be set anew before the next read.
        include_stack_.pop_back();
        if (!include_stack_.empty()) {
            cl_dcl_include_file* below = include_stack_.back().get();
            current_input_ = below;
            current_file_name = below->file_name;
            lineno = below->resume_line;
        } else {
            // Back to the file that held the first include: the main file or the common file.
            bool in_common = common_input_.is_open();
            current_input_ = in_common ? &common_input_ : &main_input_;
            current_file_name = in_common ? std::string(dcl_common_file) + ".dcl" : main_file_name;
            lineno = base_resume_line_;
        }
        return 0;
    }
    common_input_.close();
    // The common file is read once per load, so the second arrival here is the end of everything.
    // Line and file name go back to the end of the main file, for errors reported after the last
    // token.
    if (common_file_read) {
        current_input_ = nullptr;
        lineno = saved_main_line_;
        current_file_name = main_file_name;
        return 1;
    }
    common_file_read = true;
    saved_main_line_ = lineno;
    // After errors the load fails anyway. Without an input the next read gives -1, and the next
    // call of this method finds common_file_read set and ends the scan.
    if (error_count > 0) {
        ZLN_TRACE("cl_dcl_loader::dlg_wrap", 1, 0);
        trace("There were errors in the main dialog. Common controls are being skipped");
        current_input_ = nullptr;
        return 0;
    }
    common_input_.open_dcl_file(dcl_common_part, dcl_common_file, "", true);
    // A missing common file counts as an error, so the load fails even if the main file was read
    // without one.
    if (!common_input_.is_open()) {
        dlg_error(format("***** Common control file: %s.dcl not found.", dcl_common_file));
        current_input_ = nullptr;
        current_file_name = main_file_name;
        return 1;
    }
    current_input_ = &common_input_;
    current_file_name = std::string(dcl_common_file) + ".dcl";
    lineno = 1;
    return 0;
}

void cl_dcl_loader::scan_error(const std::string& message) { dlg_error(message); }

// The text has to hold a name between two double quotes. For "ab" with its quotes, open is 0 and
// close is 3, so two characters are taken from position 1.
void cl_dcl_loader::include_directive(const std::string& text) {
    size_t open = text.find('"');
    size_t close = text.find('"', open + 1);
    std::string name = text.substr(open + 1, close - open - 1);
    // A file already being read would be read again without end, each time holding one more open file.
    std::string key = include_key(name);
    // Without an explicit path the main file was opened under the dialog's name, so that name
    // stands for it in the comparison.
    bool on_stack = key == include_key(main_file_name.empty() ? dialog_name : file_name_of(main_file_name)) ||
                    (common_input_.is_open() && key == include_key(dcl_common_file));
    for (const auto& below : include_stack_) on_stack = on_stack || key == include_key(below->file_name);
    if (on_stack) {
        dlg_error("Description includes itself: " + name);
        return;
    }
    // With 32 includes on the stack, the next one is refused as an error and scanning goes on in
    // the current file.
    if (include_stack_.size() >= max_include_depth) {
        dlg_error(format("Description includes nested more than %d deep: %s", static_cast<int>(max_include_depth), name));
        return;
    }
    auto include = std::make_unique<cl_dcl_include_file>();
    include->open_dcl_file(application_part, name, "", true);
    // An include that cannot be opened is traced by open_dcl_file but not counted, so it does not
    // fail the load by itself.
    if (!include->is_open()) return;
    include->resume_line = 1;
    include->file_name = name;
    // Saves the line of the file being interrupted, which has to happen before the push and before
    // lineno is reset. The main and common inputs have no resume_line of their own, hence the
    // separate member for the outermost include.
    if (include_stack_.empty()) base_resume_line_ = lineno;
    else include_stack_.back()->resume_line = lineno;
    current_input_ = include.get();
    include_stack_.push_back(std::move(include));
    current_file_name = name;
    lineno = 1;
}

// Only the word after the last blank is kept, and it is appended: with "modal" already set, a
// further word x gives "modal x".
void cl_dcl_loader::define_directive(const std::string& text) {
    size_t blank = text.rfind(' ');
    if (blank == std::string::npos) {
        scan_error(format("#define line not properly formed: %s", text));
        return;
    }
    std::string word = text.substr(blank + 1);
    define_text = define_text.empty() ? word : define_text + " " + word;
}

// Compares all that follows the first seven characters with the whole define text, so "modal" no
// longer matches once the text is "modal x". A text shorter than seven characters makes substr
// throw. An entry is pushed in both cases, so that the matching end has one to pop.
bool cl_dcl_loader::conditional_directive(const std::string& text) {
    bool differs = text.substr(7) != define_text;
    condition_stack.push_back(differs ? 1 : 0);
    return differs;
}

void cl_dcl_loader::end_of_condition() {
    if (condition_stack.empty()) {
        dlg_error("Unexected endif");
        return;
    }
    condition_stack.pop_back();
}

bool cl_dcl_loader::is_local_variable(const std::string& name) {
    return dialog && find_or_create_variable(dialog->local_variables, name, false, nullptr) != nullptr;
}

// Clearing the stack destroys the includes, and current_input_ may point at one of them, so it is
// set to null as well.
void cl_dcl_loader::close_inputs() {
    include_stack_.clear();
    main_input_.close();
    common_input_.close();
    current_input_ = nullptr;
}

int cl_dcl_loader::load_from_dcl(const std::string& part, const std::string& name, const std::string& path,
                                 bool report, const std::string& open_mode, CWnd* parent) {
    // This frees a dialog that an earlier load left untaken, so the item pointers of that load
    // have to be cleared below.
    dialog_ = std::make_unique<cl_dynamic_dialog>(parent, part, name);
    dialog = dialog_.get();
    application_part = part;
    dialog_name = name;
    main_file_name = path;
    current_file_name = main_file_name;
    define_text = open_mode;
    condition_stack.clear();
    texts_.clear();
    begin_load();
    current_item = nullptr;
    current_control = nullptr;
    depth = 0;
    ignore = false;

    main_input_.open_dcl_file(part, name, path, report);
    // The failed open was already traced, so the empty dialog is just discarded.
    if (!main_input_.is_open()) {
        take_dialog();
        return -1;
    }
    current_input_ = &main_input_;
    lineno = 1;
    common_file_read = false;
    restart_scan();
    try {
        // The parser's result is not used; found and error_count decide below. The handlers for
        // the loader's own limits have to stand before the one for std::exception, from which
        // those types derive.
        dlg_parse(*this);
    } catch (const dcl_too_many_errors& error) {
        close_inputs();
        take_dialog();
        ZLN_TRACE("cl_dcl_loader::load_from_dcl", 6, 0);
        trace("Dialog Compile Error: %s: %s %s:\n    Dialog not compiled properly -  click More for error list\n\n%s",
              name, main_file_name, error.what(), error_text);
        return -1;
    } catch (const dcl_scanner_fatal&) {
        // Already reported and counted: the load fails below.
    } catch (const dcl_too_many_items&) {
        // Listed: the load fails below.
    } catch (const std::exception& error) {
        close_inputs();
        take_dialog();
        ZLN_TRACE("cl_dcl_loader::load_from_dcl", 0, 0);
        trace("Failed to load dialog:  %s\n\n%s", main_file_name, error.what());
        return -1;
    } catch (...) {
        close_inputs();
        take_dialog();
        ZLN_TRACE("cl_dcl_loader::load_from_dcl", 2, 0);
        trace("Failed to load dialog: %s - unknown error", main_file_name);
        return -1;
    }
    close_inputs();
    // The two handlers that do nothing also arrive here with dialog_ still set, and the errors
    // they counted make the test fail.
    if (dialog_->found && error_count == 0) return 0;
    take_dialog();
    if (error_count == 0) {
        ZLN_TRACE("cl_dcl_loader::load_from_dcl", 2, 0);
        trace("Dialog '%s' not loaded. Dialog was not found in DCL file: (%s).", name, main_file_name);
    } else {
        ZLN_TRACE("cl_dcl_loader::load_from_dcl", 6, 0);
        trace("Dialog Compile Error %s: %s\n    Dialog not compiled properly -  click More for error list\n\n%s",
              name, main_file_name, error_text);
    }
    return -1;
}

}  // namespace zln
