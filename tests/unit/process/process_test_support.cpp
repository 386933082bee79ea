/*
 * Gives the process tests their shared helpers: archives built in memory, looks at processes
 * through /proc, and the fixture's set-up and clean-up. An archive grows as two strings side by
 * side, one of members and one of directory records, which are joined only when the file is
 * written. The fixture points the library at folders of its own through environment variables and
 * puts a stub folder first on PATH. Hooks and recorded window events are shared by the whole test
 * program, so they are reset both before and after each test.
 */
#include "process_test_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "timing.h"
#include "zln/foundation/system/application_hooks.h"

namespace process_test {
namespace {

// Bitwise CRC-32 as zip wants it. The term 0u - (crc & 1u) is all ones when the low bit is set and
// zero otherwise, so the polynomial is applied without a branch. Bytes are taken unsigned, or one
// above 0x7F would spread its sign over the upper bits. Empty data gives 0.
std::uint32_t crc32_of(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Low byte first, whatever the machine's own order: 0x0314 becomes the bytes 14 03. Bits above the
// sixteenth are dropped.
void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

bool is_zombie(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    // The program's name stands in parentheses and may hold some itself, so the last one counts;
    // the state letter follows it and a space. A process that is gone gives empty text and so
    // false.
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// The closing newline marks the file as complete. When the time runs out, whatever was read last
// is returned, so the caller's comparison fails and shows it.
std::string wait_for_file(const std::string& path) {
    std::string content;
    zln_test::wait_until([&] {
        content = zln_test::read_bytes(path);
        return !content.empty() && content.back() == '\n';
    });
    return content;
}

void write_zip(const std::string& path, const std::vector<zip_entry>& entries) {
    std::string body, directory;
    for (const auto& e : entries) {
        // Taken before the member's header is added: the directory record must point at that
        // header's first byte.
        std::uint32_t offset = static_cast<std::uint32_t>(body.size());
        std::uint32_t crc = crc32_of(e.content);
        auto size = static_cast<std::uint32_t>(e.content.size());
        auto name_length = static_cast<std::uint32_t>(e.name.size());
        put32(body, 0x04034b50);
        put16(body, 20), put16(body, 0), put16(body, 0), put16(body, 0), put16(body, 0x21);
        put32(body, crc), put32(body, size), put32(body, size);
        put16(body, name_length), put16(body, 0);
        body += e.name + e.content;

        put32(directory, 0x02014b50);
        put16(directory, 0x0314), put16(directory, 20);  // made by Unix, so the mode bits count
        put16(directory, 0), put16(directory, 0), put16(directory, 0), put16(directory, 0x21);
        put32(directory, crc), put32(directory, size), put32(directory, size);
        put16(directory, name_length), put16(directory, 0), put16(directory, 0), put16(directory, 0), put16(directory, 0);
        // The upper half of this field holds the Unix mode: 0100644 is 0x81A4 and is stored as
        // 0x81A40000.
        put32(directory, e.unix_mode << 16), put32(directory, offset);
        directory += e.name;
    }
    std::string end;
    put32(end, 0x06054b50);
    put16(end, 0), put16(end, 0);
    put16(end, static_cast<std::uint32_t>(entries.size())), put16(end, static_cast<std::uint32_t>(entries.size()));
    // The directory follows the members directly, so its offset is the length of body.
    put32(end, static_cast<std::uint32_t>(directory.size())), put32(end, static_cast<std::uint32_t>(body.size()));
    put16(end, 0);
    std::ofstream(path, std::ios::binary) << body << directory << end;
}

void process_fixture::SetUp() {
    env.set("ZLN_REGISTRY", tree.folder("registry"));
    env.set("ZLN_TEMP", tree.folder("temp"));
    stub_bin = tree.folder("bin");
    // Only the stubs and the system's programs: no opener the machine happens to have is ever started.
    std::string system_path = "/usr/bin:/bin";
    env.set("PATH", stub_bin + ":" + system_path);
    write_argv_recorder(stub_bin + "/xdg-open", tree.path("xdg-open.args"));
    zln::recorded_wait_window_events().clear();
    zln::reset_application_hooks();
}

// Programs a test let go (a limit reached, no wait) must not outlive it: they would hold the test
// runner's output open. Only our own children are ended, by their ids.
void end_own_children() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // Any process of the machine can end while its stat is read: the read then fails, and it is none of ours.
        std::string text;
        try {
            std::ifstream stat(entry.path() / "stat");
            text.assign(std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>());
        } catch (const std::exception&) {
            continue;
        }
        auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        // A zombie has already ended and only waits to be reaped, so a signal would do nothing.
        if (parent == ::getpid() && state != 'Z') ::kill(static_cast<pid_t>(std::stol(name)), SIGKILL);
    }
}

void process_fixture::TearDown() {
    end_own_children();
    zln::recorded_wait_window_events().clear();
    zln::reset_application_hooks();
}

std::vector<std::string> process_fixture::wait_window_events() const {
    std::vector<std::string> out;
    for (const auto& e : zln::recorded_wait_window_events()) {
        if (e.what == "open") out.push_back("open:" + e.title_or_text + "|" + e.message);
        else if (e.what == "update") out.push_back("update:" + std::to_string(e.percent) + ":" + e.title_or_text);
        else out.push_back(e.what);
    }
    return out;
}

}  // namespace process_test
