#pragma once
// A holder that refers to a dynamic dialog without owning it and knows when it is gone: whatever keeps a
// modeless dialog beyond one call, or runs commands that may free it, holds it so.
#include <memory>

namespace zln {

class cl_dynamic_dialog;

// Refers to a dialog without owning it; empty once the dialog has been destroyed.
class cl_dialog_holder {
public:
    cl_dialog_holder() = default;
    explicit cl_dialog_holder(const cl_dynamic_dialog* dialog);
    cl_dynamic_dialog* get() const { return lifetime_ ? *lifetime_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    cl_dynamic_dialog* operator->() const { return get(); }

private:
    std::shared_ptr<cl_dynamic_dialog*> lifetime_;
};

}  // namespace zln
