// File pickers, the folder browser, the colour dialog, pop-up menus and the clipboard.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "dialog_test_support.h"
#include "platform/win/afx/common_dialogs.h"
#include "platform/win/afx/menus.h"
#include "platform/win/dialogs/message_box.h"

namespace zln::win::testing {
namespace {

namespace fs = std::filesystem;

// Runs the blocking system dialogs without a user: a test queues its answers, makes the call, then
// compares the result with what the dialog recorded about the request. Answers must be queued
// before the call, and a dialog that runs out of them ends as cancelled. The pickers work on a
// real folder, filled before each test and removed after it, because their flags depend on which
// files exist. The clipboard test needs no answers and checks the order of open, empty and set.
class CommonDialogsTest : public DialogTest {
protected:
    fs::path folder;
    void SetUp() override {
        DialogTest::SetUp();
        // The process number keeps test programs that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("zln_pickers_" + std::to_string(::getpid()));
        fs::create_directories(folder / "sub");
        std::ofstream(folder / "a.txt") << "a";
        std::ofstream(folder / "b.txt") << "b";
    }
    void TearDown() override {
        fs::remove_all(folder);
        DialogTest::TearDown();
    }

    // Owns the buffers that ofn points into, so it must outlive the call. A copy would still point
    // into the original.
    struct request {
        char file[1040] = "";
        std::string dir;
        OPENFILENAME ofn;
        // The start folder is copied into dir because callers pass a temporary string, whose
        // characters would be gone before the picker reads them.
        request(const std::string& start_dir, DWORD flags, const char* def_ext = "txt") : dir(start_dir) {
            ofn.hwndOwner = host_window();
            // Pairs of label and pattern, each ended by a zero. The list ends with an empty
            // string, for which the literal's own terminator serves.
            ofn.lpstrFilter = "Text Files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
            ofn.nFilterIndex = 1;
            ofn.lpstrFile = file;
            ofn.nMaxFile = sizeof file;
            ofn.lpstrInitialDir = dir.c_str();
            ofn.Flags = flags;
            ofn.lpstrDefExt = def_ext;
        }
    };
};

TEST_F(CommonDialogsTest, OpenPickerRecordsTheRequestAndReturnsTheChosenPath) {
    request r(folder.string(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    queue_answer(answer_kind::file_picker, 1, "a");  // typed without extension, relative to the start folder
    ASSERT_TRUE(GetOpenFileName(&r.ofn));
    EXPECT_EQ((folder / "a.txt").string(), r.file);
    // The offset counts the folder and one separator, so it points at the "a" of a.txt; the
    // extension offset points just past the dot.
    EXPECT_EQ(folder.string().size() + 1, r.ofn.nFileOffset);
    EXPECT_STREQ("txt", r.file + r.ofn.nFileExtension);
    auto rec = file_picker_records().at(0);
    EXPECT_FALSE(rec.is_save);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Text Files (*.txt)", "*.txt"}, {"All files (*.*)", "*.*"}}),
              rec.filters);
    EXPECT_EQ("txt", rec.default_extension);
    EXPECT_EQ(folder.string(), rec.initial_folder);
    EXPECT_EQ(static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST), rec.flags);
    EXPECT_TRUE(rec.chosen);
}

TEST_F(CommonDialogsTest, PickerRefusesWhatItsFlagsForbidAndCancelsWhenNothingIsLeft) {
    request r(folder.string(), OFN_FILEMUSTEXIST);
    // OFN_FILEMUSTEXIST refuses this answer and the picker stays open, so the next one is used.
    queue_answer(answer_kind::file_picker, 1, "missing.txt");
    queue_answer(answer_kind::file_picker, 1, "b.txt");
    ASSERT_TRUE(GetOpenFileName(&r.ofn));
    EXPECT_EQ((folder / "b.txt").string(), r.file);
    request cancelled(folder.string(), OFN_FILEMUSTEXIST);
    queue_answer(answer_kind::file_picker, 1, "missing.txt");
    EXPECT_FALSE(GetOpenFileName(&cancelled.ofn));
    // Zero tells a cancelled picker from a failed one; both return FALSE.
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_FALSE(file_picker_records().back().chosen);
    EXPECT_EQ(modal_end::cancelled_when_idle, modal_loop_records().back().how);
}

TEST_F(CommonDialogsTest, SavePickerAsksBeforeReplacingAFile) {
    request r(folder.string(), OFN_OVERWRITEPROMPT);
    // Answering No returns to the picker, which then takes "new" and adds the default extension.
    // No new.txt exists, so just one question is recorded.
    queue_answer(answer_kind::file_picker, 1, (folder / "a.txt").string());
    queue_answer(answer_kind::message_box, IDNO);
    queue_answer(answer_kind::file_picker, 1, "new");
    ASSERT_TRUE(GetSaveFileName(&r.ofn));
    EXPECT_EQ((folder / "new.txt").string(), r.file);
    ASSERT_EQ(1u, message_box_records().size());
    EXPECT_EQ("a.txt already exists.\nDo you want to replace it?", message_box_records()[0].text);
    EXPECT_TRUE(file_picker_records().back().is_save);
}

TEST_F(CommonDialogsTest, MultipleChoiceWritesTheFolderThenTheNamesAndASmallBufferFails) {
    request r(folder.string(), OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST);
    queue_answer(answer_kind::file_picker, 1, "a.txt\nb.txt");
    ASSERT_TRUE(GetOpenFileName(&r.ofn));
    // Reading stops at the first zero, which here follows the folder, not a whole path.
    std::string first = r.file;
    EXPECT_EQ(folder.string(), first);
    EXPECT_STREQ("a.txt", r.file + first.size() + 1);
    // Seven is the zero after the folder, the five characters of a.txt and the zero after them.
    EXPECT_STREQ("b.txt", r.file + first.size() + 7);
    EXPECT_EQ(first.size() + 1, r.ofn.nFileOffset);

    request small(folder.string(), 0);
    // Eight characters cannot hold the path, since the folder's own name is already longer.
    small.ofn.nMaxFile = 8;
    queue_answer(answer_kind::file_picker, 1, "a.txt");
    EXPECT_FALSE(GetOpenFileName(&small.ofn));
    EXPECT_EQ(FNERR_BUFFERTOOSMALL, CommDlgExtendedError());
}

int browse_callback(HWND browser, UINT message, LPARAM lparam, LPARAM data) {
    auto* start = reinterpret_cast<const char*>(data);
    // The data is the lParam of the BROWSEINFO, here the start path. TRUE says that a string is
    // passed and not an item list.
    if (message == BFFM_INITIALIZED) SendMessage(browser, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(start));
    if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        // The path buffer is filled only on success, so the status line reads it only then. The
        // same result switches the OK button.
        BOOL has_path = SHGetPathFromIDList(reinterpret_cast<const ITEMIDLIST*>(lparam), path);
        SendMessage(browser, BFFM_ENABLEOK, 0, has_path);
        SendMessage(browser, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(has_path ? path : ""));
    }
    return 0;
}

TEST_F(CommonDialogsTest, FolderBrowserStartsWhereTheCallbackSaysAndRefusesAPlaceWithoutAPath) {
    std::string start = folder.string();
    char name[MAX_PATH] = "";
    BROWSEINFO bi;
    bi.hwndOwner = host_window();
    bi.lpszTitle = "Pick a folder";
    bi.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    bi.lpfn = browse_callback;
    bi.lParam = reinterpret_cast<LPARAM>(start.c_str());
    bi.pszDisplayName = name;
    queue_answer(answer_kind::folder_picker, 1, (folder / "sub").string());
    LPITEMIDLIST item = SHBrowseForFolder(&bi);
    ASSERT_NE(nullptr, item);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDList(item, path));
    EXPECT_EQ((folder / "sub").string(), path);
    EXPECT_STREQ("sub", name);
    // The returned item list belongs to the caller and goes back through the shell's allocator,
    // which is itself counted and must be released.
    IMalloc* allocator = nullptr;
    ASSERT_EQ(S_OK, SHGetMalloc(&allocator));
    allocator->Free(item);
    allocator->Release();
    auto rec = folder_picker_records().at(0);
    EXPECT_EQ(start, rec.start_selection);
    // The status shows the sub folder and not the start, so the callback also ran for the answered
    // selection.
    EXPECT_EQ((folder / "sub").string(), rec.status_text);
    EXPECT_EQ("Pick a folder", rec.title);

