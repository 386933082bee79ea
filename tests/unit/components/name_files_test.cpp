// The component and material name files: their exact bytes, the order and rows of folder trees, a
// write that fails, SketchUp's version and folder settings, and the components folder's fallbacks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ruby_code.h"
#include "permission_override.h"
#include "trace_capture.h"
#include "zln/components/component_data.h"
#include "zln/components/skp_name_files.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/registry_access.h"

namespace {

using zln_test::read_bytes;

// Every test works in its own temporary tree. The application data folders point into it through
// environment variables, and the globals that choose folders are blanked first. Globals, component
// data and the Ruby version text are shared by the whole process, so a test that changes more of
// them must have them put back here.
class name_files_test : public ::testing::Test {
protected:
    void SetUp() override {
        environment.set("ZLN_APPDATA", tree.folder("appdata"));
        environment.set("ZLN_LOCALAPPDATA", tree.folder("local"));
        environment.set("ZLN_COMMON_APPDATA", tree.folder("common"));
        environment.set("ZLN_PROGRAM_FILES", tree.folder("program"));
        // These settings outlive a test. A folder left in scomm_components_folder, for instance,
        // would add its components to the next test's file and shift the numbers after them.
        for (const char* name : {"scomm_components_folder", "sff_skp_support_components_folder", "sff_skp_component_path",
                                 "sff_skp_materials_folder"})
            zln::set_global_String_value(name, "", 0);
        for (const char* name : {"btplan_is_qadro_5d", "bzltools_use_component_prefs"}) zln::set_global_bool_value(name, false, 0);
        zln::component_data().skp_component_folder = "";
        zln::current_application().sketchup_version = "20.0.363";
    }
    // The version text lives in the Ruby interpreter, not in the fixture, so a version set by one
    // test would otherwise decide the folders of the next.
    void TearDown() override { zln_test::ruby("Sketchup.version_text = Sketchup::VERSION_TEXT"); }

    // Forces a rebuild for the given folder and returns the bytes of the file just written. The
    // check is EXPECT because ASSERT cannot be used in a function that returns a value, so the
    // read goes on even after a failed rebuild.
    std::string components_file(const std::string& component_folder) {
        zln::component_data().skp_component_folder = component_folder;
        EXPECT_TRUE(zln::get_skp_files(true));
        return read_bytes(zln::get_skp_files_csv_name());
    }

