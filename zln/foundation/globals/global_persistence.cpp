// Persistence of the globals: profile-saved globals (save types 2 and 5) live in section "Globals" of
// the profile; the model-saved ones are stored by the extension's Ruby scripts, not here. The profile
// store leaves an entry alone when it already holds the text, so a getter that hands its global back
// after a read does not rewrite the file.
#include "zln/foundation/globals/global_variable.h"
#include "zln/foundation/system/profile_store.h"

namespace zln {
namespace {

const std::string section = "Globals";

}  // namespace

bool is_profile_save_type(int save_type) { return save_type == SAVE_PROFILE || save_type == OPTION_NON_DATABASE_GLOBAL; }

void cl_variable_int::save_global() {
    if (is_profile_save_type(save_type())) write_profile_int(section, name(), value_);
}
void cl_variable_int::load_global() { value_ = get_profile_int(section, name(), 0, false); }

void cl_variable_string::save_global() {
    if (is_profile_save_type(save_type())) write_profile_string(section, name(), value_);
}
void cl_variable_string::load_global() { value_ = get_profile_string(section, name(), "", false); }

void cl_variable_double::save_global() {
    if (is_profile_save_type(save_type())) write_profile_double(section, name(), value_);
}
void cl_variable_double::load_global() { value_ = get_profile_double(section, name(), 0, false); }

void cl_variable_COLORREF::save_global() {
    if (is_profile_save_type(save_type())) write_profile_string(section, name(), colorref_to_hex_text(value_));
}
void cl_variable_COLORREF::load_global() { value_ = parse_color_text(get_profile_string(section, name(), "", false)); }

void cl_variable_fpt::save_global() {
    if (!is_profile_save_type(save_type())) return;
    write_profile_double(section, name() + "_x", value_.x);
    write_profile_double(section, name() + "_y", value_.y);
    write_profile_double(section, name() + "_z", value_.z);
}
void cl_variable_fpt::load_global() {
    value_ = fpt{};
    value_.x = get_profile_double(section, name() + "_x", 0, false);
    value_.y = get_profile_double(section, name() + "_y", 0, false);
    value_.z = get_profile_double(section, name() + "_z", 0, false);
}

}  // namespace zln
