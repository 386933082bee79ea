// The association table in the registry store and opening files and addresses with their programs.
#include "platform/process/shell_open.h"

#include "platform/process/desktop_associations.h"
#include "process_test_support.h"

namespace process_test {
namespace {

namespace platform = zln::platform;

class shell_open_test : public process_fixture {};

// Setting .PDF and reading .pdf reaches the same entry, and a second set under another spelling
// replaces the program. Keys that are empty, a lone dot or contain a separator are refused by the
// setter, and the getter answers them with an empty string and not an error.
TEST_F(shell_open_test, associations_are_stored_per_key_without_letter_case) {
    EXPECT_EQ(platform::get_association(".pdf"), "");
    ASSERT_TRUE(platform::set_association(".PDF", "viewer"));
    EXPECT_EQ(platform::get_association(".pdf"), "viewer");
    ASSERT_TRUE(platform::set_association(".pdf", "/opt/other viewer"));
    EXPECT_EQ(platform::get_association(".Pdf"), "/opt/other viewer");
    for (const char* bad : {"", ".", "a\\b", "../x", "Software\\Classes"}) {
        EXPECT_FALSE(platform::set_association(bad, "x")) << bad;
        EXPECT_EQ(platform::get_association(bad), "") << bad;
    }
}

// The same report is asked about again and again while only the association changes, so each
// answer depends on the program alone. The upper-case extension of Report.PDF must still find the
// entry for .pdf.
TEST_F(shell_open_test, the_executable_for_a_file_is_its_associated_program_when_that_can_run) {
    std::string viewer = write_program(stub_bin + "/viewer", "exit 0\n");
    std::string report = tree.file("Report.PDF");
    EXPECT_EQ(platform::find_executable(report), "") << "nothing associated yet";
    platform::set_association(".pdf", "viewer");
    EXPECT_EQ(platform::find_executable(report), viewer) << "a bare name is found on PATH";
    EXPECT_EQ(platform::find_executable(tree.path("missing.pdf")), "") << "the file must exist";
    // The three rejected programs differ in one respect each from a usable one: a regular file
    // without the execute bit here, then a folder, which usually has that bit and so needs the
    // check for a regular file. The last line has no extension to look up at all.
    platform::set_association(".pdf", tree.file("plain_file", "data"));
    EXPECT_EQ(platform::find_executable(report), "") << "not executable";
    platform::set_association(".pdf", tree.folder("a_folder"));
    EXPECT_EQ(platform::find_executable(report), "") << "not a regular file";
    EXPECT_EQ(platform::find_executable(tree.file("no_extension")), "");
}

// The name holds what could go wrong on the way to a program: a leading dash that reads as an
// option, spaces that split arguments, and characters a shell would act on. The recorder writes
// one bracketed line per argument, so a single line with the whole path shows that nothing was
// split or expanded.
TEST_F(shell_open_test, a_file_opens_with_its_association_and_its_absolute_path_as_one_argument) {
    std::string viewer = write_argv_recorder(tree.path("viewer"), tree.path("viewer.args"));
    platform::set_association(".csv", viewer);
    std::string file = tree.file("-odd name; $(x).csv");
    auto cwd = std::filesystem::current_path();
    // The file is named relative to the current folder, so the test moves there for the call
    // alone. The folder belongs to the whole test program and is put back before the first
    // assertion that could leave the test early.
    std::filesystem::current_path(tree.root);
    auto r = platform::shell_open("-odd name; $(x).csv");
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(r.child.is_started());
    // The record is read straight afterwards without polling, so the viewer must have ended first.
    r.child.wait_for_exit(-1);
    EXPECT_EQ(zln_test::read_bytes(tree.path("viewer.args")), "[" + file + "]\n");
    EXPECT_FALSE(std::filesystem::exists(tree.path("xdg-open.args")));
}

TEST_F(shell_open_test, without_an_association_xdg_open_opens_and_without_it_nothing_starts) {
    std::string file = tree.file("notes.txt");
    auto r = platform::shell_open(file);
    ASSERT_TRUE(r.child.is_started());
    r.child.wait_for_exit(-1);
    EXPECT_EQ(zln_test::read_bytes(tree.path("xdg-open.args")), "[" + file + "]\n");

    // PATH is narrowed to the stub folder before the stub is removed. With the system folders
    // still on it, an xdg-open installed on the machine could be found and started.
    env.set("PATH", stub_bin);
    std::filesystem::remove(stub_bin + "/xdg-open");
    auto none = platform::shell_open(file);
    EXPECT_FALSE(none.child.is_started());
    EXPECT_EQ(none.error, ENOENT);
}

// Without a program in the table, the desktop's database decides before xdg-open starts: with no program
// for the type the open fails at once, however slowly that xdg-open would have said so. xdg-open that
// ends failing fails the open when it is waited for. A program the table names has been started,
// whatever it then answers.
TEST_F(shell_open_test, the_desktops_database_decides_whether_xdg_open_starts) {
    // The first command leaves a marker file as proof of a start; the sleep then makes an open
    // that waited for this answer plainly slow.
    const std::string slow_no_program = "touch '" + tree.path("opener-started") + "'\nsleep 5\nexit 3\n";
    struct case_row {
        const char* what;
        const char* association;  // the .pdf program's script, nullptr for none
        bool desktop_viewer;      // the desktop's database names a program for PDF files
        std::string opener;       // xdg-open's script
        bool started;
        bool failed_when_waited;
    };
    // Only the first row expects no child. The last gives the table a program that fails while the
    // desktop knows none, so it also shows that the table is asked before the desktop.
    const case_row cases[] = {
        {"no program for the type: xdg-open is not started", nullptr, false, slow_no_program, false, false},
        {"xdg-open fails after all", nullptr, true, "exit 4\n", true, true},
        {"xdg-open handed the file on", nullptr, true, "exit 0\n", true, false},
        {"xdg-open runs the viewer in its foreground", nullptr, true, "exec sleep 30\n", true, false},
        {"the associated program fails at once", "exit 3\n", false, slow_no_program, true, false},
    };
    const std::string file = tree.file("plan.pdf", "%PDF-1.4\n");
    const std::string no_programs = tree.folder("no_programs");
    // Copied before the loop overrides the variable, so that rows with a desktop viewer can return
    // to the configuration the test began with.
    const std::string viewer_config = std::getenv("XDG_CONFIG_HOME");
    for (const case_row& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(tree.path("opener-started"));
        write_program(stub_bin + "/xdg-open", c.opener);
        // Set in every row, with or without a script, because the entry of the row before would
        // otherwise still answer.
        platform::set_association(".pdf", c.association ? write_program(tree.path("viewer"), c.association) : "");
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            env.set(name, c.desktop_viewer ? viewer_config : no_programs);
        auto r = platform::shell_open(file);
        EXPECT_EQ(c.started, r.child.is_started());
        EXPECT_EQ(c.started ? 0 : ENOENT, r.error);
        if (!r.child.is_started()) continue;
        // Rows whose program must end are waited for without limit, or its exit status would not
        // be known yet. The others get 100 ms: the opener that sleeps for 30 seconds is still
        // running then, and that must not count as a failure.
        r.child.wait_for_exit(c.failed_when_waited || c.association ? -1 : 100);
        EXPECT_EQ(c.failed_when_waited, platform::opener_failed(r));
        // Ends the sleeping opener before the next row rewrites the script and starts another.
        r.child.terminate(100);
    }
    EXPECT_FALSE(std::filesystem::exists(tree.path("opener-started"))) << "no slow xdg-open was started";
}

// An Open that the association table answers starts the table's program and reads none of the desktop's
// database, which only decides for the opener; one without a table entry reads it. Each question meets
// a database of its own, never read before, so that any look into it is a reading.
TEST_F(shell_open_test, an_open_through_the_association_table_reads_no_database_file) {
    // Numbers the folders desktop1, desktop2 and so on. A path used once could be answered from
    // memory, and a look into the database would then not show in the count of reads.
    int databases = 0;
    auto fresh_database = [&] {
        const std::string root = "desktop" + std::to_string(++databases) + "/";
        env.set("XDG_DATA_HOME", tree.folder(root + "share"));
        env.set("XDG_DATA_DIRS", tree.folder(root + "share"));
        env.set("XDG_CONFIG_HOME", tree.folder(root + "config"));
        env.set("XDG_CONFIG_DIRS", tree.folder(root + "config"));
        tree.file(root + "share/mime/globs2", "50:text/csv:*.csv\n");
        tree.file(root + "share/applications/viewer.desktop", "[Desktop Entry]\nExec=/bin/true %U\n");
        tree.file(root + "config/mimeapps.list",
                  "[Default Applications]\ntext/csv=viewer.desktop\nx-scheme-handler/https=viewer.desktop\n");
    };
    const std::string program = write_argv_recorder(tree.path("program"), tree.path("program.args"));
    const std::string file = tree.file("table.csv");
    platform::set_association("https", program);
    struct case_row {
        std::string target;
        bool in_table;
    };
    // The same file comes first with a table entry and last without one, so only the table can
    // explain the difference. The address needs no change between rows, as its scheme is
    // associated once before the loop.
    for (const auto& [target, in_table] : {case_row{file, true}, case_row{"https://example.org/", true}, case_row{file, false}}) {
        SCOPED_TRACE(target + (in_table ? " through the table" : " without a table entry"));
        platform::set_association(".csv", in_table ? program : "");
        fresh_database();
        // Counted after the new database is laid out and just before the open, so that the
        // difference belongs to this open alone.
        const auto reads = platform::desktop_database_reads();
        auto r = platform::shell_open(target);
        ASSERT_TRUE(r.child.is_started());
        r.child.wait_for_exit(-1);
        EXPECT_EQ(r.by_desktop_opener, !in_table);
        if (in_table) {
            EXPECT_EQ(platform::desktop_database_reads(), reads) << "the table's program needs no database";
            EXPECT_EQ(zln_test::read_bytes(tree.path("program.args")), "[" + target + "]\n");
        } else {
            EXPECT_GT(platform::desktop_database_reads(), reads) << "the database decides for the opener";
        }
    }
}

// The scheme is matched without regard to case, yet the address reaches the browser as it was
// written: capitals, space and ampersand are neither normalised nor escaped, and it stays one
// argument.
TEST_F(shell_open_test, addresses_open_with_the_program_of_their_scheme) {
    std::string browser = write_argv_recorder(tree.path("browser"), tree.path("browser.args"));
    platform::set_association("https", browser);
    auto r = platform::shell_open("HTTPS://example.org/a b?c=1&d=2");
    ASSERT_TRUE(r.child.is_started());
    r.child.wait_for_exit(-1);
    EXPECT_EQ(zln_test::read_bytes(tree.path("browser.args")), "[HTTPS://example.org/a b?c=1&d=2]\n");
}

}  // namespace
}  // namespace process_test
