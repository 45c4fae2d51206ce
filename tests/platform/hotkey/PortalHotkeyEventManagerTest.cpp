/*
 * Drives a PortalHotkeyEventManager over a private D-Bus against FakePortal, a virtual object
 * registered as org.freedesktop.portal.Desktop on its own named connection. The fixture gives the
 * manager a second connection, an observer that records each (ref, status) answer and an event
 * handler that records pressed hotkey IDs. A test registers one combination, waits until
 * CreateSession and BindShortcuts have completed, then has the portal emit Activated or Closed
 * signals and checks which presses and answers follow. settle pumps the event loop for a fixed
 * time so that a test can show a message had no effect.
 */
#include "platform/hotkey/PortalHotkeyEventManager.h"

#include "support/PrivateBus.h"
#include "support/QtWaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>

// One element of the a(sa{sv}) lists the portal sends and receives.
struct TestShortcut {
    QString id;
    QVariantMap properties;
};

// Both operators marshal the struct as (sa{sv}); qDBusRegisterMetaType in SetUp needs them to
// exist for TestShortcut and its list.
QDBusArgument& operator<<(QDBusArgument& argument, const TestShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TestShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Lets bindResults wrap a QList<TestShortcut> in a QVariant.
Q_DECLARE_METATYPE(TestShortcut)

namespace quorvane {
namespace {

// How the portal answers BindShortcuts, as the desktops do: with the shortcuts it bound and the
// keys it bound them to, or without a list at all.
enum class Binding { withTrigger, withoutKeys, leftOut, unlisted };

// The portal side: answers CreateSession and BindShortcuts the way xdg-desktop-portal does, with
// the method's reply first and the Response signal on the request path after it.
class FakePortal final : public QDBusVirtualObject {
public:
    // bus_ carries only the signals sent outside a method call; replies go out on the connection
    // handleMessage receives.
    explicit FakePortal(QDBusConnection bus)
        : bus_(std::move(bus)) {}

    // When false, every member except Close gets an UnknownMethod error.
    bool supportsShortcuts = true;
    // The Response codes: 0 done, 1 the user said no, 2 refused otherwise.
    unsigned createResponse = 0;
    unsigned bindResponse = 0;
    // Chooses the shape of the BindShortcuts results, see bindResults.
    Binding binding = Binding::withTrigger;
    int sessionsCreated = 0;
    // Paths of every Close call; session holds only the latest session path, and boundShortcut and
    // boundTrigger the last shortcut in the last BindShortcuts array.
    QStringList closedSessions;
    QString session;
    QString boundTrigger;
    QString boundShortcut;

    QString introspect(const QString&) const override { return {}; }

    // Close is recorded under the path it was called on, the session path. Returning false for any
    // other member leaves the reply to Qt.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("Close")) {
            closedSessions << message.path();
            connection.send(message.createReply());
            return true;
        }
        if (!supportsShortcuts) {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                         QStringLiteral("no such interface")));
            return true;
        }
        // A unique name such as ":1.42" loses its leading character and has dots turned into
        // underscores, giving "1_42", which both the session and the request paths embed.
        const auto sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        if (message.member() == QLatin1String("CreateSession")) {
            const auto options = qdbus_cast<QVariantMap>(message.arguments().at(0));
            // The session path ends with the caller's own session_handle_token; bound() compares
            // the manager's session handle against it.
            session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                          .arg(sender, options.value("session_handle_token").toString());
            ++sessionsCreated;
            respond(message, connection, sender, options.value("handle_token").toString(),
                    createResponse, {{QStringLiteral("session_handle"), session}});
            return true;
        }
        if (message.member() == QLatin1String("BindShortcuts")) {
            // Argument 1 is the shortcut array and argument 3 the options; the loop overwrites
            // boundShortcut and boundTrigger, so with several entries only the last is kept.
            const auto& shortcuts = message.arguments().at(1).value<QDBusArgument>();
            shortcuts.beginArray();
            while (!shortcuts.atEnd()) {
                QVariantMap properties;
                shortcuts.beginStructure();
                shortcuts >> boundShortcut >> properties;
                shortcuts.endStructure();
                boundTrigger = properties.value("preferred_trigger").toString();
            }
            shortcuts.endArray();
            const auto options = qdbus_cast<QVariantMap>(message.arguments().at(3));
            respond(message, connection, sender, options.value("handle_token").toString(),
                    bindResponse, bindResults());
            return true;
        }
        return false;
    }

    // Activated is sent from the portal's root path with the session path and shortcut id as
    // arguments, so the manager has to match both itself to drop foreign activations.
    void activate(const QString& sessionPath, const QString& shortcut) {
        auto signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << shortcut
               << QVariant::fromValue<qulonglong>(0) << QVariantMap();
        bus_.send(signal);
    }

    // Closed is emitted on the current session's own path; the replacement test expects the
    // manager to open a new session in response.
    void closeSession() {
        bus_.send(QDBusMessage::createSignal(session,
                                             QStringLiteral("org.freedesktop.portal.Session"),
                                             QStringLiteral("Closed"))
                  << QVariantMap());
    }

