// The document set-up of a run: page size, viewer preferences, document information and the page
// background.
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

// The background picture of a document's pages, over the whole page unless it is to be tiled. The
// picture is loaded into the kit for the first page that shows it and selected again for the pages
// after; one that cannot be loaded is named once on stderr and left out of every page.
class cl_page_background {
public:
    // Kit errors are raised.
    void draw(cl_pdf_kit& kit, int instance, const cl_conversion_settings& settings);

private:
    int load(cl_pdf_kit& kit, int instance);

    std::string path_;  // the picture the state below is of
    int image_ = 0;  // the kit's image; 0 until loaded
    bool cannot_load_ = false;
};

}  // namespace quillpress
