#pragma once
// The shell's part in starting things: the association table (which program opens files of an
// extension, or addresses of a scheme) and opening a file or an address with its program. The table is
// kept in the registry store: HKEY_CURRENT_USER\Software\Classes\<key>, the key's default value naming the
// program (a path, or a name found on PATH); HKEY_LOCAL_MACHINE's table serves where the user's has no
// entry. Keys are ".pdf"-style extensions, "http"-style schemes and "Folder" for folders. Without an entry,
// xdg-open opens, when the desktop's database names a program for the file's type.
#include <string>
#include <vector>

#include "platform/process/child_process.h"

namespace zln::platform {

// The program text stored for the key ("" when none); keys compare without letter case.
std::string get_association(const std::string& key);
// Stores the program for the key in the user's table; false when the store cannot be written or the
// key is not a single name.
bool set_association(const std::string& key, const std::string& program);

// A regular file (after following links) that this user may execute.
bool is_executable_file(const std::string& path);
// A name with a '/' stands for itself; any other is looked up on PATH. The full path of the executable
// file, "" when there is none.
std::string find_program(const std::string& name);

// The program that opens the existing file: its extension's association, resolved to a full path; ""
// when the file does not exist or no executable program is associated.
std::string find_executable(const std::string& file);

struct open_result : start_result {
    bool by_desktop_opener = false;  // xdg-open was started, not a program of the table
    std::vector<std::string> notes;  // what of the desktop's database was left out, and why
};

// Starts the program that opens the file or address (its association, else xdg-open) with the file's
// absolute path or the address as its one argument. ENOENT when there is no program to start: none in the
// table, and the desktop's database names none for the type (then xdg-open is not started at all).
open_result shell_open(const std::string& target);

// True when xdg-open, waited for, has ended failing: it could not open after all. A program of the table
// has been started whatever it then answers.
bool opener_failed(const open_result& opened);

// The exit status of a program that made its file but could not open it for the user as asked.
constexpr int made_but_not_opened_status = 10;

}  // namespace zln::platform
