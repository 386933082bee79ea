// Presets declare a global with its default and save type before a feature uses it. Only a preset
// that creates a profile-saved global reads its value from the profile.
#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/report_global_presets.h"
#include "zln/foundation/system/profile_store.h"

namespace zln {
namespace {

const std::string section = "Globals";

// The application's private INI file is the second place a preset looks for a stored value.
std::string read_private_text(const std::string& name) { return get_private_profile_string(section, name, "ZZZ", ""); }

int read_stored_int(const std::string& name, int def) {
    int value = get_profile_int(section, name, -99999, true);
    if (value != -99999) return value;
    std::string text = read_private_text(name);
    return text == "ZZZ" ? def : atoi_text(text);
}

// Steps shared by every kind: an existing global only takes the save type and, unless kept, the
// default; a new one is created with the default. Returns the new global, or null when done. A preset
// that keeps the default brings none of its own (a dialog item's binding): a report global it meets
// first is declared by its own preset before.
template <class F>
cl_variable_base* declare(cl_global_variable_array& table, const std::string& name, int save_type, int keep_default,
                          int report, F&& set_default) {
    auto* found = table.lookup(name);
    if (!found && keep_default && declare_report_global_on_first_use(table, name)) found = table.lookup(name);
    if (found) {
        found->set_save_type(save_type);
        if (!keep_default) set_default(*found);
        return nullptr;
    }
    if (report && save_type != 1) report_global_not_preset(name);
    auto* variable = create_variable_by_prefix(table, name, save_type);
    if (!keep_default) set_default(*variable);
    return variable;
}

int preset_int_value(const std::string& name, int save_type, int def, int zero_means_default) {
    int value = is_profile_save_type(save_type) ? read_stored_int(name, def) : def;
    return zero_means_default == 1 && value == 0 ? def : value;
}

}  // namespace

void cl_global_variable_array::preset_global_int(std::string name, int save_type, int def, int keep_default,
                                                 int zero_means_default, int report, int mode) {
    if (mode == 1) return set_global_int(name, def, save_type);
    if (!check_global_name_int(name)) return;
    auto* variable = declare(*this, name, save_type, keep_default, report,
                             [&](cl_variable_base& v) { v.set_default_value_int(def); });
    if (variable) variable->set_variable_value_int(preset_int_value(name, save_type, def, zero_means_default));
}

void cl_global_variable_array::preset_global_bool(std::string name, int save_type, bool def, int keep_default,
                                                  int zero_means_default, int report, int mode) {
    if (mode == 1) return set_global_bool(name, def, save_type);
    check_global_name_bool(name);
    int d = def ? 1 : 0;
    auto* variable = declare(*this, name, save_type, keep_default, report,
                             [&](cl_variable_base& v) { v.set_default_value_int(d); });
    if (variable) variable->set_variable_value_int(preset_int_value(name, save_type, d, zero_means_default));
}

void cl_global_variable_array::preset_global_String(std::string name, int save_type, const std::string& def,
                                                    int keep_default, int zero_means_default, int report, int mode) {
    if (mode == 1) return set_global_String(name, def, save_type);
    check_global_name_String(name);
    auto* variable = declare(*this, name, save_type, keep_default, report,
                             [&](cl_variable_base& v) { v.set_default_value_string(def); });
    if (!variable) return;
    std::string value = def;
    if (is_profile_save_type(save_type)) {
        value = get_profile_string(section, name, "ZZZ", true);
        if (value == "ZZZ") value = read_private_text(name);
        if (value == "ZZZ") value = def;
    }
    if (zero_means_default == 1 && value.empty()) value = def;
    variable->set_variable_value_string(value);
}

void cl_global_variable_array::preset_global_double(std::string name, int save_type, double def, int keep_default,
                                                    int zero_means_default, int report, int mode) {
    if (mode == 1) return set_global_double(name, def, save_type);
    check_global_name_double(name);
    auto* variable = declare(*this, name, save_type, keep_default, report,
                             [&](cl_variable_base& v) { v.set_default_value_double(def); });
    if (!variable) return;
    double value = is_profile_save_type(save_type) ? get_profile_double(section, name, def, true) : def;
    if (zero_means_default == 1 && value == 0.0) value = def;
    variable->set_variable_value_double(value);
}

void cl_global_variable_array::preset_global_COLORREF(std::string name, int save_type, COLORREF def, int keep_default,
                                                      int, int report, int mode) {
    if (mode == 1) return set_global_COLORREF(name, def, save_type);
    check_global_name_COLORREF(name);
    auto* variable = declare(*this, name, save_type, keep_default, report,
                             [&](cl_variable_base& v) { v.set_default_value_COLORREF(def); });
    if (!variable) return;
    std::string text = colorref_to_hex_text(def);
    if (is_profile_save_type(save_type)) {
        std::string stored = get_profile_string(section, name, "xxx", true);
        if (stored == "xxx") stored = read_private_text(name);
        if (stored != "ZZZ") text = stored;
    }
    variable->set_variable_value_string(text);
}

}  // namespace zln
