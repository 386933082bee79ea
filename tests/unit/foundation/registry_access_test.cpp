/*
 * Checks the registry readers and writers, which come in two forms: one takes a full path starting
 * with a root name, the other a root value and the path below it. The full form checks the path
 * before it uses the store. Failures give the caller's default or 0, and the report argument
 * decides whether some of them are also raised as errors. The tests read the captured traces and
 * errors to tell these cases apart.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/registry/registry.h"
#include "store_fixture.h"
#include "zln/foundation/system/application_hooks.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/system/registry_access.h"

namespace {

using zln::registry_root;

using RegistryAccess = store_test;

// The root name has to match exactly and in upper case, and the part behind it needs a backslash
// between key and value name. In the last row "Software" alone remains, so the root is accepted
// and the second check refuses the path.
TEST_F(RegistryAccess, BadPathsAreRefusedBeforeTheStoreIsAsked) {
    struct path_case {
        const char* path;
        const char* message;
        int traces;  // the two readers and the full-path writer; the writer's twin is silent without report
    };
    const path_case cases[] = {
        {"HKCU\\Software\\Maker\\x", "Registry key must start with HKEY: HKCU\\Software\\Maker\\x", 3},
        {"hkey_current_user\\Software\\x", "Registry key must start with HKEY: hkey_current_user\\Software\\x", 3},
        {"HKEY_USERS\\Software\\x", "Registry key must start with HKEY: HKEY_USERS\\Software\\x", 3},
        {"NoBackslash", "Cannot parse registry key NoBackslash - Key must contain a backslash", 3},
        {"\\HKEY_CURRENT_USER\\x", "Cannot parse registry key \\HKEY_CURRENT_USER\\x - Key must contain a backslash", 3},
        {"HKEY_CURRENT_USER\\Software", "Cannot parse registry key HKEY_CURRENT_USER\\Software - Key must contain a backslash", 2},
    };
    for (const auto& c : cases) {
        // Clearing per row is needed because the traces are counted, and rows may not add to each
        // other.
        capture.clear();
        EXPECT_EQ(zln::get_string_from_registry(c.path, "dflt", false), "dflt") << c.path;
        EXPECT_EQ(zln::get_int_from_registry(c.path, 7, false), 7) << c.path;
        EXPECT_EQ(zln::set_registry_int(c.path, 1, 0), 0) << c.path;
        int found = 0;
        // Each matching line adds 1, so the sum is the number of calls that traced the message.
        for (const auto& line : capture.lines) found += line.find(std::string("REPORT: ") + c.message) != std::string::npos;
        EXPECT_EQ(found, c.traces) << c.path;
        EXPECT_TRUE(capture.errors.empty()) << c.path;
    }
}

// When a machine path starts with upper-case SOFTWARE and is not found, it is tried again below
// WOW6432Node. Mixed-case "Software" gets no second try, and neither does the user's root.
TEST_F(RegistryAccess, TheMachineRootRetriesBelowWow6432NodeOnlyForUpperCaseSoftware) {
    ASSERT_EQ(zln::set_registry_binary("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Vendor\\App\\Bin", "\x01", 1, 1), 1);
    zln::set_registry_string_data(registry_root::local_machine, "SOFTWARE\\WOW6432Node\\Vendor\\App\\Path", "/opt/app", 1);
    // This value exists only to be missed: if the user's root were retried too, the third row
    // would find "/home/app".
    zln::set_registry_string_data(registry_root::current_user, "SOFTWARE\\WOW6432Node\\Vendor\\App\\Path", "/home/app", 1);
    const std::pair<const char*, const char*> cases[] = {
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App\\Path", "/opt/app"},
        {"HKEY_LOCAL_MACHINE\\Software\\Vendor\\App\\Path", "dflt"},
        {"HKEY_CURRENT_USER\\SOFTWARE\\Vendor\\App\\Path", "dflt"},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Vendor\\App\\Path", "/opt/app"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(zln::get_string_from_registry(path, "dflt", true), expected) << path;
    // The retry finds a value here, but it is a binary one, so the integer reader still gives its
    // default.
    EXPECT_EQ(zln::get_int_from_registry("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App\\Bin", 5, true), 5);

    capture.clear();
    EXPECT_EQ(zln::get_string_from_registry("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\x", "d", false), "d");
    int located = 0;
    for (const auto& line : capture.lines)
        located += line.find("REPORT: Cannot locate registry entry: HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\x") != std::string::npos;
    EXPECT_EQ(located, 2);  // once per pass
}

// A value is not converted to the type asked for. The number in brackets is the registry's type, 4
// for a DWORD and 1 for a text; that the stored count is also 4 is a coincidence. With reporting
// on, the text reader raises an error, while the integer reader leaves only a trace.
TEST_F(RegistryAccess, AValueOfAnotherTypeGivesTheDefault) {
    ASSERT_EQ(zln::set_registry_int("HKEY_CURRENT_USER\\Software\\Maker\\Count", 4, 1), 1);
    EXPECT_EQ(zln::get_string_from_registry("HKEY_CURRENT_USER\\Software\\Maker\\Count", "dflt", true), "dflt");
    EXPECT_EQ(capture.error_kind("Cannot parse registry key - Value is not a CString: HKEY_CURRENT_USER\\Software\\Maker\\Count (4)"), 2);

    zln::set_registry_string_data(registry_root::current_user, "Software\\Maker\\Name", "abc", 1);
    capture.clear();
    EXPECT_EQ(zln::get_int_from_registry("HKEY_CURRENT_USER\\Software\\Maker\\Name", 9, true), 9);
    EXPECT_TRUE(capture.has_line("REPORT: Cannot parse registry key - Value is not a DWORD: HKEY_CURRENT_USER: "
                                 "HKEY_CURRENT_USER\\Software\\Maker\\Name (1)"));
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_EQ(zln::get_double_from_registry("HKEY_CURRENT_USER\\Software\\Maker\\Name", 1.5, false), 1.5);
    EXPECT_TRUE(capture.has_line("Cannot parse registry key - Value is not a Double: HKEY_CURRENT_USER: "
                                 "HKEY_CURRENT_USER\\Software\\Maker\\Name (1)"));
    // A text beyond the reader's limit gives the default and not a shortened value.
    zln::set_registry_string_data(registry_root::current_user, "Software\\Maker\\Long", std::string(5000, 'x'), 1);
    EXPECT_EQ(zln::get_string_from_registry("HKEY_CURRENT_USER\\Software\\Maker\\Long", "too long", true), "too long");
}

// Numbers are stored in binary, so -12 keeps its sign and 0.1 comes back exactly. Key and value
// names are found in any case.
TEST_F(RegistryAccess, WritersMakeIntermediateKeysAndNumbersComeBack) {
    EXPECT_EQ(zln::set_registry_int("HKEY_CURRENT_USER\\Software\\A\\B\\C\\n", -12, 1), 1);
    EXPECT_EQ(zln::get_int_from_registry("HKEY_CURRENT_USER\\software\\a\\b\\c\\N", 0, false), -12);
    EXPECT_EQ(zln::set_registry_double("HKEY_CURRENT_USER\\Software\\A\\d", 0.1, 1), 1);  // one level below the first key
    EXPECT_EQ(zln::get_double_from_registry("HKEY_CURRENT_USER\\Software\\A\\d", 0, false), 0.1);
    EXPECT_EQ(zln::set_registry_int_data(registry_root::current_user, "Software\\n", 3, 1), 1);
    EXPECT_EQ(zln::get_int_from_registry("HKEY_CURRENT_USER\\Software\\n", 0, false), 3);
    EXPECT_TRUE(capture.errors.empty());

    // Only keys below the first one are created; the first has to exist already. This failure
    // returns 0 without an error although reporting is on, unlike the missing backslash below.
    EXPECT_EQ(zln::set_registry_int("HKEY_CURRENT_USER\\NoSuchTop\\A\\n", 1, 1), 0);  // the first key cannot be opened
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_EQ(zln::set_registry_int_data(registry_root::current_user, "NoBackslash", 1, 1), 0);
    EXPECT_EQ(capture.error_kind("Cannot parse registry key 'NoBackslash' - Key must contain a backslash"), 2);
    capture.clear();
    EXPECT_EQ(zln::set_registry_int_data(registry_root::current_user, "NoBackslash", 1, 0), 0);
    EXPECT_TRUE(capture.errors.empty());
}

TEST_F(RegistryAccess, BinaryValuesComeBackWithTheirExactLength) {
    // Zeros at the start, inside and at the end show that the length is stored with the data and
    // not taken from a terminator.
    const unsigned char bytes[] = {0, 1, 0, 255, 0};
    ASSERT_EQ(zln::set_registry_binary_data(registry_root::current_user, "Software\\Maker\\Blob", bytes, 5, 1), 1);
    // Starts with a foreign byte to prove that the reader replaces the contents and does not
    // append.
    std::vector<unsigned char> read{9};
    ASSERT_TRUE(zln::get_binary_from_registry("HKEY_CURRENT_USER\\Software\\Maker\\Blob", read, false));
    EXPECT_EQ(read, std::vector<unsigned char>(bytes, bytes + 5));
    EXPECT_FALSE(zln::get_binary_from_registry("HKEY_CURRENT_USER\\Software\\Maker\\None", read, true));
    // A failed read empties the vector, so bytes of an earlier success cannot be mistaken for a
    // result.
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(zln::get_binary_from_registry("HKEY_CURRENT_USER\\Software\\Nowhere\\None", read, false));
    EXPECT_TRUE(capture.has_line("Cannot locate registry entry: HKEY_CURRENT_USER: HKEY_CURRENT_USER\\Software\\Nowhere\\None"));

    // One byte more than a double holds; the reader wants the exact size and gives its default
    // instead of using the first eight.
    const unsigned char nine[9] = {};
    zln::set_registry_binary("HKEY_CURRENT_USER\\Software\\Maker\\Nine", nine, 9, 1);
    EXPECT_EQ(zln::get_double_from_registry("HKEY_CURRENT_USER\\Software\\Maker\\Nine", 2.5, true), 2.5);
}

// The silent first call must not use up the single error, so the second one, with reporting on,
// still shows it. The third has the same path and flag but leaves only a trace.
TEST_F(RegistryAccess, OnlyTheFirstFailedTextWriteIsShownAsAnError) {
    const char* path = "NoSuchTop\\Maker\\x";
    EXPECT_EQ(zln::set_registry_string_data(registry_root::current_user, path, "v", 0), 0);
    EXPECT_EQ(capture.errors.size(), 0u);
    EXPECT_TRUE(capture.has_line("REPORT: Cannot create registry key: NoSuchTop\\Maker\\x: NoSuchTop:  nextpiece could not be opened"));
    EXPECT_EQ(zln::set_registry_string_data(registry_root::current_user, path, "v", 1), 0);
    EXPECT_EQ(capture.error_kind("Cannot create registry key: NoSuchTop\\Maker\\x: NoSuchTop:  nextpiece could not be opened"), 2);
    // Clears what was captured, not the memory that an error has been shown; that lives outside
    // the capture.
    capture.clear();
    EXPECT_EQ(zln::set_registry_string_data(registry_root::current_user, path, "v", 1), 0);
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_TRUE(capture.has_line("REPORT: Cannot create registry key: NoSuchTop\\Maker\\x"));
    EXPECT_EQ(zln::set_registry_string_data(registry_root::current_user, "Software\\Maker\\ok", "v", 1), 1);
}

// The maker's key counts only directly below Software. The first path has another key in between,
// so its text goes to the registry and must not appear in the INI file.
TEST_F(RegistryAccess, TextsUnderTheMakersKeyGoToTheProfileFile) {
    ASSERT_EQ(zln::set_registry_string_data(registry_root::current_user, "Software\\Other\\Zelnor Systems\\Tarnplan\\last_extension",
                                            "registry value", 1),
              1);
    EXPECT_EQ(zln::set_registry_string_data(registry_root::current_user, "SOFTWARE\\Zelnor Systems\\Tarnplan\\last_extension",
                                            ".pdf", 1),
              1);
    EXPECT_EQ(zln_test::read_bytes(tree.path("appdata/Zelnor Systems/Tarnplan.ini")), "[Common]\r\nlast_extension=.pdf\r\n");
    // The plain registry reader does not look into INI files, so it misses the text just written;
    // get_from_registry_both follows the same rule as the writer and finds it.
    EXPECT_EQ(zln::get_string_from_registry("HKEY_CURRENT_USER\\SOFTWARE\\Zelnor Systems\\Tarnplan\\last_extension", "none", true),
              "none");
    EXPECT_EQ(zln::get_from_registry_both("SOFTWARE\\Zelnor Systems\\Tarnplan\\last_extension", ""), ".pdf");
    // Numbers stay in the registry.
    EXPECT_EQ(zln::set_registry_int("HKEY_CURRENT_USER\\Software\\Zelnor Systems\\Tarnplan\\width", 5, 1), 1);
    EXPECT_EQ(zln::get_int_from_registry("HKEY_CURRENT_USER\\Software\\Zelnor Systems\\Tarnplan\\width", 0, false), 5);
}

}  // namespace
