#pragma once
// The one way values enter Ruby code text. A command puts each value between single quotes after
// ruby_quote: format("name('%s', '%s')", ruby_quote(a), ruby_quote(b)). The rb_eval("...") wrapping of
// the whole command then goes through ruby_double_quote. Together they keep quotes, backslashes and
// "#{" in a value as data; a value without ', " , \ or # comes out unchanged.
#include <string>
#include <string_view>

namespace zln {

// The value as the inside of a single-quoted Ruby literal: \ and ' are escaped.
std::string ruby_quote(std::string_view value);
// The text as the inside of a double-quoted Ruby literal: \ and " are escaped, and so is a # that
// would start an interpolation; a NUL byte is written as \x00.
std::string ruby_double_quote(std::string_view text);

}  // namespace zln
