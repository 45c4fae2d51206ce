// Launches the real program on the offscreen platform, with its home, XDG directories and
// runtime directory in a private temporary directory.
#include "platform/defaults/UserDefaults.h"
#include "platform/localsocket/LocalSocketConnection.h"
#include "shell/InstanceAddress.h"
#include "state/HistoryStore.h"
#include "state/SettingsStore.h"
#include "support/LoopbackServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using namespace std::chrono_literals;

class QuorvaneAppProcessTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (const auto& [name, folder] : {std::pair{"HOME", "home"},
                                           {"XDG_CONFIG_HOME", "config"},
                                           {"XDG_DATA_HOME", "data"},
                                           {"XDG_CACHE_HOME", "cache"},
                                           {"XDG_STATE_HOME", "state"},
                                           {"XDG_RUNTIME_DIR", "run"},
                                           {"TMPDIR", "tmp"}}) {
            const QString path = root.path() + "/" + folder;
            makePrivateFolder(path);
            environment.insert(name, path);
        }
        environment.remove("THRIM_SELFTEST");
        environment.remove("SENTRY_DSN");
    }

    void TearDown() override {
        for (auto* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        for (const int connection : accepted) {
            ::close(connection);
        }
    }

    static void makePrivateFolder(const QString& path) {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    }

    void start(QProcess& process, const QStringList& arguments = {}) {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(QUORVANE_APP_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    InstanceAddress address() const {
        return InstanceAddress(environment.value("XDG_RUNTIME_DIR").toStdString());
    }

    // Whether a copy listens; the probe sends nothing, so it toggles nothing.
    bool listening() const {
        const auto socket = address().socket();
        return socket.address && LocalSocketConnection::connect(*socket.address).has_value();
    }

    bool waitUntilListening() {
        for (int i = 0; i < 300 && first.state() == QProcess::Running; ++i) {
            if (listening()) {
                return true;
            }
            first.waitForFinished(50);
        }
        return false;
    }

    // Whether the first copy's event loop runs: only from there does it drop a client that
    // sends a line longer than any it accepts.
    bool waitUntilServing() {
        const auto socket = address().socket();
        auto client =
            socket.address ? LocalSocketConnection::connect(*socket.address) : std::nullopt;
        if (!client || !client->writeAll(std::string(1024, 'x'), std::chrono::seconds(1))) {
            return false;
        }
        QElapsedTimer timer;
        timer.start();
        std::string ignored;
        while (timer.elapsed() < 20000) {
            if (client->readAvailable(ignored) == LocalSocketConnection::ReadStatus::closed) {
                return true;
            }
            first.waitForFinished(10);
        }
        return false;
    }

    // A session bus that takes every connection and never answers: the listening socket, whose
    // backlog takes the connections, at the address the program is given. A name in the abstract
    // namespace, not a path under the runtime folder: that path is too long for a socket address
    // where the temporary folder is deep.
    int silentBus() {
        const std::string bus = "quorvane-silent-bus-" + std::to_string(::getpid());
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        bus.copy(name.sun_path + 1, std::min(bus.size(), sizeof name.sun_path - 1));
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bus.size());
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&name), length) != 0 ||
            ::listen(listener, 8) != 0) {
            ::close(listener);
            return -1;
        }
        environment.insert("DBUS_SESSION_BUS_ADDRESS",
                           QString::fromStdString("unix:abstract=" + bus));
        return listener;
    }

    // Whether a client connects to the listener while the first copy runs; the connection is
    // taken and kept open, unanswered.
    bool waitForConnection(int listener) {
        for (int i = 0; i < 400 && first.state() != QProcess::NotRunning; ++i) {
            pollfd waiting{.fd = listener, .events = POLLIN, .revents = 0};
            if (::poll(&waiting, 1, 50) == 1) {
                accepted.push_back(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
                return true;
            }
        }
        return false;
    }

    // A second launch that hands over: it ends well within its patience, with status 0.
    void expectHandOver() {
        start(second);
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(first.state(), QProcess::Running);
    }

    QTemporaryDir root;
    QProcessEnvironment environment;
    QProcess first;
    QProcess second;
    std::vector<int> accepted;
};

