#pragma once
// The tables of typed globals. One process-wide table holds every global of the library by name; each
// dialog keeps a table of the same form for its local variables. A name not yet in the table is created
// on first use, by its first letter.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "zln/foundation/globals/global_variable.h"

namespace zln {

// Names are matched exactly; the table owns its variables.
class cl_variable_map {
public:
    cl_variable_map();
    virtual ~cl_variable_map() = default;
    cl_variable_map(const cl_variable_map&) = delete;
    cl_variable_map& operator=(const cl_variable_map&) = delete;

    cl_variable_base* lookup(const std::string& name) const;
    cl_variable_base* store(std::unique_ptr<cl_variable_base> variable);
    // Deletes every variable and empties the map, as unload does.
    void remove_all();
    size_t size() const { return map_.size(); }

    template <class F>
    void for_each(F&& visit) const {
        for (const auto& [name, variable] : map_) visit(*variable);
    }

private:
    std::unordered_map<std::string, std::unique_ptr<cl_variable_base>> map_;
};

class cl_local_variable_array : public cl_variable_map {};

class cl_global_variable_array : public cl_variable_map {
public:
    int get_global_int(std::string name, int report, int save_type);
    bool get_global_bool(std::string name, int report, int save_type);
    std::string get_global_String(std::string name, int report, int save_type);
    double get_global_double(std::string name, int report, int save_type);
    fpt get_global_fpt(std::string name, int report, int save_type);
    COLORREF get_global_COLORREF(std::string name, int report, int save_type);

    void set_global_int(std::string name, int value, int save_type);
    void set_global_bool(std::string name, bool value, int save_type);
    void set_global_String(std::string name, const std::string& value, int save_type);
    void set_global_double(std::string name, double value, int save_type);
    void set_global_fpt(std::string name, const fpt& value, int save_type);
    void set_global_COLORREF(std::string name, COLORREF value, int save_type);

    cl_variable_base* find_global(std::string name, int save_type, int report);
    int get_global_save_type(std::string name) const;

    void preset_global_int(std::string name, int save_type, int def, int keep_default, int zero_means_default,
                           int report, int mode);
    void preset_global_bool(std::string name, int save_type, bool def, int keep_default, int zero_means_default,
                            int report, int mode);
    void preset_global_String(std::string name, int save_type, const std::string& def, int keep_default,
                              int zero_means_default, int report, int mode);
    void preset_global_double(std::string name, int save_type, double def, int keep_default, int zero_means_default,
                              int report, int mode);
    void preset_global_COLORREF(std::string name, int save_type, COLORREF def, int keep_default,
                                int zero_means_default, int report, int mode);

    void save_all_globals();
    // Every global of save type 3, 4 or 8 back to its default, when a new model starts.
    void reset_globals_for_new_database();
    std::vector<std::string> get_sorted_global_names() const;

private:
    cl_variable_base* get_for_reading(const std::string& name, int report, int save_type);
};

// The one process-wide table.
cl_global_variable_array& global_variables();

cl_variable_base* create_variable_by_prefix(cl_variable_map& table, const std::string& name, int save_type);
// The variable of that name; when absent, null, or with create set a new unstored dialog-local one.
cl_variable_base* find_or_create_variable(cl_variable_map& table, const std::string& name, bool create,
                                          std::unique_ptr<cl_variable_base>* created);

int get_global_int_value(std::string name, int report, int save_type);
double get_global_double_value(std::string name, int report, int save_type);
std::string get_global_String_value(std::string name, int report, int save_type);
COLORREF get_global_COLORREF_value(std::string name, int report, int save_type);
void set_global_int_value(std::string name, int value, int save_type);
void set_global_bool_value(std::string name, bool value, int save_type);
void set_global_String_value(std::string name, const std::string& value, int save_type);
void set_global_double_value(std::string name, double value, int save_type);
void set_global_COLORREF_value(std::string name, COLORREF value, int save_type);

}  // namespace zln
