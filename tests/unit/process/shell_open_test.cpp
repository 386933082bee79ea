// The association table in the registry store and opening files and addresses with their programs.
#include "platform/process/shell_open.h"

#include "process_test_support.h"

namespace process_test {
namespace {

namespace platform = zln::platform;

class shell_open_test : public process_fixture {};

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

TEST_F(shell_open_test, the_executable_for_a_file_is_its_associated_program_when_that_can_run) {
    std::string viewer = write_program(stub_bin + "/viewer", "exit 0\n");
    std::string report = tree.file("Report.PDF");
    EXPECT_EQ(platform::find_executable(report), "") << "nothing associated yet";
    platform::set_association(".pdf", "viewer");
    EXPECT_EQ(platform::find_executable(report), viewer) << "a bare name is found on PATH";
    EXPECT_EQ(platform::find_executable(tree.path("missing.pdf")), "") << "the file must exist";
    platform::set_association(".pdf", tree.file("plain_file", "data"));
    EXPECT_EQ(platform::find_executable(report), "") << "not executable";
    platform::set_association(".pdf", tree.folder("a_folder"));
    EXPECT_EQ(platform::find_executable(report), "") << "not a regular file";
    EXPECT_EQ(platform::find_executable(tree.file("no_extension")), "");
}

TEST_F(shell_open_test, a_file_opens_with_its_association_and_its_absolute_path_as_one_argument) {
    std::string viewer = write_argv_recorder(tree.path("viewer"), tree.path("viewer.args"));
    platform::set_association(".csv", viewer);
    std::string file = tree.file("-odd name; $(x).csv");
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(tree.root);
    auto r = platform::shell_open("-odd name; $(x).csv");
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(r.child.is_started());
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

    env.set("PATH", stub_bin);
    std::filesystem::remove(stub_bin + "/xdg-open");
    auto none = platform::shell_open(file);
    EXPECT_FALSE(none.child.is_started());
    EXPECT_EQ(none.error, ENOENT);
}

// xdg-open's verdict is the shell's: one that ends failing found no program, as the platform's open fails
// where no program is associated; one still running after a while runs the program itself. A program the
// association names has been started, whatever it then answers.
TEST_F(shell_open_test, an_opener_that_finds_no_program_fails_the_open_as_no_association_does) {
    const std::string no_program = "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3\n";
    struct case_row {
        const char* what;
        const char* association;  // the .pdf program's script, nullptr for none
        std::string opener;       // xdg-open's script
        bool started;
    };
    const case_row cases[] = {
        {"xdg-open found no program", nullptr, no_program, false},
        {"xdg-open failed the action", nullptr, "exit 4\n", false},
        {"xdg-open handed the file on", nullptr, "exit 0\n", true},
        {"xdg-open runs the viewer in its foreground", nullptr, "exec sleep 30\n", true},
        {"the associated program fails at once", "exit 3\n", no_program, true},
    };
    const std::string file = tree.file("plan.pdf", "%PDF-1.4\n");
    for (const case_row& c : cases) {
        SCOPED_TRACE(c.what);
        write_program(stub_bin + "/xdg-open", c.opener);
        platform::set_association(".pdf", c.association ? write_program(tree.path("viewer"), c.association) : "");
        auto r = platform::shell_open(file);
        EXPECT_EQ(c.started, r.child.is_started());
        EXPECT_EQ(c.started ? 0 : ENOENT, r.error);
        if (r.child.is_started()) r.child.terminate(100);
    }
}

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
