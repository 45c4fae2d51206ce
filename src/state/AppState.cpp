/*
 * Holds the application's observable state and runs its requests. Plain setters store a value and
 * notify observers by Property; settings setters also write through to SettingsStore, and presets
 * and history live in PresetLibrary and HistoryList, which notify through the same channel.
 * Enhance, the clarify follow-up and variations each take a Flow from slot_ and run on runner_
 * with a RequestSnapshot copied beforehand. Their completion handlers adopt the result, store
 * questions or record the error, and clear a busy flag only if their flow still owns it. API key
 * saves are queued and run one at a time.
 */
#include "AppState.h"

#include "HistoryList.h"
#include "HistoryStore.h"
#include "OperatingSystemName.h"
#include "PresetLibrary.h"
#include "Telemetry.h"
#include "VariationGroup.h"
#include "engine/Log.h"
#include "engine/MetaPrompt.h"
#include "engine/ModelIdentifier.h"
#include "engine/ProviderConfig.h"
#include "engine/ProviderError.h"
#include "engine/Text.h"
#include "platform/crashreport/SentryError.h"
#include "platform/crashreport/SentrySDK.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/task/CancellationError.h"
#include "platform/task/MainQueue.h"

#include <algorithm>
#include <chrono>

namespace quorvane {

namespace {

constexpr const char* unknownErrorMessage = "An unknown error occurred.";

void finish(const AppState::Completion& completion) {
    FlowRunner::finish(completion);
}

// A stored key comes first, then the provider's environment variable; the result is nullopt when
// neither has one.
ProviderRegistry::KeyResolver keyResolver(const KeyStore& keyStore) {
    // A copy: the store holds no state but its file, and its reads are safe on any thread.
    return [keys = keyStore](ProviderID id) -> std::optional<std::string> {
        if (auto stored = keys.key(id)) {
            return stored;
        }
        return environmentAPIKey(id);
    };
}

ProviderRegistry::BaseURLResolver baseURLResolver(const SettingsStore& settings) {
    // A copy: the store reads the defaults afresh at each call, safely on any thread.
    return [settings]() -> std::optional<std::string> { return settings.customBaseURL(); };
}

double clampedPopoverHeight(double height) {
    // Example: a stored 0 or NaN becomes minimumPopoverHeight, and a value above
    // maximumPopoverHeight is cut down to it.
    if (!(height >= AppState::minimumPopoverHeight)) { // also catches NaN
        return AppState::minimumPopoverHeight;
    }
    return std::min(height, AppState::maximumPopoverHeight);
}

// These kinds set lastErrorSuggestsSettings; every other kind leaves it false.
bool suggestsSettings(ProviderError::Case kind) {
    switch (kind) {
    case ProviderError::Case::missingAPIKey:
    case ProviderError::Case::providerUnavailable:
    case ProviderError::Case::deviceNotEligible:
    case ProviderError::Case::appleIntelligenceNotEnabled:
        return true;
    default:
        return false;
    }
}

std::string failureMessage(const std::exception_ptr& error) {
    // Rethrows to sort the error by type: a provider error gives its own description, another
    // exception its what() on one line, and anything else the generic message.
    try {
        std::rethrow_exception(error);
    } catch (const ProviderError& providerError) {
        return providerError.errorDescription();
    } catch (const std::exception& other) {
        return Text::shownOnOneLine(other.what());
    } catch (...) {
        return unknownErrorMessage;
    }
}

// The short code diagnostics know a failure by: a provider error's own, "unknown" for others.
std::string failureCode(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ProviderError& providerError) {
        return providerError.code();
    } catch (...) {
        return "unknown";
    }
}

} // namespace

