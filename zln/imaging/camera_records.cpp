/*
 * Carries a SketchUp camera through marked text lines in a JPEG comment. Saving queries the live
 * camera and writes the lines; loading splits the comment back into lines, gathers their values in
 * one camera_reading and copies that into global variables, one group holding texts for display
 * and the other numbers. Lengths are held as inches whatever unit the texts show. A record with a
 * "Persp" line and a non-finite value is turned away before the numeric globals change. Another
 * entry point hands a few of the values straight to its caller and leaves the globals alone.
 */
#include "zln/imaging/camera_records.h"

#include <cmath>
#include <string_view>

#include "zln/jpeg_comments/jpeg_sections.h"
#include "zln/foundation/files/file_operations.h"
#include "zln/foundation/files/folders.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/text/length_unit.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"
#include "zln/skp_ruby/host_calls/model_queries.h"
#include "zln/skp_ruby/call_core/ruby_call.h"

namespace zln {
namespace {

constexpr std::string_view record_marker = "*@vYq;";
// Used when the height is written; inches_per_metre is its reciprocal and serves the way back,
// when a coordinate ending in "m" is parsed.
constexpr double metres_per_inch = 0.0254;
constexpr double inches_per_metre = 39.37007874015748;
constexpr int memory_only = 0;

bool begins_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// What a record told; what it did not tell stays 0, false or empty.
struct camera_reading {
    // Set by a "Persp" line alone; the callers treat a reading without it as holding no camera,
    // whatever else was found.
    bool has_persp = false;
    bool perspective = false;
    fpt eye, dir, up;
    double fov = 0;
    // In inches, taken from the bracketed part of the "Height" line even when the metric text is
    // shown.
    double height = 0;
    std::string name, persp_text, pixels, eye_text, dir_text, fov_text;
    // A value that is no finite number ("nan", "inf" or beyond a double's range): no camera can be made of
    // the record.
    bool damaged = false;
};

bool is_finite_point(const fpt& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

class camera_record_reader {
public:
    // The metric flag chooses which half of a two-unit text is kept; it does not change the unit
    // of the numbers.
    camera_record_reader(std::string view_name, bool metric) : view_name_(std::move(view_name)), metric_(metric) {}

    camera_reading read(std::string comment);

private:
    void read_key(const std::string& key, const std::string& value);
    fpt traced_point(const char* label, const std::string& text);

    std::string view_name_;
    bool metric_;
    // Filled line by line and not reset by read(), so each record needs a reader of its own.
    camera_reading reading_;
};

// The next line: up to the first CR LF that is not at the text's very start, line end included.
std::string take_line(std::string& rest) {
    // Searching from index 1 means a non-empty rest always loses at least one character, which
    // lets the loop in read() come to an end.
    const std::size_t end = rest.find("\r\n", 1);
    std::string line = end == std::string::npos ? rest : rest.substr(0, end + 2);
    rest.erase(0, line.size());
    return trim_blanks(line);
}

// Walks the comment once. Lines without the marker are skipped, and keys count only after "View:"
// has been seen, while "Resolution:" is taken before or after it, up to the line that ends the
// walk.
camera_reading camera_record_reader::read(std::string comment) {
    bool is_open = false;
    while (!comment.empty()) {
        std::string line = take_line(comment);
        if (!begins_with(line, record_marker)) continue;
        line = trim_blanks(std::string_view(line).substr(record_marker.size()));
        if (begins_with(line, "Resolution:")) {
            reading_.pixels = line;
            continue;
        }
        if (begins_with(line, "View:")) {
            is_open = true;
            continue;
        }
        if (!is_open) continue;
        // A marker with nothing behind it closes the record, as does "Sun:"; whatever follows is
        // not read.
        if (line.empty() || begins_with(line, "Sun:")) break;
        const std::size_t colon = line.find(':');
        // A line with no colon, or with nothing before it, has no key and is passed over. The
        // split is at the first colon, so later ones stay in the value.
        if (colon == std::string::npos || colon == 0) continue;
        read_key(line.substr(0, colon), trim_blanks(std::string_view(line).substr(colon + 1)));
    }
    // Judged once after the walk, because the values may come in any order. The flag can be set
    // without a "Persp" line too, so callers test it together with has_persp.
    reading_.damaged = !is_finite_point(reading_.eye) || !is_finite_point(reading_.dir) || !is_finite_point(reading_.up) ||
                       !std::isfinite(reading_.fov) || !std::isfinite(reading_.height);
    return reading_;
}

fpt camera_record_reader::traced_point(const char* label, const std::string& text) {
    ZLN_TRACE("set_globals_from_image_file", 0, 0);
    const fpt point = parse_camera_point(text);
    trace("%s: %s <> %s", label, text, point.to_string());
    return point;
}

// Keys that match no branch are ignored. "Eye2" and "Dir2" replace only the display text, so with
// the order the writer uses the numbers come from the long form and the shown text from the short
// one.
void camera_record_reader::read_key(const std::string& key, const std::string& value) {
    if (key == "Persp") {
        reading_.perspective = atoi_text(value) != 0;
        reading_.has_persp = true;
        reading_.name = view_name_;
        // This assigns while "Height" appends, so "Persp" has to come before "Height" or the
        // height text is lost.
        reading_.persp_text = reading_.perspective ? "Perspective View" : "Parallel View";
    } else if (key == "Eye" || key == "Eye2") {
        // Starting at 1 skips an opening bracket, so a lone "(1, 2, 3)" stays whole. In "(1m, 2m,
        // 3m) (39, 79, 118)" the bracket found is the second one: metric keeps the part before it,
        // otherwise the part from it on.
        const std::size_t metre = value.find('m', 1), paren = value.find('(', 1);
        std::string shown = value;
        if (metre != std::string::npos && paren != std::string::npos)
            shown = metric_ ? value.substr(0, paren) : value.substr(paren);
        reading_.eye_text = "Eye: " + shown;
        // Parsed from the chosen half, which works for either one since parse_camera_point turns
        // metres into inches. The 4 drops "Eye:".
        if (key == "Eye") reading_.eye = traced_point("EYE", reading_.eye_text.substr(4));
    } else if (key == "Dir" || key == "Dir2") {
        reading_.dir_text = "Dir: " + value;
        if (key == "Dir") reading_.dir = traced_point("DIR", reading_.dir_text.substr(4));
    } else if (key == "Up") {
        reading_.up = traced_point("UP", ("Up: " + value).substr(3));
    } else if (key == "Height") {
        // Expects metres and then inches in brackets, and ignores a value without an "m". For
        // 2.540000m (100.000000") the metric text is 2.540000m; stripping the brackets leaves
        // 100.000000", and dropping the inch mark gives a height of 100.
        const std::size_t metre = value.find('m', 1);
        if (metre == std::string::npos) return;
        const std::string metric_text = trim_blanks(std::string_view(value).substr(0, metre + 1));
        std::string inch_text = trim_blanks(std::string_view(value).substr(metre + 1));
        inch_text = inch_text.size() >= 2 ? inch_text.substr(1, inch_text.size() - 2) : std::string();
        reading_.height = inch_text.empty() ? 0 : atof_text(std::string_view(inch_text).substr(0, inch_text.size() - 1));
        reading_.persp_text += ", Ht: " + (metric_ ? metric_text : inch_text);
    } else if (key == "FOV") {
        // Anything from a bracket on is cut off, from both the shown text and the number.
        const std::size_t paren = value.find('(', 1);
        const std::string part = paren == std::string::npos ? value : value.substr(0, paren);
        reading_.fov_text = "FOV: " + part;
        reading_.fov = atof_text(part);
        ZLN_TRACE("set_globals_from_image_file", 0, 0);
        trace("fov: %s <> %f", part, reading_.fov);
    }
}

// Given a default camera_reading, this blanks every text except the image path, which is how a
// missing image or a damaged record is shown.
void set_text_globals(const camera_reading& reading, const std::string& image_file) {
    set_global_String_value("slu_camera_name", reading.name, memory_only);
    set_global_String_value("slu_camera_persp", reading.persp_text, memory_only);
    set_global_String_value("slu_camera_pixels", reading.pixels, memory_only);
    set_global_String_value("slu_camera_eye", reading.eye_text, memory_only);
    set_global_String_value("slu_camera_dir", reading.dir_text, memory_only);
    set_global_String_value("slu_camera_fov", reading.fov_text, memory_only);
    set_global_String_value("slu_camera_image_full", image_file, memory_only);
}

// Publishes the same camera under two families of names: whole points with a direction, and single
// coordinates with a target.
void set_numeric_globals(const camera_reading& reading) {
    auto& globals = global_variables();
    globals.set_global_fpt("plu_cur_camera_eye", reading.eye, memory_only);
    globals.set_global_fpt("plu_cur_camera_dir", reading.dir, memory_only);
    globals.set_global_fpt("plu_cur_camera_up", reading.up, memory_only);
    set_global_bool_value("blu_cur_camera_persp", reading.perspective, memory_only);
    set_global_double_value("rlu_cur_camera_fov", reading.fov, memory_only);
    set_global_double_value("rlu_cur_camera_height", reading.height, memory_only);
    // The target is the eye moved by the direction vector: eye (10, 20, 5) and direction (0, 1, 0)
    // give (10, 21, 5).
    const fpt target{reading.eye.x + reading.dir.x, reading.eye.y + reading.dir.y, reading.eye.z + reading.dir.z};
    const struct {
        const char* name;
        const fpt& point;
    } points[] = {{"rlu_camera_eye_", reading.eye}, {"rlu_camera_target_", target}, {"rlu_camera_up_", reading.up}};
    // Each prefix gets an axis letter, as in "rlu_camera_eye_x".
    for (const auto& [name, point] : points) {
        set_global_double_value(std::string(name) + "x", point.x, memory_only);
        set_global_double_value(std::string(name) + "y", point.y, memory_only);
        set_global_double_value(std::string(name) + "z", point.z, memory_only);
    }
    set_global_double_value("rlu_camera_fov", reading.fov, memory_only);
    set_global_bool_value("blu_camera_is_persp", reading.perspective, memory_only);
    set_global_double_value("rlu_camera_height", reading.height, memory_only);
}

// The CR LF matters: take_line splits the comment on it.
std::string record_line(std::string_view key, const std::string& value) {
    return format("*@vYq;%s %s\r\n", key, value);
}

}  // namespace

// The order of the lines counts when they are read back: "View:" opens the record, "Persp"
// precedes "Height", and the bare marker comes last.
bool save_camera_to_image(const std::string& image_file) {
    const bool perspective = get_camera_is_perspective();
    const double fov = cl_ruby::get_sketchup_view_fov();
    const fpt32 eye = get_camera_eye(), dir = get_camera_direction(), up = get_camera_up();
    std::string record = format("*@vYq;%s\r\n", "View:");
    record += format("*@vYq;%s %d\r\n", "Persp:", perspective ? 1 : 0);
    record += record_line("Eye:", eye.to_string());
    record += record_line("Eye2:", eye.to_short_string());
    record += record_line("Dir:", dir.to_string());
    record += record_line("Dir2:", dir.to_short_string());
    record += record_line("Up:", up.to_string());
    record += format("*@vYq;%s %f\r\n", "FOV:", fov);
    // A perspective record has no "Height" line, so its height reads back as 0.
    if (!perspective) {
        const double height = get_camera_height();
        // The height is in inches here and is written as metres first, then inches in brackets,
        // the shape read_key takes apart: 100 becomes 2.540000m (100.000000").
        record += format("*@vYq;%s %fm (%f\")\r\n", "Height:", height * metres_per_inch, height);
    }
    record += format("*@vYq;%s\r\n", "");
    return write_jpeg_comment(image_file, record);
}

bool set_globals_from_image_file(const std::string& image_file, const std::string& view_name,
                                 cl_dynamic_dialog* dialog, bool* damaged) {
    // Cleared first, so every return but the damaged one leaves the caller's flag false.
    if (damaged) *damaged = false;
    const std::string file =
        view_name == "*Current View" ? get_temporary_directory() + "zln_temp_camera_image.jpg" : image_file;
    // Without a dialog the inch forms are chosen, whatever the length unit.
    const bool metric = dialog != nullptr && is_metric_length_unit(get_length_unit());
    if (!does_file_exist(file, "", true)) {
        set_text_globals(camera_reading{}, file);
        return false;
    }
    const camera_reading reading = camera_record_reader(view_name, metric).read(read_jpeg_comment(file));
    camera_reading shown = reading;
    // This must stay ahead of set_numeric_globals, so that the camera held before survives a
    // damaged record.
    if (reading.has_persp && reading.damaged) {
        // The camera globals keep what they held; the view shows without a camera to use.
        {
            ZLN_TRACE("set_globals_from_image_file", 1, 0);
            trace("Camera record with a value that is not a number: %s", file);
        }
        if (damaged) *damaged = true;
        set_text_globals(camera_reading{}, file);
        return false;
    }
    // Without a "Persp" line the shown texts are blanked, while the numeric globals still take
    // what was read, with defaults for the rest.
    if (!reading.has_persp) {
        shown.name.clear();
        shown.persp_text.clear();
        shown.pixels.clear();
        shown.eye_text.clear();
        shown.dir_text.clear();
        shown.fov_text.clear();
    }
    set_numeric_globals(reading);
    set_text_globals(shown, file);
    return reading.has_persp;
}

camera_record_kind read_camera_record_kind(const std::string& image_file) {
    // The view name and unit flag only affect texts, which are not returned here; the height comes
    // from the inch part either way.
    const camera_reading reading = camera_record_reader("", false).read(read_jpeg_comment(image_file));
    return {reading.has_persp, reading.perspective, reading.height, reading.has_persp && reading.damaged};
}

// Trims first, so that blanks around the text do not hide the brackets, each of which is optional.
// For example, "(1', 2m, 30)" gives about (12, 78.74, 30).
fpt parse_camera_point(const std::string& text) {
    std::string rest = trim_blanks(text);
    if (begins_with(rest, "(")) rest.erase(0, 1);
    if (!rest.empty() && rest.back() == ')') rest.pop_back();
    std::string parts[3];
    if (const std::size_t comma = rest.find(','); comma != std::string::npos) {
        parts[0] = rest.substr(0, comma);
        rest.erase(0, comma + 1);
        if (const std::size_t next = rest.find(','); next != std::string::npos) {
            parts[1] = rest.substr(0, next);
            rest.erase(0, next + 1);
        }
    }
    // Whatever is left goes to z, so "1,2" fills x and z and leaves y at 0.
    parts[2] = rest;
    double values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const std::string part = trim_blanks(parts[i]);
        const double number = atof_text(part);
        // The last character picks the factor, 12 for feet or inches_per_metre for metres; any
        // other ending leaves the number as inches.
        values[i] = part.ends_with('\'') ? number * 12 : part.ends_with('m') ? number * inches_per_metre : number;
    }
    return {values[0], values[1], values[2]};
}

}  // namespace zln
