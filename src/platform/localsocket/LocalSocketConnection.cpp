/*
 * Wraps one owned, nonblocking local stream descriptor. Moves hand the descriptor over and leave
 * -1 behind, and the destructor closes only nonnegative descriptors. connect() opens the socket,
 * connects it and accepts it only if the peer runs as the given user. writeAll, waitReadable and
 * readLine each fix one deadline on entry. They retry on EINTR and wait in poll for the time left
 * after EAGAIN, so partial progress and signals never extend the total wait. readAvailable never
 * waits and caps each call's intake.
 */
#include "platform/localsocket/LocalSocketConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace quorvane {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline) {
    // Rounded up: poll's whole milliseconds must not end the wait before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // For example, 0.3 ms left waits 1 ms. A passed deadline gives 0, so poll returns at once with
    // nothing ready and the caller reports a timeout.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

LocalSocketConnection::LocalSocketConnection(int descriptor)
    : descriptor_(descriptor) {}

LocalSocketConnection::~LocalSocketConnection() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

LocalSocketConnection::LocalSocketConnection(LocalSocketConnection&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

LocalSocketConnection& LocalSocketConnection::operator=(LocalSocketConnection&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

std::optional<LocalSocketConnection> LocalSocketConnection::connect(const SocketAddress& address,
                                                                    uid_t owner) {
    // The connection is wrapped before the descriptor is checked, so every early return below
    // closes the socket. A -1 from a failed socket() is simply not closed.
    LocalSocketConnection connection(
        ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (connection.descriptor_ < 0) {
        return std::nullopt;
    }
    // A local connect either completes at once or fails at once; a full queue says EAGAIN,
    // which the caller treats like no listener and tries again later.
    if (::connect(connection.descriptor_, address.data(), address.size()) != 0 ||
        !connection.peerIs(owner)) {
        return std::nullopt;
    }
    return connection;
}

bool LocalSocketConnection::peerIs(uid_t user) const {
    ucred peer{};
    socklen_t length = sizeof peer;
    // The length check makes sure the kernel filled the whole credential record before the uid is
    // trusted as compared.
    return ::getsockopt(descriptor_, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == user;
}

bool LocalSocketConnection::writeAll(std::string_view data,
                                     std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    while (!data.empty()) {
        // No SIGPIPE from a peer that left: that is a failed write, not the end of the program.
        const auto sent = ::send(descriptor_, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        // A send of zero bytes, like EAGAIN, falls through to waiting for the socket to become
        // writable.
        if (sent < 0 && errno != EAGAIN) {
            return false;
        }
        pollfd writable{.fd = descriptor_, .events = POLLOUT, .revents = 0};
        // A signal ends the wait early without anything being wrong; the deadline still holds.
        const int ready = ::poll(&writable, 1, millisecondsLeft(deadline));
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            return false;
        }
    }
    return true;
}

bool LocalSocketConnection::waitReadable(std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        pollfd readable{.fd = descriptor_, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&readable, 1, millisecondsLeft(deadline));
        if (ready > 0) {
            return true;
        }
        // On hangup, poll reports the descriptor as ready, so a closed peer returns true here and
        // shows up on the next read.
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

LocalSocketConnection::Line LocalSocketConnection::readLine(std::chrono::milliseconds timeout,
                                                            std::size_t longest) const {
    const auto deadline = Clock::now() + timeout;
    std::string received;
    for (;;) {
        // One byte at a time: whatever follows the line stays for the next reader.
        char byte = 0;
        const auto count = ::recv(descriptor_, &byte, 1, 0);
        if (count == 1) {
            received += byte;
            // The line feed is checked before the length, so with longest 256, a 256-byte line
            // ending in "\n" is accepted, while 256 bytes without one give nothing.
            if (byte == '\n') {
                return {std::move(received), false};
            }
            if (received.size() >= longest) {
                return {};
            }
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A close by the peer or any other error drops the partial line and reports no timeout.
        // Only an expired poll sets timedOut.
        if (count == 0 || errno != EAGAIN) {
            return {};
        }
        pollfd readable{.fd = descriptor_, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&readable, 1, millisecondsLeft(deadline));
        if (ready == 0) {
            return {std::nullopt, true};
        }
        if (ready < 0 && errno != EINTR) {
            return {};
        }
    }
}

LocalSocketConnection::ReadStatus LocalSocketConnection::readAvailable(std::string& into) const {
    std::array<char, 512> chunk{};
    for (std::size_t taken = 0; taken < maximumReadSize;) {
        // The last chunk is shortened so the total never goes above maximumReadSize. A call that
        // reaches the cap returns open with the rest still queued.
        const auto wanted = std::min(chunk.size(), maximumReadSize - taken);
        const auto received = ::recv(descriptor_, chunk.data(), wanted, 0);
        if (received > 0) {
            into.append(chunk.data(), static_cast<std::size_t>(received));
            taken += static_cast<std::size_t>(received);
            continue;
        }
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received < 0 && errno == EAGAIN) {
            return ReadStatus::open;
        }
        // Reached on zero bytes, meaning the peer closed, or on any error other than EINTR or
        // EAGAIN. Bytes appended earlier in this call stay in into.
        return ReadStatus::closed;
    }
    return ReadStatus::open;
}

} // namespace quorvane
