// Camera records: the simulated host's camera written into an image's comment through the real Ruby,
// read back into the camera globals, and the reader's forms that only the renderer writes.
#include <clocale>

#include "zln/jpeg_comments/jpeg_sections.h"
#include "jpeg_test_support.h"
#include "ruby_code.h"
#include "zln/dialog_language/items/dynamic_dialog.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/length_unit.h"
#include "zln/imaging/camera_records.h"

namespace zln_test {
namespace {

using zln::fpt;

// Camera numbers are kept twice, as whole points under plu_cur_camera_ names and as single
// coordinates under rlu_camera_ names, so a check of one form says nothing about the other.
fpt point_global(const char* name) { return zln::global_variables().get_global_fpt(name, 0, 0); }
double number(const char* name) { return zln::get_global_double_value(name, 0, 0); }
std::string text(const char* name) { return zln::get_global_String_value(name, 0, 0); }
// Any nonzero integer counts as set, which is how the globals stored with set_global_bool_value
// are read back here.
bool flag(const char* name) { return zln::get_global_int_value(name, 0, 0) != 0; }

// The default tolerance leaves room for the six decimals of a record: 1 m is 39.37007874 in but is
// written as 39.370079, about 2.6e-7 away. The test of parse_camera_point passes 1e-12 instead.
void expect_point(const fpt& expected, const fpt& actual, double tolerance = 1e-6) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The class has a name of its own, apart from the suite's alias below, so that check_round_trip
// can take a running test by reference; the helpers are public because that free function calls
// them.
class camera_records_test_base : public jpeg_test {
public:
    void SetUp() override {
        jpeg_test::SetUp();
        // The length unit is one object shared by the process, and a test here changes it, so it
        // goes back to its default both before and after a test.
        zln::get_length_unit() = zln::cl_length_unit{};
        ruby("HostSim.load_model('garden_shed')");
    }
    void TearDown() override {
        zln::get_length_unit() = zln::cl_length_unit{};
        jpeg_test::TearDown();
    }

    // eye and target are Ruby array literals pasted into the code as they stand, such as "[0, 2.5,
    // 3]". The up vector (0, 0, 1) and the field of view 35 are fixed, and the Up and FOV lines of
    // the expected records depend on them.
    static void set_camera(const std::string& eye, const std::string& target, bool perspective, double height) {
        ruby("c = Sketchup.active_model.active_view.camera; c.set(" + eye + ", " + target + ", [0, 0, 1]); c.fov = 35.0; " +
             "c.perspective = " + (perspective ? "true" : "false") + "; c.height = " + std::to_string(height));
    }

    // An image whose comment is the text (none when empty).
    std::string image_with_comment(const std::string& comment) {
        // An empty text leaves the base image as it is instead of adding a comment segment of
        // length zero, so the reader meets a file with no comment at all.
        return file("view.jpg", comment.empty() ? base : with_segments(base, {comment_segment(comment)}));
    }

