// The preset table of the material editor and its dialog command.
#include "zln/materials/material_presets.h"

#include <algorithm>
#include <array>

#include "zln/dialog_language/commands/dialog_command.h"
#include "zln/dialog_language/commands/dialog_command_bodies.h"
#include "zln/dialog_runtime/window/control_access.h"
#include "zln/foundation/globals/global_variable_table.h"
#include "zln/foundation/text/text_utilities.h"
#include "zln/foundation/trace/trace.h"

namespace zln {
namespace {

// How a row sets transparency or translucency: a fixed value, the current one, or the current one
// unless it is 0.
struct preset_amount {
    // The current value matters to kept and kept_else; fixed ignores it. The member value is
    // unused under kept.
    enum { fixed, kept, kept_else } rule = fixed;
    int value = 0;
    // Works out the number to store. With kept_else(80), a current 0 becomes 80, while a current
    // 35 stays 35.
    int resolve(int current) const {
        if (rule == kept) return current;
        if (rule == kept_else) return current != 0 ? current : value;
        return value;
    }
};
// These helpers keep the table short: each cell names its rule and, where the rule needs one, its
// number.
constexpr preset_amount amount(int value) { return {preset_amount::fixed, value}; }
constexpr preset_amount kept_amount{preset_amount::kept, 0};
constexpr preset_amount kept_else(int value) { return {preset_amount::kept_else, value}; }

// Each flag is one bit, so a row can combine them; water carries glossy and marbled. A flag
// missing from a row switches its global off when the preset is applied.
enum preset_flag : unsigned { auto_bump = 1, glossy = 2, sandpaper = 4, marbled = 8 };

// One material type with the values it puts into the editor globals. The members after ior have
// defaults, so a row lists them only as far as its last one that differs; their order is therefore
// part of the table's meaning.
struct material_preset_row {
    std::array<const char*, 3> words;  // unused places null
    // Not unique: the thin_glass and window rows share "GlassThin", and matte and self_glow share
    // "Matte". A row is looked up by its words instead.
    const char* base;
    const char* editor;
    int type;
    int sharpness;
    int reflection;
    preset_amount transparency;
    preset_amount translucency;
    int ior;
    unsigned flags = 0;
    int self_glow = 0;
    int marble_strength = 0;
    double marble_scale = 0;
};

// The table is built once, at the first call, and handed out by reference, so pointers to its rows
// stay valid while the program runs.
const std::array<material_preset_row, 22>& material_preset_rows() {
    // The array size has to follow the number of rows: one row too many does not compile, and one
    // too few leaves an empty row at the end whose words are all null.
    static const std::array<material_preset_row, 22> rows{{
        {{"clear"}, "", "", 0, 100, 0, amount(0), amount(0), 100},
        {{"matte", "Matte"}, "Matte", "Matte", 1, 100, 0, amount(0), amount(0), 100},
        {{"ceramic", "Ceramic", "CeramicWhiteware"}, "Ceramic", "Ceramic", 21, 10, 20, kept_amount, amount(0), 100, auto_bump},
        {{"thin_glass", "GlassThin"}, "GlassThin", "Glass", 10, 100, 0, kept_else(100), amount(0), 135},
        {{"thick_glass", "Glass"}, "Glass", "Glass", 3, 100, 0, kept_else(100), amount(0), 135},
        {{"frosted_glass"}, "GlassFrosted", "Glass", 22, 100, 0, kept_else(100), amount(0), 135, sandpaper},
        {{"self_glow"}, "Matte", "Glow", 11, 100, 0, kept_amount, kept_amount, 100, 0, 20},
        {{"glossy", "Glossy"}, "Glossy", "Glossy", 23, 97, 31, amount(0), amount(0), 100, glossy},
        {{"leather", "Leather"}, "Leather", "Leather", 32, 20, 60, amount(0), amount(0), 100, glossy},
        {{"lampshade", "shade", "Lampshade"}, "Lampshade", "Shade", 4, 50, 0, amount(0), kept_else(90), 100},
        {{"masonry", "Masonry"}, "Masonry", "Masonry", 24, 90, 5, amount(0), amount(0), 100, auto_bump},
        {{"metalpolished", "MetalPolished"}, "MetalPolished", "Metal", 5, 64, 100, amount(0), amount(0), 100},
        {{"metalbrushed", "MetalBrushed"}, "MetalBrushed", "Metal", 25, 93, 100, amount(0), amount(0), 100},
        {{"metalsatin", "MetalSatin"}, "MetalSatin", "Metal", 26, 15, 77, amount(0), amount(0), 100},
        {{"mirror", "Mirror"}, "Mirror", "Mirror", 7, 100, 100, amount(0), amount(0), 100},
        {{"plastic", "PlasticOpaque"}, "PlasticOpaque", "Plastic", 6, 19, 15, amount(0), amount(0), 100},
        {{"reflective", "paint", "Paint"}, "Paint", "Paint", 2, 95, 30, amount(0), amount(0), 100},
        {{"rubber", "Rubber"}, "Rubber", "Rubber", 28, 23, 40, amount(0), amount(0), 100, glossy},
        {{"water", "Water"}, "Water", "Water", 8, 100, 90, kept_else(80), amount(0), 188, glossy | marbled, 0, 31, 8.97638},
        {{"wax", "Wax"}, "Wax", "Wax", 29, 50, 20, kept_else(30), amount(0), 135, glossy},
        {{"window"}, "GlassThin", "Window", 30, 100, 80, kept_else(80), amount(0), 100},
        {{"woodvarnished", "wood", "WoodVarnished"}, "WoodVarnished", "Wood", 31, 97, 50, amount(0), amount(0), 100},
    }};
    return rows;
}

// Finds the row one of whose words equals the given word exactly, or gives null. No word stands in
// two rows, so the order of the rows does not matter; a new row has to keep it that way.
const material_preset_row* find_material_preset(const std::string& word) {
    for (const auto& row : material_preset_rows())
        if (std::any_of(row.words.begin(), row.words.end(), [&](const char* w) { return w && word == w; })) return &row;
    return nullptr;
}

}  // namespace

// Every listed global is written for a known word, including those the row leaves at 0 or false,
// so nothing of the previous type remains except amounts the row keeps on purpose.
void set_preset_material_values(const std::string& type_word) {
    auto& globals = global_variables();
    // Both current amounts are read before anything is written, because rows with a keeping rule
    // build on them.
    const int transparency = globals.get_global_int("ilu_edit_material_transparency", 0, 0);
    const int translucency = globals.get_global_int("ilu_edit_material_translucency", 0, 0);
    const material_preset_row* row = find_material_preset(type_word);
    if (!row) {
        // Trimming serves just to tell a blank word from an unknown one. The lookup used the word
        // as given, so " Glossy" with a leading blank is reported as unknown.
        const std::string word = trim_blanks(type_word);
        if (!word.empty()) {
            ZLN_TRACE("set_preset_material_values", 4, 0);
            trace("Material Type not known: %s", word);
        }
        return;
    }
    ZLN_TRACE("set_preset_material_values", 0, 0);
    trace("STYPE: %s BASE: %s ilu_edit_material_type: %d SHARPNESS: %d", type_word, row->base, row->type, row->sharpness);
    trace("set_global_String slu_edit_material_base: %s slu_edit_editor_name: %s", row->base, row->editor);
    // Worked out once because two globals depend on it, the amount and the translucent flag. For
    // lampshade a current 0 gives 90 and true; a current 40 stays 40, also with true.
    const int new_translucency = row->translucency.resolve(translucency);
    globals.set_global_String("slu_edit_material_base", row->base, 0);
    globals.set_global_String("slu_edit_editor_name", row->editor, 0);
    globals.set_global_int("ilu_edit_material_sharpness", row->sharpness, 0);
    globals.set_global_int("ilu_edit_material_reflection", row->reflection, 0);
    globals.set_global_int("ilu_edit_material_transparency", row->transparency.resolve(transparency), 0);
    globals.set_global_int("ilu_edit_material_translucency", new_translucency, 0);
    // Derived from the resolved amount and not stored in the row, so flag and number cannot
    // disagree. Under self_glow a kept 0 gives false.
    globals.set_global_bool("blu_edit_material_translucent", new_translucency > 0, 0);
    // Reset for every type, self_glow included; that row sets its 20 in
    // ilu_edit_material_self_glow instead.
    globals.set_global_int("ilu_edit_MATERIAL_SELF_GLOW_lumens", 0, 0);
    globals.set_global_int("ilu_edit_material_ior", row->ior, 0);
    globals.set_global_int("ilu_edit_material_self_glow", row->self_glow, 0);
    globals.set_global_bool("blu_edit_material_auto_bump", (row->flags & auto_bump) != 0, 0);
    // No row has a flag for this one, so choosing any preset switches it off.
    globals.set_global_bool("blu_edit_material_blurry", false, 0);
    globals.set_global_bool("blu_edit_material_glossy", (row->flags & glossy) != 0, 0);
    globals.set_global_bool("blu_edit_material_sandpaper", (row->flags & sandpaper) != 0, 0);
    globals.set_global_bool("blu_edit_material_marbled", (row->flags & marbled) != 0, 0);
    globals.set_global_int("ilu_edit_material_marbled_strength", row->marble_strength, 0);
    globals.set_global_double("rlu_edit_material_marbled_scale", row->marble_scale, 0);
    globals.set_global_int("ilu_edit_material_type", row->type, 0);
    trace("rb_cindra_set_default_material: set ilu_edit_material_type: %d", row->type);
}

// Parameter 2 picks the action and parameter 3 holds the type word for set_preset. An unknown
// action changes nothing, and the result is 1 in every case.
int dc_select_material(cl_dialog_command& command) {
    const std::string sub = command.get_string_parameter(2, "");
    if (sub == "matl_color" || sub == "matl_trans" || sub == "matl_refl" || sub == "special_function") {
        update_disabled_controls(command.dialog);
    } else if (sub == "set_preset") {
        set_preset_material_values(command.get_string_parameter(3, ""));
    } else if (sub == "set_marbled") {
        update_disabled_controls(command.dialog);
        auto& globals = global_variables();
        // The flag follows the strength: 31 switches marbling on, 0 switches it off. The refresh
        // after it lets controls that depend on the flag show its new state.
        globals.set_global_bool("blu_edit_material_marbled",
                                globals.get_global_int("ilu_edit_material_marbled_strength", 0, 0) > 0, 0);
        update_disabled_controls(command.dialog);
    }
    return 1;
}

}  // namespace zln
