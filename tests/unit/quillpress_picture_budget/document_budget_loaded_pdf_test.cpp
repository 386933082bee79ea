// The document's budget for its metafile pictures on a busy machine: the pictures it keeps are those of
// a conversion alone.
#include <gtest/gtest.h>

#include "picture_limits.h"

namespace quillpress {
namespace {

// The document's budget counts the work its pictures were reckoned, not the processor time they took:
// lowered to two and a half pictures' work, it keeps the first three of four costly pictures (each
// charged all the work allowed it), alone and four at once on one processor alike.
TEST_F(PictureLimitsPdf, ADocumentKeepsTheSamePicturesAloneAndFourAtOnceOnOneProcessor) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the work is measured in the ordinary build";
#endif
    make_fixtures("make_child_limit_fixtures.py", "cut_then_cheap_pictures.rtf");
    const std::string name = "cut_then_cheap_pictures", budget = "ZLN_TEST_DOCUMENT_PICTURE_WORK=7500000000 ";
    ASSERT_EQ(std::system(("sh -c \"" + budget + conversion(name, "alone") + "\"").c_str()), 0) << err(name, "alone");
    const std::string said = err(name, "alone");
    EXPECT_NE(said.find("Metafile picture 3 is drawn only in part: "), std::string::npos) << said;
    EXPECT_NE(said.find("Metafile picture 4 is left out: the document's pictures have spent their budget (9.00 billion units of work)"),
              std::string::npos)
        << said;
    const std::vector<std::string> alone = pictures(name, "alone");
    EXPECT_EQ(alone.size(), 3u);

    std::string together = "taskset -c " + std::to_string(zln_test::one_processor()) + " sh -c \\\"";
    for (int n = 1; n <= 4; ++n) together += budget + conversion(name, std::to_string(n)) + " & ";
    ASSERT_EQ(std::system(("sh -c \"" + together + "wait\\\"\"").c_str()), 0);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(err(name, std::to_string(n)), said);
        EXPECT_TRUE(pictures(name, std::to_string(n)) == alone) << "the same pictures as the conversion alone";
    }
}

}  // namespace
}  // namespace quillpress
