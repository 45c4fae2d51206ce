#include "platform/sessionbus/SessionBusProbe.h"

#include "platform/localsocket/LocalSocketServer.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace quorvane {
namespace {

using namespace std::chrono_literals;
using Answer = SessionBusProbe::Answer;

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
        const auto sockets = SessionBusProbe::localSockets(c.addresses, "/run/user/7");
        ASSERT_EQ(sockets.has_value(), c.sockets.has_value());
        if (sockets) {
            EXPECT_EQ(described(*sockets), *c.sockets);
        }
    }
}

class SessionBusProbeCheckTest : public testing::Test {
protected:
    std::string socketPath(const std::string& name) const {
        return (std::filesystem::path(std::getenv("TMPDIR")) / name).string();
    }
};

// A bus that takes the connection and never answers is told apart from one that answers and
// from none at all, and the wait for it is bounded.
TEST_F(SessionBusProbeCheckTest, TellsASilentBusFromAnAnsweringOneAndFromNone) {
    LocalSocketServer silent;
    const auto silentAddress = SocketAddress::forPath(socketPath("silent-bus"));
    ASSERT_FALSE(silent.listen(*silentAddress.address));
    {
        const test::ScopedEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS",
                                                  "unix:path=" + socketPath("silent-bus"));
        EXPECT_EQ(SessionBusProbe::check(300ms), Answer::silent);
    }

    LocalSocketServer answering;
    const auto answeringAddress = SocketAddress::forPath(socketPath("answering-bus"));
    ASSERT_FALSE(answering.listen(*answeringAddress.address));
    std::jthread daemon([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            for (auto& connection : answering.acceptWaiting()) {
                std::string request;
                while (request.find("\r\n") == std::string::npos) {
                    connection.readAvailable(request);
                }
                EXPECT_EQ(request.substr(0, 15), std::string("\0AUTH EXTERNAL ", 15));
                connection.writeAll("OK 1234deadbeef\r\n", 1s);
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    {
        const test::ScopedEnvironmentVariable bus(
            "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socketPath("absent-bus") +
                                            ";unix:path=" + socketPath("answering-bus"));
        EXPECT_EQ(SessionBusProbe::check(5s), Answer::answered);
    }
    {
        const test::ScopedEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS",
                                                  "unix:path=" + socketPath("absent-bus"));
        EXPECT_EQ(SessionBusProbe::check(5s), Answer::absent);
    }
    {
        const test::ScopedEnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS",
                                                  "tcp:host=127.0.0.1,port=9");
        EXPECT_EQ(SessionBusProbe::check(5s), Answer::unknown);
    }
}

} // namespace
} // namespace quorvane