private:
    // unlisted gives no "shortcuts" key at all, leftOut an empty list, and the other two the bound
    // shortcut with trigger_description "Ctrl+Shift+E" or an empty one; the status table counts
    // withTrigger and unlisted as bound and the rest as refused.
    QVariantMap bindResults() const {
        QList<TestShortcut> shortcuts;
        switch (binding) {
        case Binding::unlisted:
            return {};
        case Binding::leftOut:
            break;
        case Binding::withTrigger:
        case Binding::withoutKeys:
            shortcuts.push_back(
                {boundShortcut,
                 {{QStringLiteral("description"), QStringLiteral("Show Quorvane")},
                  {QStringLiteral("trigger_description"),
                   binding == Binding::withTrigger ? QStringLiteral("Ctrl+Shift+E") : QString()}}});
            break;
        }
        return {{QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}};
    }

    // The request path comes back as the method's reply, and only after it does the Response
    // signal on that path carry the response code and results.
    static void respond(const QDBusMessage& call, const QDBusConnection& connection,
                        const QString& sender, const QString& token, unsigned response,
                        const QVariantMap& results) {
        const auto request =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        connection.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        auto signal = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        connection.send(signal);
    }

    QDBusConnection bus_;
};

// userData must be the presses vector the fixture passes to installEventHandler.
HotkeyStatus countPress(const HotKeyPressedEvent& event, void* userData) {
    auto* presses = static_cast<std::vector<EventHotKeyID>*>(userData);
    presses->push_back(event.hotKeyID);
    return HotkeyStatus::noError;
}

testing::AssertionResult waitFor(const std::function<bool()>& done) {
    return test::qtWaitUntil(done);
}

// Waits a fixed 200 ms rather than for a condition, for checks that something did not happen.
void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

class PortalHotkeyEventManagerTest : public testing::Test {
protected:
    // Skips when no dbus-daemon address is available. The portal object and its metatypes are set
    // up before the manager exists, so the manager's first call finds a portal ready to answer.
    void SetUp() override {
        if (bus.address().isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is needed";
        }
        auto service = bus.connect(QStringLiteral("portal"));
        ASSERT_TRUE(service.isConnected());
        portal = std::make_unique<FakePortal>(service);
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                  portal.get(), QDBusConnection::SubPath));
        qDBusRegisterMetaType<TestShortcut>();
        qDBusRegisterMetaType<QList<TestShortcut>>();
        auto client = bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(client.isConnected());
        manager = std::make_unique<PortalHotkeyEventManager>(client);
        manager->setRegistrationObserver(
            [this](EventHotKeyRef ref, HotkeyStatus status) { answers.emplace_back(ref, status); });
        std::optional<EventHandlerRef> handler;
        manager->installEventHandler(&countPress, &presses, handler);
    }

    void TearDown() override {
        manager.reset();
        // Lets the last calls and signals be delivered, so no message is left queued in a
        // connection when it closes (libdbus would leak it).
        settle();
        // Both connections are dropped by name only after the manager is gone and pending traffic
        // has been delivered.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    // Code 14 is "e" and 0x0300 maps to Control plus Shift in the key table, hence the name; ID
    // {7, 1} is what presses records. A failed registration fails the EXPECT but still returns,
    // with an empty ref.
    std::optional<EventHotKeyRef> registerCommandShiftE() {
        std::optional<EventHotKeyRef> ref;
        EXPECT_EQ(manager->registerEventHotKey(14, 0x0300, {7, 1}, 0, ref), HotkeyStatus::noError);
        return ref;
    }

    // True once the manager's session handle equals the portal's latest session path and some
    // shortcut has been bound.
    testing::AssertionResult bound() {
        return waitFor([&] {
            return manager->sessionHandle() == portal->session && !portal->boundShortcut.isEmpty();
        });
    }

    test::PrivateBus bus;
    std::unique_ptr<FakePortal> portal;
    std::unique_ptr<PortalHotkeyEventManager> manager;
    std::vector<EventHotKeyID> presses;
    std::vector<std::pair<EventHotKeyRef, HotkeyStatus>> answers;
};

