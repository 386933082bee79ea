#pragma once
// Ruby code run at the top level of the simulated host, for tests of the library's units.
#include <gtest/gtest.h>
#include <ruby.h>

#include <string>
#include <vector>

#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_values.h"

namespace zln_test {

// Runs the code; a Ruby error fails the test with its message and gives nil.
inline VALUE ruby(const std::string& code) {
    int state = 0;
    VALUE result = rb_eval_string_protect(code.c_str(), &state);
    if (state) {
        VALUE error = rb_errinfo();
        rb_set_errinfo(Qnil);
        ADD_FAILURE() << code << ": " << zln::value_to_charp(rb_inspect(error));
        return Qnil;
    }
    return result;
}

inline std::string ruby_text(const std::string& code) { return zln::value_to_charp(ruby(code)); }

// A Ruby String holding the text, as a method's argument.
inline VALUE ruby_string(const std::string& s) { return rb_str_new_cstr(s.c_str()); }

// A Ruby method body called as Ruby calls it; raised tells whether it ended in a Ruby exception (the
// result is then nil).
struct method_call {
    VALUE result = Qnil;
    bool raised = false;
};
inline method_call call_method(zln::ruby_method_body body, std::vector<VALUE> argv) {
    struct data {
        zln::ruby_method_body body;
        std::vector<VALUE>* argv;
    } d{body, &argv};
    int state = 0;
    VALUE result = rb_protect(
        [](VALUE arg) -> VALUE {
            auto* p = reinterpret_cast<data*>(arg);
            return p->body(Qnil, p->argv->data());
        },
        reinterpret_cast<VALUE>(&d), &state);
    if (state) rb_set_errinfo(Qnil);
    return {state ? Qnil : result, state != 0};
}

}  // namespace zln_test
