/*
 * Keeps typed variables in a map by name and gives checked access to one process-wide table of
 * them. A read checks the name's first letter, then finds or creates the variable in
 * get_for_reading. A write goes through set_value, which gets the variable from find_global, marks
 * it changed, stores the value and calls save_global at once. Both paths let a report preset
 * declare a missing global before a plain one is made from its prefix. The free functions at the
 * end forward to the shared table.
 */
#include "zln/foundation/globals/global_variable_table.h"

#include <algorithm>

#include "zln/foundation/globals/report_global_presets.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

// Prepared for about 500 names at once, so the table never rehashes while settings load.
cl_variable_map::cl_variable_map() { map_.reserve(501); }

// Gives null for an unknown name and never adds an entry. The pointer still belongs to the table,
// and it survives a rehash because the map holds the variables by unique_ptr.
cl_variable_base* cl_variable_map::lookup(const std::string& name) const {
    auto found = map_.find(name);
    return found == map_.end() ? nullptr : found->second.get();
}

cl_variable_base* cl_variable_map::store(std::unique_ptr<cl_variable_base> variable) {
    // The slot is looked up before the move, since the key is read from the variable itself. If
    // the name is already present, the old variable is destroyed here, so pointers to it must not
    // be used afterwards.
    auto& slot = map_[variable->name()];
    slot = std::move(variable);
    return slot.get();
}

void cl_variable_map::remove_all() { map_.clear(); }

cl_global_variable_array& global_variables() {
    // Built on the first call, so code that runs during static initialisation can already use it.
    static cl_global_variable_array table;
    return table;
}

cl_variable_base* create_variable_by_prefix(cl_variable_map& table, const std::string& name, int save_type) {
    return table.store(make_variable_by_prefix(name, save_type));
}

cl_variable_base* find_or_create_variable(cl_variable_map& table, const std::string& name, bool create,
                                          std::unique_ptr<cl_variable_base>* created) {
    if (auto* found = table.lookup(name)) return found;
    // Creation needs both the flag and a place to put the result. The new variable is not stored
    // in the table: the caller owns it through created, and a second lookup of the name still
    // finds nothing until someone stores it.
    if (!create || !created) return nullptr;
    *created = make_variable_by_prefix(name, 6);
    return created->get();
}

// Getters never load the profile for a global they create: only presets and find_global do. A report
// global is created by its preset.
cl_variable_base* cl_global_variable_array::get_for_reading(const std::string& name, int report, int save_type) {
    if (auto* found = lookup(name)) return found;
    // A true answer is taken to mean that the preset has put the name into the table, so the
    // second lookup supplies the variable with the preset's save type, not the one passed in.
    if (declare_report_global_on_first_use(*this, name)) return lookup(name);
    // Save type 1 is exempt, so a read with that type creates its global without a report even
    // when report is set.
    if (report && save_type != 1) report_global_not_preset(name);
    return create_variable_by_prefix(*this, name, save_type);
}

int cl_global_variable_array::get_global_int(std::string name, int report, int save_type) {
    // A name with the wrong letter gives 0 here and creates nothing. The other getters only trace
    // the mismatch and go on, so they may create a variable of the kind its letter gives.
    if (!check_global_name_int(name)) return 0;
    return get_for_reading(name, report, save_type)->get_int_value();
}

bool cl_global_variable_array::get_global_bool(std::string name, int report, int save_type) {
    check_global_name_bool(name);
    return get_for_reading(name, report, save_type)->get_int_value() != 0;
}

namespace {

// Reads of the kinds that a profile keeps as text or doubles hand the global back to save_global.
template <class F>
auto read_and_save(cl_variable_base& variable, F&& read) {
    // The value is taken before save_global runs, so the caller gets what the variable held at the
    // time of the read. The changed flag is not touched.
    auto value = read(variable);
    variable.save_global();
    return value;
}

}  // namespace

std::string cl_global_variable_array::get_global_String(std::string name, int report, int save_type) {
    check_global_name_String(name);
    // An empty name has no letter to choose a kind by, so it returns before a variable could be
    // created.
    if (name.empty()) return {};
    return read_and_save(*get_for_reading(name, report, save_type),
                         [](cl_variable_base& v) { return v.get_string_value(); });
}

double cl_global_variable_array::get_global_double(std::string name, int report, int save_type) {
    check_global_name_double(name);
    return read_and_save(*get_for_reading(name, report, save_type),
                         [](cl_variable_base& v) { return v.get_double_value(); });
}

fpt cl_global_variable_array::get_global_fpt(std::string name, int report, int save_type) {
    check_global_name_fpt(name);
    return read_and_save(*get_for_reading(name, report, save_type), [](cl_variable_base& v) { return v.get_fpt_value(); });
}

COLORREF cl_global_variable_array::get_global_COLORREF(std::string name, int report, int save_type) {
    check_global_name_COLORREF(name);
    return read_and_save(*get_for_reading(name, report, save_type),
                         [](cl_variable_base& v) { return v.get_COLORREF_value(); });
}

namespace {

template <class F>
void set_value(cl_global_variable_array& table, const std::string& name, int save_type, F&& write) {
    // Report is 0, so the first write to an unknown name is not traced as undefined. A new global
    // of a profile save type is loaded first and then overwritten by the write below.
    auto* variable = table.find_global(name, save_type, 0);
    // Set even when the new value equals the old one; save_all_globals relies on this flag.
    variable->set_changed();
    write(*variable);
    variable->save_global();
}

}  // namespace

void cl_global_variable_array::set_global_int(std::string name, int value, int save_type) {
    // As in the int getter, a wrong letter stops the call, while the other setters trace it and
    // still write.
    if (!check_global_name_int(name)) return;
    set_value(*this, name, save_type, [&](cl_variable_base& v) { v.set_variable_value_int(value); });
}

