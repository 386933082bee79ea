#pragma once
// The RTF files of the rich-edit items of the report pages.
#include <string>

namespace zln {

class cl_dynamic_dialog;

// The path of the RTF file of the rich-edit item of that name; with a dialog, the item's content is
// also saved there and into the string global named after the item. Empty when the dialog has no such
// item.
std::string save_rtf_file(cl_dynamic_dialog* dialog, const std::string& name);

}  // namespace zln
