#pragma once
// The type words of report columns ("Text", "Numeric", "Database", "Currency", "Boolean") and the two
// codings that exist for them side by side. The attribute definitions and their edit globals use one;
// the report table fed from Ruby uses the other. They are separate types so that neither code can be
// taken for the other.
#include <array>
#include <optional>
#include <string_view>

namespace zln {

// The coding of attribute definitions and their edit globals.
enum class attribute_type_code : int { text = 0, numeric = 1, database = 2, currency = 3, boolean = 4 };

// The coding of the report table's columns; every word that is not a type word is `other`.
enum class report_column_type : int { text = 0, other = 1, currency = 2, numeric = 3, database = 4, boolean = 5 };

// The type words in the order of the definitions' coding (the word of code k at index k).
inline constexpr std::array<std::string_view, 5> attribute_type_words = {"Text", "Numeric", "Database", "Currency",
                                                                         "Boolean"};

// The code of a type word, compared exactly (case-sensitive); none for any other word.
std::optional<attribute_type_code> find_attribute_type_word(std::string_view word);
// The word of a code; none for a code outside the coding.
std::optional<std::string_view> attribute_type_word(attribute_type_code code);

report_column_type report_column_type_for_word(std::string_view word);

// Alignment words: code 1 is "Right", every other code "Left".
inline constexpr std::string_view right_alignment_word = "Right";
inline constexpr std::string_view left_alignment_word = "Left";
inline constexpr int right_alignment_code = 1;

}  // namespace zln
