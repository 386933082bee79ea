#pragma once
// The report table: the library's copy of the quantity report that the extension's Ruby side
// assembles while it walks the model, column by column and row by row. The library only writes it;
// it lives until the next report starts and is never stored.
#include <string>
#include <vector>

#include "extension/reports/type_words.h"

namespace zln {

// One column of the report, copied by value when it is added.
struct cl_zlreports_field {
    std::string extra = "n";
    std::string justification = "left";
    report_column_type type_code = report_column_type::text;
    std::string name;
    std::string title;
    int decimals = -1;
    int min_width = 0;
};

// One row: the cells in column order.
struct cl_zlreports_record {
    std::vector<std::string> values;
};

// The base of the report maker. Nothing of the library reads the table back: test builds reach it
// through report_table_test_access, which only they define.
class cl_zlreports_data {
public:
    cl_zlreports_data() = default;
    virtual ~cl_zlreports_data() = default;
    cl_zlreports_data(const cl_zlreports_data&) = delete;
    cl_zlreports_data& operator=(const cl_zlreports_data&) = delete;

    // Empties columns and rows for a new report.
    void remove_columns_and_rows();
    void add_field(const cl_zlreports_field& field);
    void add_row(const cl_zlreports_record& row);

private:
    friend struct report_table_test_access;

    std::vector<cl_zlreports_field> fields;
    std::vector<cl_zlreports_record> rows;
};

// The text of a cell as the table keeps it: blanks trimmed at both ends, then one "&nbsp;" mark
// removed from the front and one from the end (exact case), without trimming again.
std::string report_cell_text(const std::string& value);

// Appends empty cells until the row has the column count; a longer row stays whole.
void pad_report_row(cl_zlreports_record& row, int column_count);

}  // namespace zln
