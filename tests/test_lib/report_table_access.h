#pragma once
// The test build's view of the report table, which the library itself only writes.
#include "extension/reports/zlreports_data.h"

namespace zln {

struct report_table_test_access {
    static const std::vector<cl_zlreports_field>& fields(const cl_zlreports_data& table) { return table.fields; }
    static const std::vector<cl_zlreports_record>& rows(const cl_zlreports_data& table) { return table.rows; }
};

}  // namespace zln
