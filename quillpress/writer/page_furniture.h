// Headers and footers of RTF documents ("header", "footer" and their left, right and first-page forms),
// drawn on every page the document's text runs over: the headers at the distance from the top edge
// the document gives ("headery"), the footers at theirs from the bottom edge ("footery"), the first
// page of a section with its own forms ("titlepg"), left and right pages with theirs ("facingp"), page
// numbers ("chpgn", PAGE and NUMPAGES fields) counted over the document's pages.
//
// A header starts at its distance from the top edge and the text below both its foot and the report's
// top margin; a footer ends at its distance from the bottom edge and the text above both its top and the
// report's bottom margin; a footer keeps out of the report's own footer band. The two distances are
// judged as a pair: where together they would leave the text less than the half of the text area kept
// for it, the one whose giving up gains the text more room brings its header or footer back nearer its
// edge, where it ends above the text as the default distance leaves it; the other only where that is not
// enough. Half the report's text
// area stays for the text: the other half is shared by the header and footer, each keeping whole what
// fits in half of it or beside the other's need, and one that would take more is fitted to the room left
// it, its pictures made smaller or, where too little of them would show, left out, and its text cut at
// the room. Each distance brought back, picture left out and text cut is named on the standard error
// stream once for the document, with the sections it concerns where there are several, when its pages
// are drawn. A section that begins part way down a page brings
// its headers, footers and their distances from the next page on: a page keeps those its text was laid
// out beside. A page shows the headers and footers of the first document drawn on it that has any.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "quillpress/writer/group_text.h"

namespace quillpress {

// The forms of headers and footers, in the order of their destination words.
constexpr std::size_t page_furniture_forms = 8;

constexpr std::size_t no_furniture_section = static_cast<std::size_t>(-1);

// The headers and footers of a section and where it puts them.
struct furniture_section {
    std::size_t first_page = 1;
    std::array<std::shared_ptr<const group_text>, page_furniture_forms> forms;
    std::array<double, page_furniture_forms> heights{};  // of each form across the text area
    bool has_title_page = false;
    double header_y = 36, footer_y = 36;  // points from the top and bottom edge
    int first_page_number = 1;
    bool restarts_numbering = false;
    // Of the sections before this one, the last that numbers its pages anew after the document's first
    // page (its index), or none: those sections no longer change, so pages are numbered without a walk.
    std::size_t numbered_by_earlier = no_furniture_section;
};

struct document_furniture {
    std::vector<furniture_section> sections;
    bool has_facing_pages = false;
    bool is_section_break_pending = false;  // a "sect" came: the next section word starts a section
    // The text area's margins the report gave, which the document may narrow while it is laid out.
    double report_top_margin = 0, report_bottom_margin = 0;
};

// The destination word of a header or footer, first in its group, is current: reads the group to its
// end and keeps it for the pages of the section.
void read_page_furniture();

// Section words ("sectd", "titlepg", "headery", "footery", "pgnstarts", "pgnrestart", "pgncont"), the
// section break ("sect") and the document's "facingp".
void handle_rtf_section_attribute();
void note_rtf_section_break();
void set_facing_pages();

// At a document's start: its pages begin with the current page, its text area with the current margins.
void begin_page_furniture();
// A new page of the document: its text area leaves room for the header and footer it will show.
void fit_text_area_to_new_page();
// At its end: the report's text area back, and the headers and footers drawn on every page the document
// ran over that no earlier document furnished.
void draw_page_furniture();

// The number of the page being read, counted as the document counts its pages.
int current_document_page_number();

}  // namespace quillpress
