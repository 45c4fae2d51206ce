#include "shell/SingleInstance.h"

#include "engine/Log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace quorvane {

namespace {

// The lock and the socket live only in a private folder of this user's: in one that another
// user owns, that others may enter, or that is a link to elsewhere, they could take the lock away
// or put a socket of their own in its place. Such a folder is not used, and not changed either:
// the lock goes to the one fixed folder that every launch of this user looks in
// (InstanceAddress::runtimeDirectory() does the same choice). Empty when that one is not
// usable either.
std::string resolvedDirectory(const QString& directory) {
    std::string wanted = directory.toStdString();
    if (wanted.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        wanted = runtime != nullptr && runtime[0] == '/' ? runtime : "";
    }
    std::string fallback = InstanceAddress::fallbackDirectory();
    if (!wanted.empty() && wanted != fallback) {
        if (InstanceAddress::isPrivateFolder(wanted)) {
            return wanted;
        }
        Log::app().error("SingleInstance: {} is not a private folder of this user's own; the "
                         "lock and the socket are kept in {} instead",
                         wanted, fallback);
    }
    if (const auto error = InstanceAddress::preparePrivateFolder(fallback)) {
        Log::app().error("SingleInstance: cannot keep the lock in {} ({}); later launches will "
                         "not find this copy",
                         fallback, error.message());
        return {};
    }
    return fallback;
}

// A later launch sends one short line; a client that sends more than this without ending a line
// is not one of ours, and is dropped rather than buffered without end.
constexpr std::size_t longestLine = 256;

} // namespace

struct SingleInstance::Client {
    LocalSocketConnection connection;
    std::string pending;
};

SingleInstance::SingleInstance(const QString& directory, QObject* parent)
    : QObject(parent)
    , address_(resolvedDirectory(directory))
    , lock_(QString::fromStdString(address_.lockFilePath())) {
    // The lock is held for the whole run, so its age says nothing; only a dead owner makes it
    // stale.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::acquire(std::chrono::milliseconds patience) {
    if (address_.directory().empty()) {
        // Nowhere to keep the lock: this copy still runs, alone as far as it can tell.
        return Role::primary;
    }
    // tryLock removes a lock whose process is gone before taking it.
    if (lock_.tryLock(0)) {
        return becomePrimary();
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        // Without anywhere to keep the lock this copy still runs; later launches may not find it.
        Log::app().error("SingleInstance: cannot take the lock {} (QLockFile error {})",
                         address_.lockFilePath(), static_cast<int>(lock_.error()));
        return becomePrimary();
    }
    if (!lockNamesHolder()) {
        switch (address_.sendReopen()) {
        case InstanceAddress::HandOver::answered:
            return Role::handedOver;
        case InstanceAddress::HandOver::unanswered:
            return Role::unreachable;
        case InstanceAddress::HandOver::noCopy:
            if (replaceUnreadableLock()) {
                return becomePrimary();
            }
            break;
        }
    }
    return handOver(patience);
}

SingleInstance::Role SingleInstance::becomePrimary() {
    listen();
    return Role::primary;
}

// A copy writes the lock whole as it takes it, so one that names no holder (empty, or not in
// the lock's format) was left by something else, and the holder check of tryLock can never
// clear it.
bool SingleInstance::lockNamesHolder() const {
    qint64 pid = 0;
    QString host;
    QString application;
    return lock_.getLockInfo(&pid, &host, &application);
}

// With no copy answering either, a lock that names no holder is replaced. A copy that holds it
// keeps the file locked, from before it writes it to its end, and then the removal fails.
bool SingleInstance::replaceUnreadableLock() {
    if (!lock_.removeStaleLockFile() || !lock_.tryLock(0)) {
        return false;
    }
    Log::app().log("SingleInstance: replaced the unreadable lock {}", address_.lockFilePath());
    return true;
}

bool SingleInstance::listen() {
    const auto& socket = address_.socket();
    if (!socket.address) {
        Log::app().error("SingleInstance: no socket address in {}: {}", address_.directory(),
                         socket.error.message());
        return false;
    }
    if (const auto error = server_.listen(*socket.address)) {
        Log::app().error("SingleInstance: cannot listen at {}: {}", socket.address->describe(),
                         error.message());
        return false;
    }
    auto* notifier = new QSocketNotifier(server_.descriptor(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptClients);
    return true;
}

void SingleInstance::acceptClients() {
    for (auto& connection : server_.acceptWaiting()) {
        watch(std::move(connection));
    }
}

void SingleInstance::watch(LocalSocketConnection connection) {
    const int descriptor = connection.descriptor();
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    // The client lives as long as the notifier's handler; deleting the notifier ends both.
    auto client = std::make_shared<Client>(Client{std::move(connection), {}});
    const auto serve = [this, notifier, client] {
        if (!readClient(*client)) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    };
    connect(notifier, &QSocketNotifier::activated, notifier, serve);
    // Whatever the client sent before we looked is already waiting.
    serve();
}

bool SingleInstance::readClient(Client& client) {
    const auto status = client.connection.readAvailable(client.pending);
    std::size_t lineEnd = 0;
    while ((lineEnd = client.pending.find('\n')) != std::string::npos) {
        const bool reopen = std::string_view(client.pending).substr(0, lineEnd + 1) ==
                            InstanceAddress::reopenMessage;
        client.pending.erase(0, lineEnd + 1);
        if (reopen) {
            // The launch waits for this to know that the copy it reached runs; a launch that
            // left already costs nothing but the failed write.
            client.connection.writeAll(InstanceAddress::acknowledgement,
                                       std::chrono::milliseconds(100));
            emit reopenRequested();
        }
    }
    return status == LocalSocketConnection::ReadStatus::open &&
           client.pending.size() <= longestLine;
}

SingleInstance::Role SingleInstance::handOver(std::chrono::milliseconds patience) const {
    // The first copy may hold the lock a moment before it listens; keep trying until patience
    // runs out. One that takes the request but does not answer is stopped or hung.
    const QDeadlineTimer deadline(patience);
    do {
        switch (address_.sendReopen()) {
        case InstanceAddress::HandOver::answered:
            return Role::handedOver;
        case InstanceAddress::HandOver::unanswered:
            return Role::unreachable;
        case InstanceAddress::HandOver::noCopy:
            break;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return Role::unreachable;
}

} // namespace quorvane
