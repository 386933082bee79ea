#include "quillpress/writer/paragraph_flush.h"

#include <algorithm>
#include <ctime>
#include <string_view>

#include "quillpress/file_paths.h"
#include "quillpress/images/image_pixel_size.h"
#include "quillpress/writer/paragraph_layout.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/reader/rtf_destinations.h"
#include "quillpress/text_edit.h"
#include "quillpress/text_numbers.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

constexpr std::string_view embedded_file_marker = "ZLN_rtf_file:";
constexpr std::string_view defused_file_marker = "\xE2\x80\x8BZLN_rtf_file:";

// Report texts keep their line breaks as the kit breaks lines; a reference to an RTF file stays a name.
// A line end written as CR LF in a text-mode file arrives as CR CR LF: every form of line end (CR LF,
// CR, LF) is one line break.
std::string report_text(const std::string& text) {
    std::string copy = text;
    if (copy.starts_with(embedded_file_marker)) return copy;
    replace_every(copy, "\r\n", "\n");
    replace_every(copy, "\r", "\n");
    replace_every(copy, "\n", "\r\n");
    return copy;
}

bool replace_marker(std::string& text, std::string_view marker, const std::string& by) {
    if (text.find(marker) == std::string::npos) return false;
    replace_every(text, marker, by);
    return true;
}

std::uint32_t run_colour(std::int32_t colour_number) {
    const rtf_color* c = find_rtf_color(colour_number);
    return c ? packed_colour(*c) : 0;
}

void set_bit(std::uint32_t& bits, std::uint32_t bit, bool on) { bits = on ? bits | bit : bits & ~bit; }

// The character state's font; text before any font word, or of a number the font table lacks, falls
// back to the document's default font, then to the first font of its table, then to the report's font
// (an embedded file without a table), so that no text is lost for want of a font.
const rtf_font* run_font(const rtf_writer_state& w) {
    const rtf_font* font =
        w.char_state.font_number == rtf_no_font_word ? nullptr : find_rtf_font(w.char_state.font_number);
    if (!font && w.default_font_number >= 0) font = find_rtf_font(w.default_font_number);
    if (!font) font = first_rtf_font_after(w.document_first_font);
    if (!font && w.report_body_font >= 0) font = find_rtf_font(w.report_body_font);
    if (!font) font = first_rtf_font();
    return font;
}

bool name_has(const std::string& lower_name, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts)
        if (lower_name.find(part) != std::string::npos) return true;
    return false;
}

// The installed face that stands for a face the kit does not have: of the kind the font table's family
// word gives, or, for a font without one, the kind its name suggests.
std::string stand_in_face(const rtf_font* font) {
    const std::string name = font ? ascii_lower(font->name) : std::string();
    const int family = font ? font->family : rtf_minor::font_family_fnil;
    if (family == rtf_minor::font_family_fmodern || name_has(name, {"mono", "courier", "consol", "typewriter"}))
        return "Liberation Mono";
    if (family == rtf_minor::font_family_froman ||
        (!name_has(name, {"sans"}) && name_has(name, {"serif", "roman", "times", "georgia", "garamond", "book",
                                                      "palatino", "century", "cambria", "minion"})))
        return "Liberation Serif";
    return "Liberation Sans";
}

// The face a run is drawn in: the font's own, or the stand-in found for it before.
std::string run_face(const rtf_writer_state& w) {
    const rtf_font* font = run_font(w);
    const std::string face = font ? font->name : "Times New Roman";
    auto it = w.stand_in_faces.find(face);
    return it != w.stand_in_faces.end() ? it->second : face;
}

// Selects the face with the style in the kit. A face the kit does not have is drawn in its stand-in
// from then on, so that bold and italic are drawn in a face that has them.
int select_run_font(rtf_writer_state& w, std::string& face, std::uint32_t style) {
    const int id = select_font_from_settings(face, style);
    const rtf_font* font = run_font(w);
    if (id != -1 || !font || face != font->name) return id;
    face = stand_in_face(font);
    w.stand_in_faces.emplace(font->name, face);
    return select_font_from_settings(face, style);
}

double text_area_top(const cl_conversion_settings& s) { return s.page_height - s.top_margin; }

// The markers that a run begins with, and what becomes of the run.
void page_marker(rtf_writer_state& w, const std::string& text) {
    cl_conversion_settings& s = w.page();
    const std::string option = text.substr(5);
    w.pending_text.clear();
    draw_paragraph();
    const bool landscape = option.find('L') != std::string::npos;
    if (landscape ? s.page_height > s.page_width
                  : option.find('P') != std::string::npos && s.page_height < s.page_width) {
        std::swap(s.page_width, s.page_height);
    }
    break_page(s);
    w.para_top = w.cursor_y = text_area_top(s);
}

