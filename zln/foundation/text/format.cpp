/*
 * Walks the format once, copying plain text and rebuilding each conversion as a small
 * specification that snprintf receives with a single value. Flags, width and precision are carried
 * over, while length modifiers are dropped and replaced by one that fits the type stored in the
 * argument. Star widths and converted values draw on the same running index, so arguments are
 * consumed in printf order. An error throws and discards the partial output; surplus arguments are
 * ignored.
 */
#include "zln/foundation/text/format.h"

#include <cstdio>

namespace zln {
namespace {

bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }

// Takes the next argument for a '*' and advances the shared index, so the conversion that follows
// gets the argument after it.
long long take_integer(std::span<const format_arg> args, size_t& next, std::string_view fmt) {
    if (next >= args.size()) throw format_error("too few arguments for format: " + std::string(fmt));
    const format_arg& a = args[next++];
    if (a.type == format_arg::kind::signed_integer) return a.i;
    if (a.type == format_arg::kind::unsigned_integer) return static_cast<long long>(a.u);
    throw format_error("width or precision is not an integer: " + std::string(fmt));
}

template <class T>
void append_formatted(std::string& out, const std::string& spec, T value) {
    // The type of value must match the length modifier and letter that end spec, because snprintf
    // cannot check it; the switch in vformat pairs them.
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    if (n < 0) throw format_error("formatting failed: " + spec);
    // The count leaves out the terminator, so 511 characters are the most that fit here. A longer
    // result is formatted again into a string of the exact size.
    if (static_cast<size_t>(n) < sizeof buffer) {
        // Appended by count and not up to a terminator, so "%c" with the value 0 keeps its zero
        // byte.
        out.append(buffer, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    out.append(big.data(), static_cast<size_t>(n));
}

}  // namespace

std::string vformat(std::string_view fmt, std::span<const format_arg> args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    size_t next = 0;
    size_t pos = 0;
    while (pos < fmt.size()) {
        char c = fmt[pos];
        if (c != '%') {
            out.push_back(c);
            ++pos;
            continue;
        }
        size_t start = pos++;
        // Handled before flags are read, so "%%" uses up no argument.
        if (pos < fmt.size() && fmt[pos] == '%') {
            out.push_back('%');
            ++pos;
            continue;
        }
        std::string spec = "%";
        while (pos < fmt.size() && is_flag(fmt[pos])) spec.push_back(fmt[pos++]);
        auto read_number_or_star = [&]() {
            if (pos < fmt.size() && fmt[pos] == '*') {
                ++pos;
                long long v = take_integer(args, next, fmt);
                if (v > 100000 || v < -100000) throw format_error("width out of range: " + std::string(fmt));
                // The number is written into the specification, so snprintf never sees a '*'. A
                // width of -8 turns "%*d" into "%-8lld", where the minus acts as the left-align
                // flag.
                spec += std::to_string(v);
                return;
            }
            size_t digits = 0;
            while (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9') {
                spec.push_back(fmt[pos++]);
                // The sixth digit throws, which bounds the size of the padded output.
                if (++digits > 5) throw format_error("width out of range: " + std::string(fmt));
            }
        };
        read_number_or_star();
        if (pos < fmt.size() && fmt[pos] == '.') {
            spec.push_back(fmt[pos++]);
            // Reading no digits is valid here: "%.f" means a precision of 0.
            read_number_or_star();
        }
        // Length modifiers say nothing here: every argument carries its own kind.
        while (pos < fmt.size()) {
            char m = fmt[pos];
            if (m == 'h' || m == 'l' || m == 'L' || m == 'q' || m == 'j' || m == 'z' || m == 't') {
                ++pos;
            } else if (m == 'I' && fmt.substr(pos, 3) == "I64") {
                pos += 3;
            } else if (m == 'I' && fmt.substr(pos, 3) == "I32") {
                pos += 3;
            } else {
                break;
            }
        }
        if (pos >= fmt.size()) throw format_error("incomplete conversion in format: " + std::string(fmt));
        char conv = fmt[pos++];
        if (next >= args.size()) throw format_error("too few arguments for format: " + std::string(fmt));
        // Taken after any stars, so "%*.*f" consumes width, precision and then the value.
        const format_arg& a = args[next++];
        using k = format_arg::kind;
        switch (conv) {
        case 'd': case 'i':
            // Integers are printed at 64 bits, so an unsigned 4294967295 appears as that number
            // under "%d" and not as -1.
            if (a.type == k::signed_integer) append_formatted(out, spec + "lld", a.i);
            else if (a.type == k::unsigned_integer) append_formatted(out, spec + "lld", static_cast<long long>(a.u));
            else throw format_error("argument is not an integer: " + std::string(fmt));
            break;
        case 'u': case 'x': case 'X': case 'o':
            if (a.type == k::signed_integer || a.type == k::unsigned_integer) {
                unsigned long long v = a.type == k::signed_integer ? static_cast<unsigned long long>(a.i) : a.u;
                // A negative int printed unsigned shows its 32-bit pattern, as a 32-bit int printed so does.
                if (a.type == k::signed_integer && a.i < 0 && a.i >= INT32_MIN) v &= 0xFFFFFFFFull;
                append_formatted(out, spec + "ll" + conv, v);
            } else {
                throw format_error("argument is not an integer: " + std::string(fmt));
            }
            break;
        case 'c':
            if (a.type != k::signed_integer && a.type != k::unsigned_integer)
                throw format_error("argument is not a character: " + std::string(fmt));
            // Only the low byte is used: 0x141 prints as 'A'. The unsigned kind can be read
            // through i because both share the same storage.
            append_formatted(out, spec + "c", static_cast<int>(static_cast<unsigned char>(a.i)));
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            if (a.type != k::real) throw format_error("argument is not a number: " + std::string(fmt));
            append_formatted(out, spec + conv, a.d);
            break;
        case 's': {
            if (a.type != k::text) throw format_error("argument is not a text: " + std::string(fmt));
            // Format through a terminated copy: texts may hold no terminator of their own.
            std::string copy(a.s);
            append_formatted(out, spec + "s", copy.c_str());
            break;
        }
        case 'p':
            // A text is accepted too, since its constructors also store the address of its
            // characters in p.
            if (a.type != k::pointer && a.type != k::text) throw format_error("argument is not a pointer: " + std::string(fmt));
            append_formatted(out, spec + "p", a.p);
            break;
        default:
            (void)start;
            // Letters without a case of their own end here, "%n" among them, so it cannot make
            // snprintf write to memory.
            throw format_error("unknown conversion in format: " + std::string(fmt));
        }
    }
    return out;
}

}  // namespace zln
