// The published properties of the state object, one case each, as its
// observers are told of them. The parts the state object is made of tell of
// their own changes through a StateNotify.
#pragma once

#include <functional>

namespace quorvane {

// In the order the state object declares them.
enum class StateProperty {
    inputText,
    outputText,
    isEnhancing,
    errorMessage,
    lastErrorCode,
    lastErrorSuggestsSettings,
    selectedPreset,
    showHistory,
    showAdvanced,
    fieldMode,
    tone,
    length,
    audience,
    customPresets,
    activeCustomPresetID,
    history,
    pendingQuestions,
    answers,
    variations,
    isGeneratingVariations,
    fetchedModels,
    isFetchingModels,
    modelFetchError,
    providerID,
    model,
    autoPrefillFromClipboard,
    autoCopyOutput,
    enableGlobalHotkey,
    hotkey,
    customBaseURL,
    launchAtLogin,
    telemetryEnabled,
    showDockIcon,
    hasCompletedOnboarding,
    appearance,
    popoverHeight,
    hotkeyInUse,
    systemTrayAvailable,
    keySaveError,
    // No single property: something observers may show changed outside
    // the published values (a key written to the key store).
    objectWillChange,
};

// Tells the state object's observers of a change, after the value changed.
using StateNotify = std::function<void(StateProperty)>;

} // namespace quorvane
