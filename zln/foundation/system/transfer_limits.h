#pragma once
// The sizes past which a download or an unpacked archive is refused, so that no server and no archive
// can fill the disk: profile settings of the section "Limits", in MiB.
#include <cstdint>

namespace zln {

// "download_limit_mb", 256 unless the profile names another positive size.
std::uint64_t get_download_size_limit();

// "unpack_limit_mb", 2048 unless the profile names another positive size: the sum of an archive's
// member sizes.
std::uint64_t get_unpack_size_limit();

// An archive whose members add up to more than this many times its own size is refused too.
inline constexpr std::uint64_t max_unpack_ratio = 1000;

// The most one archive member may unpack to when it is read into memory (a dialog, a picture, a material
// file): as much as the largest picture file the image decoders take, and within the two rules above.
inline constexpr std::uint64_t max_member_in_memory = std::uint64_t(512) << 20;

}  // namespace zln