// presets_ and history_ get callbacks into notify, so their changes reach the same observers. The
// resolvers copy keyStore_ and settings_, so those must already be initialised when service_ is
// built.
AppState::AppState(HistoryStore historyStore, KeyStore keyStore, SettingsStore settings,
                   Services services)
    : services_(std::move(services))
    , appShortcuts_(services_.presetDefaults)
    , presets_(std::make_unique<PresetLibrary>(services_.presetDefaults,
                                               [this](Property property) { notify(property); }))
    , history_(std::make_unique<HistoryList>(std::move(historyStore),
                                             [this](Property property) { notify(property); }))
    , keyStore_(std::move(keyStore))
    , settings_(std::move(settings))
    , service_(ProviderRegistry(keyResolver(keyStore_), baseURLResolver(settings_)))
    , runner_(services_.mainQueue) {
    // Start values go straight into the fields: loading writes nothing back and calls no closure.
    providerID_ = settings_.activeProvider();
    model_ = settings_.activeModel();
    autoPrefillFromClipboard_ = settings_.autoPrefillFromClipboard();
    autoCopyOutput_ = settings_.autoCopyOutput();
    enableGlobalHotkey_ = settings_.enableGlobalHotkey();
    hotkey_ = settings_.hotkey();
    tone_ = settings_.tone();
    length_ = settings_.length();
    audience_ = settings_.audience();
    customBaseURL_ = settings_.customBaseURL();
    telemetryEnabled_ = settings_.telemetryEnabled();
    showDockIcon_ = settings_.showDockIcon();
    hasCompletedOnboarding_ = settings_.hasCompletedOnboarding();
    appearance_ = settings_.appearance();
    launchAtLogin_ = services_.launchService.isEnabled();
    // An out-of-range or NaN height from storage is clamped on load.
    popoverHeight_ = clampedPopoverHeight(settings_.popoverHeight());
}

AppState::~AppState() {
    // The flow is cancelled first, so running requests see their stop token before stopAndJoin
    // waits for them.
    slot_.cancel();
    runner_.stopAndJoin();
    // A key typed just before the end is saved still; the running save was joined above.
    runKeySavesNow();
}

Subscription AppState::observe(std::function<void(Property)> observer) {
    return observers_.add(std::move(observer));
}

template <typename T>
void AppState::assign(T& field, T value, Property property) {
    // Setting an equal value neither stores nor notifies, so observers hear only real changes.
    if (field == value) {
        return;
    }
    field = std::move(value);
    notify(property);
}

// Published properties without write-back.

void AppState::setInputText(std::string value) {
    assign(inputText_, std::move(value), Property::inputText);
}

void AppState::setOutputText(std::string value) {
    assign(outputText_, std::move(value), Property::outputText);
}

void AppState::setIsEnhancing(bool value) {
    assign(isEnhancing_, value, Property::isEnhancing);
    // notifyBusyIfChanged combines both busy flags, so onBusyChanged fires only when neither flag
    // is set and one becomes set, or the reverse.
    notifyBusyIfChanged();
}

void AppState::setErrorMessage(std::optional<std::string> value) {
    // With one argument, the banner and the whole text are the same.
    auto whole = value;
    setErrorMessage(std::move(value), std::move(whole));
}

void AppState::setErrorMessage(std::optional<std::string> shown, std::optional<std::string> whole) {
    // Both parts are compared, and a change to either notifies errorMessage once.
    if (errorMessage_ == shown && errorWholeMessage_ == whole) {
        return;
    }
    errorMessage_ = std::move(shown);
    errorWholeMessage_ = std::move(whole);
    notify(Property::errorMessage);
}

void AppState::setLastErrorCode(std::optional<std::string> value) {
    assign(lastErrorCode_, std::move(value), Property::lastErrorCode);
}

void AppState::setLastErrorSuggestsSettings(bool value) {
    assign(lastErrorSuggestsSettings_, value, Property::lastErrorSuggestsSettings);
}

Preset AppState::selectedPreset() const {
    return presets_->selectedPreset();
}

void AppState::setSelectedPreset(Preset value) {
    presets_->setSelectedPreset(value);
}

void AppState::setShowHistory(bool value) {
    assign(showHistory_, value, Property::showHistory);
}

void AppState::setShowAdvanced(bool value) {
    assign(showAdvanced_, value, Property::showAdvanced);
}

void AppState::setFieldMode(FieldMode value) {
    assign(fieldMode_, value, Property::fieldMode);
}

const std::vector<CustomPreset>& AppState::customPresets() const {
    return presets_->customPresets();
}

void AppState::setCustomPresets(std::vector<CustomPreset> value) {
    presets_->setCustomPresets(std::move(value));
}

const std::optional<Uuid>& AppState::activeCustomPresetID() const {
    return presets_->activeCustomPresetID();
}

void AppState::setActiveCustomPresetID(std::optional<Uuid> value) {
    presets_->setActiveCustomPresetID(std::move(value));
}

const std::vector<HistoryItem>& AppState::history() const {
    return history_->items();
}

void AppState::setHistory(std::vector<HistoryItem> value) {
    history_->setItems(std::move(value));
}

void AppState::setPendingQuestions(std::vector<std::string> value) {
    assign(pendingQuestions_, std::move(value), Property::pendingQuestions);
}

void AppState::setAnswers(std::vector<std::string> value) {
    assign(answers_, std::move(value), Property::answers);
}

void AppState::setVariations(std::vector<std::string> value) {
    assign(variations_, std::move(value), Property::variations);
}

