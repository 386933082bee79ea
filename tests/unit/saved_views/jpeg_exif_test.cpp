// The EXIF walk on damaged and hostile data, in both byte orders: each problem is named on the standard
// error stream and reading goes on; no read leaves the EXIF data, however its offsets and counts add up.
#include <filesystem>
#include <functional>

#include "zln/jpeg_comments/jpeg_sections.h"
#include "jpeg_test_support.h"
#include "tests/fuzz/jpeg_sections_harness.h"
#include "timing.h"

namespace zln_test {
namespace {

using zln::read_jpeg_comment;
using zln::write_jpeg_comment;

using jpeg_exif_test = jpeg_test;

// Nineteen characters; the tags that hold it count 20, and the zero-filled data supplies the
// closing zero. It differs from the DateTime of 2001 in camera_exif, so a check can tell which of
// the two was kept.
constexpr const char* capture = "2019:07:14 09:30:05";

// A main directory at 8 with the entries, its data area from 100 on.
tiff_bytes main_directory(bool motorola, std::initializer_list<tiff_bytes::entry> entries, std::uint32_t next = 0) {
    // The offsets in the cases are chosen against this size of 120: a link to 120 is exactly at
    // the end, 121 one past it, and 20 bytes from 110 run over. A directory of n entries takes 2 +
    // 12n + 4 bytes, so up to seven entries from 8 end before 100.
    tiff_bytes t(motorola, 120);
    t.directory(8, entries, next);
    return t;
}

// One row is tried in both byte orders, first read and then rewritten. The row says what must
// appear on the error stream and which date the rewritten EXIF must carry.
struct exif_case {
    const char* name;
    // A function rather than finished bytes, so that one row can build its data for either order;
    // rows whose damage lies ahead of the byte order ignore the argument.
    std::function<std::string(bool motorola)> app1;  // the APP1 segment in that byte order
    const char* message;                             // the one nonfatal message; "" for none
    // When false, both dates in the written EXIF are expected to be clock_text instead.
    bool date_is_capture = false;                    // the written EXIF keeps the capture date
    // For the eleven date tags it is 3: one message for the eleventh tag of the old data, then one
    // for each of the two date tags in the new section, as the count is not started afresh between
    // them.
    int times_on_write = 1;  // the new section is read too: its two date tags count on
};

TEST_F(jpeg_exif_test, each_problem_is_named_and_the_file_is_still_rewritten) {
    // Some rows sit on a limit. A following link of 139 in 120 bytes passes silently and 140 is
    // reported. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, which would look like a place inside
    // the data. A first directory at 62 is the Exif directory of camera_exif, so the capture date
    // is still found after the message.
    const exif_case cases[] = {
        {"header without zero bytes", [](bool) { return segment(0xE1, "ExifXX"); }, "Incorrect Exif header"},
        {"short header", [](bool) { return segment(0xE1, "Exif"); }, "Incorrect Exif header"},
        {"no byte order", [](bool) { return segment(0xE1, std::string("Exif\0\0XX*\0", 10)); },
         "Invalid Exif alignment marker."},
        {"not 42", [](bool m) { return tiff_bytes(m, 8).put16(2, 43).app1_segment(); }, "Invalid Exif start (1)"},
        {"data ends after 42", [](bool m) { return tiff_bytes(m, 8).resize(4).app1_segment(); },
         "Suspicious offset of first IFD value"},
        {"first directory far away",
         [](bool m) { return camera_exif(m, capture).put32(4, 0xFFFFFFF0).app1_segment(); },
         "Suspicious offset of first IFD value"},
        {"first directory at 62 is walked",
         [](bool m) { return camera_exif(m, capture).put32(4, 62).app1_segment(); },
         "Suspicious offset of first IFD value", true},
        {"capture date in order", [](bool m) { return camera_exif(m, capture).app1_segment(); }, "", true},
        {"following directories in a loop", [](bool m) { return main_directory(m, {}, 8).app1_segment(); },
         "Maximum directory nesting exceeded (corrupt exif header)"},
        {"Exif directory of 1000 entries",
         [](bool m) { return main_directory(m, {{0x8769, 4, 1, 100}}).put16(100, 1000).app1_segment(); },
         "Illegally sized exif subdirectory (1000 entries)"},
        {"Exif directory at the very end",
         [](bool m) { return main_directory(m, {{0x8769, 4, 1, 120}}).app1_segment(); },
         "Illegally sized exif subdirectory (0 entries)"},
        {"format 13", [](bool m) { return main_directory(m, {{0x9003, 13, 1, 0}}).app1_segment(); },
         "Illegal number format 13 for tag 9003"},
        {"format 0", [](bool m) { return main_directory(m, {{0x0132, 0, 1, 0}}).app1_segment(); },
         "Illegal number format 0 for tag 0132"},
        {"65537 components", [](bool m) { return main_directory(m, {{0x010F, 1, 65537, 100}}).app1_segment(); },
         "Illegal number of components 65537 for tag 010f"},
        {"value past the end", [](bool m) { return main_directory(m, {{0x0132, 2, 20, 110}}).app1_segment(); },
         "Illegal value pointer for tag 0132"},
        {"offset and count wrap 32 bits",
         [](bool m) { return main_directory(m, {{0x9003, 2, 0x20, 0xFFFFFFF0}}).app1_segment(); },
         "Illegal value pointer for tag 9003"},
        {"Exif link outside", [](bool m) { return main_directory(m, {{0x8769, 4, 1, 5000}}).app1_segment(); },
         "Illegal exif or interop ofset directory link"},
        {"Interop link outside", [](bool m) { return main_directory(m, {{0xA005, 4, 1, 0xFFFFFFFF}}).app1_segment(); },
         "Illegal exif or interop ofset directory link"},
        {"GPS link outside", [](bool m) { return main_directory(m, {{0x8825, 4, 1, 121}}).app1_segment(); },
         "Illegal GPS directory link"},
        {"following link far past the end", [](bool m) { return main_directory(m, {}, 140).app1_segment(); },
         "Illegal subdirectory link"},
        {"following link a little past the end", [](bool m) { return main_directory(m, {}, 139).app1_segment(); }, ""},
        {"eleven date tags",
         [](bool m) {
             // Eleven entries from 8 end at 8 + 2 + 132 + 4 = 146, so the date text at 200 is
             // clear of them. The first ten have a count of 4, which fits in the value field, and
             // hold only zeros; the eleventh alone carries a date, and it is kept even though it
             // is over the limit.
             tiff_bytes t(m, 240);
             t.directory(8, {{0x0132, 2, 4, 0}, {0x0132, 2, 4, 0}, {0x0132, 2, 4, 0}, {0x0132, 2, 4, 0},
                             {0x0132, 2, 4, 0}, {0x9004, 2, 4, 0}, {0x9004, 2, 4, 0}, {0x9004, 2, 4, 0},
                             {0x9004, 2, 4, 0}, {0x9004, 2, 4, 0}, {0x9003, 2, 20, 200}},
                         0);
             return t.text(200, capture).app1_segment();
         },
         "More than 10 date fields!  This is nuts", true, 3},
        {"three orientation tags",
         [](bool m) { return main_directory(m, {{0x0112, 3, 1, 1}, {0x0112, 3, 1, 1}, {0x0112, 3, 1, 1}}).app1_segment(); },
         "More than two orientation tags!"},
        {"rotation 9", [](bool m) { return main_directory(m, {{0x0112, 3, 1, 9}}).app1_segment(); },
         "Undefined rotation value 9"},
        {"orientation as text", [](bool m) { return main_directory(m, {{0x0112, 2, 2, 0}}).app1_segment(); },
         "Illegal format code 2"},
        {"rational orientation without room", [](bool m) { return main_directory(m, {{0x0112, 5, 0, 0}}).app1_segment(); },
         ""},
        {"GPS entries past the end",
         [](bool m) { return main_directory(m, {{0x8825, 4, 1, 110}}).put16(110, 3).app1_segment(); },
         "GPS info directory goes past end of exif"},
        {"GPS latitude as shorts",
         [](bool m) {
             // The main directory with one entry ends at 26, so the GPS directory fits at 60. Two
             // shorts fill the four bytes of the value field, so the format is the only thing
             // wrong with the entry.
             return main_directory(m, {{0x8825, 4, 1, 60}}).directory(60, {{2, 3, 2, 0}}, 0).app1_segment();
         },
         "Inappropriate format (3) for GPS coordinates!"},
        {"Canon maker note of 500 entries",
         [](bool m) {
             // The maker note is itself a directory, so its first two bytes at 110 are an entry
             // count; 500 entries of 12 bytes would need 6000 bytes where the data has 120.
             return main_directory(m, {{0x010F, 2, 6, 100}, {0x927C, 7, 8, 110}})
                 .text(100, std::string("Canon\0", 6))
                 .put16(110, 500)
                 .app1_segment();
         },
         "Illegally sized exif makernote subdir (500 entries)"},
        {"another make's maker note is not walked",
         [](bool m) {
             // The bytes match the row above except for the make, so the silence here shows that
             // the make decides whether the note is walked.
             return main_directory(m, {{0x010F, 2, 6, 100}, {0x927C, 7, 8, 110}})
                 .text(100, std::string("Nikon\0", 6))
                 .put16(110, 500)
                 .app1_segment();
         },
         ""},
    };
    for (const auto& c : cases) {
        for (bool motorola : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (motorola ? " MM" : " II"));
            const std::string path = file("exif.jpg", with_segments(base, {c.app1(motorola)}));
            // The message names the file, so it can only be put together once the path is known;
            // an empty message means that nothing at all may be printed.
            const std::string expected =
                *c.message ? "\nNonfatal Error : '" + path + "' " + c.message + "\n" : std::string();
            stream_output read = captured_streams([&] { EXPECT_EQ("", read_jpeg_comment(path)); });
            EXPECT_EQ(expected, read.err);
            // Rewriting reads the old sections first, so the problem is reported again even though
            // the read just before has already named it.
            stream_output written = captured_streams([&] { write_jpeg_comment(path, "after"); });
            std::string repeated;
            for (int i = 0; i < c.times_on_write; ++i) repeated += expected;
            EXPECT_EQ(repeated, written.err);
            EXPECT_EQ("after", read_jpeg_comment(path));
            // The rewritten file is expected to have its EXIF as the first section, so index 0 is
            // the one whose dates are taken.
            const auto sections = list_sections(read_bytes(path));
            const std::string date = c.date_is_capture ? capture : clock_text;
            // Both dates must be the same. For the undamaged camera data this means the capture
            // date also takes the place of the DateTime of 2001 in the main directory.
            EXPECT_EQ(std::make_pair(date, date), exif_dates(sections[0].payload));
        }
    }
}

// Entries that all link back to their own directory: the walk ends after reading no more directory
// bytes than the data holds, instead of once per path through the links.
TEST_F(jpeg_exif_test, directories_linking_to_themselves_end_the_walk_quickly) {
    for (bool motorola : {false, true}) {
        tiff_bytes t(motorola, 8);
        // 5000 entries make 10 + 60000 + 4 = 60014 bytes, which still fits the 16-bit length of a
        // segment. Followed blindly, each pass through the directory would open 5001 more,
        // counting the following link.
        const unsigned count = 5000;
        t.put16(8, count);
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t at = 10 + 12 * i;
            // Each entry is an Exif link (0x8769) of one 32-bit value pointing at 8, the start of
            // the directory that holds it.
            t.put16(at, 0x8769).put16(at + 2, 4).put32(at + 4, 1).put32(at + 8, 8);
        }
        // The following link after the last entry leads back to 8 too, so the loop can be entered
        // by both kinds of link.
        t.put32(10 + 12 * count, 8);
        const std::string path = file("loop.jpg", with_segments(base, {t.app1_segment()}));
        // Processor time is measured rather than elapsed time, so a busy machine does not fail the
        // limit.
        const zln_test::cpu_stopwatch walk;
        captured_streams([&] { write_jpeg_comment(path, "x"); });
        EXPECT_LT(walk.seconds(), 5.0) << "processor seconds";
        EXPECT_EQ("x", read_jpeg_comment(path));
    }
}

