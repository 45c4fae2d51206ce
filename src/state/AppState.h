// The one observable state object of the application: the draft and result,
// the request flows (enhance, clarify follow-up, variations, model lists),
// errors, history, every user setting and the services the flows use.
//
// Every member is called on the main thread. A flow's blocking steps run on
// worker threads that read only a snapshot taken when the flow started; their
// results come back through the main queue, and a result whose flow was
// stopped in the meantime is dropped. Observers hear of every change of a
// published property after the value changed.
#pragma once

#include "AppShortcutStore.h"
#include "Appearance.h"
#include "FieldMode.h"
#include "FlowRunner.h"
#include "HistoryItem.h"
#include "HotkeyConfig.h"
#include "HotkeySuggestions.h"
#include "KeySource.h"
#include "KeyStore.h"
#include "LaunchAtLoginService.h"
#include "ObserverList.h"
#include "RequestSnapshot.h"
#include "SettingsStore.h"
#include "StateProperty.h"
#include "Subscription.h"
#include "TaskSlot.h"
#include "WorkResult.h"
#include "engine/EnhancementService.h"
#include "engine/Preset.h"
#include "platform/appinfo/ApplicationInfo.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {

class HistoryList;
class HistoryStore;
class MainQueue;
class PresetLibrary;
class Uuid;
struct CustomPreset;
struct PresetOverride;
class Pasteboard;
class UserDefaults;
class VariationGroup;
struct SentryError;

class AppState {
public:
    // One case per published property, in declaration order.
    using Property = StateProperty;

    // What the state works with besides its three stores; tests hand in their own.
    struct Services {
        MainQueue& mainQueue;
        Pasteboard& pasteboard;
        // Keeps the custom presets, the preset overrides and the in-app
        // shortcuts; the application passes the standard user defaults.
        UserDefaults& presetDefaults;
        LaunchAtLoginService launchService = {};
        ApplicationInfo applicationInfo = {};
        std::filesystem::path osReleaseFile = "/etc/os-release";
    };

    using Completion = std::function<void()>;
    using AnswerPairs = std::vector<std::pair<std::string, std::string>>;

    static constexpr double minimumPopoverHeight = 360;
    static constexpr double maximumPopoverHeight = 900;
    static constexpr int panelVariationCount = 3;

    // Loads every setting without writing anything back or calling any closure.
    AppState(HistoryStore historyStore, KeyStore keyStore, SettingsStore settings,
             Services services);
    // Stops every running flow and waits for its worker threads.
    ~AppState();

    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // Called with the property after each change; registered while the subscription lives.
    Subscription observe(std::function<void(Property)> observer);
    // Tells every observer to re-read, with Property::objectWillChange.
    void sendObjectWillChange() const { notify(Property::objectWillChange); }

    // Set by the shell. The three without arguments do nothing until then.
    std::function<void()> openSettings = [] {};
    std::function<void(bool)> onGlobalHotkeyChanged;
    std::function<void(const HotkeyConfig&)> onHotkeyConfigChanged;
    std::function<void()> onShowOnboarding = [] {};
    std::function<void()> onCheckForUpdates = [] {};
    std::function<void(Appearance)> onAppearanceChanged;
    // Told the new busy value when it changes.
    std::function<void(bool)> onBusyChanged;
    // Nothing calls it; the Dock-icon setting has no effect on this platform.
    std::function<void(bool)> onShowDockIconChanged;

