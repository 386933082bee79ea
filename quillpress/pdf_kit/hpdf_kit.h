// The kit over libharu. Only this folder's implementation files include libharu.
#pragma once

#include <memory>

#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {

std::unique_ptr<cl_pdf_kit> make_hpdf_kit();

}  // namespace quillpress
