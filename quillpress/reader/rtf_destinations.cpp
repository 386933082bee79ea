#include "quillpress/reader/rtf_destinations.h"

#include <deque>
#include <memory>
#include <unordered_map>

#include "quillpress/reader/code_pages.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

// Entries of one kind, the one defined last at the head, each number found at once: a number defined
// again (by an embedded document) finds its latest entry, which shadows the earlier ones.
int number_of(const rtf_font& font) { return font.number; }
int number_of(const rtf_color& color) { return color.number; }
int number_of(const std::shared_ptr<rtf_style>& style) { return style->number; }

template <class Entry>
class numbered_entries {
public:
    void add(Entry entry) {
        entries_.push_front(std::move(entry));
        // A deque's entries stay where they are when it grows at either end.
        by_number_[number_of(entries_.front())] = &entries_.front();
    }
    const Entry* find(int number) const {
        const auto found = by_number_.find(number);
        return found == by_number_.end() ? nullptr : found->second;
    }
    const Entry* last_defined() const { return entries_.empty() ? nullptr : &entries_.front(); }
    const std::deque<Entry>& in_order() const { return entries_; }
    void clear() {
        entries_.clear();
        by_number_.clear();
    }

private:
    std::deque<Entry> entries_;
    std::unordered_map<int, const Entry*> by_number_;
};

struct rtf_tables {
    numbered_entries<rtf_font> fonts;
    numbered_entries<rtf_color> colors;
    numbered_entries<std::shared_ptr<rtf_style>> styles;
    std::vector<std::uint32_t> packed_colors;
    bool is_replaying_style = false;
};

rtf_tables& tables() {
    static rtf_tables t;
    return t;
}

// Based-on chains longer than this are cut: no real stylesheet comes near.
constexpr std::size_t max_style_depth = 64;
// Unrecognised words skipped between a font's family and its name.
constexpr int max_font_words = 26;

void next_token() { get_rtf_token_skip_newlines(); }

const rtf_token& token() { return rtf_current_token(); }
bool at_eof() { return token().token_class == rtf_class::eof; }
bool at_group_begin() { return rtf_token_is(rtf_class::group, rtf_group::begin); }
bool at_group_end() { return rtf_token_is(rtf_class::group, rtf_group::end); }
bool at_end() { return at_eof() || at_group_end(); }

// The destination readers hand their closing "}" on; the end of input needs no routing.
void route_closing_token() {
    if (at_group_end()) route_rtf_token();
}

// Collects the characters of text tokens up to ";" (left current). A group inside the name (such as
// an alternative name) is skipped whole; any other token ends the name.
void read_name(std::string& name) {
    for (;;) {
        if (at_group_begin()) {
            skip_rtf_group();
            if (at_eof()) return;
            next_token();
            continue;
        }
        if (token().token_class != rtf_class::text || token().major == ';') return;
        if (name.size() < rtf_max_text) append_utf8(name, static_cast<char32_t>(token().major));
        next_token();
    }
}

// Reads up to the end of the entry group open around the current token. A current group end is that
// end already; anything left in the entry after its name is passed over.
void finish_entry_group() {
    if (at_end()) return;
    int depth = at_group_begin() ? 2 : 1;
    for (;;) {
        next_token();
        if (at_eof()) return;
        if (at_group_begin()) ++depth;
        else if (at_group_end() && --depth == 0) return;
    }
}

// The character set words of a font entry, which the keyword table does not know: the entry's name
// and the font's text are in its code page.
void note_character_set(rtf_font& font) {
    const rtf_token& t = token();
    if (t.token_class != rtf_class::unknown || t.parameter == rtf_no_parameter) return;
    const std::string_view text = t.text;
    int code_page = 0;
    if (text == "\\fcharset" + std::to_string(t.parameter)) code_page = code_page_of_charset(t.parameter);
    else if (text == "\\cpg" + std::to_string(t.parameter)) code_page = t.parameter;
    if (code_page > 0) {
        font.code_page = code_page;
        set_rtf_entry_code_page(code_page);
    }
}

