#include "quillpress/writer/page_furniture.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "quillpress/reader/rtf_reader.h"
#include "quillpress/text_edit.h"
#include "quillpress/text_numbers.h"
#include "quillpress/writer/group_layout.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/writer/paragraph_layout.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

constexpr double twips_per_furniture_point = 20;
constexpr double default_band = 36;  // half an inch, where a section gives no distance
// Room between a header or footer and the text.
constexpr double furniture_gap = 6;
// Page numbers as wide as most are, for measuring before the page is known.
constexpr std::string_view measured_number = "88";

enum form_index : std::size_t {
    header = 0,
    header_left = 1,
    header_right = 2,
    header_first = 3,
    footer = 4,
    footer_left = 5,
    footer_right = 6,
    footer_first = 7,
};

document_furniture& furniture() { return writer().document.furniture; }

std::size_t current_page() { return std::max<std::size_t>(writer().page_sizes.size(), 1); }

// Whether a section numbers its pages anew: only after the document's first page, whose number the
// document's first section gives.
bool renumbers(const furniture_section& s) { return s.restarts_numbering && s.first_page > writer().document.first_page; }

// Whether nothing is laid out on the current page yet: its text would start at the top of its text area.
bool is_page_blank() {
    const rtf_writer_state& w = writer();
    const cl_conversion_settings& s = w.page();
    const double text_top = s.page_height - s.top_margin;
    return w.chunks.empty() && w.cursor_y == text_top && w.para_top == text_top;
}

// The section the words being read belong to; a section break starts a new one, with the headers and
// footers of the one before, which from then on stays as it is. A section that begins part way down a
// page is in force from the next page: the page keeps the header, footer and text area its text was laid
// out beside.
furniture_section& current_section() {
    document_furniture& f = furniture();
    if (f.sections.empty()) {
        f.sections.emplace_back();
        f.sections.back().first_page = writer().document.first_page;
        f.is_section_break_pending = false;
    } else if (f.is_section_break_pending) {
        const std::size_t before = f.sections.size() - 1;
        furniture_section next = f.sections.back();
        next.first_page = is_page_blank() ? current_page() : current_page() + 1;
        next.restarts_numbering = false;
        next.numbered_by_earlier = renumbers(f.sections[before]) ? before : f.sections[before].numbered_by_earlier;
        f.sections.push_back(std::move(next));
        f.is_section_break_pending = false;
    }
    return f.sections.back();
}

// The section a page of the document belongs to: the last one begun on it or before it (sections are
// kept in the order of their first pages), or none.
std::size_t section_index_of_page(std::size_t page) {
    const std::vector<furniture_section>& sections = furniture().sections;
    if (!sections.empty() && sections.back().first_page <= page) return sections.size() - 1;
    const auto after = std::upper_bound(sections.begin(), sections.end(), page,
                                        [](std::size_t p, const furniture_section& s) { return p < s.first_page; });
    return after == sections.begin() ? no_furniture_section : static_cast<std::size_t>(after - sections.begin()) - 1;
}

const furniture_section* section_of_page(std::size_t page) {
    const std::size_t index = section_index_of_page(page);
    return index == no_furniture_section ? nullptr : &furniture().sections[index];
}

// The number the document gives a page of the section at index: counted on from its first page, anew
// from the last section at or before the page that numbers anew (of sections begun on one page, the
// last).
int page_number_in(std::size_t index, std::size_t page) {
    const document_furniture& f = furniture();
    int number = f.sections.empty() ? 1 : f.sections.front().first_page_number;
    std::size_t counted_from = writer().document.first_page;
    if (index != no_furniture_section) {
        const furniture_section& s = f.sections[index];
        const std::size_t by = renumbers(s) ? index : s.numbered_by_earlier;
        if (by != no_furniture_section) {
            number = f.sections[by].first_page_number;
            counted_from = f.sections[by].first_page;
        }
    }
    if (page <= counted_from) return number;
    const std::size_t pages_on = std::min<std::size_t>(page - counted_from, std::numeric_limits<std::int32_t>::max());
    return saturating_add(number, static_cast<std::int32_t>(pages_on));
}

int page_number_of(std::size_t page) { return page_number_in(section_index_of_page(page), page); }

