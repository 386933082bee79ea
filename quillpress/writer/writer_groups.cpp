#include "quillpress/writer/writer_groups.h"

#include <array>
#include <string_view>

#include "quillpress/reader/rtf_list_table.h"
#include "quillpress/reader/rtf_reader.h"
#include "quillpress/writer/document_notes.h"
#include "quillpress/writer/list_numbers.h"
#include "quillpress/writer/rtf_fields.h"
#include "quillpress/text_edit.h"
#include "quillpress/writer/writer_dispatch.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

const rtf_token& token() { return rtf_current_token(); }

// Destinations whose group holds settings, hidden data or alternatives of what is drawn elsewhere,
// never text to print. Word processors write them without "\*" as often as with it.
constexpr std::string_view unprinted_destinations[] = {
    "listtable", "listoverridetable", "pnseclvl",  "pntxta",   "pntxtb",      "sp",
    "sn",        "sv",                "shpinst",   "xmlnstbl", "rsidtbl",     "generator",
    "themedata", "colorschememapping", "datastore", "latentstyles", "objdata", "htmltag",
    "mhtmltag",  "nonshppict",        "filetbl",   "revtbl",   "pgdsctbl",    "fldinst",
    "bkmkstart", "bkmkend",           "xe",        "tc",          "nonesttables",
};

// Character words and the characters they stand for, in UTF-8 like the text the reader decodes.
struct character_word {
    std::string_view word;
    std::string_view text;
};
constexpr std::array<character_word, 10> character_words{{
    {"emdash", "\xE2\x80\x94"},
    {"endash", "\xE2\x80\x93"},
    {"bullet", "\xE2\x80\xA2"},
    {"lquote", "\xE2\x80\x98"},
    {"rquote", "\xE2\x80\x99"},
    {"ldblquote", "\xE2\x80\x9C"},
    {"rdblquote", "\xE2\x80\x9D"},
    {"emspace", " "},
    {"enspace", " "},
    {"qmspace", " "},
}};

}  // namespace

bool is_unprinted_rtf_destination(std::string_view word) {
    for (std::string_view d : unprinted_destinations)
        if (d == word) return true;
    return false;
}

std::string_view rtf_character_word_text(std::string_view word) {
    for (const character_word& c : character_words)
        if (c.word == word) return c.text;
    return {};
}

namespace {

// Passes over the rest of the group open around the current token and hands its "}" on, so the saved
// formatting of that group comes back. At the end of input nothing of it is printed.
void skip_current_group() {
    skip_rtf_group();
    if (rtf_token_is(rtf_class::group, rtf_group::end)) route_rtf_token();
}

// The document's list tables, read into the document's list numbering; false for any other word.
bool read_document_table(std::string_view word) {
    const bool is_list_table = word == "listtable";
    if (!is_list_table && word != "listoverridetable") return false;
    rtf_list_table& table = writer().document.lists.table;
    if (is_list_table) read_rtf_list_table(table);
    else read_rtf_list_override_table(table);
    if (rtf_token_is(rtf_class::group, rtf_group::end)) route_rtf_token();
    return true;
}

bool same_run_format(const rtf_character_state& a, const rtf_character_state& b) {
    return a.font_number == b.font_number && a.size == b.size && a.style == b.style && a.raise == b.raise &&
           a.lower == b.lower && a.colour_number == b.colour_number;
}

// What ends with a group: a nested row's properties end its row; fields, and the list text, end.
void end_closed_group_scopes() {
    rtf_writer_state& w = writer();
    if (w.nested_row_properties_depth > w.group_states.size()) {
        w.nested_row_properties_depth = 0;
        end_nested_table_row();
    }
    end_closed_rtf_fields();
    end_closed_list_text();
}

}  // namespace

void handle_rtf_group() {
    rtf_writer_state& w = writer();
    if (token().major == rtf_group::begin) {
        w.group_states.push_back(w.char_state);
        w.at_group_start = true;
        return;
    }
    w.at_group_start = false;
    if (w.group_states.empty()) return;  // a "}" that closes nothing
    const rtf_character_state saved = w.group_states.back();
    w.group_states.pop_back();
    // The formatting an embedded file ends with stays for the report around it, whose spacing below
    // the embedded text counts on it.
    if (w.in_embedded_rtf && w.group_states.size() == w.embedded_group_depth) {
        end_closed_group_scopes();
        return;
    }
    // The text of the group is a run of the group's formatting; list text is a run of its own, so that
    // it keeps every character of its own.
    const bool ends_list_text = w.document.lists.list_text_depth > w.group_states.size();
    if (!same_run_format(saved, w.char_state) || ends_list_text) end_current_run();
    const bool bullet_font = w.char_state.bullet_font;
    w.char_state = saved;
    w.char_state.bullet_font = bullet_font && saved.bullet_font;
    if (!w.in_bullet_text) {
        // What a paragraph end restores is the formatting in force, not the group's.
        w.saved_font_number = saved.font_number;
        w.saved_size = saved.size;
        w.saved_colour_number = saved.colour_number;
    }
    end_closed_group_scopes();
}

