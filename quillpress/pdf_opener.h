// Opening the finished PDF for the user. QUILLPRESS_OPENER names the program, started with the PDF as
// its one argument; set but empty, nothing is opened; unset, the PDF goes to the program the association
// table names for ".pdf", else to xdg-open when the desktop's database names a program for PDF files.
#pragma once

#include <memory>
#include <string>

namespace quillpress {

class cl_pdf_opener {
public:
    virtual ~cl_pdf_opener() = default;
    // False when the opener could not be started, or ended failing while it was waited for (a program
    // of the association table counts as started whatever it answers).
    virtual bool open(const std::string& path) = 0;
};

// The named program.
class cl_spawn_opener : public cl_pdf_opener {
public:
    explicit cl_spawn_opener(std::string program);
    bool open(const std::string& path) override;

private:
    std::string program_;
};

// The associated program, else xdg-open; false at once when neither names a program.
class cl_shell_opener : public cl_pdf_opener {
public:
    bool open(const std::string& path) override;
};

// The opener the environment asks for, or nothing.
std::unique_ptr<cl_pdf_opener> make_configured_opener();

}  // namespace quillpress
