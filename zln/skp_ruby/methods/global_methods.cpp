// The Ruby methods by which the extension's scripts declare, read and write the typed globals, fetch
// them as a Hash to store in the model, and reset the model-bound ones for a new model.
#include "zln/skp_ruby/methods/global_methods.h"

#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_call.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/globals/settings_lines.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// Every method below reads and writes through this one accessor, so a value set by a Ruby method
// is seen by the plain C++ functions too.
cl_global_variable_array& table() { return global_variables(); }

// Asks Ruby's Kernel#caller for the current call stack. The call goes through protect because a
// Ruby exception raised in a bare rb_funcall would jump over the C++ frames without running their
// destructors.
std::string caller_text() {
    return value_to_charp(protect([] { return rb_funcall(rb_mKernel, rb_intern("caller"), 0); }));
}

// The Ruby side's own name check: one error line when the letter does not fit; the call goes on
// unless the method says otherwise.
bool check_ruby_name(const std::string& name, char letter, const char* method, const char* message) {
    // The result matters only to a caller that wants to stop on a mismatch; the plain bool getter
    // does, while the other users ignore it and need just the trace.
    if (global_type_letter(name) == letter) return true;
    ZLN_TRACE(method, 4, 0);
    trace(message, name);
    return false;
}

// A model's saved globals come back through Ruby, and a model may come from anyone: no value from
// Ruby may choose a program that the library starts or a server that it sends data to or downloads
// from. The library's own dialogs and the profile still can.
bool is_refused_ruby_global(const std::string& name) {
    // A refused name leaves exactly one trace, because the server test returns before the program
    // test is tried. Setters must ask before they touch the table, since nothing here undoes a
    // write.
    if (is_server_address_global(name)) {
        ZLN_TRACE("is_refused_ruby_global", 1, 0);
        trace("Ruby cannot choose a server address: %s", name);
        return true;
    }
    if (!is_launch_command_global(name)) return false;
    ZLN_TRACE("is_refused_ruby_global", 1, 0);
    trace("Ruby cannot choose a program to start: %s", name);
    return true;
}

// Each message has a single %s, which check_ruby_name fills with the name; a further placeholder
// would have no argument there.
constexpr const char* int_message = "Integer variable names should start with 'i': %s";
constexpr const char* bool_message = "Boolean variable names should start with 'b': %s";
constexpr const char* colour_message = "COLORREF variable names should start with 'c': %s";

int get_save_type(const std::string& name, const std::string& letter_text) {
    // Only the first character counts and case matters: "d" and "data" both give SAVE_DATABASE,
    // while "D" is unknown. Empty text is mapped to '\0' so that it reaches the default branch,
    // which traces and falls back to SAVE_PROFILE.
    switch (letter_text.empty() ? '\0' : letter_text[0]) {
    case 'd': return SAVE_DATABASE;
    case 'g': return 1;
    case 'n': return OPTION_NON_DATABASE_GLOBAL;
    case 'o': return OPTION_GLOBAL;
    case 'p': return SAVE_PROFILE;
    default: {
        ZLN_TRACE("get_save_type", 4, 0);
        trace("Save type not know for: %s: %s", name, letter_text);
        return SAVE_PROFILE;
    }
    }
}

// These codes are not the reverse of get_save_type: letter 'g' gives save type 1, and 1 is
// reported as "n". A script therefore cannot feed the answer back as a preset letter and expect
// the same type. Unlisted numbers give "u".
const char* save_type_code(int save_type) {
    switch (save_type) {
    case 1: case 5: case 7: case 8: return "n";
    case 2: return "up";
    case 3: return "d";
    case 4: return "o";
    case 6: return "l";
    default: return "u";
    }
}

// The value of a global as the Ruby side sees it, typed by the letter of its name.
VALUE global_to_value(const cl_variable_base& variable) {
    // The name's letter decides which getter is used, not the type the variable was created with.
    // A colour goes out as an unsigned number so that a set top bit cannot turn it negative. A
    // name with no known letter gives nil.
    switch (global_type_letter(variable.name())) {
    case 'b': return bool_to_value(variable.get_int_value() != 0);
    case 'c': return UINT2NUM(variable.get_COLORREF_value());
    case 'i': return int_to_value(variable.get_int_value());
    case 'r': return double_to_value(variable.get_double_value());
    case 's': return CString_to_value(variable.get_string_value());
    default: return Qnil;
    }
}

// Runs a body for the plain functions and converts its failures. The return type follows the body,
// so the same helper serves getters and void setters.
template <class F>
auto run_plain(const char* function_name, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const ruby_exception&) {
        // A Ruby exception must travel on unchanged so that the original error is kept; without
        // this branch the catch-all below would replace it with a general failure.
        throw;
    } catch (...) {
        // Anything else is rethrown as a failure carrying the plain function's name, which is how
        // a C++ caller learns which function failed.
        throw named_dll_failure(function_name);
    }
}

}  // namespace