// The form a page shows, by its index: the first page's own in a section that has one, left and right
// forms on facing pages, else the plain form (or, for want of it, the right page's, then the left
// page's).
std::size_t form_of_page(const furniture_section& s, bool is_header, std::size_t page, int number) {
    const std::size_t base = is_header ? header : footer;
    auto given = [&](std::size_t offset) { return s.forms[base + offset] != nullptr; };
    if (s.has_title_page && page == s.first_page) return base + header_first;
    if (furniture().has_facing_pages) {
        const std::size_t side = number % 2 == 0 ? header_left : header_right;
        return base + (given(side) ? side : header);
    }
    if (given(header)) return base + header;
    return base + (given(header_right) ? header_right : header_left);
}

double text_width_of(const cl_conversion_settings& s, double page_width) {
    return std::max(1.0, page_width - s.left_margin - s.right_margin);
}

// The height of the report's text area on a page: no picture is taller (it would reach off the page).
double report_area_height(double page_height) {
    const document_furniture& f = furniture();
    return std::max(0.0, page_height - f.report_top_margin - f.report_bottom_margin);
}

double measured_height(const group_text* text, double width, double highest) {
    if (!text || text->lines.empty()) return 0;
    return lay_out_group(*text, 0, 0, width, {std::string(measured_number), std::string(measured_number)}, nullptr,
                         {highest})
        .height;
}

// The tallest its pictures may be for the header or footer to be no taller than room: as tall as the
// text area lets them be when it fits, else found by halving (a taller picture never makes it lower);
// 0 when it is taller than room even with its pictures as small as they are shown: they are left out.
double highest_picture_within(const group_text* text, double width, double room, double area) {
    if (!text || measured_height(text, width, area) <= room) return area;
    double fits = smallest_shown_picture, too_tall = smallest_shown_picture;
    for (const group_text_line& line : text->lines)
        for (const group_text_cell& c : line.cells)
            if (c.picture) too_tall = std::max(too_tall, std::min(c.picture->height, area));
    if (measured_height(text, width, fits) > room) return 0;
    while (too_tall - fits > 0.25) {
        const double middle = (fits + too_tall) / 2;
        (measured_height(text, width, middle) <= room ? fits : too_tall) = middle;
    }
    return fits;
}

// How far above the page's bottom edge a footer of height h ends: at its distance from that edge. Where
// the report has a footer band of its own the footer keeps out of it: it ends below the band, moved
// toward the page's edge as far as it must, or, with no room for it there, stands on the band.
double footer_foot(double h, double distance) {
    const cl_conversion_settings& settings = writer().page();
    const double report_band = settings.has_footer ? settings.footer_height : 0;
    if (report_band <= 0) return distance;
    const double bottom_margin = furniture().report_bottom_margin;
    const double below = bottom_margin - report_band;  // room under the text and the report's footer
    return h <= below ? std::min(distance, below - h) : bottom_margin;
}

// The kit back in the font of the text, which measuring and drawing here changed.
void reselect_text_font() {
    rtf_writer_state& w = writer();
    if (w.saved_font_id == -1) return;
    w.pdf().SelectFont(w.instance, w.saved_font_id);
    w.pdf().SetTextSize(w.instance, w.saved_size);
    set_kit_text_colour(w.saved_colour);
}

// How far from its edge of the page the text starts (or ends) beside a header (or footer) of the height
// at the edge given: below (above) both the report's margin and the header's foot (footer's top).
double text_margin(double edge, double height, double report_margin) {
    return height > 0 ? std::max(report_margin, edge + height + furniture_gap) : report_margin;
}

// Where a page's header or footer stands and how far it may reach.
struct furniture_place {
    double edge = 0;  // a header's top below the page's top edge, a footer's foot above the bottom edge
    group_bounds bounds;
    bool is_brought_back = false;  // its distance left it no room: it stands nearer its edge
};

// How a page's header and footer and its text share the page: the text area's margins, and the
// header's and footer's places.
struct furniture_fit {
    double top_margin = 0, bottom_margin = 0;
    furniture_place header, footer;
};

