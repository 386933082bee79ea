/*
 * Exercises the lookup of per-user, temporary, application and product folders against real
 * directories in a temporary tree. Environment variables choose the root folders, while hooks
 * supply the module path, the override folder and the program's globals. Hooks, edition texts and
 * folder caches outlive a single test, so the fixture resets hooks and caches on both sides of
 * every test body. Several tests change a variable or hook halfway through and call the same
 * getter again, so the order of statements inside a body matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "trace_capture.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/system/registry_access.h"
#include "platform/folders/known_folders.h"

namespace fs = std::filesystem;
using zln::edition_field;

namespace {

// Members are destroyed in reverse order after TearDown, so the trace capture and the environment
// override go before the tree whose paths they used.
class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        zln::reset_application_hooks();
        zln::reset_folder_caches();
        // Each variable gets a folder of the same name in the tree, which keeps the tests out of
        // the user's real folders. ZLN_COMMON_APPDATA and ZLN_REGISTRY are not covered here, so a
        // test that depends on them has to set them itself.
        for (const char* name : {"ZLN_APPDATA", "ZLN_LOCALAPPDATA", "ZLN_DOCUMENTS", "ZLN_PROGRAM_FILES", "ZLN_TEMP"})
            env.set(name, tree.path(name));
    }
    void TearDown() override {
        zln::reset_application_hooks();
        zln::reset_folder_caches();
    }
    // The lambda keeps its own copy of the path, so the hook stays valid after the argument is
    // gone. Folder caches are left alone; a test that wants them emptied calls the reset itself.
    void use_module_file(const std::string& path) {
        zln::get_application_hooks().module_file_path = [path] { return path; };
    }

    zln_test::temp_tree tree;
    zln_test::environment_override env;
    zln_test::trace_capture capture;
};

TEST_F(Folders, KnownFoldersComeFromTheirVariablesThenXdgThenHome) {
    EXPECT_EQ(zln::get_appdata_folder(), tree.path("ZLN_APPDATA"));
    EXPECT_TRUE(fs::is_directory(tree.path("ZLN_APPDATA")));  // made when missing
    EXPECT_EQ(zln::get_local_appdata_folder(), tree.path("ZLN_LOCALAPPDATA"));
    EXPECT_EQ(zln::get_my_documents_folder(), tree.path("ZLN_DOCUMENTS"));

    // HOME is the last resort, so it is set before the variables that take precedence over it are
    // removed. No cache reset follows, which means the getters have to notice changed variables by
    // themselves.
    env.set("HOME", tree.path("home"));
    for (const char* name : {"ZLN_APPDATA", "ZLN_LOCALAPPDATA", "ZLN_DOCUMENTS", "ZLN_PROGRAM_FILES", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
        env.set(name, std::nullopt);
    EXPECT_EQ(zln::get_appdata_folder(), tree.path("home/.config"));
    EXPECT_EQ(zln::get_local_appdata_folder(), tree.path("home/.local/share"));
    EXPECT_EQ(zln::get_my_documents_folder(), tree.path("home/Documents"));
    // XDG_CONFIG_HOME now wins over HOME, and its trailing slash is dropped from the result.
    env.set("XDG_CONFIG_HOME", tree.path("xdg_config/"));
    EXPECT_EQ(zln::get_appdata_folder(), tree.path("xdg_config"));
    EXPECT_EQ(zln::get_program_files(), "/opt");
}

// A relative folder means the one below the current folder when it is first read, and keeps meaning it
// after the current folder changes, so files named from it later (a file name relative to the
// application folder, the converter's arguments) land in the same place.
TEST_F(Folders, RelativeFolderVariablesAreTakenAgainstTheCurrentFolderOnceForAll) {
    // Relative texts are unique to this tree: a text once resolved keeps its folder for the process.
    std::string relative = "rel_" + fs::path(tree.root).filename().string();
    std::string here = tree.folder("here");
    std::string elsewhere = tree.folder("elsewhere");
    // The current folder belongs to the whole process. This object must be declared before the
    // first change, because it records the folder when it is constructed; its destructor then
    // restores it on every way out of the body, before the fixture's tree is destroyed.
    struct back_to_start {
        fs::path folder = fs::current_path();
        ~back_to_start() { fs::current_path(folder); }
    } restore;
    const std::pair<const char*, zln::platform::known_folder> cases[] = {
        {"ZLN_APPDATA", zln::platform::known_folder::appdata},
        {"ZLN_LOCALAPPDATA", zln::platform::known_folder::local_appdata},
        {"ZLN_COMMON_APPDATA", zln::platform::known_folder::common_appdata},
        {"ZLN_DOCUMENTS", zln::platform::known_folder::documents},
        {"ZLN_PROGRAM_FILES", zln::platform::known_folder::program_files},
        {"ZLN_REGISTRY", zln::platform::known_folder::registry},
        {"ZLN_TEMP", zln::platform::known_folder::temp_root},
    };
    fs::current_path(here);
    for (const auto& [name, which] : cases) {
        // The text holds a "/./" and a trailing slash, so the expected path also proves that both
        // are cleaned away: "rel_x/./ZLN_TEMP/" read in "here" becomes "here/rel_x/ZLN_TEMP". This
        // first read is what ties the relative text to "here".
        env.set(name, relative + "/./" + name + "/");
        EXPECT_EQ(zln::platform::get_known_folder_path(which), here + "/" + relative + "/" + name) << name;
    }
    // The variables keep their texts and only the current folder moves. A lookup that resolved the
    // text afresh would now answer with a path below "elsewhere".
    fs::current_path(elsewhere);
    for (const auto& [name, which] : cases)
        EXPECT_EQ(zln::platform::get_known_folder_path(which), here + "/" + relative + "/" + name) << name << " moved";
    // Paths built on top of the known folders have to keep the first base too, both for a file
    // named from the application data folder and for the per-user folder below the temporary root.
    EXPECT_EQ(zln::get_full_file_name("", "", zln::get_appdata_folder() + "/x.txt"), here + "/" + relative + "/ZLN_APPDATA/x.txt");
    EXPECT_EQ(zln::get_temporary_directory(), here + "/" + relative + "/ZLN_TEMP/zln-" + std::to_string(getuid()) + "/");
}

// A missing program files folder is reported as an error, yet its path is still returned, so
// callers get the configured location and not an empty text.
TEST_F(Folders, ProgramFilesThatDoNotExistAreReported) {
    env.set("ZLN_PROGRAM_FILES", tree.path("nowhere"));
    EXPECT_EQ(zln::get_program_files(), tree.path("nowhere"));
    EXPECT_EQ(capture.error_kind("Cannot find Program Files"), 2);
}

TEST_F(Folders, TemporaryFolderIsPrivateToTheUserAndEndsInASeparator) {
    std::string expected = tree.path("ZLN_TEMP/zln-" + std::to_string(getuid()));
    EXPECT_EQ(zln::get_temporary_directory(), expected + "/");
    // lstat looks at the entry itself, where stat would follow a link and describe its target.
    struct stat info {};
    ASSERT_EQ(lstat(expected.c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode holds as well.
    // 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The second call has to examine the folder again even if the path is already known; returning
    // a remembered text alone would leave the mode at 0755. The correction is silent, as the empty
    // error list shows.
    chmod(expected.c_str(), 0755);  // loosened by someone: tightened again
    EXPECT_EQ(zln::get_temporary_directory(), expected + "/");
    ASSERT_EQ(lstat(expected.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(capture.errors.empty());
}

// The link takes the exact name the getter would use, so it must exist before the first call.
// Following it would put temporary files into a folder chosen by whoever made the link. The getter
// instead reports an error and answers with a different folder that starts with the same prefix.
TEST_F(Folders, APlantedLinkInPlaceOfTheTemporaryFolderIsRefused) {
    env.set("ZLN_TEMP", tree.folder("shared_tmp"));
    std::string planted = tree.folder("attacker");
    fs::create_directory_symlink(planted, tree.path("shared_tmp/zln-" + std::to_string(getuid())));
    std::string folder = zln::get_temporary_directory();
    EXPECT_EQ(capture.error_kind("Cannot create temporary folder: "), 2);
    // rfind with position 0 can match only at the start, so this is a test for the prefix. The
    // next check makes sure the name is not the linked one.
    EXPECT_EQ(folder.rfind(tree.path("shared_tmp/zln-"), 0), 0u) << folder;
    EXPECT_NE(folder, tree.path("shared_tmp/zln-" + std::to_string(getuid())) + "/");
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(zln::get_temporary_directory(), folder);  // the same fallback for the rest of the process
}

// A temporary folder that cannot be made is told once, with the system's reason; the files that then
// fail in it add no message of their own.
TEST_F(Folders, ATemporaryFolderThatCannotBeMadeIsToldOnceWithTheReason) {
    // One way of making the folder creation fail, with the system's reason expected at the end of
    // the message. A case whose applies is false is skipped.
    struct unmakable_case {
        const char* what;
        std::string root;
        const char* reason;
        bool applies;
    };
    tree.file("a_file");
    std::string read_only = tree.folder("read_only");
    // Without the owner's write permission nothing can be created inside, though the folder can
    // still be listed and entered.
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::owner_exec);
    const unmakable_case cases[] = {
        {"below a regular file", tree.path("a_file/temp"), "Not a directory", true},
        // The superuser may write into any folder.
        {"below a read-only folder", read_only + "/temp", "Permission denied", geteuid() != 0},
    };
    for (const auto& c : cases) {
        if (!c.applies) continue;
        // Errors are cleared for each case, so the exact comparison and the count of one below
        // concern this root only.
        capture.clear();
        env.set("ZLN_TEMP", c.root);
        std::string folder = zln::get_temporary_directory();
        std::string told = "Cannot create temporary folder: " + c.root + "/zln-" + std::to_string(getuid()) + ": " + c.reason;
        EXPECT_EQ(capture.errors, (std::vector<std::pair<int, std::string>>{{2, told}})) << c.what;
        EXPECT_TRUE(zln::is_in_unusable_temporary_folder(folder + "x.csv")) << c.what;

        // The failed open still writes its own line to the trace but must not add an error,
        // because the cause was already told when the folder was requested. Asking for the folder
        // again must not repeat the message either.
        zln::cl_output_file file;
        EXPECT_FALSE(file.open(folder + "x.csv", 0)) << c.what;
        EXPECT_EQ(zln::get_temporary_directory(), folder) << c.what;
        EXPECT_EQ(capture.errors.size(), 1u) << c.what << ": told once";
        EXPECT_TRUE(capture.has_line("Cannot create file: '" + folder + "x.csv'")) << c.what << ": logged";
    }
    // Being unusable is not a lasting state of the process: once the variable names a root that
    // works, files in the new folder are no longer treated as lost.
    env.set("ZLN_TEMP", tree.path("usable"));
    std::string usable = zln::get_temporary_directory();
    EXPECT_FALSE(zln::is_in_unusable_temporary_folder(usable + "x.csv")) << "usable again";
}

// The order is the override, the support folder relative to the module folder, the module folder
// itself, then the "Program Files (x86)" twin of the module's path. A candidate counts only if it
// contains a folder named appl. With module "inst/bin/lib.so" and support folder "../share",
// "inst/bin/../share/" is chosen when "inst/share/appl" exists; the ".." stays in the result.
TEST_F(Folders, ApplicationFolderSearchOrder) {
    struct search_case {
        const char* name;
        std::vector<std::string> appl_folders;  // below the tree
        std::string module_file;
        std::string support_folder;
        std::string override_folder;
        std::string expected;  // below the tree
    };
    const search_case cases[] = {
        {"override holding appl", {"ovr/appl", "inst/bin/appl"}, "inst/bin/lib.so", "", "ovr", "ovr"},
        {"override without appl is ignored", {"inst/bin/appl"}, "inst/bin/lib.so", "", "ovr", "inst/bin/"},
        {"support folder before the module folder", {"inst/appl", "inst/bin/appl"}, "inst/bin/lib.so", "..\\", "", "inst/bin/../"},
        {"support folder without its separator", {"inst/share/appl", "inst/bin"}, "inst/bin/lib.so", "../share", "", "inst/bin/../share/"},
        {"module folder itself", {"inst/bin/appl"}, "inst/bin/lib.so", "../", "", "inst/bin/"},
        {"the x86 program files", {"Program Files (x86)/M/appl"}, "Program Files/M/lib.so", "", "", "Program Files (x86)/M/"},
    };
    for (const auto& c : cases) {
        // A folder found in the previous case would otherwise be remembered and returned, and the
        // previous override would still be in force.
        zln::reset_application_hooks();
        zln::reset_folder_caches();
        for (const auto& folder : c.appl_folders) tree.folder(folder);
        use_module_file(tree.path(c.module_file));
        zln::set_edition_text(edition_field::support_folder, c.support_folder);
        // An empty override means there is none, so it is kept empty and not turned into a path in
        // the tree.
        std::string override_folder = c.override_folder.empty() ? "" : tree.path(c.override_folder);
        zln::get_application_hooks().application_folder_override = [override_folder] { return override_folder; };
        EXPECT_EQ(zln::get_application_folder(), tree.path(c.expected)) << c.name;
        // The tree is emptied so that an appl folder made for one case cannot satisfy the search
        // of the next. The root is made again because the following case creates its folders below
        // it.
        fs::remove_all(tree.root);
        fs::create_directories(tree.root);
    }
}

TEST_F(Folders, ApplicationFolderIsCachedAndAMissingApplFolderIsAnErrorOnlyAfterOneWasFound) {
    tree.folder("inst/bin/appl");
    use_module_file(tree.path("inst/bin/lib.so"));
    EXPECT_EQ(zln::get_application_folder(), tree.path("inst/bin/"));
    // The folder found is also stored in the edition texts, where other code can read it.
    EXPECT_EQ(zln::edition_text(edition_field::application_folder), tree.path("inst/bin/"));

    use_module_file(tree.path("other/lib.so"));
    // Resetting the folder caches does not forget the application folder. It stays in use for as
    // long as its appl folder exists, even though the module path now points elsewhere.
    zln::reset_folder_caches();
    EXPECT_EQ(zln::get_application_folder(), tree.path("inst/bin/"));  // the cache still holds appl

    // With the remembered folder gone the search runs again and ends at the module folder,
    // although "other/appl" does not exist. Losing a folder that had been found counts as an
    // error.
    fs::remove_all(tree.path("inst"));
    EXPECT_EQ(zln::get_application_folder(), tree.path("other/"));
    EXPECT_TRUE(capture.has_line("Application appl folder not found: " + tree.path("other/appl")));
    EXPECT_EQ(capture.error_kind("Application appl folder not found: " + tree.path("other/appl")), 2);

    // Resetting the hooks also forgets that a folder was ever found, so the same missing appl
    // folder now leaves only a trace line. The reset removes the module path hook as well, which
    // is why it is set again.
    zln::reset_application_hooks();
    use_module_file(tree.path("other/lib.so"));
    capture.clear();
    zln::get_application_folder();
    EXPECT_TRUE(capture.has_line("Application appl folder not found"));
    EXPECT_TRUE(capture.errors.empty());
}

// Only a last folder starting with "bin_" is dropped, whatever its case; a plain "bin" stays part
// of the result. Backslashes come out as forward slashes. No reset happens between the rows, so
// each new module path must take effect at once.
TEST_F(Folders, InstallationFolderDropsTheBinSuffixInAnyCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/Maker/Tool/bin_vyq/lib.so", "/opt/Maker/Tool"},
        {"/opt/Maker/Tool/BIN_OV3/lib.so", "/opt/Maker/Tool"},
        {"/opt/Maker/Tool/bin/lib.so", "/opt/Maker/Tool/bin"},
        {"C:\\Program Files\\Maker\\Tool\\bin_Vyq\\lib.dll", "C:/Program Files/Maker/Tool"},
    };
    for (const auto& [module, expected] : cases) {
        use_module_file(module);
        EXPECT_EQ(zln::get_installation_folder(), expected);
    }
    // Without a module path the folder is put together from program files, vendor and folder name.
    // The product location then gives this same folder, whatever names it is asked for.
    use_module_file("");
    zln::reset_folder_caches();
    zln::set_edition_text(edition_field::vendor, "Maker");
    zln::set_edition_text(edition_field::folder_name, "Tool");
    EXPECT_EQ(zln::get_installation_folder(), tree.path("ZLN_PROGRAM_FILES") + "/Maker/Tool");
    EXPECT_EQ(zln::get_product_location("Other", "Product"), tree.path("ZLN_PROGRAM_FILES") + "/Maker/Tool");
}

TEST_F(Folders, TheRegistryNamesTheProductLocation) {
    // The registry is moved into the tree before the write, so the stored value ends with the
    // test.
    env.set("ZLN_REGISTRY", tree.path("registry"));
    // The value name joins the product with "_location" below the vendor's key, which is how the
    // lookup by "Maker" and "Tool" finds it. The test stops here if the write fails, since the
    // lookup would then prove nothing.
    ASSERT_EQ(zln::set_registry_string_data(zln::registry_root::local_machine, "SOFTWARE\\Maker\\Tool_location",
                                            "/srv/maker/tool", 1),
              1);
    EXPECT_EQ(zln::get_product_location("Maker", "Tool"), "/srv/maker/tool");
}

TEST_F(Folders, DllFolderIsTheOwnModulesFolder) {
    zln::reset_application_hooks();
    std::string folder = zln::get_dll_folder();
    EXPECT_FALSE(folder.empty());
    // Joining the folder with the module's own file name must lead to an existing file, which ties
    // the result to the module that is really loaded.
    EXPECT_TRUE(fs::exists(folder + "/" + fs::path(zln::get_own_module_file_path()).filename().string()));
}

// Absolute names ignore the application folder and are only tidied: "/abs//x" loses a slash, while
// the leading pair of a server name is kept. Relative names go below the application folder. A
// word adds "appl/<word>/" first and the sub-folder follows it, so "images", "tplan" and "x.png"
// give "appl/tplan/images/x.png".
TEST_F(Folders, FullFileNames) {
    tree.folder("inst/appl");
    use_module_file(tree.path("inst/lib.so"));
    std::string app = tree.path("inst/");
    struct name_case {
        const char* sub_folder;
        const char* appl_word;
        const char* name;
        std::string expected;
    };
    const name_case cases[] = {
        {"", "", "C:\\data\\x.txt", "C:/data/x.txt"},
        {"", "", "\\\\server\\share\\x", "//server/share/x"},
        {"", "", "/abs//x", "/abs/x"},
        {"", "", "dialogs/main.dcl", app + "dialogs/main.dcl"},
        {"", "", "settings.ini", app + "settings.ini"},
        {"", "tplan", "x.png", app + "appl/tplan/x.png"},
        {"images", "tplan", "x.png", app + "appl/tplan/images/x.png"},
        {"sub\\dir", "", "a.txt", app + "sub/dir/a.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(zln::get_full_file_name(c.sub_folder, c.appl_word, c.name), c.expected) << c.name;

    // An override stored without its trailing separator still gives a separator before the name.
    std::string override_folder = tree.folder("custom");
    // An override counts only when it holds an appl folder, so without this line the names would
    // still be built on "inst/".
    tree.folder("custom/appl");
    zln::get_application_hooks().application_folder_override = [override_folder] { return override_folder; };
    EXPECT_EQ(zln::get_full_file_name("", "", "foo.txt"), override_folder + "/foo.txt");
    EXPECT_EQ(zln::get_full_file_name("", "w", "foo.txt"), override_folder + "/appl/w/foo.txt");
}

TEST_F(Folders, ProductFoldersAreMadeBelowTheirRoots) {
    zln::set_edition_text(edition_field::folder_name, "Tarnplan");
    EXPECT_EQ(zln::get_appdata_zln_folder(), tree.path("ZLN_APPDATA/ZLN"));
    EXPECT_EQ(zln::get_appdata_product_folder(), tree.path("ZLN_APPDATA/Tarnplan"));
    EXPECT_EQ(zln::get_my_documents_product_folder(), tree.path("ZLN_DOCUMENTS/Tarnplan"));
    EXPECT_EQ(zln::get_my_documents_zln_folder(), tree.path("ZLN_DOCUMENTS/ZLN"));
    // Nothing in this test creates these folders directly, so their existence shows that the
    // getters made them.
    for (const char* folder : {"ZLN_APPDATA/ZLN", "ZLN_APPDATA/Tarnplan", "ZLN_DOCUMENTS/Tarnplan", "ZLN_DOCUMENTS/ZLN"})
        EXPECT_TRUE(fs::is_directory(tree.path(folder))) << folder;
}

TEST_F(Folders, ProjectAndReportsFoldersFollowTheirGlobals) {
    zln::set_edition_text(edition_field::folder_name, "Tarnplan");
    std::map<std::string, std::string> texts;
    int save_reports_to = 0;
    auto& hooks = zln::get_application_hooks();
    // Both hooks refer to locals of this body, so each change below is seen by the next call. No
    // folder may be requested after the body ends until TearDown has removed the hooks.
    hooks.string_global = [&](const std::string& name) { return texts[name]; };
    hooks.int_global = [&](const std::string& name) { return name == "icomm_save_reports_to" ? save_reports_to : 0; };

    EXPECT_EQ(zln::get_reports_folder(), tree.path("ZLN_DOCUMENTS"));
    save_reports_to = 1;
    EXPECT_EQ(zln::get_reports_folder(), tree.path("ZLN_APPDATA/Tarnplan/Reports"));
    // Only the parent "projects" is made here, so the project folder and its Reports folder have
    // to be created on demand. The save setting is still 1, which shows that a project folder
    // takes precedence over it.
    texts["scomm_project_folder"] = tree.path("projects/p1");
    tree.folder("projects");
    EXPECT_EQ(zln::get_project_folder(), tree.path("projects/p1"));
    EXPECT_EQ(zln::get_reports_folder(), tree.path("projects/p1/Reports"));
    EXPECT_TRUE(fs::is_directory(tree.path("projects/p1/Reports")));

    // A regular file stands where a parent folder is needed, so the Reports folder cannot be made.
    // The answer is then empty, with an error, and no other folder is substituted.
    texts["scomm_project_folder"] = tree.file("blocker") + "/p";
    EXPECT_EQ(zln::get_reports_folder(), "");
    EXPECT_EQ(capture.error_kind("Cannot create Reports folder"), 2);
}

}  // namespace
