#pragma once
// What a sign run shares between its Ruby methods, its dialog and the sign renderer: the placement
// globals, the work files of a sign, and the renderer's settings that travel with the sign.
#include <string>

namespace zln {

// Declares the placement globals (kept in the profile) with their defaults.
void preset_sign_globals();

// The work file of the sign in the temporary folder: "RTF_<name><extension>", the name made one plain
// file-name word so that no sign name reaches another folder.
std::string sign_work_file(const std::string& sign_name, const char* extension);

// Sign names that name the same work file for the user: equal when trimmed, letter case aside.
bool is_same_sign_file(const std::string& a, const std::string& b);

// Gives the renderer back the settings stored with the sign: only when all its layouts are there.
void write_sign_settings_to_profile();
// Takes the renderer's settings from the profile into the sign globals.
void read_sign_settings_from_profile();

}  // namespace zln
