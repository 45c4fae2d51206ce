/*
 * Tests AppState over real stores in a per-test temporary directory, an in-memory pasteboard, a
 * loopback HTTP server that answers the chat, models and crash-report routes, and a main queue
 * that the test thread drains by hand. A test first arranges defaults, keys and server routes,
 * then calls state(), which builds the state once and reads the stored settings at that moment.
 * Requests run on worker threads and hand their results back through the queue, so pump() keeps
 * draining it until a condition holds, for at most patience. Teardown resets the state first and
 * clears the process-wide telemetry opt-in, the environment variables and the autostart file that
 * tests may have set.
 */
#include "state/AppState.h"

#include "engine/CustomPresetStore.h"
#include "engine/MetaPrompt.h"
#include "engine/PresetOverride.h"
#include "engine/ProviderConfig.h"
#include "engine/Text.h"
#include "platform/crashreport/SentrySDK.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/pasteboard/InMemoryPasteboard.h"
#include "state/AppShortcutStore.h"
#include "state/HistoryStore.h"
#include "state/KeyStore.h"
#include "state/SettingsStore.h"
#include "state/Telemetry.h"
#include "support/AppStateBuilder.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/ManualMainQueue.h"
#include "support/StallingHandler.h"
#include "support/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::LogCapture;
using testing::ElementsAre;
using testing::HasSubstr;
using Property = AppState::Property;

// The upper bound on every wait in this file: a flow that never ends fails its test after 10 s
// instead of hanging the run.
constexpr auto patience = 10s;

// The main queue of these tests: the test thread plays the main thread and
// drains it; the count of posts lets a test wait until a worker has handed
// its result over without running it yet.
class CountingQueue final : public MainQueue {
public:
    // Counted after the work is handed on, so once posts() has risen the work is already queued
    // and the next drain runs it. The counter is atomic because workers post from their own
    // threads while the test thread reads it.
    void post(std::function<void()> work) override {
        inner_.post(std::move(work));
        ++posts_;
    }
    // Draining does not reset posts_, so posts() counts every post since the queue was built, run
    // or not.
    int drain() { return inner_.drain(); }
    int posts() const { return posts_.load(); }

private:
    test::ManualMainQueue inner_;
    std::atomic<int> posts_{0};
};

struct ChatRequest {
    std::string system;
    std::string user;
    std::string model;
};

// The first message is read as the system prompt and the second as the user's text, the order
// these tests expect from the state.
ChatRequest parseChat(const std::string& body) {
    const auto json = nlohmann::json::parse(body);
    return {json["messages"][0]["content"], json["messages"][1]["content"], json["model"]};
}

