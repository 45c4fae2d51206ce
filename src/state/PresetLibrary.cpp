/*
 * Holds the preset choice the state shows and turns it into request instructions. Custom presets
 * live in the preset store: each add, update, delete or duplicate writes there first and then
 * reload reads the list back, so customPresets_ is always the stored list. Overrides of built-in
 * presets are not kept here and are asked of the override store each time. Every setter goes
 * through assign, which sends the change notification only when the value differs.
 */
#include "PresetLibrary.h"

#include "RequestSnapshot.h"
#include "engine/MetaPrompt.h"

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

constexpr const char* newPresetName = "My preset";
constexpr const char* newPresetInstructions =
    "Rewrite the user's draft into a production-quality prompt. Add the specifics you need, keep "
    "the original intent, and return only the rewritten prompt.";

} // namespace

// The custom presets are loaded at once. The selection starts at its default, with no custom
// preset active.
PresetLibrary::PresetLibrary(UserDefaults& defaults, StateNotify notify)
    : notify_(std::move(notify))
    , presetStore_(defaults)
    , overrideStore_(defaults)
    , customPresets_(presetStore_.load()) {}

// Equal values send no notification, so reloading an unchanged list stays silent.
template <typename T>
void PresetLibrary::assign(T& field, T value, StateProperty property) {
    if (field == value) {
        return;
    }
    field = std::move(value);
    notify_(property);
}

void PresetLibrary::setSelectedPreset(Preset value) {
    assign(selectedPreset_, value, StateProperty::selectedPreset);
}

void PresetLibrary::setCustomPresets(std::vector<CustomPreset> value) {
    assign(customPresets_, std::move(value), StateProperty::customPresets);
}

void PresetLibrary::setActiveCustomPresetID(std::optional<Uuid> value) {
    assign(activeCustomPresetID_, std::move(value), StateProperty::activeCustomPresetID);
}

// Nothing when no id is set, or when the id names no preset in the loaded list.
std::optional<CustomPreset> PresetLibrary::activeCustomPreset() const {
    if (!activeCustomPresetID_) {
        return std::nullopt;
    }
    const auto found =
        std::find_if(customPresets_.begin(), customPresets_.end(),
                     [&](const auto& preset) { return preset.id == *activeCustomPresetID_; });
    if (found == customPresets_.end()) {
        return std::nullopt;
    }
    return *found;
}

std::string PresetLibrary::activePresetName() const {
    if (const auto custom = activeCustomPreset()) {
        return custom->name;
    }
    return std::string(label(selectedPreset_));
}

std::optional<PresetOverride> PresetLibrary::activeOverride(Preset preset) const {
    return overrideStore_.activeOverride(preset);
}

// Both instruction fields are cleared first, so nothing from an earlier snapshot carries over. The
// order of choice is: an active custom preset's instructions, then an active override that has
// instructions, then the built-in prompt for the selected preset.
void PresetLibrary::describe(RequestSnapshot& snapshot) const {
    snapshot.preset = selectedPreset_;
    snapshot.customInstructions = std::nullopt;
    snapshot.overrideInstructions = std::nullopt;
    if (const auto custom = activeCustomPreset()) {
        snapshot.customInstructions = custom->instructions;
    } else if (const auto active = overrideStore_.activeOverride(selectedPreset_);
               active && active->customInstructions) {
        snapshot.overrideInstructions = active->customInstructions;
    } else {
        snapshot.overrideInstructions = MetaPrompt::forPreset(selectedPreset_);
    }
}

// The new preset gets a random id, which is returned so the caller can select it. reload makes it
// appear in customPresets_.
Uuid PresetLibrary::addCustomPreset() {
    CustomPreset preset{
        .id = Uuid::random(),
        .name = newPresetName,
        .instructions = newPresetInstructions,
        .structuredPrompt = std::nullopt,
        .basePresetRawValue = std::nullopt,
    };
    const Uuid id = preset.id;
    presetStore_.add(std::move(preset));
    reload();
    return id;
}

void PresetLibrary::updateCustomPreset(const CustomPreset& preset) {
    presetStore_.update(preset);
    reload();
}

// The active id is cleared when it names the deleted preset. Otherwise reload would clear it
// anyway once the preset is gone.
void PresetLibrary::deleteCustomPreset(const Uuid& id) {
    presetStore_.remove(id);
    if (activeCustomPresetID_ == id) {
        setActiveCustomPresetID(std::nullopt);
    }
    reload();
}

void PresetLibrary::saveOverride(Preset preset, const std::string& instructions) {
    // Only the image and video presets carry an image structure, and it starts empty.
    const bool hasImageStructure = preset == Preset::imageGen || preset == Preset::video;
    overrideStore_.upsert(PresetOverride{
        .presetRawValue = std::string(rawValue(preset)),
        .customInstructions = instructions,
        .imageStructure = hasImageStructure ? std::optional(ImagePromptStructure{}) : std::nullopt,
        .isActive = true,
    });
}

// Override state has no field here, so a general notification tells observers that activeOverride
// answers may have changed.
void PresetLibrary::resetOverride(Preset preset) {
    overrideStore_.removeAll(preset);
    notify_(StateProperty::objectWillChange);
}

// The copy starts from what the preset uses now: the active override's instructions if it has any,
// otherwise the built-in prompt.
Uuid PresetLibrary::duplicatePreset(Preset preset) {
    const auto active = overrideStore_.activeOverride(preset);
    std::string instructions = active && active->customInstructions ? *active->customInstructions
                                                                    : MetaPrompt::forPreset(preset);
    CustomPreset copy = CustomPreset::cloning(preset, std::move(instructions));
    const Uuid id = copy.id;
    presetStore_.add(std::move(copy));
    reload();
    return id;
}

// After any store change, an active id that no longer matches a loaded preset is dropped.
void PresetLibrary::reload() {
    assign(customPresets_, presetStore_.load(), StateProperty::customPresets);
    if (activeCustomPresetID_ && !activeCustomPreset()) {
        setActiveCustomPresetID(std::nullopt);
    }
}

} // namespace quorvane
