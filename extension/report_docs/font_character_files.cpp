/*
 * Works out which characters the report needs from each font face and writes them to files in the
 * work folder, named after the face. The two RTF pieces are first converted to listings, whose
 * text is gathered by face in one font_text_list; the title, the caption and the table's header
 * and body then join it under the faces set in the globals. Only when all the text is together is
 * it reduced to distinct characters and written. The RTF pieces and the table file must therefore
 * be in the work folder beforehand.
 */
#include "extension/report_docs/font_character_files.h"

#include <map>
#include <set>
#include <vector>

#include "extension/report_docs/rtf_text_extraction.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/files/path_text.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"
#include "zln/foundation/text/utf8_text.h"

namespace zln {
namespace {

struct font_text {
    std::string face;
    std::string text;
};

// Every face has one entry; the font numbers of each RTF piece map onto the entries.
class font_text_list {
public:
    // Answers an index and not a reference, because entries_ can move its elements when it grows.
    int entry_for_face(const std::string& face) {
        auto found = by_face_.find(face);
        if (found != by_face_.end()) return found->second;
        entries_.push_back({face, ""});
        by_face_[face] = static_cast<int>(entries_.size()) - 1;
        return static_cast<int>(entries_.size()) - 1;
    }

    // Reads a listing; its font numbers count only within it. Text lines of a font the listing's own
    // table did not declare are skipped.
    void read_listing(const std::string& listing_path) {
        cl_input_file input;
        if (!input.open(listing_path, true, __FILE__, __LINE__)) return;
        std::map<int, int> entry_of_number;
        bool in_font_table = false;
        std::string line;
        while (input.read_string(line)) {
            if (line == "fonttbl") {
                in_font_table = true;
                continue;
            }
            if (line == "/fonttbl") {
                in_font_table = false;
                continue;
            }
            if (line.compare(0, 3, "*@f") != 0) continue;
            // For "*@f12;Arial;" the semicolon is at 5, the two characters from 3 give the number
            // 12, and the rest is "Arial;", whose semicolon is dropped below when it is read as a
            // face.
            std::size_t semicolon = line.find(';', 2);
            if (semicolon == std::string::npos || semicolon == 2) continue;
            int number = atoi_text(std::string_view(line).substr(3, semicolon - 3));
            std::string rest = line.substr(semicolon + 1);
            if (in_font_table) {
                std::string face;
                for (char c : rest)
                    if (c != ';') face += c;
                ZLN_TRACE("cl_zlreports::make_report", 0, 0);
                trace("in_font_table, ifont_no: %d, sline: %s", number, line);
                // The first declaration of a number wins; a repeat within the same listing changes
                // nothing.
                if (!entry_of_number.count(number)) entry_of_number[number] = entry_for_face(face);
            } else if (auto found = entry_of_number.find(number); found != entry_of_number.end()) {
                entries_[found->second].text += rest;
            }
        }
    }

    // The first parameter is the name of the global that holds the face, not the face. Empty text
    // returns before the lookup, so it adds no entry.
    void add_text(const std::string& face_global, const std::string& text) {
        if (text.empty()) return;
        std::string face;
        for (char c : global_variables().get_global_String(face_global, 0, 0))
            if (c != ' ') face += c;
        entries_[entry_for_face(face)].text += text;
    }

    const std::vector<font_text>& entries() const { return entries_; }

private:
    std::vector<font_text> entries_;
    std::map<std::string, int> by_face_;
};

void write_small_file(const std::string& path, const std::string& content) {
    cl_output_file file;
    if (!file.open(path, 1)) return;
    file.write_string(content);
    file.close();
}

}  // namespace

std::string collect_font_characters(const std::string& text) {
    const std::string characters = utf8_of_text(text);
    std::set<char32_t> present;
    // next_utf8_character moves pos on, so the loop has no step of its own. Values below 32, such
    // as tabs and line breaks, are dropped, and a negative result goes before the cast could turn
    // it into a huge character number. The set sorts and removes repeats: "banana" gives "abn".
    for (std::size_t pos = 0; pos < characters.size();)
        if (long c = next_utf8_character(characters, pos); c >= 32) present.insert(static_cast<char32_t>(c));
    std::string out;
    for (char32_t c : present) append_utf8_character(out, c);
    return out;
}

std::string font_file_word(const std::string& face) {
    std::string word;
    for (char c : face)
        if (c != ' ') word += c;
    return make_plain_file_name_word(make_valid_file_name_no_commas(word));
}

void write_font_character_files(const std::string& work_folder) {
    font_text_list fonts;
    for (const char* piece : {"tplan_report_body", "tplan_report_intro"}) {
        std::string listing = work_folder + piece + ".txt";
        // The listing has to be made before read_listing opens it; a listing that cannot be opened
        // adds nothing.
        rtf2txt(work_folder + piece + ".rtf", listing);
        fonts.read_listing(listing);
    }

    std::string header_text, body_text;
    cl_input_file table;
    if (table.open(work_folder + "ZLN_tplan_report_attrs.csv", true, __FILE__, __LINE__)) {
        std::string line;
        // The mark's three bytes would otherwise be collected as a character of the header's font.
        // The first line is the header, and the lines after it form the body.
        if (table.read_string(line)) header_text = line.starts_with(utf8_byte_order_mark) ? line.substr(3) : line;
        while (table.read_string(line)) body_text += line;
    }
    auto& globals = global_variables();
    fonts.add_text("s3dpdf_font_face_0", globals.get_global_String("tplan_report_title", 0, 0));
    fonts.add_text("s3dpdf_font_face_3", globals.get_global_String("tplan_report_caption", 0, 0));
    fonts.add_text("s3dpdf_font_face_6", header_text);
    fonts.add_text("s3dpdf_font_face_7", body_text);

    // Only the presence of this file counts, its content is not read. It adds the full text beside
    // each character list.
    bool show_all_text = does_file_exist(with_trailing_separator(get_temporary_directory()) + "ZLN_SHOW_ALL_FONT_TEXT", "", true);
    for (const auto& font : fonts.entries()) {
        std::string word = font_file_word(font.face);
        // Without a word the name would be just "_chars.txt", the same for each such face.
        if (word.empty()) continue;
        if (show_all_text) write_small_file(work_folder + word + "_text.txt", font.text);
        // UTF-8, marked as such for the converter.
        write_small_file(work_folder + word + "_chars.txt",
                         std::string(utf8_byte_order_mark) + collect_font_characters(font.text));
    }
}

}  // namespace zln
