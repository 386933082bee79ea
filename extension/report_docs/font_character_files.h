#pragma once
// The characters each font of a report uses, for the converter's font subsets: one file per font face
// in the work folder, "<face>_chars.txt", holding each character from code 32 to 255 that the report
// shows in that face once, in ascending order, on one line without a line end.
#include <string>

namespace zln {

// Collects the texts per face from the listings of the body and introduction pieces (made here from
// "tplan_report_body.rtf" and "tplan_report_intro.rtf" of the work folder), the report table
// "ZLN_tplan_report_attrs.csv" (its first line in the table header font, the rest in the table body
// font), and the raw title and caption, then writes the character files. The face's blanks are removed
// and the rest made a plain file name.
void write_font_character_files(const std::string& work_folder);

// The characters from code 32 on that occur in the UTF-8 text, each once, in ascending order, in UTF-8
// (a text that is not UTF-8 is read as Windows-1252).
std::string collect_font_characters(const std::string& text);

// The file-name word of a face: blanks removed, no separators, no "..".
std::string font_file_word(const std::string& face);

}  // namespace zln