void AppState::setIsGeneratingVariations(bool value) {
    assign(isGeneratingVariations_, value, Property::isGeneratingVariations);
    notifyBusyIfChanged();
}

void AppState::setFetchedModels(std::map<ProviderID, std::vector<std::string>> value) {
    assign(fetchedModels_, std::move(value), Property::fetchedModels);
}

void AppState::setIsFetchingModels(bool value) {
    assign(isFetchingModels_, value, Property::isFetchingModels);
}

void AppState::setModelFetchError(std::optional<std::string> value) {
    assign(modelFetchError_, std::move(value), Property::modelFetchError);
}

void AppState::setLaunchAtLogin(bool value) {
    assign(launchAtLogin_, value, Property::launchAtLogin);
}

void AppState::setShowDockIcon(bool value) {
    assign(showDockIcon_, value, Property::showDockIcon);
}

void AppState::setPopoverHeight(double value) {
    assign(popoverHeight_, value, Property::popoverHeight);
}

void AppState::setHotkeyInUse(std::optional<HotkeyConfig> value) {
    assign(hotkeyInUse_, std::move(value), Property::hotkeyInUse);
}

void AppState::setSystemTrayAvailable(bool value) {
    assign(systemTrayAvailable_, value, Property::systemTrayAvailable);
}

// Settings: each assignment persists, also of an equal value, and notifies.

void AppState::setTone(Tone value) {
    tone_ = value;
    notify(Property::tone);
    settings_.setTone(value);
}

void AppState::setLength(Length value) {
    length_ = value;
    notify(Property::length);
    settings_.setLength(value);
}

void AppState::setAudience(std::string value) {
    audience_ = std::move(value);
    notify(Property::audience);
    settings_.setAudience(audience_);
}

void AppState::setProviderID(ProviderID value) {
    // Unlike the other settings setters, selecting the same provider does nothing. A real switch
    // resets the model to the new provider's default and clears both error messages.
    if (value == providerID_) {
        return;
    }
    providerID_ = value;
    notify(Property::providerID);
    settings_.setActiveProvider(value);
    setModel(ProviderConfig::config(value).defaultModel);
    setErrorMessage(std::nullopt);
    setKeySaveError(std::nullopt);
}

void AppState::setModel(std::string value) {
    model_ = std::move(value);
    notify(Property::model);
    settings_.setActiveModel(model_);
}

void AppState::setAutoPrefillFromClipboard(bool value) {
    autoPrefillFromClipboard_ = value;
    notify(Property::autoPrefillFromClipboard);
    settings_.setAutoPrefillFromClipboard(value);
}

void AppState::setAutoCopyOutput(bool value) {
    autoCopyOutput_ = value;
    notify(Property::autoCopyOutput);
    settings_.setAutoCopyOutput(value);
}

void AppState::setEnableGlobalHotkey(bool value) {
    enableGlobalHotkey_ = value;
    notify(Property::enableGlobalHotkey);
    settings_.setEnableGlobalHotkey(value);
    // Called on every assignment, also of an equal value.
    if (onGlobalHotkeyChanged) {
        onGlobalHotkeyChanged(value);
    }
}

void AppState::setHotkey(HotkeyConfig value) {
    hotkey_ = std::move(value);
    notify(Property::hotkey);
    settings_.setHotkey(hotkey_);
    if (onHotkeyConfigChanged) {
        onHotkeyConfigChanged(hotkey_);
    }
}

void AppState::setCustomBaseURL(std::string value) {
    const bool changed = value != customBaseURL_;
    customBaseURL_ = std::move(value);
    notify(Property::customBaseURL);
    settings_.setCustomBaseURL(customBaseURL_);
    // What a model list said of the address before is no news about the one typed now.
    if (changed && providerID_ == ProviderID::custom) {
        setModelFetchError(std::nullopt);
    }
}

void AppState::setTelemetryEnabled(bool value) {
    telemetryEnabled_ = value;
    notify(Property::telemetryEnabled);
    settings_.setTelemetryEnabled(value);
    // Turning it off clears the flag, so a started client keeps running but captures nothing,
    // and drops what still waits: what was captured while the user agreed must not go out after
    // they said no.
    telemetryOptedIn = value;
    if (!value) {
        SentrySDK::discardQueued();
        return;
    }
    startTelemetry();
}

void AppState::setHasCompletedOnboarding(bool value) {
    hasCompletedOnboarding_ = value;
    notify(Property::hasCompletedOnboarding);
    settings_.setHasCompletedOnboarding(value);
}