TEST_F(QuorvaneAppProcessTest, SecondLaunchHandsOverAndExitsZero) {
    start(first);
    ASSERT_TRUE(waitUntilListening());
    expectHandOver();
}

// The hand-over happens before the program loads Qt: a launch that cannot reach any display
// still hands over, where building the application would have failed.
TEST_F(QuorvaneAppProcessTest, HandOverNeedsNoWindowSystem) {
    start(first);
    ASSERT_TRUE(waitUntilListening());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    expectHandOver();
}

TEST_F(QuorvaneAppProcessTest, RuntimeFolderTooLongForASocketPathStillHandsOver) {
    const QString runtime = root.path() + "/" + QString(120, 'r');
    makePrivateFolder(runtime);
    environment.insert("XDG_RUNTIME_DIR", runtime);
    start(first);
    ASSERT_TRUE(waitUntilListening());
    expectHandOver();
}

TEST_F(QuorvaneAppProcessTest, EmptyLockFileDoesNotBlockTheLaunch) {
    QFile lock(QString::fromStdString(address().lockFilePath()));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();

    start(first);
    ASSERT_TRUE(waitUntilListening()) << "the launch gave up on the empty lock";
    expectHandOver();
}

TEST_F(QuorvaneAppProcessTest, LaunchAfterACrashTakesOver) {
    start(first);
    ASSERT_TRUE(waitUntilListening());
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(5000));
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(address().lockFilePath())));

    // The new launch finds the dead run's lock and keeps running as the one copy.
    start(first);
    ASSERT_TRUE(waitUntilListening());
    EXPECT_FALSE(first.waitForFinished(1000));
    expectHandOver();
}

TEST_F(QuorvaneAppProcessTest, TerminationSignalQuitsInOrderAndReleasesTheLock) {
    start(first);
    ASSERT_TRUE(waitUntilListening());
    ASSERT_TRUE(waitUntilServing());
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(address().lockFilePath())));
    EXPECT_FALSE(listening());
}

// A session bus that takes the connection and never answers holds start-up for its patience
// before the event loop; log-out's SIGTERM still ends the process, and the next launch is not
// locked out.
TEST_F(QuorvaneAppProcessTest, TerminationDuringStartUpEndsTheProcessAtOnce) {
    const int listener = silentBus();
    ASSERT_GE(listener, 0);
    start(first);
    // The start-up waits for the bus's answer from here on.
    ASSERT_TRUE(waitForConnection(listener));

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(5000)) << "SIGTERM did not end the waiting start-up";
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
    ::close(listener);

    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    start(first);
    ASSERT_TRUE(waitUntilListening());
    EXPECT_FALSE(first.waitForFinished(1000));
}

