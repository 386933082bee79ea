// cl_zip_file: members by name in any letter case, unsafe names refused, failures reported by kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "image_test_support.h"
#include "platform/image/image_codec.h"
#include "zln/foundation/files/zip_file.h"

namespace {

using namespace image_test;
using zln::cl_zip_file;

TEST(zip_file, members_are_found_in_any_letter_case_and_the_data_is_whole) {
    image_environment env;
    cl_zip_file zip;
    // The second argument silences error reports, and the third is the password, empty here for
    // none.
    ASSERT_EQ(zip.open_zip(pack_fixture("demo_images.zpl"), false, ""), 0);
    ASSERT_EQ(zip.open_member("PATTERN.png", false, ""), 0);
    std::vector<std::uint8_t> expected;
    ASSERT_TRUE(::platform::image::read_file(fixture_path("color.png"), expected));
    // The member must equal the original file byte for byte; checking the length alone would miss
    // wrong data.
    EXPECT_EQ(zip.member_data(), expected);
    EXPECT_EQ(zip.member_length(), static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(zip.open_member("SUB\\Nested.BMP", false, ""), 0);  // either separator
    EXPECT_TRUE(env.traced("FindFile: file_name: PATTERN.png, index: 0"));
}

// A member whose directory claims more than a member may unpack to is refused before a byte is read (the
// claim is all a small archive needs to make the reader take gigabytes); a member within it reads whole.
TEST(zip_file, a_member_past_the_member_limit_is_refused_before_it_is_read) {
    image_environment env;
    const std::string archive = (env.root / "claims.zip").string();
    // The script stores two members of 100 bytes each and then edits the archive. The last
    // directory entry belongs to "claims.bin", since that was written second, and its unpacked
    // size lies 24 bytes into the entry. Writing 1500 << 20 there makes the directory claim
    // 1,572,864,000 bytes while the data stays small.
    const std::string command =
        "python3 -c \"import struct, sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('small.txt', 'x' * 100)\n"
        "    z.writestr('claims.bin', 'y' * 100)\n"
        "data = bytearray(open(sys.argv[1], 'rb').read())\n"
        "at = data.rfind(b'PK\\x01\\x02')\n"
        "data[at + 24:at + 28] = struct.pack('<I', 1500 << 20)\n"
        "open(sys.argv[1], 'wb').write(data)\" '" + archive + "'";
    // Needs python3 on the search path; without it the command returns a non-zero status and the
    // test ends here.
    ASSERT_EQ(0, std::system(command.c_str())) << command;
    cl_zip_file zip;
    ASSERT_EQ(zip.open_zip(archive, true, ""), 0);
    ASSERT_EQ(2u, zip.members().size());
    // The false size is taken over from the directory as it stands. Opening the archive does not
    // refuse it; opening the member does.
    EXPECT_EQ(std::uint64_t(1500) << 20, zip.members()[1].size);
    // The limit is the smaller of 512 MiB and 1000 times the archive's size. This archive is only
    // a few hundred bytes long, so the second value applies.
    EXPECT_EQ(std::min<std::uint64_t>(512u << 20, 1000 * std::filesystem::file_size(archive)), zip.member_limit());
    EXPECT_EQ(zip.open_member("claims.bin", true, ""), -1);
    EXPECT_EQ(zip.member_length(), 0);
    EXPECT_TRUE(env.traced("the member unpacks to 1572864000 bytes or more, more than the limit of "));
    // A refused member must not spoil the archive: the other one can still be opened by its index
    // and read whole.
    EXPECT_EQ(zip.open_member_at(0, true, ""), 0);
    EXPECT_EQ(std::string(zip.member_data().begin(), zip.member_data().end()), std::string(100, 'x'));
}

TEST(zip_file, a_missing_member_is_only_traced_and_unsafe_names_are_never_found) {
    image_environment env;
    cl_zip_file zip;
    ASSERT_EQ(zip.open_zip(pack_fixture("demo_images.zpl"), false, ""), 0);
    // Besides the unsafe names themselves, their shortened forms "escape.png" and "absolute.png"
    // must not be found either. "sub/../pattern.png" would lead to a member that exists, so it is
    // refused for its form.
    for (const char* name : {"nothing.png", "../escape.png", "/absolute.png", "escape.png", "absolute.png", "sub/../pattern.png"}) {
        EXPECT_EQ(zip.open_member(name, false, ""), -1) << name;
        EXPECT_EQ(zip.member_length(), 0);
    }
    // These calls were not silent, so an empty error list shows that a missing member is an
    // expected outcome and not a failure.
    EXPECT_TRUE(env.errors.empty());
    EXPECT_TRUE(env.traced("FindFile: file_name: ../escape.png, index: -1"));
}

TEST(zip_file, opening_another_archive_closes_the_first_and_frees_its_member) {
    image_environment env;
    cl_zip_file zip;
    ASSERT_EQ(zip.open_zip(pack_fixture("demo_images.zpl"), true, ""), 0);
    ASSERT_EQ(zip.open_member("pattern.png", true, ""), 0);
    ASSERT_EQ(zip.open_zip(pack_fixture("comm_images.zpl"), true, ""), 0);
    // The length and the name are cleared by opening the archive alone, before any member of the
    // new one is asked for.
    EXPECT_EQ(zip.member_length(), 0);
    EXPECT_EQ(zip.member_name(), "");
    EXPECT_EQ(zip.archive_path(), pack_fixture("comm_images.zpl"));
    // This member exists only in the first pack, so finding it would mean that the old directory
    // was still in use.
    EXPECT_EQ(zip.open_member("Only_In_Pack.PNG", true, ""), -1);
    EXPECT_EQ(zip.open_member("common.png", true, ""), 0);
}

TEST(zip_file, open_failures_are_errors_unless_silent) {
    image_environment env;
    cl_zip_file zip;
    EXPECT_EQ(zip.open_zip((env.root / "none.zpl").string(), true, ""), -1);
    EXPECT_TRUE(env.errors.empty());
    // The same missing file is opened again, this time not silently, so the single error comes
    // from this call alone.
    EXPECT_EQ(zip.open_zip((env.root / "none.zpl").string(), false, ""), -1);
    ASSERT_EQ(env.errors.size(), 1u);
    EXPECT_EQ(env.errors[0], "6:File Open Error");

    // This file exists and can be read but is no archive, so it is reported with kind 2 and its
    // path, unlike the kind 6 of a file that cannot be opened.
    std::string not_zip = env.place(fixture_path("color.png"), "not_a.zpl");
    EXPECT_EQ(zip.open_zip(not_zip, false, ""), -1);
    EXPECT_FALSE(zip.is_open());
    EXPECT_TRUE(env.traced("Cannot open zip_file. file: " + not_zip + ": "));
    ASSERT_EQ(env.errors.size(), 2u);
    // Searching from position 0 and finding a match there tests how the message begins; the reason
    // that follows is left open.
    EXPECT_EQ(env.errors[1].rfind("2:Cannot load archive: " + not_zip + ": ", 0), 0u);
}

TEST(zip_file, a_damaged_member_fails_and_the_password_is_never_written_out) {
    image_environment env;
    // Damage the compressed data of the first member (it starts after its 30-byte header and name).
    std::string path = env.place(pack_fixture("demo_images.zpl"), "damaged.zpl");
    {
        // The inner block closes the stream, so the damage is on disk before the archive is
        // opened.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // The name "pattern.png" has 11 characters, so this lands 40 bytes into the member's data.
        // The headers and the directory stay intact, which is why opening the archive still
        // succeeds and only the member fails.
        f.seekp(30 + 11 + 40);
        char junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        f.write(junk, sizeof junk);
    }
    cl_zip_file zip;
    ASSERT_EQ(zip.open_zip(path, false, "s3cret"), 0);
    EXPECT_EQ(zip.open_member("pattern.png", false, "s3cret"), -1);
    EXPECT_EQ(zip.member_length(), 0);
    ASSERT_EQ(env.errors.size(), 1u);
    // The message may say that a password was given, but not which one. The checks that follow
    // search every trace line as well as the error for the word itself.
    EXPECT_NE(env.errors[0].find("password: set"), std::string::npos);
    for (const auto& line : env.lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(env.errors[0].find("s3cret"), std::string::npos);
}

}  // namespace
