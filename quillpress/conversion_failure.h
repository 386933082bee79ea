// A failure that ends the conversion where it happens: the run shows it in a message box, ends with a
// failing status and keeps the old PDF, since the pages drawn so far would pass for the whole report.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace quillpress {

class cl_conversion_failure : public std::runtime_error {
public:
    cl_conversion_failure(std::string caption, const std::string& text)
        : std::runtime_error(text), caption_(std::move(caption)) {}
    const std::string& caption() const { return caption_; }

private:
    std::string caption_;
};

}  // namespace quillpress