bool dll_call_get_global_bool(const char* name) {
    return run_plain("dll_call_get_global_bool", [&] {
        // This is the one getter where a wrong letter ends the call: it answers false without
        // reading the table, even if a global of that name exists.
        if (!check_ruby_name(name, 'b', "RUZU_calls::dll_call_get_global_bool", bool_message)) return false;
        return table().get_global_bool(name, 1, 0);
    });
}

double dll_call_get_global_double(const char* name) {
    // Real-valued names get no letter check, here or in the matching setter and preset.
    return run_plain("dll_call_get_global_double", [&] { return table().get_global_double(name, 1, 0); });
}

COLORREF dll_call_get_global_COLORREF(const char* name) {
    return run_plain("dll_call_get_global_COLORREF", [&] {
        // The result is ignored on purpose of the flow: a wrong letter is traced and the lookup
        // still takes place.
        check_ruby_name(name, 'c', "RUZU_calls::dll_call_get_global_COLORREF", colour_message);
        return table().get_global_COLORREF(name, 1, 0);
    });
}

void dll_call_set_global_String(const char* name, const std::string& value) {
    run_plain("dll_call_set_global_String", [&] {
        // For a refused name the function returns normally and the stored value stays as it was;
        // the trace is the only sign.
        if (!is_refused_ruby_global(name)) table().set_global_String(name, value, 0);
    });
}

void dll_call_set_global_bool(const char* name, bool value) {
    run_plain("dll_call_set_global_bool", [&] {
        // Unlike the bool getter, the setter goes on after a mismatch, so the value is written
        // under the name as given.
        check_ruby_name(name, 'b', "RUZU_calls::dll_call_set_global_bool", bool_message);
        table().set_global_bool(name, value, 0);
    });
}

void dll_call_set_global_double(const char* name, double value) {
    run_plain("dll_call_set_global_double", [&] { table().set_global_double(name, value, 0); });
}

void dll_call_set_global_COLORREF(const char* name, COLORREF value) {
    run_plain("dll_call_set_global_COLORREF", [&] {
        check_ruby_name(name, 'c', "RUZU_calls::dll_call_set_global_COLORREF", colour_message);
        table().set_global_COLORREF(name, value, 0);
    });
}

VALUE dll_call_get_global_String(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_global_String",
                      { return CString_to_value(table().get_global_String(value_to_CString(argv[0]), 1, 0)); });
}

VALUE dll_call_get_global_int(VALUE, const VALUE* argv) {
    // The check is written out here because its message also needs the Ruby call stack.
    // caller_text() runs only on a mismatch, so correctly named reads do not pay for it.
    return ZLN_FRAMED("RUZU_calls::dll_call_get_global_int", {
        std::string name = value_to_CString(argv[0]);
        if (global_type_letter(name) != 'i') {
            ZLN_TRACE("RUZU_calls::dll_call_get_global_int", 4, 0);
            trace("Integer variable names should start with 'i': '%s'\n\nCalled from: %s", name, caller_text());
        }
        return int_to_value(table().get_global_int(name, 1, 0));
    });
}

VALUE dll_call_get_global_bool(VALUE, const VALUE* argv) {
    // The const char* argument selects the plain overload, not this method again. The temporary
    // string behind c_str() lives until the full expression ends, so the pointer stays valid
    // throughout the call.
    return ZLN_FRAMED("RUZU_calls::dll_call_get_global_bool",
                      { return bool_to_value(dll_call_get_global_bool(value_to_CString(argv[0]).c_str())); });
}

VALUE dll_call_get_global_double(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_global_double",
                      { return double_to_value(dll_call_get_global_double(value_to_CString(argv[0]).c_str())); });
}

VALUE dll_call_get_global_COLORREF(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_global_COLORREF",
                      { return UINT2NUM(dll_call_get_global_COLORREF(value_to_CString(argv[0]).c_str())); });
}

VALUE dll_call_set_global_String(VALUE, const VALUE* argv) {
    // true means that the call ran through, not that the value was stored: a name turned down by
    // is_refused_ruby_global gives the same answer.
    return ZLN_FRAMED("RUZU_calls::dll_call_set_global_String", {
        dll_call_set_global_String(value_to_CString(argv[0]).c_str(), value_to_CString(argv[1]));
        return Qtrue;
    });
}

