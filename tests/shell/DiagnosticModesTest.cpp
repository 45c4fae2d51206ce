// Every diagnostic mode as a real process: offscreen, with its own config,
// data, state and temporary directories, reading its report from standard error.
#include "engine/EnumTraits.h"
#include "engine/ProviderID.h"
#include "platform/defaults/UserDefaults.h"
#include "state/DeviceKey.h"
#include "state/KeyStore.h"
#include "state/SettingsStore.h"
#include "support/LoopbackServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;

// Collected from one child run. crashed is true for any exit that is not normal, including a kill
// after a timeout. report holds standard error only.
struct Outcome {
    int exitCode = -1;
    bool crashed = false;
    std::string report;
};

// One private set of directories for the child process and a loopback chat
// provider that it is configured to use as the custom provider.
class DiagnosticProcess {
public:
    // Each variable points at a directory under the temporary root, so the child reads and writes
    // only this test's files. The defaults file and key store written below use the same config
    // and data paths the child is given.
    DiagnosticProcess() {
        // The offscreen platform lets window-creating modes run without a display.
        environment_.insert("QT_QPA_PLATFORM", "offscreen");
        environment_.insert("HOME", path("home"));
        environment_.insert("XDG_CONFIG_HOME", path("config"));
        environment_.insert("XDG_DATA_HOME", path("data"));
        environment_.insert("XDG_STATE_HOME", path("state"));
        environment_.insert("TMPDIR", path("tmp"));
        // Inherited values would change what a mode does. A DSN would give the sentry test a host,
        // THRIM_SELFTEST would start the self-test, and a proxy could route the loopback
        // provider's requests elsewhere.
        for (const char* name : {"SENTRY_DSN", "THRIM_SELFTEST", "https_proxy", "HTTPS_PROXY",
                                 "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
            environment_.remove(name);
        }
        // Every provider's key variables are cleared, so the key probe sees only a stored key or a
        // variable that a test inserts itself.
        for (const auto& [id, raw] : EnumTraits<ProviderID>::cases) {
            for (const std::string& name : environmentVariableNames(id)) {
                environment_.remove(QString::fromStdString(name));
            }
        }
        // The handler uses requestCount_, respond_ and reply_. These are members declared before
        // the constructor body runs, so they already exist when the server can call it.
        server_.post(
            "/v1/chat/completions", [this](const httplib::Request&, httplib::Response& response) {
                // The index is taken before the respond_ check, so every request is counted
                // whichever way it is answered. The post-increment gives 0 to the first request.
                const int index = requestCount_++;
                if (respond_) {
                    respond_(response);
                    return;
                }
                // Builds a minimal chat-completions body whose single choice carries reply_(index)
                // as the assistant content.
                response.set_content(
                    nlohmann::json{
                        {"choices",
                         {{{"message", {{"role", "assistant"}, {"content", reply_(index)}}}}}}}
                        .dump(),
                    "application/json");
            });
        // Written into the config home the child reads, so the child uses the custom provider at
        // this server with model test-model.
        UserDefaults defaults(configHome() / "Quorvane" / "defaults.json");
        defaults.setString(SettingsKey::activeProvider, "custom");
        defaults.setString(SettingsKey::activeModel, "test-model");
        defaults.setString(SettingsKey::customBaseURL, server_.baseUrl() + "/v1");
        // Stores the key under data/Quorvane, the same place the child's XDG_DATA_HOME points at.
        // The self-test's error case later blanks it.
        keys().setKey("sk-test", ProviderID::custom);
    }

    fs::path root() const { return fs::path(directory_.path().toStdString()); }
    fs::path configHome() const { return root() / "config"; }
    fs::path tmp() const { return root() / "tmp"; }
    // A new KeyStore over the same directory each call. Keys set through it are on disk for the
    // next child run.
    KeyStore keys() const { return KeyStore(root() / "data" / "Quorvane"); }
    QProcessEnvironment& environment() { return environment_; }
    // Read after a run to check that the child really reached the loopback provider.
    int requestCount() const { return requestCount_; }

    // The provider's reply to the request with this index (0 first).
    void replyWith(std::function<std::string(int)> reply) { reply_ = std::move(reply); }
    // Writes every response whole instead: status, headers and body.
    void respondWith(std::function<void(httplib::Response&)> respond) {
        respond_ = std::move(respond);
    }

    // Runs one mode to completion with the prepared environment, waiting up to 60 seconds.
    Outcome run(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(QStringLiteral(QUORVANE_BINARY), arguments);
        EXPECT_TRUE(process.waitForStarted());
        const bool finished = process.waitForFinished(60000);
        EXPECT_TRUE(finished) << "still running: " << arguments.join(' ').toStdString();
        // A child still running after the timeout is killed and reaped before the QProcess goes
        // out of scope. Its outcome then reads as crashed.
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        return {process.exitCode(), process.exitStatus() != QProcess::NormalExit,
                process.readAllStandardError().toStdString()};
    }

    // Starts a mode that keeps running, waits for count lines, then ends it.
    std::string runUntilLines(const QStringList& arguments, int count) {
        // Reads standard error as lines, because the showcase prints a window line as each window
        // opens and never exits by itself.
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.setReadChannel(QProcess::StandardError);
        process.start(QStringLiteral(QUORVANE_BINARY), arguments);
        // Qt's own warnings share the stream; only the report lines count.
        std::string report;
        int lines = 0;
        // canReadLine is checked before waiting, so lines already buffered are used up without
        // blocking. The loop ends when count report lines have arrived or no data comes for 30
        // seconds.
        while (lines < count && (process.canReadLine() || process.waitForReadyRead(30000))) {
            while (lines < count && process.canReadLine()) {
                const std::string line = process.readLine().toStdString();
                // Only lines that start with WINDOW_ID: are counted and kept. Any other text on
                // the stream is skipped.
                if (line.starts_with("WINDOW_ID:")) {
                    report += line;
                    ++lines;
                }
            }
        }
        // Still running after its lines shows the mode did not exit early; it is then killed and
        // reaped.
        EXPECT_EQ(process.state(), QProcess::Running) << "the showcase keeps running";
        process.kill();
        process.waitForFinished();
        return report;
    }

    // Reads the active provider the child left on disk. It returns "nil" when none is stored.
    std::string storedProvider() const {
        return UserDefaults(configHome() / "Quorvane" / "defaults.json")
            .stringValue(SettingsKey::activeProvider)
            .value_or("nil");
    }

private:
    // Creates the directory as a side effect, so every path handed to the child already exists.
    QString path(const char* name) const {
        fs::create_directories(root() / name);
        return QString::fromStdString((root() / name).string());
    }

    // Everything the child writes lives under this directory, so each DiagnosticProcess starts
    // from an empty state.
    QTemporaryDir directory_;
    // Starts from the test's own environment; the constructor then overrides or removes what
    // matters.
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    test::LoopbackServer server_;
    // Atomic because requests can run side by side, as in the variation test, and each one must
    // get its own index.
    std::atomic<int> requestCount_{0};
    // The default reply "Enhanced." is 9 characters, which is where the self-test's len=9 comes
    // from.
    std::function<std::string(int)> reply_ = [](int) { return std::string("Enhanced."); };
    // Empty by default; once set, it takes over every response and reply_ is ignored.
    std::function<void(httplib::Response&)> respond_;
};

// Records failures without stopping the test and passes the outcome on, so the caller can still
// check the report.
Outcome expectClean(Outcome outcome) {
    EXPECT_FALSE(outcome.crashed);
    EXPECT_EQ(outcome.exitCode, 0);
    return outcome;
}

// Which mode runs when several are asked for. Words that must not match are
// given beside a later mode, whose report shows that nothing before it ran
// (without any mode the application would start normally and keep running).
struct DispatchCase {
    const char* name;
    QStringList arguments;
    // When null, THRIM_SELFTEST stays removed. Otherwise the variable is set to this value.
    const char* selfTestVariable;
    // Only the start of the report is compared, because it shows which mode ran first.
    const char* reportStart;
};

class Dispatch : public testing::TestWithParam<DispatchCase> {};

// Each case expects a clean exit whose report begins as the chosen mode's report does.
TEST_P(Dispatch, firstMatchingModeRunsAlone) {
    DiagnosticProcess process;
    if (GetParam().selfTestVariable != nullptr) {
        process.environment().insert("THRIM_SELFTEST", GetParam().selfTestVariable);
    }
    const Outcome outcome = expectClean(process.run(GetParam().arguments));
    EXPECT_THAT(outcome.report, StartsWith(GetParam().reportStart));
}

// Reading the cases: both "--selftest=1" and the value "true" fail to select the self-test, so the
// later mode's report shows up. Unknown words such as "--verbose" are skipped.
INSTANTIATE_TEST_SUITE_P(
    DiagnosticModes, Dispatch,
    testing::Values(
        DispatchCase{
            "selfTestBeatsShowcase", {"--showcase", "--selftest"}, nullptr, "SELFTEST_OK len=9\n"},
        DispatchCase{"environmentOneStartsSelfTest", {}, "1", "SELFTEST_OK"},
        DispatchCase{"environmentTrueDoesNot", {"--clarifytest"}, "true", "PARSED_QUESTIONS=3\n"},
        DispatchCase{"flagWithValueDoesNotMatch",
                     {"--selftest=1", "--errortest=x", "--hotkeytest"},
                     nullptr,
                     "HOTKEY "},
        DispatchCase{"clarifyBeforeErrorTest",
                     {"--errortest", "--clarifytest"},
                     nullptr,
                     "PARSED_QUESTIONS=3\n"},
        DispatchCase{
            "hotkeyBeforeTelemetry", {"--telemetryprobe", "--hotkeytest"}, nullptr, "HOTKEY "},
        DispatchCase{"unknownWordsAreIgnored", {"--verbose", "--hotkeytest"}, nullptr, "HOTKEY "}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

// Three runs share one process setup. The stored key and the reply are changed between runs, so
// each run sees the state left by the steps before it.
TEST(DiagnosticModes, selfTestReportsOutputQuestionsOrError) {
    DiagnosticProcess process;
    EXPECT_EQ(expectClean(process.run({"--selftest"})).report,
              "SELFTEST_OK len=9\nOUTPUT:\nEnhanced.\n");

    // Two QUESTION lines in the reply are reported as a count of 2, with each question indented on
    // its own line.
    process.replyWith([](int) { return std::string("QUESTION: Which format?\nQUESTION: Who?"); });
    EXPECT_EQ(expectClean(process.run({"--selftest"})).report,
              "SELFTEST_QUESTIONS=2\n  Q: Which format?\n  Q: Who?\n");

    // With the stored key set to an empty string, the self-test still exits cleanly and reports
    // one error line.
    process.keys().setKey("", ProviderID::custom);
    EXPECT_THAT(expectClean(process.run({"--selftest"})).report,
                MatchesRegex("SELFTEST_ERROR: .+\n"));
}

// Replies that did not finish, and a server's text, as the self-test reports them: one line
// each, with nothing of the server's control characters.
struct UnfinishedReply {
    const char* name;
    int status;
    std::string body;
    // Zero adds no header. The headersTooLarge row uses 150 * 1024 = 153600 bytes of 'p'.
    std::size_t headerPadding; // bytes of one extra response header
    // The exact standard error expected from the self-test for this reply.
    std::string report;
};

class SelfTestFailure : public testing::TestWithParam<UnfinishedReply> {};

// The row is captured by reference. GetParam's value outlives the run, and the handler is only
// called during it.
TEST_P(SelfTestFailure, reportsTheMessageOnOneLine) {
    const auto& row = GetParam();
    DiagnosticProcess process;
    process.respondWith([&row](httplib::Response& response) {
        response.status = row.status;
        if (row.headerPadding > 0) {
            response.set_header("X-Padding", std::string(row.headerPadding, 'p'));
        }
        response.set_content(row.body, "application/json");
    });
    EXPECT_EQ(expectClean(process.run({"--selftest"})).report, row.report);
}

// In serverTextIsData, the escape byte and the NUL are dropped, the newline becomes a space, and
// the printable "[31m" text stays. The server's text therefore cannot start a line of its own in
// the report.
INSTANTIATE_TEST_SUITE_P(
    DiagnosticModes, SelfTestFailure,
    testing::Values(
        UnfinishedReply{
            "lengthLimit", 200,
            R"({"choices":[{"message":{"content":"You are a senior engineer. Build a"},)"
            R"("finish_reason":"length"}]})",
            0,
            "SELFTEST_ERROR: The model stopped at its length limit before the prompt "
            "was finished. Try again, or pick a shorter length.\n"},
        UnfinishedReply{"contentFilter", 200,
                        R"({"choices":[{"message":{"content":null},)"
                        R"("finish_reason":"content_filter"}]})",
                        0, "SELFTEST_ERROR: The provider's content filter blocked the reply.\n"},
        UnfinishedReply{"toolCall", 200,
                        R"({"choices":[{"message":{"content":null,"tool_calls":[{"id":"c",)"
                        R"("type":"function","function":{"name":"f","arguments":"{}"}}]},)"
                        R"("finish_reason":"tool_calls"}]})",
                        0,
                        "SELFTEST_ERROR: The model answered with a tool call instead of text. "
                        "Pick another model.\n"},
        UnfinishedReply{"perChoiceError", 200,
                        R"({"choices":[{"message":{"content":""},"finish_reason":"error",)"
                        R"("error":{"code":503,"message":"No instances available"}}]})",
                        0, "SELFTEST_ERROR: Request failed (HTTP 503). No instances available\n"},
        UnfinishedReply{"serverTextIsData", 401,
                        R"({"error":{"message":"Bad key\u001b[31m\n2026-01-01 00:00:00 info )"
                        R"(app: forged line\u0000 end"}})",
                        0,
                        "SELFTEST_ERROR: Request failed (HTTP 401). Bad key[31m 2026-01-01 "
                        "00:00:00 info app: forged line end\n"},
        UnfinishedReply{"headersTooLarge", 200, R"({"choices":[]})", 150 * 1024,
                        "SELFTEST_ERROR: Network error: The server's reply headers were too "
                        "large.\n"}),
    [](const testing::TestParamInfo<UnfinishedReply>& info) { return info.param.name; });

