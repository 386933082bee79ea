// Rich-edit content through RTF files: loading, writing out, and a dialog's rich-edit item filled from
// its exchange file or, when that is missing, from the string global named like its sid.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "item_fixture.h"
#include "platform/win/afx/afx_common_controls.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/dialog_runtime/items/dialog_item_classes.h"
#include "zln/dialog_runtime/items/richedit_content.h"

namespace zln::test {
namespace {

// Every test starts with a dialog holding a live rich edit under "snotes_text" and a plain item
// under "stitle". The dialog itself has no window here; the edit hangs under the fixture's parent
// window.
class RichEditContent : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        RECT r{10, 10, 300, 200};
        auto item = std::make_unique<cl_richedit_box>("notes", 36, nullptr);
        item->attributes.sid = "snotes_text";
        ASSERT_TRUE(item->rich_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, r, &parent, 7000));
        // Taken before the move below, which empties item. The dialog owns the object from then
        // on, and this pointer just borrows it.
        rich_item = item.get();
        dialog.register_item(std::move(item));
        auto plain = std::make_unique<cl_dialog_item>("title", 6, nullptr);
        plain->attributes.sid = "stitle";
        dialog.register_item(std::move(plain));
        // A file left from an earlier run would be loaded in place of the string global. Removing
        // a file that does not exist is no error.
        std::filesystem::remove(rtf_exchange_path("snotes_text"));
    }
    void TearDown() override {
        // The window goes while the item and its dialog still exist, since the members are
        // destroyed after TearDown.
        rich_item->rich_edit.DestroyWindow();
        ItemTest::TearDown();
    }
    std::string shown() const {
        std::string text;
        rich_item->rich_edit.GetWindowText(text);
        return text;
    }

    cl_dynamic_dialog dialog{nullptr, "Tarnplan", "notes_dialog"};
    cl_richedit_box* rich_item = nullptr;
};

TEST_F(RichEditContent, a_missing_file_is_made_from_the_string_global_of_the_sid_and_loaded) {
    global_variables().set_global_String("snotes_text", "{\\rtf1\\ansi Wall notes}", 1);
    EXPECT_EQ(1, show_rtf_data(&dialog, "snotes_text"));
    EXPECT_EQ("Wall notes", shown());
    std::string path = rtf_exchange_path("snotes_text");
    EXPECT_NE(std::string::npos, zln_test::read_bytes(path).find("Wall notes"));

    // Once the file exists it is what is loaded; the global is not read again.
    global_variables().set_global_String("snotes_text", "{\\rtf1\\ansi Other}", 1);
    zln_test::temp_tree tree;
    // The first call has already made the file at this path, so without overwrite_existing the
    // copy would throw.
    std::filesystem::copy_file(tree.file("edited.rtf", "{\\rtf1\\ansi Edited notes}"), path,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(1, show_rtf_data(&dialog, "snotes_text"));
    EXPECT_EQ("Edited notes", shown());
}

TEST_F(RichEditContent, an_unknown_sid_gives_minus_one_and_an_item_of_another_class_loads_nothing) {
    EXPECT_EQ(-1, show_rtf_data(&dialog, "smissing"));
    EXPECT_EQ(2, traces.error_kind("Could not get dialog item: smissing"));
    // The item exists, so the answer is 1 just as for a real load. What tells the cases apart is
    // that no exchange file was made.
    EXPECT_EQ(1, show_rtf_data(&dialog, "stitle"));
    EXPECT_FALSE(std::filesystem::exists(rtf_exchange_path("stitle")));
}

TEST_F(RichEditContent, content_goes_out_as_rtf_through_a_new_file) {
    zln_test::temp_tree tree;
    dlg_richedit_ctrl& control = rich_item->rich_edit;
    control.load_rtf_file(tree.file("in.rtf", "{\\rtf1\\ansi Floor {\\b plan}}"));
    EXPECT_EQ("Floor plan", shown());
    // The target starts with other text, which shows that the file is replaced and not added to.
    std::string out = tree.file("out.rtf", "old content");
    std::string rtf = get_richedit_rtf(control, out);
    // Searching backwards from position 0 can match at the very start alone, so 0 means the text
    // begins with the RTF header.
    EXPECT_EQ(0u, rtf.rfind("{\\rtf1", 0));
    EXPECT_NE(std::string::npos, rtf.find("plan"));
    EXPECT_EQ(std::string::npos, rtf.find("old content"));

    // Read back, the written RTF gives the same text.
    control.write_and_load_rtf(rtf, tree.path("again.rtf"));
    EXPECT_EQ("Floor plan", shown());

    // The folder does not exist, so the file cannot be written and the result is an empty string.
    // The control keeps its text, as it does after the failed load below.
    EXPECT_EQ("", get_richedit_rtf(control, tree.path("no_folder/out.rtf")));
    control.load_rtf_file(tree.path("missing.rtf"));
    EXPECT_EQ("Floor plan", shown());
}

}  // namespace
}  // namespace zln::test
