/*
 * Turns the profile's size limits from MiB into bytes.
 */
#include "zln/foundation/system/transfer_limits.h"

#include "zln/foundation/system/profile_store.h"

namespace zln {
namespace {

constexpr std::uint64_t mebibyte = 1024 * 1024;

std::uint64_t limit_in_bytes(const char* key, int default_mebibytes) {
    int mebibytes = get_profile_int("Limits", key, default_mebibytes, true);
    // Zero or a negative setting falls back to the default. The cast comes before the
    // multiplication because 4096 MiB already exceeds 32 bits.
    return static_cast<std::uint64_t>(mebibytes > 0 ? mebibytes : default_mebibytes) * mebibyte;
}

}  // namespace

std::uint64_t get_download_size_limit() { return limit_in_bytes("download_limit_mb", 256); }

std::uint64_t get_unpack_size_limit() { return limit_in_bytes("unpack_limit_mb", 2048); }

}  // namespace zln