    // Sets every numeric camera global to a mark, to see which a reading leaves alone.
    static void mark_numeric_globals() {
        // Only these four are marked. 7 differs from the eye and field of view expected in the
        // tests that use the marks, so a value left alone cannot pass for one that was read or
        // cleared.
        zln::global_variables().set_global_fpt("plu_cur_camera_eye", {7, 7, 7}, 0);
        zln::set_global_double_value("rlu_camera_eye_x", 7, 0);
        zln::set_global_double_value("rlu_camera_fov", 7, 0);
        zln::set_global_bool_value("blu_camera_is_persp", true, 0);
    }
};

using camera_records_test = camera_records_test_base;

// Eye and Dir carry the full digits, Eye2 and Dir2 the short form. A perspective camera has no
// Height line, and the marker alone on a line closes the record.
const char* const perspective_record =
    "*@vYq;View:\r\n*@vYq;Persp: 1\r\n*@vYq;Eye: (0, 2.5, 3)\r\n*@vYq;Eye2: (0, 2.5, 3)\r\n"
    "*@vYq;Dir: (0, 1, 0)\r\n*@vYq;Dir2: (0, 1, 0)\r\n*@vYq;Up: (0, 0, 1)\r\n*@vYq;FOV: 35.000000\r\n*@vYq;\r\n";

const char* const parallel_record =
    "*@vYq;View:\r\n*@vYq;Persp: 0\r\n*@vYq;Eye: (120.123459, -240, 96.5)\r\n*@vYq;Eye2: (120.1, -240, 96.5)\r\n"
    "*@vYq;Dir: (0, 1, 0)\r\n*@vYq;Dir2: (0, 1, 0)\r\n*@vYq;Up: (0, 0, 1)\r\n*@vYq;FOV: 35.000000\r\n"
    "*@vYq;Height: 2.540000m (100.000000\")\r\n*@vYq;\r\n";

TEST_F(camera_records_test, the_active_camera_is_written_as_the_whole_comment) {
    const std::string path = image_with_comment("an older comment");
    set_camera("[1e-8, 2.5, 3]", "[1e-8, 3.5, 3]", true, 100);
    captured_streams([&] { zln::save_camera_to_image(path); });
    EXPECT_EQ(perspective_record, zln::read_jpeg_comment(path)) << "eight lines and the marker; 1e-8 written as 0";

    // The target is 240 in away, yet Dir is still (0, 1, 0): the record holds a direction of
    // length one, not the distance to the target. The image already holds the perspective record
    // here, so this also shows that a record replaces an earlier one whole.
    set_camera("[120.123456, -240, 96.5]", "[120.123456, 0, 96.5]", false, 100);
    captured_streams([&] { zln::save_camera_to_image(path); });
    EXPECT_EQ(parallel_record, zln::read_jpeg_comment(path)) << "nine lines and the marker";
}

// Writes a parallel camera into an image and reads it back, with the process's numeric locale set to
// the one named meanwhile (foreign code in the host may set one).
void check_round_trip(camera_records_test_base& test, const char* numeric_locale) {
    // The locale covers both the writing and the reading, since a decimal comma could spoil either
    // one: the record has to keep its points, and the reader has to understand them.
    std::setlocale(LC_NUMERIC, numeric_locale);
    const std::string path = test.image_with_comment("");
    test.set_camera("[120.123456, -240, 96.5]", "[120.123456, 0, 96.5]", false, 98.425197);
    captured_streams([&] { zln::save_camera_to_image(path); });
    const bool found = zln::set_globals_from_image_file(path, "North", nullptr);
    // The locale goes back before the first expectation, so the checks and whatever runs
    // afterwards work with the "C" form again.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(found);
    expect_point({120.123459, -240, 96.5}, point_global("plu_cur_camera_eye"));
    expect_point({0, 1, 0}, point_global("plu_cur_camera_dir"));
    expect_point({0, 0, 1}, point_global("plu_cur_camera_up"));
    EXPECT_NEAR(120.123459, number("rlu_camera_eye_x"), 1e-6);
    // The camera's own target was y = 0, but the record does not hold it. The reader steps one
    // unit along the direction from the eye: -240 + 1 = -239.
    EXPECT_NEAR(-239, number("rlu_camera_target_y"), 1e-6) << "the target is eye plus direction";
    EXPECT_NEAR(96.5, number("rlu_camera_target_z"), 1e-6);
    EXPECT_NEAR(1, number("rlu_camera_up_z"), 1e-6);
    EXPECT_NEAR(35, number("rlu_camera_fov"), 1e-9);
    EXPECT_NEAR(35, number("rlu_cur_camera_fov"), 1e-9);
    EXPECT_NEAR(98.425197, number("rlu_camera_height"), 1e-9);
    EXPECT_NEAR(98.425197, number("rlu_cur_camera_height"), 1e-9);
    EXPECT_FALSE(flag("blu_camera_is_persp"));
    EXPECT_FALSE(flag("blu_cur_camera_persp"));
    EXPECT_EQ("North", text("slu_camera_name"));
    EXPECT_EQ("Parallel View, Ht: 98.425197\"", text("slu_camera_persp"));
    // The numbers come from the "Eye:" line with its six decimals, the text from "Eye2:" with one,
    // so this text says 120.1 while rlu_camera_eye_x above is 120.123459.
    EXPECT_EQ("Eye: (120.1, -240, 96.5)", text("slu_camera_eye")) << "the short form, read last";
    EXPECT_EQ("Dir: (0, 1, 0)", text("slu_camera_dir"));
    EXPECT_EQ("FOV: 35.000000", text("slu_camera_fov"));
    EXPECT_EQ(path, text("slu_camera_image_full"));
}

TEST_F(camera_records_test, a_written_record_reads_back_into_the_camera_globals) { check_round_trip(*this, "C"); }

TEST_F(camera_records_test, a_written_record_reads_back_under_a_decimal_comma_locale) {
    // The same locale may be installed under either spelling, so the first one that setlocale
    // accepts is used and the others are not tried.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (!std::setlocale(LC_NUMERIC, name)) continue;
        // A successful probe has already switched the locale; it is undone here because
        // check_round_trip sets the locale itself.
        std::setlocale(LC_NUMERIC, "C");
        check_round_trip(*this, name);
        return;
    }
    GTEST_SKIP() << "no decimal-comma locale is installed";
}

TEST_F(camera_records_test, the_reader_takes_the_renderers_forms_and_stops_where_the_record_ends) {
    // 2.5 m / 0.0254 = 98.425197 in. The number global takes the inches in both display modes;
    // only the text changes between "2.500000m" and the inch value.
    const std::string record_with_height =
        "*@vYq;View:\r\n*@vYq;Persp: 0\r\n*@vYq;Height: 2.500000m (98.425197\")\r\n*@vYq;\r\n";
    // The point stands twice, in metres and then in inches. With a metric dialog the first is read
    // and converted (1m gives 39.37007874015748), otherwise the second is taken as written. This
    // record has no closing marker and is still read.
    const std::string metric_eye =
        "*@vYq;View:\r\n*@vYq;Persp: 1\r\n*@vYq;Eye: (1m, 2m, 3m) (39.370079, 78.740157, 118.110236)\r\n"
        "*@vYq;FOV: 40.5 (30.2)\r\n";
    const struct {
        const char* name;
        std::string comment;
        bool metric_dialog;
        // The result the reader should return. It needs a Persp line after "View:": without one
        // the numbers are still read, but the result is false and the texts stay empty.
        bool found;
        // An empty dir means no direction was read, as when "Sun:" ends the record ahead of its
        // Dir line; the target then equals the eye.
        fpt eye, dir;
        double height, fov;
        // pixels comes from the Resolution line, which stands before "View:" in the first case,
        // although camera lines in that place are not read.
        std::string persp, pixels, eye_text;
    } cases[] = {
        {"text before the record, Sun: ends it",
         "Rendered view\r\n*@vYq;Resolution: 800x600\r\n*@vYq;View:\r\n*@vYq;Persp: 1\r\n*@vYq;Eye: (1, 2, 3)\r\n"
         "*@vYq;Sun: on\r\n*@vYq;Dir: (0, 1, 0)\r\n",
         false, true, {1, 2, 3}, {}, 0, 0, "Perspective View", "Resolution: 800x600", "Eye: (1, 2, 3)"},
        {"no Persp line: numbers from the lines read, empty texts",
         "*@vYq;View:\r\n*@vYq;Eye: (4, 5, 6)\r\n*@vYq;Dir: (1, 0, 0)\r\n*@vYq;FOV: 20\r\n", false, false, {4, 5, 6},
         {1, 0, 0}, 0, 20, "", "", ""},
        {"lines before View: are not read", "*@vYq;Persp: 1\r\n*@vYq;Eye: (4, 5, 6)\r\n", false, false, {}, {}, 0, 0, "",
         "", ""},
        {"no comment", "", false, false, {}, {}, 0, 0, "", "", ""},
        {"height in metres and inches, inch display", record_with_height, false, true, {}, {}, 98.425197, 0,
         "Parallel View, Ht: 98.425197\"", "", ""},
        {"height in metres and inches, metric dialog", record_with_height, true, true, {}, {}, 98.425197, 0,
         "Parallel View, Ht: 2.500000m", "", ""},
        {"eye in metres and inches, inch display", metric_eye, false, true, {39.370079, 78.740157, 118.110236}, {}, 0,
         40.5, "Perspective View", "", "Eye: (39.370079, 78.740157, 118.110236)"},
        {"eye in metres and inches, metric dialog", metric_eye, true, true,
         {39.37007874015748, 78.74015748031496, 118.11023622047244}, {}, 0, 40.5, "Perspective View", "",
         "Eye: (1m, 2m, 3m) "},
    };
    zln::cl_dynamic_dialog dialog(nullptr, "tplan", "tplan_saved_views");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zln::get_length_unit().unit = c.metric_dialog ? zln::unit_metres : zln::unit_inches;
        // The marks are set again for each case, so where zeros are expected the reader must have
        // cleared them itself: an image without a record resets these numbers, unlike a missing
        // image.
        mark_numeric_globals();
        const std::string path = image_with_comment(c.comment);
        bool found = false;
        captured_streams([&] { found = zln::set_globals_from_image_file(path, "Garden", c.metric_dialog ? &dialog : nullptr); });
        EXPECT_EQ(c.found, found);
        expect_point(c.eye, point_global("plu_cur_camera_eye"));
        // The target is worked out from the case's own eye and direction, for example (4, 5, 6) +
        // (1, 0, 0) = (5, 5, 6), which checks the direction as well.
        expect_point({c.eye.x + c.dir.x, c.eye.y + c.dir.y, c.eye.z + c.dir.z},
                     {number("rlu_camera_target_x"), number("rlu_camera_target_y"), number("rlu_camera_target_z")});
        EXPECT_NEAR(c.height, number("rlu_camera_height"), 1e-9);
        EXPECT_NEAR(c.fov, number("rlu_camera_fov"), 1e-9);
        EXPECT_EQ(c.found ? "Garden" : "", text("slu_camera_name"));
        EXPECT_EQ(c.persp, text("slu_camera_persp"));
        EXPECT_EQ(c.pixels, text("slu_camera_pixels"));
        EXPECT_EQ(c.eye_text, text("slu_camera_eye"));
    }
    // The text stands before "<>" and the number made of it after, so "40.5 (30.2)" shows 40.5 and
    // 40.500000; the figure in brackets plays no part.
    EXPECT_TRUE(traces.has_line("EYE:  (1, 2, 3) <> (1, 2, 3)")) << "the text after \"Eye:\" as read";
    EXPECT_TRUE(traces.has_line("fov: 40.5  <> 40.500000"));
}

