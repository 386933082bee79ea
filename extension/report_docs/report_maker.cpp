// The report maker: from the filled report and the report globals to the files the converter needs.
#include <ctime>

#include "extension/report_docs/converter_arguments.h"
#include "extension/report_docs/font_character_files.h"
#include "extension/report_docs/report_folders.h"
#include "extension/report_docs/report_handover.h"
#include "extension/report_docs/report_rtf_writer.h"
#include "extension/reports/zlreports.h"
#include "extension/tarn_plan_common.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/host_calls/ruby_commands.h"
#include "zln/skp_ruby/call_core/ruby_quoting.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/files/dir_listing.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/system/system_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/text/utf8_text.h"
#include "zln/imaging/ximage.h"
#include "zln/report_docs/report_paths.h"
#include "zln/report_docs/report_texts.h"
#include "zln/report_docs/rtf_text.h"

namespace zln {
namespace {

constexpr const char* method_name = "cl_zlreports::make_report";
constexpr const char* report_file_name = "ZLN_pdf_report";

std::string text_of(const char* global) { return global_variables().get_global_String(global, 0, 0); }

void report_error(const std::string& text) {
    ZLN_TRACE(method_name, 2, 0);
    trace("%s", text);
}

// "March 5, 2026": the month's name, the day without a leading zero, the year.
std::string make_report_date() {
    static constexpr const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    auto& source = current_time_source();
    std::time_t now = source ? source() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return format("%s %d, %d", months[local.tm_mon], local.tm_mday, local.tm_year + 1900);
}

std::string model_file_stem() {
    std::string name = get_file_name_part(get_model_path());
    return name.substr(0, name.size() - get_extension_with_dot(name).size());
}

// The report's name for the settings: the title as a file name, else the model's, else "Untitled".
std::string make_report_name(const std::string& title) {
    std::string name = make_valid_file_name_no_commas(title);
    if (name.empty()) name = model_file_stem();
    if (name.empty()) name = "Untitled";
    return trim_blanks(name);
}

// Copies the bytes; the target is replaced only when the copy is complete.
bool copy_file_bytes(const std::string& from, const std::string& to) {
    cl_input_file input;
    if (!input.open_binary(from, true, __FILE__, __LINE__)) return false;
    cl_output_file output;
    if (!output.open_binary(to, true)) return false;
    char buffer[65536];
    for (std::size_t n; (n = input.read(buffer, sizeof buffer)) > 0;) output.write(buffer, n);
    return output.close();
}

// The pictures of the report template (excel_template_files) go beside the model image; files already
// there stay.
void copy_template_pictures(const std::string& files_folder) {
    std::string folder = get_installation_folder() + "/appl/Tarnplan/templates/excel_template_files";
    DIR listing;
    if (!listing.open(folder)) return;
    while (listing.read_next()) {
        if (listing.is_folder()) continue;
        std::string upper = to_upper_ascii(listing.name);
        bool wanted = false;
        for (const char* ending : {".JPG", ".GIF", ".XML", ".MSO", ".EMZ"}) wanted = wanted || upper.ends_with(ending);
        std::string target = files_folder + "/" + listing.name;
        if (wanted && !does_file_exist(target, "", true)) copy_file_bytes(folder + "/" + listing.name, target);
    }
}

// The rendered model view as a PNG of the report files folder. Without a view from the scripts the
// host is asked for one.
void save_model_view(const std::string& target) {
    std::string view = text_of("szlreports_temp_image");
    if (view.empty() || !does_file_exist(view, "", true)) {
        view = with_trailing_separator(get_temporary_directory()) + "ZLN_model_view.png";
        remove_file(view);
        cl_ruby::save_model_image(view);
    }
    cl_ximage picture;
    picture.load_file(view, 0);
    if (picture.width() > 0) picture.save_file(target, 4);
}

// The text piece after the scripts' substitutions ("<name>_substituted"), as the converter embeds it.
bool write_text_piece(const std::string& global, const std::string& path) {
    run_rb_command(format("do_text_substitutions('%s')", ruby_quote(global)));
    std::string text = global_variables().get_global_String(global + "_substituted", 0, 0);
    remove_file(path);
    cl_output_file file;
    if (!file.open(path, 0)) return false;
    // A substitution may have put raw UTF-8 into the RTF; it goes in as RTF characters. The text is the
    // user's: it prints, and embeds no file.
    file.write_string(escape_raw_rtf_text(defuse_embedding_markers(text, rtf_zero_width_space)));
    if (file.close()) return true;
    report_error("Cannot write report file: " + path);
    return false;
}

// The scripts leave the table in UTF-8; it is marked so, for the converter and for spreadsheets. A
// table that is not UTF-8 is copied as it is and read as Windows-1252.
bool copy_report_table(const std::string& from, const std::string& to) {
    cl_input_file input;
    if (!input.open_binary(from, true, __FILE__, __LINE__)) return false;
    std::string table = read_whole_file(input);
    input.close();
    if (!table.starts_with(utf8_byte_order_mark) && is_valid_utf8(table)) table.insert(0, utf8_byte_order_mark);
    cl_output_file output;
    if (!output.open_binary(to, true)) return false;
    output.write(table.data(), table.size());
    return output.close();
}

bool find_template() {
    std::string project = format("%s/Templates/%s_template.rtf", text_of("tplan_project_full_path"),
                                 text_of("tplan_project_base_name"));
    if (does_file_exist(project, "", true)) return true;
    return does_file_exist(get_converter_folder() + "/ZLReport_template.rtf", "Template file", false);
}

bool find_converter() {
    std::string program = get_converter_folder() + "/quillpress";
    if (does_file_exist(program, "EXE file", false)) return true;
    report_error("QUILLPRESS not found: " + program);
    return false;
}

std::vector<argument_column> report_columns() {
    auto& common = Tarnplan_Common();
    int count = common.get_sorted_report_field_indexes(false);
    std::vector<argument_column> columns;
    for (int p = 0; p < count; ++p) {
        const cl_report_field& field = common.report_data.report_fields.element_at(common.sorted_field_indexes.element_at(p));
        columns.push_back({field.stitle, field.sformat, field.alignment, field.imin_width, field.multi_line || field.is_list});
    }
    return columns;
}

}  // namespace

void cl_zlreports::make_report() {
    auto& table = global_variables();
    // Whatever way the maker ends, another report may then hand its table over.
    struct handover_release {
        ~handover_release() { release_report_handover(); }
    } release_at_end;
    if (!hold_report_handover() || !get_report_work_folder()) return;
    const std::string work = report_work_folder();

    report_date = make_report_date();
    report_title = text_of("tplan_report_title_substituted");
    table.set_global_String("tplan_srptname", make_report_name(report_title), 0);

    std::string reports_folder = get_reports_folder();
    if (table.get_global_int("icomm_save_reports_to", 0, 0) == 1 &&
        (reports_folder.empty() || !does_folder_exist(reports_folder)))
        report_error(format("Project Folder: \"%s\"\ncould not be located or created.\nCheck setting on the Project "
                            "Options tab.",
                            text_of("scomm_project_folder")));
    if (reports_folder.empty()) return;
    {
        ZLN_TRACE(method_name, 0, 0);
        trace("sreport_folder: %s", reports_folder);
    }

    output_path = get_report_output_file_path();
    csv_path = text_of("scsv_full_path");
    table.set_global_String("spdf_full_path", output_path, 0);
    work_folder_mode = true;

    std::string files_folder = work + report_file_name + "_files";
    create_folder_path(files_folder);
    if (!check_file_for_write(output_path, "Report PDF", 1, 1, false)) return;
    copy_template_pictures(files_folder);

    model_image_name = std::string(report_file_name) + ".png";
    std::string model_image = files_folder + "/" + model_image_name;
    save_model_view(model_image);

    // The pieces are made before the skeleton, which shows their placeholders only for texts that
    // are not empty after substitution. Plain texts are made RTF documents first.
    convert_report_texts_to_rtf();
    if (!write_text_piece("tplan_report_body", work + "tplan_report_body.rtf") ||
        !write_text_piece("tplan_report_intro", work + "tplan_report_intro.rtf"))
        return;
    if (write_tplan_rtf_file(work + "ZLN_tplan_temp.rtf") != 1) return;
    if (!find_template() || !find_converter()) return;

    if (table.get_global_bool("bzlreports_include_report", 0, 0))
        copy_report_table(with_trailing_separator(get_temporary_directory()) + "ZLN_tplan_report_attrs.csv",
                          work + "ZLN_tplan_report_attrs.csv");
    // Everything of the temporary folder is in the work folder now.
    release_report_handover();
    std::string argument_path = work + "ZLN_tplan_args.txt";
    table.set_global_String("szln_rtf_arg_file", argument_path, 0);
    if (!write_converter_argument_file(argument_path, {work, output_path, model_image, report_columns()})) return;

    if (table.get_global_bool("bzlreports_embed_fonts", 0, 0)) write_font_character_files(work);
    show_report();
}

}  // namespace zln
