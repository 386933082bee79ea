#pragma once
// The table of open dynamic dialogs, in the order they were added. It lists the dialogs and owns none:
// a dialog adds itself when its window is about to be made and leaves when the window is destroyed.
#include <memory>
#include <string>
#include <vector>

#include "zln/dialog_language/items/dialog_holder.h"

namespace zln {

class cl_dynamic_dialog;

class cl_dialog_table {
public:
    void add_tail(cl_dynamic_dialog* dialog) { dialogs.push_back(dialog); }
    // The first occurrence; an absent dialog is no error.
    void remove(cl_dynamic_dialog* dialog);
    bool contains(const cl_dynamic_dialog* dialog) const;
    // The first dialog of exactly that name, else null.
    cl_dynamic_dialog* find_dialog(const std::string& name) const;

    std::vector<cl_dynamic_dialog*> dialogs;
};

cl_dialog_table& dialog_table();
// The first dialog whose name equals the name without regard to (ASCII) case, else null.
cl_dynamic_dialog* find_open_dialog(const std::string& name);

}  // namespace zln