void AppState::setAppearance(Appearance value) {
    appearance_ = value;
    notify(Property::appearance);
    settings_.setAppearance(value);
    if (onAppearanceChanged) {
        onAppearanceChanged(value);
    }
}

// Derived.

bool AppState::canEnhance() const {
    // A running enhance also blocks a new one.
    return !Text::isBlank(inputText_) && !isEnhancing_;
}

bool AppState::hasOutput() const {
    return !Text::isBlank(outputText_);
}

std::vector<std::string> AppState::availableModels() const {
    // A non-empty fetched list for the current provider wins; an empty or missing one falls back
    // to the built-in list.
    if (const auto fetched = fetchedModels_.find(providerID_);
        fetched != fetchedModels_.end() && !fetched->second.empty()) {
        return fetched->second;
    }
    return ProviderConfig::config(providerID_).availableModels;
}

EnhanceOptions AppState::styleOptions() const {
    return EnhanceOptions{tone_, length_, audience_};
}

std::optional<CustomPreset> AppState::activeCustomPreset() const {
    return presets_->activeCustomPreset();
}

std::string AppState::activePresetName() const {
    return presets_->activePresetName();
}

std::optional<PresetOverride> AppState::activeOverride(Preset preset) const {
    return presets_->activeOverride(preset);
}

KeySource AppState::keySource(ProviderID id) const {
    // A stored key beats the environment. unreadable is returned only when neither supplies a key
    // and lookUp flagged the saved keys as unreadable.
    const auto stored = keyStore_.lookUp(id);
    if (stored.key) {
        return KeySource::stored;
    }
    if (environmentAPIKey(id)) {
        return KeySource::environment;
    }
    return stored.savedKeysUnreadable ? KeySource::unreadable : KeySource::none;
}

std::string AppState::diagnosticsText() const {
    const auto& info = services_.applicationInfo;
    const std::string version = info.infoValue("CFBundleShortVersionString").value_or("?");
    const std::string build = info.infoValue("CFBundleVersion").value_or("?");
    // Missing version fields show as "?". Only the last error's code is included, never its
    // message.
    return "Quorvane " + version + " (" + build + ")\n" +
           OperatingSystemName::read(services_.osReleaseFile) + "\n" +
           "Provider: " + std::string(rawValue(providerID_)) + "\n" + "Model: " + model_ + "\n" +
           "Last error: " + lastErrorCode_.value_or("none");
}

const std::vector<HotkeySuggestions::Item>& AppState::hotkeySuggestions() const {
    return HotkeySuggestions::items();
}

// Busy state, errors, history and the pasteboard.

void AppState::notifyBusyIfChanged() {
    const bool busy = isEnhancing_ || isGeneratingVariations_;
    if (busy == lastBusy_) {
        return;
    }
    lastBusy_ = busy;
    if (onBusyChanged) {
        onBusyChanged(busy);
    }
}

void AppState::setEnhancingFor(const Flow& flow) {
    // Records which flow owns the flag, so the completion of a superseded flow cannot clear the
    // busy state of the current one.
    enhancingFlow_ = flow.id;
    setIsEnhancing(true);
}

void AppState::setGeneratingVariationsFor(const Flow& flow) {
    variationsFlow_ = flow.id;
    setIsGeneratingVariations(true);
}

void AppState::resetErrorFields() {
    setErrorMessage(std::nullopt);
    setLastErrorCode(std::nullopt);
    setLastErrorSuggestsSettings(false);
}

void AppState::handleError(const std::exception_ptr& error) {
    SentryError report;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        Log::enhance().debug("request cancelled");
        return;
    } catch (const ProviderError& providerError) {
        // No key, because the file of the saved ones does not open here: "No API key set" would
        // send the user to a key they already entered.
        const bool keysUnreadable = providerError.kind() == ProviderError::Case::missingAPIKey &&
                                    keyStore_.lookUp(providerID_).savedKeysUnreadable;
        const std::string code = keysUnreadable ? "keys_unreadable" : providerError.code();
        if (keysUnreadable) {
            setErrorMessage(std::string(KeyStore::unopenableMessage));
        } else {
            setErrorMessage(providerError.errorDescription(), providerError.wholeDescription());
        }
        setLastErrorCode(code);
        setLastErrorSuggestsSettings(suggestsSettings(providerError.kind()));
        // Only the type name and the code are kept for crash reporting.
        report = {"ProviderError", code};
    } catch (const std::exception& other) {
        // The banner shows one line, and a description may quote what a server sent.
        setErrorMessage(Text::shownOnOneLine(other.what()));
        setLastErrorCode("unknown");
        setLastErrorSuggestsSettings(false);
        report = {"Error", "unknown"};
    } catch (...) {
        setErrorMessage(unknownErrorMessage);
        setLastErrorCode("unknown");
        setLastErrorSuggestsSettings(false);
        report = {"Error", "unknown"};
    }
    reportToCrashReporting(report);
}

