#pragma once
// The globals of the report and PDF features, declared in one fixed sequence with their kinds,
// defaults and save types.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zln {

enum class preset_kind { int_value, bool_value, text, double_value, colour };

struct report_global_preset {
    preset_kind kind;
    const char* name;
    std::int64_t whole = 0;   // default of an int, bool or colour
    double real = 0;          // default of a double
    const char* text = "";    // default of a text; null for the report title, which depends on the edition
    int save_type = 4;
    bool zero_means_default = false;
    // Declared with mode 0 even when the sequence runs with mode 1, so a reset keeps the user's value.
    bool always_mode_0 = false;
};

// The sequence, in order.
std::span<const report_global_preset> report_global_presets();
// The report pages' globals that the sequence leaves out, declared after it.
std::span<const report_global_preset> report_page_global_presets();

// The entry of either sequence that declares the named global, or null.
const report_global_preset* find_report_global_preset(std::string_view name);

// Mode 0 declares every global of both sequences (reading profile-saved ones from the profile); mode 1
// puts them back to their defaults, except the ones always declared with mode 0.
void preset_report_globals(int mode);

class cl_global_variable_array;
// A report global that is not in the table yet is declared there with its preset (as mode 0 would),
// and the trace says so: the first read or write of one, before the scripts declared the report
// globals, meets its preset and never a zero that no preset gave it. False for any other name.
bool declare_report_global_on_first_use(cl_global_variable_array& table, const std::string& name);

}  // namespace zln
