#pragma once
// Ruby's interpreter ends before the library's process-wide objects are destroyed. Once it has gone (or,
// failing word of that, once their destruction begins), the calls that trace lines and commands make into
// Ruby are refused (with a line on stderr) instead of made.
namespace zln {

void mark_ruby_unloaded();
bool ruby_unloaded();
// True, after writing the refusal to stderr, when Ruby has ended.
bool refuse_ruby_after_unload(const char* what);

}  // namespace zln
