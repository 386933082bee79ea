/*
 * Turns the report settings held in the global variables, together with the caller's inputs, into
 * the text of the converter's argument file, and writes that file. One record_list collects the
 * records in the order of the calls, with helpers adding the blocks for fonts, columns and the
 * page background. The globals are read while the text is being made, so they must be final before
 * write_converter_argument_file is called. The work folder must exist by then too, because a tiled
 * background is saved there along the way.
 */
#include "extension/report_docs/converter_arguments.h"

#include <algorithm>
#include <cmath>

#include "extension/report_docs/report_page_size.h"
#include "zln/foundation/system/application_code.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/ximage.h"
#include "zln/report_docs/report_margins.h"
#include "zln/report_docs/rtf_text.h"

namespace zln {
namespace {

constexpr int argument_font_count = 9;

std::string text_of(const char* global) { return global_variables().get_global_String(global, 0, 0); }
int int_of(const std::string& global) { return global_variables().get_global_int(global, 0, 0); }
bool flag_of(const char* global) { return global_variables().get_global_bool(global, 0, 0); }
double inches_of(const char* global) { return global_variables().get_global_double(global, 0, 0); }
// A stored -0.5 gives 0. With 0.0 as the first argument a NaN gives 0 as well, since the
// comparison with it is false.
double margin_of(const char* global) { return std::max(0.0, inches_of(global)); }

class record_list {
public:
    void text(const char* key, const std::string& value) { out_ += format("*@KEY:%s;%s\n", key, argument_value(value)); }
    void number(const char* key, int value) { out_ += format("*@KEY:%s;%d\n", key, value); }
    // A length in whole points, never wrapped: a page or margin beyond the 32-bit range keeps its size,
    // so the converter names it rather than passing a page side below zero over for its default.
    void points(const char* key, double inches) {
        out_ += format("*@KEY:%s;%s\n", key, points_text(inches_to_whole_points(inches)));
    }
    // Appends the text as it stands, so the caller supplies the newline and puts free text through
    // argument_value first.
    void line(const std::string& line) { out_ += line; }
    std::string& result() { return out_; }

private:
    std::string out_;
};

// The first flag that is set wins. The answer becomes part of a format string, so each variant
// needs exactly two %s, for the project name and the code base, in that order.
std::string creator_format() {
    if (flag_of("btplan_is_qadro_5d")) return "%s (using Qadro_5D %s)";
    if (flag_of("btplan_is_grvnt")) return "%s (using ZLN Graventa Studio %s)";
    return "%s (using ZLN Tarnplan %s)";
}

void font_block(record_list& records, int n) {
    auto& table = global_variables();
    int size = table.get_global_int(format("i3dpdf_font_size_%d", n), 0, 0);
    COLORREF color = table.get_global_COLORREF(format("c3dpdf_font_color_%d", n), 0, 0);
    int weight = table.get_global_int(format("i3dpdf_font_weight_%d", n), 0, 0);
    int italic = table.get_global_int(format("i3dpdf_font_ital_%d", n), 0, 0);
    std::string face = trim_blanks(table.get_global_String(format("s3dpdf_font_face_%d", n), 0, 0));
    if (face.empty()) face = "Times New Roman";
    if (size < 1) size = 12;
    records.line(format("*@KEY:FONT-FACE_%d;%s\n", n, argument_value(face)));
    records.line(format("*@KEY:FONT-ITAL_%d;%d\n", n, italic));
    records.line(format("*@KEY:FONT-WEIGHT_%d;%d\n", n, weight));
    records.line(format("*@KEY:FONT-SIZE_%d;%d\n", n, size));
    records.line(format("*@KEY:FONT-COLOR_%d;%d\n", n, static_cast<int>(color)));
    // A COLORREF keeps red in its lowest byte: 0x336699 is written above as 3368601 and here as
    // 153,102,51. This line starts with # and not with the record marker.
    records.line(format("#;COLOR_%d;%d,%d,%d\n", n, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
}

void column_block(record_list& records, const argument_column& column, int position) {
    // Numeric and Database columns are right-aligned and unwrapped whatever their alignment says,
    // and a Boolean column is never right-aligned. Other types, such as Text or Currency, follow
    // the alignment and get no NOWRAP.
    if (column.format == "Numeric" || column.format == "Database") {
        records.text("RJUST", column.title);
        records.text("NOWRAP", column.title);
    } else if (column.format != "Boolean" && column.alignment == "Right") {
        records.text("RJUST", column.title);
    }
    // A width of 0 or less writes no record. These records name the column by its position,
    // counted from 0, while the ones above use its title.
    if (column.min_width > 0) records.line(format("*@KEY:COLUMN_WIDTH;%d;%d\n", position, column.min_width));
    records.line(format("*@KEY:MULTI_LINE;%d;%d\n", position, column.multi_line ? 1 : 0));
}

// The user's picture of the report's image area replaces the rendered model view when one is chosen.
std::string model_image(const converter_argument_inputs& inputs) {
    if (int_of("izlreports_page_image_type") != 2) return inputs.model_image_path;
    std::string folder = text_of("tplan_report_image_folder");
    std::string name = text_of("tplan_report_image_file_name");
    // Without a name the path would point at the folder itself, so a gap in either falls back to
    // the rendered view.
    if (folder.empty() || name.empty()) return inputs.model_image_path;
    std::string path = folder + "/" + name;
    return does_file_exist(path, "", true) ? path : inputs.model_image_path;
}

// A tiled background is tiled here, so the converter always gets one picture for the page.
void background(record_list& records, const converter_argument_inputs& inputs, int page_width, int page_height) {
    std::string file = text_of("tplan_bkgnd_image_file_full");
    if (!flag_of("btplan_background_image") || file.empty() || !does_file_exist(file, "", true)) return;
    std::string picture_path = file;
    if (int_of("itplan_tile_background") == 1) {
        cl_ximage picture;
        picture.load_file(file, 0);
        // The result of the load is not looked at; a picture without a size ends here, before the
        // divisions below, and the report goes without a background.
        if (picture.width() <= 0 || picture.height() <= 0) return;
        // Rounds up, counting one pixel as one point: a 612-point page and a 200-pixel picture
        // give 3.06, so 4 copies, while a 204-pixel picture gives exactly 3 and stays at 3.
        int nx = static_cast<int>(static_cast<double>(page_width) / picture.width() + 0.99999);
        int ny = static_cast<int>(static_cast<double>(page_height) / picture.height() + 0.99999);
        if (nx > 1 || ny > 1) {
            std::string tiled = inputs.work_folder + "tmp_ZLN_3D_PDF_backgd.jpg";
            // When tiling or saving fails, the background is left out altogether; the single
            // untiled picture is not used in its place.
            if (!picture.tile_for_decal(nx, ny) || !picture.save_file(tiled, 3)) return;
            picture_path = tiled;
        }
    }
    records.text("BACKGROUND", picture_path);
    records.number("BG_TILED", 0);
}

// A text the converter prints in a paragraph: the user's, which must not embed a file.
std::string printed_text(const std::string& text) { return defuse_embedding_markers(text, utf8_zero_width_space); }

}  // namespace

std::string argument_value(const std::string& value) {
    std::string out = value;
    replace_in_text(out, "*@KEY:", "* @KEY:");
    // The file is written in text mode, which makes each LF a CR LF: a text typed on two lines (CR LF)
    // keeps one line break.
    replace_in_text(out, "\r\n", "\n");
    return out;
}

std::string make_converter_arguments(const converter_argument_inputs& inputs) {
    record_list records;
    // The texts are UTF-8; a file without this record is read as Windows-1252.
    records.line("*@KEY:ENCODING;UTF-8\n");
    // The project name is an argument of the format and not part of it, so a percent sign in it is
    // printed as it stands. It needs argument_value here because line() does not apply it.
    records.line(format("*@KEY:CREATOR;" + creator_format() + "\n", argument_value(text_of("tplan_project_name")),
                        get_application_code_base()));
    records.text("AUTHOR", text_of("szlreports_author"));
    records.text("TITLE", printed_text(text_of("tplan_report_title_substituted")));
    records.text("HEADER", "");
    records.text("CAPTION", printed_text(text_of("tplan_report_caption_substituted")));
    // The prefix is put in by the code itself, so this value does not go through printed_text,
    // which keeps a user's text from embedding a file.
    records.text("BODY", "ZLN_rtf_file:" + inputs.work_folder + "tplan_report_body.rtf");
    records.text("TRAILER", "");
    records.number("EMBED_FONTS", flag_of("bzlreports_embed_fonts") ? 1 : 0);
    records.number("EMBED_SUBSET", flag_of("bzlreports_subset_embeded_fonts") ? 1 : 0);
    for (int n = 0; n < argument_font_count; ++n) font_block(records, n);
    for (std::size_t p = 0; p < inputs.columns.size(); ++p) column_block(records, inputs.columns[p], static_cast<int>(p));
    if (flag_of("btplan_fit_tables_to_width")) records.line("*@KEY:FIT_TABLES_TO_WIDTH;\n");

    page_size_inches page = get_report_page_inches();
    // Margins below 0 (from scripts or a saved model) are taken as 0, as the dialog's boxes take them: the
    // text and the model image stay on the page.
    const double left = margin_of("rzlreports_left_margin");
    // On a page 8.5 inches wide, margins of 1 and 0.5 leave 7 inches, or 504 points, for the
    // image.
    const double right = margin_of("rzlreports_right_margin");
    // The converter stretches the model image to this width: the text width, so it stays between the margins.
    records.number("SKP_IMAGE_WIDTH", inches_to_points(page.width - right - left));
    records.number("SKP_IMAGE_HEIGHT", inches_to_points(inches_of("rtplan_skp_image_ht")));
    records.points("PAGE_WIDTH", page.width);
    records.points("PAGE_HEIGHT", page.height);
    records.points("LEFT_MARGIN", left);
    records.points("RIGHT_MARGIN", right);
    records.points("TOP_MARGIN", margin_of("rzlreports_top_margin"));
    records.points("BOTTOM_MARGIN", margin_of("rzlreports_bottom_margin"));
    records.line("*@KEY:APP;Tarnplan\n");
    records.text("RTF", inputs.work_folder + "ZLN_tplan_temp.rtf");
    records.text("PDF", inputs.output_path);
    std::string u3d = text_of("szl_u3d_fullpath");
    // The path and the switch are written together or not at all: only for format 0 with image
    // type 3 and an existing file.
    if (int_of("itplan_report_format") == 0 && int_of("izlreports_page_image_type") == 3 && !u3d.empty() &&
        does_file_exist(u3d, "", true)) {
        records.text("U3D", u3d);
        records.number("USE_U3D", 1);
    }
    if (flag_of("bzlreports_include_report")) records.text("CSV", inputs.work_folder + "ZLN_tplan_report_attrs.csv");
    records.text("DOCUMENT_TITLE", text_of("spdf_title"));
    records.text("DOCUMENT_AUTHOR", text_of("spdf_author"));
    records.text("DOCUMENT_SUBJECT", text_of("spdf_subject"));
    records.number("M_BHIDEMENUBAR", flag_of("bpdf_hide_menubar") ? 1 : 0);
    records.number("M_BHIDETOOLBAR", flag_of("bpdf_hide_toolbar") ? 1 : 0);
    records.number("M_BHIDESIDEBAR", flag_of("bpdf_hide_sidebar") ? 1 : 0);
    // The settings say to draw a border and the records say to leave it out, hence the swapped 0
    // and 1.
    records.number("NO_IMAGE_BORDERS", flag_of("btplan_logo_border") ? 0 : 1);
    records.number("NO_DRAWING_IMAGE_BORDERS", flag_of("btplan_image_border") ? 0 : 1);
    records.text("INTRO", "ZLN_rtf_file:" + inputs.work_folder + "tplan_report_intro.rtf");
    records.text("SKP_IMAGE", model_image(inputs));
    background(records, inputs, inches_to_points(page.width), inches_to_points(page.height));
    records.line(format("*@KEY:LAUNCH_PDF;%d\n\n", flag_of("btplan_launch_report") ? 1 : 0));
    // result() answers a reference, so without the move the whole text would be copied.
    return std::move(records.result());
}

bool write_converter_argument_file(const std::string& path, const converter_argument_inputs& inputs) {
    // Deleted first, so that a failure to create the new file does not leave the last report's
    // records under this name.
    remove_file(path);
    cl_output_file file;
    if (!file.open(path, 0)) {
        ZLN_TRACE("cl_zlreports::make_report", 2, 0);
        trace("Cannot create the argument file: %s", path);
        return false;
    }
    file.write_string(make_converter_arguments(inputs));
    // The result of close decides, as the one of write_string is not looked at. After a false
    // answer an incomplete file may remain, so the caller must not pass it on.
    if (!file.close()) {
        ZLN_TRACE("cl_zlreports::make_report", 2, 0);
        trace("Cannot write the argument file: %s", path);
        return false;
    }
    return true;
}

}  // namespace zln
