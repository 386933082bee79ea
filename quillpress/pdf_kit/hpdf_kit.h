// The kit over libharu. Only this folder's implementation files include libharu.
#pragma once

#include <memory>

#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {

// page_limit above 0: the kit refuses a document's page past that many (as it refuses one past what the
// PDF library can hold), so that tests can meet the refusal without making millions of pages.
std::unique_ptr<cl_pdf_kit> make_hpdf_kit(int page_limit = 0);

}  // namespace quillpress
