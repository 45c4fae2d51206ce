#pragma once

#include "CustomPreset.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

class UserDefaults;

// The user's own presets, in the user's order, kept as one JSON array (as
// data) under one key. Nothing is cached; a missing value reads as no presets.
// A stored list that does not decode whole reads as the presets that do, and
// its raw value is copied to a side key before the first save replaces it.
// Another copy of the program may share the file, so each change is made to
// the list as the file holds it at that moment, under the file's lock.
class CustomPresetStore {
public:
    static constexpr std::string_view defaultKey = "quorvane.customPresets.v1";
    static constexpr std::string_view defaultUnreadableKey = "quorvane.customPresets.unreadable";

    explicit CustomPresetStore(UserDefaults& defaults, std::string key = std::string(defaultKey),
                               std::string unreadableKey = std::string(defaultUnreadableKey));

    std::vector<CustomPreset> load() const;
    // Replaces the whole stored list; writes nothing when it cannot be encoded, or when a stored
    // list that does not decode whole could not be kept aside.
    void save(const std::vector<CustomPreset>& presets);

    // Appends the preset to the stored list.
    void add(CustomPreset preset);
    // Replaces the stored preset of the same id; nothing when the list no longer holds one.
    void update(const CustomPreset& preset);
    // Removes the stored preset of this id, if there is one.
    void remove(const Uuid& id);

private:
    // Writes what change makes of the stored presets, unless it gives nothing.
    void
    change(const std::function<std::optional<std::vector<CustomPreset>>(std::vector<CustomPreset>)>&
               apply);

    UserDefaults& defaults_;
    std::string key_;
    std::string unreadableKey_;
};

} // namespace quorvane