void AppState::reportToCrashReporting(const SentryError& error) const {
    // Nothing is sent unless the user opted in and a non-empty DSN resolves.
    if (!telemetryOptedIn) {
        return;
    }
    const auto dsn = resolveSentryDSN();
    if (!dsn || dsn->empty()) {
        return;
    }
    // Only the error's type and code go out, never the banner text, which may quote a server body.
    SentrySDK::capture(error);
}

void AppState::finishEnhance(const Flow& flow) {
    // The log line is written for every flow, including one no longer current; only the owning
    // flow resets isEnhancing.
    if (enhancingFlow_ == flow.id) {
        enhancingFlow_ = 0;
        setIsEnhancing(false);
    }
    Log::enhance().log("enhance() end: output={} chars, questions={}, error={}",
                       Text::characterCount(outputText_), pendingQuestions_.size(),
                       errorMessage_.value_or("nil"));
}

void AppState::addHistory(const std::string& input, const std::string& output) {
    history_->add(input, output, presets_->selectedPreset(), providerID_);
}

void AppState::adoptResult(const std::string& text) {
    // Every accepted result goes through here: a plain enhance, the follow-up reply and a chosen
    // variation. Each sets the output, adds a history entry and, if enabled, copies.
    setOutputText(text);
    addHistory(inputText_, text);
    if (autoCopyOutput_) {
        copyOutput();
    }
}

void AppState::copyOutput() {
    if (!hasOutput()) {
        return;
    }
    copyToPasteboard(outputText_);
}

void AppState::copyDiagnostics() {
    copyToPasteboard(diagnosticsText());
}

void AppState::copyToPasteboard(const std::string& text) {
    services_.pasteboard.clearContents();
    services_.pasteboard.setString(text);
    // Our own copy is no new draft: the next opening of the panel takes only another
    // program's copy for one.
    lastPasteboardChangeCount_ = services_.pasteboard.changeCount();
}

RequestSnapshot AppState::makeSnapshot() const {
    // Copies everything the request needs by value, so the worker never reads the state. It starts
    // from the general preset with no instructions and lets presets_->describe complete the preset
    // fields.
    RequestSnapshot snapshot{
        .inputText = inputText_,
        .preset = Preset::general,
        .provider = providerID_,
        .model = model_,
        .options = styleOptions(),
        .customInstructions = std::nullopt,
        .overrideInstructions = std::nullopt,
    };
    presets_->describe(snapshot);
    return snapshot;
}

// The enhance flow.

void AppState::startEnhance() {
    const Flow flow = slot_.start();
    // The run is posted rather than made at once; when it starts, it still checks the flow's stop
    // token.
    runner_.post([this, flow] { runEnhance(flow, {}); });
}

void AppState::enhance(Completion completion) {
    // The completion variant runs at once on a flow detached from the slot.
    runEnhance(slot_.detached(), std::move(completion));
}

void AppState::runEnhance(const Flow& flow, Completion completion) {
    // Both early exits still call the completion, so a caller waiting on it is answered on these
    // paths too.
    if (!canEnhance()) {
        Log::enhance().debug("enhance() skipped (canEnhance=false)");
        return finish(completion);
    }
    if (flow.stop.stop_requested()) {
        return finish(completion);
    }
    Log::enhance().log("enhance() start: provider={} preset={}", rawValue(providerID_),
                       rawValue(presets_->selectedPreset()));
    setEnhancingFor(flow);
    resetErrorFields();
    // Questions and answers from an earlier turn are cleared before the new request starts.
    setPendingQuestions({});
    setAnswers({});

    runner_.run(
        flow.stop,
        [snapshot = makeSnapshot(), &registry = service_.registry()](std::stop_token stop) {
            return WorkResult<std::string>::of([&] {
                const std::string user = snapshot.draftMessage();
                return snapshot.send(registry, snapshot.systemPrompt(), user, stop);
            });
        },
        [this, flow, completion = std::move(completion)](const WorkResult<std::string>& reply) {
            completeEnhance(flow, reply, completion);
        });
}

