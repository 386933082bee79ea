// The PDF is written to a temporary file in the folder of its final name and put in place only after a
// successful save, so a failed or killed run leaves the previous PDF as it was and no file of its own.
// Where the system can, the temporary file has no name at all until it is complete.
#pragma once

#include <string>

namespace quillpress {

class cl_output_file {
public:
    explicit cl_output_file(std::string final_path);
    ~cl_output_file();  // removes the temporary file unless it was committed
    cl_output_file(const cl_output_file&) = delete;
    cl_output_file& operator=(const cl_output_file&) = delete;

    // Creates the temporary file; false when the final name cannot be written (no such folder, no
    // right to write there, a folder of that name, a full disk, or a name longer than the kit takes).
    bool reserve();
    // The system's error number of the last failure; 0 when there was none.
    int error() const { return error_; }
    // Why the final name cannot be written, in words, for the error number; empty when the cause is
    // not one of the folder or the disk.
    static std::string cause_text(int error);

    // The path the kit saves to.
    const std::string& temporary_path() const { return temporary_; }
    const std::string& final_path() const { return final_; }

    // Puts the saved temporary file in place under the final name.
    bool commit();

private:
    bool reserve_unnamed(const std::string& folder);
    bool reserve_named(const std::string& folder);

    std::string final_;
    std::string temporary_;
    int unnamed_fd_ = -1;  // the unnamed temporary file, when the system gave one
    int error_ = 0;
};

}  // namespace quillpress
