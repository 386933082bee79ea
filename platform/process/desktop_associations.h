#pragma once
// The desktop's own answer to "which program opens this", read from its files as xdg-open's programs
// read them: the shared MIME database (mime/globs2, mime/subclasses under $XDG_DATA_HOME and
// $XDG_DATA_DIRS) gives a file's type by its name; the mimeapps.list files ($XDG_CONFIG_HOME,
// $XDG_CONFIG_DIRS, then the applications folders of the data folders), the applications folders'
// mimeinfo.cache and the desktop entries there name the program of a type. Asked before an opener is
// started, it gives the same answer however loaded the machine is.
// Only regular files are read, each within a bound of its size; what was read is kept for as long as a
// look by stat shows its file unchanged, so that asking again costs a stat a file.
#include <cstdint>
#include <string>
#include <vector>

namespace zln::platform {

// The type of a file or folder: "inode/directory" for an existing folder, else the type the globs give
// the file's name; "" when none does. (An address's type is "x-scheme-handler/" and its scheme.)
// What of the database was left out (a file past its bound) is added to the notes.
std::string desktop_type_of(const std::string& target, std::vector<std::string>* notes = nullptr);

// The desktop entry id ("viewer.desktop") of the installed program that opens the type, or one of its
// parent types; "" when there is none. An entry counts as installed when its file is found in an
// applications folder, is not hidden and its program (TryExec, else Exec's first word) can run; an id
// whose file would lie outside the applications folders ("..-..-x.desktop") never counts.
std::string desktop_application_for(const std::string& type, std::vector<std::string>* notes = nullptr);

// How many of the database's files and folders have been read since the process began (a look by stat
// is no reading): an unchanged database is not read again.
std::uint64_t desktop_database_reads();

// The clock that times the database's looks, in nanoseconds since 1970 (the real time when null): a test
// puts its looks at a chosen distance from a file's change, whatever the machine's load makes of the
// time between them.
using desktop_clock = std::int64_t (*)();
void set_desktop_clock(desktop_clock clock);

}  // namespace zln::platform
