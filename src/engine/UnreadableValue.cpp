#include "UnreadableValue.h"

#include "Log.h"

#include <array>
#include <string>
#include <vector>

namespace quorvane::UnreadableValue {

namespace {

std::array<std::string, sideCopies> sideKeys(std::string_view sideKey) {
    std::array<std::string, sideCopies> keys;
    keys[0] = std::string(sideKey);
    for (std::size_t slot = 1; slot < keys.size(); ++slot) {
        keys[slot] = std::string(sideKey) + "-" + std::to_string(slot + 1);
    }
    return keys;
}

} // namespace

bool keepAside(UserDefaults::Editor& values, std::string_view key, std::string_view sideKey) {
    const auto raw = values.dataValue(key);
    const auto keys = sideKeys(sideKey);
    const std::string* target = &keys.back();
    for (const auto& side : keys) {
        if (!values.contains(side)) {
            target = &side;
            break;
        }
        if (raw && values.dataValue(side) == raw) {
            return true;
        }
    }
    values.copyValue(key, *target);
    // The earlier copies may be what leaves no room in the file: they give way, the latest
    // first, so that the value about to be replaced is kept and saving goes on.
    std::vector<std::string> removed;
    for (auto side = keys.rbegin(); side != keys.rend() && !values.fits(); ++side) {
        if (*side != *target && values.contains(*side)) {
            values.remove(*side);
            removed.push_back(*side);
        }
    }
    if (!values.fits()) {
        Log::app().error("{} did not decode whole, and the settings file has no room for a copy "
                         "of it; it is not replaced",
                         key);
        return false;
    }
    for (const auto& side : removed) {
        Log::app().error("{} was removed to make room for a copy of {}", side, key);
    }
    Log::app().error("{} did not decode whole; the stored value is kept as {}", key, *target);
    return true;
}

} // namespace quorvane::UnreadableValue
