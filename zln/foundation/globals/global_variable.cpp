/*
 * Holds single global settings as whole numbers, texts, doubles, colours or points, and converts
 * between these forms. The letter that global_type_letter finds for a name decides which class
 * make_variable_by_prefix creates, and the check functions test the same letter, so both follow
 * one rule. Each class keeps a current value and a separate default, and
 * reset_global_for_new_database puts the default back. The setters change memory only; a value
 * reaches the profile through save_global, and only for save types that is_profile_save_type
 * accepts.
 */
#include "zln/foundation/globals/global_variable.h"

#include <cmath>

#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

std::string global_double_text(double value) {
    // Written as a negated test so that NaN, for which every comparison is false, also becomes 0.
    // Values smaller in size than 1e-7 become 0 as well.
    if (!(std::fabs(value) >= 1e-7)) value = 0;
    return format("%.9g", value);
}

cl_variable_base::cl_variable_base(std::string name, int kind, int save_type)
    : name_(std::move(name)), kind_(kind), save_type_(save_type) {}

const std::string& cl_variable_base::get_display_string() {
    // The label is made on the first call and kept. It drops everything up to the first
    // underscore, turns the other underscores into spaces and raises the first letter:
    // "r_wall_height" gives "Wall height". A name without an underscore is used whole.
    if (display_name_.empty()) {
        auto underscore = name_.find('_');
        std::string label = underscore == std::string::npos ? name_ : name_.substr(underscore + 1);
        for (char& c : label)
            if (c == '_') c = ' ';
        if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') label[0] = static_cast<char>(label[0] - 'a' + 'A');
        display_name_ = label;
    }
    return display_name_;
}

void cl_variable_base::set_save_type(int save_type) {
    // A type outside this range is ignored without a message and the old one stays. An unchanged
    // type returns here too, so the trace lists real changes only.
    if (save_type < SAVE_PROFILE || save_type > OPTION_NON_DATABASE_GLOBAL || save_type == save_type_) return;
    ZLN_TRACE("cl_variable_base::set_save_type", 1, 0);
    switch (save_type) {
    case SAVE_DATABASE: trace("Setting save type to SAVE_DATABASE: %s", name_); break;
    case SAVE_PROFILE: trace("Setting save type to SAVE_PROFILE from (%d): %s", save_type_, name_); break;
    case OPTION_GLOBAL: trace("Setting save type to OPTION_GLOBAL: %s", name_); break;
    default: trace("Setting save type to OPTION_NON_DATABASE_GLOBAL: %s", name_); break;
    }
    save_type_ = save_type;
}

// int and bool

cl_variable_int::cl_variable_int(std::string name, int save_type, int initial)
    : cl_variable_base(std::move(name), KIND_INT, save_type), value_(initial), default_value_(initial) {}

int cl_variable_int::get_int_value() const { return value_; }
std::string cl_variable_int::get_string_value() const { return format("%d", value_); }
double cl_variable_int::get_double_value() const { return value_; }
void cl_variable_int::set_variable_value_int(int v) { value_ = v; }
void cl_variable_int::set_variable_value_string(const std::string& t) { value_ = static_cast<int>(strtoul32(t)); }
void cl_variable_int::set_variable_value_double(double v) { value_ = truncate_to_int32(v); }
void cl_variable_int::set_default_value_int(int v) { default_value_ = v; }
// The constructor sets the default to the initial value, so a reset works even when no default was
// given. The other classes take the initial value as the current value only, and need their
// default setter called for a reset to bring it back.
void cl_variable_int::reset_global_for_new_database() { value_ = default_value_; }

// string

cl_variable_string::cl_variable_string(std::string name, int save_type, std::string initial)
    : cl_variable_base(std::move(name), KIND_STRING, save_type), value_(std::move(initial)) {}

