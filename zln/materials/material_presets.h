#pragma once
// The material editor's type presets: a type word fills every editor global with that type's values.
#include <string>

namespace zln {

// Sets the editor globals from the preset row of the type word (letter case counts). A word no row
// knows reports a program error and changes nothing; an empty word does nothing.
void set_preset_material_values(const std::string& type_word);

}  // namespace zln