void AppState::completeEnhance(const Flow& flow, const WorkResult<std::string>& reply,
                               const Completion& completion) {
    try {
        if (flow.stop.stop_requested()) {
            // A stop requested while the reply was in flight becomes a CancellationError, which
            // handleError ignores, so a cancelled reply changes nothing but the busy flag.
            throw CancellationError();
        }
        const std::string& text = reply.value();
        // A reply that parses as clarifying questions is held back. The questions are shown with
        // one empty answer each (three questions give three empty strings); otherwise the text is
        // the result.
        auto questions = MetaPrompt::parseQuestions(text);
        if (questions.empty()) {
            adoptResult(text);
        } else {
            const auto count = questions.size();
            setPendingQuestions(std::move(questions));
            setAnswers(std::vector<std::string>(count));
        }
    } catch (...) {
        handleError(std::current_exception());
    }
    finishEnhance(flow);
    finish(completion);
}

void AppState::cancelEnhance() {
    // Both owner ids are cleared, so completions still in flight find another id and leave the
    // busy flags alone.
    slot_.cancel();
    enhancingFlow_ = 0;
    variationsFlow_ = 0;
    setIsEnhancing(false);
    setIsGeneratingVariations(false);
}

void AppState::clear() {
    // Settings, history and presets are untouched, and the field mode goes back to draft.
    cancelEnhance();
    setInputText({});
    setOutputText({});
    resetErrorFields();
    setPendingQuestions({});
    setAnswers({});
    setVariations({});
    setFieldMode(FieldMode::draft);
}

// The clarify follow-up.

AppState::AnswerPairs AppState::answerPairs() const {
    AnswerPairs pairs;
    // Pairs up to the shorter list: three questions and two answers give two pairs.
    const auto count = std::min(pendingQuestions_.size(), answers_.size());
    for (std::size_t i = 0; i < count; ++i) {
        pairs.emplace_back(pendingQuestions_[i], answers_[i]);
    }
    return pairs;
}

void AppState::startSubmitAnswers() {
    const Flow flow = slot_.start();
    runner_.post([this, flow] { runSubmitAnswers(flow, {}); });
}

void AppState::submitAnswers(Completion completion) {
    runSubmitAnswers(slot_.detached(), std::move(completion));
}

void AppState::runSubmitAnswers(const Flow& flow, Completion completion) {
    // Requires open questions and no running enhance; the follow-up also uses the enhance busy
    // flag.
    if (pendingQuestions_.empty() || isEnhancing_) {
        return finish(completion);
    }
    const AnswerPairs pairs = answerPairs();
    setEnhancingFor(flow);
    resetErrorFields();

    runner_.run(
        flow.stop,
        [pairs, snapshot = makeSnapshot(), &registry = service_.registry()](std::stop_token stop) {
            return WorkResult<std::string>::of([&] {
                return snapshot.send(registry, snapshot.systemPrompt(),
                                     snapshot.followUpMessage(pairs), stop);
            });
        },
        [this, flow, completion = std::move(completion)](const WorkResult<std::string>& reply) {
            completeSubmitAnswers(flow, reply, completion);
        });
}

void AppState::completeSubmitAnswers(const Flow& flow, const WorkResult<std::string>& reply,
                                     const Completion& completion) {
    try {
        if (flow.stop.stop_requested()) {
            throw CancellationError();
        }
        // The second turn's reply is the result, whatever it holds.
        adoptResult(reply.value());
        setPendingQuestions({});
        setAnswers({});
    } catch (...) {
        handleError(std::current_exception());
    }
    // The same owner check as finishEnhance, without its log line.
    if (enhancingFlow_ == flow.id) {
        enhancingFlow_ = 0;
        setIsEnhancing(false);
    }
    finish(completion);
}

// Variations.

void AppState::startGenerateVariations(int count) {
    const Flow flow = slot_.start();
    runner_.post([this, flow, count] { runGenerateVariations(flow, count, {}); });
}

void AppState::generateVariations(int count, const Completion& completion) {
    runGenerateVariations(slot_.detached(), count, completion);
}

void AppState::runGenerateVariations(const Flow& flow, int count, const Completion& completion) {
    // A count below 1, a blank draft, a running enhance or a running variations request each
    // refuse the request.
    if (count < 1 || !canEnhance() || isGeneratingVariations_) {
        return finish(completion);
    }
    setGeneratingVariationsFor(flow);
    resetErrorFields();
    setVariations({});
    setPendingQuestions({});

    const RequestSnapshot snapshot = makeSnapshot();
    // The group collects the results for this request and was created with flow.stop.
    const auto group = std::make_shared<VariationGroup>(count, flow.stop);
    // Indices start at 1: a count of 3 starts variations 1, 2 and 3, each with its own message.
    for (int index = 1; index <= count; ++index) {
        startVariation(flow, group, snapshot, index, completion);
    }
}