TEST_F(PortalHotkeyEventManagerTest, BindsTheCombinationAndDeliversActivations) {
    ASSERT_TRUE(registerCommandShiftE());
    ASSERT_TRUE(bound());
    EXPECT_EQ(portal->boundTrigger, QStringLiteral("CTRL+SHIFT+e"));

    portal->activate(portal->session, portal->boundShortcut);
    ASSERT_TRUE(waitFor([&] { return presses.size() == 1; }));
    EXPECT_EQ(presses[0], (EventHotKeyID{7, 1}));

    // Another session's or another shortcut's activations are not ours.
    portal->activate(QStringLiteral("/org/freedesktop/portal/desktop/session/x/y"),
                     portal->boundShortcut);
    portal->activate(portal->session, QStringLiteral("someone-else"));
    settle();
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(PortalHotkeyEventManagerTest, ASessionThePortalClosesIsReplaced) {
    ASSERT_TRUE(registerCommandShiftE());
    ASSERT_TRUE(bound());
    const auto first = portal->session;

    portal->closeSession();
    // A second CreateSession shows the manager reacted to Closed, and bound() then needs the
    // handle to match the new path.
    ASSERT_TRUE(waitFor([&] { return portal->sessionsCreated == 2 && bound(); }));
    EXPECT_NE(portal->session, first);

    // Waiting for one press and then settling shows the activation on the old session path was
    // dropped, not merely late.
    portal->activate(first, portal->boundShortcut);
    portal->activate(portal->session, portal->boundShortcut);
    ASSERT_TRUE(waitFor([&] { return presses.size() == 1; }));
    settle();
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(PortalHotkeyEventManagerTest, UnregisteringClosesTheSession) {
    const auto ref = registerCommandShiftE();
    ASSERT_TRUE(bound());
    const auto session = portal->session;

    // Unregistering the only hotkey closes the session and releases the ref, so the second call
    // reports invalidReference.
    EXPECT_EQ(manager->unregisterEventHotKey(*ref), HotkeyStatus::noError);
    ASSERT_TRUE(waitFor([&] { return portal->closedSessions.contains(session); }));
    EXPECT_TRUE(manager->sessionHandle().isEmpty());
    portal->activate(session, portal->boundShortcut);
    settle();
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(manager->unregisterEventHotKey(*ref), HotkeyStatus::invalidReference);
}

// Whether the portal bound the combination, refused it or bound it to no keys (its trigger held
// by another application), the registration hears it once the portal has answered.
TEST_F(PortalHotkeyEventManagerTest, TellsWhetherThePortalBoundTheCombination) {
    struct Case {
        const char* name;
        unsigned createResponse;
        unsigned bindResponse;
        Binding binding;
        HotkeyStatus told;
    };
    const Case cases[] = {
        {"bound", 0, 0, Binding::withTrigger, HotkeyStatus::noError},
        {"bound, the portal lists nothing", 0, 0, Binding::unlisted, HotkeyStatus::noError},
        {"bound to no keys", 0, 0, Binding::withoutKeys, HotkeyStatus::hotKeyExists},
        {"left out", 0, 0, Binding::leftOut, HotkeyStatus::hotKeyExists},
        {"the user said no", 0, 1, Binding::withTrigger, HotkeyStatus::hotKeyExists},
        {"no session", 2, 0, Binding::withTrigger, HotkeyStatus::hotKeyExists},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        portal->createResponse = c.createResponse;
        portal->bindResponse = c.bindResponse;
        portal->binding = c.binding;
        answers.clear();
        const auto ref = registerCommandShiftE();
        ASSERT_TRUE(ref);
        // The status comes later through the observer rather than from registerEventHotKey's
        // return value.
        EXPECT_TRUE(manager->confirmsLater());
        ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
        // Settling after the first answer lets a second answer for the same registration show up
        // in the size check.
        settle();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].first, *ref);
        EXPECT_EQ(answers[0].second, c.told);
        // The portal's settings and recorded state carry over between cases; unregistering here
        // starts each case from no hotkey.
        manager->unregisterEventHotKey(*ref);
    }
}

TEST_F(PortalHotkeyEventManagerTest, APortalWithoutTheInterfaceFailsSilently) {
    portal->supportsShortcuts = false;
    // Registration still succeeds and returns a ref, yet no session is created and no status is
    // reported.
    EXPECT_TRUE(registerCommandShiftE());
    settle();
    EXPECT_TRUE(manager->sessionHandle().isEmpty());
    EXPECT_EQ(portal->sessionsCreated, 0);

    std::optional<EventHotKeyRef> ref;
    // Code 10 has no keysym, so this registration fails at once with hotKeyInvalid and no ref.
    EXPECT_EQ(manager->registerEventHotKey(10, 0x0100, {7, 2}, 0, ref),
              HotkeyStatus::hotKeyInvalid);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(answers.empty()) << "no portal is no refusal";
}

} // namespace
} // namespace quorvane
