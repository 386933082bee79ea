// The list table and the list override table of a document ("\*\listtable", "\*\listoverridetable"):
// how each level of each list numbers its paragraphs, and which list a paragraph's "ls" number names.
// Read into a table the caller holds, so that an embedded document has its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillpress {

struct rtf_list_level {
    int number_format = 0;  // "levelnfc": 0 arabic, 1 upper roman, 2 lower roman, 3 upper letter,
                            // 4 lower letter, 5 ordinal, 22 two digits, 23 bullet, 255 no number
    int start_at = 1;
    // The level's text: characters 0 to 8 stand for the numbers of those levels, the rest as written.
    std::u32string text;
    int follow = 0;  // what follows the text: 0 a tab, 1 a blank, 2 nothing
    int font_number = -1;  // the level's own font ("f"), -1 none
};

struct rtf_list {
    int id = 0;
    std::vector<rtf_list_level> levels;
};

struct rtf_list_override {
    int number = 0;  // the "ls" number paragraphs give
    int list_id = 0;
    std::vector<std::pair<int, int>> start_at;  // levels numbered anew from a number of their own
};

struct rtf_list_table {
    std::vector<rtf_list> lists;
    std::vector<rtf_list_override> overrides;

    const rtf_list_override* find_override(int number) const;
    const rtf_list* find_list(int id) const;
};

// The destination word ("listtable", "listoverridetable") is current: reads its group into the table
// and leaves the closing brace current, not routed.
void read_rtf_list_table(rtf_list_table& table);
void read_rtf_list_override_table(rtf_list_table& table);

}  // namespace quillpress
