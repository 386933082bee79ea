// The lines of a group's text (a header, a footer) laid out from the top down across a width, and drawn
// when asked: a paragraph's cells at their tab stops, a cell that has no room left beside what stands
// before it on the next line at the full width, a table row's cells between their edges; pictures made
// smaller to the width they have and to a height, or left out where that leaves too little of them; and
// nothing drawn below the room the group is given (its lines are cut there).
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "quillpress/writer/group_text.h"

namespace quillpress {

// The texts that fill a page's placeholders.
struct page_numbers {
    std::string page;
    std::string count;
};

// No bound on a picture's height or on the group's room.
constexpr double any_height = std::numeric_limits<double>::infinity();

// A picture that would have to be made smaller than this many points tall to keep within its bound
// shows nothing one could make out: it is left out instead.
constexpr double smallest_shown_picture = 6;

// How far a group may reach: its pictures at most highest tall (made smaller, their proportions kept),
// and nothing of it drawn lower than room below its top.
struct group_bounds {
    double highest = any_height;
    double room = any_height;
};

struct group_layout {
    double height = 0;  // of what stands within the room
    // Once drawn: whether text that did not fit the room was left undrawn, and the pictures given no
    // room (too small to show, or below the room), in the order of the lines.
    bool is_text_cut = false;
    std::vector<const group_text_picture*> left_out;
};

// Lays the text out from top down across the width (x0 its left edge, top from the page's top edge).
// Draws it when given the file of the picture the kit holds selected, which it keeps up to date, so
// that a picture drawn on page after page is loaded once.
group_layout lay_out_group(const group_text& text, double top, double x0, double width, const page_numbers& numbers,
                           std::string* selected_picture, const group_bounds& bounds = {});

}  // namespace quillpress
