/*
 * Checks a settings store that spreads values over INI files in an application data folder and the
 * registry. A path below the maker's own key is sent to an INI file, while other paths, binary
 * values and one exempt branch go to the registry. Readers try their sources in a fixed order and
 * return the caller's default last. The tests prepare files and registry values through the shared
 * fixture, call the store, and then compare results, raw file bytes and captured trace lines.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "file_size_limit.h"
#include "store_fixture.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/system/registry_access.h"
#include "zln/foundation/system/system_text.h"
#include "zln/foundation/text/format.h"

namespace fs = std::filesystem;
using zln::edition_field;
using zln::registry_root;

namespace {

// Adds to the common fixture the location of the maker's INI files and a checked way to put a text
// in place.
class ProfileStore : public store_test {
protected:
    // Holds as long as the vendor text of the edition is the fixture's; a test that changes the
    // vendor has to build its paths itself.
    std::string profile_path(const std::string& name) { return tree.path("appdata/Zelnor Systems/" + name + ".ini"); }
    // A failed ASSERT leaves only this helper, not the calling test, so the path is printed to
    // tell which setup step went wrong.
    void set_text(registry_root root, const std::string& path, const std::string& value) {
        ASSERT_EQ(zln::set_registry_string_data(root, path, value, 1), 1) << path;
    }
};

// The maker's prefix is matched without regard to case, but the four fixed key names are not:
// "Phone" is read from the Profile file, while "phone" is looked for in the default profile and
// ends at "dflt". Outside the maker's key the user's registry is tried first and then the
// machine's.
TEST_F(ProfileStore, MakersPathsAreReadFromTheCommonSection) {
    // The second "phone" entry is a trap: a lookup of "Phone" has to return the first one, and a
    // lookup of "phone" must not come to this file at all.
    tree.file("appdata/Zelnor Systems/Profile.ini",
              "[Common]\r\nPhone=555 0100\r\nUser Name=Pat\r\nEmail=p@x\r\nCompany=Acme\r\nphone=lower\r\n");
    tree.file("appdata/Zelnor Systems/Tarnplan.ini", "[Common]\r\nk=from tarnplan\r\nempty=\r\n");
    // No expected value names this text, so a reader that picks the file by the folder in the path
    // fails the test.
    tree.file("appdata/Zelnor Systems/Other.ini", "[Common]\r\nk=from other\r\n");
    // The branch below Globals\Azure is exempt from the INI rule although it lies under the
    // maker's key, and its name matches in any case.
    set_text(registry_root::current_user, "Software\\Zelnor Systems\\Profile\\Globals\\Azure\\k", "azure in registry");
    set_text(registry_root::current_user, "SOFTWARE\\Maker\\App\\k", "");
    set_text(registry_root::local_machine, "SOFTWARE\\Maker\\App\\k", "machine");
    set_text(registry_root::local_machine, "SOFTWARE\\WOW6432Node\\Maker32\\App\\k", "wow");
    const std::pair<const char*, const char*> cases[] = {
        {"SOFTWARE\\Zelnor Systems\\Phone", "555 0100"},
        {"SOFTWARE\\Zelnor Systems\\Tarnplan\\User Name", "Pat"},  // the four fixed keys live in "Profile"
        {"SOFTWARE\\Zelnor Systems\\Other\\Email", "p@x"},
        {"SOFTWARE\\Zelnor Systems\\Tarnplan\\Company", "Acme"},
        {"SOFTWARE\\Zelnor Systems\\Tarnplan\\phone", "dflt"},     // case matters for them: read from Tarnplan.ini
        {"SOFTWARE\\Zelnor Systems\\Tarnplan\\k", "from tarnplan"},
        {"software\\ZELNOR SYSTEMS\\Other\\k", "from tarnplan"},   // the default profile, whatever the folder
        {"SOFTWARE\\Zelnor Systems\\Tarnplan\\empty", ""},         // an empty INI value is a value
        {"SOFTWARE\\Zelnor Systems\\Missing\\absent", "dflt"},
        {"Software\\Zelnor Systems\\Profile\\Globals\\AZURE\\k", "azure in registry"},
        {"SOFTWARE\\Maker\\App\\k", "machine"},                    // an empty registry text counts as missing
        {"SOFTWARE\\Maker32\\App\\k", "wow"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(zln::get_from_registry_both(path, "dflt"), expected) << path;
    // Looking up a value must not create a file for the folder named in the path.
    EXPECT_FALSE(fs::exists(profile_path("Missing")));
}

// Only the last part of the path survives as the key in [Common]; the folder before it is dropped.
// Paths with different folders but the same last part therefore share one entry. Reading back by
// the full original path works because the reader drops the same parts.
TEST_F(ProfileStore, MakersPathsAreWrittenToTheDefaultProfileAndReadBackFromIt) {
    const std::pair<const char*, const char*> written[] = {
        {"SOFTWARE\\Zelnor Systems\\Tarnplan\\last_extension", ".csv"},
        {"SOFTWARE\\Zelnor Systems\\Other\\last_folder", "/home/x"},  // a folder other than the edition's
        {"Software\\Zelnor Systems\\ZLN Marvoline\\sdrolm_pdf_pagesize", "A4"},
        {"SOFTWARE\\Zelnor Systems\\top_level", "t"},
    };
    for (const auto& [path, value] : written) set_text(registry_root::current_user, path, value);
    // Written before the bytes are compared, so the comparison also proves that this value did not
    // leak into the INI file.
    set_text(registry_root::current_user, "Software\\Zelnor Systems\\Profile\\Globals\\Azure\\k", "to registry");
    EXPECT_EQ(zln_test::read_bytes(profile_path("Tarnplan")),
              "[Common]\r\nlast_extension=.csv\r\nlast_folder=/home/x\r\nsdrolm_pdf_pagesize=A4\r\ntop_level=t\r\n");
    for (const auto& [path, value] : written) EXPECT_EQ(zln::get_from_registry_both(path, "dflt"), value) << path;
    EXPECT_EQ(zln::get_string_from_registry("HKEY_CURRENT_USER\\Software\\Zelnor Systems\\Profile\\Globals\\Azure\\k", "", true),
              "to registry");
    // The path has to start with the software key itself; a leading backslash is enough to make it
    // a different path.
    EXPECT_FALSE(zln::is_company_registry_path("\\software\\zelnor systems"));
}

// An entry in the INI file wins even when it is no clean number: "12abc" gives 12 and an empty
// value gives 0, not the default 7. The registry is asked only for entries the file lacks, and the
// default comes last.
TEST_F(ProfileStore, ProfileNumbersConvertLikeAtoiAndFallBackToTheRegistry) {
    tree.file("appdata/Zelnor Systems/Profile.ini", "[S]\r\nsuffix=12abc\r\nempty=\r\nneg=-3\r\nratio=0.25\r\n");
    ASSERT_EQ(zln::set_registry_int("HKEY_CURRENT_USER\\Software\\Zelnor Systems\\Profile\\S\\reg", 42, 1), 1);
    ASSERT_EQ(zln::set_registry_double("HKEY_CURRENT_USER\\Software\\Zelnor Systems\\Profile\\S\\regd", 2.5, 1), 1);
    // A text left in the registry by an earlier installation (the maker's paths are written to INI files).
    zln::platform::registry_key key;
    // The two number writes above have already made this key, so opening it for writing is enough.
    ASSERT_EQ(zln::platform::reg_open_key(registry_root::current_user, "Software\\Zelnor Systems\\Profile\\S",
                                          zln::platform::registry_access::write, key),
              zln::platform::registry_status::ok);
    // The size counts the terminator: 13 characters and one zero byte.
    ASSERT_EQ(zln::platform::reg_set_value(key, "regs", zln::platform::reg_sz, "from registry", 14),
              zln::platform::registry_status::ok);
    const std::pair<const char*, int> ints[] = {{"suffix", 12}, {"empty", 0}, {"neg", -3}, {"absent", 7}, {"reg", 42}};
    for (const auto& [key, expected] : ints) EXPECT_EQ(zln::get_profile_int("S", key, 7, true), expected) << key;
    EXPECT_EQ(zln::get_profile_double("S", "ratio", 1, true), 0.25);
    EXPECT_EQ(zln::get_profile_double("S", "regd", 1, true), 2.5);
    EXPECT_EQ(zln::get_profile_string("S", "regs", "d", true), "from registry");
    EXPECT_EQ(zln::get_profile_string("S", "none", "d", true), "d");
    // Missing entries and odd number texts are ordinary cases here, so they must not raise an
    // error even with reporting on.
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_EQ(zln::get_int_from_ini_file("S", "suffix", 5, "Profile"), 12);
    EXPECT_EQ(zln::get_int_from_ini_file("S", "absent", 5, "Profile"), 5);

    zln::write_profile_int("W", "i", -4);
    // Doubles are stored as text with nine digits here, so 1/3 does not come back exactly.
    zln::write_profile_double("W", "d", 1.0 / 3.0);
    zln::write_profile_string("W", "s", "text");
    EXPECT_NE(zln_test::read_bytes(profile_path("Profile")).find("[W]\r\ni=-4\r\nd=0.333333333\r\ns=text\r\n"), std::string::npos);
}

// An empty file name selects the edition's folder name as profile, or "Profile" when that is empty
// too. The choice is made on each call, so changing the edition text in between moves the next
// write to another file.
TEST_F(ProfileStore, TheDefaultProfileIsTheFolderNameOrProfile) {
    zln::write_string_to_ini_file("S", "k", "tarnplan", "");
    EXPECT_EQ(zln_test::read_bytes(profile_path("Tarnplan")), "[S]\r\nk=tarnplan\r\n");
    zln::set_edition_text(edition_field::folder_name, "");
    zln::write_int_to_ini_file("S", "k", 5, "");
    EXPECT_EQ(zln_test::read_bytes(profile_path("Profile")), "[S]\r\nk=5\r\n");
    // Numbers are kept as text, so the string reader can read what the int writer stored.
    EXPECT_EQ(zln::get_string_from_ini_file("S", "k", "d", ""), "5");
    EXPECT_TRUE(capture.has_line("get_string_from_ini_file: " + profile_path("Profile") + ": [S] k: 5"));
}

// The vendor text becomes one folder name: separators turn into '-', a colon into '@', and each
// ".." shrinks to one dot, so "../../evil" gives ".-.-evil". A vendor of only dots leaves no
// folder, and the file then lies directly in the application data folder.
TEST_F(ProfileStore, TheCompanyWordCannotLeaveTheApplicationDataFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"Zelnor Systems", "Zelnor Systems/"},
        {"../../evil", ".-.-evil/"},
        {"..", ""},
        {"a/b\\c:d", "a-b-c@d/"},
        {"", ""},
    };
    for (const auto& [vendor, folder] : cases) {
        zln::set_edition_text(edition_field::vendor, vendor);
        EXPECT_EQ(zln::get_profile_folder(), tree.path("appdata/") + folder) << vendor;
        zln::write_string_to_ini_file("S", "k", "v", "P");
        // Checks the folder through a real write as well, since the name returned above and the
        // place used by the writer have to agree.
        EXPECT_TRUE(fs::exists(tree.path("appdata/") + folder + "P.ini")) << vendor;
    }
    EXPECT_FALSE(fs::exists(tree.path("evil")));
}

// Writer and reader have to resolve an empty file name to the same file; otherwise the value would
// not come back.
TEST_F(ProfileStore, PlainIniFilesShareOneDefaultName) {
    zln::set_edition_text(edition_field::display_name, "Tarnplan Pro");
    zln::write_private_profile_string("S", "k", "v", "");
    EXPECT_EQ(zln::get_private_profile_string("S", "k", "d", ""), "v");
    EXPECT_TRUE(fs::is_regular_file(tree.path("appdata/zln_system/Tarnplan")));
    std::string file = tree.path("other.ini");
    zln::write_private_profile_string("S", "k", "w", file);
    // Section and key were written in the other case, so this read proves that both are matched
    // without regard to case.
    EXPECT_EQ(zln::get_private_profile_string("s", "K", "d", file), "w");
    EXPECT_EQ(zln::get_private_profile_string("S", "k", "d", tree.path("none.ini")), "d");
    EXPECT_FALSE(fs::exists(tree.path("none.ini")));
}

TEST_F(ProfileStore, AnUnchangedValueLeavesTheFileAlone) {
    zln::write_profile_string("Globals", "s", "same");
    // A rewrite puts a new file in place of the old one and so changes the inode number. Equal
    // numbers show that the second write was skipped, which a time stamp might be too coarse to
    // tell.
    struct stat before {}, after {};
    stat(profile_path("Profile").c_str(), &before);
    zln::write_profile_string("Globals", "s", "same");
    stat(profile_path("Profile").c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

// Binary data has no INI form, so neither the write nor the reads may create the profile file. The
// 1 at the end of the trace line tells that the value was found.
TEST_F(ProfileStore, BinaryProfileValuesLiveInTheRegistry) {
    const unsigned char bytes[] = {1, 0, 2};
    zln::write_profile_binary("Window", "placement", bytes, 3);
    std::vector<unsigned char> read;
    EXPECT_TRUE(zln::get_profile_binary("Window", "placement", read, true));
    EXPECT_EQ(read, std::vector<unsigned char>(bytes, bytes + 3));
    EXPECT_TRUE(capture.has_line("GET PROFILE BINARY: HKEY_CURRENT_USER\\Software\\Zelnor Systems\\Profile\\Window\\placement: 1"));
    EXPECT_FALSE(zln::get_profile_binary("Window", "missing", read, true));
    EXPECT_FALSE(fs::exists(profile_path("Profile")));
}

// The sources are filled from the weakest to the strongest, and each new one has to hide those
// before it: setup information, registered organization, the Company entry of the profile, and
// last the application's own global.
TEST_F(ProfileStore, UserCompanyFallsThroughToTheRegisteredOrganization) {
    EXPECT_EQ(zln::get_user_company(), "");
    set_text(registry_root::current_user, "SOFTWARE\\Microsoft\\MS Setup (ACME)\\User Info\\DefCompany", "Setup Co");
    EXPECT_EQ(zln::get_user_company(), "Setup Co");
    set_text(registry_root::local_machine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\RegisteredOrganization", "Org");
    EXPECT_EQ(zln::get_user_company(), "Org");
    tree.file("appdata/Zelnor Systems/Profile.ini", "[Common]\r\nCompany=Acme\r\n");
    EXPECT_EQ(zln::get_user_company(), "Acme");
    zln::get_application_hooks().string_global = [](const std::string& name) {
        return name == "scomm_company" ? std::string("From Global") : std::string();
    };
    EXPECT_EQ(zln::get_user_company(), "From Global");
}

TEST_F(ProfileStore, SupportInformationBlockMatchesTheFixture) {
    env.set("TZ", "UTC");
    // The C library keeps its zone data until told otherwise, so a changed TZ needs this call
    // before local times follow it.
    tzset();
    // A fixed clock, without which the block would differ from the stored text on every run.
    zln::current_time_source() = [] { return std::time_t{1678801530}; };
    zln::get_application_hooks().version_date_text = [] { return std::string("October 19, 2017"); };
    const std::pair<edition_field, const char*> edition[] = {
        {edition_field::display_name, "Tarnplan Pro"}, {edition_field::version_text, "20.1"},
        {edition_field::build_code, "B77"},            {edition_field::product_code, "TP"},
        {edition_field::short_code, "tp"},             {edition_field::version_version, "2010"},
        {edition_field::sketchup_version, "23.0.1"},
    };
    for (const auto& [field, value] : edition) zln::set_edition_text(field, value);
    tree.file("appdata/Zelnor Systems/Profile.ini",
              "[Common]\r\nCompany=Acme Build\r\nPhone=555 0100\r\nUser Name=Windows User\r\nEmail=Pat@Example.COM\r\n");
    set_text(registry_root::local_machine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\RegisteredOwner", "Pat Owner");
    set_text(registry_root::local_machine, "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName\\ComputerName",
             "drafting-pc");

    std::string block = zln::get_support_information();
    // Clock and zone are restored before the first check, because a failing ASSERT below would
    // leave the test and skip any later cleanup.
    zln::current_time_source() = nullptr;
    env.set("TZ", std::nullopt);
    tzset();
    std::string expected = zln_test::read_bytes(std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/support_information.txt");
    auto windows = expected.find("@WINDOWS@");  // the running system's own version line
    ASSERT_NE(windows, std::string::npos);
    // 9 is the length of the "@WINDOWS@" mark; this one line depends on the machine and cannot be
    // stored in the fixture.
    expected.replace(windows, 9, zln::get_windows_version_text());
    EXPECT_EQ(block, expected);
}

// Scope 2 ties a global to the profile: setting it writes the file at once.
TEST_F(ProfileStore, TheGlobalsKeepProfileSavedValuesInTheStore) {
    zln::global_variables().remove_all();
    zln::set_global_int_value("iwidth", 12, 2);
    EXPECT_EQ(zln_test::read_bytes(profile_path("Profile")), "[Globals]\r\niwidth=12\r\n");
    // Empties the table in memory, so the 12 found next can only come from the file. The last call
    // does the same so that later tests start without this global.
    zln::global_variables().remove_all();
    EXPECT_EQ(zln::global_variables().find_global("iwidth", 2, 0)->get_int_value(), 12);
    zln::global_variables().remove_all();
}

}  // namespace

namespace {

// A full disk: every entry of a save fails alike, one error line tells it for the file and its cause,
// and the file on disk keeps what it held.
TEST_F(ProfileStore, AWriteThatFailsIsReportedOncePerFileAndCauseAndLeavesTheFileWhole) {
    const std::string old = "[Globals]\r\nkept=1\r\n";
    tree.file("appdata/Zelnor Systems/Profile.ini", old);
    {
        // The limit equals the size of the old file, so any longer version fails to be written. It
        // ends with the block, before the file is read back.
        zln_test::file_size_limit full_disk(old.size());
        // Forty different keys make forty separate attempts, each of which fails for the same
        // cause.
        for (int n = 0; n < 40; ++n) zln::write_profile_string("Globals", zln::format("s_value_%d", n), "text");
    }
    EXPECT_EQ(zln_test::read_bytes(profile_path("Profile")), old);
    // Counting instead of searching catches both mistakes: a failure that is never told and one
    // that is told for every entry.
    int reports = 0;
    for (const auto& [kind, text] : capture.errors) {
        if (text.find("Cannot write the profile file " + profile_path("Profile") + ": File too large") == std::string::npos)
            continue;
        ++reports;
        EXPECT_EQ(kind, 2);
    }
    EXPECT_EQ(reports, 1);
    // The new content goes to a side file with ".new-" in its name first; a failed write has to
    // remove it again.
    for (const auto& entry : fs::directory_iterator(tree.path("appdata/Zelnor Systems")))
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();

    // A text with a line end is refused by the engine, which is no disk failure.
    capture.clear();
    zln::write_profile_string("Globals", "two_lines", "a\nb");
    EXPECT_TRUE(capture.errors.empty());
}

}  // namespace
