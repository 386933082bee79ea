#pragma once
// Texts kept not readable at a glance: "#EN1#" and the text with every character of codes 40 to 127
// shifted within that range by an amount the key's first character gives. Not a cipher.
#include <string>

namespace zln {

inline constexpr const char* scrambled_prefix = "#EN1#";

std::string encrypt_string(const std::string& text, const std::string& key);
std::string decrypt_string(const std::string& text, const std::string& key);

// The scrambler key of the profile (never traced); texts scrambled with the built-in key still read.
std::string get_scramble_key();

// Unscrambles a text that begins with the prefix, else scrambles it and puts the prefix before it.
std::string toggle_scrambled_text(const std::string& text);

}  // namespace zln
