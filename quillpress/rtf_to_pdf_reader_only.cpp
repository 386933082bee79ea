// Until the writer is built, the conversion reads the report through the RTF reader (its tables are
// filled, its groups walked) and draws nothing; pictures are passed over and no footer is drawn.
#include "quillpress/rtf_destinations.h"
#include "quillpress/rtf_picture.h"
#include "quillpress/rtf_reader.h"
#include "quillpress/rtf_to_pdf.h"

namespace quillpress {

void convert_rtf_to_pdf(std::FILE* input, cl_pdf_kit&, int, cl_conversion_settings&) {
    init_rtf_reader();
    set_rtf_input_file(input);
    read_rtf_stream();
}

void draw_footers(cl_pdf_kit&, int, cl_conversion_settings&) {}

void read_rtf_picture() {
    ++rtf_reader().picture_count;
    skip_rtf_destination();
}

}  // namespace quillpress