// The text area a page of the document leaves: it starts below both the report's top margin and the
// header's foot, and ends above both the report's bottom margin and the footer's top.
furniture_fit fit_of_page(const furniture_section& section, std::size_t page, int number, double page_width,
                          double page_height) {
    const document_furniture& f = furniture();
    const std::size_t header_form = form_of_page(section, true, page, number);
    const std::size_t footer_form = form_of_page(section, false, page, number);
    const double header_height = section.heights[header_form];
    const double footer_height = section.heights[footer_form];
    const double area = report_area_height(page_height);
    furniture_fit fit;
    fit.header.edge = section.header_y;
    fit.footer.edge = footer_foot(footer_height, section.footer_y);
    fit.header.bounds.highest = fit.footer.bounds.highest = area;
    const double kept = area / 2;
    // The header's and footer's distances are judged as a pair: where together they would leave the
    // text less than the half of its area that stays for it, the one whose giving up gains the text more
    // room (the header's on a tie) brings its header or footer back nearer its edge, to end where the
    // text starts with the default distance; the other only where that is not enough. So neither is cut
    // where both fit at the default distances, and a distance that fits beside the other's is kept.
    struct side {
        furniture_place& place;
        double height, report_margin, back;
        double reach() const { return text_margin(place.edge, height, report_margin); }
        // The room the text gains when it is brought back.
        double gain() const { return place.edge <= back ? 0 : reach() - text_margin(back, height, report_margin); }
    };
    side head{fit.header, header_height, f.report_top_margin,
              std::max(default_band, f.report_top_margin - furniture_gap - header_height)};
    side foot{fit.footer, footer_height, f.report_bottom_margin,
              footer_foot(footer_height,
                          std::max(default_band, f.report_bottom_margin - furniture_gap - footer_height))};
    double text_room = page_height - head.reach() - foot.reach();
    side* order[2] = {&head, &foot};
    if (foot.gain() > head.gain()) std::swap(order[0], order[1]);
    for (side* s : order) {
        const double gain = s->gain();
        if (text_room >= kept || gain <= 0) continue;
        s->place.edge = s->back;
        s->place.is_brought_back = true;
        text_room += gain;
    }
    double top = head.reach(), bottom = foot.reach();
    // Half the report's text area stays for text, however tall the header and footer. The room left
    // them is shared: each may have half of it, and one that needs less leaves the rest to the other, so
    // a header or footer that fits beside the other's share is kept whole and only one that passes its
    // share gives room back. They are fitted to the room left them, so that nothing of them stands over
    // the text: their pictures made smaller, or left out where that would leave too little of them, and
    // text that still does not fit cut there.
    const double excess = kept - (page_height - top - bottom);
    const double head_needs = top - f.report_top_margin, foot_needs = bottom - f.report_bottom_margin;
    if (excess > 0 && head_needs + foot_needs > 0) {
        const double shared = std::max(0.0, head_needs + foot_needs - excess);
        const double head_room = std::min(head_needs, std::max(shared / 2, shared - foot_needs));
        const double foot_room = shared - head_room;
        top = f.report_top_margin + head_room;
        bottom = f.report_bottom_margin + foot_room;
        const double width = text_width_of(writer().page(), page_width);
        auto fit_to_room = [&](furniture_place& place, const group_text* text, double room) {
            place.bounds.room = std::max(0.0, room);
            place.bounds.highest = highest_picture_within(text, width, place.bounds.room, area);
        };
        if (header_height > 0 && head_room < head_needs)
            fit_to_room(fit.header, section.forms[header_form].get(), top - furniture_gap - fit.header.edge);
        if (footer_height > 0 && foot_room < foot_needs)
            fit_to_room(fit.footer, section.forms[footer_form].get(), bottom - furniture_gap - fit.footer.edge);
    }
    fit.top_margin = top;
    fit.bottom_margin = bottom;
    return fit;
}

void fit_text_area_to_page(std::size_t page) {
    cl_conversion_settings& s = writer().page();
    const furniture_section* section = section_of_page(page);
    if (!section) return;
    const furniture_fit fit = fit_of_page(*section, page, page_number_of(page), s.page_width, s.page_height);
    s.top_margin = fit.top_margin;
    s.bottom_margin = fit.bottom_margin;
}

// Nothing of the document is drawn or waits to be: it starts where the writer stands.
bool is_document_unwritten() {
    const rtf_writer_state& w = writer();
    return w.visible_text_count == w.document.visible_at_start && w.chunks.empty() && trim(w.pending_text).empty() &&
           w.table_state.row_open == 0;
}

// A document that starts below other text, with a header too tall for the margin above that text,
// starts on a page of its own instead.
void start_document_on_new_page() {
    rtf_writer_state& w = writer();
    const std::size_t page = current_page();
    for (furniture_section& section : furniture().sections)
        if (section.first_page == page) section.first_page = page + 1;
    w.document.first_page = page + 1;
    break_page(w.page());
}

// After a header, a footer or a section word: the current page's text area fits what it will show; a
// page that holds nothing yet starts below its header.
void fit_text_area_to_current_page() {
    rtf_writer_state& w = writer();
    cl_conversion_settings& s = w.page();
    const bool is_page_empty = is_page_blank();
    fit_text_area_to_page(current_page());
    if (is_page_empty) {
        w.para_top = w.cursor_y = s.page_height - s.top_margin;
    } else if (s.top_margin > furniture().report_top_margin && current_page() == w.document.first_page &&
               is_document_unwritten()) {
        start_document_on_new_page();
    }
}

