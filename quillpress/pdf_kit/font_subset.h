// A TrueType face read with HarfBuzz, for what libharu cannot do with it: find the glyphs of characters
// beyond the basic plane, and cut the font file down to the glyphs a document draws. Internal to the
// PDF kit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillpress {

struct cl_face_glyph {
    unsigned id = 0;
    int width = 0;  // advance in thousandths of the text size
};

// What a reader needs to pick a face of the same kind when the face itself is not in the document.
struct cl_face_style {
    bool serif = false;
    bool fixed_pitch = false;
    bool italic = false;
    int weight = 400;  // 100 to 900, 400 regular, 700 bold
    double italic_angle = 0;  // degrees counter-clockwise from the vertical: negative leans right
};

// A font file cut down to some glyphs (those asked for, glyph 0 and the parts composite glyphs are
// built of), and the new number of each glyph asked for.
struct cl_font_subset {
    std::string data;  // a TrueType file
    std::unordered_map<unsigned, unsigned> new_glyph;
};

class cl_font_face {
public:
    // The face at index in a font file (a collection holds several); a file that cannot be read makes
    // a face without glyphs.
    cl_font_face(const std::string& file, int index);
    ~cl_font_face();
    cl_font_face(const cl_font_face&) = delete;
    cl_font_face& operator=(const cl_font_face&) = delete;

    std::optional<cl_face_glyph> glyph(char32_t c) const;
    // The face's kind and style as its OS/2, post and head tables give them.
    cl_face_style style() const;
    // The file cut down to the glyphs given (and glyph 0) with the character map of the characters
    // given; the layout tables, which a PDF never reads, are dropped. Nothing when HarfBuzz cannot.
    std::optional<cl_font_subset> subset(const std::vector<unsigned>& glyphs,
                                         const std::vector<char32_t>& characters) const;

private:
    struct handles;
    std::unique_ptr<handles> h_;
};

}  // namespace quillpress
