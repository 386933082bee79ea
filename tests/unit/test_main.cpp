// Test main for the C++ units: every known folder points into a fresh temporary folder, and the
// library's units get a running Ruby interpreter with the simulated host loaded, as SketchUp gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef ZLN_TEST_WITH_RUBY
#include <ruby.h>
#endif

int main(int argc, char** argv) {
    char folder[] = "/tmp/zln_unit_XXXXXX";
    if (!mkdtemp(folder)) return 2;
    for (const char* name : {"ZLN_APPDATA", "ZLN_LOCALAPPDATA", "ZLN_COMMON_APPDATA", "ZLN_DOCUMENTS", "ZLN_PROGRAM_FILES", "ZLN_REGISTRY",
                             "ZLN_TEMP"}) {
        std::string path = std::string(folder) + "/" + name;
        std::filesystem::create_directories(path);
        setenv(name, path.c_str(), 1);
    }
    // Whatever a test opens goes to a stub opener first on PATH: no viewer of the machine is ever started.
    std::string bin = std::string(folder) + "/bin";
    std::filesystem::create_directories(bin);
    if (std::FILE* opener = std::fopen((bin + "/xdg-open").c_str(), "w")) {
        std::fputs("#!/bin/sh\nexit 0\n", opener);
        std::fclose(opener);
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    }
    // The desktop's database is the tests' own: every type they open has a program, whatever the machine has.
    const std::string desktop = std::string(ZLN_SOURCE_DIR) + "/tests/fixtures/desktop";
    setenv("XDG_DATA_HOME", (desktop + "/share").c_str(), 1);
    setenv("XDG_DATA_DIRS", (desktop + "/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (desktop + "/config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (desktop + "/config").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    const char* path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef ZLN_TEST_WITH_RUBY
    ruby_init();
    // Full start-up as the ruby program has it, so that Ruby's built-in library is complete.
    static char program[] = "ruby", flag[] = "-e", nothing[] = "";
    char* options[] = {program, flag, nothing, nullptr};
    ruby_options(3, options);
    int state = 0;
    std::string load = std::string("$LOAD_PATH.unshift('") + ZLN_SOURCE_DIR + "/host_sim'); require 'sketchup'";
    rb_eval_string_protect(load.c_str(), &state);
    if (state) {
        std::fprintf(stderr, "cannot load the simulated host\n");
        return 2;
    }
#endif
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