int cl_variable_string::get_int_value() const { return static_cast<int>(strtoul32(value_)); }
std::string cl_variable_string::get_string_value() const { return value_; }
double cl_variable_string::get_double_value() const { return atof_text(value_); }
void cl_variable_string::set_variable_value_int(int v) { value_ = format("%d", v); }
void cl_variable_string::set_variable_value_string(const std::string& t) { value_ = t; }
// Uses the same text form as a double global, so a number reads alike whichever of the two classes
// holds it.
void cl_variable_string::set_variable_value_double(double v) { value_ = global_double_text(v); }
void cl_variable_string::set_default_value_string(const std::string& t) { default_value_ = t; }
void cl_variable_string::reset_global_for_new_database() { value_ = default_value_; }

// double

cl_variable_double::cl_variable_double(std::string name, int save_type, double initial)
    : cl_variable_base(std::move(name), KIND_DOUBLE, save_type), value_(initial) {}

// Rounds with a bias toward the lower whole number (2.5 gives 2), as stored settings expect.
int cl_variable_double::get_int_value() const { return truncate_to_int32(std::floor(value_ + 0.49999)); }
std::string cl_variable_double::get_string_value() const { return global_double_text(value_); }
double cl_variable_double::get_double_value() const { return value_; }
void cl_variable_double::set_variable_value_int(int v) { value_ = v; }
void cl_variable_double::set_variable_value_string(const std::string& t) { value_ = atof_text(t); }
void cl_variable_double::set_variable_value_double(double v) { value_ = v; }
void cl_variable_double::set_default_value_double(double v) { default_value_ = v; }
void cl_variable_double::reset_global_for_new_database() { value_ = default_value_; }

// COLORREF: red in the low byte

cl_variable_COLORREF::cl_variable_COLORREF(std::string name, int save_type, COLORREF initial)
    : cl_variable_base(std::move(name), KIND_COLORREF, save_type), value_(initial) {}

int cl_variable_COLORREF::get_int_value() const { return static_cast<int>(value_); }
COLORREF cl_variable_COLORREF::get_COLORREF_value() const { return value_ & 0xFFFFFF; }
// Keeps all 32 bits, and get_int_value gives them back. get_COLORREF_value cuts off the top byte:
// 0x01FF0000 stored here is read there as 0xFF0000.
void cl_variable_COLORREF::set_variable_value_int(int v) { value_ = static_cast<COLORREF>(v); }
void cl_variable_COLORREF::set_variable_value_string(const std::string& t) { value_ = parse_color_text(t); }
void cl_variable_COLORREF::set_variable_value_COLORREF(COLORREF c) { value_ = c & 0xFFFFFF; }
// Stored without the mask that set_variable_value_COLORREF applies, so after a reset get_int_value
// can show bits above the lowest 24.
void cl_variable_COLORREF::set_default_value_COLORREF(COLORREF c) { default_value_ = c; }
void cl_variable_COLORREF::reset_global_for_new_database() { value_ = default_value_; }

// fpt

cl_variable_fpt::cl_variable_fpt(std::string name, int save_type, const fpt& initial)
    : cl_variable_base(std::move(name), KIND_FPT, save_type), value_(initial) {}

std::string cl_variable_fpt::get_string_value() const { return value_.to_string(); }
fpt cl_variable_fpt::get_fpt_value() const { return value_; }
void cl_variable_fpt::set_variable_value_string(const std::string& t) { scan_fpt_text(value_, t); }
void cl_variable_fpt::set_variable_value_fpt(const fpt& p) { value_ = p; }
void cl_variable_fpt::set_default_value_fpt(const fpt& p) { default_value_ = p; }
void cl_variable_fpt::reset_global_for_new_database() {
    // A value that counts as equal to the default is left alone, so after a reset it can still
    // differ from the default by a tiny amount.
    if (!points_equal_tol(value_, default_value_, 1e-7)) value_ = default_value_;
}

// Names