// The clarify test needs no server reply here; its whole report is fixed text and is compared
// exactly.
TEST(DiagnosticModes, clarifyTestReportsParserAndAssembly) {
    DiagnosticProcess process;
    EXPECT_EQ(expectClean(process.run({"--clarifytest"})).report,
              "PARSED_QUESTIONS=3\n"
              "  Q: What programming language is the codebase in?\n"
              "  Q: Is there existing documentation?\n"
              "  Q: Any security-sensitive files?\n"
              "NORMAL_PARSED=0 (expect 0)\n"
              "FOLLOWUP_HAS_ANSWER=true FOLLOWUP_HAS_JUDGMENT=true FOLLOWUP_NO_MORE_Q=true\n"
              "OPTIONS clauseNonNil=true sysHasTone=true sysHasAudience=true sysHasConcise=true "
              "defaultIsClean=true\n"
              "CUSTOMROLE hasRole=true keepsClarify=true keepsOptions=true\n");
}

// With one plain reply, nothing is asked. The 9-character output is copied and the clipboard
// changes.
TEST(DiagnosticModes, copyTestPutsResultOnClipboardAndRestoresSetting) {
    DiagnosticProcess process;
    EXPECT_EQ(expectClean(process.run({"--copytest"})).report,
              "COPYTEST_PASS1 asked=false outLen=9 clipMatchesOutput=true clipChanged=true\n");
}