    // Published properties. Setters of the settings persist the value on
    // every assignment, also of an equal value (providerID only on a change).
    const std::string& inputText() const { return inputText_; }
    void setInputText(std::string value);
    const std::string& outputText() const { return outputText_; }
    void setOutputText(std::string value);
    bool isEnhancing() const { return isEnhancing_; }
    void setIsEnhancing(bool value);
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    // The whole message of the last error, of which errorMessage() may show only the start (a
    // service's long text, cut with "…"); the same as errorMessage() when nothing was cut.
    const std::optional<std::string>& errorWholeMessage() const { return errorWholeMessage_; }
    // Sets both to the same message.
    void setErrorMessage(std::optional<std::string> value);
    // One change of errorMessage for both.
    void setErrorMessage(std::optional<std::string> shown, std::optional<std::string> whole);
    const std::optional<std::string>& lastErrorCode() const { return lastErrorCode_; }
    void setLastErrorCode(std::optional<std::string> value);
    bool lastErrorSuggestsSettings() const { return lastErrorSuggestsSettings_; }
    void setLastErrorSuggestsSettings(bool value);
    Preset selectedPreset() const;
    void setSelectedPreset(Preset value);
    bool showHistory() const { return showHistory_; }
    void setShowHistory(bool value);
    bool showAdvanced() const { return showAdvanced_; }
    void setShowAdvanced(bool value);
    FieldMode fieldMode() const { return fieldMode_; }
    void setFieldMode(FieldMode value);
    Tone tone() const { return tone_; }
    void setTone(Tone value);
    Length length() const { return length_; }
    void setLength(Length value);
    const std::string& audience() const { return audience_; }
    void setAudience(std::string value);
    // Saved by the editing operations, not by assignment.
    const std::vector<CustomPreset>& customPresets() const;
    void setCustomPresets(std::vector<CustomPreset> value);
    const std::optional<Uuid>& activeCustomPresetID() const;
    void setActiveCustomPresetID(std::optional<Uuid> value);
    // Newest first. Saved by the operations that change it, not by assignment.
    const std::vector<HistoryItem>& history() const;
    void setHistory(std::vector<HistoryItem> value);
    const std::vector<std::string>& pendingQuestions() const { return pendingQuestions_; }
    void setPendingQuestions(std::vector<std::string> value);
    const std::vector<std::string>& answers() const { return answers_; }
    void setAnswers(std::vector<std::string> value);
    const std::vector<std::string>& variations() const { return variations_; }
    void setVariations(std::vector<std::string> value);
    bool isGeneratingVariations() const { return isGeneratingVariations_; }
    void setIsGeneratingVariations(bool value);
    const std::map<ProviderID, std::vector<std::string>>& fetchedModels() const {
        return fetchedModels_;
    }
    void setFetchedModels(std::map<ProviderID, std::vector<std::string>> value);
    bool isFetchingModels() const { return isFetchingModels_; }
    void setIsFetchingModels(bool value);
    const std::optional<std::string>& modelFetchError() const { return modelFetchError_; }
    void setModelFetchError(std::optional<std::string> value);
    ProviderID providerID() const { return providerID_; }
    // On a change: persists it, switches to the provider's default model and clears the banner.
    void setProviderID(ProviderID value);
    const std::string& model() const { return model_; }
    void setModel(std::string value);
    bool autoPrefillFromClipboard() const { return autoPrefillFromClipboard_; }
    void setAutoPrefillFromClipboard(bool value);
    bool autoCopyOutput() const { return autoCopyOutput_; }
    void setAutoCopyOutput(bool value);
    bool enableGlobalHotkey() const { return enableGlobalHotkey_; }
    void setEnableGlobalHotkey(bool value);
    const HotkeyConfig& hotkey() const { return hotkey_; }
    void setHotkey(HotkeyConfig value);
    // As typed, untrimmed; the registry trims it at each request.
    const std::string& customBaseURL() const { return customBaseURL_; }
    void setCustomBaseURL(std::string value);
    // The login item's status at start, then what requestLaunchAtLogin() found it to be.
    bool launchAtLogin() const { return launchAtLogin_; }
    void setLaunchAtLogin(bool value);
    bool telemetryEnabled() const { return telemetryEnabled_; }
    // Sets the process-wide opt-in; turning it on starts crash reporting.
    void setTelemetryEnabled(bool value);
    bool showDockIcon() const { return showDockIcon_; }
    void setShowDockIcon(bool value);
    bool hasCompletedOnboarding() const { return hasCompletedOnboarding_; }
    void setHasCompletedOnboarding(bool value);
    Appearance appearance() const { return appearance_; }
    void setAppearance(Appearance value);
    double popoverHeight() const { return popoverHeight_; }
    void setPopoverHeight(double value);
    // What the desktop says, as the shell finds it; not settings. The combination the last
    // registration of the global hot key found held by another application, if it did.
    const std::optional<HotkeyConfig>& hotkeyInUse() const { return hotkeyInUse_; }
    void setHotkeyInUse(std::optional<HotkeyConfig> value);
    // Whether the desktop has a tray to hold the application's icon.
    bool systemTrayAvailable() const { return systemTrayAvailable_; }
    void setSystemTrayAvailable(bool value);