void AppState::startVariation(const Flow& flow, std::shared_ptr<VariationGroup> group,
                              const RequestSnapshot& snapshot, int index,
                              const Completion& completion) {
    // All siblings run on the group's stop source, so one request_stop ends them all.
    const std::stop_source siblings = group->stopSource();
    runner_.run(
        siblings.get_token(),
        [snapshot, index, &registry = service_.registry()](std::stop_token stop) {
            return WorkResult<std::string>::of([&] {
                const std::string user = snapshot.variationMessage(index);
                return snapshot.send(registry, snapshot.systemPrompt(), user, stop);
            });
        },
        // The group belongs to the main thread: the runner hands the worker's share over with
        // the result.
        [this, flow, group = std::move(group), index,
         completion](const WorkResult<std::string>& text) {
            // completeVariations runs only when record returns true.
            if (group->record(index, text)) {
                completeVariations(flow, *group, completion);
            }
        },
        // Once the result is on its way, so that a failure reaches the group before any
        // sibling's cancellation.
        [siblings](const WorkResult<std::string>& text) mutable {
            if (VariationGroup::stopsSiblings(text)) {
                siblings.request_stop();
            }
        });
}

void AppState::completeVariations(const Flow& flow, const VariationGroup& group,
                                  const Completion& completion) {
    try {
        if (flow.stop.stop_requested()) {
            throw CancellationError();
        }
        // A recorded failure takes precedence over any texts that succeeded.
        if (const auto failure = group.failure()) {
            std::rethrow_exception(failure);
        }
        setVariations(group.keptTexts());
    } catch (...) {
        handleError(std::current_exception());
    }
    if (variationsFlow_ == flow.id) {
        variationsFlow_ = 0;
        setIsGeneratingVariations(false);
    }
    finish(completion);
}

void AppState::useVariation(const std::string& text) {
    adoptResult(text);
    // Choosing a variation makes it the result and empties the list.
    setVariations({});
}

// Model lists.

void AppState::fetchModels(Completion completion) {
    // A fetch while another runs is refused at once, and its completion is still called.
    if (isFetchingModels_) {
        return finish(completion);
    }
    // The provider is captured now, so the reply is filed under the provider it was asked for even
    // if the user switches meanwhile.
    const ProviderID id = providerID_;
    setIsFetchingModels(true);
    setModelFetchError(std::nullopt);

    // Outside the slot: only the end of this object stops it.
    runner_.run(
        std::stop_token(),
        [id, &registry = service_.registry()](std::stop_token stop) {
            return WorkResult<std::vector<std::string>>::of(
                [&] { return registry.provider(id)->fetchModels(stop); });
        },
        [this, id,
         completion = std::move(completion)](const WorkResult<std::vector<std::string>>& models) {
            completeFetchModels(id, models, completion);
        });
}

void AppState::completeFetchModels(ProviderID id,
                                   const WorkResult<std::vector<std::string>>& models,
                                   const Completion& completion) {
    if (models.failed()) {
        const std::string message = failureMessage(models.error());
        Log::app().error("Fetching models for {} failed ({}): {}", rawValue(id),
                         failureCode(models.error()), message);
        setModelFetchError(message);
        setIsFetchingModels(false);
        return finish(completion);
    }
    const auto& list = models.value();
    // Stored even when empty; availableModels then falls back to the built-in list.
    fetchedModels_[id] = list;
    notify(Property::fetchedModels);
    // A list that arrives after the provider was switched is kept for its own provider, but
    // must not put one of its models in place of the model of the provider now in use.
    // The model keeps the user's spelling when the list has it under its other one.
    if (id == providerID_ && !list.empty() && !ModelIdentifier::isListed(model_, list)) {
        setModel(list.front());
    }
    Log::app().log("Fetched {} models for {}", list.size(), rawValue(id));
    setIsFetchingModels(false);
    finish(completion);
}

// Preset editing.

Uuid AppState::addCustomPreset() {
    return presets_->addCustomPreset();
}

void AppState::updateCustomPreset(const CustomPreset& preset) {
    presets_->updateCustomPreset(preset);
}

void AppState::deleteCustomPreset(const Uuid& id) {
    presets_->deleteCustomPreset(id);
}

void AppState::saveOverride(Preset preset, const std::string& instructions) {
    presets_->saveOverride(preset, instructions);
}

void AppState::resetOverride(Preset preset) {
    presets_->resetOverride(preset);
}

