/*
 * Tests SessionBusProbe in two parts: turning a session bus address list into the local sockets
 * that can be tried, in their order, and checking a live bus through those sockets within a time
 * limit. The check test runs LocalSocketServer instances, one that never accepts and one that acts
 * out the start of the bus handshake. Each case points DBUS_SESSION_BUS_ADDRESS at them through a
 * scoped variable, so the environment is restored when the case ends. The outcomes compared are
 * answered, silent, absent and unknown.
 */
#include "platform/sessionbus/SessionBusProbe.h"

#include "platform/localsocket/LocalSocketServer.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace quorvane {
namespace {

using namespace std::chrono_literals;
using Answer = SessionBusProbe::Answer;

// Turns sockets into their describe() text so expected lists can be written as strings; an
// abstract socket is shown with a leading @.
std::vector<std::string> described(const std::vector<SocketAddress>& sockets) {
    std::vector<std::string> names;
    for (const auto& socket : sockets) {
        names.push_back(socket.describe());
    }
    return names;
}

TEST(SessionBusProbeTest, ReadsTheLocalSocketsOfAnAddressInTheirOrder) {
    const struct {
        const char* addresses;
        // std::nullopt means the whole list is refused, even when an earlier entry could have been
        // probed.
        std::optional<std::vector<std::string>> sockets;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", std::vector<std::string>{"/run/user/1000/bus"}},
        {"unix:abstract=/tmp/dbus-x,guid=42", std::vector<std::string>{"@/tmp/dbus-x"}},
        {"unix:guid=1,path=/a%20b%2c", std::vector<std::string>{"/a b,"}},
        {"unix:runtime=yes", std::vector<std::string>{"/run/user/7/bus"}},
        {"unix:path=/one;unix:path=/two", std::vector<std::string>{"/one", "/two"}},
        {"", std::vector<std::string>{}},
        // A client would try these too, and this probe cannot.
        {"tcp:host=localhost,port=1234", std::nullopt},
        {"unix:path=/one;tcp:host=localhost,port=1", std::nullopt},
        {"unix:path=/bad%2", std::nullopt},
        {"unix:tmpdir=/tmp", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addresses);
        // The second argument is the runtime directory, which unix:runtime=yes resolves to its bus
        // entry. Percent escapes decode (%20 to a space, %2c to a comma), a guid key is ignored
        // wherever it stands, and one malformed escape or unsupported entry refuses everything.
        const auto sockets = SessionBusProbe::localSockets(c.addresses, "/run/user/7");
        // Whether a list came back must match before any contents are compared.
        ASSERT_EQ(sockets.has_value(), c.sockets.has_value());
        if (sockets) {
            EXPECT_EQ(described(*sockets), *c.sockets);
        }
    }
}

class SessionBusProbeCheckTest : public testing::Test {
protected:
    // TMPDIR must be set; every socket of this fixture lives directly under it.
    std::string socketPath(const std::string& name) const {
        return (std::filesystem::path(std::getenv("TMPDIR")) / name).string();
    }
};

// A bus that takes the connection and never answers, or answers the authentication and not
// the Hello that follows, is told apart from one that answers and from none at all, and the
// wait for it is bounded.
TEST_F(SessionBusProbeCheckTest, TellsASilentBusFromAnAnsweringOneAndFromNone) {
    // Nothing ever calls acceptWaiting on this listener, so the probe's connection is left pending
    // in the backlog and meets only silence until its 300 ms run out.
    LocalSocketServer silent;
    // listen gives a false value on success, which this assertion requires.
    ASSERT_FALSE(silent.listen(*SocketAddress::forPath(socketPath("silent-bus")).address));
    {
        const test::ScopedEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS",
                                                  "unix:path=" + socketPath("silent-bus"));
        EXPECT_EQ(SessionBusProbe::check(300ms), Answer::silent);
    }

    // A daemon that answers the authentication, and the Hello only when asked to.
    LocalSocketServer daemon;
    ASSERT_FALSE(daemon.listen(*SocketAddress::forPath(socketPath("daemon-bus")).address));
    // Read by the serving thread on each connection, so it is atomic.
    std::atomic<bool> answerHello = true;
    // Polls for waiting connections about every millisecond. For each one it checks that the first
    // line starts with a NUL byte and AUTH EXTERNAL, replies OK, and waits for BEGIN. Only while
    // answerHello is set does it write a reply to the Hello. Declared after daemon, the jthread is
    // stopped and joined before the server is destroyed.
    std::jthread serving([&](std::stop_token stop) {
        std::vector<LocalSocketConnection> kept;
        while (!stop.stop_requested()) {
            for (auto& connection : daemon.acceptWaiting()) {
                const auto request = connection.readLine(5s);
                ASSERT_TRUE(request.text);
                EXPECT_EQ(request.text->substr(0, 15), std::string("\0AUTH EXTERNAL ", 15));
                connection.writeAll("OK 1234deadbeef\r\n", 1s);
                EXPECT_EQ(connection.readLine(5s).text, "BEGIN\r\n");
                if (answerHello) {
                    connection.writeAll("l\x02", 1s);
                }
                // Connections stay open until the thread ends, so a probe waiting for the Hello
                // reply sees silence, not a closed socket.
                kept.push_back(std::move(connection));
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    const auto daemonAt = [&](const std::string& addresses) {
        return test::ScopedEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS", addresses);
    };
    {
        // The absent socket comes first: the probe moves past a socket it cannot reach, and the
        // daemon behind the second one decides the answer.
        const auto bus = daemonAt("unix:path=" + socketPath("absent-bus") +
                                  ";unix:path=" + socketPath("daemon-bus"));
        EXPECT_EQ(SessionBusProbe::check(5s), Answer::answered);
    }
    // From here on the daemon completes authentication but never replies to the Hello, which still
    // counts as silent.
    answerHello = false;
    {
        const auto bus = daemonAt("unix:path=" + socketPath("daemon-bus"));
        EXPECT_EQ(SessionBusProbe::check(300ms), Answer::silent);
    }
    {
        const auto bus = daemonAt("unix:path=" + socketPath("absent-bus"));
        EXPECT_EQ(SessionBusProbe::check(5s), Answer::absent);
    }
    {
        // A TCP address cannot be probed at all, so the answer is unknown, not absent.
        const auto bus = daemonAt("tcp:host=127.0.0.1,port=9");
        EXPECT_EQ(SessionBusProbe::check(5s), Answer::unknown);
    }
}

} // namespace
} // namespace quorvane