// Every length of EXIF data cut from a camera's, in both orders, and every length of a whole file cut
// short: whatever is read stays inside what is there.
TEST_F(jpeg_exif_test, cut_exif_data_and_cut_files_are_read_without_faults) {
    for (bool motorola : {false, true}) {
        const std::string tiff = camera_exif(motorola, capture).bytes();
        // The full length is included, so the last round has the undamaged data and the first has
        // nothing after the Exif header.
        for (std::size_t length = 0; length <= tiff.size(); ++length) {
            // The segment's length bytes are worked out for the cut data. The file itself stays
            // well formed and only the EXIF inside is short, so the comment in the section after
            // it must be found at every length.
            const std::string app1 = segment(0xE1, std::string("Exif\0\0", 6) + tiff.substr(0, length));
            const std::string path = file("cut_exif.jpg", with_segments(base, {app1, comment_segment("c")}));
            captured_streams([&] {
                EXPECT_EQ("c", read_jpeg_comment(path)) << length;
                write_jpeg_comment(path, "d");
            });
            EXPECT_EQ("d", read_jpeg_comment(path)) << length;
        }
    }
    const std::string whole = with_segments(base, {camera_exif(true, capture).app1_segment(), comment_segment("c")});
    // The offset just after the start-of-scan header, where the image data begins; it separates
    // the two outcomes below.
    const std::size_t scan_end = whole.size() - image_data(whole).size();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::string cut = whole.substr(0, length);
        const std::string path = file("cut.jpg", cut);
        captured_streams([&] { write_jpeg_comment(path, "d"); });
        // A file cut inside its headers must be left byte for byte as it was, the empty file
        // included. From scan_end on the sections are complete, so the comment is written even
        // when part or all of the image data is gone.
        if (length < scan_end) EXPECT_EQ(cut, read_bytes(path)) << length;
        else EXPECT_EQ("d", read_jpeg_comment(path)) << length;
    }
}

// The fuzzer's seeds and every input it once found a fault with (kept as "regression_<what>"), run
// through the fuzz target's own harness.
TEST_F(jpeg_exif_test, the_fuzz_corpus_reads_and_rewrites_through_the_harness) {
    int count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZLN_SOURCE_DIR) + "/tests/fuzz/corpus/fuzz_library_jpeg_sections")) {
        // The inputs differ only by file name, so the trace is what tells which one a failure
        // belongs to.
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = read_bytes(entry.path());
        captured_streams([&] {
            // No result is compared here; an input passes when the harness gets through reading
            // and rewriting it.
            fuzz::read_and_rewrite_jpeg(tree.root, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        });
        ++count;
    }
    // A lower bound, so that an emptied corpus folder fails the test instead of passing with
    // nothing run, while new inputs can be added without changing the number.
    EXPECT_GE(count, 7);
}

}  // namespace
}  // namespace zln_test
