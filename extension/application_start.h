#pragma once

namespace zln {

// Starts the one application object once per process: trace lines may be written from then on and
// the Ruby console receives them.
void start_application_object();

}  // namespace zln
