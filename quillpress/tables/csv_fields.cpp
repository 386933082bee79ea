#include "quillpress/tables/csv_fields.h"

namespace quillpress {
namespace {

std::string& current_line() {
    static std::string line;
    return line;
}

// The next line without its line end (LF or CR LF); false at the end of the file.
bool read_line(std::FILE* file, std::string& line) {
    line.clear();
    int c = std::getc(file);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getc(file)) line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

bool read_csv_field(std::FILE* file, int continue_line, std::string& field) {
    std::string& line = current_line();
    field.clear();
    if (continue_line == 0 && !read_line(file, line)) {
        line.clear();
        return false;
    }
    if (line.empty()) return false;

    auto keep = [&](char c) { field.push_back(c); };
    bool at_field_start = true, in_quotes = false, quote_pending = false;
    std::size_t i = 0;
    for (;;) {
        if (i == line.size()) {
            if (!in_quotes || quote_pending) {
                line.clear();
                return true;
            }
            // A quoted field goes on in the next line.
            if (!read_line(file, line)) {
                line.clear();
                return false;
            }
            keep('\n');
            i = 0;
            continue;
        }
        const char c = line[i++];
        if (c == '\r') continue;
        if (c == '"' && !quote_pending) {
            if (at_field_start && !in_quotes) in_quotes = true;
            else quote_pending = true;
            continue;
        }
        if (c == '"') {
            keep('"');
            quote_pending = false;
            continue;
        }
        // The field ends at a comma outside quotes, and at whatever follows a closing quote.
        if ((c == ',' && !in_quotes) || (in_quotes && quote_pending)) {
            line.erase(0, i);
            return true;
        }
        keep(c);
        quote_pending = at_field_start = false;
    }
}

}  // namespace quillpress
