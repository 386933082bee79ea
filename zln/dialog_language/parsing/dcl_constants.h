#pragma once
// The named integer constants of the dialog-description language: an identifier found here is scanned
// as an integer of that value.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zln {

class cl_constant_table {
public:
    void set_constant(const std::string& name, int value) { values_[name] = value; }
    std::optional<int> find_constant(const std::string& name) const;
    int size() const { return static_cast<int>(values_.size()); }

private:
    std::unordered_map<std::string, int> values_;
};

// Enters the language's 47 constants.
void add_dcl_constants(cl_constant_table& table);

// The process-wide table, filled when first used.
const cl_constant_table& dcl_constant_table();

}  // namespace zln