// Even-numbered requests get a question and odd ones an answer. The first pass therefore stops at
// the question with nothing copied, and the second copies "Waves rise." (11 characters).
TEST(DiagnosticModes, copyTestAnswersQuestionsBeforeCopying) {
    DiagnosticProcess process;
    process.replyWith([](int index) {
        return index % 2 == 0 ? std::string("QUESTION: Which coast?") : std::string("Waves rise.");
    });
    EXPECT_EQ(expectClean(process.run({"--copytest"})).report,
              "COPYTEST_PASS1 asked=true outLen=0 clipMatchesOutput=false clipChanged=false\n"
              "COPYTEST_PASS2 outLen=11 clipMatchesOutput=true\n");
    UserDefaults defaults(process.configHome() / "Quorvane" / "defaults.json");
    // The probe turns auto-copy on while it runs. Reading the defaults file afterward shows it set
    // back to off.
    EXPECT_FALSE(SettingsStore(defaults).autoCopyOutput()) << "the user's setting comes back";
}

// Request 1 gets "Two" (3 characters) and the others "Same one" (8 characters). That gives three
// texts, two distinct, and the lengths 3, 8 and 8 in some order.
TEST(DiagnosticModes, variationTestCountsDistinctTexts) {
    DiagnosticProcess process;
    process.replyWith([](int index) { return std::string(index == 1 ? "Two" : "Same one"); });
    // The three requests run side by side, so the order of the texts varies.
    EXPECT_THAT(
        expectClean(process.run({"--variationtest"})).report,
        MatchesRegex("VARIATIONS count=3 distinct=2 lens=\\[(3, 8, 8|8, 3, 8|8, 8, 3)\\]\n"));

    // A blank reply is left out; its siblings still count.
    DiagnosticProcess oneBlank;
    // The blank reply " \n " is dropped, leaving two texts of 8 characters, both alike.
    oneBlank.replyWith([](int index) { return std::string(index == 1 ? " \n " : "Same one"); });
    EXPECT_EQ(expectClean(oneBlank.run({"--variationtest"})).report,
              "VARIATIONS count=2 distinct=1 lens=[8, 8]\n");
}

