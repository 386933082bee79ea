#include "platform/gfx/metafile/player_protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace zln::gfx::metafile::protocol {

namespace {

using clock = std::chrono::steady_clock;

// Waits until the descriptor is ready for the events or the deadline passes.
bool wait_ready(int fd, short events, clock::time_point deadline) {
    for (;;) {
        const bool forever = deadline == clock::time_point::max();
        const auto left = forever ? 60'000 : std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) return false;
        pollfd watch{fd, events, 0};
        const int ready = ::poll(&watch, 1, left > 60'000 ? 60'000 : static_cast<int>(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

}  // namespace

bool write_all(int fd, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        const ssize_t done = ::write(fd, at, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool read_all(int fd, void* bytes, std::size_t size, clock::time_point deadline) {
    auto* at = static_cast<unsigned char*>(bytes);
    while (size > 0) {
        if (!wait_ready(fd, POLLIN, deadline)) return false;
        const ssize_t done = ::read(fd, at, size);
        if (done < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (done <= 0) return false;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool send_all(int fd, const void* bytes, std::size_t size, clock::time_point deadline) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        if (!wait_ready(fd, POLLOUT, deadline)) return false;
        const ssize_t done = ::send(fd, at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (done <= 0) return false;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

}  // namespace zln::gfx::metafile::protocol
