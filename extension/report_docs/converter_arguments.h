#pragma once
// The argument file "ZLN_tplan_args.txt": the one channel through which a report reaches the converter.
// Records are "*@KEY:" lines of a key, ";" and a value, in a fixed order; lengths are PDF points.
#include <string>
#include <vector>

namespace zln {

// What the converter is told of one report column, from its attribute definition.
struct argument_column {
    std::string title;
    std::string format;     // type word: "Text", "Numeric", "Database", "Currency", "Boolean"
    std::string alignment;  // only "Right" right-aligns
    int min_width = 0;
    bool multi_line = false;  // the definition is multi-line or a list
};

// What the report maker hands over besides the globals.
struct converter_argument_inputs {
    std::string work_folder;  // ends with a separator
    std::string output_path;
    std::string model_image_path;  // the PNG of the rendered model view
    std::vector<argument_column> columns;  // in report order
};

// A value as a record holds it: a "*@KEY:" inside becomes "* @KEY:", so no value can start or hold a
// record; line breaks stay.
std::string argument_value(const std::string& value);

// The records, in order, from the globals and the inputs. Making the tiled page background writes its
// picture into the work folder.
std::string make_converter_arguments(const converter_argument_inputs& inputs);

// Writes the records to the file; false (reported) when it cannot be created or completed.
bool write_converter_argument_file(const std::string& path, const converter_argument_inputs& inputs);

}  // namespace zln
