/*
 * Keeps the preset overrides as one encoded list under a single defaults key, and decodes it
 * afresh on every read. Reads go through loadAll and activeOverride. saveAll writes a whole list
 * outright. upsert and removeAll both go through change, which rereads the stored list inside one
 * defaults edit, applies the edit, and writes the result back only when the edit reports a change
 * and the list encodes.
 */
#include "PresetOverrideStore.h"

#include "platform/defaults/UserDefaults.h"

#include <algorithm>

namespace quorvane {

PresetOverrideStore::PresetOverrideStore(UserDefaults& defaults, std::string key)
    : defaults_(defaults)
    , key_(std::move(key)) {}

namespace {

// An absent value and one that decodeList rejects both come back as an empty list, so a damaged
// store reads as having no overrides instead of failing.
std::vector<PresetOverride> decode(const std::optional<std::string>& data) {
    if (!data) {
        return {};
    }
    return PresetOverride::decodeList(*data).value_or(std::vector<PresetOverride>{});
}

} // namespace

std::vector<PresetOverride> PresetOverrideStore::loadAll() const {
    return decode(defaults_.dataValue(key_));
}

void PresetOverrideStore::saveAll(const std::vector<PresetOverride>& overrides) {
    if (const auto data = PresetOverride::encodeList(overrides)) {
        defaults_.setData(key_, *data);
    }
}

// Matching is by presetRawValue alone, so an item for a preset that is already stored replaces its
// first entry and keeps that entry's position. The callback always reports a change, so the list
// is written even when the item equals the stored one.
void PresetOverrideStore::upsert(const PresetOverride& item) {
    change([&](std::vector<PresetOverride>& overrides) {
        const auto same =
            std::find_if(overrides.begin(), overrides.end(), [&](const auto& candidate) {
                return candidate.presetRawValue == item.presetRawValue;
            });
        if (same != overrides.end()) {
            *same = item;
        } else {
            overrides.push_back(item);
        }
        return true;
    });
}

void PresetOverrideStore::removeAll(Preset preset) {
    const std::string raw(rawValue(preset));
    change([&](std::vector<PresetOverride>& overrides) {
        // erase_if returns how many entries went; with none removed, the callback returns false
        // and change writes nothing.
        return std::erase_if(overrides,
                             [&](const auto& item) { return item.presetRawValue == raw; }) > 0;
    });
}

// The read, the edit and the write all go through the Editor inside one defaults_.edit call, not
// through loadAll, so the edit applies to the list as stored at that moment. False goes back to
// edit when apply reports no change or when encoding fails.
void PresetOverrideStore::change(const std::function<bool(std::vector<PresetOverride>&)>& apply) {
    defaults_.edit([&](UserDefaults::Editor& values) {
        auto overrides = decode(values.dataValue(key_));
        if (!apply(overrides)) {
            return false;
        }
        const auto data = PresetOverride::encodeList(overrides);
        if (!data) {
            return false;
        }
        values.setData(key_, *data);
        return true;
    });
}

// Scans the freshly loaded list in stored order and passes over inactive entries, so an earlier
// inactive entry of the preset does not hide a later active one.
std::optional<PresetOverride> PresetOverrideStore::activeOverride(Preset preset) const {
    const auto raw = rawValue(preset);
    for (auto& candidate : loadAll()) {
        if (candidate.presetRawValue == raw && candidate.isActive) {
            return std::move(candidate);
        }
    }
    return std::nullopt;
}

} // namespace quorvane
