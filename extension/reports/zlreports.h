#pragma once
// The report maker: turns a filled report into its documents. It does not read the columns and rows
// of its base; the report writer works from the attribute definitions.
#include "extension/reports/zlreports_data.h"

namespace zln {

class cl_zlreports : public cl_zlreports_data {
public:
    cl_zlreports() = default;
    ~cl_zlreports() override = default;
};

}  // namespace zln
