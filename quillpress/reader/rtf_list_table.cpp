#include "quillpress/reader/rtf_list_table.h"

#include <string_view>

#include "quillpress/reader/rtf_reader.h"

namespace quillpress {
namespace {

int parameter_or(const rtf_token& t, int fallback) { return t.parameter == rtf_no_parameter ? fallback : t.parameter; }

// One token of a group being walked: its depth below the group walked (1 the group itself), and
// whether it is the first token of its group. Group braces are not handed on.
struct walked_token {
    const rtf_token& token;
    int depth;
    bool first_in_group;
};

// Walks the group open around the current token up to its closing brace, which is left current.
template <class Visit>
void walk_rtf_group(Visit&& visit) {
    int depth = 1;
    bool at_group_start = false;
    for (;;) {
        get_rtf_token_skip_newlines();
        const rtf_token& t = rtf_current_token();
        if (t.token_class == rtf_class::eof) return;
        if (t.token_class == rtf_class::group) {
            at_group_start = t.major == rtf_group::begin;
            depth += at_group_start ? 1 : -1;
            if (depth == 0) return;
            continue;
        }
        const bool first = at_group_start;
        at_group_start = false;
        visit(walked_token{t, depth, first});
    }
}

}  // namespace

const rtf_list_override* rtf_list_table::find_override(int number) const {
    for (const rtf_list_override& o : overrides)
        if (o.number == number) return &o;
    return nullptr;
}

const rtf_list* rtf_list_table::find_list(int id) const {
    for (const rtf_list& l : lists)
        if (l.id == id) return &l;
    return nullptr;
}

void read_rtf_list_table(rtf_list_table& table) {
    // Depths of the list, level and level-text groups being read; 0 when none is open.
    int list_depth = 0, level_depth = 0, text_depth = 0;
    int text_left = -1;  // characters of the level text still to come; -1 before its length
    walk_rtf_group([&](const walked_token& w) {
        const rtf_token& t = w.token;
        // A group ends those opened as deep or deeper: left when a token comes from outside them, and
        // when a group beside them begins.
        const int ended_below = w.first_in_group ? w.depth : w.depth + 1;
        if (list_depth >= ended_below) list_depth = 0;
        if (level_depth >= ended_below) level_depth = 0;
        if (text_depth >= ended_below) text_depth = 0;
        if (t.token_class == rtf_class::text) {
            if (text_depth == 0 || w.depth != text_depth || level_depth == 0) return;
            rtf_list_level& level = table.lists.back().levels.back();  // a level is open: its list has it
            if (text_left < 0) text_left = t.major;  // the first character gives the length
            else if (text_left-- > 0) level.text.push_back(static_cast<char32_t>(t.major));
            return;
        }
        const std::string_view word = rtf_word_of(t);
        if (w.first_in_group) {
            if (word == "list") {
                table.lists.emplace_back();
                list_depth = w.depth;
                level_depth = text_depth = 0;  // a list inside a level starts a list of its own
                return;
            }
            if (word == "listlevel" && list_depth > 0) {
                table.lists.back().levels.emplace_back();
                level_depth = w.depth;
                text_depth = 0;
                return;
            }
            if (word == "leveltext" && level_depth > 0) {
                text_depth = w.depth;
                text_left = -1;
                return;
            }
        }
        if (list_depth == 0) return;
        if (level_depth == 0) {
            if (word == "listid" && w.depth == list_depth) table.lists.back().id = parameter_or(t, 0);
            return;
        }
        rtf_list_level& level = table.lists.back().levels.back();
        if (w.depth != level_depth) return;
        if (word == "levelnfc" || word == "levelnfcn") level.number_format = parameter_or(t, 0);
        else if (word == "levelstartat") level.start_at = parameter_or(t, 1);
        else if (word == "levelfollow") level.follow = parameter_or(t, 0);
        else if (t.token_class == rtf_class::control && t.major == rtf_major::char_attr && t.minor == rtf_minor::char_attr_f)
            level.font_number = parameter_or(t, -1);
    });
}

void read_rtf_list_override_table(rtf_list_table& table) {
    int override_depth = 0, level_depth = 0;
    int level_index = -1;
    bool restarts = false;
    int start_at = 1;
    auto close_level = [&] {
        if (level_depth > 0 && restarts) table.overrides.back().start_at.push_back({level_index, start_at});
        level_depth = 0;
    };
    walk_rtf_group([&](const walked_token& w) {
        const rtf_token& t = w.token;
        if (level_depth > w.depth) close_level();
        if (override_depth > w.depth) override_depth = 0;
        if (t.token_class == rtf_class::text) return;
        const std::string_view word = rtf_word_of(t);
        if (w.first_in_group && word == "listoverride") {
            table.overrides.emplace_back();
            override_depth = w.depth;
            level_index = -1;
            return;
        }
        if (override_depth == 0) return;
        if (w.first_in_group && word == "lfolevel") {
            close_level();
            level_depth = w.depth;
            ++level_index;
            restarts = false;
            start_at = 1;
            return;
        }
        rtf_list_override& o = table.overrides.back();
        if (level_depth > 0) {
            if (word == "listoverridestartat") restarts = true;
            else if (word == "levelstartat") start_at = parameter_or(t, 1);
            return;
        }
        if (w.depth != override_depth) return;
        if (word == "listid") o.list_id = parameter_or(t, 0);
        else if (word == "ls") o.number = parameter_or(t, 0);
    });
    close_level();
}

}  // namespace quillpress
