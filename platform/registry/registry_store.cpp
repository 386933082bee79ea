// The registry operations on the store files. Each call takes the root's lock file (shared to read,
// exclusive to change), reads the file afresh, and for a change writes the whole file anew and renames
// it over the old one before the lock is released.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/folders/known_folders.h"
#include "platform/folders/regular_file.h"
#include "platform/folders/replace_file.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_image.h"
#include "platform/system/system_info.h"

namespace zln::platform {
namespace {

// Holds a root's lock file for the lifetime of the object.
class store_lock {
public:
    // The lock is taken on a file of its own, because the store file is replaced by a rename and a
    // lock on the old file would not cover the new one. The constructor reports no error: after
    // any failure fd_ is -1, and callers must ask is_held(). O_CLOEXEC keeps a started program
    // from inheriting the descriptor and holding the lock on.
    store_lock(registry_root root, bool exclusive) {
        std::string folder = get_known_folder_path(known_folder::registry);
        if (folder.empty()) return;
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        fd_ = ::open((folder + "/" + registry_root_name(root) + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            // A signal can interrupt the wait; that is no failure, so the lock is asked for again.
            if (errno == EINTR) continue;
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~store_lock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    // A copy would close the same descriptor twice.
    store_lock(const store_lock&) = delete;
    store_lock& operator=(const store_lock&) = delete;
    bool is_held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

std::optional<std::string> read_file(const std::string& path) {
    regular_file_stream in(path);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Appends the terminating zero that belongs to the stored bytes of a text. It does not look for an
// existing value of that name, which is enough for the fresh image it fills.
void add_text_value(registry_image& image, const std::string& key, const std::string& name, const std::string& text) {
    image.add_key(key).values.push_back({name, reg_sz, text + std::string(1, '\0')});
}

// What a fresh store holds: the top keys every system has and, for the machine root, what the system
// tells about itself.
registry_image seed_image(registry_root root) {
    registry_image image;
    if (root == registry_root::current_user) {
        image.add_key("Software");
        return image;
    }
    image.add_key("SOFTWARE");
    image.add_key("SYSTEM");
    add_text_value(image, "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName", "ComputerName",
                   get_host_name());
    add_text_value(image, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "RegisteredOwner", get_user_full_name());
    add_text_value(image, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Personal",
                   get_known_folder_path(known_folder::documents));
    return image;
}

// The root's image under a held lock; a missing file is made from the seed when the lock allows writing.
std::optional<registry_image> load_image(registry_root root, bool may_write) {
    std::string path = registry_file_path(root);
    if (auto text = read_file(path)) return parse_registry_image(*text);
    registry_image image = seed_image(root);
    // Under a shared lock the seed is returned without being stored, since other processes may
    // hold the same lock.
    if (may_write && !replace_file_contents(path, format_registry_image(image, registry_root_name(root))))
        return std::nullopt;
    return image;
}

bool save_image(registry_root root, const registry_image& image) {
    // The parser left out the lines it could not read, so writing the image back would erase them
    // from the file.
    if (image.is_damaged) return false;
    return replace_file_contents(registry_file_path(root), format_registry_image(image, registry_root_name(root)));
}

// Refuses empty names within a path: "\A", "A\" and "A\\B" all fail. The empty path is valid and
// means the root.
bool is_valid_path(const std::string& path) {
    if (path.empty()) return true;
    if (path.front() == '\\' || path.back() == '\\') return false;
    return path.find("\\\\") == std::string::npos;
}

std::string child_path(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "\\" + name;
}

// Runs a reading operation on the root's image; store_unavailable when it cannot be read.
template <class F>
registry_status with_image(registry_root root, bool change, F&& body) {
    // A missing machine store is seeded before anyone reads it, so every reader sees the same seed.
    if (!change && !std::filesystem::exists(registry_file_path(root))) {
        // This lock must end with its block. flock treats each opening of the file separately, so
        // asking for the shared lock below while this one is held would wait forever. If another
        // process seeds the store first, load_image finds its file and keeps it.
        store_lock seeding(root, true);
        if (!seeding.is_held() || !load_image(root, true)) return registry_status::store_unavailable;
    }
    store_lock lock(root, change);
    if (!lock.is_held()) return registry_status::store_unavailable;
    // Loaded only after the lock is held, so that a change builds on the last writer's result.
    auto image = load_image(root, change);
    if (!image) return registry_status::store_unavailable;
    bool changed = false;
    registry_status status = body(*image, changed);
    // Saves while the lock is still held, and only when the body succeeded and reported a change.
    // A damaged image therefore still answers reads, but a change to it ends as store_unavailable.
    if (status == registry_status::ok && changed && !save_image(root, *image)) return registry_status::store_unavailable;
    return status;
}

}  // namespace

const char* registry_root_name(registry_root root) {
    return root == registry_root::local_machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string registry_file_path(registry_root root) {
    return get_known_folder_path(known_folder::registry) + "/" + registry_root_name(root) + ".txt";
}

// The key records the root, the path and the access, not a pointer into the image, which is gone
// after the call. Later operations look the path up again and can return not_found if the key is
// no longer in the store. The caller's key is left alone on failure.
registry_status reg_open_key(registry_root root, const std::string& path, registry_access access, registry_key& key) {
    if (!is_valid_path(path)) return registry_status::invalid_name;
    return with_image(root, false, [&](registry_image& image, bool&) {
        registry_key_record* found = path.empty() ? nullptr : image.find_key(path);
        if (!path.empty() && !found) return registry_status::not_found;
        // Takes the path from the record, so the key carries the letter case it was made with, not
        // the case asked for.
        key = {root, found ? found->path : "", access};
        return registry_status::ok;
    });
}

// Makes one level only, so a name with a '\' is refused. The parent must still exist in the store,
// unless it is the root. The parent's access is not checked, and the new key is open for writing
// in either case.
registry_status reg_create_key(const registry_key& parent, const std::string& name, registry_key& key) {
    if (name.empty() || name.find('\\') != std::string::npos) return registry_status::invalid_name;
    std::string path = child_path(parent.path, name);
    return with_image(parent.root, true, [&](registry_image& image, bool& changed) {
        if (!parent.path.empty() && !image.find_key(parent.path)) return registry_status::not_found;
        registry_key_record* found = image.find_key(path);
        if (!found) {
            found = &image.add_key(path);
            // Set only for a new key; opening an existing one does not rewrite the file.
            changed = true;
        }
        key = {parent.root, found->path, registry_access::write};
        return registry_status::ok;
    });
}

registry_status reg_query_value(const registry_key& key, const std::string& name, std::uint32_t* type, void* data,
                                std::uint32_t* size) {
    return with_image(key.root, false, [&](registry_image& image, bool&) {
        // The root itself holds no values, so a query on it finds nothing, just as reg_set_value
        // refuses to store one there.
        registry_key_record* record = key.path.empty() ? nullptr : image.find_key(key.path);
        if (!record) return registry_status::not_found;
        registry_value_record* value = registry_image::find_value(*record, name);
        if (!value) return registry_status::not_found;
        if (type) *type = value->type;
        auto needed = static_cast<std::uint32_t>(value->data.size());
        // Without a size the buffer's capacity is unknown, so nothing is copied into it. With data
        // null as well, the call still tells whether the value exists and gives its type.
        if (!size) return data ? registry_status::more_data : registry_status::ok;
        // A four-byte value with *size at 2 copies nothing, sets *size to 4 and returns more_data,
        // so the caller can try again with a large enough buffer.
        if (data && *size < needed) {
            *size = needed;
            return registry_status::more_data;
        }
        // Copies the stored bytes as they are. For a text the count includes its terminating zero:
        // "abc" needs 4.
        if (data) std::memcpy(data, value->data.data(), needed);
        *size = needed;
        return registry_status::ok;
    });
}

registry_status reg_set_value(const registry_key& key, const std::string& name, std::uint32_t type, const void* data,
                              std::uint32_t size) {
    if (key.access != registry_access::write) return registry_status::access_denied;
    if (key.path.empty()) return registry_status::access_denied;
    // Built from a pointer range, so zero bytes inside the data are kept. Null data stores an
    // empty value, whatever size says. No terminating zero is added, so a caller storing a text
    // must count it in size.
    std::string bytes(static_cast<const char*>(data), static_cast<const char*>(data) + (data ? size : 0));
    return with_image(key.root, true, [&](registry_image& image, bool& changed) {
        registry_key_record* record = image.find_key(key.path);
        if (!record) return registry_status::not_found;
        registry_value_record* value = registry_image::find_value(*record, name);
        if (!value) {
            record->values.push_back({name, type, bytes});
        } else {
            // Only the type and data change; the value keeps the letter case of the name it was
            // first stored under.
            value->type = type;
            value->data = bytes;
        }
        // Set even when the same bytes are stored again, so each successful call rewrites the
        // file.
        changed = true;
        return registry_status::ok;
    });
}

}  // namespace zln::platform
