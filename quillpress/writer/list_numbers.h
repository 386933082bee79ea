// The numbers and bullets of list paragraphs ("ls", "ilvl"). Writers keep them as list text before each
// paragraph ("listtext", "pntext"), which is drawn as written; where a writer keeps none, they are made
// here from the document's list table, level by level, as the paragraphs come.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>

#include "quillpress/reader/rtf_list_table.h"

namespace quillpress {

constexpr std::size_t rtf_list_levels = 9;

struct rtf_list_counter {
    std::array<int, rtf_list_levels> numbers{};
    std::array<bool, rtf_list_levels> is_started{};
};

struct rtf_list_numbering {
    rtf_list_table table;
    std::map<int, rtf_list_counter> counters;  // by list id
    std::map<int, bool> overrides_applied;  // "ls" numbers whose own start numbers were taken
    bool is_paragraph_numbered = false;  // the paragraph being read took its number
    bool has_list_text = false;  // its list text came with it
    std::size_t list_text_depth = 0;  // groups open at its "listtext" word; 0 outside it
};

// The text of the next paragraph of list override ls at level: its numbers advanced, the level's text
// with them, then the tab or blank that follows it. Empty for a list or level the table lacks.
std::string next_list_paragraph_text(rtf_list_numbering& lists, int ls, int level);

// At the first character of a paragraph: a list paragraph takes its number, and its list text when the
// writer gave none.
void number_list_paragraph();
// A "listtext" or "pntext" group: the paragraph's list text is written.
void begin_list_text(bool is_list_text_group);
// After every group end: the list text group is left.
void end_closed_list_text();
// The end of a paragraph: the next takes a number of its own.
void end_list_paragraph();

}  // namespace quillpress
