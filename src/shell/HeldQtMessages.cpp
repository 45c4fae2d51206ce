#include "HeldQtMessages.h"

#include <QString>

#include <cstring>
#include <mutex>
#include <vector>

namespace quorvane {

namespace {

struct Held {
    QtMsgType type;
    // Category names are string literals, which live as long as the program.
    const char* category;
    QString message;
};

// Qt takes a plain function as its message handler, so what it holds must be reachable without
// an object.
struct Store {
    std::mutex mutex;
    QtMessageHandler previous = nullptr;
    std::vector<Held> messages;
};

Store& store() {
    static Store instance;
    return instance;
}

void passOn(QtMessageHandler handler, const std::vector<Held>& messages) {
    for (const auto& held : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category);
        handler(held.type, context, held.message);
    }
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    auto& held = store();
    std::unique_lock lock(held.mutex);
    held.messages.push_back({type, context.category, message});
    if (type != QtFatalMsg) {
        return;
    }
    // Qt ends the program once this returns: whatever explains it is shown first.
    std::vector<Held> messages;
    messages.swap(held.messages);
    const QtMessageHandler previous = held.previous;
    lock.unlock();
    passOn(previous, messages);
}

bool aboutPlatforms(const Held& held) {
    return held.category != nullptr && std::strncmp(held.category, "qt.qpa", 6) == 0;
}

} // namespace

HeldQtMessages::HeldQtMessages() {
    auto& held = store();
    std::lock_guard lock(held.mutex);
    held.previous = qInstallMessageHandler(hold);
}

HeldQtMessages::~HeldQtMessages() {
    auto& held = store();
    std::vector<Held> messages;
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard lock(held.mutex);
        previous = held.previous;
        qInstallMessageHandler(previous);
        messages.swap(held.messages);
    }
    passOn(previous, messages);
}

void HeldQtMessages::dropPlatformMessages() {
    auto& held = store();
    std::lock_guard lock(held.mutex);
    std::erase_if(held.messages, aboutPlatforms);
}

} // namespace quorvane
