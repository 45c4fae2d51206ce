// Whether the session bus that D-Bus clients would connect to answers, found out with a bound on
// the wait. A bus that takes the connection and never answers holds every client that connects to
// it for good, and Qt opens its connection to the bus from the main thread (the theme, the
// accessibility bridge, the tray): the program asks first, and runs without a bus when this one
// stays silent.
#pragma once

#include "platform/localsocket/SocketAddress.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::SessionBusProbe {

enum class Answer {
    // The bus answered the start of the handshake.
    answered,
    // Nothing listens at the bus's address: clients fail at once there, without waiting.
    absent,
    // The bus took the connection and gave no answer in time.
    silent,
    // An address this probe does not reach (a TCP bus, a bus of another user), or none at all:
    // left to the D-Bus library as it is.
    unknown,
};

// The local sockets a D-Bus address string names, in its order ("unix:path=…",
// "unix:abstract=…", "unix:runtime=yes"), with %-escapes decoded; nothing when an entry of
// another kind comes first, since a client would try that one too.
std::optional<std::vector<SocketAddress>> localSockets(std::string_view addresses,
                                                       const std::string& runtimeDirectory);

// Asks the session bus of $DBUS_SESSION_BUS_ADDRESS (or $XDG_RUNTIME_DIR/bus when that is not
// set) to begin a handshake, waiting at most patience for its answer.
Answer check(std::chrono::milliseconds patience);

// Where to point D-Bus clients so that they see no bus and fail at once.
inline constexpr const char* noBusAddress = "disabled:";

} // namespace quorvane::SessionBusProbe
