#pragma once
// Whole folders packed into and unpacked from zip files by the outside program 7z, run hidden.
#include <cstdint>
#include <string>

namespace zln {

// Why members that add up to that many bytes may not be unpacked from the archive: more than the
// profile's unpack limit, or more than max_unpack_ratio times the archive's own size; "" when they may.
std::string unpacked_size_reason(const std::string& zip, std::uint64_t unpacked);

// The 7z program: the one beside the library when there is one, else the system's. An error names it
// when none is found; the path beside the library is returned then.
std::string get_7Zip();

// Unpacks the archive into the folder, which is made when missing and emptied first. The archive is
// unpacked into a fresh folder beside it and checked first: an archive with a member that would land
// outside the folder (an absolute name, "..", a symbolic link), one that 7z does not see as a zip file,
// a run of 7z that fails, or unpacked entries other than plain files and folders leave the folder as it
// was, with the error shown.
bool create_folder_from_zip_file(const std::string& zip, const std::string& folder);
// Packs the folder's content (not the folder itself) into the zip file, replacing an existing one.
bool create_zip_file_from_folder(const std::string& folder, const std::string& zip);

}  // namespace zln
