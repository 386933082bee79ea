#pragma once
// Downloading a file from a web address into place, with the URL download dialog shown meanwhile.
#include <string>

class CWnd;

namespace zln {

// Downloads the address (trimmed, blanks sent as %20) to the destination through the URL download
// dialog; the destination is replaced only by a whole download. Whether the destination exists after a
// completed download; false after a cancel (told to the user with the title) or a failure (told by the
// dialog). The flag is not used.
bool download_file_from_url(CWnd* parent, const std::string& title, const std::string& destination,
                            const std::string& url, int flag);

}  // namespace zln
