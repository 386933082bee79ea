#include "zln/foundation/files/zip_file.h"

#include <sys/stat.h>

#include "platform/zip/zip_reader.h"
#include "zln/foundation/trace/trace.h"

namespace zln {

namespace {

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The password itself never goes into a trace line or a dialog.
const char* password_state(const std::string& password) { return password.empty() ? "none" : "set"; }

}  // namespace

cl_zip_file::cl_zip_file() : archive_(std::make_unique<::platform::zip::zip_reader>()) {}

cl_zip_file::~cl_zip_file() { close(); }

bool cl_zip_file::is_open() const { return archive_->is_open(); }

int cl_zip_file::open_zip(const std::string& path, bool silent, const std::string& password) {
    close();
    archive_path_ = path;
    if (!is_regular_file(path)) {
        if (!silent) {
            ZLN_TRACE("cl_zip_file::open_zip", 6, 0);
            trace("File Open Error");
        }
        return -1;
    }
    std::string why;
    if (!archive_->open(path, password, &why)) {
        {
            ZLN_TRACE("cl_zip_file::open_zip", 1, 0);
            trace("Cannot open zip_file. file: %s: %s", path, why.substr(0, 1024));
        }
        if (!silent) {
            ZLN_TRACE("cl_zip_file::open_zip", 2, 0);
            trace("Cannot load archive: %s: %s", path, why.substr(0, 1024));
        }
        return -1;
    }
    return 0;
}

int cl_zip_file::open_member(const std::string& name, bool silent, const std::string& password) {
    free_member();
    member_name_ = name;
    long long index = archive_->find(name);
    {
        ZLN_TRACE("cl_zip_file::open_member", 0, 0);
        trace("FindFile: file_name: %s, index: %d", name, index);
    }
    if (index < 0) return -1;
    std::string why;
    std::vector<std::uint8_t> data;
    if (!archive_->read(index, password, data, &why)) {
        {
            ZLN_TRACE("cl_zip_file::open_member", 1, 0);
            trace("Cannot extract archive member. file: %d: %s \n%s\npassword: %s", index, why, name,
                  password_state(password));
        }
        if (!silent) {
            ZLN_TRACE("cl_zip_file::open_member", 2, 0);
            trace("Cannot extract archive member: %d: %s \n%s\npassword: %s", index, why, name, password_state(password));
        }
        return -1;
    }
    member_data_ = std::move(data);
    return 0;
}

void cl_zip_file::free_member() {
    member_data_.clear();
    member_data_.shrink_to_fit();
    member_name_.clear();
}

void cl_zip_file::close() {
    free_member();
    archive_->close();
    archive_path_.clear();
}

std::string cl_zip_file::get_member_name(long long index) const {
    std::vector<::platform::zip::member_entry> members;
    if (index < 0 || !archive_->is_open() || !archive_->list(members)) return {};
    if (index >= static_cast<long long>(members.size())) return {};
    return members[static_cast<size_t>(index)].name;
}

}  // namespace zln
