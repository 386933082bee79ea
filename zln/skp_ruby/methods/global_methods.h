#pragma once
// Plain functions behind seven of the Ruby methods of the globals, for C++ callers that hold a name as
// text. Each reports its own failures under its own name.
#include <string>

#include "zln/foundation/text/color_text.h"

namespace zln {

bool dll_call_get_global_bool(const char* name);
double dll_call_get_global_double(const char* name);
COLORREF dll_call_get_global_COLORREF(const char* name);
void dll_call_set_global_String(const char* name, const std::string& value);
void dll_call_set_global_bool(const char* name, bool value);
void dll_call_set_global_double(const char* name, double value);
void dll_call_set_global_COLORREF(const char* name, COLORREF value);

}  // namespace zln
