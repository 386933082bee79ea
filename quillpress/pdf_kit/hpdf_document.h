// One document of the libharu kit: the libharu document with its error state, the pages and the kit's
// state (origin, text state, fonts, images, tables). Internal to the kit's implementation files.
#pragma once

#include <hpdf.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "quillpress/pdf_kit/font_resolver.h"
#include "quillpress/pdf_kit/font_subset.h"
#include "quillpress/pdf_kit/kit_image_decoder.h"
#include "quillpress/pdf_kit/kit_table.h"

namespace quillpress {

// A colour part as libharu takes it: 0 to 1.
inline double colour_part(double value) { return value > 0 ? (value < 1 ? value : 1) : 0; }

struct cl_hpdf_font {
    HPDF_Font font = nullptr;  // Windows-1252
    HPDF_FontDef def = nullptr;  // TrueType definition: glyphs and widths by character
    bool symbol_text = false;  // text arrives in the Symbol font's code
    bool embedded = false;  // only an embedded face draws characters outside Windows-1252
    bool whole = false;     // embedded whole, not as the subset of what the document draws
    bool bold = false, italic = false;
    std::string name;  // libharu's name of the definition
    std::string face_name;  // the face as the report names it; the PDF's name of a face not embedded
    std::string file;  // the font file and the face's index in it
    int index = 0;
    std::shared_ptr<cl_font_face> face;  // read with HarfBuzz when first needed
    std::array<bool, 256> used_bytes{};  // the codes drawn through the Windows-1252 object
    // The composite font of the characters outside Windows-1252 (two-byte codes, each a glyph), made when
    // first needed: the codes drawn and their characters. A character of the basic plane is its own
    // code; one beyond it is given a code that no character has (from the surrogates' range).
    HPDF_Dict unicode_font = nullptr;
    std::map<unsigned, char32_t> used_codes;
    std::map<char32_t, unsigned> codes_beyond_basic_plane;
    std::vector<char32_t> listed;  // a character list's characters, which the subset keeps too
    // What the save made of the face, made again at a later save.
    bool own_descriptor = false;  // the face's descriptor is the kit's, not libharu's
    HPDF_Dict font_file = nullptr, simple_map = nullptr, unicode_map = nullptr, descendant = nullptr,
              glyph_map = nullptr;
};

// A stretch of a line drawn in one font: a run's face, or a fallback face for characters it lacks.
struct cl_text_piece {
    int font_id = 0;
    bool is_unicode = false;  // text in UTF-8 for the face's composite font; else Windows-1252 bytes
    std::string text;
    double units = 0;  // width in thousandths of the text size
};

struct cl_hpdf_image {
    HPDF_Image image = nullptr;
    int width = 0, height = 0;
};

class cl_hpdf_document : public cl_table_measure {
public:
    // page_limit above 0: no more pages than that (make_hpdf_kit).
    explicit cl_hpdf_document(int page_limit = 0);
    ~cl_hpdf_document() override;
    cl_hpdf_document(const cl_hpdf_document&) = delete;
    cl_hpdf_document& operator=(const cl_hpdf_document&) = delete;

    HPDF_Doc pdf() const { return pdf_; }

    // The error libharu reported since the last check: raised as cl_pdf_kit_error, or dropped where the
    // operation answers a failure value instead.
    void raise_error(const char* operation);
    bool drop_error();
    void note_error(HPDF_STATUS error, HPDF_STATUS detail);

    // Pages: the first one is made when first needed, so that page size and compression set before it
    // apply to it. A page the document cannot hold raises cl_pdf_kit_page_refused.
    HPDF_Page page();
    int page_count() const { return pages_.empty() ? 1 : static_cast<int>(pages_.size()); }
    int add_page();
    bool select_page(int number);
    HPDF_Page page_at(int number);  // nullptr when there is no such page
    bool set_page_size(double width, double height);
    double page_height();

    // Kit coordinates to top-down and to PDF's bottom-up.
    int origin = 0;
    double top_down(double y) { return origin == 1 ? y : page_height() - y; }
    double from_top_down(double t) { return origin == 1 ? t : page_height() - t; }
    double pdf_y(double y) { return origin == 1 ? page_height() - y : y; }

    // Text state.
    int font_id = 0;
    double text_size = 12;
    cl_kit_colour text_colour;
    int text_align = 0;
    bool underline = false;
    std::array<int, 4> html_fonts{};
    cl_kit_colour line_colour;

