/*
 * Writes the RTF skeleton of a report: the font and colour tables, then paragraphs with
 * placeholders such as %TITLE% and %TABLE BODY%, each in the font of its piece.
 * write_tplan_rtf_file prepares the logo, and skeleton_writer reads and completes the fonts when
 * it is made; its block methods then append straight to the open file, so the order of the calls
 * is the order on the page. The work folder must exist before, as the logo's PNG goes there, and
 * the "_substituted" globals must be filled, as they decide which optional paragraphs appear.
 */
#include "extension/report_docs/report_rtf_writer.h"

#include <string_view>

#include "extension/report_docs/report_folders.h"
#include "extension/report_docs/report_page_size.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/report_global_presets.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/imaging/ximage.h"
#include "zln/report_dialogs/report_font_globals.h"
#include "zln/report_dialogs/report_images.h"
#include "zln/report_docs/rtf_text.h"

namespace zln {
namespace {

// The number of a font is its index in fonts_, its \f number and its \cf number alike. Used below
// are 0 title, 1 heading, 2 introduction, 3 caption, 4 body, 5 trailer, 6 table header and 7 table
// body; font 8 only enters the two tables.
constexpr int report_font_count = 9;

enum class logo_position { none, upper_left, upper_right, lower_left, lower_right };

// Any other code, 0 included, means no logo: the title then stands centred at the top.
logo_position logo_position_of(int code) {
    switch (code) {
    case 1: return logo_position::upper_left;
    case 2: return logo_position::upper_right;
    case 3: return logo_position::lower_left;
    case 4: return logo_position::lower_right;
    default: return logo_position::none;
    }
}

// What a placeholder paragraph of a font takes: size in half-points, bold and italic words.
struct paragraph_font {
    int size;
    const char* bold;
    const char* italic;
};

// RTF counts sizes in half-points, so a height of 12 gives \fs24. The off words \b0 and \i0 are
// needed because \pard resets the paragraph's layout but not bold or italic, which would otherwise
// run on from the paragraph before.
paragraph_font paragraph_font_of(const report_font_values& font) {
    return {2 * font.height, font.weight > 400 ? "\\b" : "\\b0", font.italic > 0 ? "\\i" : "\\i0"};
}

// An empty path means that no logo is set, and the title blocks then leave out its line.
struct logo_picture {
    std::string path;  // as the converter reads it: "/" separators, RTF text escaped
    std::string width;  // points
};

// The logo is handed over as a PNG of the report's work folder, where no other report's logo can
// replace it before the converter reads it. A picture that cannot be read leaves no PNG behind (an
// older one would show a stale logo), and its width is its height.
logo_picture prepare_logo() {
    auto& table = global_variables();
    std::string file = table.get_global_String("tplan_logo_image_file", 0, 0);
    // The preset's word for the application's own logo, which only the report dialog puts in its place.
    if (file == "use_appl_logo") file = installed_logo_picture();
    // The height is in inches; the factor 72 below turns inches into points.
    float logo_height = static_cast<float>(table.get_global_double("zlreports_logo_height", 0, 0));
    double width = logo_height;
    if (file.empty()) return {"", format("%d", static_cast<int>(width * 72))};
    std::string png = report_work_folder() + "zln_TEMP_LOGO.png";
    remove_file(png);
    cl_ximage picture;
    picture.load_file(file, 0);
    if (picture.width() > 0) {
        // Keeps the picture's proportions: a height of 0.5 and a picture of 400 x 200 pixels give
        // a width of 1.0, handed over as "72".
        width = logo_height * picture.width() / static_cast<double>(picture.height());
        picture.save_file(png, 4);
    }
    std::string path = png;
    // The separators are exchanged before the escaping, because a backslash begins a control word
    // in RTF.
    replace_in_text(path, "\\", "/");
    return {escape_rtf_text(path), format("%d", static_cast<int>(width * 72))};
}

// The picture-size goal of the image-area piece, in twips: the text width of the report's page.
int image_area_width_goal() {
    auto& table = global_variables();
    // This is the page as laid out, so in landscape the width is the portrait height.
    page_size_inches page = get_report_page_inches();
    double left = table.get_global_double("rzlreports_left_margin", 0, 0);
    double right = table.get_global_double("rzlreports_right_margin", 0, 0);
    return static_cast<int>((page.width * 72 - left * 72 - right * 72) * 10);
}

// A paragraph in a face without a name or at size 0 vanishes from the report: such a font is written
// with its preset's face or size (a font without a preset takes the table body's), and the trace says
// so. The globals keep what was set.
report_font_values usable_report_font(int n, report_font_values font, const report_font_values& fallback) {
    const report_global_preset* face = find_report_global_preset(format("tplan_font_%d_face", n));
    const report_global_preset* height = find_report_global_preset(format("itplan_font_%d_height", n));
    // A face of blanks counts as missing, just like an empty one.
    if (trim_blanks(font.face).empty()) {
        font.face = face && face->text ? face->text : fallback.face;
        ZLN_TRACE("cl_tarn_plan_common::write_tplan_rtf_file", 1, 0);
        trace("Report font %d has no face; the report uses %s", n, font.face);
    }
    if (font.height <= 0) {
        font.height = height ? static_cast<int>(height->whole) : fallback.height;
        ZLN_TRACE("cl_tarn_plan_common::write_tplan_rtf_file", 1, 0);
        trace("Report font %d has no size; the report uses %d points", n, font.height);
    }
    return font;
}

// Keeps a reference to the caller's file, which must stay open as long as the writer is used;
// opening, closing and abandoning it are the caller's part. The fonts are read once, in the
// constructor, so a later change of the globals does not reach a skeleton already begun.
class skeleton_writer {
public:
    explicit skeleton_writer(cl_output_file& file) : file_(file) {
        constexpr int table_body = 7;
        for (int n = 0; n < report_font_count; ++n) {
            ensure_report_font_globals(n);
            fonts_[n] = get_report_font_globals(n);
        }
        // The table body first: a font without a preset falls back to it.
        fonts_[table_body] = usable_report_font(table_body, fonts_[table_body], {});
        for (int n = 0; n < report_font_count; ++n)
            if (n != table_body) fonts_[n] = usable_report_font(n, fonts_[n], fonts_[table_body]);
    }

