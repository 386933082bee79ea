// The reader of picture groups in the RTF report.
#pragma once

namespace quillpress {

// Destination reader for a picture group, the picture word current.
void read_rtf_picture();

}  // namespace quillpress