Uuid AppState::duplicatePreset(Preset preset) {
    return presets_->duplicatePreset(preset);
}

// History.

void AppState::restoreHistoryItem(const HistoryItem& item) {
    setInputText(item.input);
    // Selects the item's preset and closes the history view. The current session's questions,
    // answers and variations are dropped.
    setOutputText(item.output);
    setSelectedPreset(item.preset);
    setErrorMessage(std::nullopt);
    setPendingQuestions({});
    setAnswers({});
    setVariations({});
    setShowHistory(false);
}

void AppState::deleteHistoryItem(const Uuid& id) {
    history_->remove(id);
}

void AppState::clearHistory() {
    history_->clear();
}

void AppState::reloadStoredLists() {
    history_->reload();
    presets_->reload();
}

// API keys.

void AppState::setKeySaveError(std::optional<std::string> value) {
    assign(keySaveError_, std::move(value), Property::keySaveError);
}

bool AppState::saveAPIKey(ProviderID id, const std::string& key, Completion completion) {
    // A refused key sets keySaveError and calls its completion at once. The return value tells the
    // caller whether the key was queued.
    if (!KeyStore::isAcceptable(key)) {
        setKeySaveError(std::string(KeyStore::refusedKeyMessage));
        finish(completion);
        return false;
    }
    setKeySaveError(std::nullopt);
    keySaves_.push_back({id, key, std::move(completion)});
    startNextKeySave();
    return true;
}

void AppState::startNextKeySave() {
    // One save at a time: keySaveRunning_ holds the queue until the running save's callback starts
    // the next one.
    if (keySaveRunning_ || keySaves_.empty()) {
        return;
    }
    keySaveRunning_ = true;
    KeySave next = std::move(keySaves_.front());
    keySaves_.erase(keySaves_.begin());
    // Sealing and writing the file, under a lock another process may hold for a moment, is no
    // work for the main thread. The save runs to its end even when the state goes away.
    runner_.run(
        std::stop_token(),
        [keys = keyStore_, id = next.id, key = std::move(next.key)](std::stop_token) {
            // The worker gets its own copy of the key store and the key text.
            return keys.setKey(key, id);
        },
        [this, completion = std::move(next.completion)](bool) {
            keySaveRunning_ = false;
            // Observers are notified after each save, whatever its outcome. The next queued save
            // starts before this save's completion runs.
            sendObjectWillChange();
            startNextKeySave();
            finish(completion);
        });
}

void AppState::runKeySavesNow() {
    // Runs on the calling thread over the queued saves only; the save that was running has already
    // finished by the time the runner is joined.
    for (const auto& save : keySaves_) {
        keyStore_.setKey(save.key, save.id);
    }
    keySaves_.clear();
}

void AppState::recoverSetAsideKeys(Completion completion) {
    runner_.run(
        std::stop_token(),
        [keys = keyStore_](std::stop_token) { return keys.recoverSetAside() > 0; },
        [this, completion = std::move(completion)](bool recovered) {
            // Observers are notified only when at least one key was recovered.
            if (recovered) {
                sendObjectWillChange();
            }
            finish(completion);
        });
}

// The login item and the in-app shortcuts.

void AppState::requestLaunchAtLogin(bool enabled) {
    // The stored flag follows what the launch service reports, not what was requested.
    setLaunchAtLogin(services_.launchService.setEnabled(enabled));
}

void AppState::setAppShortcuts(const AppShortcuts& shortcuts) {
    appShortcuts_.setShortcuts(shortcuts);
    sendObjectWillChange();
}

void AppState::setAppShortcut(AppShortcutAction action, const HotkeyConfig& config) {
    appShortcuts_.setShortcut(action, config);
    sendObjectWillChange();
}

// Clipboard prefill.

void AppState::prefillFromClipboardIfNeeded() {
    const long count = services_.pasteboard.changeCount();
    // The change counter is recorded before any check, so one clipboard change can prefill at most
    // once. An unchanged counter, prefill turned off or a draft already typed leave the input
    // alone.
    const long previous = std::exchange(lastPasteboardChangeCount_, count);
    if (count == previous || !autoPrefillFromClipboard_ || !Text::isBlank(inputText_)) {
        return;
    }
    const auto text = services_.pasteboard.string();
    if (!text) {
        return;
    }
    // Clipboard text that is empty after Text::trimmed is ignored; otherwise the trimmed text
    // becomes the draft.
    if (std::string trimmed = Text::trimmed(*text); !trimmed.empty()) {
        setInputText(std::move(trimmed));
    }
}

} // namespace quorvane