    // Must be called first: it opens the outermost RTF group, which end() closes.
    void tables() {
        put("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033");
        put("{\\fonttbl");
        for (int n = 0; n < report_font_count; ++n)
            put(format("{\\f%d\\fnil\\fcharset0 %s;}", n, escape_rtf_text(fonts_[n].face)));
        put("}\n");
        put("{\\colortbl ");
        // No empty entry stands in front of the colours, so \cf0 is the colour of font 0 and not
        // the automatic one. A COLORREF holds red in its lowest byte: 0x0000FF gives
        // \red255\green0\blue0.
        for (int n = 0; n < report_font_count; ++n) {
            COLORREF c = fonts_[n].color;
            put(format("\\red%d\\green%d\\blue%d;", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
        put("}\n");
        put("\\viewkind4\\uc1\\pard\\f0\\fs20");
    }

    // Handles the two upper positions and the case without a logo; for the lower positions it
    // writes nothing, and bottom_title_block places logo and title instead, so the title appears
    // once.
    void top_title_block(logo_position position, bool has_title, const logo_picture& logo) {
        paragraph_font f = font(0);
        bool has_logo = !logo.path.empty();
        switch (position) {
        case logo_position::upper_left:
            // The marker goes in as an argument, so its percent signs are single; inside a format
            // they are doubled, and "%%UR%%%%TITLE%%" comes out as "%UR%%TITLE%".
            if (has_logo) put(format("\n\\par\\f0\\fs72  %s %s WIDTH: %s\n", "%IMAGE_LEFT%", logo.path, logo.width));
            if (has_title) put(format("\\par%s%s\\cf0\\f0\\fs%d %%UR%%%%TITLE%%\n", f.bold, f.italic, f.size));
            if (has_logo || has_title) put("\\par\\fs16\\par\n");
            break;
        case logo_position::upper_right:
            // The left-hand piece comes first: here the title, at upper_left the logo.
            if (has_title) put(format("%s%s\\cf0\\f0\\fs%d %%UL%%%%TITLE%%\n", f.bold, f.italic, f.size));
            if (has_logo) put(format("\n\\f0\\fs72  %s %s WIDTH: %s\n", "%IMAGE_RIGHT%", logo.path, logo.width));
            if (has_logo || has_title) put("\\par\\fs16\\par\n");
            break;
        case logo_position::none:
            if (has_title) {
                // The centred title names font 1 with the size and colour of font 0.
                put(format("\\pard\\nowidctlpar\\qc\\cf0\\f1\\fs%d%s%s %%TITLE%%\\par\n", f.size, f.bold, f.italic));
                put("\\par\\fs16\\par\n");
            }
            break;
        default: break;
        }
    }

    void texts_before_image(bool has_heading, bool has_intro) {
        if (has_heading) {
            paragraph_font f = font(1);
            put(format("\\pard\\nowidctlpar\\qc\\cf1\\f1\\fs%d%s%s %%HEADING%%\\par\n", f.size, f.bold, f.italic));
            // The height is not doubled here, so the blank line is half as tall as the heading:
            // after a 16-point heading (\fs32) it is \fs16, 8 points.
            put(format("\\cf1\\fs%d\\par\n", fonts_[1].height));
        }
        if (has_intro) {
            paragraph_font f = font(2);
            put(format("\\pard\\nowidctlpar\\cf2\\f2\\fs%d%s%s %%INTRO%%\\par\n", f.size, f.bold, f.italic));
            put("\\par\\cf5\\f5\\fs6\\par\n");
        }
        // Goes to put without format, so the percent signs are single. This paragraph is written
        // for every report, whatever texts it has.
        put("\\pard\\nowidctlpar\\qc %IMAGE%test\\par\n");
        put("\\pard\\nowidctlpar\\f0\\par\n");
    }

    // False when the piece cannot be read.
    bool image_area() {
        // The piece is copied line by line into the skeleton, with the picture's size goals
        // exchanged on the way.
        std::string piece = get_converter_folder() + "/skp_image_area_rtf.txt";
        cl_input_file input;
        if (!input.open(piece, true, __FILE__, __LINE__)) {
            ZLN_TRACE("cl_tarn_plan_common::write_tplan_rtf_file", 2, 0);
            trace("Cannot open SKP image space file: %s", piece);
            return false;
        }
        std::string width_goal = format("picwgoal%d", image_area_width_goal());
        std::string height_goal = format("pichgoal%d", 2160);
        std::string line;
        while (input.read_string(line)) {
            // Only the exact words picwgoal9000 and pichgoal6000 are exchanged; a piece with other
            // numbers in them keeps its own size.
            if (line.find("picwgoal") != std::string::npos) replace_in_text(line, "picwgoal9000", width_goal);
            if (line.find("pichgoal") != std::string::npos) replace_in_text(line, "pichgoal6000", height_goal);
            put(line + "\n");
        }
        return true;
    }

    void texts_after_image(bool has_caption, bool has_body, bool has_trailer) {
        // The negative right indent lets this blank line reach past the right margin; the \pard of
        // the next paragraph ends it.
        put("\\pard\\nowidctlpar\\ri-1350\\qc\\cf0\\fs12\\par\n");
        if (has_caption) {
            paragraph_font f = font(3);
            put(format("\\pard\\nowidctlpar\\qc\\cf3\\f3\\fs%d%s%s %%CAPTION%%\\par\n", f.size, f.bold, f.italic));
            put("\\pard\\nowidctlpar\\ri-1350\\qc\\cf0\\fs16\\par\n");
        }
        // The table's two placeholders are written without a condition, unlike the caption, body
        // and trailer around them.
        paragraph_font header = font(6);
        put(format("\\pard\\nowidctlpar\\qc\\cf%d\\f%d\\fs%d%s%s %%TABLE HEADER%%\\par\n", 6, 6, header.size,
                   header.bold, header.italic));
        paragraph_font body = font(7);
        // Without a \pard of its own, this paragraph keeps the centring of the table header.
        put(format("\\cf%d\\f%d\\fs%d%s%s %%TABLE BODY%%\\par\n", 7, 7, body.size, body.bold, body.italic));
        put(format("\\par\\cf%d\\f%d\\fs6\\par\n", 7, 7));
        if (has_body) {
            paragraph_font f = font(4);
            put(format("\\pard\\nowidctlpar\\cf4\\f4\\fs%d%s%s %%BODY%%\\par\n", f.size, f.bold, f.italic));
            put("\\fs24\\par\n");
        }
        if (has_trailer) {
            paragraph_font f = font(5);
            // Here too \pard is missing, so the trailer is aligned like the paragraph before it:
            // left after a body text, centred when it follows the table.
            put(format("\\cf5\\f5\\fs%d%s%s %%TRAILER%%\\par\n", f.size, f.bold, f.italic));
            put("\\cf0\\par\n");
            // Ends the trailer's bold and italic, which a title at the bottom would otherwise take
            // over.
            put("\\b0\\i0\\par\n");
        }
    }

    // Of font 0 the title takes only the face and size here; colour, bold and italic carry on from
    // the text before it.
    void bottom_title_block(logo_position position, bool has_title, const logo_picture& logo) {
        int size = font(0).size;
        bool has_logo = !logo.path.empty();
        if (position == logo_position::lower_left) {
            if (has_logo) put(format("\n\\par\\f0\\fs72  %s %s WIDTH: %s\n", "%IMAGE_LEFT%", logo.path, logo.width));
            if (has_title) put(format("\\par\\f0\\fs%d %%R%%%%TITLE%%\n", size));
            if (has_logo || has_title) put("\\par\\fs0\\par\n");
        } else if (position == logo_position::lower_right) {
            if (has_title) put(format("\\f0\\fs%d %%TITLE%%\n", size));
            if (has_logo) put(format("\n\\f0\\fs72  %s %s WIDTH: %s\n\\par", "%IMAGE_RIGHT%", logo.path, logo.width));
            if (has_logo || has_title) put("\\par\\fs0\\par\n");
        }
    }

    void end() { put("}\n"); }

private:
    paragraph_font font(int n) const { return paragraph_font_of(fonts_[n]); }
    // Does not look at failures; they show when write_tplan_rtf_file closes the file.
    void put(std::string_view text) { file_.write_string(text); }

    cl_output_file& file_;
    report_font_values fonts_[report_font_count];
};

// Only an empty text counts as missing; one of blanks keeps its paragraph.
bool has_text(const char* global) { return !global_variables().get_global_String(global, 0, 0).empty(); }

}  // namespace

// Returns 1 for a complete file and 2 for a failure, which has then been traced; make_report goes
// on only with 1.
int write_tplan_rtf_file(const std::string& path) {
    auto& table = global_variables();
    // Removed first, so a failure further on leaves no older skeleton under this name.
    remove_file(path);
    logo_position position = logo_position_of(table.get_global_int("izlreports_logo_pos", 0, 0));
    logo_picture logo = prepare_logo();
    bool has_title = has_text("tplan_report_title_substituted");

    cl_output_file file;
    if (!file.open(path, 0)) {
        ZLN_TRACE("cl_tarn_plan_common::write_tplan_rtf_file", 2, 0);
        trace("Cannot open RTF file for writing: %s", path);
        return 2;
    }
    skeleton_writer writer(file);
    writer.tables();
    writer.top_title_block(position, has_title, logo);
    writer.texts_before_image(has_text("tplan_report_heading_substituted"), has_text("tplan_report_intro_substituted"));
    // A type of 0 or less leaves the image area out. image_area has already traced its own
    // failure, so none is added here.
    if (table.get_global_int("izlreports_page_image_type", 0, 0) > 0 && !writer.image_area()) {
        // Without its closing brace the file is not a complete report: it is not kept.
        file.abandon();
        return 2;
    }
    writer.texts_after_image(has_text("tplan_report_caption_substituted"), has_text("tplan_report_body_substituted"),
                             has_text("tplan_report_trailer_substituted"));
    writer.bottom_title_block(position, has_title, logo);
    writer.end();
    if (file.close()) return 1;
    // A full disk shows here: the report cannot be made without its skeleton.
    ZLN_TRACE("cl_tarn_plan_common::write_tplan_rtf_file", 2, 0);
    trace("Cannot write report file: %s", path);
    return 2;
}

}  // namespace zln
