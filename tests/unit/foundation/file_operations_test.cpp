/*
 * Exercises folder clearing, tree deletion, directory listing, existence checks and folder
 * creation on real files in a temporary tree. Failures show up in two ways, as return values and
 * as messages picked up by a trace capture, and several tests check both. Success is not coded
 * alike across the functions: some return 0 for it, others a non-zero value, so each expectation
 * has to follow its own function.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "trace_capture.h"
#include "zln/foundation/files/dir_listing.h"
#include "zln/foundation/files/file_operations.h"

namespace fs = std::filesystem;

namespace {

// Folders get a trailing slash so that one comparison checks both name and type. A folder that
// cannot be opened gives an empty list, just like an empty one, so a caller that cares must check
// existence separately.
std::vector<std::string> listed_names(const std::string& folder) {
    zln::DIR listing;
    std::vector<std::string> names;
    if (!listing.open(folder)) return names;
    while (listing.read_next()) names.push_back(listing.name + (listing.is_folder() ? "/" : ""));
    // Directory entries come in no fixed order, so they are sorted before being compared with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ClearFolder, RefusesDangerousFolderTextsWithoutDeletingAnything) {
    zln_test::trace_capture capture;
    zln_test::temp_tree tree;
    // The text is copied at once because the setenv below may invalidate the pointer that getenv
    // returned.
    std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
    std::string home = tree.folder("home/user");
    setenv("HOME", home.c_str(), 1);
    // Backslashes appear as slashes in the messages, so "c:\" is reported as 'c:/'. The text is
    // otherwise quoted as given: "/tmp/x/../" is refused like the "/tmp" it resolves to, yet keeps
    // its own spelling. Some rows give just a part of the message.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Folder to remove not set properly - name is blank"},
        {"justaname", "Cannot remove folder: 'justaname'\n\nName must contain a backslash"},
        {"/", "Cannot remove folder: '/'\n\nName is a drive letter with no path"},
        {"c:\\", "Cannot remove folder: 'c:/'\n\nName is a drive letter with no path"},
        {"relative/dir", "Cannot remove folder: 'relative/dir'\n\nName must contain a file path name and name cannot be an entire drive."},
        {"c:\\windows", "Cannot remove folder: 'c:/windows'\n\nName must contain a file path name and name cannot be an entire drive."},
        {"/tmp", "Cannot remove folder: '/tmp'\n\nName must contain a file path name and name cannot be an entire drive."},
        {"/tmp/x/../", "Cannot remove folder: '/tmp/x/../'\n\nName must contain"},
        {home, "Cannot remove folder: '" + home + "'\n\nName must contain"},
        {home + "/", "Cannot remove folder: '" + home + "/'\n\nName must contain"},
        {"\\\\server\\share", "Cannot remove folder: '//server/share'\n\nNetwork path must have drive name and a folder"},
        {"//s/share/", "Network path must have drive name and a folder"},
    };
    for (const auto& [folder, message] : cases) {
        // Without this, a message left by an earlier row could satisfy the check for the next one.
        capture.clear();
        zln::clear_folder(folder, true, "");
        EXPECT_EQ(capture.error_kind(message), 2) << folder;
    }
    setenv("HOME", saved_home.c_str(), 1);
    capture.clear();
    std::string kept = tree.file("sub/keep.txt");
    // The counterpart to the refusals: an ordinary nested folder is cleared with no error, which
    // shows that the table rows were refused because of their paths.
    zln::clear_folder(tree.path("sub"), true, "");
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_FALSE(fs::exists(kept));
}

TEST(ClearFolder, DeletesMatchingFilesKeepsFoldersAndNeverFollowsLinks) {
    zln_test::temp_tree tree;
    tree.file("work/a.TMP");
    tree.file("work/b.txt");
    tree.file("work/deep/c.tmp");
    std::string outside = tree.file("outside/precious.tmp");
    // The link's own name matches the ".tmp" filter, so the link is removed while the folder it
    // points to must stay intact. The second link sits one level down, where just the recursive
    // call reaches it.
    fs::create_directory_symlink(tree.path("outside"), tree.path("work/link.tmp"));
    fs::create_directory_symlink(tree.path("outside"), tree.path("work/deep/dirlink"));

    // The filter ignores case, since a.TMP goes as well.
    zln::clear_folder(tree.path("work"), false, ".tmp");
    EXPECT_EQ(listed_names(tree.path("work")), (std::vector<std::string>{"b.txt", "deep/"}));
    EXPECT_TRUE(fs::exists(tree.path("work/deep/c.tmp")));  // not recursive

    // An empty extension matches every file, and the trailing backslash is accepted. Recursion
    // empties "deep" but leaves the folder itself in place.
    zln::clear_folder(tree.path("work") + "\\", true, "");
    EXPECT_EQ(listed_names(tree.path("work")), (std::vector<std::string>{"deep/"}));
    EXPECT_TRUE(listed_names(tree.path("work/deep")).empty());
    // precious.tmp matches both filters used above, so following either link would have deleted
    // it.
    EXPECT_TRUE(fs::exists(outside));
}

TEST(DeleteFolderTree, RemovesEverythingButStopsAtAReadOnlyEntryAndSparesLinkTargets) {
    zln_test::temp_tree tree;
    tree.file("gone/a/b/c.txt");
    std::string outside = tree.file("outside/keep.txt");
    fs::create_directory_symlink(tree.path("outside"), tree.path("gone/a/link"));
    // Here a non-zero result means success and 0 means failure, the reverse of remove_file.
    EXPECT_NE(zln::delete_folder_tree(tree.path("gone/")), 0);
    EXPECT_FALSE(fs::exists(tree.path("gone")));
    EXPECT_TRUE(fs::exists(outside));

    std::string locked = tree.file("stays/locked.txt");
    chmod(locked.c_str(), 0444);
    // POSIX decides on removal by the permissions of the containing folder, not those of the file,
    // so mode 0444 alone would not stop an unlink. The refusal has to come from a check made by
    // the deletion code.
    EXPECT_EQ(zln::delete_folder_tree(tree.path("stays")), 0);
    EXPECT_TRUE(fs::exists(locked));
    EXPECT_EQ(zln::delete_folder_tree(tree.path("missing")), 0);
}

TEST(DirListing, EmptyAndMissingFoldersGiveNoEntries) {
    zln_test::temp_tree tree;
    zln::DIR listing;
    ASSERT_TRUE(listing.open(tree.folder("empty")));
    // After open and before the first read_next, name holds the path of the folder itself.
    EXPECT_EQ(listing.name, tree.path("empty"));
    EXPECT_FALSE(listing.read_next());

    zln::DIR missing;
    EXPECT_FALSE(missing.open(tree.path("nowhere")));
    // Reading after a failed open just reports the end, so a read loop runs zero times.
    EXPECT_FALSE(missing.read_next());
}

TEST(DirListing, EntriesCarryTypeSizeAndReadOnlyAttributes) {
    zln_test::temp_tree tree;
    std::string file = tree.file("f/data.bin", "12345");
    chmod(file.c_str(), 0444);
    tree.folder("f/sub");
    fs::create_directory_symlink(tree.path("f/sub"), tree.path("f/link"));
    zln::DIR listing;
    ASSERT_TRUE(listing.open(tree.path("f")));
    std::map<std::string, std::pair<unsigned, uint32_t>> seen;
    while (listing.read_next()) seen[listing.name] = {listing.attributes, listing.size};
    EXPECT_EQ(seen["data.bin"], std::make_pair(zln::DIR::attribute_read_only, 5u));
    EXPECT_EQ(seen["sub"].first, zln::DIR::attribute_directory);
    // A link to a folder carries no directory attribute, so code that descends by that attribute
    // does not enter it.
    EXPECT_EQ(seen["link"].first, 0u);
    // Three entries also means that "." and ".." are not reported.
    EXPECT_EQ(seen.size(), 3u);
}

TEST(FileTests, ExistenceAcceptsEitherSeparatorAndReportsMissingPaths) {
    zln_test::trace_capture capture;
    zln_test::temp_tree tree;
    tree.folder("d");
    EXPECT_TRUE(zln::does_file_exist(tree.path("d") + "\\", "Folder", false));
    EXPECT_TRUE(zln::does_folder_exist(tree.path("d") + "/"));
    // This call also creates "f", which the get_full_path_name check further down needs.
    EXPECT_FALSE(zln::does_folder_exist(tree.file("f")));
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_FALSE(zln::does_file_exist(tree.path("none"), "Settings", false));
    EXPECT_EQ(capture.error_kind("'Settings' does not exist: " + tree.path("none")), 2);
    capture.clear();
    // With true as the last argument the same missing path still gives false, but no error is
    // traced.
    EXPECT_FALSE(zln::does_file_exist(tree.path("none"), "Settings", true));
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_EQ(zln::get_full_path_name(tree.path("d/../f")), tree.path("f"));
    EXPECT_EQ(zln::get_full_path_name(tree.path("none")), "");
}

TEST(FolderCreation, MakesChainsAndAnswersOneEvenWhenItCannot) {
    zln_test::trace_capture capture;
    zln_test::temp_tree tree;
    EXPECT_EQ(zln::zln_make_sure_directory_exists(tree.path("a\\b/c/")), 1);
    EXPECT_TRUE(zln::does_folder_exist(tree.path("a/b/c")));
    EXPECT_TRUE(capture.has_line("Directory created: " + tree.path("a/b/c")));

    std::string blocker = tree.file("plain");
    // A plain file cannot have children, so creation fails whatever the user's rights. The result
    // is 1 all the same; a caller learns of the failure from the trace or by testing for the
    // folder.
    EXPECT_EQ(zln::zln_make_sure_directory_exists(blocker + "/sub/deeper"), 1);
    EXPECT_EQ(capture.error_kind("Could not create folder: " + blocker + "/sub/deeper"), 4);

    EXPECT_NE(zln::create_folder_path(tree.path("x/y/z//")), 0);
    EXPECT_TRUE(zln::does_folder_exist(tree.path("x/y/z")));
    EXPECT_EQ(zln::create_folder_path(blocker + "/sub"), 0);

    EXPECT_EQ(zln::zln_mkdir(tree.path("one")), 0);
    // zln_mkdir makes a single level, and "two" does not exist, so this fails where
    // create_folder_path would build the chain. The make_folder failure below relies on "two"
    // still being absent.
    EXPECT_EQ(zln::zln_mkdir(tree.path("two/levels")), -1);
    // "one" was made two lines earlier, so an existing folder counts as success.
    EXPECT_TRUE(zln::make_folder(tree.path("one"), "Reports"));
    capture.clear();
    EXPECT_FALSE(zln::make_folder(tree.path("two/levels"), "Reports"));
    EXPECT_EQ(capture.error_kind("Cannot create Reports folder: " + tree.path("two/levels") +
                                 "\n\nMake sure this path is valid, or\n\nContact Zelnor Support"),
              2);
    EXPECT_EQ(zln::remove_file(blocker), 0);
    EXPECT_NE(zln::remove_file(blocker), 0);
}

}  // namespace