namespace {

// Globals of the library whose names were fixed before the letter rule, each with its kind's letter.
struct named_global_kind {
    const char* name;
    char letter;
};
// Without its entry, qjd_last_skp_file would be created as a double, the class for unknown
// letters. zln_dpi_factor would become a double either way, but check_global_name_double accepts
// it only through the 'r' given here.
constexpr named_global_kind named_global_kinds[] = {
    {"zln_dpi_factor", 'r'},
    {"qjd_last_skp_file", 's'},
};

}  // namespace

// Whole names are looked up first, then the two prefixes, then the first character counts. The
// order matters because 't' and 'z' are not type letters themselves. An empty name gives '\0',
// which matches no type.
char global_type_letter(const std::string& name) {
    for (const auto& known : named_global_kinds)
        if (name == known.name) return known.letter;
    if (name.rfind("tplan_", 0) == 0) return 's';
    if (name.rfind("zlreports_", 0) == 0) return 'r';
    return name.empty() ? '\0' : name[0];
}

std::unique_ptr<cl_variable_base> make_variable_by_prefix(const std::string& name, int save_type) {
    switch (global_type_letter(name)) {
    // Bool globals share the int class; preset_global_bool hands them over as 0 or 1.
    case 'b':
    case 'i': return std::make_unique<cl_variable_int>(name, save_type, 0);
    case 'c': return std::make_unique<cl_variable_COLORREF>(name, save_type, 0);
    case 'p': return std::make_unique<cl_variable_fpt>(name, save_type, fpt{});
    case 's': return std::make_unique<cl_variable_string>(name, save_type, "");
    // Takes 'r' and also every letter without a case of its own, so creation never fails. The
    // match is case-sensitive: a name starting with 'I' becomes a double.
    default: return std::make_unique<cl_variable_double>(name, save_type, 0.0);
    }
}

namespace {

// One naming rule: each character of letters is an accepted type letter, method is the name shown
// in the trace, and message is a format that takes the global's name as its one argument.
struct name_rule {
    const char* letters;
    const char* method;
    const char* message;
};

// Only reports a mismatch; the caller decides what follows. preset_global_int gives up on false,
// while the other presets ignore the result and go on to declare the global.
bool check_name(const std::string& name, const name_rule& rule) {
    char letter = global_type_letter(name);
    // Stops before the terminating zero, so the '\0' of an empty name is never taken for a match.
    for (const char* l = rule.letters; *l; ++l)
        if (letter == *l) return true;
    ZLN_TRACE(rule.method, 4, 0);
    trace(rule.message, name);
    return false;
}

}  // namespace

bool check_global_name_int(const std::string& name) {
    // Accepts 'b' as well because both letters lead to cl_variable_int. The bool check is
    // stricter: a name starting with 'i' passes here but fails there.
    return check_name(name, {"ib", "check_global_name_int", "Integer globals should start with 'i': '%s'"});
}
bool check_global_name_bool(const std::string& name) {
    return check_name(name, {"b", "check_global_name_bool", "bool globals should start with 'b': '%s'"});
}
bool check_global_name_double(const std::string& name) {
    return check_name(name, {"r", "check_global_name_double", "Double globals should start with 'r': %s"});
}
bool check_global_name_String(const std::string& name) {
    return check_name(name, {"s", "check_global_name_String", "CString globals should start with 's': %s"});
}
bool check_global_name_fpt(const std::string& name) {
    return check_name(name, {"p", "check_global_name_fpt", "Floating Point globals should start with 'p': %s"});
}
bool check_global_name_COLORREF(const std::string& name) {
    return check_name(name, {"c", "check_global_name_COLORREF", "COLORREF globals should start with 'c': %s"});
}

// Traces and nothing more: the presets call this for a new global when report is set and the save
// type is not 1, and then create the global all the same.
void report_global_not_preset(const std::string& name) {
    ZLN_TRACE("report_global_not_preset", 1, 0);
    trace("Global not preset properly: %s", name);
}

bool is_global_tracing_on(const std::string&) { return false; }

}  // namespace zln
