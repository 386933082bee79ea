#include "quillpress/writer/writer_groups.h"

#include <array>
#include <string_view>

#include "quillpress/reader/rtf_reader.h"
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

bool same_run_format(const rtf_character_state& a, const rtf_character_state& b) {
    return a.font_number == b.font_number && a.size == b.size && a.style == b.style && a.raise == b.raise &&
           a.lower == b.lower && a.colour_number == b.colour_number;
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
    if (w.in_embedded_rtf && w.group_states.size() == w.embedded_group_depth) return;
    // The text of the group is a run of the group's formatting.
    if (!same_run_format(saved, w.char_state)) end_current_run();
    const bool bullet_font = w.char_state.bullet_font;
    w.char_state = saved;
    w.char_state.bullet_font = bullet_font && saved.bullet_font;
    if (!w.in_bullet_text) {
        // What a paragraph end restores is the formatting in force, not the group's.
        w.saved_font_number = saved.font_number;
        w.saved_size = saved.size;
        w.saved_colour_number = saved.colour_number;
    }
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
    // A nested table's row properties close its row, whose "nestrow" they hold.
    const bool ends_nested_row = t.token_class == rtf_class::unknown && rtf_word_of(t) == "nesttableprops";
    skip_current_group();
    if (ends_nested_row) end_nested_table_row();
}

void handle_unknown_rtf_word() {
    rtf_writer_state& w = writer();
    const bool first_in_group = w.at_group_start;
    w.at_group_start = false;
    const std::string_view word = rtf_word_of(token());
    if (first_in_group && is_unprinted_rtf_destination(word)) {
        skip_current_group();
        return;
    }
    if (word == "nestcell") {
        end_nested_table_cell();
        return;
    }
    if (word == "nestrow") {
        end_nested_table_row();
        return;
    }
    w.pending_text += rtf_character_word_text(word);
}

void skip_unprinted_destination_word() {
    rtf_writer_state& w = writer();
    const bool first_in_group = w.at_group_start;
    w.at_group_start = false;
    if (first_in_group && is_unprinted_rtf_destination(rtf_word_of(token()))) skip_current_group();
}

std::size_t open_rtf_group_count() { return writer().group_states.size(); }

void drop_rtf_groups_past(std::size_t depth) {
    rtf_writer_state& w = writer();
    if (w.group_states.size() <= depth) return;
    w.char_state = w.group_states[depth];
    w.group_states.resize(depth);
}

}  // namespace quillpress
