/*
 * Binds the application's hot keys through the desktop portal's GlobalShortcuts interface over
 * D-Bus and turns its Activated signals into handler calls. Each change of the registrations runs
 * rebuildSession: the old session is closed, CreateSession is sent, its Response gives the session
 * handle, BindShortcuts sends the whole set, and that Response is reported per registration to the
 * observer. Only one request is awaited at a time, in pendingRequest_ and pendingKind_; stray
 * Responses and Activated signals are dropped by comparing paths with pendingRequest_ and
 * session_.
 */
#include "PortalHotkeyEventManager.h"

#include "KeySymbolTable.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <optional>

namespace {

// One element of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Writes the shortcut as one D-Bus structure, ID then properties; the order must match the reader
// below and the portal's (sa{sv}).
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// Lets QVariant::fromValue and qdbus_cast carry PortalShortcut; the macro must stand at global
// scope, hence between the two namespaces.
Q_DECLARE_METATYPE(PortalShortcut)

namespace quorvane {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The portal names a request ".../request/<sender>/<token>", the sender being our unique bus
// name without the colon and with dots as underscores.
QString senderPart(const QDBusConnection& bus) {
    // For example a base service ":1.42" gives "1_42".
    auto name = bus.baseService();
    if (name.startsWith(QLatin1Char(':'))) {
        name.remove(0, 1);
    }
    return name.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString objectPathText(const QVariant& value) {
    // Portals differ in whether they send handles as object paths or as strings.
    if (value.userType() == qMetaTypeId<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    return value.toString();
}

} // namespace

// The metatypes are registered before any call marshals a shortcut list. Activated is subscribed
// once for every session; onActivated keeps only the current one.
PortalHotkeyEventManager::PortalHotkeyEventManager(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus)) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    bus_.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                 SLOT(onActivated(QDBusMessage)));
}

// The pending request is dropped before the session is closed, so no Response slot stays
// connected.
PortalHotkeyEventManager::~PortalHotkeyEventManager() {
    forgetRequest();
    closeSession();
}

HotkeyStatus PortalHotkeyEventManager::installEventHandler(EventHandlerProc handler, void* userData,
                                                           std::optional<EventHandlerRef>& outRef) {
    outRef = handlers_.add(handler, userData);
    return HotkeyStatus::noError;
}

HotkeyStatus PortalHotkeyEventManager::registerEventHotKey(std::uint32_t keyCode,
                                                           std::uint32_t modifiers,
                                                           EventHotKeyID hotKeyID, std::uint32_t,
                                                           std::optional<EventHotKeyRef>& outRef) {
    // A key the table cannot name is refused at once, without taking a reference or touching the
    // session.
    const auto trigger = KeySymbolTable::portalTrigger(keyCode, modifiers);
    if (!trigger) {
        return HotkeyStatus::hotKeyInvalid;
    }
    // References start at 1 and are never reused, so shortcut IDs such as "hotkey-1" stay unique;
    // the options argument is ignored.
    const auto ref = nextRef_++;
    registrations_[ref] = {QStringLiteral("hotkey-%1").arg(ref), QString::fromStdString(*trigger),
                           hotKeyID};
    outRef = EventHotKeyRef{ref};
    // noError here means only accepted; the portal's answer reaches the observer later, once the
    // session has been rebuilt with this key in it.
    rebuildSession();
    return HotkeyStatus::noError;
}

HotkeyStatus PortalHotkeyEventManager::unregisterEventHotKey(EventHotKeyRef ref) {
    if (registrations_.erase(static_cast<std::uint64_t>(ref)) == 0) {
        return HotkeyStatus::invalidReference;
    }
    rebuildSession();
    return HotkeyStatus::noError;
}

HotkeyStatus PortalHotkeyEventManager::removeEventHandler(EventHandlerRef ref) {
    return handlers_.remove(ref) ? HotkeyStatus::noError : HotkeyStatus::invalidReference;
}

void PortalHotkeyEventManager::setRegistrationObserver(RegistrationObserver observer) {
    observer_ = std::move(observer);
}

