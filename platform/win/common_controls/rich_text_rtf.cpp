// RTF in and out of the rich edit control's document. The reader keeps its state in one object: a
// stack of group states (format, destination, Unicode skip count), the font and colour tables, the
// document's code page with the bytes of a character begun in it, and the first half of a character
// beyond the basic plane that a \uN gave. The writer writes 7-bit RTF of a Windows-1252 document.
#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

#include "platform/text/rtf_characters.h"
#include "platform/text/utf8.h"
#include "platform/win/core/code_page.h"
#include "platform/win/common_controls/rich_text.h"

namespace zln::win {
namespace {

// Destinations whose text is not part of the document.
constexpr std::array skipped_destinations{
    "stylesheet", "info",      "pict",       "header",   "headerl",   "headerr",  "headerf",  "footer",
    "footerl",    "footerr",   "footerf",    "footnote", "object",    "fldinst",  "themedata", "colorschememapping",
    "latentstyles", "datastore", "xmlnstbl", "listtable", "listoverridetable", "rsidtbl", "generator", "filetbl",
    "revtbl",     "pgdsctbl",  "annotation", "atnid",    "atnauthor", "bkmkstart", "bkmkend", "xe",
    "tc",         "txe",       "private",    "nonshppict", "shp",     "shpinst",  "mmathPr",  "template"};

// Words that stand for one character of the text.
constexpr std::array<std::pair<std::string_view, char16_t>, 10> special_words{{
    {"par", u'\r'}, {"line", u'\v'}, {"tab", u'\t'}, {"emdash", u'\u2014'}, {"endash", u'\u2013'},
    {"bullet", u'\u2022'}, {"lquote", u'\u2018'}, {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'},
    {"rdblquote", u'\u201D'}}};

constexpr size_t deepest_group = 2000;  // deeper groups are read as text of the deepest one
constexpr int default_half_points = 24;

enum class destination { text, font_table, font_entry, colour_table, skip };

struct group_state {
    int font = -1;  // -1: the default font
    int half_points = default_half_points;
    bool bold = false, italic = false, underline = false;
    int colour = 0;  // index into the colour table; 0 is the automatic colour
    int unicode_skip = 1;
    destination dest = destination::text;
};

struct colour_entry {
    bool is_auto = true;
    COLORREF value = 0;
};

class rtf_reader {
public:
    rtf_reader(std::string_view rtf, const char_format& default_format) : in_(rtf), default_(default_format) {
        stack_.push_back(group_state{});
        stack_.back().half_points = default_format.half_points;
    }

    rich_text read() {
        while (pos_ < in_.size()) {
            char c = in_[pos_++];
            if (c == '{') {
                settle();
                open_group();
            } else if (c == '}') {
                settle();
                close_group();
            } else if (c == '\\') {
                control();
            } else if (c == '\r' || c == '\n') {
                continue;
            } else {
                byte(static_cast<unsigned char>(c));
            }
        }
        settle();
        // The document's last paragraph mark is the one every document has.
        if (out_.size() && out_.text().back() == u'\r') out_.replace(out_.size() - 1, out_.size(), u"", default_);
        return std::move(out_);
    }

private:
    std::string_view in_;
    size_t pos_ = 0;
    char_format default_;
    std::vector<group_state> stack_;
    size_t overflow_ = 0;  // groups opened beyond the deepest one kept
    int default_font_ = 0;
    std::map<int, std::string> fonts_;
    std::vector<colour_entry> colours_;
    colour_entry pending_colour_{};
    int entry_font_ = 0;
    std::u16string entry_name_;
    int skip_left_ = 0;  // characters still to drop after a \uN
    code_page_reader code_page_{1252};
    char16_t high_half_ = 0;  // the first half of a character beyond the basic plane, from a \uN
    rich_text out_;

    group_state& top() { return stack_.back(); }

    void open_group() {
        if (stack_.size() >= deepest_group) {
            ++overflow_;
            return;
        }
        group_state s = top();
        if (s.dest == destination::font_table) s.dest = destination::font_entry;
        stack_.push_back(s);
        skip_left_ = 0;
    }

    void close_group() {
        if (overflow_) {
            --overflow_;
            return;
        }
        if (stack_.size() <= 1) return;  // an extra closing brace is ignored
        if (top().dest == destination::font_entry) finish_font_entry();
        stack_.pop_back();
        skip_left_ = 0;
    }

    // A face name ends at its semicolon; blanks round it are not part of it.
    void finish_font_entry() {
        std::u16string name = entry_name_.substr(0, entry_name_.find(u';'));
        while (!name.empty() && name.back() == u' ') name.pop_back();
        name.erase(0, std::min(name.size(), name.find_first_not_of(u' ')));
        if (!name.empty() && !fonts_.count(entry_font_)) fonts_[entry_font_] = platform::utf8_of_utf16(name);
        entry_name_.clear();
    }

    // A control word ([a-z]+ with an optional signed number and one delimiting blank) or symbol.
    void control() {
        if (pos_ >= in_.size()) return;
        char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            symbol(c);
            return;
        }
        size_t start = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) && pos_ - start < 32) ++pos_;
        std::string word(in_.substr(start, pos_ - start));
        bool has_number = false, negative = false;
        long long number = 0;
        if (pos_ < in_.size() && in_[pos_] == '-') negative = true, ++pos_;
        size_t digits = 0;
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            if (digits++ < 10) number = number * 10 + (in_[pos_] - '0');
            has_number = true;
            ++pos_;
        }
        if (negative) number = -number;
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        number = std::clamp<long long>(number, -2147483647LL, 2147483647LL);
        // A character begun in the code page ends at a word; so does a first half, but at its second.
        settle_bytes();
        if (word != "u" && word != "uc") settle_high_half();
        this->word(word, has_number, static_cast<int>(number));
    }

    void symbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}': byte(static_cast<unsigned char>(c)); break;
        case '~': special(0xA0); break;
        case '_': special('-'); break;
        case '\'': {
            int value = 0, read = 0;
            while (read < 2 && pos_ < in_.size() && std::isxdigit(static_cast<unsigned char>(in_[pos_]))) {
                char h = in_[pos_++];
                value = value * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                ++read;
            }
            if (read) byte(static_cast<unsigned char>(value));
            break;
        }
        case '*': settle(); top().dest = destination::skip; break;
        case '\r':
        case '\n': special('\r'); break;
        default: settle(); break;  // \- and the other symbols add nothing
        }
    }

    void word(const std::string& w, bool has_number, int n) {
        group_state& s = top();
        if (std::find(skipped_destinations.begin(), skipped_destinations.end(), w) != skipped_destinations.end()) {
            s.dest = destination::skip;
            return;
        }
        if (w == "fonttbl") {
            s.dest = destination::font_table;
        } else if (w == "colortbl") {
            s.dest = destination::colour_table;
            colours_.clear();
            pending_colour_ = colour_entry{};
        } else if (w == "deff") {
            default_font_ = n;
        } else if (w == "ansi" || w == "mac" || w == "pc" || w == "pca" || w == "ansicpg") {
            code_page_.set_code_page(w == "ansicpg" ? (n > 0 ? static_cast<UINT>(n) : 1252)
                                     : w == "mac"   ? 10000
                                     : w == "pc"    ? 437
                                     : w == "pca"   ? 850
                                                    : 1252);
        } else if (w == "f") {
            if (s.dest == destination::font_table || s.dest == destination::font_entry) {
                if (s.dest == destination::font_table) finish_font_entry();
                entry_font_ = n;
            } else {
                s.font = n;
            }
        } else if (w == "red" || w == "green" || w == "blue") {
            int v = std::clamp(n, 0, 255);
            COLORREF& c = pending_colour_.value;
            int shift = w == "red" ? 0 : w == "green" ? 8 : 16;
            c = (c & ~(0xFFu << shift)) | (static_cast<COLORREF>(v) << shift);
            pending_colour_.is_auto = false;
        } else if (w == "fs") {
            s.half_points = has_number && n > 0 ? std::min(n, 3276) : default_half_points;
        } else if (w == "b") {
            s.bold = !has_number || n != 0;
        } else if (w == "i") {
            s.italic = !has_number || n != 0;
        } else if (w == "ul") {
            s.underline = !has_number || n != 0;
        } else if (w == "ulnone") {
            s.underline = false;
        } else if (w == "cf") {
            s.colour = std::max(n, 0);
        } else if (w == "plain") {
            s.font = -1, s.half_points = default_half_points, s.bold = s.italic = s.underline = false, s.colour = 0;
        } else if (w == "uc") {
            s.unicode_skip = std::clamp(n, 0, 16);
        } else if (w == "u") {
            unicode(n);
        } else if (auto it = std::find_if(special_words.begin(), special_words.end(), [&](const auto& e) { return w == e.first; });
                   it != special_words.end()) {
            special(it->second);
        }
    }

    // A character that a word or symbol stands for; only the document's text holds them.
    void special(char16_t c) {
        settle();
        if (top().dest == destination::text) append(std::u16string_view(&c, 1));
    }

    // \uN: a UTF-16 code unit (N signed 16-bit); the two halves of a character beyond the basic plane
    // come as two of them and make one character. The fallback characters after it are skipped.
    void unicode(int n) {
        if (n < 0) n += 65536;
        const char16_t unit = n >= 0 && n <= 0xFFFF ? static_cast<char16_t>(n) : platform::replacement_character;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            settle_high_half();
            high_half_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (high_half_) {
                const char16_t pair[2] = {high_half_, unit};
                high_half_ = 0;
                put(std::u16string_view(pair, 2));
            } else {
                put(u"\uFFFD");
            }
        } else {
            settle_high_half();
            put(std::u16string_view(&unit, 1));
        }
        skip_left_ = top().unicode_skip;
    }

    // A byte of text, as it stands or written \'hh: a character of the document's code page, or part
    // of one.
    void byte(unsigned char c) {
        if (skip_left_ > 0) {
            --skip_left_;
            return;
        }
        group_state& s = top();
        if (s.dest == destination::colour_table) {
            if (c == ';') {
                colours_.push_back(pending_colour_);
                pending_colour_ = colour_entry{};
            }
            return;
        }
        if (s.dest == destination::skip) return;
        settle_high_half();
        if (c < 0x80 && !code_page_.is_pending()) {
            const char16_t unit = c;
            put(std::u16string_view(&unit, 1));
            return;
        }
        std::u16string made;
        code_page_.add(c, made);
        put(made);
    }

    // What is left unfinished becomes the replacement character.
    void settle_bytes() {
        if (!code_page_.is_pending()) return;
        std::u16string made;
        code_page_.finish(made);
        put(made);
    }
    void settle_high_half() {
        if (!high_half_) return;
        high_half_ = 0;
        put(u"\uFFFD");
    }
    void settle() {
        settle_bytes();
        settle_high_half();
    }

    // Characters read go to the text or to the face name being read.
    void put(std::u16string_view units) {
        group_state& s = top();
        switch (s.dest) {
        case destination::text: append(units); break;
        case destination::font_entry:
        case destination::font_table:
            for (char16_t unit : units) {
                entry_name_ += unit;
                if (unit == u';' && s.dest == destination::font_table) finish_font_entry();
            }
            break;
        default: break;
        }
    }

    void append(std::u16string_view units) {
        if (units.empty()) return;
        const group_state& s = top();
        char_format f = default_;
        int font = s.font < 0 ? default_font_ : s.font;
        if (auto it = fonts_.find(font); it != fonts_.end()) f.face = it->second;
        f.half_points = s.half_points;
        f.bold = s.bold, f.italic = s.italic, f.underline = s.underline;
        if (s.colour > 0 && static_cast<size_t>(s.colour) < colours_.size() && !colours_[static_cast<size_t>(s.colour)].is_auto) {
            f.has_colour = true;
            f.colour = colours_[static_cast<size_t>(s.colour)].value;
        }
        out_.replace(out_.size(), out_.size(), units, f);
    }
};

