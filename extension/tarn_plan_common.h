#pragma once
// The product's common object: the attribute definitions of reports, their report order, the report
// maker and the row that the Ruby side is filling. One process-wide instance lives from load to unload.
#include <string>

#include "extension/reports/report_data.h"
#include "extension/reports/zlreports.h"
#include "zln/foundation/text/checked_array.h"
#include "zln/report_docs/report_records.h"

namespace zln {

class cl_tarn_plan_common {
public:
    cl_report_data report_data;
    // Indexes into report_data in report order, valid from one sort to the next.
    checked_array<int> sorted_field_indexes;
    int report_column_count = 0;
    cl_zlreports zlreports;
    cl_zlreports_record current_report_row;
    // The area-by-material entries while the attribute report dialog shows them; rebuilt from the
    // globals every time its list is filled.
    checked_array<cl_model_area_material> area_by_material_list;

    // Rebuilds sorted_field_indexes from the reportable definitions and returns their number; the
    // placeholder orders -1 and -2 are resolved and written back into the definitions.
    int get_sorted_report_field_indexes(bool keep_suppressed);

    // The report table as the Ruby side feeds it: start, columns, then per row start, cells and add.
    void start_report(int column_count);
    void add_attribute_field(const std::string& name, const std::string& title, const std::string& type_word,
                             int decimals, int min_width, const std::string& extra, const std::string& justification);
    void start_report_row();
    void add_attribute_field_to_report_row(const std::string& value);
    void add_report_row();
};

cl_tarn_plan_common& Tarnplan_Common();

}  // namespace zln