// anthropic and custom have stored keys (custom from the constructor), and the OpenAI variable
// comes from the environment. The expected KEY lines are then rebuilt here from the provider list.
TEST(DiagnosticModes, keyProbeSealsKeyPrivatelyAndNamesKeySources) {
    DiagnosticProcess process;
    process.keys().setKey("sk-stored", ProviderID::anthropic);
    process.environment().insert("OPENAI_API_KEY", "sk-from-env");

    const std::string first = expectClean(process.run({"--keyprobe"})).report;
    // TMPDIR points at the test's tmp directory, so the sealed key file lands there and can be
    // measured.
    const fs::path file = process.tmp() / "thrim-crypto" / "keys.enc";
    ASSERT_TRUE(fs::exists(file));
    // The size is read after the run, because the report's bytes= field must equal the real file
    // size.
    const auto bytes = std::to_string(fs::file_size(file));
    const auto host = DeviceKey().hostUUID();
    // Worked out the same way the probe's hostUUIDnonzero flag is, so the expected line holds on
    // any machine.
    const bool hostNonZero =
        std::any_of(host.begin(), host.end(), [](std::uint8_t byte) { return byte != 0; });

    std::string keyLines;
    for (const auto& [id, raw] : EnumTraits<ProviderID>::cases) {
        const auto& names = environmentVariableNames(id);
        // Providers with no key variables get no KEY line, which is why the appleFoundation line
        // is absent.
        if (names.empty()) {
            continue;
        }
        std::string vars;
        for (const auto& name : names) {
            vars += (vars.empty() ? "" : ",") + name;
        }
        const bool isOpenAIVar =
            std::find(names.begin(), names.end(), "OPENAI_API_KEY") != names.end();
        // Chooses the source the probe should name: stored for the two providers with saved keys,
        // environment for the one that reads OPENAI_API_KEY, and none for the rest.
        const char* source = id == ProviderID::anthropic || id == ProviderID::custom ? "stored"
                             : isOpenAIVar                                           ? "environment"
                                                                                     : "none";
        keyLines += "KEY " + std::string(raw) + ": " + source + " [vars=" + vars + "]\n";
    }
    const std::string crypto =
        std::string("CRYPTO hostUUIDnonzero=") + (hostNonZero ? "true" : "false");
    EXPECT_EQ(first, crypto +
                         " preRead=nil freshRead=sk-turnabout-qpm "
                         "ciphertextLeaksPlaintext=false bytes=" +
                         bytes + " perms=600\n" + keyLines);
    EXPECT_THAT(keyLines, HasSubstr("KEY anthropic: stored"));
    EXPECT_THAT(keyLines, HasSubstr("KEY openAI: environment"));
    EXPECT_THAT(keyLines, Not(HasSubstr("KEY appleFoundation")));

    // The sealed file stays in the same tmp directory, so the second run reads before writing and
    // finds the key the first run sealed.
    EXPECT_THAT(expectClean(process.run({"--keyprobe"})).report,
                HasSubstr(" preRead=sk-turnabout-qpm freshRead=sk-turnabout-qpm "))
        << "a second run finds the key the first one sealed";
}

