// Inputs the fuzzers once found faults with, kept as named files in their fuzz corpus (each named
// "regression_<what it showed>"), replayed here through the fuzz target's own harness. Under
// ./run test --asan a fault that comes back is reported as the sanitizer reports it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/rtf_reader_harness.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> regression_cases(const std::string& target) {
    std::vector<fs::path> cases;
    for (const auto& entry : fs::directory_iterator(fs::path(ZLN_SOURCE_DIR) / "tests/fuzz/corpus" / target))
        if (entry.path().filename().string().rfind("regression_", 0) == 0) cases.push_back(entry.path());
    return cases;
}

TEST(FuzzRegressions, RtfReaderReadsEveryKeptFindingToTheEnd) {
    auto cases = regression_cases("fuzz_quillpress_rtf_reader");
    ASSERT_FALSE(cases.empty());
    for (const auto& path : cases) {
        SCOPED_TRACE(path.filename().string());
        std::ifstream in(path, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty());
        fuzz::tokens_seen() = 0;
        fuzz::read_rtf_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_GT(fuzz::tokens_seen(), 0u);
    }
}

}  // namespace
}  // namespace quillpress
