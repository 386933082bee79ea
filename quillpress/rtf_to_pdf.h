// The two steps of the run that draw the report: the conversion of the RTF stream into the open
// document, and the footers drawn on every page afterwards.
#pragma once

#include <cstdio>

#include "quillpress/conversion_settings.h"
#include "quillpress/document_info.h"
#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {

// Converts the whole stream; returns at its end. Errors are raised. The pages it adds get the background
// as the first page left it (its picture loaded once for the document).
void convert_rtf_to_pdf(std::FILE* input, cl_pdf_kit& kit, int instance, cl_conversion_settings& settings,
                        cl_page_background background = {});

void draw_footers(cl_pdf_kit& kit, int instance, cl_conversion_settings& settings);

}  // namespace quillpress