VALUE dll_call_set_global_int(VALUE, const VALUE* argv) {
    // This setter answers nil where the String, bool, double and colour setters answer true, so
    // scripts cannot test all of them alike.
    return ZLN_FRAMED("RUZU_calls::dll_call_set_global_int", {
        std::string name = value_to_CString(argv[0]);
        check_ruby_name(name, 'i', "RUZU_calls::dll_call_set_global_int", int_message);
        table().set_global_int(name, cl_ruby::value_to_int(argv[1]), 0);
        return Qnil;
    });
}

VALUE dll_call_set_global_bool(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_set_global_bool", {
        dll_call_set_global_bool(value_to_CString(argv[0]).c_str(), value_to_bool(argv[1]));
        return Qtrue;
    });
}

VALUE dll_call_set_global_double(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_set_global_double", {
        dll_call_set_global_double(value_to_CString(argv[0]).c_str(), value_to_double(argv[1]));
        return Qtrue;
    });
}

VALUE dll_call_set_global_COLORREF(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_set_global_COLORREF", {
        dll_call_set_global_COLORREF(value_to_CString(argv[0]).c_str(), value_to_COLORREF(argv[1]));
        return Qtrue;
    });
}

namespace {

// What check_ruby_name needs for one preset method. The pointers refer to string literals, so a
// rule can be kept as a static constant without owning anything.
struct ruby_name_rule {
    char letter;
    const char* method;
    const char* message;
};

// The preset methods take the name, the save-type letter, the default and the mode, converted in
// that order; then the name check where the method has one, then the save type.
template <class Convert, class Preset>
void run_preset(const VALUE* argv, Convert&& convert_default, const ruby_name_rule* rule, Preset&& preset) {
    // All conversions come before the preset, so an argument that cannot be converted leaves the
    // table untouched. The type of def follows the converter, which ties each method's converter
    // to the parameter its preset lambda takes.
    std::string name = value_to_CString(argv[0]);
    std::string letter = value_to_CString(argv[1]);
    auto def = convert_default(argv[2]);
    int mode = cl_ruby::value_to_int(argv[3]);
    // A null rule skips the check. With a rule, a mismatch is only traced, and the global is still
    // preset under the given name.
    if (rule) check_ruby_name(name, rule->letter, rule->method, rule->message);
    // An unknown letter does not stop the preset either: get_save_type traces it and supplies
    // SAVE_PROFILE.
    preset(name, get_save_type(name, letter), def, mode);
}

// The declared return type makes def in run_preset a std::string that owns its text until the
// preset call is over.
std::string convert_text(VALUE v) { return value_to_CString(v); }
int convert_int(VALUE v) { return cl_ruby::value_to_int(v); }

}  // namespace

VALUE dll_call_preset_global_String(VALUE, const VALUE* argv) {
    // Passes nullptr as the rule, so String names are not checked for their letter. The three
    // zeros are fixed for every preset method; Ruby controls only the mode after them.
    return ZLN_FRAMED("RUZU_calls::dll_call_preset_global_String", {
        run_preset(argv, convert_text, nullptr, [](const std::string& n, int t, const std::string& d, int mode) {
            table().preset_global_String(n, t, d, 0, 0, 0, mode);
        });
        return Qnil;
    });
}

VALUE dll_call_preset_global_int(VALUE, const VALUE* argv) {
    static const ruby_name_rule rule{'i', "RUZU_calls::dll_call_preset_global_int", int_message};
    return ZLN_FRAMED("RUZU_calls::dll_call_preset_global_int", {
        run_preset(argv, convert_int, &rule, [](const std::string& n, int t, int d, int mode) {
            table().preset_global_int(n, t, d, 0, 0, 0, mode);
        });
        return Qnil;
    });
}

VALUE dll_call_preset_global_bool(VALUE, const VALUE* argv) {
    // The text differs from bool_message in quoting the name, so it cannot simply share that
    // constant without changing the trace.
    static const ruby_name_rule rule{'b', "RUZU_calls::dll_call_preset_global_bool",
                                     "Boolean variable names should start with 'b': '%s'"};
    return ZLN_FRAMED("RUZU_calls::dll_call_preset_global_bool", {
        run_preset(argv, value_to_bool, &rule, [](const std::string& n, int t, bool d, int mode) {
            table().preset_global_bool(n, t, d, 0, 0, 0, mode);
        });
        return Qnil;
    });
}

VALUE dll_call_preset_global_double(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_preset_global_double", {
        run_preset(argv, value_to_double, nullptr, [](const std::string& n, int t, double d, int mode) {
            table().preset_global_double(n, t, d, 0, 0, 0, mode);
        });
        return Qnil;
    });
}

