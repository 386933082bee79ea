#pragma once
// The list of attribute definitions of reports, in list order, and where it is kept besides memory: the
// model, attribute definition files and the Ruby side.
#include <ruby.h>

#include <string>

#include "extension/reports/report_field.h"
#include "zln/foundation/text/checked_array.h"

namespace zln {

class cl_report_data {
public:
    checked_array<cl_report_field> report_fields;
    // Where the attribute dialogs insert a newly defined attribute: they increment it and insert there.
    int insert_position = 0;

    // Rebuilds the list from the model, the built-in definitions and those the settings name, in display
    // order with separators between the groups; stores it in the model when the model held none.
    void fill_report_fields_array();
    // Rewrites the model's dictionary of definitions from the list, as one model operation.
    void save_report_fields_in_sketchup();
    // The attribute definition file: false when it cannot be created or opened, or (reading) when it
    // holds no definition, in which case nothing changes.
    bool save_report_data_to_file(const std::string& path);
    bool load_report_data_from_file(const std::string& path);
    // Pushes one new object of the class per definition that the hand-over mode selects onto the array.
    void save_report_data_to_ruby_class(VALUE array, int mode, VALUE object_class);

    auto begin() const { return report_fields.begin(); }
    auto end() const { return report_fields.end(); }
};

}  // namespace zln
