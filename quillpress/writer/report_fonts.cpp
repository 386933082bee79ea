#include "quillpress/writer/report_fonts.h"

#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "quillpress/file_paths.h"
#include "quillpress/pdf_kit/utf8_text.h"

namespace quillpress {
namespace {

// The two ways of naming a style after a face: the settings' and the kit's.
struct name_form {
    std::string_view bold_italic, bold, italic;
};
constexpr name_form settings_form{",Bold,Italic", ",Bold", ",Italic"};
constexpr name_form kit_form{" [BoldItalic]", " [Bold]", " [Italic]"};

struct font_name_parts {
    std::string face;
    bool bold = false;
    bool italic = false;
};

// Takes one style suffix of the form off the face, the combined one first (",Bold,Italic" is not
// ",Italic" after a face "X,Bold").
bool take_suffix(font_name_parts& parts, const name_form& form) {
    for (auto [suffix, bold, italic] : {std::tuple{form.bold_italic, true, true}, std::tuple{form.bold, true, false},
                                        std::tuple{form.italic, false, true}}) {
        if (parts.face.size() > suffix.size() && parts.face.ends_with(suffix)) {
            parts.face.resize(parts.face.size() - suffix.size());
            parts.bold = parts.bold || bold;
            parts.italic = parts.italic || italic;
            return true;
        }
    }
    return false;
}

// The face without its style suffixes (one or several, either form) and the style they name together
// with the style bits, so a style is never named twice ("Arial,Bold" drawn bold is "Arial [Bold]", not
// "Arial [Bold] [Bold]").
font_name_parts split_font_name(std::string_view name, std::uint32_t style) {
    font_name_parts parts{std::string(name), (style & rtf_style_bit::bold) != 0, (style & rtf_style_bit::italic) != 0};
    while (take_suffix(parts, settings_form) || take_suffix(parts, kit_form)) {
    }
    return parts;
}

std::string styled_name(std::string_view face, std::uint32_t style, const name_form& form) {
    font_name_parts p = split_font_name(face, style);
    if (p.bold && p.italic) return p.face + std::string(form.bold_italic);
    if (p.bold) return p.face + std::string(form.bold);
    if (p.italic) return p.face + std::string(form.italic);
    return p.face;
}

std::map<std::string, int>& font_cache() {
    static std::map<std::string, int> cache;
    return cache;
}

// The ids found for a name as asked (before it becomes the kit's name), and for a run's face and style:
// a paragraph asks for the same few fonts again and again. Only ids found are kept, as in the cache.
std::unordered_map<std::string, int>& found_by_request() {
    static std::unordered_map<std::string, int> found;
    return found;
}

std::unordered_map<std::string, int>& found_by_style() {
    static std::unordered_map<std::string, int> found;
    return found;
}

// The last run's face and style with its id: the runs of a line take turns among few fonts, most
// often the same one again.
struct last_style_font {
    std::string face;
    std::uint32_t style = 0;
    int id = -1;
};

last_style_font& last_found_by_style() {
    static last_style_font last;
    return last;
}

std::unordered_map<std::string, int>& found_by_settings_style() {
    static std::unordered_map<std::string, int> found;
    return found;
}

// A face and style as one key: the style's digits after the face's last zero byte.
std::string style_request(std::string_view face, std::uint32_t style) {
    std::string key(face);
    key.push_back('\0');
    key += std::to_string(style);
    return key;
}

// The file name part of a character list: the face before any style, without blanks.
std::string base_face(const std::string& name) {
    std::string base = name;
    if (std::size_t bracket = base.find('['); bracket != std::string::npos && bracket != 0) base.resize(bracket);
    if (std::size_t comma = base.find(','); comma != std::string::npos && comma != 0) base.resize(comma);
    std::erase(base, ' ');
    return base;
}

// The first line of the face's character list in the argument folder, when there is one to read.
std::optional<std::string> character_list(const std::string& name) {
    const cl_conversion_settings& s = writer().page();
    if (!s.embed_subset || s.argument_folder.empty()) return std::nullopt;
    const std::string base = base_face(name);
    // A face is no path: one holding a separator would name a file outside the folder.
    if (base.find_first_of("/\\") != std::string::npos) return std::nullopt;
    const std::string path = native_path(s.argument_folder) + "/" + base + "_chars.txt";
    // A list that cannot be read serves nothing: the font is then embedded whole.
    std::optional<std::string> data = read_file_bytes(path);
    if (!data) return std::nullopt;
    std::string_view first = *data;
    const bool is_utf8 = first.starts_with(utf8_byte_order_mark);
    if (is_utf8) first.remove_prefix(utf8_byte_order_mark.size());
    first = first.substr(0, first.find('\n'));
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    // The library writes its lists in UTF-8 with a byte-order mark; a list without it is Windows-1252.
    std::string line = is_utf8 ? valid_utf8(first) : windows_1252_to_utf8(first);
    if (line.empty()) line.assign(1, ' ');
    return line;
}

}  // namespace

std::string kit_font_name(std::string_view face, std::uint32_t style) { return styled_name(face, style, kit_form); }

std::string settings_font_name(std::string_view face, std::uint32_t style) {
    return styled_name(face, style, settings_form);
}

int register_truetype_font(const std::string& font_name) {
    rtf_writer_state& w = writer();
    auto& found = found_by_request();
    if (auto it = found.find(font_name); it != found.end()) return it->second;
    const std::string name = to_kit_wide_string(kit_font_name(font_name));
    auto& cache = font_cache();
    if (auto it = cache.find(name); it != cache.end() && it->second >= 0) return it->second;
    int id;
    if (!w.page().embed_fonts) {
        id = w.pdf().AddTrueTypeFont(w.instance, name, 0);
    } else if (w.page().embed_subset) {
        // A subset of what the document draws, whatever the source of its text; a character list adds
        // its characters.
        const auto list = character_list(name);
        id = w.pdf().AddTrueTypeSubsettedFont(w.instance, name, list ? to_kit_wide_string(*list) : std::string(), 0);
    } else {
        id = w.pdf().AddTrueTypeFont(w.instance, name, 1);
    }
    cache[name] = id;
    if (id >= 0) found.emplace(font_name, id);
    return id;
}

void clear_font_cache() {
    font_cache().clear();
    found_by_request().clear();
    found_by_style().clear();
    found_by_settings_style().clear();
    last_found_by_style() = {};
}

int select_registered_font(const std::string& name) {
    rtf_writer_state& w = writer();
    int id = register_truetype_font(name);
    w.pdf().SelectFont(w.instance, id);
    return id;
}

int select_font_from_settings(const std::string& face, std::uint32_t style) {
    auto& found = found_by_settings_style();
    std::string request = style_request(face, style);
    if (auto it = found.find(request); it != found.end()) {
        rtf_writer_state& w = writer();
        w.pdf().SelectFont(w.instance, it->second);
        return it->second;
    }
    const std::string styled = settings_font_name(face, style);
    constexpr int styled_attempts = 6, face_attempts = 2;
    int id = -1;
    for (int i = 0; i < styled_attempts && id == -1; ++i) id = select_registered_font(styled);
    // Only the styled face's id is kept: when the face alone served, the styled one is asked for again.
    if (id >= 0) found.emplace(std::move(request), id);
    for (int i = 0; i < face_attempts && id == -1; ++i) id = select_registered_font(face);
    return id;
}

int kit_alignment(std::int32_t justification) {
    if (justification == rtf_justify::right) return 2;
    if (justification == rtf_justify::centred) return 1;
    return 0;
}

void set_html_fonts(const cl_paragraph_chunk& run) {
    rtf_writer_state& w = writer();
    cl_pdf_kit& kit = w.pdf();
    const int k = w.instance;
    int id;
    if (run.bullet) {
        id = register_truetype_font(run.font_face);
    } else if (last_style_font& last = last_found_by_style(); last.id >= 0 && last.style == run.style &&
                                                                   last.face == run.font_face) {
        id = last.id;
    } else {
        const std::string request = style_request(run.font_face, run.style);
        auto& found = found_by_style();
        auto it = found.find(request);
        id = it != found.end() ? it->second : register_truetype_font(kit_font_name(run.font_face, run.style));
        if (it == found.end() && id >= 0) found.emplace(request, id);
        if (id >= 0) last = {run.font_face, run.style, id};
    }
    kit.SelectFont(k, id);
    set_kit_text_colour(run.colour);
    kit.SetTextUnderline(k, run.underline ? 1 : 0);
    if (!run.bullet) {
        const bool bold = run.style & rtf_style_bit::bold, italic = run.style & rtf_style_bit::italic;
        if (bold && italic) kit.SetHTMLBoldItalicFont(k, "Default", id);
        else if (bold) kit.SetHTMLBoldFont(k, "Default", id);
        else if (italic) kit.SetHTMLItalicFont(k, "Default", id);
        else kit.SetHTMLNormalFont(k, "Default", id);
    }
    kit.SetTextAlign(k, kit_alignment(run.justification));
    if (run.bullet) {
        kit.SetTextAlign(k, 0);
        kit.SetTextSize(k, 12);
    } else {
        kit.SetTextSize(k, run.size);
    }
}

}  // namespace quillpress
