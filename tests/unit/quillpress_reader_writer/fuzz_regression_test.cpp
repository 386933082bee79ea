// Inputs the fuzzers once found faults with, kept as named files in their fuzz corpus (each named
// "regression_<what it showed>"), replayed here through the fuzz target's own harness. Under
// ./run test --asan a fault that comes back is reported as the sanitizer reports it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/rtf_reader_harness.h"
#include "tests/fuzz/writer_harness.h"
#include "quillpress_test_support.h"

namespace quillpress {
namespace {

namespace fs = std::filesystem;

// The bytes of each kept finding of the target, by file name; none is empty.
std::vector<std::pair<std::string, std::string>> regression_inputs(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const auto& entry : fs::directory_iterator(fs::path(ZLN_SOURCE_DIR) / "tests/fuzz/corpus" / target)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("regression_", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.emplace_back(name, std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        EXPECT_FALSE(inputs.back().second.empty()) << name;
    }
    EXPECT_FALSE(inputs.empty()) << target;
    return inputs;
}

const std::uint8_t* data_of(const std::string& bytes) { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }

TEST(FuzzRegressions, RtfReaderReadsEveryKeptFindingToTheEnd) {
    for (const auto& [name, bytes] : regression_inputs("fuzz_quillpress_rtf_reader")) {
        SCOPED_TRACE(name);
        fuzz::tokens_seen() = 0;
        fuzz::read_rtf_input(data_of(bytes), bytes.size());
        EXPECT_GT(fuzz::tokens_seen(), 0u);
    }
}

TEST(FuzzRegressions, TheWriterConvertsEveryKeptFindingToTheEnd) {
    for (const auto& [name, bytes] : regression_inputs("fuzz_quillpress_writer")) {
        SCOPED_TRACE(name);
        EXPECT_GT(fuzz::convert_writer_input(data_of(bytes), bytes.size()), 0u);
    }
}

}  // namespace
}  // namespace quillpress
