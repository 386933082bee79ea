// The document set-up of a run: page size, viewer preferences, document information and the
// background of the first page.
#pragma once

#include <ctime>
#include <string>

#include "quillpress/conversion_settings.h"
#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {

// The converter's release, as shown in its usage box and in the creator text.
std::string release_tag();

// "<creator>, version: <release>", or the product named after "(using " in the creator.
std::string creator_text(const std::string& creator);

// The author (the maker when none) and the kit's own producer text.
std::string producer_text(const std::string& author, const std::string& kit_producer);

// A PDF date in local time, "D:YYYYMMDDHHmmSS" and the offset from UTC.
std::string pdf_date(std::time_t when);

// Viewer preferences, then the document information keys in order. Kit errors are raised.
void set_document_information(cl_pdf_kit& kit, int instance, cl_conversion_settings& settings, std::time_t now);

// Draws the background picture over the first page, unless the picture is to be tiled.
void draw_first_page_background(cl_pdf_kit& kit, int instance, const cl_conversion_settings& settings);

}  // namespace quillpress
