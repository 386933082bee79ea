#pragma once
// The list of attribute definitions of reports, in list order.
#include "extension/reports/report_field.h"
#include "zln/foundation/checked_array.h"

namespace zln {

class cl_report_data {
public:
    checked_array<cl_report_field> report_fields;
    // Where the attribute dialogs insert a newly defined attribute: they increment it and insert there.
    int insert_position = 0;

    auto begin() const { return report_fields.begin(); }
    auto end() const { return report_fields.end(); }
};

}  // namespace zln
