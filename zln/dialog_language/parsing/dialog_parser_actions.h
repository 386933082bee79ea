/*
 * Declares the steps that grammar rules call while a dialog description is parsed. Each step takes
 * the loader by reference as its first argument, and the values of tokens arrive as
 * dcl_parse_value, passed by value. Commands and command lists are opened and closed by separate
 * calls, so what is open between two calls has to be carried by the loader, the one object the
 * signatures share.
 */
#pragma once
// What the grammar's actions do, one call each: attribute assignments, items, command lists, value
// tables and the error reports. The scanner's texts come by index from the loader.
#include "dialog_parser.h"
#include "zln/dialog_language/parsing/dcl_loader.h"

// Both functions stand in the global namespace, outside parser_actions. The token's value goes out
// through the pointer, and the return value is left for the token.
int dlg_lex(DLG_STYPE* value, zln::cl_dcl_loader& loader);
void dlg_error(zln::cl_dcl_loader& loader, const char* message);

namespace zln::parser_actions {

using value = dcl_parse_value;

void close_item(cl_dcl_loader& loader);
void open_control(cl_dcl_loader& loader, value control);
void open_dialog_head(cl_dcl_loader& loader, value name);
void open_named_control(cl_dcl_loader& loader, value name, value control);
void open_named_include(cl_dcl_loader& loader, value name, value included);
void set_int(cl_dcl_loader& loader, value variable, value number);
void set_double(cl_dcl_loader& loader, value variable, value number);
void set_string(cl_dcl_loader& loader, value variable, value text);
void set_quoted_string(cl_dcl_loader& loader, value variable, value text);
void member_not_allowed(cl_dcl_loader& loader, value text, value member);
void start_command_list(cl_dcl_loader& loader, value variable);
void end_command_list(cl_dcl_loader& loader);
void add_value(cl_dcl_loader& loader, value text, value number);
void add_filtered_value(cl_dcl_loader& loader, value filter, value text, value number);
void include_here(cl_dcl_loader& loader, value name);
void start_command(cl_dcl_loader& loader, value command);
// The number of arguments alone picks between the two overloads.
void start_command(cl_dcl_loader& loader, value command, value variable);
void start_print(cl_dcl_loader& loader);
void end_command(cl_dcl_loader& loader);
void unknown_command(cl_dcl_loader& loader, value text);
void add_parameter(cl_dcl_loader& loader, value argument, int kind);
void release(cl_dcl_loader& loader, value token);
void error(cl_dcl_loader& loader, const char* message);
void error(cl_dcl_loader& loader, const char* message, value text);
void bad_filter(cl_dcl_loader& loader, value text);

}  // namespace zln::parser_actions
