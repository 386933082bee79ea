/*
 * Checks a PDF kit that notes its calls as text. Answers come from a script queued under the
 * method's name and, once that is used up, from defaults that imitate a document with pages, table
 * rows and text measures. The log sits in a shared recording, so it can be read after the kit is
 * gone. The last tests cover the factory that hands out such a kit and the cutting of text to a
 * length limit.
 */
#include <gtest/gtest.h>

#include "quillpress/pdf_kit/recording_kit.h"

namespace quillpress {
namespace {

TEST(RecordingKit, LogsEveryCallWithItsArguments) {
    cl_recording_kit kit;
    int id = kit.CreateLibrary();
    kit.SetTextColor(id, 0, 0.5, 1);
    kit.DrawText(id, 36, 72.25, "say \"hi\"\r\n");
    kit.SetTableCellAlignment(id, 1, 1, 2, 1, 2, 8);
    EXPECT_EQ(kit.recording().calls,
              (std::vector<std::string>{"CreateLibrary()", "SetTextColor(1, 0, 0.5, 1)",
                                        "DrawText(1, 36, 72.25, \"say \\\"hi\\\"\\r\\n\")",
                                        "SetTableCellAlignment(1, 1, 1, 2, 1, 2, 8)"}));
}

TEST(RecordingKit, AnswersFromTheScriptInOrderThenByDefault) {
    cl_recording_kit kit;
    auto& rec = kit.recording();
    // A queued answer serves one call: the first AddTrueTypeFont gets -1, the second the default
    // 1.
    rec.answer("AddTrueTypeFont", -1);
    rec.answer_text("GetInformation", "scripted producer");
    rec.fail("SetInformation");
    EXPECT_EQ(kit.AddTrueTypeFont(1, "Nope", 1), -1);
    EXPECT_EQ(kit.AddTrueTypeFont(1, "Arial", 1), 1);
    EXPECT_EQ(kit.GetInformation(1, info_producer), "scripted producer");
    EXPECT_EQ(kit.GetInformation(1, info_producer), "recording kit");
    EXPECT_THROW(kit.SetInformation(1, info_title, "t"), cl_pdf_kit_error);
    // The throwing call is logged too, and the failure is spent with it, so the next call
    // succeeds.
    EXPECT_EQ(rec.calls_of("SetInformation"), std::vector<std::string>{"SetInformation(1, 2, \"t\")"});
    EXPECT_EQ(kit.SetInformation(1, info_title, "t"), 1);
}

TEST(RecordingKit, DefaultsBehaveLikeADocument) {
    cl_recording_kit kit;
    EXPECT_EQ(kit.PageCount(1), 1);
    EXPECT_EQ(kit.NewPage(1), 2);
    EXPECT_EQ(kit.SelectPage(1, 2), 1);
    EXPECT_EQ(kit.SelectPage(1, 3), 0);
    int t = kit.CreateTable(1, 31, 2);
    EXPECT_EQ(kit.CreateTable(1, 0, 2), -1);
    kit.DrawTableRows(1, t, 0, 0, 100, 1, 0);
    EXPECT_EQ(kit.GetTableLastDrawnRow(1, t), 31);
    // Measures: half the size per character, the size per line, wrapped consistently.
    kit.SetTextSize(1, 10);
    // At size 10 a character is 5 wide, so a width of 25 holds five: "ab cd" fills a line and "ef"
    // makes a second, 20 high in all.
    EXPECT_DOUBLE_EQ(kit.GetTextWidth(1, "abcd"), 20);
    EXPECT_EQ(kit.GetWrappedText(1, 25, "|", "ab cd ef"), "ab cd|ef");
    EXPECT_EQ(kit.GetWrappedTextLineCount(1, 25, "ab cd ef"), 2);
    EXPECT_DOUBLE_EQ(kit.GetWrappedTextHeight(1, 25, "ab cd ef"), 20);
    EXPECT_EQ(kit.DrawTextBox(1, 0, 0, 25, 15, "ab cd ef", 1), 1);
    EXPECT_EQ(kit.DrawTextBox(1, 0, 0, 25, 5, "ab cd ef", 1), 0);
    EXPECT_EQ(kit.DrawTextBox(1, 0, 0, 25, 5, "ab cd ef", 0), 1);
}

TEST(RecordingKit, SharedRecordingOutlivesTheKit) {
    auto rec = std::make_shared<cl_kit_recording>();
    set_pdf_kit_factory([rec] { return std::make_unique<cl_recording_kit>(rec); });
    {
        auto kit = load_quick_pdf_library();
        ASSERT_TRUE(kit);
        kit->NewPage(kit->CreateLibrary());
    }
    // The factory is global and its lambda holds the recording, so it is reset before other tests
    // run.
    set_pdf_kit_factory({});
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"CreateLibrary()", "NewPage(1)"}));
}

TEST(KitText, NamesAreCutTo255Characters) {
    EXPECT_EQ(to_kit_wide_string(std::string(300, 'a')).size(), 255u);
    EXPECT_EQ(to_kit_wide_string("short"), "short");
    EXPECT_EQ(to_kit_wide_string(std::string(70000, 'a'), kit_text_limit).size(), 65535u);
}

}  // namespace
}  // namespace quillpress
