// The kinds of file the pickers know, with their filters and default extensions.
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/text/format.h"

namespace zln {
namespace {

using filter = std::pair<std::string, std::string>;

// In each pair the first text is the one shown and the second holds the patterns, separated by
// ';'.
const filter jpeg{"JPEG Files (*.jpg)", "*.jpg;*.jpeg"};
const filter bitmap{"Bitmap Files (*.bmp)", "*.bmp"};
const filter png{"PNG Files (*.png)", "*.png"};
const filter hdri{"HDRi Files (*.hdr)", "*.hdr"};
const filter exr{"EXR Files (*.exr)", "*.exr"};
const filter drawings{"TAVIK Drawings (*.dr)", "*.dr"};

// The name must be written in lower case, because file_kind_of lowers the caller's word before it
// compares.
struct kind_row {
    const char* name;
    file_kind kind;
};

// Two rows build on this list: "image_ovimage" takes it as it is and "save_render_vyq_images" adds
// two filters. A change here reaches both.
const std::vector<filter> image_ovimage{{"Image Files (*.jpg,*.png,*.bmp,*.vYqImage)", "*.jpg;*.bmp;*.png;*.vYqImage"},
                                        {"JPEG Files (*.jpg)", "*.jpg"},
                                        bitmap,
                                        png,
                                        {"vYqImage Files (*.vYqImage)", "*.vYqImage"}};

// The list comes in by value, so the additions go to a copy and a shared list such as
// image_ovimage stays as it was.
std::vector<filter> with(std::vector<filter> first, std::initializer_list<filter> more) {
    first.insert(first.end(), more);
    return first;
}

// The rows are built on the first call and kept for the rest of the run. They are searched from
// the top, so with two equal names the upper row would win. Default extensions are stored as
// written, some with a dot (".dr") and some without ("txt").
const std::vector<kind_row>& kind_table() {
    static const std::vector<kind_row> rows = {
        {"txt_or_vyq_image",
         {{{"Text or vYq Image Files (*.txt,*.vYqImage)", "*.txt;*.vYqImage"}, {"Text Files (*.txt)", "*.txt"},
           {"vYq Image Files (*.vYqImage)", "*.vYqImage"}},
          "txt", "Text or vYq Image mode"}},
        {"image", {{{"Image Files (*.jpg,*.png,*.bmp)", "*.jpg;*.jpeg;*.bmp;*.png"}, jpeg, bitmap, png}, "jpg", "Image mode"}},
        // Programs here carry no ".exe": any file may be one, and no extension is added to the name chosen.
        {"exe", {{{"Programs", "*"}}, "", ""}},
        {"imagehdri",
         {{{"Image Files (*.jpg,*.png,*.bmp, *.hdr)", "*.jpg;*.jpeg;*.bmp;*.png;*.hdr"}, jpeg, bitmap, png, hdri,
           {"All files (*.*)", "*.*"}},
          "jpg", "imagehdri"}},
        {"drawing", {{drawings}, ".dr", ""}},
        {"text",
         {{{"Text Files (*.txt,*.rtf)", "*.txt;*.rtf;"}, {"TXT Files (*.txt)", "*.txt"}, {"Rich Text Format (*.rtf)", "*.rtf"}},
          "txt", ""}},
        {"insert", {{{"All Insertable Files", "*.jpg;*.jpeg;*.bmp;*.png;*.dr"}, jpeg, bitmap, png, drawings}, "jpg", ""}},
        {"image_ovimage", {image_ovimage, "jpg", "image mode"}},
        {"save_vyqlumen_images",
         {{{"Image Files (*.jpg,*.png,*.bmp)", "*.jpg;*.bmp;*.png"}, {"JPEG Files (*.jpg)", "*.jpg"}, bitmap, png, hdri, exr},
          "", "Image mode"}},
        {"save_render_vyq_images", {with(image_ovimage, {hdri, exr}), "", "Image mode"}},
        {"animation",
         {{{"Image Files (*.jpg,*.png)", "*.jpg;*.png"}, {"JPEG Image Files (XXXXX.jpg)", "*.jpg"},
           {"PNG Image Files (XXXXX.png)", "*.png"}},
          "jpg", ""}},
        {"ovmaterial_or_jpeg",
         {{{"OvMaterial or JPEG Files (*.ovmaterial,*.jpg)", "*ovmaterial;*.jpg"},
           {"OvMaterial Files (*.ovmaterial)", "*.ovmaterial"}, {"JPEG Image Files (XXXXX.jpg)", "*.jpg"}},
          "ovmaterial", ""}},
        {"room", {{{"Room Files (*.jpg)", "*.jpg"}, {"Room Files", "*.jpg"}}, ".jpg", ""}},
        {"hdr", {{hdri}, ".hdr", ""}},
        {"vyqscheme", {{{"Scheme Files (*.vYqScheme)", "*.vYqScheme"}}, ".vYqScheme", ""}},
        {"ovgroundcover", {{{"Ground Cover Files (*.ovgroundcover)", "*.ovgroundcover"}}, ".ovgroundcover", "", true}},
    };
    return rows;
}

}  // namespace

// Finds a kind without regard to letter case and returns a copy of its row. A word that is not in
// the table is taken as a file extension itself: "Tga" gives the text "TGA Files (*.tga)" with the
// pattern "*.tga".
file_kind file_kind_of(const std::string& kind) {
    std::string lower = to_lower_ascii(kind);
    for (const auto& row : kind_table())
        if (lower == row.name) return row.kind;
    // "%s Files (*.%s)^*.%s^": the display text and the pattern, each ended at a '^'.
    file_kind other;
    other.filters = {{format("%s Files (*.%s)", to_upper_ascii(kind), lower), format("*.%s", lower)}};
    // The extension keeps the caller's letter case, so "Tga" stays "Tga" here while the pattern is
    // in lower case.
    other.default_extension = kind;
    return other;
}

// Type 4 is type 0 with several files allowed; OFN_EXPLORER goes with that, since multiple
// selection otherwise brings up the old-style dialog. Types not listed, such as 1 and 2, ask
// before overwriting but do not demand that the file exists.
DWORD file_dialog_flags(int dialog_type) {
    constexpr DWORD open_existing = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_SHOWHELP | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    switch (dialog_type) {
    case 0: return open_existing;
    case 3: return OFN_SHOWHELP;
    case 4: return open_existing | OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_LONGNAMES;
    default: return OFN_SHOWHELP | OFN_OVERWRITEPROMPT;
    }
}

}  // namespace zln
