// Reading and writing the comment of a JPEG file: which sections a rewritten file holds, the comment's
// decoding and length limit, and files that are refused without being changed.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "zln/jpeg_comments/jpeg_sections.h"
#include "jpeg_test_support.h"
#include "permission_override.h"

namespace zln_test {
namespace {

using zln::read_jpeg_comment;
using zln::write_jpeg_comment;

// Exercises the JPEG comment reader and writer on files built from one small encoded picture plus
// hand-made segments. The tests store the bytes in a temporary folder, run a call with its
// standard streams captured, then compare the messages, the bytes on disk and the sections that
// list_sections finds in them. The marker list taken from the base picture serves as the yardstick
// for section order, so no test has to know which tables the encoder emits. The fixture's fixed
// clock makes the date in a newly made EXIF section predictable.
std::vector<int> markers(const std::string& jpeg) {
    std::vector<int> out;
    for (const auto& s : list_sections(jpeg)) out.push_back(s.marker);
    return out;
}

using jpeg_sections_test = jpeg_test;

TEST_F(jpeg_sections_test, reads_the_first_comment_with_line_ends_made_cr_lf_and_control_bytes_dropped) {
    const std::string foreign = foreign_app1_segment(), xmp = xmp_app1_segment();
    const std::string ii = camera_exif(false, "2019:07:14 09:30:05").app1_segment();
    const std::string mm = camera_exif(true, "2019:07:14 09:30:05").app1_segment();
    // In the bell case the literal is split after \x07 because a hex escape takes every hex digit
    // that follows, and "c" is one. The fill case writes five 0xFF bytes, and the segment's own
    // leading 0xFF makes the sixth, the highest count accepted here.
    const struct {
        const char* name;
        std::string bytes;
        std::string comment;
    } cases[] = {
        {"no comment", base, ""},
        {"one comment", with_segments(base, {comment_segment("one view")}), "one view"},
        {"two comments: the first", with_segments(base, {comment_segment("first"), comment_segment("second")}), "first"},
        {"beside foreign and XMP APP1", with_segments(base, {foreign, xmp, comment_segment("kept")}), "kept"},
        {"line feed", with_segments(base, {comment_segment("a\nb")}), "a\r\nb"},
        {"lone CR and bell vanish, tab stays", with_segments(base, {comment_segment("a\rb\x07" "c\td")}), "abc\td"},
        {"bytes above 0x7F stay", with_segments(base, {comment_segment("caf\xC3\xA9 \x7F")}), "caf\xC3\xA9 \x7F"},
        {"six fill bytes before a marker", with_segments(base, {"\xFF\xFF\xFF\xFF\xFF" + comment_segment("filled")}), "filled"},
        {"Exif in II", with_segments(base, {ii, comment_segment("ii")}), "ii"},
        {"Exif in MM", with_segments(base, {mm, comment_segment("mm")}), "mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("read.jpg", c.bytes);
        // The read runs inside the capture, so a warning printed beside a correct result would
        // still fail the case.
        stream_output streams = captured_streams([&] { EXPECT_EQ(c.comment, read_jpeg_comment(path)); });
        EXPECT_EQ("", streams.err);
        EXPECT_EQ("", streams.out);
        EXPECT_EQ(c.bytes, read_bytes(path)) << "reading never changes the file";
    }
}

TEST_F(jpeg_sections_test, a_written_file_holds_the_new_exif_first_and_a_new_comment_third) {
    const std::string path = file("view.jpg", base);
    stream_output streams = captured_streams([&] { write_jpeg_comment(path, "*@vYq;View:\r\n"); });
    EXPECT_EQ("Modified: " + path + "\n", streams.out);
    EXPECT_EQ("", streams.err);

    const std::string written = read_bytes(path);
    std::vector<int> expected = markers(base);
    // The base starts with APP0, so E0, DB, ... becomes E0, FE, DB, ... and then, with the second
    // insert, E1, E0, FE, DB, ... The comment goes in first because the insert at the front shifts
    // all later positions by one.
    expected.insert(expected.begin() + 1, 0xFE);
    expected.insert(expected.begin(), 0xE1);
    EXPECT_EQ(expected, markers(written));
    const auto sections = list_sections(written);
    // The size is asserted before the payload is taken apart: exif_dates reads up to offset 101,
    // and substr throws if its start lies past the end.
    ASSERT_EQ(132u, sections[0].payload.size());
    // The length 14 is given because the text holds zero bytes. After the Exif tag comes a
    // little-endian TIFF header: II, the number 42 (the asterisk) and the offset 8 of the first
    // directory.
    EXPECT_EQ(std::string("Exif\0\0II*\0\x08\0\0\0", 14), sections[0].payload.substr(0, 14));
    // The base picture has no EXIF section and so no capture date to carry over; both date fields
    // then come from the fixed clock.
    EXPECT_EQ(std::make_pair(std::string(clock_text), std::string(clock_text)), exif_dates(sections[0].payload));
    EXPECT_EQ("*@vYq;View:\r\n", sections[2].payload);
    EXPECT_EQ(image_data(base), image_data(written)) << "the image data is carried unchanged";
    EXPECT_EQ("*@vYq;View:\r\n", read_jpeg_comment(path));
}

TEST_F(jpeg_sections_test, writing_again_renews_the_exif_and_keeps_the_comment_in_its_place) {
    const std::string foreign = foreign_app1_segment(), xmp = xmp_app1_segment();
    const std::string path =
        file("view.jpg", with_segments(base, {foreign, xmp, comment_segment("old"), comment_segment("second")}));
    captured_streams([&] { write_jpeg_comment(path, "new"); });
    const std::string first = read_bytes(path);
    auto sections = list_sections(first);
    ASSERT_GE(sections.size(), 5u);
    EXPECT_EQ(0xE1, sections[0].marker);
    EXPECT_EQ(0xE0, sections[1].marker);
    EXPECT_EQ(0xE1, sections[2].marker);
    // With a start position of 0, rfind can match only at the very beginning, so this is a test
    // for a prefix.
    EXPECT_EQ(0, sections[2].payload.rfind("http:", 0)) << "XMP stays";
    EXPECT_EQ(0xFE, sections[3].marker);
    EXPECT_EQ("new", sections[3].payload);
    EXPECT_EQ(first.find("Ducky"), std::string::npos) << "a foreign APP1 section is dropped";
    EXPECT_EQ(first.find("second"), std::string::npos) << "a later comment is dropped";

    // The second write keeps the date the first one wrote, though the clock has moved on.
    SYSTEMTIME later = clock_time();
    later.wYear = 2030;
    zln::win::set_calendar_clock(later);
    // The second write yields the same bytes, so the content cannot show that it took place. A
    // changed inode number can: the path now names a new file instead of the old one written over.
    struct stat before {};
    stat(path.c_str(), &before);
    stream_output streams = captured_streams([&] { write_jpeg_comment(path, "new"); });
    EXPECT_EQ("Modified: " + path + "\n", streams.out) << "rewritten though the comment is the same";
    struct stat after {};
    stat(path.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino);
    // Equal bytes also prove the date was read from the file. Had it come from the clock, the year
    // would now be 2030.
    EXPECT_EQ(first, read_bytes(path));
    EXPECT_EQ(std::make_pair(std::string(clock_text), std::string(clock_text)), exif_dates(list_sections(first)[0].payload));
}

TEST_F(jpeg_sections_test, the_new_exif_keeps_the_capture_date_read_in_either_byte_order) {
    const std::string capture = "2019:07:14 09:30:05";
    for (bool motorola : {false, true}) {
        SCOPED_TRACE(motorola ? "MM" : "II");
        const std::string old_exif = camera_exif(motorola, capture).app1_segment();
        const std::string path = file("camera.jpg", with_segments(base, {old_exif}));
        stream_output streams = captured_streams([&] { write_jpeg_comment(path, "c"); });
        EXPECT_EQ("", streams.err);
        const auto sections = list_sections(read_bytes(path));
        // The fixed clock says 2026, so finding 2019 in both fields means that the old section was
        // parsed in its own byte order before it was replaced.
        EXPECT_EQ(std::make_pair(capture, capture), exif_dates(sections[0].payload));
        EXPECT_EQ(0xE0, sections[1].marker) << "the old EXIF section is replaced, not kept";
        EXPECT_EQ(read_bytes(path).find("Canon"), std::string::npos);
    }
}

TEST_F(jpeg_sections_test, a_long_comment_is_cut_at_32767_bytes_and_reads_back_as_32765) {
    const std::string path = file("long.jpg", base);
    const std::string comment(40000, 'x');
    captured_streams([&] { write_jpeg_comment(path, comment); });
    EXPECT_TRUE(traces.has_line("Truncating comment at 32767 chars from 40000"));
    // A fresh write puts the comment at index 2, behind the new EXIF and APP0. The limit is the
    // writer's own, since a JPEG segment has room for 65533 bytes. Reading then gives two bytes
    // fewer than are stored.
    EXPECT_EQ(32767u, list_sections(read_bytes(path))[2].payload.size());
    EXPECT_EQ(std::string(32765, 'x'), read_jpeg_comment(path));
}

TEST_F(jpeg_sections_test, files_that_cannot_be_read_give_no_comment_and_stay_as_they_were) {
    // Keeps the start marker (2 bytes), the APP0 marker (2) and the APP0 segment, whose big-endian
    // length at bytes 4 and 5 counts itself: a length of 16 gives 20 bytes. The casts stop a char
    // above 0x7F from turning negative.
    const std::string app0_only = base.substr(0, 2 + 2 + (std::uint8_t(base[4]) << 8 | std::uint8_t(base[5])));
    const size_t scan = base.find("\xFF\xDA");
    const std::string commented = with_segments(base, {comment_segment("lost")});
    const struct {
        const char* name;
        std::string bytes;
        std::string error;  // with %s for the file name
    } cases[] = {
        {"no JPEG", std::string("GIF89a\x01\x00\x01\x00", 10), "Not JPEG: %s\n"},
        {"empty file", "", "Not JPEG: %s\n"},
        {"end of image before a scan", app0_only + std::string("\xFF\xD9\x00\x02", 4), "No image in jpeg!\nNot JPEG: %s\n"},
        {"length below 2", app0_only + std::string("\xFF\xDB\x00\x01", 4), "\nError : invalid marker\nin file '%s'\n"},
        {"a comment, then the file ends before a scan", commented.substr(0, commented.find("\xFF\xDA")),
         "\nError : invalid marker\nin file '%s'\n"},
        {"section cut short", base.substr(0, scan + 6), "\nError : Premature end of file?\nin file '%s'\n"},
        {"seven fill bytes", with_segments(base, {"\xFF\xFF\xFF\xFF\xFF\xFF" + comment_segment("x")}),
         "\nError : too many padding bytes\nin file '%s'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("bad.jpg", c.bytes);
        std::string expected = c.error;
        // The path is known only inside the loop, so the table holds a placeholder of two
        // characters, exactly one in each message.
        expected.replace(expected.find("%s"), 2, path);
        stream_output read = captured_streams([&] { EXPECT_EQ("", read_jpeg_comment(path)); });
        EXPECT_EQ(expected, read.err);
        // The writer must fail with the reader's message and print no "Modified" line, which shows
        // that it gives up before replacing anything.
        stream_output written = captured_streams([&] { write_jpeg_comment(path, "comment"); });
        EXPECT_EQ(expected, written.err);
        EXPECT_EQ("", written.out);
        EXPECT_EQ(c.bytes, read_bytes(path));
    }
}

TEST_F(jpeg_sections_test, a_missing_file_and_a_name_past_258_characters_are_refused) {
    const std::string missing = tree.path("missing.jpg");
    EXPECT_EQ("can't open '" + missing + "'\n", captured_streams([&] { write_jpeg_comment(missing, "x"); }).err);
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string folder = tree.root + "/";
    // The limit applies to the whole path, so the name is padded by what folder and extension
    // leave over. At 258 characters the call gets as far as opening the file; at 259 it stops at
    // the length.
    const std::string at_limit = folder + std::string(258 - folder.size() - 4, 'n') + ".jpg";
    ASSERT_EQ(258u, at_limit.size());
    EXPECT_EQ("can't open '" + at_limit + "'\n", captured_streams([&] { read_jpeg_comment(at_limit); }).err);
    const std::string too_long = folder + std::string(259 - folder.size() - 4, 'n') + ".jpg";
    EXPECT_EQ("\nError : filename too long\n", captured_streams([&] { read_jpeg_comment(too_long); }).err);
}

// The write runs in a child process that cannot override folder permissions, as root otherwise could.
TEST_F(jpeg_sections_test, a_write_into_a_read_only_folder_leaves_the_original_byte_for_byte) {
    const std::string folder = tree.folder("locked");
    const std::string path = file("locked/view.jpg", base);
    const std::string errors = tree.path("errors.txt");
    ::chmod(path.c_str(), 0444);
    ::chmod(folder.c_str(), 0555);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Both streams are redirected before the rights are dropped. The child leaves through
        // _exit so that it runs none of the exit handlers inherited from the test program, and its
        // code tells how far it came: 2 for a failed redirection, 3 for rights not dropped, 0 once
        // the write has returned.
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int null = ::open("/dev/null", O_WRONLY);
        if (err < 0 || null < 0 || ::dup2(err, 2) < 0 || ::dup2(null, 1) < 0) ::_exit(2);
        if (!zln_test::drop_permission_override()) ::_exit(3);
        write_jpeg_comment(path, "view");
        ::_exit(0);
    }
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);  // the embedded Ruby's signal handlers interrupt waits
    ASSERT_EQ(pid, waited) << std::strerror(errno);
    ASSERT_TRUE(WIFEXITED(status));
    // An EXPECT, so that a failure still reaches the chmod below; without write permission on the
    // folder its entries could not be deleted.
    EXPECT_EQ(0, WEXITSTATUS(status));
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(base, read_bytes(path));
    EXPECT_EQ("\nError : Could not open file for write\nin file '" + path + "'\n", read_bytes(errors));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    EXPECT_EQ(std::vector<std::string>{"view.jpg"}, names) << "no backup or temporary file is left";
}

}  // namespace
}  // namespace zln_test
