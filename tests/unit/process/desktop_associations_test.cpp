// The desktop's database of file types and their programs, read from folders the test writes: the
// machine's own database never counts.
#include "platform/process/desktop_associations.h"

#include "process_test_support.h"

namespace process_test {
namespace {

namespace platform = zln::platform;

class desktop_associations_test : public process_fixture {
protected:
    void SetUp() override {
        process_fixture::SetUp();
        // Two data folders and two configuration folders, the first of each the more important.
        env.set("XDG_DATA_HOME", tree.folder("data_home"));
        env.set("XDG_DATA_DIRS", tree.folder("data_a") + ":" + tree.folder("data_b"));
        env.set("XDG_CONFIG_HOME", tree.folder("config_home"));
        env.set("XDG_CONFIG_DIRS", tree.folder("config_a"));
        env.set("XDG_CURRENT_DESKTOP", std::nullopt);
    }
    // A desktop entry in a data folder's applications, its program one that can run unless told.
    void entry(const std::string& data, const std::string& name, const std::string& extra = "",
               const std::string& exec = "/bin/true %U") {
        tree.file(data + "/applications/" + name, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra);
    }
    std::string program_for(const std::string& type) { return platform::desktop_application_for(type); }
};

TEST_F(desktop_associations_test, a_files_type_comes_from_the_weightiest_longest_glob) {
    tree.file("data_home/mime/globs2", "# comment\n50:text/x-home:*.note\n");
    tree.file("data_a/mime/globs2",
              "50:application/pdf:*.pdf\n"
              "50:application/x-gzpdf:*.pdf.gz\n"
              "50:application/gzip:*.gz\n"
              "80:text/x-readme:README*\n"
              "50:text/x-makefile:makefile\n"
              "50:text/x-c++src:*.C:cs\n"
              "50:text/x-csrc:*.c\n"
              "50:text/x-other-note:*.note\n");
    struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"Plan.PDF", "application/pdf"},        // without letter case
        {"plan.pdf.gz", "application/x-gzpdf"}, // the longer glob
        {"README.pdf", "text/x-readme"},        // the heavier glob
        {"Makefile", "text/x-makefile"},
        {"a.C", "text/x-c++src"},               // a case-sensitive glob
        {"a.c", "text/x-csrc"},
        {"a.note", "text/x-home"},              // a tie: the more important folder's
        {"plan", ""},
        {"plan.unknown", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::desktop_type_of(tree.path(c.name)), c.type) << c.name;
    EXPECT_EQ(platform::desktop_type_of(tree.folder("folder.pdf")), "inode/directory");
}

TEST_F(desktop_associations_test, the_first_installed_default_wins_and_a_type_falls_back_to_its_parents) {
    entry("data_a", "viewer.desktop");
    entry("data_b", "other.desktop");
    entry("data_a", "hidden.desktop", "Hidden=true\n");
    entry("data_a", "gone.desktop", "", "/nonexistent/viewer %f");
    entry("data_a", "tried.desktop", "TryExec=/nonexistent/viewer\n");
    entry("data_b", "quoted.desktop", "", "\"/bin/true\" %f");
    tree.file("data_a/applications/kde4/nested.desktop", "[Desktop Entry]\nExec=/bin/true\n");
    tree.file("config_home/mimeapps.list",
              "[Added Associations]\napplication/pdf=other.desktop\n"
              "[Default Applications]\napplication/pdf=missing.desktop;hidden.desktop;gone.desktop;tried.desktop;viewer.desktop\n"
              "text/x-quoted=quoted.desktop\ntext/x-nested=kde4-nested.desktop\n");
    tree.file("config_a/mimeapps.list", "[Default Applications]\napplication/pdf=other.desktop\ntext/plain=other.desktop\n");
    tree.file("data_a/mime/subclasses", "text/csv text/plain\n");
    EXPECT_EQ(program_for("application/pdf"), "viewer.desktop") << "a default before any association";
    EXPECT_EQ(program_for("text/x-quoted"), "quoted.desktop");
    EXPECT_EQ(program_for("text/x-nested"), "kde4-nested.desktop");
    EXPECT_EQ(program_for("text/csv"), "other.desktop") << "by its parent type";
    EXPECT_EQ(program_for("image/png"), "");
    EXPECT_EQ(program_for(""), "");

    // The current desktop's own list comes before the plain list of its folder.
    env.set("XDG_CURRENT_DESKTOP", "X-Test:GNOME");
    tree.file("config_home/gnome-mimeapps.list", "[Default Applications]\napplication/pdf=other.desktop\n");
    EXPECT_EQ(program_for("application/pdf"), "other.desktop");
}

TEST_F(desktop_associations_test, without_a_default_associations_and_declared_types_count_unless_removed) {
    entry("data_a", "added.desktop");
    entry("data_a", "removed.desktop");
    entry("data_a", "cached.desktop");
    entry("data_b", "declares.desktop", "MimeType=text/csv;application/pdf;\n");
    entry("data_b", "also.desktop", "MimeType=application/pdf;\n");
    tree.file("config_home/mimeapps.list", "[Removed Associations]\ntext/plain=removed.desktop;\n");
    tree.file("config_a/mimeapps.list", "[Added Associations]\ntext/plain=removed.desktop;added.desktop;\n");
    tree.file("data_a/applications/mimeinfo.cache", "[MIME Cache]\nimage/png=missing.desktop;cached.desktop;\n");
    EXPECT_EQ(program_for("text/plain"), "added.desktop");
    EXPECT_EQ(program_for("image/png"), "cached.desktop") << "data_a's cache";
    EXPECT_EQ(program_for("application/pdf"), "also.desktop") << "data_b has no cache: its entries, in name order";
    tree.file("config_home/mimeapps.list", "[Removed Associations]\napplication/pdf=also.desktop;declares.desktop\n");
    EXPECT_EQ(program_for("application/pdf"), "");
}

}  // namespace
}  // namespace process_test
