// Inputs the metafile player's fuzzer once found faults with, kept as named files in its fuzz corpus
// (each named "regression_<what it showed>"), replayed here through the fuzz target's own harness.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/metafile_player_harness.h"

namespace zln::test::metafile {
namespace {

namespace fs = std::filesystem;

TEST(MetafileFuzzRegressions, EveryKeptFindingPlaysToItsEnd) {
    std::size_t cases = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(ZLN_SOURCE_DIR) / "tests/fuzz/corpus/fuzz_metafile_player")) {
        if (entry.path().filename().string().rfind("regression_", 0) != 0) continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_GT(zln::fuzz::play_metafile_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0u);
        ++cases;
    }
    EXPECT_GT(cases, 0u);
}

}  // namespace
}  // namespace zln::test::metafile
