#pragma once
// Ruby command texts: each is prefixed with the application's Ruby command prefix and run as the
// argument of the extension scripts' rb_eval, under protection. A failed command is traced and gives nil.
#include <ruby.h>

#include <string>
#include <vector>

namespace zln {

VALUE run_rb_command2(const std::string& command);
VALUE run_rb_command(std::string command);
// Traces the command at the caller's source place first.
VALUE run_rb_command_traced(const std::string& command, const char* source_file, int line, const char* method);

// Evaluates the text as it is (no prefix, no rb_eval); false when Ruby raised. The result is nil then.
bool eval_ruby_string_protected(const char* text, VALUE* result);
// The evaluated text's value as text; empty after an error.
std::string eval_ruby_string(const char* text);

// The automatic command of an "rb_" name without a table entry: calls the Ruby function of that name
// with the (already expanded) parameters as quoted texts; "%KEY%" in the first one becomes the last
// arrow key pressed in a dialog. Always 0, so the command list goes on.
int dc_run_rb_auto(const std::string& name, const std::vector<std::string>& parameters,
                   const std::string& last_key_text);

}  // namespace zln

#define ZLN_RUN_RB_COMMAND_TRACED(command, method) ::zln::run_rb_command_traced(command, __FILE__, __LINE__, method)
