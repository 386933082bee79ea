// The PDF document property defaults of the editions, as a table.
#include "zln/report_dialogs/pdf_document_defaults.h"

#include <string>

#include "zln/foundation/globals/global_variable_table.h"

namespace zln {
namespace {

// Swaps the product's PDF property texts in the global variables for those of an edition whose
// flag global is set. The rows of the edition table are tried in order, and each property is
// compared on its own, so a changed title stays while the author and subject can still be
// replaced.
struct edition_texts {
    const char* flag;
    const char* title;
    const char* author;
    const char* subject;
};

constexpr edition_texts product{"", "Tarnplan Report", "Zelnor Systems - Tarnplan", "Tarnplan Report"};
constexpr edition_texts editions[] = {
    {"btplan_is_qadro_5d", "Qadro 5D Report", "Qadro 5D", "Qadro 5D Report"},
    {"btplan_is_grvnt", "Graventa Studio Report", "Zelnor Systems - Graventa Studio", "Graventa Studio Report"},
};

void replace_default(const char* name, const char* product_text, const char* edition_text) {
    auto& table = global_variables();
    // Once one edition has written its text this test fails for a later one, so the row order
    // decides.
    if (table.get_global_String(name, 0, 0) == product_text) table.set_global_String(name, edition_text, 0);
}

}  // namespace

void set_pdf_document_defaults() {
    for (const edition_texts& edition : editions) {
        if (!global_variables().get_global_bool(edition.flag, 0, 0)) continue;
        replace_default("spdf_title", product.title, edition.title);
        replace_default("spdf_author", product.author, edition.author);
        replace_default("spdf_subject", product.subject, edition.subject);
    }
}

}  // namespace zln
