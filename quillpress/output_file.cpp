#include "quillpress/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "quillpress/pdf_kit/pdf_kit.h"

namespace quillpress {
namespace {

// The mode a newly created file would get, or the mode of the file being replaced.
mode_t mode_for(const std::string& final_path) {
    struct stat st {};
    if (::stat(final_path.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

cl_output_file::cl_output_file(std::string final_path) : final_(std::move(final_path)) {}

cl_output_file::~cl_output_file() {
    if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool cl_output_file::reserve() {
    if (!temporary_.empty()) return true;
    struct stat st {};
    if (::stat(final_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    std::size_t slash = final_.rfind('/');
    std::string folder = slash == std::string::npos ? "./" : final_.substr(0, slash + 1);
    std::string pattern = folder + ".quillpress-XXXXXX";
    if (pattern.size() > kit_name_limit) return false;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::fchmod(fd, mode_for(final_));
    ::close(fd);
    temporary_ = name.data();
    return true;
}

bool cl_output_file::commit() {
    if (temporary_.empty() || std::rename(temporary_.c_str(), final_.c_str()) != 0) return false;
    temporary_.clear();
    return true;
}

}  // namespace quillpress