// Forgetting the request first makes any Response still coming for the old session fall on
// nothing; with no registrations left, no new session is made.
void PortalHotkeyEventManager::rebuildSession() {
    forgetRequest();
    closeSession();
    if (!registrations_.empty()) {
        createSession();
    }
}

void PortalHotkeyEventManager::closeSession() {
    if (session_.isEmpty()) {
        return;
    }
    // Closed is unsubscribed before Close is sent, so the close asked for here does not reach
    // onSessionClosed and start a new session; the Close reply is not awaited.
    bus_.disconnect(portalService, session_, sessionInterface, QStringLiteral("Closed"), this,
                    SLOT(onSessionClosed(QDBusMessage)));
    bus_.asyncCall(
        QDBusMessage::createMethodCall(portalService, session_, sessionInterface, "Close"));
    session_.clear();
}

void PortalHotkeyEventManager::createSession() {
    // Both tokens come from one counter, so the first session uses "quorvane_request_1" and
    // "quorvane_session_2". The Response is subscribed before the call goes out.
    const auto token = nextToken("quorvane_request");
    expectResponse(RequestKind::createSession, token);
    const QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("session_handle_token"), nextToken("quorvane_session")}};
    sendRequest(QStringLiteral("CreateSession"), {options});
}

// Every registration is bound in one call, each with the same description and its own trigger as
// the preferred one; the empty string is the parent window argument.
void PortalHotkeyEventManager::bindShortcuts() {
    QList<PortalShortcut> shortcuts;
    for (const auto& [ref, registration] : registrations_) {
        shortcuts.push_back({registration.shortcutID,
                             {{QStringLiteral("description"), QStringLiteral("Show Quorvane")},
                              {QStringLiteral("preferred_trigger"), registration.trigger}}});
    }
    const auto token = nextToken("quorvane_request");
    expectResponse(RequestKind::bindShortcuts, token);
    const QVariantMap options{{QStringLiteral("handle_token"), token}};
    sendRequest(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts),
                 QString(), options});
}

// The path is predicted from the bus name and token: with ":1.42" and "quorvane_request_1" it is
// "/org/freedesktop/portal/desktop/request/1_42/quorvane_request_1". Any earlier pending request
// is forgotten first, so at most one Response slot is connected.
QString PortalHotkeyEventManager::expectResponse(RequestKind kind, const QString& token) {
    forgetRequest();
    pendingRequest_ =
        portalPath + QStringLiteral("/request/") + senderPart(bus_) + QLatin1Char('/') + token;
    pendingKind_ = kind;
    bus_.connect(portalService, pendingRequest_, requestInterface, QStringLiteral("Response"), this,
                 SLOT(onResponse(QDBusMessage)));
    return pendingRequest_;
}

void PortalHotkeyEventManager::forgetRequest() {
    if (pendingRequest_.isEmpty()) {
        return;
    }
    bus_.disconnect(portalService, pendingRequest_, requestInterface, QStringLiteral("Response"),
                    this, SLOT(onResponse(QDBusMessage)));
    pendingRequest_.clear();
}

void PortalHotkeyEventManager::sendRequest(const QString& method, const QVariantList& arguments) {
    auto call =
        QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments);
    // Copied now, so an error from a call that has since been superseded does not drop the newer
    // request.
    const auto request = pendingRequest_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, request](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // A portal without the interface, or none at all: stay silent, nothing fires.
                if (finished->isError() && pendingRequest_ == request) {
                    forgetRequest();
                }
            });
}

QString PortalHotkeyEventManager::nextToken(const char* prefix) {
    // Text such as "quorvane_request_3"; the counter grows with each token of either kind.
    return QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(nextToken_++);
}