void cl_global_variable_array::set_global_bool(std::string name, bool value, int save_type) {
    check_global_name_bool(name);
    set_value(*this, name, save_type, [&](cl_variable_base& v) { v.set_variable_value_int(value ? 1 : 0); });
}

void cl_global_variable_array::set_global_String(std::string name, const std::string& value, int save_type) {
    check_global_name_String(name);
    set_value(*this, name, save_type, [&](cl_variable_base& v) { v.set_variable_value_string(value); });
}

void cl_global_variable_array::set_global_double(std::string name, double value, int save_type) {
    check_global_name_double(name);
    set_value(*this, name, save_type, [&](cl_variable_base& v) { v.set_variable_value_double(value); });
}

void cl_global_variable_array::set_global_fpt(std::string name, const fpt& value, int save_type) {
    check_global_name_fpt(name);
    set_value(*this, name, save_type, [&](cl_variable_base& v) { v.set_variable_value_fpt(value); });
}

void cl_global_variable_array::set_global_COLORREF(std::string name, COLORREF value, int save_type) {
    check_global_name_COLORREF(name);
    set_value(*this, name, save_type, [&](cl_variable_base& v) { v.set_variable_value_COLORREF(value); });
}

cl_variable_base* cl_global_variable_array::find_global(std::string name, int save_type, int report) {
    if (auto* found = lookup(name)) {
        int stored = found->save_type();
        // Save type 0 means the caller has no opinion. A mismatch never alters the stored type; it
        // is named in the trace only when exactly one side is type 4 or, failing that, type 5.
        // Asking for 4 where 3 is stored gives the first message, asking for 5 where 2 is stored
        // gives the second, and 2 against 3 gives neither.
        if (save_type != 0 && save_type != stored) {
            ZLN_TRACE("cl_global_variable_array::find_global", 0, 0);
            if ((save_type == OPTION_GLOBAL) != (stored == OPTION_GLOBAL))
                trace("OPTION_GLOBAL NOT SET PROPERLY: %s", name);
            else if ((save_type == OPTION_NON_DATABASE_GLOBAL) != (stored == OPTION_NON_DATABASE_GLOBAL))
                trace("OPTION_NON_DATABASE_GLOBAL NOT SET PROPERLY: %s", name);
        }
        return found;
    }
    if (declare_report_global_on_first_use(*this, name)) return lookup(name);
    if (report && save_type != 1) {
        ZLN_TRACE("cl_global_variable_array::find_global", 1, 0);
        trace("Global not defined: %s", name);
    }
    auto* variable = create_variable_by_prefix(*this, name, save_type);
    if (is_profile_save_type(save_type)) {
        // The variable is already in the table, so a failed load is traced and the caller still
        // gets a usable pointer.
        try {
            variable->load_global();
        } catch (...) {
            ZLN_TRACE("cl_global_variable_array::find_global", 1, 0);
            trace("Could not load global: %s", name);
        }
    }
    return variable;
}

int cl_global_variable_array::get_global_save_type(std::string name) const {
    auto* found = lookup(name);
    // The answer 0 stands both for an absent name and for a global stored with type 0.
    return found ? found->save_type() : 0;
}

void cl_global_variable_array::save_all_globals() {
    for_each([](cl_variable_base& v) {
        switch (v.save_type()) {
        // That leaves types 0, 3 and 4 among the named and memory-only types, and of these only
        // the changed ones reach save_global. The flag is not cleared, so a later call saves them
        // again.
        case 1: case 2: case 5: case 6: case 7: case 8: return;
        default:
            if (v.is_changed()) v.save_global();
        }
    });
}

void cl_global_variable_array::reset_globals_for_new_database() {
    for_each([](cl_variable_base& v) {
        int t = v.save_type();
        if (t == SAVE_DATABASE || t == OPTION_GLOBAL || t == 8) v.reset_global_for_new_database();
    });
}

std::vector<std::string> cl_global_variable_array::get_sorted_global_names() const {
    std::vector<std::string> names;
    names.reserve(size());
    // The map has no fixed order, so the names are copied out and sorted by character code.
    // Callers can also add globals while they walk the copy.
    for_each([&](const cl_variable_base& v) { names.push_back(v.name()); });
    std::sort(names.begin(), names.end());
    return names;
}

int get_global_int_value(std::string name, int report, int save_type) {
    return global_variables().get_global_int(std::move(name), report, save_type);
}
double get_global_double_value(std::string name, int report, int save_type) {
    return global_variables().get_global_double(std::move(name), report, save_type);
}
std::string get_global_String_value(std::string name, int report, int save_type) {
    return global_variables().get_global_String(std::move(name), report, save_type);
}
COLORREF get_global_COLORREF_value(std::string name, int report, int save_type) {
    return global_variables().get_global_COLORREF(std::move(name), report, save_type);
}
void set_global_int_value(std::string name, int value, int save_type) {
    global_variables().set_global_int(std::move(name), value, save_type);
}
void set_global_bool_value(std::string name, bool value, int save_type) {
    global_variables().set_global_bool(std::move(name), value, save_type);
}
void set_global_String_value(std::string name, const std::string& value, int save_type) {
    global_variables().set_global_String(std::move(name), value, save_type);
}
void set_global_double_value(std::string name, double value, int save_type) {
    global_variables().set_global_double(std::move(name), value, save_type);
}
void set_global_COLORREF_value(std::string name, COLORREF value, int save_type) {
    global_variables().set_global_COLORREF(std::move(name), value, save_type);
}

}  // namespace zln