// The report lists the menu items in order with "---" for the separator: 5 items in all.
TEST(DiagnosticModes, menuProbeListsDockMenu) {
    DiagnosticProcess process;
    EXPECT_EQ(expectClean(process.run({"--menuprobe"})).report,
              "MENU items=Open Quorvane|Settings…|Check for Updates…|---|Quit Quorvane count=5 "
              "quitWired=true hasSeparator=true\n");
}

TEST(DiagnosticModes, probesWithPrivateSuitesStartFreshAndLeaveNothing) {
    DiagnosticProcess process;
    const fs::path suites = process.configHome() / "Quorvane" / "suites";
    {
        // Both suite files are seeded with values that differ from the defaults. The reports still
        // showing defaults proves each probe starts from a fresh suite.
        auto onboarding = UserDefaults(suites / "thrim-onboardprobe.json");
        onboarding.setBool(SettingsKey::hasCompletedOnboarding, true);
        auto hotkey = UserDefaults(suites / "thrim-hotkeytest.json");
        hotkey.setString(SettingsKey::hotkey,
                         R"({"keyCode":3,"carbonModifiers":256,"keyLabel":"F"})");
    }
    EXPECT_EQ(expectClean(process.run({"--onboardingprobe"})).report,
              "ONBOARDING defaultFlagFalse=true fallbackOnOldNotFM=true fallbackOnOld=openAI "
              "defaultOnNewIsFM=true\n");
    EXPECT_EQ(expectClean(process.run({"--hotkeytest"})).report,
              "HOTKEY default=⇧⌘E defaultIsCmdShiftE=true roundTrip=true customDisplay=⌃⌥D "
              "suggestions=5 suggestionsValid=true bareRejected=true modifiedParsed=⇧⌘R\n");
    // Each probe deletes its private suite file when it is done.
    EXPECT_FALSE(fs::exists(suites / "thrim-onboardprobe.json"));
    EXPECT_FALSE(fs::exists(suites / "thrim-hotkeytest.json"));
    EXPECT_EQ(process.storedProvider(), "custom") << "the user's own settings stay untouched";
}