    // Derived.
    bool canEnhance() const;
    bool hasOutput() const;
    std::vector<std::string> availableModels() const;
    EnhanceOptions styleOptions() const;
    std::optional<CustomPreset> activeCustomPreset() const;
    std::string activePresetName() const;
    KeySource keySource(ProviderID id) const;
    // The stored key of the provider, trimmed; nothing when none is stored.
    std::optional<std::string> storedAPIKey(ProviderID id) const { return keyStore_.key(id); }
    // The stored override in force for the built-in preset, if there is one.
    std::optional<PresetOverride> activeOverride(Preset preset) const;
    // Five lines: product and build, system, provider, model, last error code.
    std::string diagnosticsText() const;
    const std::vector<HotkeySuggestions::Item>& hotkeySuggestions() const;

    // The generation flows. The start forms put the flow in the shared slot,
    // stopping the one there; the others run outside it and call their
    // completion on the main thread once the flow has ended.
    void startEnhance();
    void enhance(Completion completion = {});
    void startSubmitAnswers();
    void submitAnswers(Completion completion = {});
    void startGenerateVariations(int count = panelVariationCount);
    void generateVariations(int count, const Completion& completion = {});
    // Stops the flow in the slot and clears both busy flags at once.
    void cancelEnhance();
    // cancelEnhance(), then empties the texts, the banner, questions, answers and variations.
    void clear();

    AnswerPairs answerPairs() const;
    void useVariation(const std::string& text);
    // Puts the result on the pasteboard when there is one.
    void copyOutput();
    // Replaces whatever the pasteboard held with the diagnostics text.
    void copyDiagnostics();

    // Loads the current provider's model list; not part of the slot. One at a time.
    void fetchModels(Completion completion = {});

    // Preset editing; each change is made at once to the list as stored, which another copy of
    // the program may have changed, and the list shown is read again from there.
    Uuid addCustomPreset();
    void updateCustomPreset(const CustomPreset& preset);
    void deleteCustomPreset(const Uuid& id);
    void saveOverride(Preset preset, const std::string& instructions);
    // Removes every stored override of the built-in preset.
    void resetOverride(Preset preset);
    Uuid duplicatePreset(Preset preset);

    void restoreHistoryItem(const HistoryItem& item);
    // Like the preset operations, made to the stored list and followed by reading it again.
    void deleteHistoryItem(const Uuid& id);
    void clearHistory();

    // Reads the history and the custom presets again from where they are stored, for a window
    // about to show them: another copy of the program may have changed them.
    void reloadStoredLists();

    // Why the last key given to saveAPIKey was not saved; nothing once a key is saved or the
    // provider changes.
    const std::optional<std::string>& keySaveError() const { return keySaveError_; }
    // Saves the key of the provider (trimmed; an empty one removes the stored key) on a worker
    // thread, after the saves asked for before it, and tells the observers once it is written.
    // Refused at once, with keySaveError, when the key holds characters an API key never has;
    // false then, and nothing is saved.
    bool saveAPIKey(ProviderID id, const std::string& key, Completion completion = {});
    // Takes back, off the main thread, the keys of key files set aside because they could not
    // be opened when a later save replaced them (KeyStore::recoverSetAside).
    void recoverSetAsideKeys(Completion completion = {});

    // Called each time the panel is shown.
    void prefillFromClipboardIfNeeded();

    // Registers or removes the login item, and shows in launchAtLogin what the system says it
    // now is, so that a refused registration reads as off.
    void requestLaunchAtLogin(bool enabled);

    // The in-app shortcuts; each assignment saves them, also when nothing changed, and tells the
    // observers with Property::objectWillChange.
    const AppShortcuts& appShortcuts() const { return appShortcuts_.shortcuts(); }
    void setAppShortcuts(const AppShortcuts& shortcuts);
    void setAppShortcut(AppShortcutAction action, const HotkeyConfig& config);

    Pasteboard& pasteboard() { return services_.pasteboard; }
    const ApplicationInfo& applicationInfo() const { return services_.applicationInfo; }

private:
    using Flow = TaskSlot::Flow;