    // This place has no path, so the callback disables OK and the answer cannot be accepted.
    queue_answer(answer_kind::folder_picker, 1, "::Computer");
    EXPECT_EQ(nullptr, SHBrowseForFolder(&bi));
    EXPECT_FALSE(folder_picker_records().back().ok_enabled);
    set_shell_allocator_fails(true);
    EXPECT_TRUE(FAILED(SHGetMalloc(&allocator)));
}

TEST_F(CommonDialogsTest, ColourDialogStartsAtTheColourAndCancelsWithMinusOne) {
    CColorDialog dlg(RGB(10, 20, 30), CC_FULLOPEN, CWnd::FromHandle(host_window()));
    // The answer carries the colour itself. A COLORREF leaves its top byte zero, so -1 is free to
    // mean cancel.
    queue_answer(answer_kind::colour_dialog, static_cast<int>(RGB(200, 100, 50)));
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(RGB(200, 100, 50), dlg.GetColor());
    queue_answer(answer_kind::colour_dialog, -1);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(IDCANCEL, CColorDialog().DoModal());  // unanswered
    auto recs = colour_dialog_records();
    ASSERT_EQ(3u, recs.size());
    EXPECT_EQ(RGB(10, 20, 30), recs[0].initial);
    EXPECT_EQ(host_window(), recs[0].owner);
    EXPECT_FALSE(recs[1].chosen);
}

