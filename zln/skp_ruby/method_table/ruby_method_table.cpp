// The table of the library's Ruby methods and their registration on a class.
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_protect.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// All three kinds of entry make a row here, while the fallback bodies are made from the plain kind
// only. A row's position is its identity: names and trampolines are found by the same index.
constexpr ruby_method_row rows[] = {
#define ZLN_RUBY_METHOD(set, name, arity, function) {#set, #name, arity, &function},
#define ZLN_RUBY_METHOD_SHARED ZLN_RUBY_METHOD
#define ZLN_RUBY_METHOD_AGAIN ZLN_RUBY_METHOD
#include "zln/skp_ruby/method_table/ruby_method_table.def"
#undef ZLN_RUBY_METHOD
#undef ZLN_RUBY_METHOD_SHARED
#undef ZLN_RUBY_METHOD_AGAIN
};
constexpr size_t row_count = sizeof rows / sizeof rows[0];
// Counted at compile time and used as the border between the two registration steps, so the
// RUZU_calls rows must stand together at the start of the table.
constexpr size_t common_set_count = [] {
    size_t n = 0;
    for (const auto& r : rows) n += std::string_view(r.set) == "RUZU_calls";
    return n;
}();

template <size_t>
using value_t = VALUE;

// Qualified names for failure traces, made once.
const std::string& qualified_name(size_t index) {
    // Built on the first call and not changed afterwards, so a c_str() taken from an entry stays
    // valid.
    static const auto names = [] {
        std::array<std::string, row_count> out;
        for (size_t i = 0; i < row_count; ++i) out[i] = std::string(rows[i].set) + "::" + rows[i].name;
        return out;
    }();
    return names[index];
}

// A fixed-arity function for each row, so Ruby checks the number of arguments. A C++ exception that
// a body lets escape still must not reach Ruby's C frames.
template <size_t I, size_t... K>
VALUE call_row(VALUE self, value_t<K>... args) {
    // The closing nil is no argument: it keeps the array from having zero length when the arity is
    // 0.
    const VALUE argv[] = {args..., Qnil};
    VALUE result = Qnil;
    VALUE ruby_error = Qnil;
    int ruby_state = 0;
    bool failed = false;
    try {
        result = rows[I].body(self, argv);
    } catch (const ruby_exception& e) {
        ruby_error = e.exception();
        ruby_state = e.state();
    } catch (...) {
        failed = true;
    }
    // Raised only after the try statement, when the caught exception object is gone; Ruby's jump
    // out of the handler would skip its clean-up. protect throws only for a nonzero state, so the
    // state also marks that there was an error.
    if (ruby_state != 0) reraise_ruby_exception(ruby_error, ruby_state);
    if (failed) do_dll_catch(qualified_name(I).c_str(), __FILE__, __LINE__);
    return result;
}

using any_args_function = VALUE (*)(ANYARGS);

template <size_t I, size_t... K>
any_args_function trampoline(std::index_sequence<K...>) {
    // The cast hides the number of parameters from the type. Ruby calls the function by the
    // registered arity, so that number must come from the same row.
    return reinterpret_cast<any_args_function>(&call_row<I, K...>);
}

template <size_t... I>
std::array<any_args_function, row_count> make_trampolines(std::index_sequence<I...>) {
    // One function per row, in row order. The arity becomes the count of VALUE parameters, 2
    // giving self and two more, so Ruby's negative arities for variable arguments cannot be used
    // in the table.
    return {trampoline<I>(std::make_index_sequence<rows[I].arity>{})...};
}

const std::array<any_args_function, row_count> trampolines = make_trampolines(std::make_index_sequence<row_count>{});

std::string edition_name_word() {
    auto& hook = get_trace_hooks().edition_name;
    return hook ? hook() : "ZlTools";
}

void define_methods(VALUE klass, size_t first, size_t end) {
    // The parentheses stop Ruby's macro of the same name from expanding, so the real function is
    // called with an arity known only at run time.
    for (size_t i = first; i < end; ++i) (rb_define_method)(klass, rows[i].name, trampolines[i], rows[i].arity);
}

void Init_DLL_calls(VALUE klass) {
    VALUE class_name = rb_class_name(klass);
    {
        ZLN_TRACE("RUZU_calls::Init_DLL_calls", 0, 0);
        trace("Init_DLL_calls Base: %s %s", edition_name_word(), value_to_charp(class_name));
    }
    // Registers the leading common rows only; define_ruby_methods adds the others.
    define_methods(klass, 0, common_set_count);
}

}  // namespace

const ruby_method_row* ruby_method_rows(int* count) {
    *count = static_cast<int>(row_count);
    // The table is static: the caller must not free it, and count must not be null.
    return rows;
}

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The two ranges meet at common_set_count, so each row is registered once. If two rows share a
// name, the later one replaces the earlier on the class.
void define_ruby_methods(VALUE klass) {
    Init_DLL_calls(klass);
    define_methods(klass, common_set_count, row_count);
}

}  // namespace zln
