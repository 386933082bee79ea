/*
 * Splits one command text into arguments and joins arguments back into such a text. Both
 * directions treat the first argument apart from the rest, because backslashes and quotes follow
 * simpler rules there; a change to one direction needs its mirror in the other.
 */
#include "platform/process/command_line.h"

namespace zln::platform {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string quote_argument(const std::string& arg) {
    // Backslashes alone need no quoting, but an empty argument does, or it would vanish between
    // the blanks.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: doubled there, plus one for the escaped quote.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');  // before the closing quote
    out += '"';
    return out;
}

}  // namespace

std::vector<std::string> split_command_line(const std::string& text) {
    std::vector<std::string> args;
    std::size_t i = 0, n = text.size();
    while (i < n && is_blank(text[i])) ++i;
    // A text of blanks alone gives no arguments, not even an empty program name.
    if (i == n) return args;

    // The program name: quotes only group, backslashes are plain.
    std::string program;
    bool in_quotes = false;
    for (; i < n && (in_quotes || !is_blank(text[i])); ++i) {
        if (text[i] == '"') in_quotes = !in_quotes;
        else program += text[i];
    }
    args.push_back(program);

    for (;;) {
        while (i < n && is_blank(text[i])) ++i;
        if (i == n) return args;
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || !is_blank(text[i]))) {
            char c = text[i];
            if (c == '\\') {
                std::size_t count = 0;
                while (i < n && text[i] == '\\') ++count, ++i;
                // Three backslashes and a quote give one backslash and a literal quote. After an
                // even count the quote stays unread, and the next round treats it as grouping.
                if (i < n && text[i] == '"') {
                    arg.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                // The group stays open after the pair: "a""b" gives a"b.
                if (quoted && i + 1 < n && text[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        // Added even when empty, so "" yields an empty argument.
        args.push_back(arg);
    }
}

std::string join_command_line(const std::vector<std::string>& argv) {
    std::string text;
    for (std::size_t k = 0; k < argv.size(); ++k) {
        if (k > 0) text += ' ';
        if (k == 0) {
            // Backslashes in the program name are not doubled, since the splitter reads them as
            // plain there.
            bool plain = !argv[0].empty() && argv[0].find_first_of(" \t") == std::string::npos;
            text += plain ? argv[0] : "\"" + argv[0] + "\"";
        } else {
            text += quote_argument(argv[k]);
        }
    }
    return text;
}

}  // namespace zln::platform
