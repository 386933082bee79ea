#pragma once
// Lengths: SketchUp measures in inches; users see the model's unit. Unit codes: 0 feet, 1 inches,
// 10 metres, 11 millimetres, 12 centimetres; 100 stands for the current unit and 101 for inches.
#include <string>

namespace zln {

enum length_unit_code : int {
    unit_feet = 0,
    unit_inches = 1,
    unit_metres = 10,
    unit_millimetres = 11,
    unit_centimetres = 12,
    unit_database = 100,
    unit_database_inches = 101,
};

// The library's length-unit setting; the Ruby side sets the current unit.
struct cl_length_unit {
    int unit = unit_inches;
    int second_word = 0;

    double convert_length(int from, int to, double value) const;
    // The length (in inches) as text in the current unit: feet and inches, m, mm or cm.
    std::string format_length(double inches) const;
    // A typed length in inches; a bare number is in bare_unit (101: millimetres when the current unit is
    // metric, else inches). Any '-' after a leading sign separates feet from inches.
    double parse_length(const std::string& text, int bare_unit) const;
};

bool is_metric_length_unit(const cl_length_unit& unit);

// The one process-wide setting.
cl_length_unit& get_length_unit();

// Feet and inches as "1'6.50", "1'6", "1'", "6\"" or "0".
std::string format_feet_inches(double inches);

}  // namespace zln