TEST_F(QuorvaneAppProcessTest, DiagnosticModeRunsInItsOwnProcessBesideTheFirst) {
    start(first);
    ASSERT_TRUE(waitUntilListening());

    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(QUORVANE_APP_PATH), {QStringLiteral("--menuprobe")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    const auto report = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(report.contains("MENU items=Open Quorvane|Settings…|Check for Updates…|---|Quit "
                                "Quorvane count=5"))
        << report.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

// Launches on a profile that another copy shares or that was damaged, and launches that must
// say what went wrong: each through the real program.
class QuorvaneAppProfileTest : public QuorvaneAppProcessTest {
protected:
    void SetUp() override {
        QuorvaneAppProcessTest::SetUp();
        server.post(
            "/v1/chat/completions", [this](const httplib::Request&, httplib::Response& response) {
                std::unique_lock lock(mutex);
                const int number = ++arrived;
                changed.notify_all();
                changed.wait_for(lock, 30s, [this] { return arrived >= answerAfter || released; });
                response.set_content(R"({"choices":[{"message":{"role":"assistant","content":)"
                                     R"("Rewritten prompt )" +
                                         std::to_string(number) + R"("}}]})",
                                     "application/json");
            });
    }

    void TearDown() override {
        release();
        QuorvaneAppProcessTest::TearDown();
    }

    std::filesystem::path settingsFile() const {
        return std::filesystem::path(environment.value("XDG_CONFIG_HOME").toStdString()) /
               "Quorvane" / "defaults.json";
    }

    // A returning user whose provider is the custom one, on the loopback server.
    void useLoopbackProvider() {
        UserDefaults defaults(settingsFile());
        defaults.setBool(SettingsKey::hasCompletedOnboarding, true);
        defaults.setString(SettingsKey::activeProvider, "custom");
        defaults.setString(SettingsKey::activeModel, "test-model");
        defaults.setString(SettingsKey::customBaseURL, server.baseUrl() + "/v1");
        environment.insert("THRIM_CUSTOM_API_KEY", "sk-test");
    }

    std::vector<HistoryItem> storedHistory() const {
        UserDefaults defaults(settingsFile());
        return HistoryStore(defaults).load();
    }

    // Starts the program with its standard error kept apart for the test to read.
    void run(QProcess& process, const QStringList& arguments) {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(QUORVANE_APP_PATH), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Waits for the process to end; its standard error.
    static std::string finished(QProcess& process) {
        EXPECT_TRUE(process.waitForFinished(30000));
        return QString::fromUtf8(process.readAllStandardError()).toStdString();
    }

    // Starting the program says in one line that it needs a display and fails, as a showcase
    // does; the diagnostic modes that open no window run. Neither Qt's complaints about the
    // platforms it tried nor its advice to reinstall are shown.
    void expectOnlyTheModesThatNeedNoWindowRun() {
        const std::string noDisplay = "Quorvane needs a graphical session (no display found).\n";
        const struct {
            QStringList arguments;
            int exitCode;
            std::string report;
        } cases[] = {
            {{}, 1, noDisplay},
            {{QStringLiteral("--showcase")}, 1, noDisplay},
            {{QStringLiteral("--menuprobe")}, 0, "MENU items="},
            {{QStringLiteral("--clarifytest")}, 0, "PARSED_QUESTIONS=3"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.arguments.join(' ').toStdString());
            run(first, c.arguments);
            const std::string errors = finished(first);
            EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(first.exitCode(), c.exitCode);
            if (c.exitCode == 1) {
                EXPECT_EQ(errors, noDisplay);
            }
            EXPECT_THAT(errors, testing::HasSubstr(c.report));
            EXPECT_THAT(errors, testing::Not(testing::HasSubstr("qt.qpa")));
            EXPECT_THAT(errors, testing::Not(testing::HasSubstr("Reinstalling")));
        }
    }

    bool waitForRequests(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, [&] { return arrived >= count; });
    }

    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    // The log the program writes where there is no journal; nothing to read when there is one.
    std::optional<std::string> logged() const {
        if (std::filesystem::exists("/run/systemd/journal/socket")) {
            return std::nullopt;
        }
        QFile log(environment.value("XDG_STATE_HOME") + "/Quorvane/quorvane.log");
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }

    test::LoopbackServer server;
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    // Every request is held until this many have come, or until released.
    int answerAfter = std::numeric_limits<int>::max();
    bool released = false;
};