// The smallest chat reply body these tests need: one choice whose message holds the given content,
// with no finish_reason.
std::string chatBody(const std::string& content) {
    return nlohmann::json{
        {"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}
        .dump();
}

void answer(httplib::Response& response, const std::string& content) {
    response.status = 200;
    response.set_content(chatBody(content), "application/json");
}

// The variation index that a variations request asks for; 0 for other requests.
int variationIndex(const std::string& user) {
    // For a user text ending in "\n\nVariation 2: give ...", at points to that separator, the
    // offset of 12 skips its 12 characters, and stoi reads 2 and stops at the colon.
    const auto at = user.find("\n\nVariation ");
    return at == std::string::npos ? 0 : std::stoi(user.substr(at + 12));
}

// The output is fixed to "out", which the restore test expects back, and the random id lets ids()
// tell entries apart.
HistoryItem historyItem(std::string input, Preset preset = Preset::general) {
    return HistoryItem{Uuid::random(), std::move(input),   "out",
                       preset,         ProviderID::openAI, std::chrono::system_clock::now()};
}

// Stored timestamps lose a little precision, so stored and in-memory lists are compared by id.
std::vector<Uuid> ids(const std::vector<HistoryItem>& items) {
    std::vector<Uuid> result;
    for (const auto& item : items) {
        result.push_back(item.id);
    }
    return result;
}

class AppStateTest : public testing::Test {
protected:
    // dir_ is declared before defaults_ and keys_, so it is created before the stores that are
    // built inside it.
    AppStateTest()
        : dir_(makeDirectory())
        , defaults_(dir_ / "defaults.json")
        , keys_(dir_ / "keys") {}

    ~AppStateTest() override {
        // The state goes first, so its workers are stopped before the crash-report SDK is closed
        // and before the fixture's other members are destroyed.
        state_.reset();
        SentrySDK::close();
        // The opt-in is process-wide, so each test must start opted out whatever the one before it
        // set.
        telemetryOptedIn = false;
        ::unsetenv("SENTRY_DSN");
        ::unsetenv("THRIM_CUSTOM_API_KEY");
        // The autostart file lives under XDG_CONFIG_HOME, outside the per-test directory, so it
        // has to be removed by itself; the error_code overload keeps a missing file from throwing
        // in a destructor.
        std::error_code ignored;
        fs::remove(autostartFile(), ignored);
    }

    // Parameterised test names contain '/', which is replaced so that each test gets a single
    // directory; anything left there from an earlier run is removed first.
    static fs::path makeDirectory() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        const auto dir = fs::path(std::getenv("TMPDIR")) / "appstate" / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }

    // The state reports launchAtLogin from this file, as the stored-settings test shows by
    // creating it.
    static fs::path autostartFile() {
        return fs::path(std::getenv("XDG_CONFIG_HOME")) / "autostart" / "quorvane.desktop";
    }

    // The custom provider against the loopback server, with a stored key.
    void useLoopbackProvider() {
        // These go straight to the stores, so a test must call this before state() first builds
        // the state for them to be the active settings when it loads; the key is read later as
        // well, as the stored-key test shows.
        defaults_.setString(SettingsKey::activeProvider, "custom");
        defaults_.setString(SettingsKey::activeModel, "test-model");
        defaults_.setString(SettingsKey::customBaseURL, server_.baseUrl() + "/v1");
        keys_.setKey("sk-test", ProviderID::custom);
    }

    void onChat(std::function<void(const ChatRequest&, httplib::Response&)> handler) {
        // The handler gets the request body already parsed, so handlers only decide on the
        // response.
        server_.post("/v1/chat/completions",
                     [handler = std::move(handler)](const httplib::Request& request,
                                                    httplib::Response& response) {
                         handler(parseChat(request.body), response);
                     });
    }

    void replyAlways(const std::string& content) {
        onChat([content](const ChatRequest&, httplib::Response& response) {
            answer(response, content);
        });
    }

    // Holds every request until the server stops, which happens only after the state is gone.
    void stallChats() {
        onChat([this](const ChatRequest&, httplib::Response& response) {
            server_.waitUntilStopped();
            answer(response, "late");
        });
    }

    // Built on first use, after the test has arranged its stores; a test that resets state_ gets a
    // new state that reads the stores again.
    AppState& state() {
        if (!state_) {
            state_ = test::AppStateBuilder{defaults_, keys_, queue_, pasteboard_, dir_}.build();
        }
        return *state_;
    }

    // Drains the main queue until the condition holds.
    testing::AssertionResult pump(const std::function<bool()>& done) {
        // The brief pause between drains gives worker threads time to post; each drain runs what
        // they posted on the test thread.
        return test::waitUntil(done, patience, [this] {
            test::pauseBriefly();
            queue_.drain();
        });
    }

    // Runs one direct flow to its end.
    void runToEnd(const std::function<void(AppState::Completion)>& flow) {
        bool ended = false;
        // The flag flips either at once, for a flow that has nothing to do, or while pump drains
        // the queue.
        flow([&] { ended = true; });
        ASSERT_TRUE(pump([&] { return ended; }));
    }

    void enhanceToEnd() {
        runToEnd([this](AppState::Completion done) { state().enhance(std::move(done)); });
    }

    // Counts requests to every route, model lists included; chatRequestCount counts only chats.
    testing::AssertionResult requestsArrived(std::size_t count) {
        return pump([&] { return server_.requests().size() >= count; });
    }

    std::size_t chatRequestCount() const {
        std::size_t count = 0;
        for (const auto& request : server_.requests()) {
            count += request.path == "/v1/chat/completions" ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> enhanceLog() const { return logs_.messages("enhance"); }

    // The end line is also logged for cancelled and skipped flows that had started, so tests wait
    // on it rather than on the busy flags, which a cancellation clears at once.
    bool endLogged() const {
        for (const auto& line : enhanceLog()) {
            if (line.starts_with("enhance() end:")) {
                return true;
            }
        }
        return false;
    }

    fs::path dir_;
    UserDefaults defaults_;
    KeyStore keys_;
    InMemoryPasteboard pasteboard_;
    LogCapture logs_;
    test::LoopbackServer server_;
    CountingQueue queue_;
    // Declared last, so it is destroyed before the stores, server and queue it was built over.
    std::unique_ptr<AppState> state_;
};

// Initialisation and persisted settings.

TEST_F(AppStateTest, AFreshStartLoadsTheDefaultsAndWritesNothing) {
    AppState& app = state();
    // No provider that runs on the device exists here, so the first start falls back to the openAI
    // provider and its default model.
    EXPECT_EQ(app.providerID(), ProviderID::openAI) << "this system has no on-device model";
    EXPECT_EQ(app.model(), ProviderConfig::config(ProviderID::openAI).defaultModel);
    EXPECT_EQ(app.tone(), Tone::auto_);
    EXPECT_EQ(app.length(), Length::auto_);
    EXPECT_EQ(app.audience(), "");
    EXPECT_EQ(app.customBaseURL(), "");
    EXPECT_TRUE(app.autoPrefillFromClipboard());
    EXPECT_FALSE(app.autoCopyOutput());
    EXPECT_TRUE(app.enableGlobalHotkey());
    EXPECT_EQ(app.hotkey(), HotkeyConfig::defaultHotkey());
    EXPECT_FALSE(app.telemetryEnabled());
    EXPECT_TRUE(app.showDockIcon());
    EXPECT_FALSE(app.hasCompletedOnboarding());
    EXPECT_EQ(app.appearance(), Appearance::dark);
    EXPECT_EQ(app.popoverHeight(), 600);
    EXPECT_FALSE(app.launchAtLogin());
    EXPECT_TRUE(app.history().empty());
    EXPECT_TRUE(app.customPresets().empty());
    EXPECT_EQ(app.fieldMode(), FieldMode::draft);
    EXPECT_EQ(app.selectedPreset(), Preset::general);
    EXPECT_EQ(app.hotkeySuggestions(), HotkeySuggestions::items());
    // Loading defaults must not write them: the defaults file is still absent after the state is
    // built.
    EXPECT_FALSE(fs::exists(defaults_.file()));
    EXPECT_FALSE(telemetryOptedIn.load());
}

TEST_F(AppStateTest, StoredSettingsAndTheLoginItemLoadAtStart) {
    defaults_.setString(SettingsKey::activeProvider, "groq");
    defaults_.setString(SettingsKey::activeModel, "llama-3.1-8b-instant");
    defaults_.setString(SettingsKey::tone, "technical");
    defaults_.setString(SettingsKey::length, "concise");
    // The spaces around the audience and the base URL are kept on load, as the expectations below
    // show.
    defaults_.setString(SettingsKey::audience, " devs ");
    defaults_.setString(SettingsKey::customBaseURL, " http://h/v1 ");
    defaults_.setBool(SettingsKey::autoPrefill, false);
    defaults_.setBool(SettingsKey::autoCopyOutput, true);
    defaults_.setBool(SettingsKey::enableGlobalHotkey, false);
    defaults_.setBool(SettingsKey::telemetryEnabled, true);
    defaults_.setBool(SettingsKey::showDockIcon, false);
    defaults_.setBool(SettingsKey::hasCompletedOnboarding, true);
    defaults_.setString(SettingsKey::appearance, "light");
    HistoryStore(defaults_).save({historyItem("kept")});
    CustomPresetStore(defaults_).save({CustomPreset::cloning(Preset::code, "mine")});
    // The autostart entry only has to exist for launchAtLogin to load as true.
    fs::create_directories(autostartFile().parent_path());
    std::ofstream(autostartFile()) << "[Desktop Entry]\nType=Application\n";

    AppState& app = state();
    EXPECT_EQ(app.providerID(), ProviderID::groq);
    EXPECT_EQ(app.model(), "llama-3.1-8b-instant");
    EXPECT_EQ(app.tone(), Tone::technical);
    EXPECT_EQ(app.length(), Length::concise);
    EXPECT_EQ(app.audience(), " devs ");
    EXPECT_EQ(app.customBaseURL(), " http://h/v1 ");
    EXPECT_FALSE(app.autoPrefillFromClipboard());
    EXPECT_TRUE(app.autoCopyOutput());
    EXPECT_FALSE(app.enableGlobalHotkey());
    EXPECT_TRUE(app.telemetryEnabled());
    EXPECT_FALSE(app.showDockIcon());
    EXPECT_TRUE(app.hasCompletedOnboarding());
    EXPECT_EQ(app.appearance(), Appearance::light);
    EXPECT_TRUE(app.launchAtLogin());
    ASSERT_EQ(app.history().size(), 1u);
    EXPECT_EQ(app.history()[0].input, "kept");
    ASSERT_EQ(app.customPresets().size(), 1u);
    // The loaded preset is named "Custom Code" rather than with the second argument given to
    // cloning.
    EXPECT_EQ(app.customPresets()[0].name, "Custom Code");
    // Loading never starts reporting: the shell does that at launch.
    EXPECT_FALSE(telemetryOptedIn.load());
}

TEST_F(AppStateTest, TheStoredPanelHeightIsClampedToItsRange) {
    // The loaded height is clamped to 360 through 900: 200 and 359.5 become 360, 1200 becomes 900,
    // and values inside the range load unchanged.
    const std::pair<double, double> rows[] = {
        {200, 360}, {359.5, 360}, {360, 360}, {600, 600}, {900, 900}, {1200, 900},
    };
    for (const auto& [stored, loaded] : rows) {
        SCOPED_TRACE(stored);
        defaults_.setDouble(SettingsKey::popoverHeight, stored);
        // A new state is built for each row so the stored value is read at load again.
        state_.reset();
        EXPECT_EQ(state().popoverHeight(), loaded);
    }
}

struct WriteBackRow {
    const char* name;
    std::function<void(AppState&)> assign;
    std::function<bool(const UserDefaults&)> stored;
    Property property;
    // Which shell closure hears of it, if any.
    enum class Closure { none, globalHotkey, hotkeyConfig, appearance } closure;
};

// Runs the write-back checks once per WriteBackRow, on a fresh fixture each time.
class AppStateWriteBackTest : public AppStateTest,
                              public testing::WithParamInterface<WriteBackRow> {};

TEST_P(AppStateWriteBackTest, EveryAssignmentPersistsNotifiesAndCallsItsClosureAlsoWhenEqual) {
    const WriteBackRow& row = GetParam();
    AppState& app = state();
    std::map<WriteBackRow::Closure, int> calls;
    app.onGlobalHotkeyChanged = [&](bool) { ++calls[WriteBackRow::Closure::globalHotkey]; };
    app.onHotkeyConfigChanged = [&](const HotkeyConfig&) {
        ++calls[WriteBackRow::Closure::hotkeyConfig];
    };
    app.onAppearanceChanged = [&](Appearance) { ++calls[WriteBackRow::Closure::appearance]; };
    int notified = 0;
    const auto subscription =
        app.observe([&](Property property) { notified += property == row.property ? 1 : 0; });

    row.assign(app);
    EXPECT_TRUE(row.stored(defaults_));
    // Wiping the stored settings means the second, equal assignment only passes the check below if
    // it writes again.
    defaults_.removePersistentDomain();
    row.assign(app);

    EXPECT_TRUE(row.stored(defaults_)) << "an equal value is written again";
    // Once per assignment: an equal value still notifies.
    EXPECT_EQ(notified, 2);
    if (row.closure != WriteBackRow::Closure::none) {
        EXPECT_EQ(calls[row.closure], 2);
    }
    // Erasing a key that is absent does nothing, so whatever remains in the map afterwards came
    // from a closure the row should not have called.
    calls.erase(row.closure);
    EXPECT_TRUE(calls.empty()) << "no other closure is called";
}

HotkeyConfig optionSpace() {
    return HotkeyConfig{49, HotkeyConfig::optionModifier, "Space"};
}

// The row's name becomes the test's name, so a failure reads as, for example,
// Settings/AppStateWriteBackTest.tone.
INSTANTIATE_TEST_SUITE_P(
    Settings, AppStateWriteBackTest,
    testing::Values(
        WriteBackRow{
            "tone", [](AppState& a) { a.setTone(Tone::casual); },
            [](const UserDefaults& d) { return d.stringValue(SettingsKey::tone) == "casual"; },
            Property::tone, WriteBackRow::Closure::none},
        WriteBackRow{
            "length", [](AppState& a) { a.setLength(Length::detailed); },
            [](const UserDefaults& d) { return d.stringValue(SettingsKey::length) == "detailed"; },
            Property::length, WriteBackRow::Closure::none},
        WriteBackRow{
            "audience", [](AppState& a) { a.setAudience(" kids "); },
            [](const UserDefaults& d) { return d.stringValue(SettingsKey::audience) == " kids "; },
            Property::audience, WriteBackRow::Closure::none},
        WriteBackRow{
            "model", [](AppState& a) { a.setModel("m-2"); },
            [](const UserDefaults& d) { return d.stringValue(SettingsKey::activeModel) == "m-2"; },
            Property::model, WriteBackRow::Closure::none},
        WriteBackRow{
            "autoPrefill", [](AppState& a) { a.setAutoPrefillFromClipboard(true); },
            [](const UserDefaults& d) { return d.boolValue(SettingsKey::autoPrefill) == true; },
            Property::autoPrefillFromClipboard, WriteBackRow::Closure::none},
        WriteBackRow{
            "autoCopyOutput", [](AppState& a) { a.setAutoCopyOutput(true); },
            [](const UserDefaults& d) { return d.boolValue(SettingsKey::autoCopyOutput) == true; },
            Property::autoCopyOutput, WriteBackRow::Closure::none},
        WriteBackRow{"enableGlobalHotkey", [](AppState& a) { a.setEnableGlobalHotkey(false); },
                     [](const UserDefaults& d) {
                         return d.boolValue(SettingsKey::enableGlobalHotkey) == false;
                     },
                     Property::enableGlobalHotkey, WriteBackRow::Closure::globalHotkey},
        WriteBackRow{"hotkey", [](AppState& a) { a.setHotkey(optionSpace()); },
                     [](const UserDefaults& d) {
                         const auto data = d.dataValue(SettingsKey::hotkey);
                         return data && HotkeyConfig::decoded(*data) == optionSpace();
                     },
                     Property::hotkey, WriteBackRow::Closure::hotkeyConfig},
        WriteBackRow{"customBaseURL", [](AppState& a) { a.setCustomBaseURL(" http://x/v1\n"); },
                     [](const UserDefaults& d) {
                         // The base URL is written exactly as typed, spaces and newline included.
                         return d.stringValue(SettingsKey::customBaseURL) == " http://x/v1\n";
                     },
                     Property::customBaseURL, WriteBackRow::Closure::none},
        WriteBackRow{"hasCompletedOnboarding",
                     [](AppState& a) { a.setHasCompletedOnboarding(true); },
                     [](const UserDefaults& d) {
                         return d.boolValue(SettingsKey::hasCompletedOnboarding) == true;
                     },
                     Property::hasCompletedOnboarding, WriteBackRow::Closure::none},
        WriteBackRow{
            "appearance", [](AppState& a) { a.setAppearance(Appearance::auto_); },
            [](const UserDefaults& d) { return d.stringValue(SettingsKey::appearance) == "auto"; },
            Property::appearance, WriteBackRow::Closure::appearance}),
    [](const testing::TestParamInfo<WriteBackRow>& info) { return std::string(info.param.name); });

TEST_F(AppStateTest, PropertiesWithoutWriteBackPersistNothingAndNotifyOnlyOnChange) {
    AppState& app = state();
    std::vector<Property> heard;
    auto subscription = app.observe([&](Property property) { heard.push_back(property); });

    // Each value differs from the loaded one, so each property is heard once; the repeated calls
    // with equal values are not heard at all.
    app.setPopoverHeight(700);
    app.setShowDockIcon(false);
    app.setLaunchAtLogin(true);
    app.setSelectedPreset(Preset::code);
    app.setSelectedPreset(Preset::code);
    // The first call is heard, so hotkeyInUse did not already equal the hotkey at load.
    app.setHotkeyInUse(app.hotkey());
    app.setHotkeyInUse(app.hotkey());
    app.setSystemTrayAvailable(false);
    EXPECT_FALSE(fs::exists(defaults_.file()));
    EXPECT_THAT(heard, ElementsAre(Property::popoverHeight, Property::showDockIcon,
                                   Property::launchAtLogin, Property::selectedPreset,
                                   Property::hotkeyInUse, Property::systemTrayAvailable));

    // Releasing the handle returned by observe ends the subscription; later changes are not heard.
    subscription.reset();
    app.setInputText("unheard");
    EXPECT_EQ(heard.size(), 6u);
}

TEST_F(AppStateTest, OnlyADifferentProviderPersistsResetsTheModelAndClearsTheBanner) {
    useLoopbackProvider();
    AppState& app = state();
    app.setFetchedModels({{ProviderID::custom, {"x"}}});
    app.setErrorMessage("old banner");
    // Wiped after the state loaded, so the checks below see only what setProviderID writes.
    defaults_.removePersistentDomain();

    // The same provider again changes nothing: nothing is stored, and the model and the banner
    // stay.
    app.setProviderID(ProviderID::custom);
    EXPECT_FALSE(defaults_.contains(SettingsKey::activeProvider));
    EXPECT_EQ(app.model(), "test-model");
    EXPECT_EQ(app.errorMessage(), "old banner");

    app.setProviderID(ProviderID::anthropic);
    EXPECT_EQ(defaults_.stringValue(SettingsKey::activeProvider), "anthropic");
    // A different provider stores itself, resets the model to that provider's default, stores that
    // model and clears the banner; fetched lists of other providers stay.
    EXPECT_EQ(app.model(), "claude-sonnet-4-6");
    EXPECT_EQ(defaults_.stringValue(SettingsKey::activeModel), "claude-sonnet-4-6");
    EXPECT_EQ(app.errorMessage(), std::nullopt);
    EXPECT_EQ(app.fetchedModels().at(ProviderID::custom), std::vector<std::string>{"x"});
}

TEST_F(AppStateTest, TheTelemetrySettingDrivesTheProcessWideOptIn) {
    AppState& app = state();
    app.setTelemetryEnabled(true);
    // The setting sets the process-wide flag and starts reporting, which without a DSN only logs
    // that it stays off.
    EXPECT_TRUE(telemetryOptedIn.load());
    EXPECT_EQ(defaults_.boolValue(SettingsKey::telemetryEnabled), true);
    // Started, but without a DSN it stays off.
    EXPECT_THAT(logs_.messages("app"),
                ElementsAre("Telemetry: no SENTRY_DSN — disabled (privacy-first default)"));

    app.setTelemetryEnabled(false);
    EXPECT_FALSE(telemetryOptedIn.load());
    EXPECT_EQ(logs_.messages("app").size(), 1u) << "turning it off starts nothing";
}

TEST_F(AppStateTest, DerivedPropertiesFollowTheirSources) {
    AppState& app = state();
    app.setInputText(" \n\t ");
    // canEnhance needs a draft that is not blank after trimming and no enhancement running;
    // running variations do not block it.
    EXPECT_FALSE(app.canEnhance());
    app.setInputText("draft");
    EXPECT_TRUE(app.canEnhance());
    app.setIsGeneratingVariations(true);
    EXPECT_TRUE(app.canEnhance()) << "variations do not block an enhancement";
    app.setIsEnhancing(true);
    EXPECT_FALSE(app.canEnhance());

    app.setOutputText(" \n");
    // hasOutput looks at the trimmed output, so whitespace alone counts as none.
    EXPECT_FALSE(app.hasOutput());
    app.setOutputText("x");
    EXPECT_TRUE(app.hasOutput());

    app.setProviderID(ProviderID::openAI);
    EXPECT_EQ(app.availableModels(), ProviderConfig::config(ProviderID::openAI).availableModels);
    // An empty fetched list counts as none, so the built-in list stays; a non-empty one replaces
    // it.
    app.setFetchedModels({{ProviderID::openAI, {}}});
    EXPECT_EQ(app.availableModels(), ProviderConfig::config(ProviderID::openAI).availableModels);
    app.setFetchedModels({{ProviderID::openAI, {"f1", "f2"}}});
    EXPECT_EQ(app.availableModels(), (std::vector<std::string>{"f1", "f2"}));

    app.setTone(Tone::friendly);
    app.setAudience("ops");
    EXPECT_EQ(app.styleOptions(), (EnhanceOptions{Tone::friendly, Length::auto_, "ops"}));

    app.setSelectedPreset(Preset::imageGen);
    EXPECT_EQ(app.activePresetName(), "Image gen");
    const Uuid id = app.addCustomPreset();
    // An id matching no custom preset gives no active custom preset, and the built-in preset's
    // name is used.
    app.setActiveCustomPresetID(Uuid::random());
    EXPECT_EQ(app.activeCustomPreset(), std::nullopt);
    app.setActiveCustomPresetID(id);
    // A newly added custom preset is named "My preset".
    EXPECT_EQ(app.activePresetName(), "My preset");
}

TEST_F(AppStateTest, BusyChangesAreReportedOncePerChange) {
    AppState& app = state();
    std::vector<bool> busy;
    app.onBusyChanged = [&](bool value) { busy.push_back(value); };
    // Busy is either flag set: reported true when the first is set, false only when both are
    // clear, and never twice in a row with the same value.
    app.setIsEnhancing(true);
    app.setIsGeneratingVariations(true);
    app.setIsEnhancing(false);
    app.setIsGeneratingVariations(false);
    app.setIsGeneratingVariations(false);
    EXPECT_THAT(busy, ElementsAre(true, false));
}

TEST_F(AppStateTest, AStoredKeyWinsOverTheEnvironment) {
    ::setenv("THRIM_CUSTOM_API_KEY", "  from-env  ", 1);
    AppState& app = state();
    EXPECT_EQ(app.keySource(ProviderID::custom), KeySource::environment);
    EXPECT_EQ(app.keySource(ProviderID::groq), KeySource::none);
    // The key store is read each time the source is asked for, so a key saved after the state was
    // built counts at once.
    keys_.setKey("stored", ProviderID::custom);
    EXPECT_EQ(app.keySource(ProviderID::custom), KeySource::stored);

    defaults_.setString(SettingsKey::customBaseURL, server_.baseUrl() + "/v1");
    server_.post("/v1/chat/completions", [](const httplib::Request&, httplib::Response& response) {
        answer(response, "ok");
    });
    app.setProviderID(ProviderID::custom);
    app.setInputText("draft");
    enhanceToEnd();
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].header("Authorization"), "Bearer stored");
}

// The enhance flow.

TEST_F(AppStateTest, AReplyBecomesTheResultEntersHistoryAndIsCopied) {
    useLoopbackProvider();
    replyAlways("The rewritten prompt");
    AppState& app = state();
    app.setAutoCopyOutput(true);
    app.setSelectedPreset(Preset::code);
    app.setTone(Tone::technical);
    // History keeps the draft as typed, while the request sends it trimmed after "Draft:\n".
    app.setInputText("  make a parser \n");
    // Set beforehand so the auto-copy is seen replacing it.
    pasteboard_.setString("previous clipboard");

    enhanceToEnd();

    EXPECT_EQ(app.outputText(), "The rewritten prompt");
    EXPECT_FALSE(app.isEnhancing());
    EXPECT_EQ(app.errorMessage(), std::nullopt);
    EXPECT_EQ(pasteboard_.string(), "The rewritten prompt");
    ASSERT_EQ(app.history().size(), 1u);
    const HistoryItem& item = app.history()[0];
    EXPECT_EQ(item.input, "  make a parser \n");
    EXPECT_EQ(item.output, "The rewritten prompt");
    EXPECT_EQ(item.preset, Preset::code);
    EXPECT_EQ(item.provider, ProviderID::custom);
    // The stored list matches the one in memory, compared by id because stored timestamps lose
    // precision.
    EXPECT_EQ(ids(HistoryStore(defaults_).load()), ids(app.history()));

    ASSERT_EQ(server_.requests().size(), 1u);
    const auto request = parseChat(server_.requests()[0].body);
    EXPECT_EQ(request.user, "Draft:\nmake a parser");
    EXPECT_EQ(request.model, "test-model");
    EXPECT_EQ(request.system,
              MetaPrompt::system(MetaPrompt::forPreset(Preset::code), app.styleOptions()));
    EXPECT_EQ(server_.requests()[0].header("Authorization"), "Bearer sk-test");
    // output=20 chars is the length of "The rewritten prompt".
    EXPECT_THAT(enhanceLog(),
                ElementsAre("enhance() start: provider=custom preset=code",
                            "enhance() end: output=20 chars, questions=0, error=nil"));
}

TEST_F(AppStateTest, AQuestionsReplyAsksInsteadOfAnswering) {
    useLoopbackProvider();
    // Lines starting "QUESTION:" in either case, also after leading spaces, are read as questions,
    // and the text before them is dropped.
    replyAlways("Sure.\nQUESTION: Which language?\n  question: Which audience?");
    AppState& app = state();
    app.setAutoCopyOutput(true);
    app.setOutputText("earlier result");
    app.setInputText("draft");
    pasteboard_.setString("clip");

    enhanceToEnd();

    EXPECT_THAT(app.pendingQuestions(), ElementsAre("Which language?", "Which audience?"));
    // One empty answer per question, ready for the answer fields.
    EXPECT_THAT(app.answers(), ElementsAre("", ""));
    EXPECT_EQ(app.outputText(), "earlier result");
    EXPECT_TRUE(app.history().empty());
    EXPECT_EQ(pasteboard_.string(), "clip");
    // The end line counts the output left in place: "earlier result" has 14 characters.
    EXPECT_EQ(enhanceLog().back(), "enhance() end: output=14 chars, questions=2, error=nil");
}

TEST_F(AppStateTest, TheInstructionsComeFromTheCustomPresetElseTheOverrideElseTheBuiltIn) {
    useLoopbackProvider();
    replyAlways("ok");
    AppState& app = state();
    app.setInputText("draft");
    app.setSelectedPreset(Preset::writing);
    const auto systemOfNextRequest = [&] {
        enhanceToEnd();
        return parseChat(server_.requests().back().body).system;
    };

    // The order checked is the active custom preset, then a saved override for the selected
    // preset, then the built-in instructions.
    EXPECT_THAT(systemOfNextRequest(), testing::StartsWith(MetaPrompt::forPreset(Preset::writing)));
    app.saveOverride(Preset::writing, "Override text");
    // The override is followed by a blank line before the rest of the system prompt.
    EXPECT_THAT(systemOfNextRequest(), testing::StartsWith("Override text\n\n"));
    const Uuid id = app.addCustomPreset();
    app.setActiveCustomPresetID(id);
    // A new custom preset's instructions start with this text.
    EXPECT_THAT(systemOfNextRequest(), testing::StartsWith("Rewrite the user's draft"));
    // The log names the built-in preset also while a custom one is active.
    EXPECT_EQ(enhanceLog()[enhanceLog().size() - 2],
              "enhance() start: provider=custom preset=writing");
}

TEST_F(AppStateTest, ABlankDraftIsSkippedWithoutARequest) {
    useLoopbackProvider();
    AppState& app = state();
    app.setInputText(" \n ");
    int changes = 0;
    const auto subscription = app.observe([&](Property) { ++changes; });

    enhanceToEnd();

    // A skipped flow changes no property and sends nothing; it only logs one debug line.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_THAT(logs_.records(),
                ElementsAre(LogCapture::Record{"enhance", LogChannel::Level::debug,
                                               "enhance() skipped (canEnhance=false)"}));
}

