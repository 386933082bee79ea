/*
 * Keeps the sorted entry names of each folder until a fresh look by stat no longer matches the
 * stored one, and gathers the notes of files left out.
 */
#include "platform/process/desktop_file_cache.h"

#include <algorithm>

namespace zln::platform::desktop_files {

void database_notes::add(std::string note) {
    if (std::find(lines_.begin(), lines_.end(), note) == lines_.end()) lines_.push_back(std::move(note));
}

void note_too_large(const std::string& path, std::size_t bound, database_notes& notes) {
    notes.add("Desktop database file left out, larger than " + std::to_string(bound) + " bytes: " + path);
}

std::shared_ptr<const std::vector<std::string>> kept_folders::entry_names(const std::string& folder) {
    kept& slot = slots_[folder];
    const file_look now = look_at(folder, 0);
    if (!slot.read || !still_stands(slot.look, now)) {
        slot.read = true;
        auto names = std::make_shared<std::vector<std::string>>();
        slot.look = now.state == file_state::folder ? list_folder(folder, ".desktop", *names) : now;
        // A new list replaces the pointer, so a caller still holding the earlier list keeps it
        // unchanged.
        slot.names = std::move(names);
    }
    return slot.names;
}

}  // namespace zln::platform::desktop_files
