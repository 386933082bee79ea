/*
 * Turns the text of an argument file, a run of records such as "*@KEY:TITLE;Pump", into fields of
 * cl_conversion_settings. parse_argument_file cleans the line ends, cuts the text into record
 * bodies, settles the encoding and then hands each body to the function its name selects in
 * argument_keys. read_argument_settings wraps that parse: it clears the image size first, then
 * corrects negative lengths and works out the values that depend on several records. Records are
 * applied in file order, so for most keys the last one wins, while report texts are joined.
 */
#include "quillpress/argument_file.h"

#include <set>
#include <utility>
#include <vector>

#include "quillpress/file_paths.h"
#include "quillpress/pdf_kit/utf8_text.h"
#include "quillpress/text_edit.h"
#include "quillpress/text_numbers.h"

namespace quillpress {
namespace {

// Opens a record when it stands at the start of a line; what follows, up to the next such mark, is
// the name, a semicolon and the value.
constexpr std::string_view record_start = "*@KEY:";

// An empty name means that the body had no usable name, and the record is skipped.
struct argument_record {
    std::string name;  // upper case
    std::string value;  // trailing white space removed
};

struct parse_state {
    cl_conversion_settings& settings;
    // Keys whose text this parse has already set. The views point at the literals in
    // argument_keys, not at a record's name, so they stay valid from record to record.
    std::set<std::string_view> texts_seen;
    bool is_utf8 = false;  // else the values are Windows-1252
};

using apply_record = void (*)(parse_state&, const argument_record&, std::string_view key);

// One row of the table: the name to match, whether it need only begin the record's name, and the
// function that stores the value. That function also receives the row's name as its key.
struct argument_key {
    std::string_view name;
    bool is_prefix;
    apply_record apply;
};

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

using S = cl_conversion_settings;

// The field is a template argument, so each setting gets a plain function that fits apply_record
// and can stand in a constant table. Any number other than 0 turns the flag on.
template <bool S::*field>
void set_flag(parse_state& p, const argument_record& r, std::string_view) {
    p.settings.*field = read_leading_int(r.value) != 0;
}

// The record's presence is enough: its value is not read, so even a value of "0" turns the flag
// on.
template <bool S::*field>
void set_flag_on(parse_state& p, const argument_record&, std::string_view) {
    p.settings.*field = true;
}

template <std::int32_t S::*field>
void set_int(parse_state& p, const argument_record& r, std::string_view) {
    p.settings.*field = read_leading_int(r.value);
}

template <std::string S::*field>
void set_text(parse_state& p, const argument_record& r, std::string_view) {
    p.settings.*field = r.value;
}

template <double S::*field>
void set_positive(parse_state& p, const argument_record& r, std::string_view) {
    double v = read_leading_double(r.value);
    // A value of 0 or less leaves the field as it was. read_argument_settings relies on this: an
    // image width still at 0 after the parse means that none was given.
    if (v > 0) p.settings.*field = v;
}

template <double S::*field>
void set_length(parse_state& p, const argument_record& r, std::string_view) {
    // Stored as read, negative values included; take_negative_lengths_as_zero deals with those
    // after the parse.
    p.settings.*field = read_leading_double(r.value);
}

// Report texts: the first record sets the text, each further one appends a blank and its value.
template <std::string S::*field>
void append_text(parse_state& p, const argument_record& r, std::string_view key) {
    std::string& text = p.settings.*field;
    // insert reports whether the key is new. The first record replaces any text the settings came
    // with, and later ones add to it: TITLE records "A" and "B" give "A B".
    if (p.texts_seen.insert(key).second) {
        text = r.value;
    } else {
        text += ' ';
        text += r.value;
    }
    // Only the footer has a flag beside its text; read_argument_settings uses it to decide whether
    // to make room for the footer.
    if constexpr (field == &S::footer_text) p.settings.has_footer = !text.empty();
}

// An index out of range is an error of the file, not a reason to grow a list without bound.
std::size_t checked_index(std::int32_t index, const argument_record& r) {
    // Throws for a negative index as well as a large one, so the cast below cannot turn -1 into a
    // huge position.
    if (index < 0 || index >= max_argument_index) throw argument_file_error(r.name, r.value);
    return static_cast<std::size_t>(index);
}

template <typename T>
void set_entry(std::vector<T>& list, std::size_t index, const T& value) {
    // Fills a gap with default values: index 3 in an empty list makes four entries. The index must
    // be bounded beforehand, as checked_index does.
    if (list.size() <= index) list.resize(index + 1);
    list[index] = value;
}

void set_csv(parse_state& p, const argument_record& r, std::string_view) { set_entry(p.settings.csv_files, 0, r.value); }

// "CSV" followed by a number n names entry n - 1; a number of 0 or none, entry 0.
void set_numbered_csv(parse_state& p, const argument_record& r, std::string_view) {
    // "CSV3" gives 3 and so entry 2, while "CSV1" and "CSV0" both give entry 0. A negative number
    // is passed on unchanged for checked_index to refuse.
    std::int32_t n = read_leading_int(std::string_view(r.name).substr(3));
    set_entry(p.settings.csv_files, checked_index(n > 0 ? n - 1 : n, r), r.value);
}

// Font records carry the font index in their name, from the given position on.
template <auto list, std::size_t index_at>
void set_font_entry(parse_state& p, const argument_record& r, std::string_view) {
    std::string_view name = r.name;
    // The position lies one past the key, which skips a separator: "FONT-FACE-2" is read from
    // position 10, the "2". min is needed for a bare "FONT-FACE" of 9 characters, since substr
    // throws when it starts beyond the end.
    std::size_t index = checked_index(read_leading_int(name.substr(std::min(index_at, name.size()))), r);
    auto& entries = p.settings.*list;
    using T = typename std::remove_reference_t<decltype(entries)>::value_type;
    // Lists of strings take the value as text; the others take its leading number, converted to
    // the list's element type.
    if constexpr (std::is_same_v<T, std::string>) set_entry(entries, index, r.value);
    else set_entry(entries, index, static_cast<T>(read_leading_int(r.value)));
}

// Expects a column name and a width with a semicolon between them and perhaps one after: "Part
// Name;12;" gives "Part Name" and "12". A value without a semicolon, or with an empty side, is
// ignored. The prefix goes in front of the stored name.
void add_column_width(parse_state& p, std::string_view value, std::string_view name_prefix) {
    std::size_t semicolon = value.find(';');
    if (semicolon == std::string_view::npos) return;
    std::string_view name = trim(value.substr(0, semicolon));
    std::string_view width = trim(value.substr(semicolon + 1));
    if (name.empty() || width.empty()) return;
    // width is known not to be empty here, which back() requires.
    if (width.back() == ';') width.remove_suffix(1);
    p.settings.column_widths.emplace(std::string(name_prefix) + std::string(name), std::string(width));
}

void set_colwidth(parse_state& p, const argument_record& r, std::string_view) { add_column_width(p, r.value, ""); }

// Column widths by position are kept apart from those by column name.
void set_column_width(parse_state& p, const argument_record& r, std::string_view) { add_column_width(p, r.value, "*@"); }

void add_right_justified(parse_state& p, const argument_record& r, std::string_view) {
    // Kept in lower case, so a column name has to be lowered before it is compared with this list.
    p.settings.right_justified_columns.push_back(ascii_lower(r.value));
}

// In the order they are tried; the first match acts. Other names ("NOWRAP", "MULTI_LINE", ...) are ignored.
constexpr argument_key argument_keys[] = {
    {"APP", false, set_text<&S::application_name>},
    {"NOCOMPRESS", false, set_flag<&S::no_compression>},
    {"NO_IMAGE_BORDERS", false, set_flag<&S::no_image_borders>},
    {"NO_DRAWING_IMAGE_BORDERS", false, set_flag<&S::no_drawing_image_borders>},
    {"RTF", false, set_text<&S::rtf_path>},
    {"PDF", false, set_text<&S::pdf_path>},
    {"CSV", false, set_csv},
    {"CSV", true, set_numbered_csv},
    {"EMBED_FONTS", false, set_flag<&S::embed_fonts>},
    {"EMBED_SUBSET", false, set_flag<&S::embed_subset>},
    {"FONT-FACE", true, set_font_entry<&S::font_faces, 10>},
    {"FONT-SIZE", true, set_font_entry<&S::font_sizes, 10>},
    {"FONT-ITAL", true, set_font_entry<&S::font_italics, 10>},
    {"FONT-WEIGHT", true, set_font_entry<&S::font_weights, 12>},
    {"FONT-COLOR", true, set_font_entry<&S::font_colors, 11>},
    {"COLWIDTH", false, set_colwidth},
    {"COLUMN_WIDTH", false, set_column_width},
    {"RJUST", false, add_right_justified},
    {"CREATOR", false, set_text<&S::creator>},
    {"AUTHOR", false, set_text<&S::author>},
    {"ATTDEFS", false, set_text<&S::attribute_definitions>},
    {"DOCUMENT_APPLICATION", false, set_text<&S::document_application>},
    {"DOCUMENT_PASSWORD", false, set_text<&S::document_password>},
    {"DOCUMENT_TITLE", false, set_text<&S::document_title>},
    {"DOCUMENT_AUTHOR", false, set_text<&S::document_author>},
    {"DOCUMENT_SUBJECT", false, set_text<&S::document_subject>},
    {"DOCUMENT_KEYWORDS", false, set_text<&S::document_keywords>},
    {"M_BHIDEMENUBAR", false, set_int<&S::hide_menubar>},
    {"M_BHIDETOOLBAR", false, set_int<&S::hide_toolbar>},
    {"M_BHIDESIDEBAR", false, set_int<&S::hide_sidebar>},
    {"M_BFULLSCREEN", false, set_int<&S::full_screen>},
    {"M_BSETZOOM", false, set_int<&S::set_zoom>},
    {"M_SZOOMFACTOR", false, set_text<&S::zoom_factor>},
    {"BACKGROUND", false, set_text<&S::background_path>},
    {"BG_TILED", false, set_flag<&S::background_tiled>},
    {"SKP_IMAGE_WIDTH", false, set_positive<&S::image_width>},
    {"SKP_IMAGE_HEIGHT", false, set_positive<&S::image_height>},
    {"PAGE_WIDTH", false, set_positive<&S::page_width>},
    {"PAGE_HEIGHT", false, set_positive<&S::page_height>},
    {"LEFT_MARGIN", false, set_length<&S::left_margin>},
    {"RIGHT_MARGIN", false, set_length<&S::right_margin>},
    {"TOP_MARGIN", false, set_length<&S::top_margin>},
    {"BOTTOM_MARGIN", false, set_length<&S::bottom_margin>},
    {"FOOTER_HEIGHT", false, set_length<&S::footer_height>},
    {"LAUNCH_PDF", false, set_flag<&S::launch_pdf>},
    {"SKP_IMAGE", false, set_text<&S::image_file>},
    {"FIT_TABLES_TO_WIDTH", false, set_flag_on<&S::fit_tables_to_width>},
    {"TITLE", false, append_text<&S::title_text>},
    {"HEADER", false, append_text<&S::heading_text>},
    {"INTRO", false, append_text<&S::intro_text>},
    {"CAPTION", false, append_text<&S::caption_text>},
    {"BODY", false, append_text<&S::body_text>},
    {"TRAILER", false, append_text<&S::trailer_text>},
    {"FOOTER", false, append_text<&S::footer_text>},
    {"U3D", false, set_text<&S::u3d_file>},
    {"USE_U3D", false, set_flag<&S::use_u3d>},
};

// The name must already be in upper case. The first row that fits is returned, so a new key
// beginning with a prefix key, for example with "CSV", must stand before that row, or
// set_numbered_csv would take its records.
const argument_key* find_key(std::string_view name) {
    for (const argument_key& k : argument_keys) {
        if (k.is_prefix ? name.starts_with(k.name) : name == k.name) return &k;
    }
    return nullptr;
}

// Records start only at the start of a line: the library starts every record on a new line, and a
// "*@KEY:" inside a value (a title from the model) must stay part of that value.
bool starts_record(std::string_view data, std::size_t pos) {
    // The second condition asks for at least one character after the mark, so a bare mark at the
    // very end of the data opens no record.
    return (pos == 0 || data[pos - 1] == '\n') && pos + record_start.size() < data.size();
}

std::size_t find_record(std::string_view data, std::size_t from) {
    // A mark that does not open a record is passed over by searching again one character further
    // on.
    for (std::size_t pos = data.find(record_start, from); pos != std::string_view::npos;
         pos = data.find(record_start, pos + 1)) {
        if (starts_record(data, pos)) return pos;
    }
    return std::string_view::npos;
}

std::string without_carriage_returns(std::string_view data) {
    std::string out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Drops only a carriage return that stands before a line feed; one on its own stays part
        // of the value.
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') continue;
        out.push_back(data[i]);
    }
    return out;
}

argument_record split_record(std::string_view body) {
    argument_record r;
    std::size_t semicolon = body.find(';');
    // Without a semicolon, or with nothing before it, the record is returned with its empty name.
    if (semicolon == std::string_view::npos || semicolon == 0) return r;
    r.name.assign(body.substr(0, semicolon));
    for (char& c : r.name) c = ascii_upper(c);
    // Only the first semicolon divides: "TITLE;Pump; size 3" gives the value "Pump; size 3".
    // Trimming the end also removes the line break before the next record.
    r.value.assign(trim_end(body.substr(semicolon + 1)));
    return r;
}

// The bodies of the records, in order.
std::vector<std::string_view> record_bodies(std::string_view data) {
    std::vector<std::string_view> bodies;
    // Anything before the first record is dropped, and data without a record gives an empty list.
    for (std::size_t start = find_record(data, 0); start != std::string_view::npos;) {
        std::size_t body = start + record_start.size();
        std::size_t next = find_record(data, body);
        // The bodies are views into data and not copies, so the caller must keep that text alive
        // and unchanged while it uses them.
        bodies.push_back(data.substr(body, next == std::string_view::npos ? std::string_view::npos : next - body));
        start = next;
    }
    return bodies;
}

// The library marks its files with the record "ENCODING" and the value "UTF-8" (a byte-order mark
// serves as well); a file without the mark is read as Windows-1252.
bool is_utf8_file(bool has_byte_order_mark, const std::vector<std::string_view>& bodies) {
    if (has_byte_order_mark) return true;
    // Looks through all records before any is applied, so the mark also holds for values that
    // stand before it. The first ENCODING record decides, even when it names something else.
    for (std::string_view body : bodies) {
        argument_record r = split_record(body);
        if (r.name == "ENCODING") return ascii_lower(std::string(trim(r.value))) == "utf-8";
    }
    return false;
}

// Applies one record: it splits the body, converts the value to UTF-8, looks up the name and calls
// the row's function. A record without a name or with an unknown one changes nothing.
void apply_record_text(parse_state& p, std::string_view body) {
    argument_record r = split_record(body);
    if (r.name.empty()) return;
    // Both branches hand on UTF-8, so the settings hold one encoding whichever the file used.
    r.value = p.is_utf8 ? valid_utf8(r.value) : windows_1252_to_utf8(r.value);
    const argument_key* key = find_key(r.name);
    if (!key) return;
    try {
        key->apply(p, r, key->name);
    } catch (const argument_file_error&) {
        // This error already names its record and passes on unchanged. Its clause has to come
        // first, because it is itself a std::exception and the next clause would catch it.
        throw;
    } catch (const std::exception&) {
        // Any other failure while storing a value is reported with the name and value of the
        // record that caused it.
        throw argument_file_error(r.name, r.value);
    }
}

}  // namespace

