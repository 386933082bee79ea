/*
 * Maps a report's font name to a TrueType file on the system. The name is first split into face
 * and style; the face is then replaced by its substitute family, if it has one, and given to
 * fontconfig, whose best match is accepted only if it really is of that family and format. The
 * same split request also yields the name for a font that is not embedded, built from the original
 * face. Text for the Symbol substitute needs its codes moved separately.
 */
#include "quillpress/pdf_kit/font_resolver.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <cstring>
#include <utility>

namespace quillpress {
namespace {

std::string ascii_lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct face_substitute {
    const char* face;  // lower case
    const char* family;
};

// Faces that reports name and the installed families that stand for them.
constexpr std::array<face_substitute, 9> face_substitutes{{
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"symbol", "DejaVu Sans"},
    {"calibri", "Carlito"},
    {"cambria", "Caladea"},
}};

struct style_suffix {
    const char* text;
    bool bold;
    bool italic;
};

constexpr std::array<style_suffix, 3> style_suffixes{{
    {" [BoldItalic]", true, true},
    {" [Bold]", true, false},
    {" [Italic]", false, true},
}};

// The kit's own fontconfig configuration, loaded once and freed at exit.
FcConfig* font_config() {
    // Being a local static, it is built at the first call. The configuration must be released
    // before FcFini shuts the library down. A failed load leaves null, which the caller checks.
    struct owner {
        FcConfig* config = FcInitLoadConfigAndFonts();
        ~owner() {
            if (config) FcConfigDestroy(config);
            FcFini();
        }
    };
    static owner instance;
    return instance.config;
}

// A font can carry several family names, for instance in several languages; one equal name,
// ignoring ASCII case, is enough.
bool family_matches(FcPattern* font, const std::string& family) {
    const std::string wanted = ascii_lower(family);
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (ascii_lower(reinterpret_cast<const char*>(value)) == wanted) return true;
    return false;
}

}  // namespace

cl_kit_font_request parse_kit_font_name(const std::string& font_name) {
    // The whole name is the face until a suffix is found, so an unknown suffix stays part of it.
    cl_kit_font_request request{font_name};
    for (const auto& suffix : style_suffixes) {
        std::string text = suffix.text;
        // The name must be longer than the suffix, so that a face is left over. "Arial [Bold]" has
        // 12 bytes and the suffix 7, which leaves the 5 of "Arial"; a name of just " [Bold]" stays
        // whole.
        if (font_name.size() > text.size() && font_name.compare(font_name.size() - text.size(), text.size(), text) == 0) {
            request.face = font_name.substr(0, font_name.size() - text.size());
            request.bold = suffix.bold;
            request.italic = suffix.italic;
            break;
        }
    }
    return request;
}

std::string not_embedded_font_name(const cl_kit_font_request& request) {
    const char* style = request.bold && request.italic ? ",BoldItalic" : request.bold ? ",Bold" : request.italic ? ",Italic" : "";
    // A PDF name holds at most 127 bytes; a long face is cut where no UTF-8 sequence is split.
    const std::size_t room = 127 - std::strlen(style);
    std::string name;
    for (const char c : request.face)
        if (c != ' ') name.push_back(c);
    if (name.size() > room) {
        // Steps back while the first byte to be dropped continues a sequence, so a character
        // across the limit goes as a whole. With ",BoldItalic" the room is 127 - 11 = 116 bytes.
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    // An empty name stays empty, without the style, so that callers can recognise it.
    return name.empty() ? name : name + style;
}

std::optional<cl_resolved_font> resolve_truetype_font(const cl_kit_font_request& request) {
    std::string family = request.face;
    bool symbol = false;
    const std::string lower = ascii_lower(family);
    for (const auto& sub : face_substitutes) {
        // The whole face must be equal: "Arial" is replaced, while "Arial Narrow" is looked up
        // under its own name.
        if (lower == sub.face) {
            family = sub.family;
            symbol = lower == "symbol";
            break;
        }
    }
    FcConfig* config = font_config();
    if (family.empty() || !config) return std::nullopt;

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    // fontconfig requires both substitutions before a match: the configuration's rules first, then
    // defaults for whatever is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;

    std::optional<cl_resolved_font> found;
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    int index = 0;
    // FcFontMatch returns the nearest font even when the family is not installed, hence the
    // checks. Weight and slant are not checked, so a family without a bold face can still give its
    // regular one.
    if (family_matches(match, family) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(format)) == "TrueType") {
        // When the pattern has no index, the variable keeps its 0, the first face.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = cl_resolved_font{reinterpret_cast<const char*>(file), index, symbol};
    }
    // The file and format strings belong to the match, so it is freed only after the result has
    // copied the path.
    FcPatternDestroy(match);
    return found;
}

char32_t symbol_code_to_unicode(char32_t c) {
    static constexpr std::pair<char32_t, char32_t> moves[] = {
        {0xB7, 0x2022},  // bullet
        {0xB4, 0x00D7},  // multiplication sign
        {0xB8, 0x00F7},  // division sign
        {0xBC, 0x2026},  // ellipsis
        {0xD7, 0x00B7},  // middle dot
        {0xD8, 0x00AC},  // not sign
        {0xE2, 0x00AE},  // registered sign
        {0xE3, 0x00A9},  // copyright sign
        {0xE4, 0x2122},  // trade mark sign
    };
    // Each code is moved once, from its original value: 0xD7 becomes 0xB7 and is not then taken
    // for the bullet. Codes outside the table pass unchanged.
    for (const auto& [from, to] : moves)
        if (c == from) return to;
    return c;
}

}  // namespace quillpress