TEST_F(CommonDialogsTest, PopUpMenuReturnsTheChosenCommandOrPostsIt) {
    CMenu menu, sub;
    menu.CreatePopupMenu();
    sub.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 100, "&Open");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, 101, "Delete");
    sub.AppendMenu(MF_STRING, 200, "Red");
    // The parent menu takes over the submenu's handle. Detach lets go of it, so that sub's
    // destructor does not destroy it as well.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "Colour");
    CWnd* host = CWnd::FromHandle(host_window());
    queue_answer(answer_kind::popup_menu, 0, "Colour>Red");
    EXPECT_EQ(200, menu.TrackPopupMenu(TPM_RETURNCMD, 40, 50, host));
    queue_answer(answer_kind::popup_menu, 101);  // grayed: refused
    EXPECT_EQ(0, menu.TrackPopupMenu(TPM_RETURNCMD, 40, 50, host));
    EXPECT_EQ(0, menu.TrackPopupMenu(TPM_RETURNCMD, 40, 50, host));  // unanswered: dismissed
    queue_answer(answer_kind::popup_menu, 100);
    // Clearing the log here makes sure that a command found below came from the next call.
    clear_message_log(host_window());
    // Without TPM_RETURNCMD the result only says that the call worked; the command is posted to
    // the host and arrives once messages are pumped.
    EXPECT_TRUE(menu.TrackPopupMenu(0, 40, 50, host));
    pump_pending_messages();
    auto log = message_log(host_window());
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const message_log_entry& e) {
        return e.message == WM_COMMAND && e.wParam == 100;
    }));
    auto recs = popup_menu_records();
    ASSERT_EQ(4u, recs.size());
    EXPECT_EQ((POINT{40, 50}), recs[0].at);
    // The separator is left out, and the submenu appears through its entry: Open, Delete,
    // Colour>Red.
    ASSERT_EQ(3u, recs[0].items.size());
    EXPECT_EQ("Open", recs[0].items[0].text);
    EXPECT_EQ("Colour>Red", recs[0].items[2].text);
    EXPECT_EQ(0u, recs[1].chosen);
}

TEST_F(CommonDialogsTest, ClipboardHoldsTextOnlyForWhoOpenedAndEmptiedIt) {
    // Six bytes hold "hello" and its closing zero.
    HGLOBAL memory = GlobalAlloc(GHND, 6);
    std::memcpy(GlobalLock(memory), "hello", 6);
    GlobalUnlock(memory);
    EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, memory));  // not open
    ASSERT_TRUE(OpenClipboard(host_window()));
    EXPECT_FALSE(OpenClipboard(host_window()));  // once at a time
    EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, memory));  // not emptied
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(memory, SetClipboardData(CF_TEXT, memory));
    EXPECT_EQ(static_cast<UINT>(CF_TEXT), EnumClipboardFormats(0));
    EXPECT_EQ(0u, EnumClipboardFormats(CF_TEXT));
    // GlobalFree returns null on success and the handle on failure, so a non-null result means the
    // block was not freed.
    EXPECT_NE(nullptr, GlobalFree(memory));  // the clipboard owns it now
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ("hello", clipboard_text());
    set_clipboard_faults({false, true, false});
    // The clipboard was closed above, so this refusal comes from the faults just set.
    EXPECT_FALSE(OpenClipboard(nullptr));
}

}  // namespace
}  // namespace zln::win::testing
