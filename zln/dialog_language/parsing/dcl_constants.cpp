// The language's named constants, entered from their one list.
#include "zln/dialog_language/parsing/dcl_constants.h"

namespace zln {

// Looks up named integer constants in a table filled from the .def list, where the macro turns
// each entry into a set_constant call. An unknown name gives nullopt, so a constant of 0 stays
// distinguishable.
std::optional<int> cl_constant_table::find_constant(const std::string& name) const {
    auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void add_dcl_constants(cl_constant_table& table) {
#define ZLN_DCL_NAMED_CONSTANT(name, value) table.set_constant(#name, value);
#include "zln/dialog_language/parsing/dcl_constants.def"
#undef ZLN_DCL_NAMED_CONSTANT
}

const cl_constant_table& dcl_constant_table() {
    // Filled once, on the first call, and constant afterwards.
    static const cl_constant_table table = [] {
        cl_constant_table filled;
        add_dcl_constants(filled);
        return filled;
    }();
    return table;
}

}  // namespace zln
