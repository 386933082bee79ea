// The PDF document property defaults of the editions.
#include "report_dialog_fixture.h"
#include "zln/report_dialogs/pdf_document_defaults.h"

namespace zln {
namespace {

// Checks that a document property changes with the edition while it still holds the product's own
// text, and that a user's title survives.
class pdf_document_defaults : public report_dialog_test {};

struct defaults_case {
    const char* what;
    bool partner, studio;
    // The title varies; author and subject start from the product's own texts in each case.
    const char* title;
    const char* expected_title;
    const char* expected_author;
    const char* expected_subject;
};

TEST_F(pdf_document_defaults, each_edition_replaces_only_the_products_own_texts) {
    // Each property is judged alone and compared exactly: "Tarnplan report", with a small r,
    // stays, while the author beside it becomes "Qadro 5D". With both flags set the partner's
    // texts are taken.
    const defaults_case cases[] = {
        {"neither", false, false, "Tarnplan Report", "Tarnplan Report", "Zelnor Systems - Tarnplan", "Tarnplan Report"},
        {"partner", true, false, "Tarnplan Report", "Qadro 5D Report", "Qadro 5D", "Qadro 5D Report"},
        {"studio", false, true, "Tarnplan Report", "Graventa Studio Report", "Zelnor Systems - Graventa Studio",
         "Graventa Studio Report"},
        {"both: the partner's win", true, true, "Tarnplan Report", "Qadro 5D Report", "Qadro 5D", "Qadro 5D Report"},
        {"a title differing in one letter's case", true, false, "Tarnplan report", "Tarnplan report", "Qadro 5D",
         "Qadro 5D Report"},
        {"a title of the user's", false, true, "Shed costs", "Shed costs", "Zelnor Systems - Graventa Studio",
         "Graventa Studio Report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set("btplan_is_qadro_5d", c.partner);
        set("btplan_is_grvnt", c.studio);
        set("spdf_title", c.title);
        set("spdf_author", "Zelnor Systems - Tarnplan");
        set("spdf_subject", "Tarnplan Report");
        // Takes the flags and texts from the globals, so these must be set first, and writes its
        // results back there.
        set_pdf_document_defaults();
        EXPECT_EQ(c.expected_title, text("spdf_title"));
        EXPECT_EQ(c.expected_author, text("spdf_author"));
        EXPECT_EQ(c.expected_subject, text("spdf_subject"));
    }
}

}  // namespace
}  // namespace zln
