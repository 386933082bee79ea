#pragma once
// Ruby code run at the top level of the simulated host, for tests of the library's units.
#include <gtest/gtest.h>
#include <ruby.h>

#include <string>

#include "skp_ruby/ruby_values.h"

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

}  // namespace zln_test
