#pragma once
// Whole folders packed into and unpacked from zip files by the outside program 7z, run hidden.
#include <string>

namespace zln {

// The 7z program: the one beside the library when there is one, else the system's. An error names it
// when none is found; the path beside the library is returned then.
std::string get_7Zip();

// Unpacks the archive into the folder, which is made when missing and emptied first. An archive with a
// member that would land outside the folder (an absolute name, "..", a symbolic link) is refused before
// anything is touched.
bool create_folder_from_zip_file(const std::string& zip, const std::string& folder);
// Packs the folder's content (not the folder itself) into the zip file, replacing an existing one.
bool create_zip_file_from_folder(const std::string& folder, const std::string& zip);

}  // namespace zln
