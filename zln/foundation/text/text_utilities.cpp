/*
 * Holds small helpers that do not depend on one another: trimming and replacing text, finding file
 * names and paths, and preparing exception messages and byte dumps for output.
 */
#include "zln/foundation/text/text_utilities.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "zln/foundation/trace/trace.h"

namespace zln {

std::string trim_blanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

int replace_in_text(std::string& text, std::string_view find, std::string_view replacement) {
    // An empty search text matches everywhere without moving on, so the loop below would never
    // end.
    if (find.empty()) return 0;
    int count = 0;
    // The result is built apart, so find and replacement may even be views into text: it stays
    // unchanged until the loop is done.
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
        out.append(text, from, at - from);
        out.append(replacement);
        // The search goes on behind the match in the old text: replacing "aa" by "b" in "aaa"
        // gives "ba" and a count of 1.
        from = at + find.size();
        ++count;
    }
    if (count == 0) return 0;
    out.append(text, from, std::string::npos);
    text = std::move(out);
    return count;
}

std::string get_file_name_part(const std::string& path) {
    // The last separator of either kind decides; a path that ends in one gives an empty name.
    size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos) return path.substr(separator + 1);
    // An openable file is named by the file itself, even when its name holds a ':'.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0) return path;
    // The search starts at 1, so a ':' at the very front does not count as following a drive
    // letter.
    size_t colon = path.find(':', 1);
    if (colon != std::string::npos) return path.substr(colon + 1);
    return path;
}

std::string get_file_path(std::FILE* file) {
    if (!file) return {};
    // Linux shows each open descriptor of the process as a link to its file under this directory.
    std::string link = "/proc/self/fd/" + std::to_string(fileno(file));
    char buffer[4096];
    ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
    // readlink cuts a long path without saying so and writes no terminating zero. A full buffer
    // may therefore hold a shortened path and counts as a failure.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

std::string get_exception_message(const std::exception& error) {
    constexpr size_t max_message = 2048;
    std::string message = error.what();
    if (message.size() > max_message) message.resize(max_message);
    return message;
}

void trace_hex_dump(std::string_view label, const void* bytes, std::size_t count, const char* source_file, int line,
                    const char* method) {
    std::string text = format("  %#x:", reinterpret_cast<std::uintptr_t>(bytes));
    const auto* data = static_cast<const unsigned char*>(bytes);
    // With a null pointer no byte is read, and the dump shows the address alone.
    for (std::size_t i = 0; data && i < count; ++i) text += format(" %#02x", data[i]);
    cl_trace trace(source_file ? source_file : "", line, method ? method : "", 0, 0);
    trace("%s: %s", label, text);
}

}  // namespace zln