TEST_F(camera_records_test, a_missing_image_sets_only_the_texts_and_the_current_view_reads_the_temporary_image) {
    mark_numeric_globals();
    zln::set_global_String_value("slu_camera_name", "old", 0);
    const std::string missing = tree.path("missing.jpg");
    // With no file to read, the path is still stored and the old name cleared, but the numbers
    // keep their marks. The exact comparison with 7 below holds because nothing has written to
    // that global.
    EXPECT_FALSE(zln::set_globals_from_image_file(missing, "Garden", nullptr));
    EXPECT_EQ(missing, text("slu_camera_image_full"));
    EXPECT_EQ("", text("slu_camera_name"));
    expect_point({7, 7, 7}, point_global("plu_cur_camera_eye"));
    EXPECT_EQ(7, number("rlu_camera_eye_x"));
    EXPECT_TRUE(flag("blu_camera_is_persp"));

    // This has to be the very path the reader builds for "*Current View". The path passed in that
    // call is not the one read, as slu_camera_image_full then shows.
    const std::string current = zln::get_temporary_directory() + "zln_temp_camera_image.jpg";
    tree.file("unused.jpg");
    // copy_file would throw on a file left behind by an earlier run, hence the overwrite option.
    std::filesystem::copy_file(image_with_comment(perspective_record), current,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(zln::set_globals_from_image_file(tree.path("unused.jpg"), "*Current View", nullptr));
    EXPECT_EQ(current, text("slu_camera_image_full"));
    expect_point({0, 2.5, 3}, point_global("plu_cur_camera_eye"));
    std::filesystem::remove(current);
}

TEST_F(camera_records_test, points_are_read_in_feet_metres_or_inches) {
    // With fewer than three parts the last one is still z: "(1.5, -2.25)" gives x 1.5, y 0, z
    // -2.25, and "4" alone gives z 4. A part without a number, such as "a", counts as 0. Results
    // are in inches, so 1' becomes 12.
    const struct {
        const char* text;
        fpt point;
    } cases[] = {
        {"(1', 2m, 3)", {12, 78.74015748031496, 3}},
        {"  ( 1 , 2 , 3 )  ", {1, 2, 3}},
        {"(1.5, -2.25)", {1.5, 0, -2.25}},
        {"4", {0, 0, 4}},
        {"(a, 2mm, b')", {0, 78.74015748031496, 0}},
        {"", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expect_point(c.point, zln::parse_camera_point(c.text), 1e-12);
    }
}

}  // namespace
}  // namespace zln_test
