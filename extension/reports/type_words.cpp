/*
 * Translates between type words and the two codings through a single table, attribute_type_words.
 * A word's position there is its definition code, and the report column coding is reached from
 * that code, so table and enum must keep the same order.
 */
#include "extension/reports/type_words.h"

namespace zln {

std::optional<attribute_type_code> find_attribute_type_word(std::string_view word) {
    for (size_t code = 0; code < attribute_type_words.size(); ++code)
        if (attribute_type_words[code] == word) return static_cast<attribute_type_code>(code);
    return std::nullopt;
}

std::optional<std::string_view> attribute_type_word(attribute_type_code code) {
    auto index = static_cast<int>(code);
    // The code may have been cast from any int, so both ends are checked before it is used as an
    // index.
    if (index < 0 || index >= static_cast<int>(attribute_type_words.size())) return std::nullopt;
    return attribute_type_words[static_cast<size_t>(index)];
}

report_column_type report_column_type_for_word(std::string_view word) {
    auto code = find_attribute_type_word(word);
    if (!code) return report_column_type::other;
    // The numbers differ between the codings, so each is mapped by name: "Numeric" is 1 in the
    // definitions but 3 in the report table.
    switch (*code) {
    case attribute_type_code::text: return report_column_type::text;
    case attribute_type_code::numeric: return report_column_type::numeric;
    case attribute_type_code::database: return report_column_type::database;
    case attribute_type_code::currency: return report_column_type::currency;
    case attribute_type_code::boolean: return report_column_type::boolean;
    }
    return report_column_type::other;
}

}  // namespace zln
