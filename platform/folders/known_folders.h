#pragma once
// The stand-in for the shell's known folders. Each folder comes from its environment variable when set,
// else from the XDG convention, so tests and users can move every one of them. Paths are always absolute.
#include <string>

namespace zln::platform {

enum class known_folder {
    appdata,        // ZLN_APPDATA, else $XDG_CONFIG_HOME, else ~/.config
    local_appdata,  // ZLN_LOCALAPPDATA, else $XDG_DATA_HOME, else ~/.local/share
    documents,      // ZLN_DOCUMENTS, else $XDG_DOCUMENTS_DIR, else ~/Documents
    program_files,  // ZLN_PROGRAM_FILES, else /opt
    common_appdata, // ZLN_COMMON_APPDATA, else the first folder of $XDG_DATA_DIRS, else /usr/local/share
    registry,       // ZLN_REGISTRY, else the application data folder followed by /zln_registry
    temp_root,      // ZLN_TEMP, else $TMPDIR, else /tmp
};

// The folder's path without a trailing separator; "" when neither the variables nor a home folder give one.
// A relative value is taken against the current folder when it is first read, and means that folder
// from then on.
std::string get_known_folder_path(known_folder which);

// The user's home folder ($HOME, else the passwd entry); "" when there is none.
std::string get_home_folder();

}  // namespace zln::platform
