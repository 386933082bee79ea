#pragma once
// The virtual clock: time passes only when the scripted user (or a test) advances it. Advancing
// walks from one due event to the next (timers, mouse hover), delivers it and pumps the messages it
// caused before going on, so handlers run at the virtual time their event was due.
#include "platform/win/core/win_api.h"

namespace zln::win {

void advance_time(DWORD milliseconds);
ULONGLONG current_time();

}  // namespace zln::win