TEST(DiagnosticModes, resourceProbeCancelsCleanlyAndMeasuresMemory) {
    DiagnosticProcess process;
    // Memory figures vary between runs, so only their form is matched, each with one decimal
    // place. The growth may be negative.
    EXPECT_THAT(expectClean(process.run({"--resourceprobe"})).report,
                MatchesRegex("RESOURCE cancelledClean=true noRetainedFMSession=true "
                             "rssWarmMB=[0-9]+\\.[0-9] rssAfterMB=[0-9]+\\.[0-9] "
                             "growthMB=-?[0-9]+\\.[0-9] bounded=true\n"));
    // At least three chat requests reached the loopback provider during the probe.
    EXPECT_GE(process.requestCount(), 3);
}

TEST(DiagnosticModes, errorTestHidesSecretsOfErrorBodies) {
    DiagnosticProcess process;
    const std::string report = expectClean(process.run({"--errortest"})).report;
    // Only the start and end of the report are fixed. The JSON message in between is checked only
    // for a fragment of its text.
    EXPECT_THAT(report, StartsWith("ERRORTEST jsonShowsMessage=true jsonHidesSecret=true "
                                   "jsonHidesType=true rawHidesBody=true rawStatusOnly=true | "
                                   "json=\""));
    EXPECT_THAT(report, testing::EndsWith("\" raw=\"Request failed (HTTP 500).\"\n"));
    EXPECT_THAT(report, HasSubstr("invalid x-api-key"));
}