// The base class is initialised before the members, so the message is built while k and v still
// hold their text; only then are they moved.
argument_file_error::argument_file_error(std::string k, std::string v)
    : std::runtime_error("Unknown Error reading argument file. skey: : " + k + " sdata: " + v),
      key(std::move(k)),
      value(std::move(v)) {}

// Fields that no record names keep the values they came with. When a record throws, the records
// before it have already been applied.
void parse_argument_file(std::string_view raw, cl_conversion_settings& settings) {
    const bool has_byte_order_mark = raw.starts_with(utf8_byte_order_mark);
    // The byte-order mark must go first: with it in front, the first "*@KEY:" would not stand at
    // the start of a line and that record would be lost.
    if (has_byte_order_mark) raw.remove_prefix(utf8_byte_order_mark.size());
    // Must stay alive until the last line of this function, since bodies only points into it.
    const std::string data = without_carriage_returns(raw);
    const auto bodies = record_bodies(data);
    parse_state p{settings, {}, is_utf8_file(has_byte_order_mark, bodies)};
    for (std::string_view body : bodies) apply_record_text(p, body);
}

// Sets each negative length to 0 and returns one sentence that names them with their old values,
// or an empty string when there was nothing to change.
std::string take_negative_lengths_as_zero(cl_conversion_settings& settings) {
    // A length below 0 would lay text out beyond the page's edge, or let it pay for a margin that leaves
    // no room; 0 is the nearest length that keeps every word on the page.
    const std::pair<const char*, double S::*> lengths[] = {
        {"left margin", &S::left_margin},   {"right margin", &S::right_margin}, {"top margin", &S::top_margin},
        {"bottom margin", &S::bottom_margin}, {"footer height", &S::footer_height},
    };
    std::string taken;
    for (const auto& [name, field] : lengths) {
        // Written so that a NaN, which fails every comparison, is also replaced by 0.
        if (settings.*field >= 0) continue;
        taken += std::string(taken.empty() ? "" : ", ") + "the " + name + " of " + shortest_number_text(settings.*field) +
                 " points";
        settings.*field = 0;
    }
    return taken.empty() ? taken : "Lengths below 0 are taken as 0: " + taken + ".";
}

// Meant to run once for a settings object: a second run would add the footer height to a bottom
// margin that already contains it, unless the new data sets that margin again.
std::string read_argument_settings(std::string_view data, cl_conversion_settings& settings) {
    // Cleared so that 0 after the parse means "not given", whatever the settings held before.
    settings.image_width = 0;
    settings.image_height = 0;
    parse_argument_file(data, settings);
    // Has to come before the sums below, or a negative footer height would reduce the bottom
    // margin and a negative side margin would widen the image.
    std::string note = take_negative_lengths_as_zero(settings);
    // Makes room for the footer above the margin: a bottom margin of 36 and a footer height of 20
    // give 56. Without a footer text the height has no effect here.
    if (settings.has_footer) settings.bottom_margin += settings.footer_height;
    // Without a width of its own the image fills the space between the side margins: a page of 612
    // with margins of 36 gives 540. The height gets no such default and stays 0 when no record
    // gives it.
    if (settings.image_width == 0)
        settings.image_width = settings.page_width - settings.left_margin - settings.right_margin;
    return note;
}

}  // namespace quillpress
