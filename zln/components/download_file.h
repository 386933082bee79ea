#pragma once
// Downloading a file from a web address into place, with the wait window shown meanwhile.
#include <string>

class CWnd;

namespace zln {

// Downloads the address (blanks sent as %20) to the destination; the destination is replaced only by a
// whole download. The wait window carries the title. Whether the destination exists afterwards.
bool download_file_from_url(CWnd* parent, const std::string& title, const std::string& destination,
                            const std::string& url, int flag);

}  // namespace zln
