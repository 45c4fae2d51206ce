#include "platform/sessionbus/SessionBusProbe.h"

#include "platform/localsocket/LocalSocketConnection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quorvane::SessionBusProbe {

namespace {

using Clock = std::chrono::steady_clock;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        if (i + 2 >= value.size()) {
            return std::nullopt;
        }
        const int high = hexDigit(value[i + 1]);
        const int low = hexDigit(value[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string_view::npos;
         start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The socket one "unix:" entry names; nothing for an entry of another kind or one that names
// no socket a client connects to.
std::optional<SocketAddress> unixSocket(std::string_view entry,
                                        const std::string& runtimeDirectory) {
    constexpr std::string_view unixPrefix = "unix:";
    if (!entry.starts_with(unixPrefix)) {
        return std::nullopt;
    }
    for (const auto pair : split(entry.substr(unixPrefix.size()), ',')) {
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const auto key = pair.substr(0, equals);
        const auto value = unescaped(pair.substr(equals + 1));
        if (!value) {
            return std::nullopt;
        }
        if (key == "path") {
            return SocketAddress::forPath(*value).address;
        }
        if (key == "abstract") {
            return SocketAddress::abstract(*value).address;
        }
        if (key == "runtime" && *value == "yes" && !runtimeDirectory.empty()) {
            return SocketAddress::forPath(runtimeDirectory + "/bus").address;
        }
    }
    return std::nullopt;
}

std::string authenticationLine() {
    // EXTERNAL, with this user's id as decimal text, hex-encoded.
    const std::string uid = std::to_string(::geteuid());
    std::string line("\0AUTH EXTERNAL ", 15);
    for (const char digit : uid) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(digit));
        line += hex;
    }
    return line + "\r\n";
}

void appendUint32(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((value >> shift) & 0xFF);
    }
}

// The call every client makes first once authenticated, org.freedesktop.DBus.Hello, in the
// protocol's little-endian form: a header with its four fields and no body.
std::string helloMessage() {
    std::string fields;
    const auto field = [&](char code, char type, std::string_view value) {
        // The array of fields starts at offset 16, so alignment within it is alignment overall.
        fields.resize((fields.size() + 7) / 8 * 8, '\0');
        fields += code;
        fields += std::string("\x01", 1) + type + '\0';
        appendUint32(fields, static_cast<std::uint32_t>(value.size()));
        fields += value;
        fields += '\0';
    };
    field(1, 'o', "/org/freedesktop/DBus");
    field(6, 's', "org.freedesktop.DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', "Hello");
    std::string message("l\x01\x00\x01", 4);
    appendUint32(message, 0); // body length
    appendUint32(message, 1); // serial
    appendUint32(message, static_cast<std::uint32_t>(fields.size()));
    message += fields;
    message.resize((message.size() + 7) / 8 * 8, '\0');
    return message;
}

std::chrono::milliseconds left(Clock::time_point deadline) {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                    std::chrono::milliseconds(0));
}

// What a client does before it can use the bus: authenticate, then say Hello. Silent when an
// answer does not come in time.
Answer converse(const LocalSocketConnection& connection, std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    // A few bytes, which a socket's buffer takes whether anyone reads or not.
    if (!connection.writeAll(authenticationLine(), patience)) {
        return Answer::unknown;
    }
    const auto answer = connection.readLine(left(deadline));
    if (!answer.text) {
        return answer.timedOut ? Answer::silent : Answer::unknown;
    }
    if (!answer.text->starts_with("OK ")) {
        // Refused: a client gives up at once too.
        return Answer::answered;
    }
    if (!connection.writeAll("BEGIN\r\n" + helloMessage(), left(deadline))) {
        return Answer::unknown;
    }
    return connection.waitReadable(left(deadline)) ? Answer::answered : Answer::silent;
}

} // namespace

std::optional<std::vector<SocketAddress>> localSockets(std::string_view addresses,
                                                       const std::string& runtimeDirectory) {
    std::vector<SocketAddress> sockets;
    for (const auto entry : split(addresses, ';')) {
        if (entry.empty()) {
            continue;
        }
        auto socket = unixSocket(entry, runtimeDirectory);
        if (!socket) {
            return std::nullopt;
        }
        sockets.push_back(*socket);
    }
    return sockets;
}

Answer check(std::chrono::milliseconds patience) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string runtimeDirectory = runtime != nullptr && runtime[0] == '/' ? runtime : "";
    const char* variable = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string addresses = variable != nullptr ? variable : "";
    if (addresses.empty()) {
        // The D-Bus library's own choice when the variable is not set, if it is there.
        struct stat status {};
        const std::string bus = runtimeDirectory + "/bus";
        if (runtimeDirectory.empty() || ::stat(bus.c_str(), &status) != 0 ||
            !S_ISSOCK(status.st_mode)) {
            return Answer::unknown;
        }
        addresses = "unix:path=" + bus;
    }
    const auto sockets = localSockets(addresses, runtimeDirectory);
    if (!sockets) {
        return Answer::unknown;
    }
    for (const auto& socket : *sockets) {
        const auto connection = LocalSocketConnection::connect(socket);
        if (!connection) {
            continue;
        }
        return converse(*connection, patience);
    }
    return sockets->empty() ? Answer::unknown : Answer::absent;
}

} // namespace quorvane::SessionBusProbe