void skip_ignorable_destination() {
    writer().at_group_start = false;
    get_rtf_token_skip_newlines();
    const rtf_token& t = token();
    if (t.token_class == rtf_class::eof) return;
    if (t.token_class == rtf_class::group) {
        if (t.major == rtf_group::end) {
            route_rtf_token();
            return;
        }
        skip_rtf_group();  // the inner group; then the rest of the ignorable one
        if (token().token_class == rtf_class::eof) return;
        skip_current_group();
        return;
    }
    // A picture reads itself; the group around a picture's preferred form is read through.
    const bool has_reader = t.token_class == rtf_class::control && t.major == rtf_major::destination &&
                            t.minor >= 0 && t.minor < rtf_destination_count &&
                            rtf_reader().destination_readers[static_cast<std::size_t>(t.minor)];
    if (has_reader || (t.token_class == rtf_class::unknown && rtf_word_of(t) == "shppict")) {
        route_rtf_token();
        return;
    }
    if (t.token_class == rtf_class::control && t.major == rtf_major::destination) {
        if (t.minor == rtf_minor::destination_fldinst) {
            read_rtf_field_instruction();
            return;
        }
        if (t.minor == rtf_minor::destination_footnote) {
            read_rtf_note();
            return;
        }
    }
    if (t.token_class == rtf_class::unknown && read_document_table(rtf_word_of(t))) return;
    // A nested table's row properties close its row, whose "nestrow" they hold; some writers put the
    // row's cell text there too, which is read as the row's.
    if (t.token_class == rtf_class::unknown && rtf_word_of(t) == "nesttableprops") {
        writer().nested_row_properties_depth = open_rtf_group_count();
        return;
    }
    skip_current_group();
}

void handle_unknown_rtf_word() {
    rtf_writer_state& w = writer();
    const bool first_in_group = w.at_group_start;
    w.at_group_start = false;
    const std::string_view word = rtf_word_of(token());
    if (first_in_group && read_document_table(word)) return;
    if (first_in_group && word == "listtext") {
        begin_list_text(true);
        return;
    }
    if (first_in_group && is_unprinted_rtf_destination(word)) {
        skip_current_group();
        return;
    }
    const int parameter = token().parameter == rtf_no_parameter ? 0 : token().parameter;
    if (word == "ls") {
        w.para_state.list_override = parameter;
        return;
    }
    if (word == "ilvl") {
        w.para_state.list_level = parameter;
        return;
    }
    if (set_note_numbering(word, token().parameter)) return;
    if (word == "nestcell") {
        end_nested_table_cell();
        return;
    }
    if (word == "nestrow") {
        end_nested_table_row();
        return;
    }
    const std::string_view character = rtf_character_word_text(word);
    if (!trim(character).empty()) ++w.visible_text_count;
    w.pending_text += character;
}

void skip_unprinted_destination_word() {
    rtf_writer_state& w = writer();
    const bool first_in_group = w.at_group_start;
    w.at_group_start = false;
    if (!first_in_group) return;
    switch (token().minor) {
    case rtf_minor::destination_field:
        if (rtf_word_of(token()) == "field") begin_rtf_field();
        return;
    case rtf_minor::destination_fldinst: read_rtf_field_instruction(); return;
    case rtf_minor::destination_fldrslt: begin_rtf_field_result(); return;
    case rtf_minor::destination_footnote: read_rtf_note(); return;
    default: break;
    }
    if (is_unprinted_rtf_destination(rtf_word_of(token()))) skip_current_group();
}

std::size_t open_rtf_group_count() { return writer().group_states.size(); }

void drop_rtf_groups_past(std::size_t depth) {
    rtf_writer_state& w = writer();
    if (w.group_states.size() <= depth) return;
    w.char_state = w.group_states[depth];
    w.group_states.resize(depth);
}

}  // namespace quillpress
