/*
 * Moves blocks of exact size over a descriptor, going on after short transfers and interruptions.
 * read_all and send_all wait in wait_ready before each call and let the caller's patience end that
 * wait, while write_all goes straight to write, which keeps it usable in a signal handler. A size
 * of zero succeeds at once. After a false, part of the block may already have been moved.
 */
#include "platform/gfx/metafile/player_protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace zln::gfx::metafile::protocol {

namespace {

using clock = std::chrono::steady_clock;

// Waits until the descriptor is ready for the events, or the patience runs out. The patience is asked
// by the clock, not after each poll: a host's timer signals (Ruby's among them) may interrupt every poll.
bool wait_ready(int fd, short events, const patience& keep_waiting) {
    clock::time_point next_ask = clock::now() + patience_interval;
    for (;;) {
        // Rounded up: with 0.3 ms left a timeout cut to 0 would make poll return at once, again
        // and again, until the interval is over.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_ask - clock::now()).count();
        pollfd watch{fd, events, 0};
        const int ready = ::poll(&watch, 1, keep_waiting ? static_cast<int>(std::max<long long>(0, left)) : -1);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        if (keep_waiting && clock::now() >= next_ask) {
            if (!keep_waiting()) return false;
            next_ask = clock::now() + patience_interval;
        }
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

bool read_all(int fd, void* bytes, std::size_t size, const patience& keep_waiting) {
    auto* at = static_cast<unsigned char*>(bytes);
    while (size > 0) {
        if (!wait_ready(fd, POLLIN, keep_waiting)) return false;
        const ssize_t done = ::read(fd, at, size);
        if (done < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (done <= 0) return false;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool send_all(int fd, const void* bytes, std::size_t size, const patience& keep_waiting) {
    const auto* at = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        if (!wait_ready(fd, POLLOUT, keep_waiting)) return false;
        // MSG_DONTWAIT keeps a block larger than the socket's free room from sleeping inside send,
        // where patience would not be asked; it sends what fits and the loop waits for the rest.
        const ssize_t done = ::send(fd, at, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (done <= 0) return false;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

}  // namespace zln::gfx::metafile::protocol
