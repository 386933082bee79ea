// Opening the finished PDF for the user. The opener is a program started with the PDF as its one
// argument (an argument vector, never a shell). QUILLPRESS_OPENER names it; set but empty, nothing is
// opened; unset, xdg-open is used when it is installed.
#pragma once

#include <memory>
#include <string>

namespace quillpress {

class cl_pdf_opener {
public:
    virtual ~cl_pdf_opener() = default;
    // False when the opener could not be started.
    virtual bool open(const std::string& path) = 0;
};

class cl_spawn_opener : public cl_pdf_opener {
public:
    explicit cl_spawn_opener(std::string program);
    bool open(const std::string& path) override;

private:
    std::string program_;
};

// The opener the environment asks for, or nothing.
std::unique_ptr<cl_pdf_opener> make_configured_opener();

}  // namespace quillpress
