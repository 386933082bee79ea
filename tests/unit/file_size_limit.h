#pragma once
// A full disk for one scope: no file of this process may grow past the limit (writes beyond it fail
// with EFBIG instead of raising SIGXFSZ), with no mount and no privilege needed.
#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace zln_test {

class file_size_limit {
public:
    explicit file_size_limit(std::size_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        saved_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_signal_);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    rlimit saved_{};
    void (*saved_signal_)(int) = nullptr;
};

}  // namespace zln_test
