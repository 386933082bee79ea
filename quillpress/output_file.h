// The PDF is written to a temporary file beside its final name and renamed over it only after a
// successful save, so a failed run leaves the previous PDF as it was.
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
    // right to write there, a folder of that name, or a name longer than the kit takes).
    bool reserve();
    const std::string& temporary_path() const { return temporary_; }
    const std::string& final_path() const { return final_; }

    // Renames the saved temporary file over the final name.
    bool commit();

private:
    std::string final_;
    std::string temporary_;
};

}  // namespace quillpress
