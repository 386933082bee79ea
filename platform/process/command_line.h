#pragma once
// Command lines that arrive as one text (settings, support files) follow the Windows rules; here they
// become argument vectors, and argument vectors become such texts again for traces and support files.
#include <string>
#include <vector>

namespace zln::platform {

// The Windows rules: blanks and tabs separate arguments; quotes group. In the program name quotes only
// group and backslashes are plain. In the other arguments 2n backslashes before a quote give n
// backslashes and the quote groups, 2n+1 give n and a literal quote, other backslashes are plain, and ""
// inside a group is a literal quote.
std::vector<std::string> split_command_line(const std::string& text);

// The text that split_command_line turns back into exactly these arguments (the program name must hold
// no quote, which Windows could not express either).
std::string join_command_line(const std::vector<std::string>& argv);

}  // namespace zln::platform