void PortalHotkeyEventManager::onResponse(const QDBusMessage& message) {
    // Only the awaited request counts; a Response without both its status and results arguments is
    // ignored too.
    if (message.path() != pendingRequest_ || message.arguments().size() < 2) {
        return;
    }
    const auto kind = pendingKind_;
    // Forgotten before anything else, so a repeated Response on the same path is ignored, and
    // bindShortcuts below can await its own request.
    forgetRequest();
    // 1: the user said no; 2: the portal could not, or would not.
    const auto response = message.arguments().at(0).toUInt();
    // Any nonzero status refuses every registration at once.
    if (response != 0) {
        reportRefused();
        return;
    }
    const auto results = qdbus_cast<QVariantMap>(message.arguments().at(1));
    if (kind != RequestKind::createSession) {
        reportBound(results);
        return;
    }
    // The handle may come as an object path or a string; an empty or missing one counts as
    // refused.
    session_ = objectPathText(results.value(QStringLiteral("session_handle")));
    if (session_.isEmpty()) {
        reportRefused();
        return;
    }
    // The session is watched for Closed before the shortcuts are bound, so a close the portal
    // makes later rebuilds it.
    bus_.connect(portalService, session_, sessionInterface, QStringLiteral("Closed"), this,
                 SLOT(onSessionClosed(QDBusMessage)));
    bindShortcuts();
}

// The portal lists the shortcuts it bound; one it left out, or bound to no keys at all (its
// trigger taken by another application), does not fire. A portal that lists nothing is taken at
// its word.
void PortalHotkeyEventManager::reportBound(const QVariantMap& results) {
    if (!observer_) {
        return;
    }
    const auto listed = results.value(QStringLiteral("shortcuts"));
    std::optional<std::map<QString, QVariantMap>> bound;
    // When the results hold no "shortcuts" entry, bound stays unset and every registration is
    // reported as bound.
    if (listed.isValid()) {
        bound.emplace();
        for (const auto& shortcut : qdbus_cast<QList<PortalShortcut>>(listed)) {
            (*bound)[shortcut.id] = shortcut.properties;
        }
    }
    const auto trigger = QStringLiteral("trigger_description");
    // Copied: the observer may register anew, which changes the registrations.
    const auto registrations = registrations_;
    for (const auto& [ref, registration] : registrations) {
        bool held = true;
        if (bound) {
            const auto found = bound->find(registration.shortcutID);
            // Held when listed and either without a trigger description or with a non-empty one: a
            // listed shortcut whose description is "" is reported as hotKeyExists.
            held = found != bound->end() && (!found->second.contains(trigger) ||
                                             !found->second.value(trigger).toString().isEmpty());
        }
        observer_(EventHotKeyRef{ref}, held ? HotkeyStatus::noError : HotkeyStatus::hotKeyExists);
    }
}

// Reports hotKeyExists for each registration, iterating a copy for the same reason as reportBound.
void PortalHotkeyEventManager::reportRefused() {
    if (!observer_) {
        return;
    }
    const auto registrations = registrations_;
    for (const auto& [ref, registration] : registrations) {
        observer_(EventHotKeyRef{ref}, HotkeyStatus::hotKeyExists);
    }
}

void PortalHotkeyEventManager::onActivated(const QDBusMessage& message) {
    const auto arguments = message.arguments();
    // Activated carries the session handle and the shortcut ID first; signals of another session,
    // including one of ours already closed, are dropped.
    if (arguments.size() < 2 || session_.isEmpty() || objectPathText(arguments.at(0)) != session_) {
        return;
    }
    const auto shortcutID = arguments.at(1).toString();
    for (const auto& [ref, registration] : registrations_) {
        if (registration.shortcutID == shortcutID) {
            handlers_.dispatch(HotKeyPressedEvent{registration.hotKeyID});
            return;
        }
    }
}

// Only the current session's Closed counts: the session is forgotten and, if registrations remain,
// a new one is created and bound, whose outcome the observer then hears again.
void PortalHotkeyEventManager::onSessionClosed(const QDBusMessage& message) {
    if (message.path() != session_) {
        return;
    }
    bus_.disconnect(portalService, session_, sessionInterface, QStringLiteral("Closed"), this,
                    SLOT(onSessionClosed(QDBusMessage)));
    session_.clear();
    if (!registrations_.empty()) {
        createSession();
    }
}

} // namespace quorvane
