#include "quillpress/pdf_kit/hpdf_kit.h"

namespace quillpress {

// Filled in with the libharu kit; until then the kit cannot be loaded.
std::unique_ptr<cl_pdf_kit> make_hpdf_kit() { return nullptr; }

}  // namespace quillpress
