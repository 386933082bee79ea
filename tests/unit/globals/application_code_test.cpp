/*
 * Checks the texts by which the application identifies itself and its machine: application code,
 * edition name, computer name and the version line of a binary, and also the command that opens
 * the support dialog. The codes follow a global variable and the computer name follows the
 * registry, both of which the base fixture makes fresh for each test. The version tests read built
 * binaries and small files written to a temporary folder, and compare whole texts, spacing
 * included. The dialog test swaps in a loader of its own to see what would be opened.
 */
#include "zln/foundation/system/application_code.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/foundation/text/ascii_text.h"
#include "zln/foundation/system/registry_access.h"
#include "globals_fixture.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

TEST_F(GlobalsTest, ApplicationCodeAndEditionFollowTheQadroGlobal) {
    EXPECT_EQ("QJ19qjd", get_application_code_base());
    EXPECT_EQ("QJ19qjd", get_application_code());
    EXPECT_EQ("ZlTools", get_edition_name());
    // Both codes and the edition name must follow the global at the next call, so none of them may
    // be kept from the calls above.
    table().set_global_bool("btplan_is_qadro_5d", true, 0);
    EXPECT_EQ("QJ19qd5", get_application_code_base());
    EXPECT_EQ("QJ19qd5", get_application_code());
    EXPECT_EQ("Qadro_5D", get_edition_name());
}

TEST_F(GlobalsTest, ComputerNameComesFromTheRegistryInUpperCase) {
    char host[256] = "";
    // The size passed is one less than the buffer, which is zero-filled, so the name stays
    // terminated even if it is cut short.
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(to_upper_ascii(host), get_computer_name()) << "the registry is seeded from the system";
    ASSERT_EQ(1, set_registry_string_data(
                     registry_root::local_machine,
                     "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName\\ComputerName",
                     "build-host7", 1));
    EXPECT_EQ("BUILD-HOST7", get_computer_name());
}

// folder and write_file hide the base fixture's members of the same names. This folder is one
// fixed directory shared by the tests of this class, not a fresh one per test, so files from an
// earlier run may still be there.
class VersionTest : public GlobalsTest {
protected:
    void SetUp() override {
        GlobalsTest::SetUp();
        folder = fs::path(std::getenv("ZLN_TEMP")) / "version";
        fs::create_directories(folder);
    }
    std::string write_file(const char* name, const std::string& bytes) {
        auto path = folder / name;
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when its path is returned. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path folder;
};

TEST_F(VersionTest, LibraryAndConverterCarryTheirVersionRecord) {
    std::string library = std::string(ZLN_BINARY_DIR) + "/lib/ZLN_Tarnplan_20_2010.so";
    std::string converter = std::string(ZLN_BINARY_DIR) + "/bin/quillpress";
    EXPECT_EQ("ZLN_Tarnplan_20_2010.so 11.0.0.19", get_application_version(library, true));
    EXPECT_EQ("quillpress   11.0.0.19", get_application_version(converter, true));
    std::string backslashed = library;
    // A path with backslashes must find the same file, and the text still shows only the file
    // name.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_EQ("ZLN_Tarnplan_20_2010.so 11.0.0.19", get_application_version(backslashed, true));

    auto copy = folder / "copy_of_quillpress";
    // Overwriting is needed because the copy from an earlier run may still be in the shared
    // folder.
    fs::copy_file(converter, copy, fs::copy_options::overwrite_existing);
    // A fixed time, so that a run crossing midnight still finds the date it expects.
    std::time_t written = 1678801530;
    fs::last_write_time(copy, fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(written)));
    std::tm local{};
    // The expected date is worked out in local time, so the test holds in whatever time zone it
    // runs.
    localtime_r(&written, &local);
    std::string date = format("%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    EXPECT_EQ("copy_of_quillpress   Ver: 11.0.0.19    " + date, get_application_version(copy.string(), false));
}

TEST_F(VersionTest, FilesWithoutARecord) {
    std::string missing = (folder / "missing.so").string();
    EXPECT_EQ("Cannot get version information - file not found: " + missing, get_application_version(missing, true));
    EXPECT_EQ("Cannot get version information - file not found: ", get_application_version("", false));

    std::ifstream whole(std::string(ZLN_BINARY_DIR) + "/lib/ZLN_Tarnplan_20_2010.so", std::ios::binary);
    std::string elf((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // Each of these files exists but has no readable version record. The two cut copies keep the
    // library's first 200 and 64 bytes, so they begin like a real library and then break off.
    const std::pair<const char*, std::string> files[] = {
        {"notes.txt", "plain text\r\n"},
        {"empty.dll", ""},
        {"truncated.so", elf.substr(0, 200)},
        {"headless.so", elf.substr(0, 64)},
    };
    for (const auto& [name, bytes] : files) {
        std::string path = write_file(name, bytes);
        // Drops the traces of the file before, so the count of 1 below belongs to this file alone.
        clear_traces();
        EXPECT_EQ("Cannot get version information for: " + path, get_application_version(path, false)) << name;
        EXPECT_EQ(1, lines_ending_with(format("Can't get File Version Info Size: %s (Error 61: No data available)", path)))
            << name;
    }
    // A folder does exist, so it gets the text for a missing record, not the one for a missing
    // file.
    EXPECT_EQ("Cannot get version information for: " + folder.string(), get_application_version(folder.string(), true));
}

TEST_F(GlobalsTest, SupportDialogCommandOpensTheSupportDialog) {
    EXPECT_EQ(0, rb_lumetra_support_dlg(nullptr)) << "nothing to open before the dialog runtime";
    std::string opened;
    // Records its arguments in place of opening anything. It returns -1 while the command still
    // returns 0, so the loader's result is not passed on.
    support_dialog_loader() = [&](cl_dynamic_dialog*, const std::string& name, const std::string& mode, bool sub,
                                  int x, int y, bool report) {
        opened = format("%s|%s|%d|%d|%d|%d", name, mode, sub, x, y, report);
        return -1;
    };
    EXPECT_EQ(0, rb_lumetra_support_dlg(nullptr));
    EXPECT_EQ("tplan_support||0|0|0|1", opened);
    // The loader holds a reference to opened, a local, so it must be removed before this test
    // ends.
    support_dialog_loader() = nullptr;
}

}  // namespace
}  // namespace zln
