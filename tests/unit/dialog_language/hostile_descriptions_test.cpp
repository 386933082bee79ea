// Descriptions written to hurt: include loops, include chains, expansion bombs, huge item counts and a
// huge string. Each load ends at once with its listed error, closes every file it opened and keeps its
// memory bounded. The small ones are kept in the fuzz corpus and replayed through the target's harness.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dcl_fixture.h"
#include "tests/fuzz/dialog_description_harness.h"
#include "timing.h"

namespace zln {
namespace {

namespace fs = std::filesystem;

// Processor seconds a load may use; the faults took minutes.
constexpr double time_limit_seconds = 8.0;

int open_descriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string corpus_file(const std::string& name) {
    std::ifstream in(fs::path(ZLN_SOURCE_DIR) / "tests/fuzz/corpus/fuzz_library_dialog_description" / name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string repeated(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (int n = 0; n < times; ++n) out += piece;
    return out;
}

struct hostile_case {
    const char* name;
    std::string description;
    const char* error;  // a part of the listed error
};

TEST(hostile_descriptions, each_load_ends_at_once_with_its_error_and_leaves_nothing_open) {
    zln_test::dcl_tree tree;
    // A chain of 40 files, each including the next.
    for (int n = 0; n < 40; ++n)
        tree.plain("tplan", format("chain_%d.dcl", n), format("#include \"chain_%d\"\n", n + 1));
    const hostile_case cases[] = {
        {"self-include", corpus_file("regression_self_include"), "Description includes itself: tplan_fuzz"},
        {"include twice", corpus_file("regression_include_twice"), "Description includes itself: tplan_fuzz"},
        {"chain 40 deep", "#include \"chain_0\"\ntplan_fuzz : dialog { }\n",
         "Description includes nested more than 32 deep: chain_32"},
        {"expansion bomb", corpus_file("regression_expansion_bomb"), "Dialog holds more than 20000 items"},
        {"300,000 texts", "tplan_fuzz : dialog {\n" + repeated("text { label = \"t\"; }\n", 300000) + "}\n",
         "Dialog holds more than 20000 items"},
        {"150,000 buttons",
         "tplan_fuzz : dialog {\n" + repeated("push_button { label = \"OK\"; }\n", 150000) + "}\n",
         "Dialog holds more than 20000 items"},
    };
    std::string root = tree.tree.root + "/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.description.empty());
        int descriptors = open_descriptors();
        long memory = peak_resident_kib();
        zln_test::cpu_stopwatch load;
        std::string errors = fuzz::load_dialog_description(
            root, reinterpret_cast<const std::uint8_t*>(c.description.data()), c.description.size());
        EXPECT_NE(errors.find(c.error), std::string::npos) << errors.substr(0, 2000);
        EXPECT_LT(load.seconds(), time_limit_seconds);
        EXPECT_EQ(open_descriptors(), descriptors);
        EXPECT_LT(peak_resident_kib() - memory, 256 * 1024);
    }
}

// A string of ten million characters loads in time linear in its length, whole or continued over a
// thousand lines.
TEST(hostile_descriptions, a_huge_quoted_string_loads_in_linear_time) {
    zln_test::dcl_tree tree;
    std::string whole = "\"" + std::string(10'000'000, 'x') + "\"";
    std::string continued = "\"" + repeated(std::string(10'000, 'x') + " \"\n  \"", 999) + std::string(10'000, 'x') + "\"";
    for (const std::string* text : {&whole, &continued}) {
        std::string description = "tplan_fuzz : dialog { label = " + *text + "; }\n";
        long memory = peak_resident_kib();
        zln_test::cpu_stopwatch load;
        std::string errors = fuzz::load_dialog_description(
            tree.tree.root + "/", reinterpret_cast<const std::uint8_t*>(description.data()), description.size());
        EXPECT_EQ(errors, "");
        EXPECT_LT(load.seconds(), time_limit_seconds);
        EXPECT_LT(peak_resident_kib() - memory, 256 * 1024);
    }
}

// The include rules that still hold: a file included twice side by side is no loop, and the rest of a
// file is read on after a refused include.
TEST(hostile_descriptions, a_refused_include_is_listed_and_the_rest_of_the_file_read_on) {
    zln_test::dcl_tree tree;
    tree.plain("tplan", "part.dcl", "part_row : row { }\n");
    cl_dcl_loader loader;
    tree.plain("tplan", "tplan_x.dcl",
               "#include \"part\"\n#include \"part\"\n#include \"TPLAN_X.dcl\"\ntplan_x : dialog { part_row; }\n");
    EXPECT_EQ(-1, loader.load_from_dcl("tplan", "tplan_x", "", true));
    EXPECT_EQ(1, loader.error_count);
    EXPECT_NE(loader.error_text.find("Description includes itself: TPLAN_X.dcl"), std::string::npos) << loader.error_text;

    cl_dcl_loader clean;
    tree.plain("tplan", "tplan_y.dcl", "#include \"part\"\n#include \"part\"\ntplan_y : dialog { part_row; }\n");
    EXPECT_EQ(0, clean.load_from_dcl("tplan", "tplan_y", "", true)) << clean.error_text;
}

}  // namespace
}  // namespace zln
