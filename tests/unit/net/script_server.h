#pragma once
// The local script server of tests/support as a child of the test: started on 127.0.0.1 with its own
// folder, stopped (its standard input closed, the child reaped) when the object goes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "timing.h"
#include "trace_capture.h"

extern char** environ;

namespace zln_test {

// Only the loopback server is ever contacted: no proxy may stand between.
inline void unset_proxy_variables() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        unsetenv(name);
}

// A port on 127.0.0.1 that nothing listens on: bound, read back and closed again.
inline int refused_port() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class script_server {
public:
    explicit script_server(bool tls = false, const std::string& key = "") {
        unset_proxy_variables();
        std::string script = std::string(ZLN_SOURCE_DIR) + "/tests/support/script_server.rb";
        std::vector<std::string> args = {"ruby", script, "--dir", tree.root};
        if (tls) args.push_back("--tls");
        if (!key.empty()) args.insert(args.end(), {"--key", key});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;  // a later server must not hold this one's input open
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        if (posix_spawnp(&pid_, "ruby", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        stdin_ = fds[1];
        read_server_file();
    }
    ~script_server() {
        if (stdin_ >= 0) close(stdin_);
        if (pid_ > 0)
            while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    script_server(const script_server&) = delete;
    script_server& operator=(const script_server&) = delete;

    bool is_running() const { return port > 0; }
    std::string url(const std::string& path) const {
        return std::string(ca_file.empty() ? "http" : "https") + "://127.0.0.1:" + std::to_string(port) + path;
    }
    // The logged requests, one JSON text each.
    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        std::istringstream in(read_bytes(tree.path("requests.jsonl")));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void set_reply(const std::string& script, const std::string& text) const { tree.file("replies/" + script, text); }
    void forget_requests() const { std::filesystem::remove(tree.path("requests.jsonl")); }

    temp_tree tree;
    int port = 0;
    std::string ca_file;

private:
    // Waits for the server to tell its port; TLS start-up makes two keys first.
    void read_server_file() {
        std::string text;
        if (pid_ > 0) wait_until([&] { return !(text = read_bytes(tree.path("server.json"))).empty(); });
        auto at = text.find("\"port\":");
        if (at != std::string::npos) port = std::stoi(text.substr(at + 7));
        at = text.find("\"ca_file\":\"");
        if (at != std::string::npos) ca_file = text.substr(at + 11, text.find('"', at + 11) - at - 11);
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
};

// One plain and one TLS server shared by the tests of a suite (their start is the slow part); each test
// starts with an empty request log. The suite stops them when it ends.
inline std::unique_ptr<script_server>& shared_server_slot(bool tls) {
    static std::unique_ptr<script_server> servers[2];
    return servers[tls ? 1 : 0];
}
inline script_server& shared_script_server(bool tls) {
    auto& slot = shared_server_slot(tls);
    if (!slot) slot = std::make_unique<script_server>(tls);
    slot->forget_requests();
    return *slot;
}
inline void stop_shared_script_servers() {
    shared_server_slot(false).reset();
    shared_server_slot(true).reset();
}

inline bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace zln_test
