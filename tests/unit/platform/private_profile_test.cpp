/*
 * Checks reading and writing of INI-style profile entries against files in a temporary folder,
 * comparing the bytes on disk as well as the values read back. The first tests use one process and
 * fix how names match, how lines are written and when a file is replaced. Two others fork writers,
 * whose exit status carries the result back to the parent, and rely on a lock file beside the
 * profile. The last one covers where a profile name without a folder ends up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/folders/file_lock.h"
#include "platform/profile/private_profile.h"
#include "timing.h"
#include "trace_capture.h"

namespace {

using zln::platform::read_profile_entry;
using zln::platform::write_profile_entry;

// The lines mix LF and CRLF endings, blanks around the equals sign, a quote that is never closed,
// a repeated key and a repeated section, so that one text serves both the reading and the writing
// test.
const char* const fixture =
    "; settings of the tool\n"
    "[Globals]\r\n"
    "  Width  =  12  \r\n"
    "name=\"quoted value\"\n"
    "single='x'\n"
    "half=\"open\n"
    "width=second\n"
    "\n"
    "[globals]\n"
    "Other=from the second section\n"
    "[Empty]\n";

TEST(PrivateProfile, ReadingFollowsThePrivateProfileRules) {
    zln_test::temp_tree tree;
    std::string file = tree.file("a.ini", fixture);
    struct read_case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const read_case cases[] = {
        {"globals", "WIDTH", "12"},            // any case, blanks trimmed, first match wins
        {" Globals ", "name", "quoted value"},  // matching quotes stripped
        {"Globals", "single", "x"},
        {"Globals", "half", "\"open"},
        {"Globals", "Other", "dflt"},          // only the first section of a name counts
        {"Globals", "; settings of the tool", "dflt"},
        {"Empty", "x", "dflt"},
        {"Missing", "Width", "dflt"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_profile_entry(c.section, c.key, "dflt", 4096, file), c.expected) << c.key;
    // The size counts a terminating zero as well: 6 leaves room for five characters, so "quoted
    // value" comes back as "quote".
    EXPECT_EQ(read_profile_entry("Globals", "name", "", 6, file), "quote");
    // Reading a missing file gives the default and must not create the file as a side effect.
    EXPECT_EQ(read_profile_entry("Globals", "x", "d", 4096, tree.path("missing.ini")), "d");
    EXPECT_FALSE(std::filesystem::exists(tree.path("missing.ini")));
}

TEST(PrivateProfile, WritingKeepsOtherLinesAndEndsLinesWithCrLf) {
    zln_test::temp_tree tree;
    std::string file = tree.file("a.ini", fixture);
    // The first matching line is replaced whole and takes the caller's spelling: "  Width  =  12
    // " becomes "width=13", while the section header and the later "width=second" stay.
    ASSERT_TRUE(write_profile_entry("GLOBALS", "width", "13", file));
    // A new key goes after the last line of its section that has text, so "Added=new" stands
    // before the blank line and not after it.
    ASSERT_TRUE(write_profile_entry("Globals", "Added", "new", file));
    ASSERT_TRUE(write_profile_entry("Empty", "e", "1", file));
    // A section that does not exist yet is appended at the end of the file together with its first
    // key.
    ASSERT_TRUE(write_profile_entry("Common", "Phone", "555 1234", file));
    EXPECT_EQ(zln_test::read_bytes(file),
              "; settings of the tool\r\n"
              "[Globals]\r\n"
              "width=13\r\n"
              "name=\"quoted value\"\r\n"
              "single='x'\r\n"
              "half=\"open\r\n"
              "width=second\r\n"
              "Added=new\r\n"
              "\r\n"
              "[globals]\r\n"
              "Other=from the second section\r\n"
              "[Empty]\r\n"
              "e=1\r\n"
              "[Common]\r\n"
              "Phone=555 1234\r\n");
    EXPECT_EQ(read_profile_entry("Common", "phone", "", 4096, file), "555 1234");

    std::string fresh = tree.path("new/b.ini");
    EXPECT_FALSE(write_profile_entry("S", "k", "v", fresh));  // the folder is missing
    // A line break in a value or a section name would add lines of its own to the file, so such a
    // write is refused and, as the read below shows, leaves no entry behind.
    EXPECT_FALSE(write_profile_entry("S", "k", "two\nlines", file));
    EXPECT_FALSE(write_profile_entry("S\r", "k", "v", file));
    EXPECT_EQ(read_profile_entry("S", "k", "none", 4096, file), "none");
}

TEST(PrivateProfile, AnUnchangedValueIsNotWrittenAgain) {
    zln_test::temp_tree tree;
    std::string file = tree.path("c.ini");
    ASSERT_TRUE(write_profile_entry("Globals", "k", "v", file));
    struct stat before {}, after {};
    stat(file.c_str(), &before);
    ASSERT_TRUE(write_profile_entry("globals", "K", "v", file));
    stat(file.c_str(), &after);
    // The inode number tells whether the file was replaced: writing the same value under other
    // letter case keeps it, while a changed value puts a new file in the old one's place.
    EXPECT_EQ(before.st_ino, after.st_ino);
    ASSERT_TRUE(write_profile_entry("Globals", "k", "w", file));
    stat(file.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(zln_test::read_bytes(file), "[Globals]\r\nk=w\r\n");
}

// Waits for the forked child, also through signals that interrupt the wait.
pid_t wait_for(pid_t pid, int& status) {
    pid_t result;
    do {
        result = ::waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    // An error other than EINTR comes back as -1 with errno still set, which the callers print.
    return result;
}

TEST(PrivateProfile, TwoProcessesWritingAtOnceLoseNothing) {
    zln_test::temp_tree tree;
    std::string file = tree.path("Profile.ini");
    constexpr int per_process = 300;
    std::vector<pid_t> writers;
    for (int p = 0; p < 2; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The write stands to the left of "&& all", so the remaining keys are still written
            // after one has failed. Leaving by _exit keeps the child from running the parent's
            // destructors and the rest of the test program.
            bool all = true;
            for (int k = 0; k < per_process; ++k)
                all = write_profile_entry("Globals", "p" + std::to_string(p) + "_" + std::to_string(k), std::to_string(k), file) && all;
            ::_exit(all ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(wait_for(pid, status), pid) << std::strerror(errno);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The writers use separate keys, p0_0 to p0_299 and p1_0 to p1_299, so an update that
    // overwrote the other process's work shows as a count below 600.
    int found = 0;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < per_process; ++k)
            found += read_profile_entry("Globals", "p" + std::to_string(p) + "_" + std::to_string(k), "", 64, file) ==
                     std::to_string(k);
    EXPECT_EQ(found, 2 * per_process);
}

// True while the process waits for a lock: the kernel lists its blocked request as "N: -> FLOCK ... pid ...".
bool waits_for_a_lock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string number, arrow, kind, advisory, access, owner;
        // In "1: -> FLOCK ADVISORY WRITE 4242" the process id is the sixth word. A lock already
        // held has no arrow, so its second word is the kind and the line does not match.
        words >> number >> arrow >> kind >> advisory >> access >> owner;
        if (arrow == "->" && owner == std::to_string(pid)) return true;
    }
    return false;
}

TEST(PrivateProfile, AWriterWaitsForTheLockAndRemovesTheFilesOfAKilledWriter) {
    zln_test::temp_tree tree;
    std::string file = tree.path("Profile.ini");
    // Both names have the form of a writer's temporary file, but only the first belongs to
    // Profile.ini; the second must survive the clean-up.
    std::string leftover = tree.file(".Profile.ini.new-4242-17", "[Globals]\r\nhalf");
    std::string other = tree.file(".Other.ini.new-4242-17", "not ours");
    zln::platform::file_lock held;
    ASSERT_TRUE(held.lock(tree.path(".Profile.ini.lock")));
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        held.release();  // the child's copy only: the lock stays with the test until it lets go
        ::_exit(write_profile_entry("Globals", "k", "v", file) ? 0 : 1);
    }
    // The child has to be seen blocked before the next two checks, or they could pass merely
    // because it had not started yet.
    EXPECT_TRUE(zln_test::wait_until([pid] { return waits_for_a_lock(pid); })) << "the writer waits for the lock";
    EXPECT_TRUE(std::filesystem::exists(leftover)) << "nothing is removed while another writer holds the lock";
    // With WNOHANG a result of 0 means the child is still running; it is not reaped here, so the
    // later wait can still collect its status.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the writer waits";
    held.release();
    int status = 0;
    ASSERT_EQ(wait_for(pid, status), pid) << std::strerror(errno);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(zln_test::read_bytes(file), "[Globals]\r\nk=v\r\n");
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(PrivateProfile, ANameWithoutAFolderIsInTheSystemFolderBesideTheProductFolders) {
    zln_test::temp_tree tree;
    zln_test::environment_override env;
    env.set("ZLN_APPDATA", tree.root);
    EXPECT_EQ(zln::platform::profile_file_path("Tool.ini"), tree.path("zln_system/Tool.ini"));
    // A path with a drive or a leading slash is not moved to the system folder; only its
    // backslashes become slashes.
    EXPECT_EQ(zln::platform::profile_file_path("C:\\x\\Tool.ini"), "C:/x/Tool.ini");
    EXPECT_EQ(zln::platform::profile_file_path("/abs/Tool.ini"), "/abs/Tool.ini");
    // The test never makes zln_system itself, so the folder must come into being on the way,
    // unlike the missing folder of a full path, where the write fails.
    ASSERT_TRUE(write_profile_entry("S", "k", "v", "Tool.ini"));
    EXPECT_EQ(zln_test::read_bytes(tree.path("zln_system/Tool.ini")), "[S]\r\nk=v\r\n");
    // A product folder of the same name beside it takes nothing away.
    std::filesystem::create_directories(tree.path("Tool"));
    ASSERT_TRUE(write_profile_entry("S", "k", "w", "Tool"));
    EXPECT_EQ(read_profile_entry("S", "k", "", 4096, "Tool"), "w");
}

}  // namespace
