// CSV fields: a field is quoted with double quotes and a quote inside it is doubled. A field that holds
// a line end is quoted too, and the reader carries such a field on across lines, so multi-line values
// survive a round trip.
#include <cmath>

#include "zln/foundation/text/c_numbers.h"
#include "zln/foundation/files/text_file.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

std::string trimmed(const std::string& text) {
    constexpr const char* blanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(blanks);
    // Text made up only of blanks has no first character to cut from and gives an empty result.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// Quotes only where needed: a,b becomes "a,b" when the separator is a comma, and a"b becomes
// "a""b", while plain text is returned unchanged.
std::string csv_field_text(const std::string& text, char separator) {
    bool quoted = text.find_first_of(std::string("\"\r\n") + separator) != std::string::npos ||
                  (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Takes the first field off the line and leaves the remainder in it, so repeated calls walk
// through a record. quoted means the field began with a quote; escape means the last character was
// a quote whose role depends on the next one. With commas, "a""b",c gives a"b and leaves c.
std::string cl_input_file::read_field_csv(std::string& line, char separator) {
    std::string field;
    bool quoted = false;
    bool escape = false;
    size_t i = 0;
    size_t rest = std::string::npos;
    for (;; ++i) {
        if (i >= line.size()) {
            std::string next;
            // An open quoted field continues on the next line of the file. Stepping i back cancels
            // the loop's increment, so the joined line end is read next and becomes part of the
            // field. If no further line can be read, the field ends with what it has.
            if (quoted && !escape && is_open() && read_string(next)) {
                line += "\n" + next;
                --i;
                continue;
            }
            break;
        }
        char c = line[i];
        bool inside_quotes = quoted && !escape;
        // Inside open quotes, separators and line ends are ordinary text. A separator after the
        // closing quote is not caught here but further down, where escape is handled.
        if ((c == '\n' && !inside_quotes) || (c == separator && !quoted)) {
            rest = i + 1;
            break;
        }
        if (c == '"') {
            if (escape) {
                field.push_back('"');
                // The second quote of a pair: one quote goes into the field and the quoted text
                // continues.
                escape = false;
            } else if (i == 0) {
                // Only a quote in the very first position opens a quoted field; after a leading
                // blank it does not.
                quoted = true;
            } else {
                escape = true;
            }
            continue;
        }
        if (!escape) {
            field.push_back(c);
            continue;
        }
        escape = false;
        if (c == 'r') {
            field.push_back('\r');
        } else if (c == 'n') {
            field.push_back('\n');
        } else if (c == separator) {
            // Only a quoted field gets here, just after its closing quote; an unquoted one was
            // already ended at the top of the loop.
            rest = i + 1;
            break;
        } else {
            ZLN_TRACE("cl_input_file::read_field_csv", 4, 0);
            trace("Bad \\ escape character: %d %c (%s)", static_cast<int>(static_cast<unsigned char>(c)), c, line);
            field.push_back(c);
        }
    }
    // "a" and "a," both leave an empty line, so the caller cannot tell from it whether one more
    // empty field followed.
    line = rest == std::string::npos ? std::string() : line.substr(rest);
    return trimmed(field);
}

// Like the int and bool readers below, shortens the line by one field; a field that is empty or
// holds no number counts as 0.
double cl_input_file::read_field_csv_double(std::string& line, char separator) {
    return atof_text(read_field_csv(line, separator));
}

int cl_input_file::read_field_csv_int(std::string& line, char separator) {
    return atoi_text(read_field_csv(line, separator));
}

// Any nonzero whole number is true. Words are not understood: "true" holds no number and reads as
// false.
bool cl_input_file::read_field_csv_bool(std::string& line, char separator) {
    return atoi_text(read_field_csv(line, separator)) != 0;
}

// The separator goes before each field except the first, so a line ends without one. Callers must
// pass first correctly for every field.
void cl_output_file::write_field_csv(const std::string& text, bool first, char separator) {
    if (!first) write_string(std::string(1, separator));
    write_string(csv_field_text(text, separator));
}

void cl_output_file::write_field_csv_int(int value, bool first, char separator) {
    write_field_csv(format("%d", value), first, separator);
}

// The cast makes the byte appear as its number: 65, not the letter A.
void cl_output_file::write_field_csv_byte(unsigned char value, bool first, char separator) {
    write_field_csv(format("%d", static_cast<int>(value)), first, separator);
}

void cl_output_file::write_field_csv_double(double value, bool first, char separator) {
    // NaN and tiny remainders of calculations are written as 0, which also removes a minus sign
    // from -0.0. Other values keep nine significant digits: 1234.56789012 becomes 1234.56789.
    if (std::isnan(value) || std::fabs(value) < 1e-7) value = 0;
    write_field_csv(format("%.9g", value), first, separator);
}

// Writes a complete two-column line, name then value, including its line end, so it must not be
// called in the middle of a row. The variants below differ only in how the value is formatted.
void cl_output_file::write_csv_line_string(const std::string& name, const std::string& value, char separator) {
    write_field_csv(name, true, separator);
    write_field_csv(value, false, separator);
    write_string("\n");
}

void cl_output_file::write_csv_line_int(const std::string& name, int value, char separator) {
    write_field_csv(name, true, separator);
    write_field_csv_int(value, false, separator);
    write_string("\n");
}

void cl_output_file::write_csv_line_double(const std::string& name, double value, char separator) {
    write_field_csv(name, true, separator);
    write_field_csv_double(value, false, separator);
    write_string("\n");
}

void cl_output_file::write_csv_line_byte(const std::string& name, unsigned char value, char separator) {
    write_field_csv(name, true, separator);
    write_field_csv_byte(value, false, separator);
    write_string("\n");
}

// Unlike write_field_csv(), puts the separator after the field, so the last field of a line is
// followed by one too.
void write_csv_field(cl_stdio_file& file, const std::string& text, char separator) {
    file.write_string(csv_field_text(text, separator) + separator);
}

}  // namespace zln