struct ErrorRow {
    const char* name;
    // Without loopback the provider comes from arrange alone, and no request reaches the server.
    bool loopback; // starts from the custom provider against the loopback server
    // Prepares provider and server; runs before the state is built.
    std::function<void(test::LoopbackServer&, UserDefaults&)> arrange;
    std::string message; // empty: only its start is known (checked with messagePrefix)
    std::string messagePrefix;
    std::string code;
    bool suggestsSettings;
};

class AppStateErrorTest : public AppStateTest, public testing::WithParamInterface<ErrorRow> {};

TEST_P(AppStateErrorTest, FailuresShowTheirMessageCodeAndHintAndKeepTheLastResult) {
    const ErrorRow& row = GetParam();
    if (row.loopback) {
        useLoopbackProvider();
    }
    // Runs before state() so that the settings it writes are the ones the state loads.
    row.arrange(server_, defaults_);
    AppState& app = state();
    app.setAutoCopyOutput(true);
    app.setOutputText("last good");
    app.setInputText("draft");
    pasteboard_.setString("clip");

    enhanceToEnd();

    ASSERT_TRUE(app.errorMessage());
    if (!row.message.empty()) {
        EXPECT_EQ(*app.errorMessage(), row.message);
    } else {
        EXPECT_THAT(*app.errorMessage(), testing::StartsWith(row.messagePrefix));
    }
    EXPECT_EQ(app.lastErrorCode(), row.code);
    EXPECT_EQ(app.lastErrorSuggestsSettings(), row.suggestsSettings);
    EXPECT_FALSE(app.isEnhancing());
    // A failure leaves the last result, the history and the clipboard as they were, even with
    // auto-copy on.
    EXPECT_EQ(app.outputText(), "last good");
    EXPECT_TRUE(app.history().empty());
    EXPECT_EQ(pasteboard_.string(), "clip");
    // output=9 chars is the length of "last good", the output left in place.
    EXPECT_EQ(enhanceLog().back(),
              "enhance() end: output=9 chars, questions=0, error=" + *app.errorMessage());
}

