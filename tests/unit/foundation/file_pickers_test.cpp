// The library's file and folder pickers and its modal dialog runs.
#include <langinfo.h>

#include <filesystem>
#include <fstream>

#include "platform_win/window_test_support.h"
#include "trace_capture.h"
#include "zln/foundation/ui/file_pickers.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"

namespace {

using namespace zln::win;
using namespace zln::win::testing;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so the captured traces and the temporary
// tree start afresh. The remembered hdr file is a global and outlives the object, which is why
// SetUp blanks it; otherwise a path stored by one test could change the start folder in another.
class FilePickers : public WindowTest {
protected:
    zln_test::trace_capture traces;
    zln_test::temp_tree tree;
    void SetUp() override {
        WindowTest::SetUp();
        zln::set_global_String_value("slu_last_hdr_file", "", 0);
    }
    // The one picker of a browse_for_file call, cancelled.
    file_picker_record picked(const std::string& kind, int type, const std::string& start = "") {
        // The marker text proves that a cancelled picker leaves the caller's path untouched.
        std::string path = "unchanged";
        EXPECT_FALSE(zln::browse_for_file(nullptr, "Choose", start, path, kind, type));
        EXPECT_EQ("unchanged", path);
        EXPECT_FALSE(file_picker_records().empty());
        // Calling back() on an empty vector is undefined, so a missing record yields a blank one
        // after the failed expectation. ASSERT_FALSE cannot be used here, because it returns from
        // the function without a value.
        return file_picker_records().empty() ? file_picker_record{} : file_picker_records().back();
    }
};

TEST_F(FilePickers, KindGivesFiltersAndDefaultExtensionAndUnknownKindsGetTheirOwnFilter) {
    auto dwg = picked("dwg", 0);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"DWG Files (*.dwg)", "*.dwg"}}), dwg.filters);
    EXPECT_EQ("dwg", dwg.default_extension);
    EXPECT_EQ(1u, dwg.filter_index);
    // The lookup ignores case, while the default extension repeats the caller's spelling.
    EXPECT_EQ("DWG Files (*.dwg)", zln::file_kind_of("DwG").filters[0].first);
    EXPECT_EQ("DwG", zln::file_kind_of("DwG").default_extension);  // the kind as given

    auto image = picked("IMAGE", 1);
    EXPECT_EQ(4u, image.filters.size());
    EXPECT_EQ((std::pair<std::string, std::string>{"Image Files (*.jpg,*.png,*.bmp)", "*.jpg;*.jpeg;*.bmp;*.png"}), image.filters[0]);
    EXPECT_EQ("jpg", image.default_extension);
    EXPECT_TRUE(traces.has_line("Image mode"));
    EXPECT_EQ((std::pair<std::string, std::string>{"Text Files (*.txt,*.rtf)", "*.txt;*.rtf;"}), zln::file_kind_of("text").filters[0]);
    EXPECT_EQ("", zln::file_kind_of("save_vyqlumen_images").default_extension);
    EXPECT_EQ(7u, zln::file_kind_of("save_render_vyq_images").filters.size());
    // This extension keeps its leading dot, unlike "dwg" and "jpg" above.
    EXPECT_EQ(".hdr", zln::file_kind_of("hdr").default_extension);
}

TEST_F(FilePickers, DialogTypeGivesTheFlagsAndOpenOrSave) {
    // Types 1 and 2 share the flags 0x12 and differ in open or save, so the flags alone do not
    // tell which dialog runs.
    struct { int type; DWORD flags; bool is_save; } cases[] = {
        {0, 0x1816, false}, {1, 0x12, false}, {2, 0x12, true}, {3, 0x10, true}, {4, 0x281A16, false}, {7, 0x12, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.flags, zln::file_dialog_flags(c.type)) << c.type;
        auto r = picked("txt", c.type);
        // The flags are checked a second time on the recorded picker, to show that browse_for_file
        // passes on what file_dialog_flags computes.
        EXPECT_EQ(c.flags, r.flags) << c.type;
        EXPECT_EQ(c.is_save, r.is_save) << c.type;
    }
}

