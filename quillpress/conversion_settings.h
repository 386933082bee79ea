// The settings of one conversion, filled from the argument file before the conversion starts and read
// by every later step. Lengths are PDF points.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillpress {

struct cl_conversion_settings {
    std::vector<std::string> right_justified_columns;  // lower case
    std::string application_name;
    std::string attribute_definitions;
    bool no_compression = false;
    bool embed_fonts = true;
    bool embed_subset = true;
    bool no_image_borders = true;
    bool no_drawing_image_borders = false;
    double image_width = 540, image_height = 720;
    double page_width = 612, page_height = 792;
    double left_margin = 36, right_margin = 36, top_margin = 36, bottom_margin = 36;
    std::string creator, author;
    std::string document_application, document_title, document_author, document_subject, document_keywords,
        document_password;
    std::int32_t hide_menubar = 0, hide_toolbar = 0, hide_sidebar = 0, full_screen = 0, set_zoom = 0;
    std::string zoom_factor;
    std::string background_path;
    bool background_tiled = false;
    std::string title_text, heading_text, intro_text, caption_text, body_text, trailer_text, footer_text;
    std::string u3d_file;
    bool use_u3d = false;
    std::string date_text;  // filled when the report first asks for the date
    std::string image_file;
    bool fit_tables_to_width = false;
    std::vector<std::string> csv_files;
    std::map<std::string, std::string> column_widths;  // the first definition of a name wins
    bool launch_pdf = true;
    std::vector<std::string> font_faces;
    std::vector<std::int32_t> font_weights, font_italics, font_sizes;
    std::vector<std::uint32_t> font_colors;
    bool has_footer = false;
    double footer_height = 18;
    int page_index = 0;  // pages added by the layout's page breaks

    std::string rtf_path;  // the report to convert
    std::string pdf_path;  // the PDF to write
    std::string argument_folder;  // the argument file's folder, where the font character lists are
};

// The one settings record of the process.
cl_conversion_settings& conversion_settings();

}  // namespace quillpress
