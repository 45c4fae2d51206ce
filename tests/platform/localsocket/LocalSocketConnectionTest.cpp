/*
 * Tests LocalSocketConnection over a connected, nonblocking AF_UNIX socket pair. The cases check
 * that readAvailable takes a bounded amount per call and reports a closed peer after the remaining
 * data. They check that writeAll gives up at its time-out yet survives a signal, and that readLine
 * tells a line, a closed peer and silence apart. Helpers fill a socket's send buffer until it
 * refuses more and poll reads until enough bytes arrive.
 */
#include "platform/localsocket/LocalSocketConnection.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <string>
#include <thread>
#include <utility>

namespace quorvane {
namespace {

using namespace std::chrono_literals;

// Both ends of a connected pair, as the server's accept and a client's connect give them.
std::pair<LocalSocketConnection, LocalSocketConnection> connectedPair() {
    std::array<int, 2> ends{-1, -1};
    // SOCK_NONBLOCK makes a send into a full buffer fail with EAGAIN instead of blocking, which
    // fillUp relies on to stop.
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends.data()), 0);
    return {LocalSocketConnection(ends[0]), LocalSocketConnection(ends[1])};
}

// Writes until the socket's buffer is full and returns what went in.
std::string fillUp(const LocalSocketConnection& writer) {
    std::string written;
    const std::string block(4096, 'x');
    // The first byte of each 4 KiB block cycles from a to z, so lost or reordered blocks show up
    // when the data is compared.
    for (char mark = 'a';; mark = mark == 'z' ? 'a' : static_cast<char>(mark + 1)) {
        std::string chunk = block;
        chunk.front() = mark;
        // MSG_NOSIGNAL keeps a send on a closed peer from raising SIGPIPE.
        const auto sent = ::send(writer.descriptor(), chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            EXPECT_EQ(errno, EAGAIN);
            return written;
        }
        // After a partial send, only the bytes actually sent are recorded.
        written.append(chunk, 0, static_cast<std::size_t>(sent));
    }
}

// Reads until count bytes arrived or the time-out passed.
std::string drain(const LocalSocketConnection& reader, std::size_t count,
                  std::chrono::milliseconds timeout) {
    std::string received;
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    // Polls every 1 ms and stops early on a closed peer, so the result can be shorter than count.
    while (received.size() < count && std::chrono::steady_clock::now() < giveUp) {
        if (reader.readAvailable(received) == LocalSocketConnection::ReadStatus::closed) {
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    return received;
}

TEST(LocalSocketConnectionTest, OneReadTakesABoundedAmountAndLeavesTheRestWaiting) {
    auto [writer, reader] = connectedPair();
    const std::string written = fillUp(writer);
    // The test needs more buffered data than one read may take; otherwise a single read could
    // empty the buffer and prove nothing.
    ASSERT_GT(written.size(), LocalSocketConnection::maximumReadSize)
        << "the buffer must hold more than one read takes";

    std::string received;
    EXPECT_EQ(reader.readAvailable(received), LocalSocketConnection::ReadStatus::open);
    EXPECT_LE(received.size(), LocalSocketConnection::maximumReadSize);
    EXPECT_FALSE(received.empty());

    received += drain(reader, written.size() - received.size(), 5s);
    EXPECT_EQ(received, written) << "nothing is lost or reordered between reads";
}

TEST(LocalSocketConnectionTest, ReadAfterThePeerClosedGivesWhatWasLeftThenClosed) {
    std::string received;
    {
        auto [writer, reader] = connectedPair();
        ASSERT_TRUE(writer.writeAll("last words\n", 1s));
        { const auto gone = std::move(writer); }
        EXPECT_EQ(reader.readAvailable(received), LocalSocketConnection::ReadStatus::closed);
    }
    EXPECT_EQ(received, "last words\n");
}

// A peer that stops reading (a running copy that hangs) must not hold the writer past its
// time-out.
TEST(LocalSocketConnectionTest, WriteGivesUpWhenThePeerStopsReading) {
    auto [writer, reader] = connectedPair();
    const std::string buffered = fillUp(writer);
    auto writing = std::async(std::launch::async, [&writer = writer] {
        return writer.writeAll(std::string(64 * 1024, 'm'), 200ms);
    });
    // The wait allows 5 s against a 200 ms time-out, so only a write that ignores its time-out
    // fails here.
    const bool ended = writing.wait_for(5s) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the write still waits long after its time-out";
    if (!ended) {
        // Make room so the writer can end before the test does.
        drain(reader, buffered.size() + 64 * 1024, 10s);
    }
    EXPECT_FALSE(writing.get());
}

extern "C" void ignoreSignal(int) {}

TEST(LocalSocketConnectionTest, WriteWaitingForRoomSurvivesASignal) {
    struct sigaction action {};
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    // Up to five SIGUSR1s, 20 ms apart, interrupt the waiting writer. Only after that does drain
    // make room, and writeAll must then still complete within its 10 s.
    action.sa_flags = 0; // no SA_RESTART: a waiting poll returns EINTR
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

    auto [writer, reader] = connectedPair();
    const std::string buffered = fillUp(writer);
    const std::string message(64 * 1024, 'm');
    std::atomic<bool> finished = false;
    bool written = false;
    std::thread sender([&, &writer = writer] {
        written = writer.writeAll(message, 10s);
        finished = true;
    });
    for (int i = 0; i < 5 && !finished; ++i) {
        std::this_thread::sleep_for(20ms);
        ::pthread_kill(sender.native_handle(), SIGUSR1);
    }
    const std::string received = drain(reader, buffered.size() + message.size(), 10s);
    sender.join();
    ::sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_TRUE(written) << "a signal while waiting is no failed write";
    EXPECT_EQ(received.size(), buffered.size() + message.size());
}

// A later launch reads the running copy's one-line answer: a line, a peer that closed, or
// silence until the time ran out, each told apart.
TEST(LocalSocketConnectionTest, ReadingALineTellsALineFromAClosedPeerFromSilence) {
    {
        // A line comes back with its newline, and the bytes after it stay unread.
        auto [writer, reader] = connectedPair();
        ASSERT_TRUE(writer.writeAll("ok\nmore", 1s));
        const auto line = reader.readLine(1s);
        EXPECT_EQ(line.text, "ok\n");
        std::string rest;
        reader.readAvailable(rest);
        EXPECT_EQ(rest, "more") << "what follows the line stays";
    }
    {
        auto [writer, reader] = connectedPair();
        ASSERT_TRUE(writer.writeAll("no line end", 1s));
        { const auto closed = std::move(writer); }
        // A peer that closes before sending a newline gives no line, and the result is not marked
        // as a time-out.
        const auto line = reader.readLine(5s);
        EXPECT_EQ(line.text, std::nullopt);
        EXPECT_FALSE(line.timedOut);
    }
    {
        auto [writer, reader] = connectedPair();
        ASSERT_TRUE(writer.writeAll(std::string(300, 'x'), 1s));
        // With 300 bytes and no newline, a 256-byte cap yields no line.
        EXPECT_EQ(reader.readLine(1s, 256).text, std::nullopt) << "no line that long";
    }
    auto [writer, reader] = connectedPair();
    const auto start = std::chrono::steady_clock::now();
    const auto line = reader.readLine(200ms);
    EXPECT_EQ(line.text, std::nullopt);
    EXPECT_TRUE(line.timedOut);
    // The 190 ms bound leaves 10 ms of slack for clock granularity against the 200 ms wait.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms) << "waited";
}

} // namespace
} // namespace quorvane
