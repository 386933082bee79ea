// Reading an attribute definition file. The whole file is read into a copy of the list first, so a file
// that turns out to hold no definition leaves the list and the model's mappings as they were.
#include <utility>
#include <vector>

#include "extension/reports/attribute_file.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Merges an attribute definition file into the report's list. Each line's first CSV field picks
// the action: a mapping is collected, a definition is looked up by name or added and then loads
// itself from the same open file, and other lines are only traced. Work goes into a copied list
// and a local vector. Once the file is closed and at least one definition was seen, the list is
// replaced, the old mappings are cleared, the new ones set and the list stored.
constexpr char separator = ',';

// Names are compared exactly, letter case included. An index is returned, so the caller fetches
// the element only after the list has grown.
int find_or_add_definition(checked_array<cl_report_field>& fields, const std::string& name) {
    int index = 0;
    for (const auto& field : fields) {
        if (field.sname == name) return index;
        ++index;
    }
    ZLN_TRACE("cl_report_data::load_report_data_from_file", 0, 0);
    trace("load_report_data_from_file: ADD ATTRIBUTE: %s", name);
    fields.add(cl_report_field{name});
    return fields.get_size() - 1;
}

}  // namespace

bool read_attribute_file(cl_report_data& data, const std::string& path, attribute_file_effects& effects) {
    ZLN_TRACE("cl_report_data::load_report_data_from_file", 0, 0);
    cl_input_file file;
    if (!file.open(path, true, __FILE__, __LINE__)) return false;

    checked_array<cl_report_field> fields = data.report_fields;
    // Definitions the file does not mention stay in the list with all three flags off.
    for (auto& field : fields) field.allow_view = field.allow_edit = field.allow_report = false;
    std::vector<std::pair<std::string, std::string>> mappings;
    bool holds_definition = false;

    std::string line;
    while (file.read_string(line)) {
        if (line.find("XXX") != std::string::npos) trace("INPUT LINE: %s", line);
        const std::string whole_line = line;
        std::string key = file.read_field_csv(line, separator);
        if (key == "MAPPED") {
            std::string name = file.read_field_csv(line, separator);
            std::string value = file.read_field_csv(line, separator);
            if (!name.empty() && !value.empty()) mappings.emplace_back(std::move(name), std::move(value));
        } else if (key == "START_ATT") {
            holds_definition = true;
            int index = find_or_add_definition(fields, file.read_field_csv(line, separator));
            fields.element_at(index).load_from_file(file);
        } else {
            trace("Unknown attribute file line: %s", whole_line);
        }
    }
    file.close();

    // A file with only MAPPED lines ends here too, and its mappings are dropped.
    if (!holds_definition) {
        ZLN_TRACE("cl_report_data::load_report_data_from_file", 2, 0);
        trace("'%s' is not an attribute definition file: it holds no attribute.", path);
        return false;
    }
    data.report_fields = std::move(fields);
    effects.clear_mappings();
    for (const auto& [name, value] : mappings) effects.set_mapping(name, value);
    effects.store_list(data);
    return true;
}

}  // namespace zln