TEST(DiagnosticModes, sentryTestSendsOneMessageToConfiguredIngest) {
    DiagnosticProcess process;
    // Without a DSN there is no host, and no event is sent.
    EXPECT_EQ(expectClean(process.run({"--sentrytest"})).report, "SENTRY_HOST:nil\nEVENT_ID:nil\n");

    test::LoopbackServer ingest;
    ingest.post("/api/0/envelope/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    // The DSN points the send at the loopback ingest server on its own port.
    process.environment().insert("SENTRY_DSN",
                                 QString::fromStdString("http://0123456789abcdef@127.0.0.1:" +
                                                        std::to_string(ingest.port()) + "/0"));
    const std::string report = expectClean(process.run({"--sentrytest"})).report;
    ASSERT_THAT(report, MatchesRegex("SENTRY_HOST:127\\.0\\.0\\.1\nEVENT_ID:[0-9a-f]{32}\n"));
    // The 9 skips the length of "EVENT_ID:", leaving the 32 hex characters of the id.
    const std::string eventId = report.substr(report.find("EVENT_ID:") + 9, 32);
    const auto requests = ingest.requests();
    // Exactly one request is expected. It has to have arrived before the child exited.
    ASSERT_EQ(requests.size(), 1u) << "the flush waits for the send";
    EXPECT_THAT(requests[0].body, HasSubstr(eventId));
    EXPECT_THAT(requests[0].body, HasSubstr("Quorvane DSN wiring test"));
}

TEST(DiagnosticModes, telemetryProbeSendsOnlyWhenOptedIn) {
    DiagnosticProcess process;
    // The probe's own DSN names the public ingest host; a refusing loopback
    // proxy keeps every send on this machine.
    process.environment().insert("https_proxy", "http://127.0.0.1:9");
    process.environment().insert("HTTPS_PROXY", "http://127.0.0.1:9");
    // With no_proxy removed, no host can bypass the refusing proxy.
    process.environment().remove("no_proxy");
    process.environment().remove("NO_PROXY");
    EXPECT_EQ(expectClean(process.run({"--telemetryprobe"})).report,
              "TELEMETRY dsnPresent=true toggleOff_sent=false toggleOn_sent=true "
              "defaultIsOff=true\n");
}

TEST(DiagnosticModes, showcaseOpensWindowsAndKeepsRunning) {
    DiagnosticProcess process;
    // With "keepprovider", the popover and settings windows open and the stored provider stays
    // custom. The first regex also requires window ids that are not zero.
    const std::string kept = process.runUntilLines({"--showcase", "keepprovider"}, 2);
    EXPECT_THAT(kept,
                MatchesRegex("WINDOW_ID:[1-9][0-9]*:popover\nWINDOW_ID:[1-9][0-9]*:settings\n"));
    EXPECT_EQ(process.storedProvider(), "custom");

    // Adding onboarding opens a third window, and this run leaves appleFoundation stored as the
    // provider.
    const std::string all =
        process.runUntilLines({"--showcase", "onboarding", "rich", "errorstate"}, 3);
    EXPECT_THAT(all, MatchesRegex("WINDOW_ID:[0-9]+:popover\nWINDOW_ID:[0-9]+:settings\n"
                                  "WINDOW_ID:[0-9]+:onboarding\n"));
    EXPECT_EQ(process.storedProvider(), "appleFoundation");
}

} // namespace
} // namespace quorvane
