#pragma once
// The table of editions: one record per edition number, filled on first use; the Ruby side names the
// edition in use when it initialises the library.
#include <array>
#include <string>

#include "zln/editions/application_data.h"

namespace zln {

class cl_application_table {
public:
    static constexpr unsigned row_count = 38;

    // Makes the row current (copies it into current_application()); false for a row above 37.
    bool get_application_data(unsigned row);
    // Makes the row with exactly this display name current; false when none has it.
    bool select_application_by_name(const std::string& name, bool report);
    void fill_table();

    const cl_application_data& row(unsigned number) const { return rows_.at(number); }
    bool filled() const { return filled_; }

private:
    std::array<cl_application_data, row_count> rows_{};
    bool filled_ = false;
    int held_row_ = 0;  // the row last copied into current_application(); at load the empty row 0
};

// The maker's vendor, addresses and support texts.
void set_maker_defaults(cl_application_data& row);

cl_application_table& application_table();

}  // namespace zln
