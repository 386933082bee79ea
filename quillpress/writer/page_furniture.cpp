#include "quillpress/writer/page_furniture.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "quillpress/reader/rtf_reader.h"
#include "quillpress/text_edit.h"
#include "quillpress/text_numbers.h"
#include "quillpress/writer/paragraph_flush.h"
#include "quillpress/writer/paragraph_layout.h"
#include "quillpress/writer/report_fonts.h"
#include "quillpress/writer/writer_state.h"
#include "quillpress/writer/writer_tables_images.h"

namespace quillpress {
namespace {

constexpr double twips_per_furniture_point = 20;
constexpr double default_band = 36;  // half an inch, where a section gives no distance
constexpr double default_tab_stop = 36;
// Room between a header or footer that narrows the text area and the text.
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

// The section the words being read belong to; a section break starts a new one, with the headers and
// footers of the one before, which from then on stays as it is.
furniture_section& current_section() {
    document_furniture& f = furniture();
    if (f.sections.empty()) {
        f.sections.emplace_back();
        f.sections.back().first_page = writer().document.first_page;
        f.is_section_break_pending = false;
    } else if (f.is_section_break_pending) {
        const std::size_t before = f.sections.size() - 1;
        furniture_section next = f.sections.back();
        next.first_page = current_page();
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

// The texts that fill a page's placeholders.
struct page_numbers {
    std::string page;
    std::string count;
};

// Selects the cell's font, size and colour in the kit.
void select_cell_font(const group_text_cell& cell) {
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    const rtf_character_state body = w.char_state;
    w.char_state = cell.state;
    const std::string face = current_run_face();
    const std::uint32_t colour = current_run_colour();
    w.char_state = body;
    kit.SelectFont(w.instance, register_truetype_font(kit_font_name(face, cell.state.style & (rtf_style_bit::bold |
                                                                                                 rtf_style_bit::italic))));
    kit.SetTextSize(w.instance, cell.state.size);
    set_kit_text_colour(colour);
    kit.SetTextUnderline(w.instance, (cell.state.style & rtf_style_bit::underline) != 0 ? 1 : 0);
}

// A cell of a line placed across the text area: its text or picture from x, in a box of the width,
// aligned; y and height place it down the line.
struct placed_cell {
    const group_text_cell* cell = nullptr;
    std::string text;
    double x = 0, width = 0;
    double y = 0, height = 0;  // below the line's top; a picture's as drawn, a text's as wrapped
    std::int32_t justification = rtf_justify::left;
};

placed_cell place_cell(const group_text_cell& c, const page_numbers& numbers, std::int32_t justification) {
    return {&c, fill_group_text_placeholders(c.text, numbers.page, numbers.count, ""), 0, 0, 0, 0, justification};
}

// No bound on a picture's height beyond the text area's.
constexpr double any_height = std::numeric_limits<double>::infinity();

// A picture at its size, made smaller with its proportions where the room is narrower, or where it is
// taller than the report's text area (it would reach off the page) or than the highest the header or
// footer leaves it (it would stand over the text).
void size_picture(placed_cell& p, const group_text_picture& picture, double room, double highest) {
    const cl_conversion_settings& s = writer().page();
    const document_furniture& f = furniture();
    room = std::max(1.0, room);
    const double tallest = std::min(s.page_height - f.report_top_margin - f.report_bottom_margin, highest);
    double scale = picture.width > room ? room / picture.width : 1;
    if (tallest > 0 && picture.height * scale > tallest) scale = tallest / picture.height;
    p.width = picture.width * scale;
    p.height = picture.height * scale;
}

// Table cells between their edges, narrowed with the row when it is wider than the text area; cells
// without edges share the width. A picture stands in its cell as the cell's text is aligned.
std::vector<placed_cell> place_row(const group_text_line& line, const page_numbers& numbers, double width,
                                   double highest) {
    std::vector<placed_cell> placed;
    double widest = 0;
    bool has_edges = true;
    std::size_t columns = 1;
    for (const group_text_cell& c : line.cells) {
        if (c.right < 0) has_edges = false;
        widest = std::max(widest, c.right);
        columns = std::max(columns, c.column + 1);
    }
    const double scale = has_edges && widest > width ? width / widest : 1;
    const double share = width / static_cast<double>(columns);
    for (const group_text_cell& c : line.cells) {
        placed_cell p = place_cell(c, numbers, c.justification);
        p.x = has_edges ? c.left * scale : share * static_cast<double>(c.column);
        p.width = has_edges ? std::max(1.0, (c.right - c.left) * scale) : share;
        if (c.picture) {
            const double box = p.width;
            size_picture(p, *c.picture, box, highest);
            if (c.justification == rtf_justify::centred) p.x += (box - p.width) / 2;
            else if (c.justification == rtf_justify::right) p.x += box - p.width;
        }
        placed.push_back(std::move(p));
    }
    return placed;
}

// The cells of a paragraph, the first at the line's start, each after a tab at its tab stop: a left
// stop starts it there, a right stop ends it there, a centre stop centres it; past the stops given, the
// next half inch. A cell after a picture, or a picture, goes on where the cell before it ends. The last
// cell may wrap up to the right edge. A line with a picture and no tab is aligned whole as its
// paragraph is.
std::vector<placed_cell> place_paragraph(const group_text_line& line, const page_numbers& numbers, double width,
                                         double highest) {
    rtf_writer_state& w = writer();
    std::vector<placed_cell> placed;
    bool has_picture = false, has_tab_stop = false;
    for (const group_text_cell& c : line.cells) {
        has_picture = has_picture || c.picture.has_value();
        has_tab_stop = has_tab_stop || (c.tab > 0 && !c.follows);
    }
    double end = 0;  // where the text so far ends
    for (std::size_t i = 0; i < line.cells.size(); ++i) {
        const group_text_cell& c = line.cells[i];
        placed_cell p = place_cell(c, numbers, rtf_justify::left);
        const bool is_last = i + 1 == line.cells.size();
        if (line.cells.size() == 1 && !has_picture) {
            p.width = width;
            p.justification = c.justification;
            placed.push_back(std::move(p));
            break;
        }
        double text_width = 0;
        if (c.picture) {
            text_width = c.picture->width;
        } else {
            select_cell_font(c);
            text_width = w.pdf().GetTextWidth(w.instance, p.text);
        }
        double x = 0;
        if (c.tab > 0 && !c.follows) {
            const std::size_t stop = static_cast<std::size_t>(c.tab) - 1;
            if (stop < line.tab_stops.size() && line.tab_stops[stop].position >= end) {
                const group_text_tab_stop& t = line.tab_stops[stop];
                x = t.kind == 19 ? t.position - text_width : t.kind == 20 ? t.position - text_width / 2 : t.position;
            } else {
                x = (static_cast<int>(end / default_tab_stop) + 1) * default_tab_stop;
            }
        }
        x = std::clamp(x, end, std::max(end, width - std::min(text_width, width)));
        p.x = x;
        if (c.picture) {
            size_picture(p, *c.picture, width - x, highest);
            end = x + p.width;
        } else {
            const bool fills_line = is_last && !has_picture;
            p.width = fills_line ? std::max(1.0, width - x) : std::min(text_width + 1, std::max(1.0, width - x));
            end = x + std::min(text_width, p.width);
        }
        placed.push_back(std::move(p));
    }
    if (has_picture && !has_tab_stop && !line.cells.empty()) {
        const std::int32_t justification = line.cells.front().justification;
        const double room = std::max(0.0, width - end);
        const double shift = justification == rtf_justify::right ? room : justification == rtf_justify::centred ? room / 2 : 0;
        for (placed_cell& p : placed) p.x += shift;
    }
    return placed;
}

// Lays the text out from top down across the text area (x0 its left edge) and answers its height;
// draws it when given the file of the picture the kit holds selected, which it keeps up to date, so
// that a picture drawn on page after page is loaded once. In a table row the pieces of a cell stand one
// below the other; in a paragraph with a picture the cells stand on the line's foot. Pictures are at
// most highest tall.
double lay_out_group(const group_text& text, double top, double x0, double width, const page_numbers& numbers,
                     std::string* selected_picture, double highest = any_height) {
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    const int k = w.instance;
    double height = 0;
    std::vector<double> column_heights;
    for (const group_text_line& line : text.lines) {
        const bool is_row = std::any_of(line.cells.begin(), line.cells.end(), [](const group_text_cell& c) { return c.in_table; });
        std::vector<placed_cell> cells =
            is_row ? place_row(line, numbers, width, highest) : place_paragraph(line, numbers, width, highest);
        double line_height = 0;
        bool has_picture = false;
        column_heights.assign(is_row ? cells.size() + 1 : 0, 0.0);
        for (placed_cell& p : cells) {
            if (p.cell->picture) {
                has_picture = true;
            } else {
                select_cell_font(*p.cell);
                p.height = trim(p.text).empty() ? kit.GetTextHeight(k) : kit.GetWrappedTextHeight(k, p.width, p.text);
            }
            if (is_row) {
                double& column = column_heights[std::min(p.cell->column, cells.size())];
                p.y = column;
                column += p.height;
                line_height = std::max(line_height, column);
            } else {
                line_height = std::max(line_height, p.height);
            }
        }
        if (!is_row && has_picture)
            for (placed_cell& p : cells) p.y = line_height - p.height;
        if (selected_picture) {
            for (const placed_cell& p : cells) {
                if (p.cell->picture) {
                    if (const std::string* file = group_text_picture_file(*p.cell->picture))
                        draw_picture_file(*file, x0 + p.x, top + height + p.y, p.width, p.height, *selected_picture);
                    continue;
                }
                if (trim(p.text).empty()) continue;
                select_cell_font(*p.cell);
                kit.SetTextAlign(k, kit_alignment(p.justification));
                kit.DrawTextBox(k, x0 + p.x, top + height + p.y, p.width, line_height - p.y, p.text, 0);
            }
        }
        height += line_height;
    }
    return height;
}

double text_width_of(const cl_conversion_settings& s, double page_width) {
    return std::max(1.0, page_width - s.left_margin - s.right_margin);
}

double measured_height(const group_text* text, double width, double highest = any_height) {
    if (!text || text->lines.empty()) return 0;
    return lay_out_group(*text, 0, 0, width, {std::string(measured_number), std::string(measured_number)}, nullptr,
                         highest);
}

// The tallest its pictures may be for the header or footer to be no taller than room: as tall as they
// are when it fits, else found by halving (a taller picture never makes it lower).
double highest_picture_within(const group_text* text, double width, double room) {
    if (!text || measured_height(text, width) <= room) return any_height;
    double fits = 0, too_tall = 0;
    for (const group_text_line& line : text->lines)
        for (const group_text_cell& c : line.cells)
            if (c.picture) too_tall = std::max(too_tall, c.picture->height);
    while (too_tall - fits > 0.25) {
        const double middle = (fits + too_tall) / 2;
        (measured_height(text, width, middle) <= room ? fits : too_tall) = middle;
    }
    return fits;
}

// Where a header of height h stands: at its distance from the top edge, moved up to end above the text
// area. One taller than the margin keeps its distance, and the text moves down below it.
double header_top(double h, const furniture_section& s, double top_margin) {
    if (h <= top_margin) return std::min(s.header_y, top_margin - h);
    return std::min(s.header_y, top_margin);
}

// Where a footer of height h stands: at its distance from the bottom edge, moved down below the text
// area and the report's own footer band. One too tall for the room below them stands above the
// report's footer band (at its distance when the report has none), and the text ends above it.
double footer_top(double h, const furniture_section& s, double page_height, double bottom_margin) {
    const cl_conversion_settings& settings = writer().page();
    const double report_band = settings.has_footer ? settings.footer_height : 0;
    const double below = bottom_margin - report_band;  // room under the text and the report's footer
    if (h <= below) return std::clamp(page_height - s.footer_y - h, page_height - below, page_height - h);
    if (report_band > 0) return page_height - bottom_margin - h;
    return page_height - std::min(s.footer_y, bottom_margin) - h;
}

// The kit back in the font of the text, which measuring and drawing here changed.
void reselect_text_font() {
    rtf_writer_state& w = writer();
    if (w.saved_font_id == -1) return;
    w.pdf().SelectFont(w.instance, w.saved_font_id);
    w.pdf().SetTextSize(w.instance, w.saved_size);
    set_kit_text_colour(w.saved_colour);
}

// How a page's header and footer and its text share the page: the text area's margins, and how tall
// the header's and the footer's pictures may be.
struct furniture_fit {
    double top_margin = 0, bottom_margin = 0;
    double highest_in_header = any_height, highest_in_footer = any_height;
};

// The text area a page of the document leaves: as the report gave it unless the header or footer the
// page shows is too tall for its margin.
furniture_fit fit_of_page(const furniture_section& section, std::size_t page, int number, double page_width,
                          double page_height) {
    const cl_conversion_settings& s = writer().page();
    const document_furniture& f = furniture();
    const std::size_t header_form = form_of_page(section, true, page, number);
    const std::size_t footer_form = form_of_page(section, false, page, number);
    const double header_height = section.heights[header_form];
    const double footer_height = section.heights[footer_form];
    const double report_band = s.has_footer ? s.footer_height : 0;
    double top = f.report_top_margin, bottom = f.report_bottom_margin;
    if (header_height > top) top = header_top(header_height, section, top) + header_height + furniture_gap;
    if (footer_height > bottom - report_band)
        bottom = page_height - footer_top(footer_height, section, page_height, bottom) + furniture_gap;
    // Half the report's text area stays for text, however tall the header and footer: what they need
    // beyond that is given back in proportion, and their pictures are made smaller to the room left
    // them, so that no picture stands over the text.
    const double kept = std::max(0.0, (page_height - f.report_top_margin - f.report_bottom_margin) / 2);
    const double excess = kept - (page_height - top - bottom);
    const double grown = (top - f.report_top_margin) + (bottom - f.report_bottom_margin);
    furniture_fit fit;
    if (excess > 0 && grown > 0) {
        const double given_back = std::min(excess, grown);
        top -= given_back * (top - f.report_top_margin) / grown;
        bottom -= given_back * (bottom - f.report_bottom_margin) / grown;
        const double width = text_width_of(s, page_width);
        if (top > f.report_top_margin) {
            const double room = top - furniture_gap - std::min(section.header_y, f.report_top_margin);
            fit.highest_in_header = highest_picture_within(section.forms[header_form].get(), width, room);
        }
        if (bottom > f.report_bottom_margin) {
            const double below = report_band > 0 ? f.report_bottom_margin : std::min(section.footer_y, f.report_bottom_margin);
            fit.highest_in_footer = highest_picture_within(section.forms[footer_form].get(), width, bottom - furniture_gap - below);
        }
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
    const double old_text_top = s.page_height - s.top_margin;
    const bool is_page_empty = w.chunks.empty() && w.cursor_y == old_text_top && w.para_top == old_text_top;
    fit_text_area_to_page(current_page());
    if (is_page_empty) {
        w.para_top = w.cursor_y = s.page_height - s.top_margin;
    } else if (s.top_margin > furniture().report_top_margin && current_page() == w.document.first_page &&
               is_document_unwritten()) {
        start_document_on_new_page();
    }
}

}  // namespace

void read_page_furniture() {
    rtf_writer_state& w = writer();
    const std::size_t form = static_cast<std::size_t>(rtf_current_token().minor - rtf_minor::destination_header);
    w.at_group_start = false;
    auto text = std::make_shared<group_text>(read_group_text());
    if (rtf_token_is(rtf_class::group, rtf_group::end)) route_rtf_token();  // the group's formatting comes back
    if (form >= page_furniture_forms) return;
    furniture_section& section = current_section();
    const cl_conversion_settings& s = w.page();
    section.heights[form] = measured_height(text.get(), text_width_of(s, s.page_width));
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
        if (has_head) {
            const double highest = fit.highest_in_header;
            const double h = lay_out_group(*head, 0, 0, width, measuring, nullptr, highest);
            lay_out_group(*head, header_top(h, *section, s.top_margin), s.left_margin, width, numbers, &selected_picture,
                          highest);
        }
        if (has_foot) {
            const double highest = fit.highest_in_footer;
            const double h = lay_out_group(*foot, 0, 0, width, measuring, nullptr, highest);
            lay_out_group(*foot, footer_top(h, *section, page_height, s.bottom_margin), s.left_margin, width, numbers,
                          &selected_picture, highest);
        }
    }
    if (selected_another) w.pdf().SelectPage(w.instance, static_cast<int>(last));
    reselect_text_font();
}

}  // namespace quillpress