TEST_F(FilePickers, StartTextGivesTheFolderAndNameAndABareHdrNameStartsAtTheLastHdrFile) {
    std::string sky = tree.file("skies/old.hdr", "x");
    // A start text ending in a separator is all folder and leaves the file name empty. Without
    // that ending, the part after the last separator becomes the name, and backslashes are kept as
    // written.
    auto r = picked("image", 0, tree.root + "/renders/");
    EXPECT_EQ(tree.root + "/renders/", r.initial_folder);
    EXPECT_EQ("", r.initial_file);
    r = picked("image", 0, tree.root + "\\renders\\view.jpg");
    EXPECT_EQ(tree.root + "\\renders\\", r.initial_folder);
    EXPECT_EQ("view.jpg", r.initial_file);
    zln::set_global_String_value("slu_last_hdr_file", sky, 0);
    // "new.hdr" has no folder of its own, so the folder of the remembered file is used and the
    // given name stays.
    r = picked("hdr", 0, "new.hdr");
    EXPECT_EQ(tree.root + "/skies/", r.initial_folder);
    EXPECT_EQ("new.hdr", r.initial_file);
    // Removes the file but not its folder. The start folder then comes back empty, so the
    // remembered path counts only while the file itself exists.
    fs::remove(sky);
    r = picked("hdr", 0, "new.hdr");
    EXPECT_EQ("", r.initial_folder);
}

TEST_F(FilePickers, ChosenHdrFileIsRememberedWhateverItsCase) {
    std::string chosen = tree.file("light.HDR", "x");
    // The answer has to be queued before the call, since the picker runs inside it.
    queue_answer(answer_kind::file_picker, 1, chosen);
    std::string path;
    ASSERT_TRUE(zln::browse_for_file(nullptr, "Sky", "", path, "hdr", 0));
    EXPECT_EQ(chosen, path);
    // SetUp blanked this global, so the value can only come from the choice just made, and the
    // upper-case ending did not prevent it.
    EXPECT_EQ(chosen, zln::get_global_String_value("slu_last_hdr_file", 0, 0));
}

TEST_F(FilePickers, CancelledPickerLeavesTheNumericConventionsAtC) {
    std::string path;
    queue_answer(answer_kind::file_picker, 0);
    EXPECT_FALSE(zln::browse_for_file(nullptr, "Choose", "", path, "txt", 2));
    // strtod follows the numeric locale: with a comma as the radix character it would stop at the
    // point and read "1.5" as 1.
    EXPECT_STREQ(".", nl_langinfo(RADIXCHAR));
    EXPECT_DOUBLE_EQ(1.5, std::strtod("1.5", nullptr));
}

TEST_F(FilePickers, FolderBrowserStartsInTheDocumentsProductFolderAndReturnsOnlyFolders) {
    queue_answer(answer_kind::folder_picker, 1, tree.root);
    std::string path;
    ASSERT_TRUE(zln::browse_for_folder(nullptr, "Where?", "", path));
    EXPECT_EQ(tree.root, path);
    auto r = folder_picker_records().back();
    // An empty start text falls back to the product folder; the second call below shows that a
    // given start is used as it is.
    EXPECT_EQ(zln::get_my_documents_product_folder(), r.start_selection);
    EXPECT_EQ(static_cast<UINT>(BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_STATUSTEXT | BIF_RETURNONLYFSDIRS), r.flags);
    // The queued answer accepts "::Network", which is not a file system folder. The call still
    // returns false, and the record shows the OK button disabled.
    queue_answer(answer_kind::folder_picker, 1, "::Network");
    EXPECT_FALSE(zln::browse_for_folder(nullptr, "Where?", tree.root, path));
    EXPECT_FALSE(folder_picker_records().back().ok_enabled);
    EXPECT_EQ(tree.root, folder_picker_records().back().start_selection);
    // The failure stays switched on for the rest of this test, so a picker call added below would
    // meet it too.
    set_shell_allocator_fails(true);
    EXPECT_FALSE(zln::browse_for_folder(nullptr, "Where?", "", path));
    EXPECT_EQ(2, traces.error_kind("Cannot run SHGetMalloc"));
}

TEST_F(FilePickers, ModalDialogThatThrowsIsTracedAndGivesZero) {
    // DoModal throws instead of showing a window, so the test needs no dialog template.
    struct failing : CDialog {
        INT_PTR DoModal() override { throw std::runtime_error("broken template"); }
    } dialog;
    // The exception must not escape do_modal_dialog. Its 0 differs from IDOK, which is 1, so a
    // caller testing for IDOK treats the broken dialog as not confirmed.
    EXPECT_EQ(0, zln::do_modal_dialog(&dialog, "zln_broken"));
    EXPECT_TRUE(traces.has_line("Error while running modal dialog: zln_broken"));
}

}  // namespace