// Colour parts not given in the table (-1, the automatic colour) count as 0.
std::uint32_t colour_part(int value) { return static_cast<std::uint32_t>(std::clamp(value, 0, 255)); }

}  // namespace

std::uint32_t packed_colour(const rtf_color& c) {
    return colour_part(c.red) | colour_part(c.green) << 8 | colour_part(c.blue) << 16;
}

int csv_table_index(std::string_view text) {
    constexpr std::size_t after = std::string_view("%TABLE BODY").size();
    int n = 0;
    if (text.size() > after && text[after] >= '0' && text[after] <= '9') n = text[after] - '0';
    return n > 0 ? n - 1 : n;
}

const std::string& report_date_text() {
    std::string& date = writer().page().date_text;
    if (date.empty()) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        char text[32];
        std::strftime(text, sizeof text, "%m/%d/%Y", &local);
        date = text;
    }
    return date;
}

std::string current_run_face() {
    rtf_writer_state& w = writer();
    std::string face = run_face(w);
    select_run_font(w, face, 0);
    return face;
}

std::uint32_t current_run_colour() { return run_colour(writer().char_state.colour_number); }

void flush_paragraph_text() {
    rtf_writer_state& w = writer();
    cl_conversion_settings& s = w.page();
    std::string& text = w.pending_text;
    // Text inside a table cell belongs to the cell's row.
    if (collect_rtf_table_cell_text()) return;

    bool title = false, caption = false;
    if (text.find('%') != std::string::npos) {  // most runs hold no marker
        title = replace_marker(text, "%TITLE%", report_text(s.title_text));
        replace_marker(text, "%HEADING%", report_text(s.heading_text));
        replace_marker(text, "%INTRO%", report_text(s.intro_text));
        if (replace_marker(text, "%CAPTION%", report_text(s.caption_text))) caption = true;
        if (replace_marker(text, "%BODY%", report_text(s.body_text))) caption = false;
        replace_marker(text, "%TRAILER%", report_text(s.trailer_text));
        if (text.find("%DATE%") != std::string::npos) replace_every(text, "%DATE%", report_date_text());
    }

    if (text.starts_with(embedded_file_marker)) {
        const std::string file = text.substr(embedded_file_marker.size());
        // The embedded file's text gathers in the same pending text: the reference must be gone first.
        text.clear();
        insert_embedded_rtf(file);
        draw_paragraph();
        w.char_state.bullet_font = false;
        w.pending_text.clear();
        return;
    }
    // A marker in a user's text comes with a zero-width space before it, so that it embeds nothing; it
    // prints as written.
    if (text.find(embedded_file_marker) != std::string::npos) replace_every(text, defused_file_marker, embedded_file_marker);

    const bool adjust = title || caption;
    const std::size_t k = caption ? 3 : 0;  // the report font of the caption, else of the title
    std::string face = run_face(w);
    if (adjust && s.font_faces.size() > 3) {
        face = s.font_faces[k];
        if (s.font_weights.at(k) > 400 && face.find(",Bold") == std::string::npos) face += ",Bold";
        if (s.font_italics.at(k) > 0 && face.find(",Italic") == std::string::npos) face += ",Italic";
    }
    const int font_id = select_run_font(w, face, w.char_state.style);
    // The middle dot, unless it is a list's bullet.
    if (!w.in_bullet_text && w.document.lists.list_text_depth == 0 && face != "Symbol") replace_every(text, "\xC2\xB7", "");

    cl_paragraph_chunk run;
    run.text = text;
    run.font_face = face;
    run.style = w.char_state.style;
    run.underline = (w.char_state.style & rtf_style_bit::underline) != 0;
    run.colour = run_colour(w.char_state.colour_number);
    run.size = w.char_state.size;
    if (!w.in_embedded_rtf && adjust) {
        // The report font of the title or caption; its style holds for the runs that follow.
        if (s.font_sizes.size() > 3) {
            run.size = s.font_sizes[k];
            if (s.font_italics.size() > k) set_bit(w.char_state.style, rtf_style_bit::italic, s.font_italics[k] > 0);
            if (s.font_weights.size() > k) set_bit(w.char_state.style, rtf_style_bit::bold, s.font_weights[k] > 400);
            if (s.font_colors.size() > k) run.colour = s.font_colors[k];
        } else if (caption && packed_rtf_colors().size() > 3) {
            run.colour = packed_rtf_colors()[3];
        }
    }
    run.justification = w.para_state.justification;
    if (w.force_right) run.justification = rtf_justify::right;
    if (w.force_centre) run.justification = rtf_justify::centred;
    w.force_right = w.force_centre = false;
    run.bullet = w.char_state.bullet_font;
    // A formatting change that ends a paragraph, or comes before a picture, leaves no text behind it: no
    // run, so that the paragraph is as tall as its text, whatever follows. An empty paragraph keeps its
    // one empty run: its line is as tall as its own font.
    const bool shows_nothing = text.empty() && !w.chunks.empty();
    if (!w.in_bullet_text) {
        w.saved_font_id = font_id;
        w.saved_size = w.char_state.size;
        if (!shows_nothing) w.last_text_size = w.char_state.size;
        w.saved_colour = run.colour;
    }

    if (text.starts_with("%PAGE")) {
        page_marker(w, text);
    } else if (text.starts_with("%TABLE HEADER")) {
        w.pending_text.clear();
        draw_paragraph();
        w.table_header_char_state = w.char_state;
    } else if (text.starts_with("%TABLE BODY")) {
        const int n = csv_table_index(text);
        w.pending_text.clear();
        w.table_body_char_state = w.char_state;
        // The runs before the table are drawn at the paragraph's end.
        draw_csv_table(n);
    } else if (text.starts_with("%FOOTER")) {
        w.footer_justification = w.para_state.justification;
        w.pending_text.clear();
        draw_paragraph();
        w.footer_char_state = w.char_state;
    } else {
        if (!shows_nothing) w.chunks.push_back(std::move(run));
        w.char_state.bullet_font = false;
        w.pending_text.clear();
    }
}

