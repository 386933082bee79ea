#pragma once
// The one checked printf-style formatting engine. Every conversion is checked against the kind of the
// argument it consumes; a bad format or a mismatched argument throws format_error instead of reaching
// undefined behaviour. Numbers are always formatted in the C locale.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace zln {

class format_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct format_arg {
    enum class kind { signed_integer, unsigned_integer, real, text, pointer };
    kind type;
    union {
        long long i;
        unsigned long long u;
        double d;
        const void* p;
    };
    std::string_view s;

    format_arg(bool v) : type(kind::signed_integer), i(v) {}
    format_arg(char v) : type(kind::signed_integer), i(static_cast<unsigned char>(v)) {}
    format_arg(signed char v) : type(kind::signed_integer), i(v) {}
    format_arg(unsigned char v) : type(kind::unsigned_integer), u(v) {}
    format_arg(short v) : type(kind::signed_integer), i(v) {}
    format_arg(unsigned short v) : type(kind::unsigned_integer), u(v) {}
    format_arg(int v) : type(kind::signed_integer), i(v) {}
    format_arg(unsigned v) : type(kind::unsigned_integer), u(v) {}
    format_arg(long v) : type(kind::signed_integer), i(v) {}
    format_arg(unsigned long v) : type(kind::unsigned_integer), u(v) {}
    format_arg(long long v) : type(kind::signed_integer), i(v) {}
    format_arg(unsigned long long v) : type(kind::unsigned_integer), u(v) {}
    format_arg(float v) : type(kind::real), d(v) {}
    format_arg(double v) : type(kind::real), d(v) {}
    format_arg(const char* v) : type(kind::text), p(v), s(v ? std::string_view(v) : std::string_view("(null)")) {}
    format_arg(char* v) : format_arg(static_cast<const char*>(v)) {}
    format_arg(const std::string& v) : type(kind::text), p(v.data()), s(v) {}
    format_arg(std::string_view v) : type(kind::text), p(v.data()), s(v) {}
    format_arg(const void* v) : type(kind::pointer), p(v) {}
    format_arg(void* v) : type(kind::pointer), p(v) {}
    format_arg(std::nullptr_t) : type(kind::pointer), p(nullptr) {}
};

// Formats with printf rules; throws format_error on a bad or mismatched format.
std::string vformat(std::string_view fmt, std::span<const format_arg> args);

template <class... A>
std::string format(std::string_view fmt, const A&... args) {
    const format_arg list[] = {format_arg(args)..., format_arg(0)};
    return vformat(fmt, std::span<const format_arg>(list, sizeof...(A)));
}

}  // namespace zln