// Two copies (here two diagnostic runs, as a second session would be) each finish a request on
// one profile: each adds its item to the history as stored then, not to what it read at start.
TEST_F(QuorvaneAppProfileTest, TwoCopiesOnOneProfileKeepBothHistoryItems) {
    useLoopbackProvider();
    // Both have started and read the history before either saves.
    answerAfter = 2;
    run(first, {QStringLiteral("--selftest")});
    run(second, {QStringLiteral("--selftest")});
    EXPECT_THAT(finished(first), testing::HasSubstr("SELFTEST_OK"));
    EXPECT_THAT(finished(second), testing::HasSubstr("SELFTEST_OK"));

    std::vector<std::string> outputs;
    for (const auto& item : storedHistory()) {
        outputs.push_back(item.output);
    }
    EXPECT_THAT(outputs, testing::UnorderedElementsAre("Rewritten prompt 1", "Rewritten prompt 2"));
}

TEST_F(QuorvaneAppProfileTest, AHistoryClearedByAnotherCopyStaysClearedAfterThisOneSaves) {
    useLoopbackProvider();
    {
        UserDefaults defaults(settingsFile());
        HistoryStore(defaults).add({Uuid::random(), "old draft", "old result", Preset::general,
                                    ProviderID::custom, std::chrono::system_clock::now()});
    }
    run(first, {QStringLiteral("--selftest")});
    ASSERT_TRUE(waitForRequests(1));
    // The other copy: this test's process, clearing the history while the first one waits.
    {
        UserDefaults defaults(settingsFile());
        HistoryStore(defaults).clear();
    }
    release();
    EXPECT_THAT(finished(first), testing::HasSubstr("SELFTEST_OK"));

    const auto history = storedHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.front().output, "Rewritten prompt 1");
}

// A copy that is stopped or hung takes the launch's request and never answers: the launch says
// so and fails, instead of exiting 0 with nothing shown.
TEST_F(QuorvaneAppProfileTest, ALaunchBesideAStoppedCopySaysItDoesNotAnswer) {
    start(first);
    ASSERT_TRUE(waitUntilListening());
    ASSERT_TRUE(waitUntilServing());
    ::kill(static_cast<pid_t>(first.processId()), SIGSTOP);

    run(second, {});
    const std::string errors = finished(second);
    ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(errors, "Quorvane is running but does not answer.\n");
    if (const auto log = logged()) {
        EXPECT_THAT(*log, testing::HasSubstr("Quorvane is running but does not answer."));
    }
    // Running again, the copy answers the next launch.
    expectHandOver();
}

// A runtime folder that is not the user's own private folder is left as it is, and every launch
// meets in the one fixed private folder instead.
TEST_F(QuorvaneAppProfileTest, ARuntimeFolderThatIsNotPrivateIsReplacedByOneFixedFolder) {
    const QString fixed = environment.value("TMPDIR") + "/quorvane-" + QString::number(::geteuid());
    const QString real = root.path() + "/real-run";
    makePrivateFolder(real);
    const QString shared = root.path() + "/shared-run";
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    const QString foreign = root.path() + "/foreign-run";
    makePrivateFolder(foreign);
    const bool otherUsers = ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0;
    QStringList folders{shared};
    folders << (otherUsers ? QStringList{foreign} : QStringList{});
    const QString link = root.path() + "/linked-run";
    ASSERT_TRUE(QFile::link(real, link));
    folders << link;

    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        QFileInfo before(folder);
        const auto modeBefore = before.permissions();
        environment.insert("XDG_RUNTIME_DIR", folder);
        start(first);
        const InstanceAddress fixedAddress(fixed.toStdString());
        bool listening = false;
        for (int i = 0; i < 300 && !listening && first.state() == QProcess::Running; ++i) {
            const auto socket = fixedAddress.socket();
            listening = socket.address && LocalSocketConnection::connect(*socket.address);
            first.waitForFinished(50);
        }
        ASSERT_TRUE(listening) << "not listening in " << fixed.toStdString();
        expectHandOver();
        EXPECT_EQ(QFileInfo(folder).permissions(), modeBefore);
        EXPECT_FALSE(QFileInfo::exists(folder + "/quorvane.lock"));
        const auto leftBehind =
            QDir(environment.value("TMPDIR")).entryList({QStringLiteral("quorvane-*")}, QDir::Dirs);
        EXPECT_EQ(leftBehind, QStringList{QFileInfo(fixed).fileName()});
        first.kill();
        first.waitForFinished(5000);
    }
}

