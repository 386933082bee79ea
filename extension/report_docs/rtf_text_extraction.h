#pragma once
// Plain listings of the report's RTF pieces, which say which font each run of text uses, so that the
// report maker can collect the characters each font needs.
//
// Listing lines: "fonttbl" where the font table begins; "*@f<n>;<name>;" for each font of the table (the
// name's blanks removed); "/fonttbl" where the table ends; then "*@f<n>;<text>" for the text that follows
// each font selection, up to the next selection or line break of the RTF source. Other lines hold text
// after a line break of the source.
#include <string>

namespace zln {

// Converts the RTF file into the listing file; reports a file that cannot be read or written. Always "".
std::string rtf2txt(const std::string& rtf_path, const std::string& listing_path);

// The listing of an RTF text.
std::string rtf_text_listing(const std::string& rtf);

}  // namespace zln
