// The Ruby side's text utilities: CSV fields, numbers and money in the user's form, unique identifiers,
// the edition's texts.
#include <algorithm>
#include <cmath>

#include "zln/skp_ruby/method_table/ruby_methods.h"
#include "platform/uuid/uuid_text.h"
#include "zln/skp_ruby/call_core/ruby_frame.h"
#include "zln/skp_ruby/call_core/ruby_values.h"
#include "zln/editions/application_data.h"
#include "zln/foundation/text/format.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/system/locale_record.h"
#include "zln/foundation/text/number_formatting.h"
#include "zln/foundation/text/number_text.h"
#include "zln/foundation/files/text_file.h"

namespace zln {
namespace {

// The separator is searched for as a whole, and an empty one is found in every text, so every
// field then gets quotes. The text a"b comes out as "a""b", while an empty text with a comma as
// separator stays empty, without quotes.
std::string to_csv_field(const std::string& text, const std::string& separator) {
    // An unquoted line break would end the record, and a reader may trim outer spaces, so both
    // call for quotes.
    bool needs_quotes = text.find(separator) != std::string::npos || text.find_first_of("\n\r") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    std::string out;
    bool has_quote = false;
    for (char c : text) {
        if (c == '"') {
            out += "\"\"";
            has_quote = true;
        } else {
            out.push_back(c);
        }
    }
    return has_quote || needs_quotes ? "\"" + out + "\"" : out;
}

// "%f" for -1, else that many decimals; a count outside -1 .. 15 is taken as the nearer end.
std::string format_report_value(double decimals, double value) {
    // NaN is caught first, since its cast to int would be undefined. The cast cuts towards zero:
    // 2.9 gives 2, and -0.5 gives 0, not the -1 that selects "%f".
    int digits = std::isnan(decimals) ? -1 : static_cast<int>(std::clamp(decimals, -1.0, 15.0));
    // The inner call builds the pattern: 2 digits give "%.2f", which prints 3.14159 as 3.14.
    std::string printed = digits == -1 ? format("%f", value) : format(format("%%.%df", digits), value);
    // Both settings must hold for the bare number; otherwise the locale's form is applied.
    bool is_plain = global_variables().get_global_bool("btplan_no_formatting_in_csv_reports", 0, 0) &&
                    get_global_int_value("itplan_report_format", 0, 0) == 1;
    return is_plain ? printed : format_number_for_locale(printed, digits);
}

// Parentheses mean a negative amount: "($12.50)" loses "(", then ")", then "$", and 12.50 times -1
// gives -12.5 where the point is the decimal sign. The parentheses go first because the symbol is
// looked for only at the front.
double scan_currency_text(std::string text) {
    double sign = 1;
    if (!text.empty() && text.front() == '(') {
        text.erase(0, 1);
        if (!text.empty() && text.back() == ')') text.pop_back();
        sign = -1;
    }
    std::string symbol = user_locale().currency_symbol.substr(0, 3);
    if (!text.empty() && (text.front() == '$' || (!symbol.empty() && text.front() == symbol.front()))) text.erase(0, 1);
    remove_thousands_separators(text);
    return string_to_double_locale(text) * sign;
}

// Keys are matched exactly, case included, and an unknown key gives an empty text, not an error.
std::string application_string(const std::string& key) {
    cl_application_data& edition = current_application();
    if (key == "application_name") return edition.display_name;
    if (key == "application_build") return edition.build_code;
    if (key == "version_version") return edition.version_version;
    return "";
}

}  // namespace

VALUE dll_call_to_csv(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_to_csv", {
        return CString_to_value(to_csv_field(value_to_CString(argv[0]), value_to_CString(argv[1])));
    });
}

// Only the separator's first character is used, and an empty one means a comma, whereas
// dll_call_to_csv searches for the whole separator. No file is opened here: the reader serves for
// its field parser alone.
VALUE dll_call_from_csv(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_from_csv", {
        std::string line = value_to_CString(argv[0]);
        std::string separator = value_to_CString(argv[1]);
        cl_input_file reader;
        return CString_to_value(reader.read_field_csv(line, separator.empty() ? ',' : separator[0]));
    });
}

VALUE dll_call_format_currency(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_format_currency",
                      { return CString_to_value(format_currency(value_to_double(argv[0]))); });
}

// The decimals come first in argv and the value second.
VALUE dll_call_format_value(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_format_value", {
        return CString_to_value(format_report_value(value_to_double(argv[0]), value_to_double(argv[1])));
    });
}

VALUE dll_call_scan_currency(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_scan_currency",
                      { return double_to_value(scan_currency_text(value_to_CString(argv[0]))); });
}

VALUE dll_call_get_uuid(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_uuid", { return CString_to_value(platform::make_uuid_text()); });
}

VALUE dll_call_get_application_string(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_get_application_string",
                      { return CString_to_value(application_string(value_to_CString(argv[0]))); });
}

VALUE dll_call_dump_calls(VALUE self, const VALUE* argv) {
    return ZLN_FRAMED("RUZU_calls::dll_call_dump_calls", { return Qtrue; });
}

}  // namespace zln
