#include "quillpress/quillpress_app.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>

#include "platform/folders/regular_file.h"
#include "platform/process/shell_open.h"
#include "quillpress/argument_file.h"
#include "quillpress/command_line.h"
#include "quillpress/conversion_failure.h"
#include "quillpress/document_info.h"
#include "quillpress/file_paths.h"
#include "quillpress/output_file.h"
#include "quillpress/pdf_kit/pdf_kit.h"
#include "quillpress/rtf_to_pdf.h"
#include "quillpress/text_numbers.h"

namespace quillpress {
namespace {

struct kit_binding {
    std::unique_ptr<cl_pdf_kit> kit;
    int id = 0;
    ~kit_binding() {
        try {
            if (kit && id > 0) kit->ReleaseLibrary(id);
        } catch (...) {
        }
    }
};

struct rtf_file {
    std::FILE* file = nullptr;
    ~rtf_file() { close(); }
    void close() {
        if (file) std::fclose(file);
        file = nullptr;
    }
};

// Opens the report for reading; a folder is refused as the error it is, not read as an empty report.
std::FILE* open_rtf(const std::string& path) { return zln::platform::fopen_regular_file(path); }

// An RTF document begins with "{\rtf"; anything else would come out as a page of control words.
bool begins_as_rtf(std::FILE* file) {
    char head[5] = {};
    const std::size_t read = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    return read == sizeof head && std::string_view(head, sizeof head) == "{\\rtf";
}

// The cause of a failed write in words, after a blank line; nothing when it is not known.
std::string cause_lines(int error) {
    const std::string cause = cl_output_file::cause_text(error);
    return cause.empty() ? std::string() : "\n\n" + cause;
}

std::string with_pdf_extension(const std::string& path) {
    if (path.size() >= 4 && ascii_lower(std::string_view(path).substr(path.size() - 4)) == ".pdf") return path;
    return path + ".pdf";
}

// An opener takes a path that cannot be mistaken for one of its options.
std::string absolute_path(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// The conversion shows its own failures in the run's boxes while the run lasts.
struct conversion_boxes_scope {
    explicit conversion_boxes_scope(cl_message_boxes& boxes) { set_conversion_message_boxes(&boxes); }
    ~conversion_boxes_scope() { set_conversion_message_boxes(nullptr); }
};

std::string page_refused_text(int pages_held, const std::string& pdf_path) {
    const std::string held = std::to_string(pages_held);
    return "The report has more pages than the PDF can hold: after page " + held + ", page " +
           std::to_string(pages_held + 1) + " could not be added. The PDF file was not written: " + pdf_path;
}

// Whether the opener showed the PDF; whatever goes wrong in the opening (the desktop's database, the
// opener) leaves the PDF made, not the run failed.
bool shown_by(cl_pdf_opener& opener, const std::string& pdf) {
    try {
        return opener.open(pdf);
    } catch (...) {
        return false;
    }
}

// A page side a PDF cannot hold: the kit would keep its own page while the layout used this one.
std::string page_size_refused_text(const cl_conversion_settings& s) {
    const auto side_text = [](double side) {
        if (side > kit_page_side_max) return "too large for a PDF, which holds at most " + shortest_number_text(kit_page_side_max);
        if (side < kit_page_side_min) return "too small for a PDF, which holds at least " + shortest_number_text(kit_page_side_min);
        return std::string();
    };
    std::string why = side_text(s.page_width);
    if (why.empty()) why = side_text(s.page_height);
    if (why.empty()) return why;
    return "The page of " + shortest_number_text(s.page_width) + " by " + shortest_number_text(s.page_height) +
           " points is " + why + " points a side. The PDF file was not written: " + s.pdf_path;
}

bool is_3d_save(const cl_conversion_settings& s) {
    return s.application_name == "Tarnplan" && s.use_u3d && !s.u3d_file.empty();
}

}  // namespace

void CquillpressApp::error_box(const std::string& text, const std::string& caption) {
    services_.boxes.show(caption, text, box_buttons::ok);
}

int CquillpressApp::InitInstance(const std::vector<std::string>& args, cl_conversion_settings& settings) {
    try {
        return run(args, settings);
    } catch (...) {
        error_box("Unknown Error in InitInstance.");
        return 1;
    }
}

int CquillpressApp::run(const std::vector<std::string>& args, cl_conversion_settings& s) {
    conversion_boxes_scope boxes_scope(services_.boxes);
    kit_binding binding;
    binding.kit = load_quick_pdf_library();
    if (binding.kit) binding.id = binding.kit->CreateLibrary();
    if (!binding.kit || binding.id <= 0) {
        error_box("Cannot load the PDF kit.");
        return 1;
    }
    cl_pdf_kit& kit = *binding.kit;
    const int id = binding.id;
    kit.SetOrigin(id, 1);

    MyCommandLineInfo info;
    try {
        info.ParseCommandLine(args);
    } catch (...) {
        error_box("Unknown Error running: ParseParam", "Error");
        return 1;
    }
    if (info.argument_file_path.empty() && info.rtf_path_argument.empty() && info.pdf_path_argument.empty()) {
        const std::string caption = "QUILLPRESS (Release): " + release_tag();
        services_.boxes.show(caption, "Usage: quillpress argfile.txt  \n\nArgument file not specified.\n\n" + caption,
                             box_buttons::ok);
        return 1;
    }

    if (!info.argument_file_path.empty()) {
        const std::string& path = info.argument_file_path;
        s.csv_files.clear();
        s.rtf_path.clear();
        s.pdf_path.clear();
        const std::string native = native_path(path);
        s.argument_folder = path_folder(native);
        if (!file_exists(native)) {
            error_box("Cannot open argument file: " + path);
            return 1;
        }
        std::optional<std::string> data = read_file_bytes(native);
        if (!data) {
            error_box("Error opening argument file:\n\n" + path);
            return 1;
        }
        try {
            const std::string note = read_argument_settings(*data, s);
            if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
        } catch (const argument_file_error& e) {
            error_box(e.what());
            return 1;
        }
    }

    s.pdf_path = with_pdf_extension(s.pdf_path);
    if (const std::string refused = page_size_refused_text(s); !refused.empty()) {
        error_box(refused);
        return 1;
    }
    kit.SetPageDimensions(id, s.page_width, s.page_height);
    kit.CompressFonts(id, 1);

    // Nothing is deleted here: the new PDF replaces the old one only once it has been saved.
    cl_output_file output(native_path(s.pdf_path));
    for (int attempt = 0; !output.reserve(); ++attempt) {
        // A cause of the folder or the disk is named; otherwise the file is taken to be held open.
        std::string cause = cause_lines(output.error());
        std::string text = attempt == 0 ? "Cannot write to file: " + s.pdf_path +
                                              (cause.empty() ? "\n\nIt may already be open in Acrobat Reader." : cause)
                                        : "(" + std::to_string(attempt) + ") Still Cannot write to file: " + s.pdf_path +
                                              cause;
        if (services_.boxes.show("QUILLPRESS Error", text, box_buttons::retry_cancel) != box_answer::retry) return 1;
    }

    rtf_file rtf;
    rtf.file = open_rtf(native_path(s.rtf_path));
    if (!rtf.file) {
        std::string reason = std::strerror(errno);
        error_box("Error opening RTF file - " + s.rtf_path + "\n" + reason.substr(0, 255));
        return 1;
    }
    if (!begins_as_rtf(rtf.file)) {
        error_box("Error opening RTF file - " + s.rtf_path + "\nThe file is no RTF document: it does not begin with {\\rtf");
        return 1;
    }

    try {
        set_document_information(kit, id, s, services_.now());
    } catch (...) {
        error_box("quillpress, QuickPDFexception occurred.");
        return 1;
    }

    try {
        cl_page_background background;
        background.draw(kit, id, s);
        try {
            convert_rtf_to_pdf(rtf.file, kit, id, s, std::move(background));
        } catch (const cl_pdf_kit_page_refused& refused) {
            // A report cut short at the pages the PDF could hold would pass for the whole report.
            error_box(page_refused_text(refused.pages_held(), s.pdf_path));
            return 1;
        } catch (const cl_conversion_failure& failure) {
            // A picture that cannot be written or played leaves the report incomplete: the old PDF is kept.
            error_box(failure.what(), failure.caption());
            return 1;
        } catch (const std::bad_alloc&) {
            // The pages before the failure would pass for the whole report: the old PDF is kept.
            error_box("Out of memory reading file: " + s.rtf_path, "RichText Table Error");
            return 1;
        } catch (...) {
            error_box("Unknown Error reading file: " + s.rtf_path, "RichText Table Error");
            return 1;
        }
        try {
            draw_footers(kit, id, s);
        } catch (...) {
            error_box("2 QuickPDF exception occurred.");
            return 1;
        }
    } catch (...) {
        error_box("General Error processing RTF file - " + s.rtf_path);
        return 1;
    }
    rtf.close();

    bool saved = false;
    int save_error = 0;
    try {
        kit.SetOpenActionDestination(id, 1, -1);
        errno = 0;
        saved = kit.SaveToFile(id, output.temporary_path()) == 1;
        if (saved && !output.commit()) {
            saved = false;
            save_error = output.error();
        }
    } catch (const cl_pdf_kit_error&) {
        saved = false;  // the kit raises what the file's writing failed of
    }
    // Of the kit's failures only a full disk is told: other error numbers may be left from before.
    if (!saved && save_error == 0 && (errno == ENOSPC || errno == EDQUOT)) save_error = errno;
    if (!saved) {
        error_box("Cannot save the PDF file: " + s.pdf_path + cause_lines(save_error));
        return 1;
    }
    // A 3-D report is opened by the library once it has added the 3-D content.
    if (is_3d_save(s)) return 0;
    const std::string shown = absolute_path(native_path(s.pdf_path));
    if (s.launch_pdf && services_.opener && !shown_by(*services_.opener, shown)) {
        // The PDF is made; the caller learns from the status that it was not shown, and a user at a
        // terminal from the box.
        error_box("The PDF file was made, but no program could show it: " + shown);
        return zln::platform::made_but_not_opened_status;
    }
    return 0;
}

}  // namespace quillpress
