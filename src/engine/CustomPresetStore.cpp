/*
 * Keeps a list of custom presets as one encoded data value under key_ in UserDefaults. load
 * decodes the value outside any edit. Every change runs through change, which decodes the stored
 * value inside defaults_.edit, applies the given function and writes the encoded result. When the
 * stored value did not decode whole, it is first kept aside under unreadableKey_, so the rewrite
 * does not silently lose it.
 */
#include "CustomPresetStore.h"

#include "UnreadableValue.h"
#include "platform/defaults/UserDefaults.h"

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

// A present key with no data gives an empty list marked not whole, so the next change keeps that
// value aside before writing.
CustomPreset::DecodedList decode(bool present, const std::optional<std::string>& data) {
    if (!present) {
        return {};
    }
    if (!data) {
        return {{}, false};
    }
    return CustomPreset::decodeList(*data);
}

} // namespace

CustomPresetStore::CustomPresetStore(UserDefaults& defaults, std::string key,
                                     std::string unreadableKey)
    : defaults_(defaults)
    , key_(std::move(key))
    , unreadableKey_(std::move(unreadableKey)) {}

std::vector<CustomPreset> CustomPresetStore::load() const {
    return decode(defaults_.contains(key_), defaults_.dataValue(key_)).presets;
}

void CustomPresetStore::save(const std::vector<CustomPreset>& presets) {
    // Replaces the list whatever is stored, though an unreadable stored value is still kept aside
    // first.
    change([&](const std::vector<CustomPreset>&) { return presets; });
}

// Ids are not compared, so the same preset added twice is stored twice.
void CustomPresetStore::add(CustomPreset preset) {
    change([&](std::vector<CustomPreset> presets) {
        presets.push_back(std::move(preset));
        return std::optional(std::move(presets));
    });
}

void CustomPresetStore::update(const CustomPreset& preset) {
    change([&](std::vector<CustomPreset> presets) -> std::optional<std::vector<CustomPreset>> {
        const auto found = std::find_if(presets.begin(), presets.end(),
                                        [&](const auto& stored) { return stored.id == preset.id; });
        if (found == presets.end()) {
            return std::nullopt;
        }
        *found = preset;
        return presets;
    });
}

void CustomPresetStore::remove(const Uuid& id) {
    change([&](std::vector<CustomPreset> presets) -> std::optional<std::vector<CustomPreset>> {
        // Removes every preset with that id; if none is found, nothing is written.
        if (std::erase_if(presets, [&](const auto& stored) { return stored.id == id; }) == 0) {
            return std::nullopt;
        }
        return presets;
    });
}

void CustomPresetStore::change(
    const std::function<std::optional<std::vector<CustomPreset>>(std::vector<CustomPreset>)>&
        apply) {
    defaults_.edit([&](UserDefaults::Editor& values) {
        // Read from the editor's values, so the read and the write happen within one edit.
        auto stored = decode(values.contains(key_), values.dataValue(key_));
        const auto presets = apply(std::move(stored.presets));
        if (!presets) {
            return false;
        }
        // Encoding comes before keeping anything aside, so an encoding failure leaves the stored
        // value as it was.
        const auto data = CustomPreset::encodeList(*presets);
        if (!data) {
            return false;
        }
        // If the unreadable value cannot be kept aside, nothing is written over it.
        if (!stored.whole && !UnreadableValue::keepAside(values, key_, unreadableKey_)) {
            return false;
        }
        values.setData(key_, *data);
        return true;
    });
}

} // namespace quorvane
