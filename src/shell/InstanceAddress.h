// Where the one running copy of the program keeps its lock and listens for later launches, and
// the lines those launches and the copy exchange. Free of Qt: a later launch works all of this out
// before it loads any Qt library (Launcher), and the running copy (SingleInstance) must find the
// same place.
#pragma once

#include "platform/localsocket/SocketAddress.h"

#include <chrono>
#include <string>
#include <string_view>
#include <system_error>

namespace quorvane {

class InstanceAddress {
public:
    static constexpr std::string_view reopenMessage = "reopen\n";
    // The running copy's answer to each reopen it reads.
    static constexpr std::string_view acknowledgement = "ok\n";
    // How long a launch waits for the answer before it takes the running copy for hung.
    static constexpr std::chrono::seconds answerPatience{2};
    // What a launch prints (and logs) when the running copy does not answer.
    static constexpr std::string_view unansweredMessage =
        "Quorvane is running but does not answer.";

    // $XDG_RUNTIME_DIR when it is this user's own private folder; otherwise one fixed folder per
    // user, "quorvane-" and the user's id under the temporary directory, so that every launch
    // looks in the same place. The folder need not exist yet.
    static std::string runtimeDirectory();
    // The fixed folder used when $XDG_RUNTIME_DIR is not the user's own private folder.
    static std::string fallbackDirectory();
    // A folder (not a link) that this user owns and nobody else may enter.
    static bool isPrivateFolder(const std::string& path);
    // Makes the folder (mode 0700) when it is missing; then whether it is a private folder of
    // this user's, or why not. An existing folder's mode is never changed.
    static std::error_code preparePrivateFolder(const std::string& path);

    explicit InstanceAddress(std::string directory);

    const std::string& directory() const { return directory_; }
    std::string lockFilePath() const;
    // The socket in the directory (an abstract name when its path is too long for a socket
    // address), or why there is none.
    const SocketAddress::Result& socket() const { return socket_; }

    enum class HandOver {
        // The running copy read the request and answered.
        answered,
        // No copy of this user's listens here.
        noCopy,
        // A copy took the connection but gave no answer in time: stopped or hung.
        unanswered,
    };
    // Tells the copy listening here to reopen, and waits up to `patience` for its answer.
    HandOver sendReopen(std::chrono::milliseconds patience = answerPatience) const;

private:
    std::string directory_;
    SocketAddress::Result socket_;
};

} // namespace quorvane