VALUE dll_call_preset_global_COLORREF(VALUE, const VALUE* argv) {
    static const ruby_name_rule rule{'c', "RUZU_calls::dll_call_preset_global_COLORREF", colour_message};
    return ZLN_FRAMED("RUZU_calls::dll_call_preset_global_COLORREF", {
        run_preset(argv, value_to_COLORREF, &rule, [](const std::string& n, int t, COLORREF d, int mode) {
            table().preset_global_COLORREF(n, t, d, 0, 0, 0, mode);
        });
        return Qnil;
    });
}

VALUE dll_call_set_global_value(VALUE, const VALUE* argv) {
    // Chooses the setter from the name, so one Ruby call can restore a value of any supported
    // type. The refusal is tested before the switch and thus covers every letter. For letter 'i'
    // the value goes through value_to_int; for a name without a known letter it is dropped
    // untraced and unconverted.
    return ZLN_FRAMED("RUZU_calls::dll_call_set_global_value", {
        std::string name = value_to_CString(argv[0]);
        VALUE value = argv[1];
        if (is_refused_ruby_global(name)) return Qnil;
        switch (global_type_letter(name)) {
        case 'b': table().set_global_bool(name, value_to_bool(value), 0); break;
        case 'c': table().set_global_COLORREF(name, value_to_COLORREF(value), 0); break;
        case 'i': table().set_global_int(name, cl_ruby::value_to_int(value), 0); break;
        case 'r': table().set_global_double(name, value_to_double(value), 0); break;
        case 's': table().set_global_String(name, value_to_CString(value), 0); break;
        default: break;
        }
        return Qnil;
    });
}

VALUE dll_call_reset_globals(VALUE, const VALUE*) {
    return ZLN_FRAMED("RUZU_calls::dll_call_reset_globals", {
        table().reset_globals_for_new_database();
        return Qnil;
    });
}

VALUE dll_call_get_global_save_type(VALUE, const VALUE* argv) {
    // The numeric save type is turned into its letter code, with "u" standing in for numbers that
    // save_type_code does not list.
    return ZLN_FRAMED("RUZU_calls::dll_call_get_global_save_type", {
        return CString_to_value(save_type_code(table().get_global_save_type(value_to_CString(argv[0]))));
    });
}

VALUE dll_call_get_global_keyword(VALUE, const VALUE* argv) {
    // The lookup result must be tested before use, as a name may be undeclared; that case is
    // traced and answered with nil.
    return ZLN_FRAMED("RUZU_calls::dll_call_get_global_keyword", {
        std::string name = value_to_CString(argv[0]);
        auto* variable = table().lookup(name);
        if (!variable) {
            ZLN_TRACE("RUZU_calls::dll_call_get_global_keyword", 4, 0);
            trace("Global not defined: %s", name);
            return Qnil;
        }
        return CString_to_value(variable->display_name());
    });
}

VALUE dll_call_get_global_display_string(VALUE, const VALUE* argv) {
    // An undeclared name is answered with a message instead of nil and without a trace, so the
    // result can be shown as it is. With display string "Width" and value "5" the answer is "Width
    // = 5".
    return ZLN_FRAMED("RUZU_calls::dll_call_get_global_display_string", {
        std::string name = value_to_CString(argv[0]);
        auto* variable = table().lookup(name);
        if (!variable) return CString_to_value(format("global %s not defined", name));
        return CString_to_value(format("%s = %s", variable->get_display_string(), variable->get_string_value()));
    });
}

VALUE dll_call_is_name_for_traces(VALUE, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_is_name_for_traces",
                      { return bool_to_value(is_global_tracing_on(value_to_CString(argv[0]))); });
}

VALUE dll_call_get_globals(VALUE, const VALUE* argv) {
    // The two filters are independent, and a global must pass each one that is switched on. Names
    // are added in sorted order and a Ruby Hash keeps insertion order, so scripts also iterate
    // over them sorted.
    return ZLN_FRAMED("RUZU_calls::dll_call_get_globals", {
        bool saved_only = value_to_bool(argv[0]);
        bool changed_only = value_to_bool(argv[1]);
        VALUE hash = rb_hash_new();
        for (const auto& name : table().get_sorted_global_names()) {
            auto* variable = table().lookup(name);
            int t = variable->save_type();
            // Only these two save types count as saved; globals of other types appear only when
            // saved_only is false.
            if (saved_only && t != SAVE_DATABASE && t != OPTION_GLOBAL) continue;
            if (changed_only && !variable->is_changed()) continue;
            // Never handed over to be saved in a model, which could carry it to another user.
            if (saved_only && (is_launch_command_global(name) || is_server_address_global(name))) continue;
            // A global whose name has no known letter still gets its key, with nil as the value.
            rb_hash_aset(hash, CString_to_value(name), global_to_value(*variable));
        }
        return hash;
    });
}

}  // namespace zln