// One font entry, the font word current. True when the current token has closed the whole table.
bool read_font_entry(bool in_group) {
    rtf_font font;
    font.number = token().parameter;
    set_rtf_entry_code_page(0);
    next_token();
    if (!at_end()) {
        // The family word may be missing ("{\f0 Arial;}"): then the name begins here.
        if (rtf_token_is(rtf_class::control, rtf_major::font_family)) {
            font.family = token().minor;
            next_token();
        }
        for (int taken = 1; token().token_class == rtf_class::unknown && taken < max_font_words; ++taken) {
            note_character_set(font);
            next_token();
        }
        read_name(font.name);
    }
    tables().fonts.add(std::move(font));
    if (!in_group) return at_end();
    finish_entry_group();
    return at_eof();
}

std::uint32_t pack_component(int value) { return value == -1 ? 0xFFu : static_cast<std::uint32_t>(value) & 0xFFu; }

std::uint32_t pack_color(const rtf_color& c) {
    return pack_component(c.red) | pack_component(c.green) << 8 | pack_component(c.blue) << 16;
}

// One style entry, its first token current. Returns the style, or nothing for an entry to pass over.
std::shared_ptr<rtf_style> read_style_entry() {
    auto style = std::make_shared<rtf_style>();
    for (;;) {
        next_token();
        const rtf_token& t = token();
        // Words this reader does not know are common in style entries; they are passed over so the
        // known ones and the name are still read.
        if (t.token_class == rtf_class::unknown) continue;
        if (t.token_class != rtf_class::control) break;
        if (rtf_token_has(rtf_major::special_char, rtf_minor::special_char_ignorable)) {
            // An ignorable entry of a kind this reader does not know (a character or table style).
            next_token();
            if (token().token_class == rtf_class::unknown) return nullptr;
            if (token().token_class != rtf_class::control) break;
        }
        if (rtf_token_has(rtf_major::paragraph_attr, rtf_minor::paragraph_attr_s)) {
            style->number = t.parameter;
        } else if (rtf_token_has(rtf_major::style_attr, rtf_minor::style_attr_sbasedon)) {
            style->based_on = t.parameter;
        } else if (rtf_token_has(rtf_major::style_attr, rtf_minor::style_attr_snext)) {
            style->next_style = t.parameter;
        } else {
            style->tokens.push_back(t);
        }
    }
    if (style->next_style == -1) style->next_style = style->number;
    if (token().token_class == rtf_class::text) read_name(style->name);
    if (style->number < 0) style->number = 0;
    return style;
}

std::shared_ptr<rtf_style> find_style_entry(int number) {
    const std::shared_ptr<rtf_style>* style = tables().styles.find(number);
    return style ? *style : nullptr;
}

// Routes a style's own words: first the style word naming the style it is based on, then its saved words.
void route_style_words(const rtf_style& style) {
    set_rtf_token(rtf_class::control, rtf_major::paragraph_attr, rtf_minor::paragraph_attr_s, style.based_on, "\\s");
    route_rtf_token();
    for (const rtf_token& saved : style.tokens) {
        rtf_reader().token = saved;
        route_rtf_token();
    }
}

}  // namespace

void read_rtf_font_table() {
    enum { undecided, direct, grouped } format = undecided;
    for (;;) {
        next_token();
        if (at_end()) break;
        if (format == undecided) {
            if (rtf_token_is(rtf_class::control, rtf_major::char_attr, rtf_minor::char_attr_f)) format = direct;
            else if (at_group_begin()) format = grouped;
        }
        bool in_group = format == grouped && at_group_begin();
        if (in_group) {
            next_token();
            if (at_eof()) break;
            if (at_group_end()) continue;  // an empty entry
        }
        if (read_font_entry(in_group)) break;
    }
    route_closing_token();
}