// Answers every chat with the given status and body.
void serverReplies(test::LoopbackServer& server, int status, std::string body) {
    server.post("/v1/chat/completions",
                [status, body](const httplib::Request&, httplib::Response& response) {
                    response.status = status;
                    response.set_content(body, "application/json");
                });
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AppStateErrorTest,
    testing::Values(ErrorRow{"missingKeyForAnthropic", false,
                             [](test::LoopbackServer&, UserDefaults& d) {
                                 d.setString(SettingsKey::activeProvider, "anthropic");
                             },
                             "No API key set for Anthropic Claude. Add one in Settings.", "",
                             "missing_api_key", true},
                    // Not "No API key set": the key was entered, and its file does not open here.
                    ErrorRow{"missingKeyWhileTheSavedKeysCannotBeOpened", false,
                             [](test::LoopbackServer&, UserDefaults& d) {
                                 d.setString(SettingsKey::activeProvider, "anthropic");
                                 // A keys file of 64 bytes that the key store cannot open, so the
                                 // key exists but cannot be read, which is told apart from no key.
                                 std::ofstream(d.file().parent_path() / "keys" / "keys.enc")
                                     << std::string(64, 'z');
                             },
                             "Your saved API keys could not be opened (saved on another computer, "
                             "or damaged). Enter the key again in Settings.",
                             "", "keys_unreadable", true},
                    ErrorRow{"unavailableWithoutKeyRequirement", false,
                             [](test::LoopbackServer&, UserDefaults& d) {
                                 // A provider that needs no key but is unavailable here gives
                                 // provider_unavailable rather than a missing-key error.
                                 d.setString(SettingsKey::activeProvider, "appleFoundation");
                             },
                             "Apple Foundation Models is unavailable. Check Settings.", "",
                             "provider_unavailable", true},
                    ErrorRow{"httpStatusWithPlainBody", true,
                             [](test::LoopbackServer& s, UserDefaults&) {
                                 // With a plain body only the status is shown; nothing of the body
                                 // reaches the message.
                                 serverReplies(s, 500, "upstream exploded sk-secret");
                             },
                             "Request failed (HTTP 500).", "", "http_500", false},
                    ErrorRow{"httpStatusWithJsonMessage", true,
                             [](test::LoopbackServer& s, UserDefaults&) {
                                 // A JSON body with error.message has that text appended after the
                                 // status.
                                 serverReplies(s, 401,
                                               R"({"error":{"message":"invalid x-api-key"}})");
                             },
                             "Request failed (HTTP 401). invalid x-api-key", "", "http_401", false},
                    ErrorRow{"emptyReply", true,
                             [](test::LoopbackServer& s, UserDefaults&) {
                                 // A reply whose content is blank after trimming counts as no
                                 // result.
                                 serverReplies(s, 200, chatBody("  \n "));
                             },
                             "The model returned an empty response. Try again.", "",
                             "empty_response", false},
                    ErrorRow{"networkFailure", true,
                             [](test::LoopbackServer&, UserDefaults& d) {
                                 // Port 9 (discard) on loopback: nothing listens there in the test
                                 // sandbox.
                                 d.setString(SettingsKey::customBaseURL, "http://127.0.0.1:9/v1");
                             },
                             "", "Network error: ", "network", false}),
    [](const testing::TestParamInfo<ErrorRow>& info) { return std::string(info.param.name); });

TEST_F(AppStateTest, AnErrorOfAnotherKindShowsItsDescriptionWithCodeUnknown) {
    useLoopbackProvider();
    replyAlways("result");
    AppState& app = state();
    app.setInputText("draft");
    // Anything that throws while the result is taken in ends up in the error
    // path; an observer that fails is the one such fault a test can provoke.
    bool thrown = false;
    // Storing the result notifies history, so throwing there fails the flow after the reply
    // arrived; the flag makes it throw only the first time.
    const auto subscription = app.observe([&](Property property) {
        if (property == Property::history && !thrown) {
            thrown = true;
            throw std::runtime_error("disk on fire");
        }
    });

    enhanceToEnd();

    // The exception's text becomes the message, and no setting is suggested.
    EXPECT_EQ(app.errorMessage(), "disk on fire");
    EXPECT_EQ(app.lastErrorCode(), "unknown");
    EXPECT_FALSE(app.lastErrorSuggestsSettings());
    EXPECT_FALSE(app.isEnhancing());
}

// A service's long message is shown cut with "…"; the whole of it stays beside it for the banner's
// tooltip, and both go together.
TEST_F(AppStateTest, ALongServiceMessageKeepsItsWholeTextBesideTheCutOne) {
    useLoopbackProvider();
    // 150 x's and 70 y's: the shown text keeps the first 160 characters of the service message,
    // all the x's and ten y's, then the ellipsis, and the whole message keeps all 220.
    const std::string message = std::string(150, 'x') + std::string(70, 'y');
    serverReplies(server_, 400, R"({"error":{"message":")" + message + R"("}})");
    AppState& app = state();
    app.setInputText("draft");

    enhanceToEnd();
    ASSERT_TRUE(app.errorMessage());
    EXPECT_EQ(*app.errorMessage(), "Request failed (HTTP 400). " + message.substr(0, 160) + "…");
    EXPECT_EQ(app.errorWholeMessage(), "Request failed (HTTP 400). " + message);

    // clear() drops both texts together.
    app.clear();
    EXPECT_EQ(app.errorMessage(), std::nullopt);
    EXPECT_EQ(app.errorWholeMessage(), std::nullopt);

    // A message set by hand is also its own whole text.
    app.setErrorMessage("set by hand");
    EXPECT_EQ(app.errorWholeMessage(), "set by hand");
}

TEST_F(AppStateTest, ErrorsReachCrashReportingOnlyWhileOptedInAndWithoutTheirMessage) {
    std::mutex mutex;
    std::condition_variable received;
    std::vector<std::string> envelopes;
    // The handler runs on the server's thread, so the received bodies are guarded by the mutex.
    server_.post("/api/42/envelope/",
                 [&](const httplib::Request& request, httplib::Response& response) {
                     {
                         std::lock_guard lock(mutex);
                         envelopes.push_back(request.body);
                     }
                     received.notify_all();
                     response.status = 200;
                     response.set_content("{}", "application/json");
                 });
    // The anthropic provider with no key fails at once without a chat request, so each run gives
    // one missing_api_key error.
    defaults_.setString(SettingsKey::activeProvider, "anthropic");
    AppState& app = state();
    app.setInputText("draft");

    enhanceToEnd(); // not opted in
    ::setenv("SENTRY_DSN",
             ("http://public@127.0.0.1:" + std::to_string(server_.port()) + "/42").c_str(), 1);
    app.setTelemetryEnabled(true);
    enhanceToEnd();
    // flush waits until reports already queued are sent, so the count below is final.
    ASSERT_TRUE(SentrySDK::flush(patience));
    app.setTelemetryEnabled(false);
    enhanceToEnd();
    ASSERT_TRUE(SentrySDK::flush(patience));

    std::lock_guard lock(mutex);
    ASSERT_EQ(envelopes.size(), 1u);
    // The report carries the error code but not the message text shown to the user.
    EXPECT_THAT(envelopes[0], HasSubstr("missing_api_key"));
    EXPECT_THAT(envelopes[0], testing::Not(HasSubstr("No API key set")));
    EXPECT_EQ(app.lastErrorCode(), "missing_api_key");
}

