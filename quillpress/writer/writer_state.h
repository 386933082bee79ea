// The writer side of the converter: the character and paragraph formatting that the RTF control words
// set, the runs of the paragraph being built, and the drawing position. One conversion runs at a time,
// so the writer state is process-wide; an embedded RTF file is read through the same state.
//
// Writer y values are measured upwards from the bottom edge of the page; the kit (origin top-left) gets
// page height - y.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "quillpress/conversion_settings.h"
#include "quillpress/document_info.h"
#include "quillpress/pdf_kit/pdf_kit.h"
#include "quillpress/tables/rtf_table_types.h"
#include "quillpress/writer/character_state.h"
#include "quillpress/writer/document_state.h"

namespace quillpress {

// One run of a paragraph, or one image of it.
struct cl_paragraph_chunk {
    bool image = false;
    bool area_3d = false;  // the model image with its 3-D area
    double width = 0, height = 0;  // points, image runs
    bool bullet = false;
    bool underline = false;
    std::string text;
    std::string font_face;
    std::uint32_t style = 0;
    std::uint32_t colour = 0;  // red + green * 256 + blue * 65536
    std::int32_t size = 0;     // points
    std::int32_t justification = rtf_justify::none;
    std::string image_file;
    std::string file_3d;
};

struct rtf_writer_state {
    cl_pdf_kit* kit = nullptr;
    int instance = 0;
    cl_conversion_settings* settings = nullptr;
    cl_page_background background;  // of every page the writer adds

    std::string pending_text;
    rtf_character_state char_state, initial_char_state;
    rtf_paragraph_state para_state, initial_para_state;
    // The document's default font (\deff): the fallback for a font number the font table lacks.
    std::int32_t default_font_number = -1;
    // The fonts defined before the document being read began (an embedded file's come after the
    // report's), and the report's font where the embedded file stands: the fallbacks of text before
    // any font word, after the default font.
    std::size_t document_first_font = 0;
    std::int32_t report_body_font = -1;
    // Faces of the font table that the kit does not have, and the installed faces drawn for them.
    std::map<std::string, std::string> stand_in_faces;

    std::int32_t saved_font_id = -1;
    std::int32_t saved_font_number = -1, saved_size = 12, saved_colour_number = -1;
    std::uint32_t saved_colour = 0;
    // The size of the last run flushed outside bullet text: the room an embedded file leaves below it.
    std::int32_t last_text_size = 12;

    bool in_bullet_text = false;
    bool in_embedded_rtf = false;
    // The character formatting of every open group, restored at its end; whether the token before
    // was a group's "{".
    std::vector<rtf_character_state> group_states;
    bool at_group_start = false;
    std::size_t embedded_group_depth = 0;  // groups open when the embedded file began

    // The document being read (the report, or an embedded file while it is read), and the pages that
    // show some document's headers and footers already, by page number - 1.
    rtf_document_state document;
    std::vector<bool> furnished_pages;
    // Characters other than blanks written to the pending text, counted so that a field can tell
    // whether its result showed anything.
    std::size_t visible_text_count = 0;
    // Groups open at a nested row's "\*\nesttableprops", whose text is that row's; 0 outside one.
    std::size_t nested_row_properties_depth = 0;

    std::vector<cl_paragraph_chunk> chunks;
    std::int32_t max_size = 0;
    bool paragraph_has_image = false;
    double cursor_x = 0, cursor_y = 0;
    double para_left = 0, para_top = 0;
    double last_box_height = 0;

    bool await_model_image = false, await_picture = false;
    bool force_right = false, force_centre = false, text_at_top = false;
    std::string fit_mode = "fit_in_space";
    std::int32_t fill_to = 0;
    std::string picture_path;

    std::vector<cl_table_row> table_rows;
    rtf_table_state table_state;
    rtf_table_state row_geometry;  // the cell edges and borders given before the row's first cell
    std::int32_t current_row = -1, current_cell = -1;
    std::vector<hyperlink_cell> hyperlink_cells;
    std::size_t first_pending_link = 0;  // every link before it is added or can never be
    std::vector<cl_column_param> column_params;

    rtf_character_state table_header_char_state, table_body_char_state, footer_char_state;
    std::int32_t footer_justification = rtf_justify::left;
    std::string table_header_face = "Times", table_body_face = "Times";
    std::int32_t table_header_size = 12, table_body_size = 10;
    std::uint32_t table_header_style = 0, table_body_style = 0;
    std::uint32_t table_header_colour = 0, table_body_colour = 0;

    // The page size last given to the kit, so that a page after an orientation change gets its own,
    // and the size of every page by number - 1, for the footers.
    double kit_page_width = 0, kit_page_height = 0;
    std::vector<std::pair<double, double>> page_sizes;
    // The report's top and bottom margins as the conversion began: a document's header and footer
    // narrow the settings' for the pages they stand on.
    double report_top_margin = 0, report_bottom_margin = 0;

    cl_pdf_kit& pdf() const { return *kit; }
    cl_conversion_settings& page() const { return *settings; }
};

// Read for every character: reached directly, without the guard of a function's static.
extern rtf_writer_state writer_state_of_process;
inline rtf_writer_state& writer() { return writer_state_of_process; }

// Held by each entry point that takes the caller's settings, which the writer lets go of when it
// returns: they may go with the call, and a picture read afterwards (outside any document) must not size
// itself by a page that no longer exists.
class writer_settings_hold {
public:
    explicit writer_settings_hold(cl_conversion_settings& settings) { writer().settings = &settings; }
    ~writer_settings_hold() { writer().settings = nullptr; }
    writer_settings_hold(const writer_settings_hold&) = delete;
    writer_settings_hold& operator=(const writer_settings_hold&) = delete;
};

// A fresh writer for a document: the kit's text colour black, no fonts registered, the formatting at
// its start, the position at the top left of the text area.
void start_writer(cl_pdf_kit& kit, int instance, cl_conversion_settings& settings);

// Character and paragraph formatting to their initial values, tab stops cleared; the copies of the
// initial values taken.
void init_writer_state();
// The paragraph being built and the image and alignment requests dropped; the position at the top
// left of the text area; no table row open.
void reset_writer();

// Back to the font, size and colour in force before bullet text (also after every drawn paragraph).
void restore_saved_font();

void clear_tab_stops();
void add_tab_stop(double position);  // inches
void set_next_tab_kind(std::int32_t kind);
void set_tab_leader(std::int32_t leader);

// Red, green and blue of a packed colour, each from 0 to 1.
void set_kit_text_colour(std::uint32_t colour);

}  // namespace quillpress