// Nothing waits on a silent session bus past its patience: the copy runs without the bus, and
// later launches reach it.
TEST_F(QuorvaneAppProfileTest, ASilentSessionBusHoldsStartUpOnlyForItsPatience) {
    const int listener = silentBus();
    ASSERT_GE(listener, 0);
    start(first);
    ASSERT_TRUE(waitUntilListening());
    ASSERT_TRUE(waitUntilServing()) << "the event loop never ran";
    expectHandOver();
    ::close(listener);
}

TEST_F(QuorvaneAppProfileTest, ASettingsFileNestedFarTooDeepIsSetAsideAndTheProgramRuns) {
    const std::string deep =
        R"({"quorvane.audience": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    std::filesystem::create_directories(settingsFile().parent_path());
    std::ofstream(settingsFile()) << deep;

    start(first);
    ASSERT_TRUE(waitUntilListening());
    expectHandOver();
    std::ifstream kept(settingsFile().string() + ".corrupt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), deep);
}

TEST_F(QuorvaneAppProfileTest, ABadByteInOneSettingCostsOnlyThatSetting) {
    std::filesystem::create_directories(settingsFile().parent_path());
    std::ofstream(settingsFile()) << "{\"quorvane.hasCompletedOnboarding\": true, "
                                     "\"quorvane.audience\": \"stu\xff"
                                     "dents\"}";

    start(first);
    ASSERT_TRUE(waitUntilListening());
    expectHandOver();
    EXPECT_FALSE(std::filesystem::exists(settingsFile().string() + ".corrupt"));
    EXPECT_EQ(UserDefaults(settingsFile()).boolValue(SettingsKey::hasCompletedOnboarding), true);
    if (const auto log = logged()) {
        EXPECT_THAT(*log, testing::HasSubstr("repaired the value of quorvane.audience"));
    }
}

// A diagnostic run that a signal ends did not succeed: its status says which signal, as a shell
// reports it, and no report of success follows.
TEST_F(QuorvaneAppProfileTest, ASignalDuringADiagnosticRunEndsItWithoutSuccess) {
    useLoopbackProvider();
    run(first, {QStringLiteral("--selftest")});
    ASSERT_TRUE(waitForRequests(1));
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    const std::string errors = finished(first);
    release();

    const bool byStatus =
        first.exitStatus() == QProcess::NormalExit && first.exitCode() == 128 + SIGTERM;
    EXPECT_TRUE(byStatus || first.exitStatus() == QProcess::CrashExit)
        << "exit code " << first.exitCode();
    EXPECT_THAT(errors, testing::Not(testing::HasSubstr("SELFTEST")));
}

TEST_F(QuorvaneAppProfileTest, WithoutADisplayOnlyTheModesThatNeedNoWindowRun) {
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    expectOnlyTheModesThatNeedNoWindowRun();
}

// A display that is named but does not answer is no display either, whichever platforms the
// user asked Qt for.
TEST_F(QuorvaneAppProfileTest, WithADisplayThatDoesNotAnswerOnlyTheModesThatNeedNoWindowRun) {
    // No X server runs at this number; the servers tests start take small ones.
    environment.insert("DISPLAY", ":65000");
    environment.remove("WAYLAND_DISPLAY");
    for (const char* platforms : {"", "xcb"}) {
        SCOPED_TRACE(platforms);
        if (platforms[0] == '\0') {
            environment.remove("QT_QPA_PLATFORM");
        } else {
            environment.insert("QT_QPA_PLATFORM", platforms);
        }
        expectOnlyTheModesThatNeedNoWindowRun();
    }
}

} // namespace
} // namespace quorvane
