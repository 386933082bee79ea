#pragma once
// What both settings formats share: the escaping of text values, and the globals that a settings file
// may not set. Settings files travel between users (project defaults, report styles), so none of them
// may choose a program that the library will start or a server that it talks to.
#include <string>
#include <string_view>

namespace zln {

// Every '\' doubled, every line feed as the two characters '\' 'n', carriage returns dropped.
std::string escape_settings_text(std::string_view text);

// The reverse, in one pass from left to right: "\\" is a backslash, "\n" a line feed; any other
// backslash stays as it is.
std::string unescape_settings_text(std::string_view text);

// Globals whose value names a program to start or a file to open with its program.
bool is_launch_command_global(std::string_view name);

// Globals whose value names a server that the library sends data to or downloads from.
bool is_server_address_global(std::string_view name);

// True (with a trace line) when a settings file may not set the global.
bool is_refused_settings_global(const std::string& name);

}  // namespace zln