// What the pages of a document say of their headers and footers: each distinct text once, with the
// sections it concerns (numbered from 1 in the document) where there are several, in the order first
// said. A document whose every section repeats a letterhead that its pages cut says so once.
class furniture_notes {
public:
    void add(std::string text, std::size_t section) {
        const auto [at, is_new] = index_.try_emplace(std::move(text), notes_.size());
        if (is_new) notes_.push_back({&at->first, {}});
        std::vector<std::size_t>& sections = notes_[at->second].sections;
        if (sections.empty() || sections.back() != section) sections.push_back(section);
    }

    // Each note a line on the standard error stream.
    void say() const {
        for (const note& n : notes_) {
            const std::string sections = n.sections.size() > 1 ? " (" + sections_text(n.sections) + ")" : "";
            std::fprintf(stderr, "%s%s\n", n.text->c_str(), sections.c_str());
        }
    }

private:
    struct note {
        const std::string* text;
        std::vector<std::size_t> sections;  // indexes, rising: pages are walked in order
    };

    // "sections 1 to 17", "sections 1, 3 and 5 to 9": runs of three or more as ranges; a long list names
    // its first items and counts the sections of the rest.
    static std::string sections_text(const std::vector<std::size_t>& sections) {
        constexpr std::size_t items_named = 8;
        std::vector<std::string> items;
        std::size_t not_named = 0;
        for (std::size_t i = 0; i < sections.size();) {
            std::size_t j = i;
            while (j + 1 < sections.size() && sections[j + 1] == sections[j] + 1) ++j;
            if (j - i < 2) j = i;  // one section, or the first of two: the second is an item of its own
            if (items.size() == items_named) not_named += j - i + 1;
            else items.push_back(std::to_string(sections[i] + 1) + (j > i ? " to " + std::to_string(sections[j] + 1) : ""));
            i = j + 1;
        }
        std::string text = "sections ";
        for (std::size_t n = 0; n < items.size(); ++n)
            text += (n == 0 ? "" : n + 1 == items.size() && not_named == 0 ? " and " : ", ") + items[n];
        if (not_named > 0) text += " and " + std::to_string(not_named) + " more";
        return text;
    }

    std::map<std::string, std::size_t> index_;
    std::vector<note> notes_;
};

// That the header or footer was brought nearer its edge of the page than the section's distance.
void note_distance_brought_back(const furniture_place& place, double distance, const char* what, const char* edge,
                                std::size_t section, furniture_notes& notes) {
    if (!place.is_brought_back) return;
    char text[256];
    std::snprintf(text, sizeof text,
                  "The %s's distance from the %s edge of the page (%.0f points) would put it over the body's text: "
                  "it stands %.0f points from that edge instead",
                  what, edge, distance, place.edge);
    notes.add(text, section);
}

// Which pictures of a header or footer were left out for want of room, and that its text was cut.
void note_what_was_left_out(const group_layout& drawn, const char* what, std::size_t section, furniture_notes& notes) {
    for (const group_text_picture* p : drawn.left_out)
        notes.add(std::string(p->pending ? "Metafile picture" : "Picture") + " " + std::to_string(p->number) +
                      " is left out: the " + what + " leaves it no room beside the body's text",
                  section);
    if (drawn.is_text_cut)
        notes.add(std::string("The ") + what +
                      " is cut: its text is taller than the room the page leaves it beside the body's text",
                  section);
}

}  // namespace

void read_page_furniture() {
    rtf_writer_state& w = writer();
    const std::size_t form = static_cast<std::size_t>(rtf_current_token().minor - rtf_minor::destination_header);
    w.at_group_start = false;
    auto text = std::make_shared<group_text>(read_group_text(group_runs::each_own));
    if (rtf_token_is(rtf_class::group, rtf_group::end)) route_rtf_token();  // the group's formatting comes back
    if (form >= page_furniture_forms) return;
    furniture_section& section = current_section();
    const cl_conversion_settings& s = w.page();
    section.heights[form] =
        measured_height(text.get(), text_width_of(s, s.page_width), report_area_height(s.page_height));
    section.forms[form] = std::move(text);
    fit_text_area_to_current_page();
    reselect_text_font();
}

