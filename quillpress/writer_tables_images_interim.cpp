// Until tables, pictures, images and embedded RTF files are built, the writer's hand-overs do the least
// that keeps it going: table words and CSV tables draw nothing, a picture group is passed over, an image
// run is not added (the wait for it ends all the same) and an embedded file is not converted.
#include "quillpress/rtf_destinations.h"
#include "quillpress/rtf_picture.h"
#include "quillpress/rtf_reader.h"
#include "quillpress/writer_state.h"
#include "quillpress/writer_tables_images.h"

namespace quillpress {

void handle_rtf_table_attribute() {}
void start_rtf_table_row() {}
void open_rtf_table_cell() {}
void end_rtf_table_cell() {}
void end_rtf_table_row() {}

void draw_csv_table(int) {}

void add_image_chunk(const std::string&, double, double, double, double) {
    rtf_writer_state& w = writer();
    w.pending_text.clear();
    w.await_model_image = w.await_picture = false;
}

void draw_image_or_3d_area(std::size_t) {}

int insert_embedded_rtf(const std::string&) { return 0; }

void read_rtf_picture() {
    ++rtf_reader().picture_count;
    skip_rtf_destination();
}

}  // namespace quillpress