void read_rtf_color_table() {
    rtf_tables& tb = tables();
    for (int number = 0;; ++number) {
        next_token();
        if (at_end()) break;
        rtf_color color;
        color.number = number;
        while (token().token_class == rtf_class::unknown ||
               rtf_token_is(rtf_class::control, rtf_major::color_name)) {
            if (token().token_class == rtf_class::control) {
                int value = token().parameter;
                switch (token().minor) {
                case rtf_minor::color_name_red: color.red = value; break;
                case rtf_minor::color_name_green: color.green = value; break;
                case rtf_minor::color_name_blue: color.blue = value; break;
                }
            }
            next_token();
        }
        // The token that ends an entry (normally ";") is dropped, but a last entry without its ";"
        // must not take the table's end with it.
        bool table_closed = at_end();
        if (static_cast<std::size_t>(color.number) == tb.packed_colors.size()) tb.packed_colors.push_back(pack_color(color));
        tb.colors.add(color);
        if (table_closed) break;
    }
    route_closing_token();
}

void read_rtf_stylesheet() {
    for (;;) {
        next_token();
        if (at_end()) break;
        bool in_group = at_group_begin();
        std::shared_ptr<rtf_style> style = read_style_entry();
        if (style) tables().styles.add(std::move(style));
        if (at_eof()) break;
        if (in_group) {
            finish_entry_group();
            if (at_eof()) break;
        } else if (at_group_end()) {
            break;
        }
    }
    route_closing_token();
}

void skip_rtf_destination() {
    skip_rtf_group();
    route_closing_token();
}

const rtf_font* find_rtf_font(int number) {
    return number == -1 ? tables().fonts.last_defined() : tables().fonts.find(number);
}

const rtf_color* find_rtf_color(int number) {
    return number == -1 ? tables().colors.last_defined() : tables().colors.find(number);
}

const rtf_font* first_rtf_font() { return tables().fonts.in_order().empty() ? nullptr : &tables().fonts.in_order().back(); }

std::size_t rtf_font_count() { return tables().fonts.in_order().size(); }

const rtf_font* first_rtf_font_after(std::size_t count) {
    const auto& fonts = tables().fonts.in_order();
    return fonts.size() > count ? &fonts[fonts.size() - 1 - count] : nullptr;
}

const rtf_style* find_rtf_style(int number) { return find_style_entry(number).get(); }

void expand_rtf_style(int number) {
    rtf_tables& tb = tables();
    // The replay below routes a whole chain once: the style words it routes and a paragraph reset saved in
    // a style (which names style 0) start nothing more.
    if (number == -1 || tb.is_replaying_style) return;
    std::vector<std::shared_ptr<rtf_style>> chain;
    struct replay_mark {
        std::vector<std::shared_ptr<rtf_style>>& chain;
        bool& is_replaying;
        ~replay_mark() {
            for (const auto& style : chain) style->is_expanding = false;
            is_replaying = false;
        }
    } mark{chain, tb.is_replaying_style};
    tb.is_replaying_style = true;
    // The style and those it is based on, the nearest first, each once: a style met again closes a cycle.
    for (std::shared_ptr<rtf_style> style = find_style_entry(number);
         style && !style->is_expanding && chain.size() < max_style_depth; style = find_style_entry(style->based_on)) {
        style->is_expanding = true;
        chain.push_back(style);
    }
    // The furthest first, so that each style's words come after those of the style it is based on.
    for (auto style = chain.rbegin(); style != chain.rend(); ++style) route_style_words(**style);
}

const std::vector<std::uint32_t>& packed_rtf_colors() { return tables().packed_colors; }

void clear_packed_rtf_colors() { tables().packed_colors.clear(); }

void clear_rtf_tables() {
    rtf_tables& tb = tables();
    tb.fonts.clear();
    tb.colors.clear();
    tb.styles.clear();
}

}  // namespace quillpress
