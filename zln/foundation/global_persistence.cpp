// Persistence of the globals: profile-saved globals (save types 2 and 5) live in section "Globals" of
// the profile; the model-saved ones are stored by the extension's Ruby scripts, not here.
#include "skp_ruby/ruby_values.h"
#include "zln/foundation/format.h"
#include "zln/foundation/global_profile_access.h"
#include "zln/foundation/global_variable.h"

namespace zln {
namespace {

const std::string section = "Globals";
const std::string absent_mark = "XX9999";

// A getter hands its global to save_global after every read; writing only a changed text keeps reads
// from rewriting the profile file and from putting back a value that another running instance changed
// meanwhile under another key.
bool stored_text_differs(const std::string& key, const std::string& text) {
    auto& access = get_global_profile_access();
    if (!access.get_profile_string || text == absent_mark) return true;
    return access.get_profile_string(section, key, absent_mark, true) != text;
}

void write_text(const std::string& key, const std::string& text) {
    auto& access = get_global_profile_access();
    if (access.write_profile_string && stored_text_differs(key, text)) access.write_profile_string(section, key, text);
}

void write_int(const std::string& key, int value) {
    auto& access = get_global_profile_access();
    if (access.write_profile_int && stored_text_differs(key, format("%d", value)))
        access.write_profile_int(section, key, value);
}

void write_double(const std::string& key, double value) {
    auto& access = get_global_profile_access();
    if (access.write_profile_double && stored_text_differs(key, format("%.9g", value)))
        access.write_profile_double(section, key, value);
}

std::string read_text(const std::string& key) {
    auto& access = get_global_profile_access();
    return access.get_profile_string ? access.get_profile_string(section, key, "", false) : std::string();
}

int read_int(const std::string& key) {
    auto& access = get_global_profile_access();
    return access.get_profile_int ? access.get_profile_int(section, key, 0, false) : 0;
}

double read_double(const std::string& key) {
    auto& access = get_global_profile_access();
    return access.get_profile_double ? access.get_profile_double(section, key, 0, false) : 0;
}

}  // namespace

global_profile_access& get_global_profile_access() {
    static global_profile_access access;
    return access;
}

bool is_profile_save_type(int save_type) { return save_type == SAVE_PROFILE || save_type == OPTION_NON_DATABASE_GLOBAL; }

void cl_variable_int::save_global() {
    if (is_profile_save_type(save_type())) write_int(name(), value_);
}
void cl_variable_int::load_global() { value_ = read_int(name()); }

void cl_variable_string::save_global() {
    if (is_profile_save_type(save_type())) write_text(name(), value_);
}
void cl_variable_string::load_global() { value_ = read_text(name()); }

void cl_variable_double::save_global() {
    if (is_profile_save_type(save_type())) write_double(name(), value_);
}
void cl_variable_double::load_global() { value_ = read_double(name()); }

void cl_variable_COLORREF::save_global() {
    if (is_profile_save_type(save_type())) write_text(name(), colorref_to_hex_text(value_));
}
void cl_variable_COLORREF::load_global() { value_ = parse_color_text(read_text(name())); }

void cl_variable_fpt::save_global() {
    if (!is_profile_save_type(save_type())) return;
    write_double(name() + "_x", value_.x);
    write_double(name() + "_y", value_.y);
    write_double(name() + "_z", value_.z);
}
void cl_variable_fpt::load_global() {
    value_ = fpt{};
    value_.x = read_double(name() + "_x");
    value_.y = read_double(name() + "_y");
    value_.z = read_double(name() + "_z");
}

}  // namespace zln
