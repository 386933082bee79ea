#pragma once
// The report RTF that the converter lays out: a page skeleton of a font table, a colour table and a
// fixed sequence of paragraphs whose placeholders ("%TITLE%", "%INTRO%", "%IMAGE%test", "%TABLE BODY%",
// ...) the converter replaces by the report's texts, RTF pieces, the model image and the report table.
// The writer decides which parts appear, where the logo and the title go, and the font of each part.
#include <string>

namespace zln {

// Writes the skeleton to the path, replacing what was there: 1 when it was written completely, 2 when
// it could not be created or the image-area piece could not be read (both reported as errors).
int write_tplan_rtf_file(const std::string& path);

}  // namespace zln
