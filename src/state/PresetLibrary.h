// The presets as the state offers them: the built-in presets with the user's
// overrides of their instructions, the user's own presets, and which preset
// the next request uses. Every change is made at once to the list as stored,
// which another copy of the program may have changed, and the list shown is
// read again from there.
#pragma once

#include "StateProperty.h"
#include "engine/CustomPreset.h"
#include "engine/CustomPresetStore.h"
#include "engine/Preset.h"
#include "engine/PresetOverride.h"
#include "engine/PresetOverrideStore.h"
#include "platform/uuid/Uuid.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

class UserDefaults;
struct RequestSnapshot;

class PresetLibrary {
public:
    // Over the defaults that keep the custom presets and the overrides; loads the custom presets
    // without writing anything back.
    PresetLibrary(UserDefaults& defaults, StateNotify notify);

    Preset selectedPreset() const { return selectedPreset_; }
    void setSelectedPreset(Preset value);
    const std::vector<CustomPreset>& customPresets() const { return customPresets_; }
    // Replaces the list shown; the store is not written.
    void setCustomPresets(std::vector<CustomPreset> value);
    const std::optional<Uuid>& activeCustomPresetID() const { return activeCustomPresetID_; }
    void setActiveCustomPresetID(std::optional<Uuid> value);

    // The shown custom preset of the active id; nothing without one.
    std::optional<CustomPreset> activeCustomPreset() const;
    // The active custom preset's name, else the selected built-in preset's label.
    std::string activePresetName() const;
    // The stored override in force for the built-in preset, if there is one.
    std::optional<PresetOverride> activeOverride(Preset preset) const;

    // Puts the preset in use into a request: the selected built-in preset, and the active custom
    // preset's instructions, else the selected preset's override, else its meta-prompt.
    void describe(RequestSnapshot& snapshot) const;

    Uuid addCustomPreset();
    void updateCustomPreset(const CustomPreset& preset);
    void deleteCustomPreset(const Uuid& id);
    void saveOverride(Preset preset, const std::string& instructions);
    // Removes every stored override of the built-in preset.
    void resetOverride(Preset preset);
    // A custom preset made of the built-in one with the instructions it uses now.
    Uuid duplicatePreset(Preset preset);

    // Reads the custom presets again; an active id the list no longer holds is let go.
    void reload();

private:
    template <typename T>
    void assign(T& field, T value, StateProperty property);

    StateNotify notify_;
    CustomPresetStore presetStore_;
    PresetOverrideStore overrideStore_;
    Preset selectedPreset_ = Preset::general;
    std::vector<CustomPreset> customPresets_;
    std::optional<Uuid> activeCustomPresetID_;
};

} // namespace quorvane
