/*
 * Moves a text between a readable and a scrambled form by rotating its characters within one fixed
 * range. A Ruby call brings one text, and the prefix alone decides the direction. Both directions
 * take the key from the profile and share one rotation, the way back using the complement of the
 * shift.
 */
#include "zln/skp_ruby/methods/string_scrambler.h"

#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/foundation/system/profile_store.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

constexpr int first_code = 40;
constexpr int range = 88;  // codes 40 to 127

// Adding range before the second % keeps the shift in 0 to 87 when the first character lies below
// code 40: a space, code 32, gives -8 and then 80.
int shift_amount(const std::string& key) {
    int k = key.empty() ? first_code : static_cast<unsigned char>(key[0]);
    return ((k - first_code) % range + range) % range;
}

// Shifting the whole range 40..127 both ways makes every character come back, the one that lands on
// 127 included.
std::string shift_text(const std::string& text, int amount) {
    std::string out = text;
    for (char& ch : out) {
        // Read as unsigned, bytes from 128 up stay above the range, so multi-byte characters pass
        // unchanged.
        int c = static_cast<unsigned char>(ch);
        if (c >= first_code && c < first_code + range)
            ch = static_cast<char>(first_code + ((c - first_code) + amount + range) % range);
    }
    return out;
}

}  // namespace

std::string encrypt_string(const std::string& text, const std::string& key) {
    return shift_text(text, shift_amount(key));
}

// With the key "A" the shift is 25: "z" (122) becomes ";" (59), and 88 - 25 = 63 brings 59 back to
// 122.
std::string decrypt_string(const std::string& text, const std::string& key) {
    return shift_text(text, range - shift_amount(key));
}

std::string get_scramble_key() { return get_profile_secret("Common", "scramble_key", "QqTtMm708"); }

std::string toggle_scrambled_text(const std::string& text) {
    std::string_view prefix(scrambled_prefix);
    // A text shorter than the prefix compares as unequal and so counts as not scrambled.
    bool is_scrambled = text.compare(0, prefix.size(), prefix) == 0;
    std::string result = is_scrambled ? decrypt_string(text.substr(prefix.size()), get_scramble_key())
                                      : std::string(prefix) + encrypt_string(text, get_scramble_key());
    // The texts are what the scrambling hides: only the direction and the length are traced.
    ZLN_TRACE("RUZU_calls::dll_call_encrypt", 0, 0);
    trace("ENCRYPT: %s %d characters", is_scrambled ? "unscrambled" : "scrambled",
          static_cast<int>(is_scrambled ? result.size() : text.size()));
    return result;
}

VALUE dll_call_encrypt(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_encrypt",
                      { return CString_to_value(toggle_scrambled_text(value_to_CString(argv[0]))); });
}

}  // namespace zln