    void notify(Property property) const { observers_.notify(property); }
    // Assigns and notifies when the value differs.
    template <typename T>
    void assign(T& field, T value, Property property);

    void notifyBusyIfChanged();
    void setEnhancingFor(const Flow& flow);
    void setGeneratingVariationsFor(const Flow& flow);

    void resetErrorFields();
    void handleError(const std::exception_ptr& error);
    void reportToCrashReporting(const SentryError& error) const;
    void finishEnhance(const Flow& flow);
    void addHistory(const std::string& input, const std::string& output);
    // Every copy the program makes goes through here, so it is marked as seen.
    void copyToPasteboard(const std::string& text);
    void adoptResult(const std::string& text);

    RequestSnapshot makeSnapshot() const;

    void runEnhance(const Flow& flow, Completion completion);
    void completeEnhance(const Flow& flow, const WorkResult<std::string>& reply,
                         const Completion& completion);
    void runSubmitAnswers(const Flow& flow, Completion completion);
    void completeSubmitAnswers(const Flow& flow, const WorkResult<std::string>& reply,
                               const Completion& completion);
    void runGenerateVariations(const Flow& flow, int count, const Completion& completion);
    void startVariation(const Flow& flow, std::shared_ptr<VariationGroup> group,
                        const RequestSnapshot& snapshot, int index, const Completion& completion);
    void completeVariations(const Flow& flow, const VariationGroup& group,
                            const Completion& completion);
    void completeFetchModels(ProviderID id, const WorkResult<std::vector<std::string>>& models,
                             const Completion& completion);
    void setKeySaveError(std::optional<std::string> value);
    void startNextKeySave();
    void runKeySavesNow();

    // Published state.
    std::string inputText_;
    std::string outputText_;
    bool isEnhancing_ = false;
    std::optional<std::string> errorMessage_;
    std::optional<std::string> errorWholeMessage_;
    bool lastBusy_ = false;
    std::optional<std::string> lastErrorCode_;
    bool lastErrorSuggestsSettings_ = false;
    bool showHistory_ = false;
    bool showAdvanced_ = false;
    FieldMode fieldMode_ = FieldMode::draft;
    long lastPasteboardChangeCount_ = 0;
    Tone tone_ = Tone::auto_;
    Length length_ = Length::auto_;
    std::string audience_;
    std::vector<std::string> pendingQuestions_;
    std::vector<std::string> answers_;
    std::vector<std::string> variations_;
    bool isGeneratingVariations_ = false;
    std::map<ProviderID, std::vector<std::string>> fetchedModels_;
    bool isFetchingModels_ = false;
    std::optional<std::string> modelFetchError_;
    ProviderID providerID_ = ProviderID::appleFoundation;
    std::string model_;
    bool autoPrefillFromClipboard_ = true;
    bool autoCopyOutput_ = false;
    bool enableGlobalHotkey_ = true;
    HotkeyConfig hotkey_;
    std::string customBaseURL_;
    bool launchAtLogin_ = false;
    bool telemetryEnabled_ = false;
    bool showDockIcon_ = true;
    bool hasCompletedOnboarding_ = false;
    Appearance appearance_ = Appearance::dark;
    double popoverHeight_ = 600;
    std::optional<HotkeyConfig> hotkeyInUse_;
    bool systemTrayAvailable_ = true;
    std::optional<std::string> keySaveError_;

    // Key saves run one after the other, in the order they were asked for, so that the last
    // key typed is the one that stays.
    struct KeySave {
        ProviderID id;
        std::string key;
        Completion completion;
    };
    std::vector<KeySave> keySaves_;
    bool keySaveRunning_ = false;

    // Stores and services, in the order they are built.
    Services services_;
    AppShortcutStore appShortcuts_;
    std::unique_ptr<PresetLibrary> presets_;
    std::unique_ptr<HistoryList> history_;
    KeyStore keyStore_;
    SettingsStore settings_;
    EnhancementService service_;

    // The flow that last raised each busy flag; a flow that was replaced
    // since leaves the flag to its successor when it ends.
    std::uint64_t enhancingFlow_ = 0;
    std::uint64_t variationsFlow_ = 0;

    ObserverList<Property> observers_;
    TaskSlot slot_;
    // Last, so its threads are joined before anything they use goes away.
    FlowRunner runner_;
};

} // namespace quorvane