    // Fonts: ids from 1; id 0 or an unknown id stands for a built-in fallback face.
    int add_font(const std::string& font_name, int embed, const std::string* subset);
    bool has_font(int id) const { return id >= 1 && id <= static_cast<int>(fonts_.size()); }
    const cl_hpdf_font& font(int id);
    // The text split by the font that draws each character, with widths; glyphs are marked used.
    std::vector<cl_text_piece> text_pieces(int id, std::string_view text);
    HPDF_Font piece_font(const cl_text_piece& piece);
    double text_width(int font_id, double size, std::string_view text) override;
    double ascent(int font_id, double size) override;
    double descent(int font_id, double size) override;
    double line_height(int id, double size) { return ascent(id, size) + descent(id, size); }
    // The lines of a text wrapped to a width in the current font and size. A run's line count, height,
    // box and wrapped text ask for the same wrapping one after the other: the last one is kept.
    const std::vector<std::string_view>& wrapped_lines(double width, const std::string& text);
    // The width of the widest of those lines.
    double widest_wrapped_line(double width, const std::string& text);
    // Before the document is saved: what the fonts drew, made part of their font objects.
    void finish_fonts();
    // Draws one line of text with its left end at x on the baseline (PDF coordinates).
    void draw_text_line(int font_id, double size, const cl_kit_colour& colour, bool underline, double x,
                        double baseline, std::string_view text);
    // Lines of one font, size and colour in one text object, each with its left end at x on its baseline.
    struct text_line {
        double x, baseline;
        std::string_view text;
    };
    void draw_text_lines(int font_id, double size, const cl_kit_colour& colour, bool underline,
                         std::span<const text_line> lines);
    // Draws many texts in one text object, setting font, size and colour only where they change.
    void draw_texts(const std::vector<cl_table_text>& texts);
    // Top-down coordinates: top is measured from the top of the page.
    void fill_rect(double left, double top, double width, double height, const cl_kit_colour& colour);
    // Rectangles in order, the fill colour set once for each run of rectangles of one colour.
    void fill_rects(const std::vector<cl_table_fill>& fills);
    // Pictures of table cells (top-down places), framed in grey where asked.
    void draw_pictures(const std::vector<cl_table_picture>& pictures);

    // Images: ids from 1; the selected image is the one loaded last.
    int add_image(const std::string& path);
    HPDF_Image load_raster(const cl_kit_raster& raster);
    int selected_image = 0;
    const cl_hpdf_image* image(int id) const;

    std::vector<std::unique_ptr<cl_kit_table>> tables;
    unsigned viewer_flags = 0;
    std::map<int, std::string> information;

private:
    HPDF_Doc pdf_ = nullptr;
    HPDF_STATUS error_ = 0;
    HPDF_STATUS detail_ = 0;
    std::vector<HPDF_Page> pages_;
    int page_limit_ = 0;
    std::vector<double> heights_;  // each page's height as libharu keeps it, asked for at every text
    int current_ = 0;  // index into pages_
    double page_width_ = 612, page_height_ = 792;

    // A text object being written: the page's font, size and fill colour as they stand (they outlast a
    // text object, so a text drawn in the same ones sets none of them again) and its operators, written
    // into the page's content at its end.
    struct text_object {
        HPDF_Page page = nullptr;
        HPDF_Font font = nullptr;
        double size = -1;
        cl_kit_colour colour{-1, -1, -1};
        std::string& operators;  // the document's buffer, kept from one text object to the next
    };
    text_object begin_text(HPDF_Page p);
    void end_text(text_object& object);
    void show_text(text_object& object, int font_id, double size, const cl_kit_colour& colour, double x,
                   double baseline, std::string_view text);

    std::string text_operators_;
    // The width of a text drawn in the face's own Windows-1252 object as it stands (most texts are ASCII
    // already measured in it), in thousandths of the size; nothing when its characters need choosing.
    std::optional<double> plain_units(int id, std::string_view text) const;
    std::vector<cl_hpdf_font> fonts_;
    std::map<std::string, int> font_by_file_;
    // Every face asked for, found or not: a face that cannot be found is not looked for again.
    std::map<std::string, std::optional<cl_resolved_font>> resolved_by_name_;
    struct wrap_memo {
        int font_id = -1;
        double size = 0, width = 0;
        std::string text;
        std::vector<std::string_view> lines;  // views into text
        double widest = 0;                    // the widest of the lines
    } last_wrap_;
    cl_hpdf_font fallback_font_;
    struct glyph_choice {
        int font_id;
        int width;
        int byte;  // the Windows-1252 byte drawn; -1: the character goes in the composite font
        char32_t drawn;  // the character drawn: the one asked for, or what stands in for it
    };
    // A character's glyph in a face, from libharu's tables in the basic plane and from HarfBuzz beyond.
    std::optional<cl_face_glyph> face_glyph(cl_hpdf_font& f, char32_t c);
    // The code a character takes in the face's composite font; marks it drawn.
    unsigned composite_code(cl_hpdf_font& f, char32_t c);
    void finish_font(cl_hpdf_font& f);
    void name_not_embedded_face(cl_hpdf_font& f);
    HPDF_Dict new_stream(HPDF_Dict reused, const std::string& data);
    int load_font(const std::string& file, int index, bool embed, bool whole);
    int fallback_face(std::size_t family, bool bold, bool italic);  // 0 when the family is missing
    glyph_choice choose_glyph(int id, char32_t c);
    const glyph_choice& glyph(int id, char32_t c);  // choose_glyph, looked up once per character
    std::map<std::tuple<std::size_t, bool, bool>, int> fallback_ids_;
    // By font id - 1: the characters below 0x800 in a table, the others in a map.
    std::vector<std::vector<glyph_choice>> glyph_table_;
    std::vector<std::unordered_map<char32_t, glyph_choice>> glyph_cache_;
    std::vector<cl_hpdf_image> images_;
    std::map<std::string, int> image_by_content_;
};

}  // namespace quillpress
