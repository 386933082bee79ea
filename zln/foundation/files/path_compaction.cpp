// Path compaction for controls that show a path in fewer characters than it has.
#include "zln/foundation/files/path_compaction.h"

#include "platform/text/utf8.h"

namespace zln {

std::string compact_path_text(const std::string& path, int buffer_size) {
    if (buffer_size < 1) return {};
    const size_t limit = static_cast<size_t>(buffer_size) - 1;
    if (path.size() <= limit) return path;
    const std::string ellipsis = "...";
    size_t last = path.find_last_of("/\\");
    std::string name = last == std::string::npos ? path : path.substr(last + 1);
    if (last != std::string::npos) {
        std::string tail = ellipsis + path[last] + name;
        // The longest run of leading folders that still leaves room for "..." and the name.
        for (size_t end = path.find_last_of("/\\", last == 0 ? 0 : last - 1); end != std::string::npos && end < last;
             end = end == 0 ? std::string::npos : path.find_last_of("/\\", end - 1)) {
            if (end + 1 + tail.size() <= limit) return path.substr(0, end + 1) + tail;
        }
        if (tail.size() <= limit) return tail;
    }
    if (limit <= ellipsis.size()) return ellipsis.substr(0, limit);
    // The buffer counts bytes; the name is cut between characters.
    return name.substr(0, platform::lenient_character_start(name, limit - ellipsis.size())) + ellipsis;
}

}  // namespace zln
