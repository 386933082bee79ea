#pragma once
// The attribute definition file (".qja"): CSV lines of key and value, one block per definition from
// "START_ATT" to "END_ATT", then "MAPPED" lines of the model's attribute mappings.
#include <string>
#include <utility>
#include <vector>

#include "extension/reports/report_data.h"

namespace zln {

// What reading a file does beyond the list: the model's mappings and the store of the list.
class attribute_file_effects {
public:
    virtual ~attribute_file_effects() = default;
    virtual void clear_mappings() = 0;
    virtual void set_mapping(const std::string& name, const std::string& value) = 0;
    virtual void store_list(cl_report_data& data) = 0;
};

// Reads the file into the list: access flags cleared, definitions updated by name, new ones appended,
// mappings replaced, the list stored. A file that cannot be opened or holds no definition changes
// nothing and gives false.
bool read_attribute_file(cl_report_data& data, const std::string& path, attribute_file_effects& effects);

// The mappings in the text the Ruby side gives them in: lines "name*@value", each ended by a line feed.
std::vector<std::pair<std::string, std::string>> parse_mapping_lines(const std::string& text);

}  // namespace zln
