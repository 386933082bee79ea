#pragma once
// The process-wide table of named dialog commands. Names beginning "dc_" always resolve (unknown ones
// to dc_command_not_found), unknown names beginning "rb_" add themselves as calls of the Ruby function
// of that name, and every other name is refused. Entries are never removed while the library is
// loaded, so command lines keep the entries they resolved.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

namespace zln {

class cl_dialog_command;

using dialog_command_forwarder = std::function<int(cl_dialog_command&)>;
using dialog_command_body = int (*)(cl_dialog_command&);

struct cl_dialog_command_table_entry {
    int category = 0;  // -1 for an automatic Ruby entry; stored only
    std::string name;
    dialog_command_forwarder forwarder;
    std::string argument_types;  // its length is the growth step of a new line's parameters
    int argument_count = 0;      // stored only
};

class cl_dialog_command_table {
public:
    // A name registered again keeps its entry, with the new contents, so lines that hold it stay valid.
    void add_command(int category, const std::string& name, dialog_command_forwarder forwarder,
                     int argument_count, const std::string& argument_types);
    cl_dialog_command_table_entry* find_command(const std::string& name);
    int size() const { return static_cast<int>(entries_.size()); }

    bool command_table_ready = false;

private:
    cl_dialog_command_table_entry* find_exact(const std::string& name);

    std::unordered_map<std::string, std::unique_ptr<cl_dialog_command_table_entry>> entries_;
};

cl_dialog_command_table& dialog_command_table();

// One registered command as the command list gives it.
struct dialog_command_row {
    const char* name;
    int category;
    int argument_count;
    const char* argument_types;
    dialog_command_body body;
};
std::span<const dialog_command_row> dialog_command_rows();

// Registers every command of the list and marks the table ready; run by the application's start-up.
void add_dialog_commands();

}  // namespace zln
