#pragma once
// The 3D-PDF step: the converter's PDF of a 3-D report receives its 3-D views and comments from the
// outside program solidsheet, which is told what to do through a parameter file in the batch folder.
#include "zln/foundation/files/text_file.h"

namespace zln {

// Writes "vyq_render_params.txt" (and the option-globals file it names) into the batch folder, runs
// solidsheet on it and waits until it ends.
void add_views_and_comments_to_pdf_file();

// The render-mode block of a parameter file.
void write_batch_render_mode_keys(cl_output_file& file);

}  // namespace zln
