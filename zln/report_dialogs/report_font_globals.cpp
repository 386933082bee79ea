/*
 * Keeps the report fonts and the report texts in the global variable table. A font number is
 * turned into five global names in one place, and the reader and the writer both use it, so they
 * address the same globals. The text files do not depend on the fonts: their contents come from
 * two string globals, and only a text that is RTF ends up as a file in the temporary folder.
 */
#include "zln/report_dialogs/report_font_globals.h"

#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

struct font_global_names {
    std::string face, height, weight, color, italic;
};

// For n = 2 this gives "tplan_font_2_face", "itplan_font_2_height" and so on. The initialisers
// must keep the order of the struct's members: all are strings, so a swap would still compile.
font_global_names names_of_font(int n) {
    return {format("tplan_font_%d_face", n), format("itplan_font_%d_height", n), format("itplan_font_%d_weight", n),
            format("ctplan_font_%d_color", n), format("itplan_font_%d_ital", n)};
}

// A text that is RTF goes to the file; the old file goes in any case.
void rewrite_text_file(const std::string& path, const std::string& global) {
    remove_file(path);
    std::string text = global_variables().get_global_String(global, 0, 0);
    // A text shorter than six characters compares unequal and is left out like any other that is
    // not RTF.
    if (text.compare(0, 6, "{\\rtf1") != 0) return;
    cl_output_file file;
    if (!file.open(path, 1)) return;
    file.write_string(text);
    file.close();
}

}  // namespace

report_font_values get_report_font_globals(int n) {
    auto& table = global_variables();
    font_global_names names = names_of_font(n);
    report_font_values font;
    font.face = table.get_global_String(names.face, 0, 0);
    font.height = table.get_global_int(names.height, 0, 0);
    font.weight = table.get_global_int(names.weight, 0, 0);
    font.color = table.get_global_COLORREF(names.color, 0, 0);
    font.italic = table.get_global_int(names.italic, 0, 0);
    return font;
}

void set_globals_from_font_params(int n, const std::string& face, int height, int weight, COLORREF color, int italic) {
    if (face.empty()) {
        ZLN_TRACE("set_globals_from_font_params", 2, 0);
        trace("Cannot set font face to nil");
        return;
    }
    auto& table = global_variables();
    font_global_names names = names_of_font(n);
    table.set_global_String(names.face, face, 0);
    table.set_global_int(names.height, height, 0);
    table.set_global_int(names.weight, weight, 0);
    // The mask clears the top byte: 0xFF112233 is stored as 0x112233.
    table.set_global_COLORREF(names.color, color & 0xFFFFFF, 0);
    table.set_global_int(names.italic, italic, 0);
}

void ensure_report_font_globals(int n) { get_report_font_globals(n); }

void write_report_text_files() {
    std::string folder = with_trailing_separator(get_temporary_directory());
    rewrite_text_file(folder + "tplan_report_intro.rtf", "tplan_report_intro");
    rewrite_text_file(folder + "tplan_report_body.rtf", "tplan_report_body");
}

}  // namespace zln