// Text as RTF; in a face name tabs and line breaks are plain characters, written by their codes.
std::string escaped(std::u16string_view text, bool is_name = false) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t c = platform::next_utf16_character(text, pos);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (!is_name && c == '\t') {
            out += "\\tab ";
        } else if (!is_name && c == '\v') {
            out += "\\line ";
        } else if (c < 0x20) {
            platform::append_rtf_byte(out, static_cast<unsigned char>(c));
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            platform::append_rtf_character(out, c);
        }
    }
    return out;
}

}  // namespace

rich_text read_rtf(std::string_view rtf, const char_format& default_format) {
    return rtf_reader(rtf, default_format).read();
}

bool looks_like_rtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

std::string write_rtf(const rich_text& document, size_t from, size_t to) {
    std::vector<rich_paragraph> paragraphs = document.paragraphs(from, to);
    std::vector<std::string> faces;
    std::vector<COLORREF> colours;
    for (const auto& p : paragraphs)
        for (const auto& r : p) {
            if (std::find(faces.begin(), faces.end(), r.format.face) == faces.end()) faces.push_back(r.format.face);
            if (r.format.has_colour && std::find(colours.begin(), colours.end(), r.format.colour) == colours.end())
                colours.push_back(r.format.colour);
        }
    if (faces.empty()) faces.push_back("Arial");
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (size_t i = 0; i < faces.size(); ++i) out += "{\\f" + std::to_string(i) + "\\fnil " + escaped(platform::utf16_of_utf8(faces[i]), true) + ";}";
    out += "}\r\n";
    if (!colours.empty()) {
        out += "{\\colortbl ;";
        for (COLORREF c : colours)
            out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                   std::to_string((c >> 16) & 0xFF) + ";";
        out += "}\r\n";
    }
    out += "\\pard\\plain";
    // Each run writes only what differs from the run before it (\\plain: font 0, 12 points, nothing set).
    size_t face_now = 0, colour_now = 0;
    int size_now = 24;
    bool bold_now = false, italic_now = false, underline_now = false;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) out += "\\par\r\n";
        for (const auto& r : paragraphs[p]) {
            const char_format& f = r.format;
            size_t face = static_cast<size_t>(std::find(faces.begin(), faces.end(), f.face) - faces.begin());
            size_t colour = f.has_colour ? static_cast<size_t>(std::find(colours.begin(), colours.end(), f.colour) - colours.begin()) + 1 : 0;
            std::string words;
            if (face != face_now || (p == 0 && &r == &paragraphs[p].front())) words += "\\f" + std::to_string(face);
            if (f.half_points != size_now || (p == 0 && &r == &paragraphs[p].front())) words += "\\fs" + std::to_string(f.half_points);
            if (f.bold != bold_now) words += f.bold ? "\\b" : "\\b0";
            if (f.italic != italic_now) words += f.italic ? "\\i" : "\\i0";
            if (f.underline != underline_now) words += f.underline ? "\\ul" : "\\ulnone";
            if (colour != colour_now) words += "\\cf" + std::to_string(colour);
            face_now = face, size_now = f.half_points, colour_now = colour;
            bold_now = f.bold, italic_now = f.italic, underline_now = f.underline;
            out += words.empty() ? escaped(r.text) : words + " " + escaped(r.text);
        }
    }
    out += "\\par\r\n}\r\n";
    return out;
}

}  // namespace zln::win