    // Members are destroyed in reverse order: the capture, then the environment override, and the
    // tree that the variables point into last.
    zln_test::temp_tree tree;
    zln_test::environment_override environment;
    zln_test::trace_capture capture;
};

TEST_F(name_files_test, the_example_is_written_byte_for_byte_reads_back_as_csv_and_is_rebuilt_the_same) {
    tree.file("Comps/Chair_old.skp");
    tree.file("Comps/Tables/oak table.skp");
    const std::string expected = read_bytes(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/components/ZLR_components_example.csv");
    // Without this check a fixture that reads as empty would match an empty result.
    ASSERT_FALSE(expected.empty());
    const std::string first = components_file(tree.path("Comps"));
    EXPECT_EQ(expected, first);
    // A slash at the end of the folder must change neither the top row nor the Folder cells.
    EXPECT_EQ(expected, components_file(tree.path("Comps") + "/"));

    // Python's csv reader sees the cells of the example.
    const std::string script = tree.file("read.py",
        "import csv,sys\n"
        "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
        "print(rows == [['Lev_1','Lev_2','Lev_3','P/N','Desc','Folder','Name',''], ['Comps',''],"
        " ['   ','   ','   ','C-1001','Chair old','','Chair_old.skp',''], ['   ','Tables',''],"
        " ['   ','   ','   ','O-1002','Oak table','Tables','oak table.skp','']])\n");
    std::string command = "python3 " + script + " '" + zln::get_skp_files_csv_name() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    // The buffer starts as an empty string, so a script that dies without printing fails the
    // comparison. "True\n" and "False\n" both fit.
    char answer[16] = "";
    std::fgets(answer, sizeof answer, pipe);
    ::pclose(pipe);
    EXPECT_EQ(std::string("True\n"), answer);

    // Without rebuilding, an existing file is left alone.
    tree.file("Comps/new.skp");
    // The answer is false because nothing was written, and new.skp stays out of the file although
    // it now lies in the folder.
    EXPECT_FALSE(zln::get_skp_files(false));
    EXPECT_EQ(expected, read_bytes(zln::get_skp_files_csv_name()));
}

// Part numbers are the capital first letter of the name and a count that starts at 1001 and runs
// on across folders: x.skp in the first folder is X-1001, y.skp in the next is Y-1002. The
// description turns underscores into blanks and raises the first letter, so bankers_lamp becomes
// "Bankers lamp".
TEST_F(name_files_test, folder_trees_give_their_rows_in_order) {
    struct tree_case {
        const char* name;
        std::vector<std::string> files;  // below the tree's "top" folder
        std::string expected;            // the file after its header line
    };
    // One quoted cell of three blanks stands for each level. A component's row has as many as
    // there are Lev columns: two when only the top folder holds files, three with one level of
    // subfolders.
    const std::string indent2 = "\"   \",\"   \",";
    const std::string indent3 = indent2 + "\"   \",";
    // In ASCII a blank (0x20) comes before a slash (0x2F), so "a b/" precedes "a/" although the
    // bare name "a" is shorter. Level rows show a trimmed name with a capital, while the Folder
    // cell keeps the name as it is on disk, blanks included. In the last case the deepest folder
    // is at level three, hence a fourth blank cell, and X is repeated because its parent changed.
    const tree_case cases[] = {
        {"a folder named 'a b' sorts before one named 'a'", {"a/y.skp", "a b/x.skp"},
         "Top,\r\n\"   \",A b,\r\n" + indent3 + "X-1001,X,a b,x.skp,\r\n\"   \",A,\r\n" + indent3 + "Y-1002,Y,a,y.skp,\r\n"},
        {"the extension's case is ignored, a longer ending is not", {"Chair.SKP", "chair.skp.bak"},
         "Top,\r\n" + indent2 + "C-1001,Chair,,Chair.SKP,\r\n"},
        {"a comma is quoted, blanks at the ends of names are dropped", {" a,b /bankers_lamp.skp"},
         "Top,\r\n\"   \",\"A,b\",\r\n" + indent3 + "B-1001,Bankers lamp,\" a,b \",bankers_lamp.skp,\r\n"},
        {"A/X then B/X writes X again", {"A/X/p.skp", "B/X/q.skp"},
         "Top,\r\n\"   \",A,\r\n" + indent2 + "X,\r\n" + indent3 + "\"   \",P-1001,P,A/X,p.skp,\r\n\"   \",B,\r\n" + indent2 +
             "X,\r\n" + indent3 + "\"   \",Q-1002,Q,B/X,q.skp,\r\n"},
    };
    for (const auto& c : cases) {
        // A new tree for each case keeps the files of one case out of the next one's rows.
        zln_test::temp_tree files;
        for (const auto& file : c.files) files.file("top/" + file);
        std::string text = components_file(files.path("top"));
        // The header's Lev columns vary with the depth of the tree, so the comparison starts
        // behind the first line end; the 2 skips \r\n.
        auto header_end = text.find("\r\n") + 2;
        EXPECT_EQ(c.expected, text.substr(header_end)) << c.name;
    }
    // No component at all: the header alone.
    tree.folder("empty");
    // With no rows to indent there are no Lev columns and no row for the top folder either.
    EXPECT_EQ("P/N,Desc,Folder,Name,\r\n", components_file(tree.path("empty")));
}

TEST_F(name_files_test, top_folders_of_the_same_name_share_a_row_and_only_whole_names_shorten_folders) {
    tree.file("one/Comps/a.skp");
    tree.file("two/Comps/b.skp");
    tree.file("two/Comps2/c.skp");
    // This folder's components come first, so a.skp gets 1001. It lies outside the current
    // component folder and shows its full path, while b.skp lies directly in that folder and has
    // an empty Folder cell.
    zln::set_global_String_value("scomm_components_folder", tree.path("one/Comps"), 0);
    const std::string indent = "\"   \",\"   \",";
    EXPECT_EQ("Lev_1,Lev_2,P/N,Desc,Folder,Name,\r\nComps,\r\n" + indent + "A-1001,A," + tree.path("one/Comps") +
                  ",a.skp,\r\n" + indent + "B-1002,B,,b.skp,\r\n",
              components_file(tree.path("two/Comps")));
    // SketchUp's own folder, listed too when asked: "Comps2" does not lie in "Comps".
    zln::set_global_String_value("sff_skp_support_components_folder", tree.path("two/Comps2"), 0);
    // The support folder is listed once this preference is on. "two/Comps" is a text prefix of
    // "two/Comps2", so cutting by prefix alone would leave "2" in the Folder cell; the full path
    // must stay.
    zln::set_global_bool_value("bzltools_use_component_prefs", true, 0);
    EXPECT_NE(std::string::npos, components_file(tree.path("two/Comps")).find("Comps2,\r\n" + indent + "C-1002,C," +
                                                                                 tree.path("two/Comps2") + ",c.skp,\r\n"));
    // The partner edition leaves the product's own folder out.
    zln::set_global_bool_value("btplan_is_qadro_5d", true, 0);
    // scomm_components_folder is still set here, so it is the edition flag alone that removes
    // a.skp.
    EXPECT_EQ(std::string::npos, components_file(tree.path("two/Comps")).find("a.skp"));
}

// The write runs in a child that cannot override folder permissions, as root otherwise could.
TEST_F(name_files_test, a_file_that_cannot_be_written_keeps_the_old_one_and_shows_the_error) {
    tree.file("Comps/a.skp");
    const std::string old_text = components_file(tree.path("Comps"));
    // A successful rebuild would now list b.skp, so unchanged bytes at the end prove that the old
    // file was kept.
    tree.file("Comps/b.skp");
    // Both permissions matter: the read-only file cannot be opened for writing, and the read-only
    // folder allows no new file to be created or renamed into its place.
    const std::string product = std::filesystem::path(zln::get_skp_files_csv_name()).parent_path();
    ::chmod(zln::get_skp_files_csv_name().c_str(), 0444);
    ::chmod(product.c_str(), 0555);
    // A gtest failure inside the child would not reach the parent, so the child reports by exit
    // code: 0 for the expected outcome, 3 when the permission override could not be dropped, 4 for
    // a wrong answer or message.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // _exit ends the child without running the fixture's destructors, which would otherwise
        // act on the tree the parent is still using.
        if (!zln_test::drop_permission_override()) ::_exit(3);
        // A failed write still answers true; the failure shows only in the recorded error.
        bool answered = zln::get_skp_files(true);
        std::string expected = "Could not write to component name file: " + zln::get_skp_files_csv_name() +
                               ".\n\nPerhaps the file is open in another application or Excel";
        ::_exit(answered && capture.error_kind(expected) == 2 ? 0 : 4);
    }
    int status = 0;
    pid_t waited;
    // A signal can interrupt the wait with EINTR while the child is still running, so the call is
    // repeated until it gives a real result.
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    ::chmod(product.c_str(), 0755);
    // The folder was made writable again before this line because a failed ASSERT leaves the test
    // at once, and files in a read-only folder cannot be deleted.
    ASSERT_EQ(pid, waited);
    // The exit code means something only if the child ended normally, not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(old_text, read_bytes(zln::get_skp_files_csv_name()));
}

TEST_F(name_files_test, the_support_folder_comes_from_the_key_of_the_version_and_from_18_on_the_preferences) {
    using zln::registry_root;
    // Version 8 is read from a Google key with "File Location" in the singular under the current
    // user, version 17 from "File Locations" under the local machine.
    zln::set_registry_string_data(registry_root::current_user, "Software\\Google\\SketchUp8\\File Location\\Components",
                                  "C:\\Google\\Components\\", 0);
    zln::set_registry_string_data(registry_root::local_machine, "Software\\SketchUp\\SketchUp 2017\\File Locations\\Components",
                                  "C:\\Su17\\Components", 0);
    // This value must not be used: from 18 on the preferences file decides, and "C:/Su18/Registry"
    // would show that the registry was still asked.
    zln::set_registry_string_data(registry_root::current_user, "Software\\SketchUp\\SketchUp 2018\\File Locations\\Components",
                                  "C:\\Su18\\Registry", 0);
    // 2017 gets a preferences file as well, to prove that version 17 ignores it. The first
    // "Components" entry stands outside "File Locations" and must be passed over. In the path that
    // counts, backslashes become slashes and the last one is dropped.
    for (const char* year : {"2017", "2018"})
        tree.file(std::string("local/SketchUp/SketchUp ") + year + "/SketchUp/PrivatePreferences.json",
                  "{\n  \"Components\": \"C:\\\\Before\",\n  \"File Locations\": {\n    \"Components\": "
                  "\"C:\\\\Users\\\\me\\\\Components\\\\\",\n    \"Materials\": \"x\"\n  }\n}\n");
    struct version_case {
        const char* version;
        const char* support;
    };
    for (const version_case& c : {version_case{"8.0.16846", "C:/Google/Components"}, version_case{"17.3.116", "C:/Su17/Components"},
                                  version_case{"18.0.16975", "C:/Users/me/Components"}}) {
        // The version is given through Ruby here; current_application() keeps the value from
        // SetUp.
        zln_test::ruby(std::string("Sketchup.version_text = '") + c.version + "'");
        // Trace lines left from the version before would spoil the check below.
        capture.clear();
        zln::get_skp_component_paths();
        EXPECT_EQ(c.support, zln::get_global_String_value("sff_skp_support_components_folder", 0, 0)) << c.version;
        // "File Locations" opens on the third line of the preferences file, so this trace line
        // appears when that file is read, and it must appear for 18 alone.
        EXPECT_EQ(c.version[0] == '1' && c.version[1] == '8', capture.has_line("3.\tsline:   \"File Locations\": {")) << c.version;
    }
}

TEST_F(name_files_test, an_empty_roaming_components_folder_falls_back_to_common_data_then_the_program_folder) {
    // The folder exists but holds no component, and that is what starts the search elsewhere.
    const std::string roaming = tree.folder("appdata/SketchUp/SketchUp 2017/SketchUp/Components");
    zln::set_global_String_value("sff_skp_component_path", roaming + "/", 0);
    EXPECT_EQ(roaming, zln::get_skp_component_paths()) << "nothing anywhere: unchanged";

    tree.file("program/SketchUp/SketchUp 2017/Components/p.skp");
    EXPECT_EQ(tree.path("program/SketchUp/SketchUp 2017/Components"), zln::get_skp_component_paths());
    // The call before stored its answer in this global. Without setting it back, the next search
    // would start from the program folder, which does hold a component.
    zln::set_global_String_value("sff_skp_component_path", roaming, 0);
    tree.file("common/SketchUp/SketchUp 2017/SketchUp/Components/c.skp");
    // Both fallbacks now have a component, and common data wins over the program folder.
    EXPECT_EQ(tree.path("common/SketchUp/SketchUp 2017/SketchUp/Components"), zln::get_skp_component_paths());
    EXPECT_EQ(tree.path("common/SketchUp/SketchUp 2017/SketchUp/Components"),
              zln::get_global_String_value("sff_skp_component_path", 0, 0));
}

TEST_F(name_files_test, material_categories_come_from_common_data_from_17_on_else_from_the_materials_folder) {
    // Wood is created before Stone, but the rows come out sorted, so granite takes 1001 and
    // Oak_light 1002.
    tree.file("common/SketchUp/SketchUp 2017/SketchUp/Materials/Wood/Oak_light.skm");
    tree.file("common/SketchUp/SketchUp 2017/SketchUp/Materials/Stone/granite.SKM");
    tree.file("mine/Metal/Steel.skm");
    zln::set_global_String_value("sff_skp_materials_folder", tree.path("mine") + "/", 0);
    const std::string indent = "\"   \",\"   \",";
    zln::current_application().sketchup_version = "17.3.116";
    EXPECT_TRUE(zln::get_skm_files(true));
    const std::string common = tree.path("common/SketchUp/SketchUp 2017/SketchUp/Materials");
    // The categories themselves are the first level; there is no row for the Materials folder. The
    // Folder cells hold full paths because these files lie outside the materials folder set above.
    // The .SKM ending counts like .skm.
    EXPECT_EQ("Lev_1,Lev_2,Name,Display_Name,Folder,Name,\r\nStone,\r\n" + indent + "G-1001,Granite," + common +
                  "/Stone,granite.SKM,\r\nWood,\r\n" + indent + "O-1002,Oak light," + common + "/Wood,Oak_light.skm,\r\n",
              read_bytes(zln::get_skm_files_csv_name()));
    EXPECT_FALSE(zln::get_skm_files(false));

    // Below 17 the common folder is ignored although its files are still there. Steel lies inside
    // the materials folder, so its Folder cell is the relative "Metal", and the count starts again
    // at 1001.
    zln::current_application().sketchup_version = "16.1.1";
    EXPECT_TRUE(zln::get_skm_files(true));
    EXPECT_EQ("Lev_1,Lev_2,Name,Display_Name,Folder,Name,\r\nMetal,\r\n" + indent + "S-1001,Steel,Metal,Steel.skm,\r\n",
              read_bytes(zln::get_skm_files_csv_name()));
}

TEST(folder_has_skp_files, finds_a_component_at_any_depth_and_follows_no_link_to_a_folder) {
    zln_test::temp_tree tree;
    tree.file("deep/a/b/c/Thing.Skp");
    tree.file("other/readme.txt");
    // The link leads to a folder that does hold a component, so following it would turn the answer
    // for "other" into true.
    std::filesystem::create_directory_symlink(tree.path("deep"), tree.path("other/link"));
    EXPECT_TRUE(zln::folder_has_skp_files(tree.path("deep")));
    EXPECT_FALSE(zln::folder_has_skp_files(tree.path("other")));
    // A folder that does not exist answers false rather than throwing.
    EXPECT_FALSE(zln::folder_has_skp_files(tree.path("missing")));
}

}  // namespace