void end_rtf_paragraph() {
    rtf_writer_state& w = writer();
    cl_conversion_settings& s = w.page();
    std::string& text = w.pending_text;
    // The paragraph waits for the picture that the model image replaces.
    if (w.await_model_image) return;

    if (std::size_t at = text.find("%EH%"); at != std::string::npos) {
        w.fit_mode = "expand_height";
        text.erase(at, 4);
    }
    if (std::size_t at = text.find("%EW%"); at != std::string::npos) {
        w.fit_mode = "expand_width";
        text.erase(at, 4);
    }
    constexpr std::string_view fill_marker = "%FILL_TO";
    if (std::size_t at = text.find(fill_marker); at != std::string::npos) {
        const std::size_t number = at + fill_marker.size();
        const std::size_t end = text.find('%', number);
        const std::size_t number_end = end == std::string::npos ? text.size() : end;
        w.fill_to = read_leading_int(trim(std::string_view(text).substr(number, number_end - number)));
        text.erase(at, (end == std::string::npos ? text.size() : end + 1) - at);
        w.fit_mode = "fill_to";
    }

    bool form_feed = false;
    auto keep_after = [&](std::size_t at, std::size_t marker_length) { text.erase(0, at + marker_length); };
    if (std::size_t at = text.find("%IMAGE%"); at != std::string::npos) {
        w.await_model_image = true;
        text.resize(at);
    } else {
        const std::size_t left = text.find("%IMAGE_LEFT%"), right = text.find("%IMAGE_RIGHT%"),
                          centre = text.find("%IMAGE_CENTER%");
        if (left == std::string::npos && right == std::string::npos && centre == std::string::npos) {
            if (std::size_t at = text.find("%R%"); at != std::string::npos) {
                w.force_right = true;
                keep_after(at, 3);
            }
            if (std::size_t at = text.find("%UR%"); at != std::string::npos) {
                w.text_at_top = w.force_right = true;
                keep_after(at, 4);
            }
            if (std::size_t at = text.find("%UL%"); at != std::string::npos) {
                w.text_at_top = true;
                w.force_right = false;
                keep_after(at, 4);
            }
            if (std::size_t at = text.find("%PICTURE%"); at != std::string::npos) {
                w.await_picture = true;
                text.resize(at);
            } else {
                if (text.find("%FF%") != std::string::npos) {
                    text.clear();
                    form_feed = true;
                }
                flush_paragraph_text();
            }
        } else {
            bool image_left = false;
            if (left != std::string::npos) {
                image_left = true;
                keep_after(left, 12);
            } else if (right != std::string::npos) {
                w.force_right = true;
                keep_after(right, 13);
            } else {
                w.force_centre = true;
                keep_after(centre, 14);
            }
            if (std::size_t at = text.find("WIDTH:"); at != std::string::npos) {
                const double width = read_leading_double(std::string_view(text).substr(at + 6));
                // Paths keep "/" here; "\" is taken as "/".
                const std::string path = native_path(trim(std::string_view(text).substr(0, at)));
                w.picture_path = path;
                w.await_picture = true;
                const auto pixels = read_image_pixel_size(path);
                if (pixels && pixels->width > 0 && pixels->height > 0) {
                    w.fit_mode = "fit_in_space";
                    add_image_chunk(path, 0, 0, width * 20, width * 20 * pixels->height / pixels->width);
                }
            }
            text.clear();
            // The image stands beside the next paragraph, drawn with it.
            if (image_left) return;
        }
    }

    draw_paragraph();
    w.max_size = 0;
    w.chunks.clear();
    w.para_left = w.cursor_x = s.left_margin;
    if (form_feed) {
        break_page(s);
        w.para_top = w.cursor_y = text_area_top(s);
    }
}

}  // namespace quillpress
