#pragma once

namespace zln {

// Lets the foundation (folders, profile store, support information, trace log header) read and cache
// the fields of current_application(). Done when the application object starts.
void connect_edition_record();

}  // namespace zln
