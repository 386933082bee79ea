/*
 * Turns the page-size setting into inches: a named page is looked up first, then the text is read
 * as width x height, and a text without an "x" means Letter. The landscape exchange comes last, so
 * it applies to named and custom sizes alike.
 */
#include "extension/report_docs/report_page_size.h"

#include <string>
#include <string_view>
#include <utility>

#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"

namespace zln {
namespace {

struct named_page {
    std::string_view name;
    double width, height;
};

// Inches in a millimetre: 210 * mm is about 8.27.
constexpr double mm = 1 / 25.4;

// Names are matched exactly, letter case included.
constexpr named_page named_pages[] = {
    {"Legal", 8.5, 14},
    {"Ledger", 11, 17},
    {"A2", 420 * mm, 594 * mm},
    {"A3", 297 * mm, 420 * mm},
    {"A4", 210 * mm, 297 * mm},
};

}  // namespace

void get_report_page_size_inches(double& width, double& height) {
    auto& table = global_variables();
    std::string size = table.get_global_String("tplan_page_size", 0, 0);
    for (const auto& page : named_pages) {
        if (size == page.name) {
            width = page.width;
            height = page.height;
            return;
        }
    }
    std::string lower = to_lower_ascii(size);
    std::size_t x = lower.find('x');
    // "Letter" has no row in the table and ends here, as does "legal" in lower case.
    if (x == std::string::npos) {
        width = 8.5;
        height = 11;
        return;
    }
    if (x == 0) return;
    double w = atof_text(trim_blanks(std::string_view(lower).substr(0, x)));
    double h = atof_text(trim_blanks(std::string_view(lower).substr(x + 1)));
    // "210x297" becomes about 8.27 x 11.69.
    if (table.get_global_int("izlreports_page_is_metric", 0, 0) == 1) {
        w /= 25.4;
        h /= 25.4;
    }
    // One unusable side replaces both: "8x0" gives 8.5 x 11.
    if (w <= 0 || h <= 0) {
        w = 8.5;
        h = 11;
    }
    width = w;
    height = h;
}

page_size_inches get_report_page_inches() {
    page_size_inches page;
    get_report_page_size_inches(page.width, page.height);
    if (global_variables().get_global_int("izlreports_page_orientation", 0, 0) == 1)
        std::swap(page.width, page.height);
    return page;
}

}  // namespace zln