void handle_rtf_section_attribute() {
    const rtf_token& t = rtf_current_token();
    const bool has_parameter = t.parameter != rtf_no_parameter;
    switch (t.minor) {
    case rtf_minor::section_attr_sectd: {
        furniture_section& s = current_section();
        s.has_title_page = s.restarts_numbering = false;
        s.header_y = s.footer_y = default_band;
        s.first_page_number = 1;
        break;
    }
    case rtf_minor::section_attr_titlepg: current_section().has_title_page = t.text.back() != '0'; break;
    case rtf_minor::section_attr_headery:
        if (has_parameter) current_section().header_y = std::max(0, t.parameter) / twips_per_furniture_point;
        break;
    case rtf_minor::section_attr_footery:
        if (has_parameter) current_section().footer_y = std::max(0, t.parameter) / twips_per_furniture_point;
        break;
    case rtf_minor::section_attr_pgnstarts:
        if (has_parameter) current_section().first_page_number = t.parameter;
        break;
    case rtf_minor::section_attr_pgnrestart: current_section().restarts_numbering = true; break;
    case rtf_minor::section_attr_pgncont: current_section().restarts_numbering = false; break;
    default: return;
    }
    fit_text_area_to_current_page();
}

void note_rtf_section_break() {
    document_furniture& f = furniture();
    if (!f.sections.empty()) f.is_section_break_pending = true;
}

void set_facing_pages() { furniture().has_facing_pages = true; }

void begin_page_furniture() {
    const cl_conversion_settings& s = writer().page();
    document_furniture& f = furniture();
    f.report_top_margin = s.top_margin;
    f.report_bottom_margin = s.bottom_margin;
}

void fit_text_area_to_new_page() {
    if (!furniture().sections.empty()) fit_text_area_to_page(current_page());
}

int current_document_page_number() { return page_number_of(current_page()); }

void draw_page_furniture() {
    rtf_writer_state& w = writer();
    cl_conversion_settings& s = w.page();
    document_furniture& f = furniture();
    s.top_margin = f.report_top_margin;
    s.bottom_margin = f.report_bottom_margin;
    if (f.sections.empty()) return;
    const std::size_t first = w.document.first_page, last = current_page();
    if (w.furnished_pages.size() < last) w.furnished_pages.resize(last, false);
    const page_numbers measuring{std::string(measured_number), std::string(measured_number)};
    const std::string count = std::to_string(last - first + 1);
    bool selected_another = false;
    std::string selected_picture;  // none yet
    furniture_notes notes;
    // Pages and sections are walked together: each page belongs to the last section begun by it.
    std::size_t begun = 0;  // sections begun by the page
    for (std::size_t page = first; page <= last; ++page) {
        while (begun < f.sections.size() && f.sections[begun].first_page <= page) ++begun;
        if (begun == 0 || w.furnished_pages[page - 1]) continue;
        const std::size_t index = begun - 1;
        const furniture_section* section = &f.sections[index];
        const int number = page_number_in(index, page);
        const group_text* head = section->forms[form_of_page(*section, true, page, number)].get();
        const group_text* foot = section->forms[form_of_page(*section, false, page, number)].get();
        const bool has_head = head && !head->lines.empty(), has_foot = foot && !foot->lines.empty();
        if (!has_head && !has_foot) continue;
        if (w.pdf().SelectPage(w.instance, static_cast<int>(page)) == 0) continue;
        selected_another = true;
        w.furnished_pages[page - 1] = true;
        const auto& [page_width, page_height] = w.page_sizes[page - 1];
        const double width = text_width_of(s, page_width);
        const page_numbers numbers{std::to_string(number), count};
        const furniture_fit fit = fit_of_page(*section, page, number, page_width, page_height);
        note_distance_brought_back(fit.header, section->header_y, "header", "top", index, notes);
        note_distance_brought_back(fit.footer, section->footer_y, "footer", "bottom", index, notes);
        if (has_head) {
            const group_layout drawn = lay_out_group(*head, fit.header.edge, s.left_margin, width, numbers,
                                                     &selected_picture, fit.header.bounds);
            note_what_was_left_out(drawn, "header", index, notes);
        }
        if (has_foot) {
            const double h = lay_out_group(*foot, 0, 0, width, measuring, nullptr, fit.footer.bounds).height;
            const group_layout drawn = lay_out_group(*foot, page_height - fit.footer.edge - h, s.left_margin, width,
                                                     numbers, &selected_picture, fit.footer.bounds);
            note_what_was_left_out(drawn, "footer", index, notes);
        }
    }
    if (selected_another) w.pdf().SelectPage(w.instance, static_cast<int>(last));
    reselect_text_font();
    notes.say();
}

}  // namespace quillpress
