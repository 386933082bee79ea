#pragma once
// The desktop database's files as last read, each kept parsed for as long as a look by stat shows it
// unchanged, so that an unchanged database costs one stat a file; and the notes of files left out.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/process/desktop_file_reading.h"

namespace zln::platform::desktop_files {

// What of the database was left out and why, each said once.
class database_notes {
public:
    void add(std::string note);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// A regular file past its bound, said as a note.
void note_too_large(const std::string& path, std::size_t bound, database_notes& notes);

template <class Parsed>
class kept_files {
public:
    using parser = Parsed (*)(std::string_view text);

    // The content of the regular file at the path, parsed; null when the path holds none within the
    // bound. The file is read only when it is new or has changed.
    std::shared_ptr<const Parsed> get(const std::string& path, std::size_t bound, parser parse, database_notes& notes) {
        kept& slot = slots_[path];
        const file_look now = look_at(path, bound);
        if (!slot.read || !still_stands(slot.look, now)) {
            slot.read = true;
            slot.look = now;
            slot.parsed.reset();
            if (now.state == file_state::regular) {
                std::string text;
                slot.look = read_bounded(path, bound, text);
                if (slot.look.state == file_state::regular) slot.parsed = std::make_shared<const Parsed>(parse(text));
            }
        }
        if (slot.look.state == file_state::too_large) note_too_large(path, bound, notes);
        return slot.parsed;
    }

    void clear() { slots_.clear(); }

private:
    struct kept {
        bool read = false;
        file_look look;
        std::shared_ptr<const Parsed> parsed;
    };
    std::unordered_map<std::string, kept> slots_;
};

// The names of desktop entries in folders, each list kept for as long as its folder is unchanged (a
// file added, removed or renamed changes the folder).
class kept_folders {
public:
    // The sorted names ending in ".desktop"; empty when the path is no folder that can be listed.
    std::shared_ptr<const std::vector<std::string>> entry_names(const std::string& folder);

    void clear() { slots_.clear(); }

private:
    struct kept {
        bool read = false;
        file_look look;
        std::shared_ptr<const std::vector<std::string>> names;
    };
    std::unordered_map<std::string, kept> slots_;
};

}  // namespace zln::platform::desktop_files
