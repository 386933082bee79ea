// The command table: registration from the one command list, and the lookup that resolves "dc_" and
// "rb_" names.
#include "zln/dialog_language/commands/dialog_command_table.h"

#include "zln/dialog_language/commands/dialog_command_bodies.h"

namespace zln {
namespace {

// Builds a constant array of rows by including the command list under four macro definitions, then
// copies the rows into a hash map at start-up. Command lines query that map by name when they are
// built and keep the entry pointer they get. A lookup can also write: an unknown "rb_" name gains
// an entry on first use.
constexpr dialog_command_row rows[] = {
#define ZLN_DIALOG_COMMAND(name, category, count, types) \
    {#name, category, count, types, static_cast<dialog_command_body>(&name)},
#define ZLN_DIALOG_COMMAND_HERE(name, category, count, types) \
    {#name, category, count, types, static_cast<dialog_command_body>(&name)},
#define ZLN_DIALOG_COMMAND_SHARED(name, category, count, types, body) \
    {#name, category, count, types, static_cast<dialog_command_body>(&body)},
#define ZLN_DIALOG_COMMAND_BUILT(name, category, count, types) \
    {#name, category, count, types, static_cast<dialog_command_body>(&name)},
#include "zln/dialog_language/commands/dialog_commands.def"
};

// Compares exactly three characters, so prefixes must be that long; a shorter name such as "dc"
// does not match.
bool has_prefix(const std::string& name, const char* prefix) { return name.compare(0, 3, prefix) == 0; }

}  // namespace

void cl_dialog_command_table::add_command(int category, const std::string& name, dialog_command_forwarder forwarder,
                                          int argument_count, const std::string& argument_types) {
    auto& slot = entries_[name];
    // An existing entry object is overwritten in place and not replaced, which keeps pointers held
    // by command lines good.
    if (!slot) slot = std::make_unique<cl_dialog_command_table_entry>();
    *slot = cl_dialog_command_table_entry{category, name, std::move(forwarder), argument_types, argument_count};
}

// Uses find and not operator[], so a failed lookup leaves no empty slot behind.
cl_dialog_command_table_entry* cl_dialog_command_table::find_exact(const std::string& name) {
    auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : found->second.get();
}

cl_dialog_command_table_entry* cl_dialog_command_table::find_command(const std::string& name) {
    if (!has_prefix(name, "dc_") && !has_prefix(name, "rb_")) return nullptr;
    if (auto* entry = find_exact(name)) return entry;
    if (has_prefix(name, "rb_")) {
        // One body serves all these names, because it takes the function name from the command
        // line being run.
        add_command(-1, name, static_cast<dialog_command_body>(&dc_run_rb_auto), 0, "");
        if (auto* entry = find_exact(name)) return entry;
    }
    // Gives null as long as this fallback name is itself unregistered.
    return find_exact("dc_command_not_found");
}

cl_dialog_command_table& dialog_command_table() {
    static cl_dialog_command_table table;
    return table;
}

std::span<const dialog_command_row> dialog_command_rows() { return rows; }

// Has to run before command lines are built: a "dc_" line made earlier keeps the null entry it was
// given.
void add_dialog_commands() {
    auto& table = dialog_command_table();
    table.command_table_ready = true;
    for (const auto& row : rows) table.add_command(row.category, row.name, row.body, row.argument_count, row.argument_types);
}

}  // namespace zln
