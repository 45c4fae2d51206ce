/*
 * Finds where the single running copy keeps its lock file and socket, and sends that copy the
 * reopen request. runtimeDirectory uses $XDG_RUNTIME_DIR only when isPrivateFolder accepts it, and
 * otherwise a per-user folder that preparePrivateFolder creates and checks again. The lock path
 * and the socket both come from the directory passed to the constructor.
 */
#include "shell/InstanceAddress.h"

#include "platform/localsocket/LocalSocketConnection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace quorvane {

namespace {

std::string temporaryDirectory() {
    const char* variable = std::getenv("TMPDIR");
    // An unset or relative TMPDIR falls back to /tmp.
    std::string path = variable != nullptr && variable[0] == '/' ? variable : "/tmp";
    // Trailing slashes are trimmed but a lone "/" is kept, so "/tmp//" becomes "/tmp".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::string InstanceAddress::runtimeDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && isPrivateFolder(runtime)) {
        return runtime;
    }
    return fallbackDirectory();
}

std::string InstanceAddress::fallbackDirectory() {
    // Example: euid 1000 with TMPDIR unset gives "/tmp/quorvane-1000".
    return temporaryDirectory() + "/quorvane-" + std::to_string(::geteuid());
}

bool InstanceAddress::isPrivateFolder(const std::string& path) {
    struct stat status {};
    // lstat makes a link to a folder fail S_ISDIR, and any group or other bit fails the check.
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::error_code InstanceAddress::preparePrivateFolder(const std::string& path) {
    // On EEXIST the existing folder passes only if it is already private.
    if (::mkdir(path.c_str(), S_IRWXU) == 0) {
        // Ours, just made: the umask may have taken bits away that the owner needs.
        ::chmod(path.c_str(), S_IRWXU);
    } else if (errno != EEXIST) {
        return {errno, std::generic_category()};
    }
    if (!isPrivateFolder(path)) {
        return std::make_error_code(std::errc::permission_denied);
    }
    return {};
}

InstanceAddress::InstanceAddress(std::string directory)
    : directory_(std::move(directory))
    , socket_(SocketAddress::inDirectory(directory_, "quorvane.socket")) {}

std::string InstanceAddress::lockFilePath() const {
    return directory_ + "/quorvane.lock";
}

InstanceAddress::HandOver InstanceAddress::sendReopen(std::chrono::milliseconds patience) const {
    if (!socket_.address) {
        return HandOver::noCopy;
    }
    const auto connection = LocalSocketConnection::connect(*socket_.address);
    if (!connection || !connection->writeAll(reopenMessage, std::chrono::seconds(1))) {
        return HandOver::noCopy;
    }
    // A stopped or hung copy still takes the connection (the kernel queues it) and the line
    // (the socket buffers it): only its answer says that it runs.
    const auto answer = connection->readLine(patience);
    // An empty line or a timeout also counts as unanswered.
    return answer.text == acknowledgement ? HandOver::answered : HandOver::unanswered;
}

} // namespace quorvane
