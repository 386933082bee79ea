#pragma once
// Every Ruby method of the library has this one signature: the receiver, then the method's arguments
// (exactly its arity of them, as Ruby checks before the call).
#include <ruby.h>

namespace zln {

using ruby_method_body = VALUE (*)(VALUE self, const VALUE* argv);

#define ZLN_RUBY_METHOD(set, name, arity, function) VALUE function(VALUE self, const VALUE* argv);
#define ZLN_RUBY_METHOD_SHARED(set, name, arity, function)
#define ZLN_RUBY_METHOD_AGAIN(set, name, arity, function)
#include "zln/skp_ruby/method_table/ruby_method_table.def"
#undef ZLN_RUBY_METHOD
#undef ZLN_RUBY_METHOD_SHARED
#undef ZLN_RUBY_METHOD_AGAIN

VALUE dll_call_do_nothing_true(VALUE self, const VALUE* argv);

struct ruby_method_row {
    const char* set;       // "RUZU_calls" or "Tarnplan_calls"
    const char* name;
    int arity;
    ruby_method_body body;
};

// The registration table in order (common set first), as define_ruby_methods registers it.
const ruby_method_row* ruby_method_rows(int* count);

// Registers both method sets on the class, the common set first.
void define_ruby_methods(VALUE klass);

bool starts_with(const char* text, const char* prefix);

// Methods whose body is still missing trace this and answer nil.
VALUE not_built_yet(const char* name);

}  // namespace zln
