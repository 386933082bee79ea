/*
 * Exercises the registry store through its open, create, set and query calls, with the store's
 * folder moved into a temporary tree for each test. The fixture builds keys and reads texts back,
 * while the tests also look at the text file behind the current user's root, since its exact form
 * matters as much as the values returned. Covered are the seeded entries, value types and bytes,
 * access rights, a damaged file and two processes writing at once.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/registry/registry.h"
#include "platform/system/system_info.h"
#include "trace_capture.h"

namespace {

using namespace zln::platform;

class RegistryStore : public ::testing::Test {
protected:
    // This has to come before the first registry call of a test, so that the calls work on this
    // folder and not on a store used elsewhere.
    void SetUp() override { env.set("ZLN_REGISTRY", tree.path("registry")); }

    // Opens (making every key on the way) a key below HKEY_CURRENT_USER\Software.
    registry_key make_key(const std::string& path, registry_root root = registry_root::current_user) {
        // The top key is opened and not created, so it must already be there in a new store.
        registry_key key;
        EXPECT_EQ(reg_open_key(root, root == registry_root::current_user ? "Software" : "SOFTWARE", registry_access::write, key),
                  registry_status::ok);
        // Each turn creates one part of the path below the key before it. For "Maker\Tool" the
        // parts start at 0 and 6, and the next start, 11, lies past the length of 10 and ends the
        // loop.
        for (size_t start = 0; start <= path.size();) {
            size_t end = path.find('\\', start);
            if (end == std::string::npos) end = path.size();
            registry_key child;
            EXPECT_EQ(reg_create_key(key, path.substr(start, end - start), child), registry_status::ok);
            key = child;
            start = end + 1;
        }
        return key;
    }
    std::string text_value(registry_root root, const std::string& key_path, const std::string& name) {
        registry_key key;
        if (reg_open_key(root, key_path, registry_access::query, key) != registry_status::ok) return "<no key>";
        // The zeroed buffer ends a shorter text that was stored without its zero. A value that
        // does not fit, or is not a text, gives "<no text>", which a test can tell from a missing
        // key.
        char buffer[512] = {};
        std::uint32_t type = 0, size = sizeof buffer;
        if (reg_query_value(key, name, &type, buffer, &size) != registry_status::ok || type != reg_sz) return "<no text>";
        return buffer;
    }

    // Members are destroyed in reverse order, so env goes before the tree that its variable points
    // into.
    zln_test::temp_tree tree;
    zln_test::environment_override env;
};

TEST_F(RegistryStore, TheMachineRootIsSeededFromTheSystem) {
    EXPECT_EQ(text_value(registry_root::local_machine, "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName",
                         "ComputerName"),
              get_host_name());
    // The path and the name are in lower case on purpose: lookups of keys and values both ignore
    // case.
    EXPECT_EQ(text_value(registry_root::local_machine, "software\\microsoft\\windows nt\\currentversion", "registeredowner"),
              get_user_full_name());
    // The expected text comes from the environment, so ZLN_DOCUMENTS must be set when this test
    // runs.
    EXPECT_EQ(text_value(registry_root::local_machine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                         "Personal"),
              std::getenv("ZLN_DOCUMENTS"));
    registry_key key;
    EXPECT_EQ(reg_open_key(registry_root::current_user, "Software", registry_access::query, key), registry_status::ok);
    // Opening does not create: a key that was never made is reported as not found. The doubled
    // backslash below leaves an empty part in the path, which is an invalid name and not merely a
    // missing key.
    EXPECT_EQ(reg_open_key(registry_root::current_user, "SOFTWARE\\Zelnor", registry_access::query, key),
              registry_status::not_found);
    EXPECT_EQ(reg_open_key(registry_root::current_user, "Software\\\\x", registry_access::query, key),
              registry_status::invalid_name);
}

TEST_F(RegistryStore, ValuesKeepTheirTypeAndExactBytesAndNamesIgnoreCase) {
    registry_key key = make_key("Maker\\Tool");
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    const std::string binary("\x00\x01\xff\x00", 4);
    // The terminating zero is part of the stored value, so this text counts 18 bytes. The quotes,
    // backslash, line break, tab and control character each need escaping in the file.
    const std::string text = std::string("line \"one\"\n\\two\t\x01") + '\0';
    const std::uint32_t dword = 0x0a0b0c0d;
    ASSERT_EQ(reg_set_value(key, "Name", reg_sz, text.data(), static_cast<std::uint32_t>(text.size())), registry_status::ok);
    ASSERT_EQ(reg_set_value(key, "Width", reg_dword, &dword, 4), registry_status::ok);
    ASSERT_EQ(reg_set_value(key, "Blob", reg_binary, binary.data(), 4), registry_status::ok);
    // No data with a size of 0 is a valid value, and an empty name, as in the next call, is the
    // key's default value.
    ASSERT_EQ(reg_set_value(key, "Empty", reg_binary, nullptr, 0), registry_status::ok);
    ASSERT_EQ(reg_set_value(key, "", reg_sz, "d", 2), registry_status::ok);
    // Seven bytes leave out the terminating zero, and the store must neither add one nor lose the
    // difference.
    ASSERT_EQ(reg_set_value(key, "Raw", reg_sz, "no zero", 7), registry_status::ok);

    struct expected_value {
        const char* key_path;
        const char* name;
        std::uint32_t type;
        std::string bytes;
    };
    const expected_value cases[] = {
        {"software\\MAKER\\tool", "NAME", reg_sz, text},
        {"Software\\Maker\\Tool", "width", reg_dword, std::string("\x0d\x0c\x0b\x0a", 4)},
        {"Software\\Maker\\Tool", "Blob", reg_binary, binary},
        {"Software\\Maker\\Tool", "Empty", reg_binary, ""},
        {"Software\\Maker\\Tool", "", reg_sz, std::string("d\0", 2)},
        {"Software\\Maker\\Tool", "Raw", reg_sz, "no zero"},
    };
    for (const auto& c : cases) {
        registry_key open;
        ASSERT_EQ(reg_open_key(registry_root::current_user, c.key_path, registry_access::query, open), registry_status::ok);
        std::uint32_t type = 0, size = 0;
        // The first query passes no buffer and only learns the type and the size; the second fills
        // a string of exactly that size. The question marks would show up in the comparison if
        // bytes were left unwritten.
        ASSERT_EQ(reg_query_value(open, c.name, &type, nullptr, &size), registry_status::ok) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        std::string bytes(size, '?');
        ASSERT_EQ(reg_query_value(open, c.name, &type, bytes.data(), &size), registry_status::ok);
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
    std::string file = zln_test::read_bytes(registry_file_path(registry_root::current_user));
    // The number is written with its highest digits first, although its bytes in memory run 0d 0c
    // 0b 0a. A quoted text stands for one with its terminating zero, so "Raw", which has none, is
    // written as hex(1) instead.
    EXPECT_NE(file.find("[Software\\Maker\\Tool]\n"
                        "\"Name\"=\"line \\\"one\\\"\\n\\\\two\\t\\x01\"\n"
                        "\"Width\"=dword:0a0b0c0d\n"
                        "\"Blob\"=hex:00,01,ff,00\n"
                        "\"Empty\"=hex:\n"
                        "@=\"d\"\n"
                        "\"Raw\"=hex(1):6e,6f,20,7a,65,72,6f\n"),
              std::string::npos)
        << file;

    // Setting "WIDTH" must change the existing "Width" and not add a second value, which reading
    // under the first spelling proves.
    std::uint32_t other = 7;
    ASSERT_EQ(reg_set_value(key, "WIDTH", reg_dword, &other, 4), registry_status::ok);
    std::uint32_t type = 0, size = 4, read = 0;
    EXPECT_EQ(reg_query_value(key, "Width", &type, &read, &size), registry_status::ok);
    EXPECT_EQ(read, 7u);
    // A buffer that is too small gives more_data and puts the needed size, here 18, in place of
    // the 2 passed in.
    size = 2;
    EXPECT_EQ(reg_query_value(key, "Name", &type, &read, &size), registry_status::more_data);
    EXPECT_EQ(size, text.size());
    EXPECT_EQ(reg_query_value(key, "missing", &type, &read, &size), registry_status::not_found);
}

TEST_F(RegistryStore, AKeyOpenedForQueryingCannotChange) {
    // The key has to be made first, because opening it for querying would not create it. The
    // refusal then comes from the access asked for at opening, not from a missing key.
    make_key("Maker");
    registry_key key;
    ASSERT_EQ(reg_open_key(registry_root::current_user, "Software\\Maker", registry_access::query, key), registry_status::ok);
    EXPECT_EQ(reg_set_value(key, "x", reg_sz, "a", 2), registry_status::access_denied);
}

TEST_F(RegistryStore, ADamagedFileIsReadAsFarAsItGoesAndNeverRewritten) {
    std::string damaged = "[Software]\n\"Good\"=\"yes\"\nthis line is not a value\n[Software\\Other]\n\"N\"=dword:00000005\n";
    // The file is put in place before the first registry call, so the store finds it as its
    // existing content. The third line fits no value form, with one good value before it and
    // another key after it.
    tree.file("registry/HKEY_CURRENT_USER.txt", damaged);
    EXPECT_EQ(text_value(registry_root::current_user, "Software", "Good"), "yes");
    registry_key key;
    // Opening for writing still succeeds on the damaged file; it is the change itself that is
    // refused. Rewriting from what could be read would lose everything after the bad line, so the
    // bytes must stay as they were.
    ASSERT_EQ(reg_open_key(registry_root::current_user, "Software", registry_access::write, key), registry_status::ok);
    EXPECT_EQ(reg_set_value(key, "New", reg_sz, "v", 2), registry_status::store_unavailable);
    EXPECT_EQ(zln_test::read_bytes(registry_file_path(registry_root::current_user)), damaged);
}

TEST_F(RegistryStore, TwoProcessesWritingAtOnceKeepEachOthersValues) {
    // The shared parent key is made before the fork, so both children can open it without racing
    // to create it.
    make_key("Race");
    constexpr int writes = 40;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        if (children[child] == 0) {
            // Each child opens its own key after the fork and writes below its own subkey, Writer0
            // or Writer1, yet both change the same root file. Exit status 2 means a key could not
            // be had, 1 that some value was refused.
            registry_key key, sub;
            int failures = 0;
            if (reg_open_key(registry_root::current_user, "Software\\Race", registry_access::write, key) != registry_status::ok)
                _exit(2);
            if (reg_create_key(key, "Writer" + std::to_string(child), sub) != registry_status::ok) _exit(2);
            for (int i = 0; i < writes; ++i) {
                std::uint32_t value = static_cast<std::uint32_t>(i);
                if (reg_set_value(sub, "v" + std::to_string(i), reg_dword, &value, 4) != registry_status::ok) ++failures;
            }
            _exit(failures == 0 ? 0 : 1);
        }
    }
    // Both children must have ended before the values are read, or a value still to be written
    // would look lost.
    for (pid_t pid : children) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int child = 0; child < 2; ++child) {
        registry_key key;
        ASSERT_EQ(reg_open_key(registry_root::current_user, "Software\\Race\\Writer" + std::to_string(child),
                               registry_access::query, key),
                  registry_status::ok);
        for (int i = 0; i < writes; ++i) {
            // The start value 99 lies outside the written range of 0 to 39, so a query that left
            // it untouched cannot pass for a right answer.
            std::uint32_t type = 0, size = 4, value = 99;
            EXPECT_EQ(reg_query_value(key, "v" + std::to_string(i), &type, &value, &size), registry_status::ok) << child << i;
            EXPECT_EQ(value, static_cast<std::uint32_t>(i));
        }
    }
}

}  // namespace