TEST_F(AppStateTest, OptingOutDropsTheReportsThatStillWait) {
    test::StallingHandler stalling;
    server_.post("/api/42/envelope/", stalling.handler());
    defaults_.setString(SettingsKey::activeProvider, "anthropic");
    AppState& app = state();
    app.setInputText("draft");
    ::setenv("SENTRY_DSN",
             ("http://public@127.0.0.1:" + std::to_string(server_.port()) + "/42").c_str(), 1);
    app.setTelemetryEnabled(true);
    enhanceToEnd();
    // The first report is held by the server, so the second has to wait in the SDK's queue.
    ASSERT_TRUE(stalling.waitUntilArrived(patience));
    enhanceToEnd(); // waits behind the first

    // Opting out while the second report still waits drops it; releasing the first afterwards lets
    // only that one arrive.
    app.setTelemetryEnabled(false);
    stalling.release();
    ASSERT_TRUE(SentrySDK::flush(patience));

    EXPECT_EQ(server_.requests().size(), 1u) << "a report went out after the user said no";
}

TEST_F(AppStateTest, OptedInWithoutADsnSendsNothing) {
    defaults_.setString(SettingsKey::activeProvider, "anthropic");
    AppState& app = state();
    app.setTelemetryEnabled(true);
    app.setInputText("draft");
    enhanceToEnd();
    // Opting in without a DSN leaves the SDK disabled; the error is still recorded in the state.
    EXPECT_FALSE(SentrySDK::isEnabled());
    EXPECT_EQ(app.lastErrorCode(), "missing_api_key");
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(AppStateTest, AReplyCutAtTheLengthLimitIsNeitherKeptNorCopied) {
    useLoopbackProvider();
    onChat([](const ChatRequest&, httplib::Response& response) {
        // finish_reason "length" marks a cut reply, which is refused even though it has content.
        response.set_content(
            R"({"choices":[{"message":{"content":"You are a senior engineer. Build a"},)"
            R"("finish_reason":"length"}]})",
            "application/json");
    });
    AppState& app = state();
    app.setAutoCopyOutput(true);
    app.setOutputText("earlier result");
    app.setInputText("draft");
    pasteboard_.setString("clipboard");

    enhanceToEnd();

    const std::string banner = "The model stopped at its length limit before the prompt was "
                               "finished. Try again, or pick a shorter length.";
    EXPECT_EQ(app.errorMessage(), banner);
    EXPECT_EQ(app.lastErrorCode(), "length_limit");
    EXPECT_EQ(app.outputText(), "earlier result");
    EXPECT_TRUE(app.history().empty());
    EXPECT_EQ(pasteboard_.string(), "clipboard");
    // The banner text also ends the flow's log line.
    EXPECT_THAT(enhanceLog(), testing::Contains(HasSubstr("error=" + banner)));
}

// Cancellation and the task slot.

TEST_F(AppStateTest, CancellingMidRequestShowsNothingAndClearsTheBusyFlagsAtOnce) {
    useLoopbackProvider();
    stallChats();
    AppState& app = state();
    std::vector<bool> busy;
    app.onBusyChanged = [&](bool value) { busy.push_back(value); };
    app.setInputText("draft");
    // startEnhance starts the flow without a completion; the stalled server keeps the request
    // open.
    app.startEnhance();
    ASSERT_TRUE(requestsArrived(1));
    ASSERT_TRUE(app.isEnhancing());

    // The flags clear at once, without waiting for the worker, so busy goes true then false with
    // nothing more to come.
    app.cancelEnhance();
    EXPECT_FALSE(app.isEnhancing());
    EXPECT_FALSE(app.isGeneratingVariations());
    EXPECT_THAT(busy, ElementsAre(true, false));

    // The cancelled flow still ends and logs, but with no error and no output.
    ASSERT_TRUE(pump([&] { return endLogged(); }));
    EXPECT_EQ(app.errorMessage(), std::nullopt);
    EXPECT_EQ(app.lastErrorCode(), std::nullopt);
    EXPECT_EQ(app.outputText(), "");
    EXPECT_THAT(logs_.records(), testing::Contains(LogCapture::Record{
                                     "enhance", LogChannel::Level::debug, "request cancelled"}));
    EXPECT_EQ(enhanceLog().back(), "enhance() end: output=0 chars, questions=0, error=nil");
}

TEST_F(AppStateTest, ClearDuringARequestCancelsItAndEmptiesThePanel) {
    useLoopbackProvider();
    stallChats();
    AppState& app = state();
    app.setInputText("draft");
    app.setOutputText("old");
    app.setFieldMode(FieldMode::result);
    app.setVariations({"v"});
    app.startEnhance();
    ASSERT_TRUE(requestsArrived(1));

    // clear() cancels the running request and empties the draft, output, mode and variations.
    app.clear();
    EXPECT_FALSE(app.isEnhancing());
    ASSERT_TRUE(pump([&] { return endLogged(); }));
    EXPECT_EQ(app.inputText(), "");
    EXPECT_EQ(app.outputText(), "");
    EXPECT_EQ(app.fieldMode(), FieldMode::draft);
    EXPECT_TRUE(app.variations().empty());
    EXPECT_EQ(app.errorMessage(), std::nullopt);
}

TEST_F(AppStateTest, ASecondStartWhileARequestRunsCancelsItAndIsItselfSkipped) {
    useLoopbackProvider();
    stallChats();
    AppState& app = state();
    app.setInputText("draft");
    app.startEnhance();
    ASSERT_TRUE(requestsArrived(1));

    // The second start both cancels the running request and is itself skipped, because canEnhance
    // is false while the first one runs.
    app.startEnhance();
    ASSERT_TRUE(pump([&] { return endLogged(); }));
    EXPECT_FALSE(app.isEnhancing());
    EXPECT_EQ(app.errorMessage(), std::nullopt);
    EXPECT_EQ(chatRequestCount(), 1u);
    // The skip is logged before the cancellation, and only one end line follows, the first flow's.
    EXPECT_THAT(enhanceLog(),
                ElementsAre("enhance() start: provider=custom preset=general",
                            "enhance() skipped (canEnhance=false)", "request cancelled",
                            "enhance() end: output=0 chars, questions=0, error=nil"));
}

TEST_F(AppStateTest, AReplyArrivingAfterCancellationIsDropped) {
    useLoopbackProvider();
    replyAlways("too late");
    AppState& app = state();
    app.setAutoCopyOutput(true);
    app.setInputText("draft");
    app.startEnhance();
    // The first drain runs the work that startEnhance posted, which sends the request.
    queue_.drain(); // the flow starts its request
    ASSERT_EQ(queue_.posts(), 1);
    // The second post is the reply handed back by the worker, queued but not yet run.
    ASSERT_TRUE(test::waitUntil([&] { return queue_.posts() == 2; }, patience))
        << "the reply is waiting on the main queue";

    app.cancelEnhance();
    // The queued reply runs after the cancellation and is dropped: nothing is shown, stored,
    // copied or reported.
    queue_.drain();

    EXPECT_EQ(app.outputText(), "");
    EXPECT_TRUE(app.history().empty());
    EXPECT_EQ(pasteboard_.string(), std::nullopt);
    EXPECT_EQ(app.errorMessage(), std::nullopt);
    EXPECT_EQ(enhanceLog().back(), "enhance() end: output=0 chars, questions=0, error=nil");
}

TEST_F(AppStateTest, ACancelledFlowLeavesTheBusyFlagToTheFlowThatFollowedIt) {
    useLoopbackProvider();
    stallChats();
    AppState& app = state();
    app.setInputText("draft");
    app.startEnhance();
    ASSERT_TRUE(requestsArrived(1));
    app.cancelEnhance();
    // cancelEnhance cleared the flag, so this start is not skipped.
    app.startEnhance(); // goes ahead: the flag is already clear
    ASSERT_TRUE(requestsArrived(2));
    ASSERT_TRUE(pump([&] { return endLogged(); })); // the first flow has ended

    // The first flow's end must not clear the flag that the second flow set.
    EXPECT_TRUE(app.isEnhancing()) << "the second request still runs";
    EXPECT_FALSE(app.canEnhance());
}

TEST_F(AppStateTest, DestroyingTheStateMidRequestStopsItsWorkAndDropsWhatIsQueued) {
    useLoopbackProvider();
    stallChats();
    server_.get("/v1/models", [this](const httplib::Request&, httplib::Response& response) {
        server_.waitUntilStopped();
        response.status = 500;
    });
    AppState& app = state();
    app.setInputText("draft");
    app.startEnhance();
    bool fetchEnded = false;
    // The fetch runs outside the slot of cancellable work, so only the state's end stops it.
    app.fetchModels([&] { fetchEnded = true; }); // outside the slot: only the state's end stops it
    ASSERT_TRUE(requestsArrived(2));
    const int posted = queue_.posts();

    // The handlers hold both requests until the server stops, 30 s from now at the latest.
    const auto begin = std::chrono::steady_clock::now();
    state_.reset();
    // Destroying the state stops its two stalled requests instead of waiting for the server.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s) << "the state waited out its requests";
    // Both workers have posted before reset returns, so none can post later.
    EXPECT_EQ(queue_.posts(), posted + 2) << "a worker was still running after the state went";

    queue_.drain();
    // The completions queued before the reset are dropped rather than run on a state that is gone.
    EXPECT_FALSE(fetchEnded) << "work queued for the state ran after it was gone";
}

// The clarify follow-up.

TEST_F(AppStateTest, AnswersGoBackWithTheirQuestionsAndTheReplyIsTheResult) {
    useLoopbackProvider();
    replyAlways("QUESTION: still unsure?\nFinal prompt");
    AppState& app = state();
    app.setAutoCopyOutput(true);
    app.setInputText("  draft ");
    // Four questions but only two answers: the follow-up pairs questions with answers only as far
    // as the answers go, so Q3 and Q4 are left out, and the blank second answer is kept as it is.
    app.setPendingQuestions({"Q1", "Q2", "Q3", "Q4"});
    app.setAnswers({"A1", " "});

    runToEnd([&](AppState::Completion done) { app.submitAnswers(std::move(done)); });

    const auto request = parseChat(server_.requests().at(0).body);
    // The follow-up sends the trimmed draft.
    EXPECT_EQ(request.user, MetaPrompt::followUp("draft", {{"Q1", "A1"}, {"Q2", " "}}));
    // A follow-up reply is never read for questions: the whole text becomes the result.
    EXPECT_EQ(app.outputText(), "QUESTION: still unsure?\nFinal prompt");
    EXPECT_TRUE(app.pendingQuestions().empty());
    EXPECT_TRUE(app.answers().empty());
    ASSERT_EQ(app.history().size(), 1u);
    EXPECT_EQ(pasteboard_.string(), app.outputText());
    EXPECT_FALSE(app.isEnhancing());
    EXPECT_TRUE(enhanceLog().empty()) << "the follow-up logs nothing of its own";
}

TEST_F(AppStateTest, AFailedFollowUpKeepsTheQuestionsAndAnswers) {
    useLoopbackProvider();
    serverReplies(server_, 503, "");
    AppState& app = state();
    app.setInputText("draft");
    app.setPendingQuestions({"Q1", "Q2"});
    app.setAnswers({"A1", "A2"});

    runToEnd([&](AppState::Completion done) { app.submitAnswers(std::move(done)); });

    // A failed follow-up keeps the questions and answers so they can be sent again.
    EXPECT_THAT(app.pendingQuestions(), ElementsAre("Q1", "Q2"));
    EXPECT_THAT(app.answers(), ElementsAre("A1", "A2"));
    EXPECT_EQ(app.lastErrorCode(), "http_503");
    EXPECT_FALSE(app.isEnhancing());
}

TEST_F(AppStateTest, FollowUpAndVariationsDoNothingWhenTheyCannotRun) {
    useLoopbackProvider();
    AppState& app = state();
    app.setVariations({"kept"});
    const auto runs = [&](const std::function<void(AppState::Completion)>& flow) {
        bool ended = false;
        flow([&] { ended = true; });
        // Each case ends synchronously, so ended is already true when the flow returns.
        return ended; // called at once, without any request
    };

    EXPECT_TRUE(runs([&](auto done) { app.submitAnswers(done); })); // no questions
    app.setInputText("draft");
    // A count of zero asks for nothing.
    EXPECT_TRUE(runs([&](auto done) { app.generateVariations(0, done); }));
    app.setIsEnhancing(true);
    // Variations do not start while an enhancement runs, and answers are not sent then either.
    EXPECT_TRUE(runs([&](auto done) { app.generateVariations(3, done); }));
    app.setPendingQuestions({"Q"});
    EXPECT_TRUE(runs([&](auto done) { app.submitAnswers(done); })); // a request runs
    app.setIsEnhancing(false);
    app.setInputText("   ");
    // A blank draft starts no variations.
    EXPECT_TRUE(runs([&](auto done) { app.generateVariations(3, done); }));

    EXPECT_TRUE(server_.requests().empty());
    EXPECT_THAT(app.variations(), ElementsAre("kept"));
    EXPECT_FALSE(app.isGeneratingVariations());
}

// Variations.

TEST_F(AppStateTest, VariationsFinishingOutOfOrderAreListedInIndexOrder) {
    useLoopbackProvider();
    // Each child is answered only after the one before it in the order 3, 1, 2.
    std::mutex mutex;
    std::condition_variable turn;
    std::vector<int> answered;
    const std::vector<int> order{3, 1, 2};
    // Each handler waits until the indexes answered before it match the order 3, 1, 2 up to its
    // own turn, so the replies arrive in that order.
    onChat([&](const ChatRequest& request, httplib::Response& response) {
        const int index = variationIndex(request.user);
        std::unique_lock lock(mutex);
        turn.wait_for(lock, patience, [&] { return order[answered.size()] == index; });
        answered.push_back(index);
        turn.notify_all();
        answer(response, "variation " + std::to_string(index));
    });
    AppState& app = state();
    app.setInputText(" a draft ");
    app.setOutputText("shown result");
    app.setPendingQuestions({"Q"});

    runToEnd([&](AppState::Completion done) { app.generateVariations(3, std::move(done)); });

    EXPECT_THAT(answered, ElementsAre(3, 1, 2));
    // Listed by index however they arrived.
    EXPECT_THAT(app.variations(), ElementsAre("variation 1", "variation 2", "variation 3"));
    EXPECT_FALSE(app.isGeneratingVariations());
    // Variations clear the pending questions but leave the output, history and clipboard alone and
    // log nothing.
    EXPECT_TRUE(app.pendingQuestions().empty());
    EXPECT_EQ(app.outputText(), "shown result");
    EXPECT_TRUE(app.history().empty());
    EXPECT_EQ(pasteboard_.string(), std::nullopt);
    EXPECT_TRUE(logs_.records().empty());

    std::set<std::string> users;
    for (const auto& request : server_.requests()) {
        users.insert(parseChat(request.body).user);
    }
    // The text asked of variation 2: the trimmed draft and an instruction naming its index.
    EXPECT_TRUE(users.contains(
        "Draft:\na draft\n\nVariation 2: give a meaningfully different phrasing or structure from "
        "other variations. Reply with ONLY the rewritten prompt — do not ask clarifying "
        "questions; make reasonable assumptions."));

    // Choosing a variation makes it the result, clears the list and enters it in history.
    app.useVariation("variation 2");
    EXPECT_EQ(app.outputText(), "variation 2");
    EXPECT_TRUE(app.variations().empty());
    EXPECT_EQ(app.history().at(0).output, "variation 2");
}

TEST_F(AppStateTest, OneFailingVariationShowsItsErrorAndStopsTheOthers) {
    useLoopbackProvider();
    onChat([this](const ChatRequest& request, httplib::Response& response) {
        // Variation 2 fails at once; the others are held, so the group can only end if the failure
        // cancels them.
        if (variationIndex(request.user) == 2) {
            response.status = 500;
            return;
        }
        // Held until the end of the test: only the failure's stop lets the group end.
        server_.waitUntilStopped();
        answer(response, "too late");
    });
    AppState& app = state();
    app.setInputText("draft");

    runToEnd([&](AppState::Completion done) { app.generateVariations(3, std::move(done)); });

    // No partial list is kept after a failure.
    EXPECT_TRUE(app.variations().empty());
    EXPECT_EQ(app.lastErrorCode(), "http_500");
    EXPECT_EQ(app.errorMessage(), "Request failed (HTTP 500).");
    EXPECT_FALSE(app.isGeneratingVariations());
}

TEST_F(AppStateTest, ABlankVariationIsLeftOutWithoutStoppingTheOthers) {
    useLoopbackProvider();
    std::atomic<int> blankAnswered{0};
    onChat([&](const ChatRequest& request, httplib::Response& response) {
        const int index = variationIndex(request.user);
        if (index == 2) {
            answer(response, " \n ");
            ++blankAnswered;
            return;
        }
        // Answered only after the blank one: a blank child that stopped its siblings would
        // leave these cancelled.
        ASSERT_TRUE(test::waitUntil([&] { return blankAnswered > 0; }, patience));
        test::pauseBriefly();
        answer(response, "variation " + std::to_string(index));
    });
    AppState& app = state();
    app.setInputText("draft");

    runToEnd([&](AppState::Completion done) { app.generateVariations(3, std::move(done)); });

    // Only the blank reply is left out; the others stay in index order.
    EXPECT_THAT(app.variations(), ElementsAre("variation 1", "variation 3"));
    EXPECT_EQ(app.errorMessage(), std::nullopt);
    EXPECT_FALSE(app.isGeneratingVariations());
}

TEST_F(AppStateTest, OnlyWhenEveryVariationIsBlankIsTheEmptyResponseShown) {
    useLoopbackProvider();
    replyAlways("\t");
    AppState& app = state();
    app.setInputText("draft");

    runToEnd([&](AppState::Completion done) { app.generateVariations(3, std::move(done)); });

    // All three blank counts as an empty response, after every request was sent.
    EXPECT_TRUE(app.variations().empty());
    EXPECT_EQ(app.lastErrorCode(), "empty_response");
    EXPECT_EQ(app.errorMessage(), "The model returned an empty response. Try again.");
    EXPECT_EQ(chatRequestCount(), 3u);
}

TEST_F(AppStateTest, StartingAnEnhancementCancelsRunningVariations) {
    useLoopbackProvider();
    onChat([this](const ChatRequest& request, httplib::Response& response) {
        // Only the variation children are held; the enhancement request, which has no variation
        // index, is answered at once.
        if (variationIndex(request.user) != 0) {
            server_.waitUntilStopped();
        }
        answer(response, "final");
    });
    AppState& app = state();
    app.setInputText("draft");
    app.startGenerateVariations();
    ASSERT_TRUE(requestsArrived(3));
    ASSERT_TRUE(app.isGeneratingVariations());

    // Starting an enhancement cancels the held variations, so both ends are waited for.
    app.startEnhance();
    ASSERT_TRUE(pump([&] { return endLogged() && !app.isGeneratingVariations(); }));

    EXPECT_EQ(app.outputText(), "final");
    EXPECT_TRUE(app.variations().empty());
    EXPECT_EQ(app.errorMessage(), std::nullopt);
}

// Model lists.

TEST_F(AppStateTest, AFetchedListReplacesTheBuiltInOneAndSwitchesAMissingModel) {
    useLoopbackProvider();
    std::atomic<int> fetches{0};
    server_.get("/v1/models", [&](const httplib::Request&, httplib::Response& response) {
        // The first fetch lists zeta and alpha, any later one zeta and beta.
        const bool second = ++fetches > 1;
        response.status = 200;
        response.set_content(second ? R"({"data":[{"id":"zeta"},{"id":"beta"}]})"
                                    : R"({"data":[{"id":"zeta"},{"id":"alpha"}]})",
                             "application/json");
    });
    AppState& app = state();
    app.setErrorMessage("banner stays");

    runToEnd([&](AppState::Completion done) { app.fetchModels(std::move(done)); });
    // The list is sorted; the model "test-model" is not in it, so it switches to the first entry,
    // alpha, and stores it.
    EXPECT_THAT(app.availableModels(), ElementsAre("alpha", "zeta"));
    EXPECT_EQ(app.model(), "alpha");
    EXPECT_EQ(defaults_.stringValue(SettingsKey::activeModel), "alpha");
    EXPECT_FALSE(app.isFetchingModels());
    // A successful fetch logs on the app channel and leaves the banner alone.
    EXPECT_THAT(logs_.messages("app"), ElementsAre("Fetched 2 models for custom"));

    app.setModel("zeta");
    runToEnd([&](AppState::Completion done) { app.fetchModels(std::move(done)); });
    EXPECT_THAT(app.fetchedModels().at(ProviderID::custom), ElementsAre("beta", "zeta"));
    // With zeta in the new list, the chosen model stays.
    EXPECT_EQ(app.model(), "zeta") << "a list holding the model keeps it";
    EXPECT_EQ(app.errorMessage(), "banner stays");
}

TEST_F(AppStateTest, AListOfTaggedNamesKeepsTheModelAsTheUserSpelledIt) {
    useLoopbackProvider();
    server_.get("/v1/models", [](const httplib::Request&, httplib::Response& response) {
        response.status = 200;
        response.set_content(
            R"({"object":"list","data":[{"id":"deepseek-r1:7b","object":"model"},)"
            R"({"id":"llama3.2:latest","object":"model"},{"id":"qwen2.5","object":"model"}]})",
            "application/json");
    });
    AppState& app = state();

    // "llama3.2" is listed as "llama3.2:latest" and "qwen2.5:latest" as "qwen2.5"; each counts as
    // present, so the model is kept as the user spelled it.
    for (const std::string model : {"llama3.2", "qwen2.5:latest"}) {
        app.setModel(model);
        runToEnd([&](AppState::Completion done) { app.fetchModels(std::move(done)); });
        EXPECT_EQ(app.model(), model);
        EXPECT_EQ(defaults_.stringValue(SettingsKey::activeModel), model);
    }
}

TEST_F(AppStateTest, AListArrivingAfterAProviderSwitchLeavesTheNewProvidersModel) {
    useLoopbackProvider();
    std::atomic<bool> release{false};
    server_.get("/v1/models", [&](const httplib::Request&, httplib::Response& response) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (!release && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        response.status = 200;
        response.set_content(R"({"data":[{"id":"zeta"},{"id":"alpha"}]})", "application/json");
    });
    AppState& app = state();
    app.fetchModels();
    ASSERT_TRUE(requestsArrived(1));

    // The provider switches while the fetch for the custom provider is still held.
    app.setProviderID(ProviderID::openAI);
    const std::string openAIModel = ProviderConfig::config(ProviderID::openAI).defaultModel;
    release = true;
    ASSERT_TRUE(pump([&] { return !app.isFetchingModels(); }));

    // The late list is still stored under the custom provider, but it does not change the model of
    // the provider now active.
    EXPECT_THAT(app.fetchedModels().at(ProviderID::custom), ElementsAre("alpha", "zeta"));
    EXPECT_EQ(app.model(), openAIModel);
    EXPECT_EQ(defaults_.stringValue(SettingsKey::activeModel), openAIModel);
}

TEST_F(AppStateTest, OnlyOneModelFetchRunsAtATime) {
    useLoopbackProvider();
    const auto answer = std::make_shared<std::atomic<bool>>(false);
    server_.get("/v1/models", [answer](const httplib::Request&, httplib::Response& response) {
        (void)test::waitUntil([&] { return answer->load(); }, patience);
        response.set_content(R"({"data":[{"id":"listed"}]})", "application/json");
    });
    AppState& app = state();
    app.fetchModels();
    ASSERT_TRUE(requestsArrived(1));
    bool secondEnded = false;
    // A fetch while one runs ends at once without a second request.
    app.fetchModels([&] { secondEnded = true; });
    EXPECT_TRUE(secondEnded);

    // cancelEnhance leaves the fetch running.
    app.cancelEnhance(); // the fetch is outside the task slot and goes on
    *answer = true;
    ASSERT_TRUE(pump([&] { return !app.isFetchingModels(); }));
    EXPECT_EQ(app.modelFetchError(), std::nullopt);
    EXPECT_THAT(app.fetchedModels(),
                testing::Contains(testing::Pair(ProviderID::custom, ElementsAre("listed"))));
    EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(AppStateTest, AFailedFetchShowsItsMessageOnlyInTheModelError) {
    useLoopbackProvider();
    server_.get("/v1/models", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
    });
    AppState& app = state();
    app.setFetchedModels({{ProviderID::custom, {"earlier"}}});

    runToEnd([&](AppState::Completion done) { app.fetchModels(std::move(done)); });

    // A failed fetch sets only the model-list error and logs it with its code; the earlier list,
    // the model and the banner stay.
    EXPECT_EQ(app.modelFetchError(), "Request failed (HTTP 500).");
    EXPECT_THAT(logs_.records(),
                testing::Contains(LogCapture::Record{
                    "app", LogChannel::Level::error,
                    "Fetching models for custom failed (http_500): Request failed (HTTP 500)."}));
    EXPECT_THAT(app.fetchedModels().at(ProviderID::custom), ElementsAre("earlier"));
    EXPECT_EQ(app.model(), "test-model");
    EXPECT_EQ(app.errorMessage(), std::nullopt);
    EXPECT_EQ(app.lastErrorCode(), std::nullopt);
    EXPECT_FALSE(app.isFetchingModels());
}

// "No endpoint configured" from the list fetched before a base URL was typed is stale as soon
// as the address changes; another provider's error is not about the address.
TEST_F(AppStateTest, TypingTheCustomBaseURLClearsTheModelListError) {
    AppState& app = state();
    app.setProviderID(ProviderID::custom);
    // The custom provider with no base URL fails the fetch without a request.
    runToEnd([&](AppState::Completion done) { app.fetchModels(std::move(done)); });
    ASSERT_EQ(app.modelFetchError(), "No endpoint configured for Custom (OpenAI-compatible).");

    app.setCustomBaseURL("");
    // Setting the same, empty address keeps the error.
    EXPECT_TRUE(app.modelFetchError()) << "the same address says the same";
    app.setCustomBaseURL("localhost:1234/v1");
    EXPECT_EQ(app.modelFetchError(), std::nullopt);

    app.setProviderID(ProviderID::ollama);
    app.setModelFetchError("Network error: refused");
    // With another provider active, the error is not about the address and stays.
    app.setCustomBaseURL("localhost:1235/v1");
    EXPECT_EQ(app.modelFetchError(), "Network error: refused");
}

// History.

TEST_F(AppStateTest, RestoringAnEntryBringsBackItsTextsAndPresetOnly) {
    useLoopbackProvider();
    AppState& app = state();
    const HistoryItem item = historyItem("old draft", Preset::video);
    // These are set so the test can see which parts a restore leaves.
    app.setLastErrorCode("http_500");
    app.setErrorMessage("banner");
    app.setFieldMode(FieldMode::result);
    app.setShowHistory(true);
    app.setPendingQuestions({"Q"});
    app.setAnswers({"A"});
    app.setVariations({"V"});

    app.restoreHistoryItem(item);

    EXPECT_EQ(app.inputText(), "old draft");
    EXPECT_EQ(app.outputText(), "out");
    EXPECT_EQ(app.selectedPreset(), Preset::video);
    // The restore clears the banner, the questions, answers and variations and closes the history,
    // but leaves the provider, model, field mode and last error code.
    EXPECT_EQ(app.errorMessage(), std::nullopt);
    EXPECT_TRUE(app.pendingQuestions().empty());
    EXPECT_TRUE(app.answers().empty());
    EXPECT_TRUE(app.variations().empty());
    EXPECT_FALSE(app.showHistory());
    EXPECT_EQ(app.providerID(), ProviderID::custom);
    EXPECT_EQ(app.model(), "test-model");
    EXPECT_EQ(app.fieldMode(), FieldMode::result);
    EXPECT_EQ(app.lastErrorCode(), "http_500");
}

// A second copy of the program on the same profile changes the stored lists while this one runs:
// each change here is made to what is stored at that moment, so neither copy undoes the other's.
TEST_F(AppStateTest, ChangesOfAnotherCopyToTheStoredListsAreKept) {
    useLoopbackProvider();
    replyAlways("result");
    AppState& app = state();
    // A second state over the same stores stands in for the other copy of the program.
    const auto other = test::AppStateBuilder{defaults_, keys_, queue_, pasteboard_, dir_}.build();

    other->addCustomPreset();
    app.addCustomPreset();
    // Each change reads the stored list first, so both copies' presets are stored.
    EXPECT_EQ(CustomPresetStore(defaults_).load().size(), 2u);
    EXPECT_EQ(app.customPresets(), CustomPresetStore(defaults_).load()) << "read again after";
    other->saveOverride(Preset::code, "theirs");
    app.saveOverride(Preset::writing, "ours");
    EXPECT_TRUE(app.activeOverride(Preset::code));
    EXPECT_TRUE(app.activeOverride(Preset::writing));

    other->setInputText("their draft");
    runToEnd([&](AppState::Completion done) { other->enhance(std::move(done)); });
    app.setInputText("our draft");
    enhanceToEnd();
    // Each enhancement adds its entry to the stored history as it is then, so both entries are
    // kept.
    EXPECT_EQ(HistoryStore(defaults_).load().size(), 2u);
    EXPECT_EQ(app.history().size(), 2u);

    other->clearHistory();
    enhanceToEnd();
    // Our next entry is added to the list the other copy had just cleared, so only it remains.
    ASSERT_EQ(HistoryStore(defaults_).load().size(), 1u) << "the cleared items stay gone";
    EXPECT_EQ(HistoryStore(defaults_).load()[0].input, "our draft");

    // A window about to open shows what the other copy stored since.
    other->addCustomPreset();
    std::vector<Property> heard;
    const auto subscription = app.observe([&](Property property) { heard.push_back(property); });
    // Reloading brings in the preset stored since; here only customPresets is heard.
    app.reloadStoredLists();
    EXPECT_EQ(app.customPresets().size(), 3u);
    EXPECT_THAT(heard, ElementsAre(Property::customPresets));
}

// Keys are saved off the main thread, one save after the other in the order asked, so the key
// typed last is the one that stays; a key no service would take is refused at once.
TEST_F(AppStateTest, KeySavesRunInOrderOffTheMainThreadAndRefuseWhatNoKeyHolds) {
    AppState& app = state();
    std::vector<Property> heard;
    const auto subscription = app.observe([&](Property property) { heard.push_back(property); });
    int done = 0;
    for (const char* key : {"sk-1", "sk-2", " sk-3 "}) {
        // Each save returns at once and runs in order; the third key is saved trimmed, as "sk-3".
        EXPECT_TRUE(app.saveAPIKey(ProviderID::openAI, key, [&] { ++done; }));
    }
    EXPECT_TRUE(app.saveAPIKey(ProviderID::groq, "gsk-1", [&] { ++done; }));
    ASSERT_TRUE(pump([&] { return done == 4; }));
    EXPECT_EQ(keys_.key(ProviderID::openAI), "sk-3");
    EXPECT_EQ(keys_.key(ProviderID::groq), "gsk-1");
    // Each save notifies objectWillChange once.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), Property::objectWillChange), 4);

    // A key with a line break is refused before any save is queued; the completion still runs and
    // an error is shown.
    EXPECT_FALSE(app.saveAPIKey(ProviderID::openAI, "sk-4\nsk-5", [&] { ++done; }));
    EXPECT_EQ(done, 5);
    EXPECT_EQ(app.keySaveError(), "This key contains characters an API key never has.");
    queue_.drain();
    EXPECT_EQ(keys_.key(ProviderID::openAI), "sk-3");
    app.setProviderID(ProviderID::groq);
    // Switching provider clears the key-save error.
    EXPECT_EQ(app.keySaveError(), std::nullopt);

    // An empty key removes the stored one.
    EXPECT_TRUE(app.saveAPIKey(ProviderID::openAI, "", [&] { ++done; }));
    ASSERT_TRUE(pump([&] { return done == 6; }));
    EXPECT_EQ(keys_.key(ProviderID::openAI), std::nullopt);
}

TEST_F(AppStateTest, AKeyAskedToBeSavedJustBeforeTheEndIsSavedStill) {
    {
        AppState& app = state();
        app.saveAPIKey(ProviderID::openAI, "sk-first");
        app.saveAPIKey(ProviderID::openAI, "sk-last");
        // Saves asked for before the state is destroyed still complete, in order, so the last key
        // stays.
        state_.reset();
    }
    EXPECT_EQ(keys_.key(ProviderID::openAI), "sk-last");
}

TEST_F(AppStateTest, KeysOfAKeyFileSetAsideEarlierAreTakenBackOffTheMainThread) {
    keys_.setKey("sk-openai", ProviderID::openAI);
    // The copy keeps a key under the ".unreadable" name, and the live file is then left with none.
    fs::copy_file(keys_.fileURL(), keys_.fileURL().string() + ".unreadable");
    keys_.setKey("", ProviderID::openAI);
    AppState& app = state();
    EXPECT_EQ(app.keySource(ProviderID::openAI), KeySource::none);
    std::vector<Property> heard;
    const auto subscription = app.observe([&](Property property) { heard.push_back(property); });

    bool done = false;
    // The keys come back from the set-aside file, off the main thread, with one objectWillChange
    // when done.
    app.recoverSetAsideKeys([&] { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_EQ(app.keySource(ProviderID::openAI), KeySource::stored);
    EXPECT_THAT(heard, ElementsAre(Property::objectWillChange));
}

TEST_F(AppStateTest, SavedKeysThatCannotBeOpenedAreTheirOwnKeySource) {
    // A keys file that cannot be opened: providers without another source report it as unreadable,
    // while an environment key still counts.
    std::ofstream(keys_.fileURL()) << std::string(64, 'z');
    ::setenv("THRIM_CUSTOM_API_KEY", "from-env", 1);
    AppState& app = state();
    EXPECT_EQ(app.keySource(ProviderID::groq), KeySource::unreadable);
    EXPECT_EQ(app.keySource(ProviderID::custom), KeySource::environment) << "a key that works";
}

// The in-app shortcuts: the panel binds its keys to them, so an open panel hears of each one
// recorded in the settings.
TEST_F(AppStateTest, EveryShortcutAssignmentIsStoredAndTold) {
    AppState& app = state();
    std::vector<Property> heard;
    const auto subscription = app.observe([&](Property property) { heard.push_back(property); });
    const HotkeyConfig space = optionSpace();

    // A single shortcut change is stored and notified like a whole set.
    app.setAppShortcut(AppShortcutAction::clear, space);
    EXPECT_EQ(app.appShortcuts().clear, space);
    EXPECT_EQ(AppShortcutStore(defaults_).shortcuts().clear, space);
    app.setAppShortcuts(AppShortcuts::builtIn());
    // Setting an equal set still stores and notifies, so three calls are heard three times.
    app.setAppShortcuts(AppShortcuts::builtIn());
    EXPECT_EQ(AppShortcutStore(defaults_).shortcuts(), AppShortcuts::builtIn());
    EXPECT_THAT(heard, ElementsAre(Property::objectWillChange, Property::objectWillChange,
                                   Property::objectWillChange));
}

// Clipboard prefill.

TEST_F(AppStateTest, TheClipboardFillsAnEmptyDraftOncePerChange) {
    AppState& app = state();
    pasteboard_.setString("  copied text \n");
    app.prefillFromClipboardIfNeeded();
    // The clipboard text is trimmed before it fills the draft.
    EXPECT_EQ(app.inputText(), "copied text");

    app.setInputText(" ");
    app.prefillFromClipboardIfNeeded();
    EXPECT_EQ(app.inputText(), " ") << "the same clipboard is not used twice";

    pasteboard_.setString("newer");
    app.prefillFromClipboardIfNeeded();
    EXPECT_EQ(app.inputText(), "newer") << "a draft of spaces counts as empty";

    pasteboard_.setString("ignored");
    const int reads = pasteboard_.reads();
    // Beside a draft that is not blank the clipboard is not even read.
    app.prefillFromClipboardIfNeeded();
    EXPECT_EQ(app.inputText(), "newer") << "a draft is never replaced";
    EXPECT_EQ(pasteboard_.reads(), reads) << "the clipboard was read beside a draft";

    app.setInputText("");
    pasteboard_.clearContents();
    // An empty clipboard and a blank one both leave the draft empty.
    app.prefillFromClipboardIfNeeded();
    EXPECT_EQ(app.inputText(), "");
    pasteboard_.setString(" \n ");
    app.prefillFromClipboardIfNeeded();
    EXPECT_EQ(app.inputText(), "");
}

TEST_F(AppStateTest, WithAutoFillOffTheClipboardIsStillMarkedSeen) {
    AppState& app = state();
    app.setAutoPrefillFromClipboard(false);
    pasteboard_.setString("seen while off");
    // With auto-fill off the clipboard is marked seen without being read, so turning auto-fill on
    // later does not use it.
    app.prefillFromClipboardIfNeeded();
    EXPECT_EQ(app.inputText(), "");
    EXPECT_EQ(pasteboard_.reads(), 0) << "the clipboard was read with auto-fill off";

    app.setAutoPrefillFromClipboard(true);
    app.prefillFromClipboardIfNeeded();
    EXPECT_EQ(app.inputText(), "");
}

// Copy & Close, the copy button, auto-copy and the diagnostics copy: none of them is a draft for
// the next opening of the panel, but the next copy of another program is.
TEST_F(AppStateTest, TheProgramsOwnCopiesDoNotFillTheNextDraft) {
    useLoopbackProvider();
    replyAlways("The rewritten prompt");
    AppState& app = state();
    // Each row makes the program copy to the clipboard in one of its own ways.
    const std::pair<const char*, std::function<void()>> copies[] = {
        {"copy", [&] { app.copyOutput(); }},
        {"auto-copy",
         [&] {
             app.setAutoCopyOutput(true);
             app.setInputText("a draft");
             enhanceToEnd();
             app.setAutoCopyOutput(false);
         }},
        {"diagnostics", [&] { app.copyDiagnostics(); }},
    };
    for (const auto& [name, copy] : copies) {
        SCOPED_TRACE(name);
        app.setOutputText("The rewritten prompt");
        copy();
        app.setInputText("");
        app.setOutputText("");
        // A copy made by the program itself is not used to fill the next draft.
        app.prefillFromClipboardIfNeeded();
        EXPECT_EQ(app.inputText(), "");

        pasteboard_.setString("another program's copy");
        app.prefillFromClipboardIfNeeded();
        EXPECT_EQ(app.inputText(), "another program's copy");
    }
    // Three reads, one per row, all of another program's copy.
    EXPECT_EQ(pasteboard_.reads(), 3) << "only the other program's copies were read";
}

// Diagnostics.

TEST_F(AppStateTest, TheDiagnosticsTextNamesBuildSystemProviderModelAndLastError) {
    AppState& app = state();
    const ApplicationInfo info;
    // The version part comes from the application info, so the expected text follows whatever the
    // build reports.
    const std::string head = "Quorvane " + *info.infoValue("CFBundleShortVersionString") + " (" +
                             *info.infoValue("CFBundleVersion") + ")\nTest OS 7 (tests)\n";
    EXPECT_EQ(app.diagnosticsText(),
              head + "Provider: openAI\nModel: gpt-4o-mini\nLast error: none");

    app.setProviderID(ProviderID::anthropic);
    app.setInputText("draft");
    enhanceToEnd();
    EXPECT_EQ(app.diagnosticsText(),
              head + "Provider: anthropic\nModel: claude-sonnet-4-6\nLast error: missing_api_key");
}

} // namespace
} // namespace quorvane
