#include "HistoryStore.h"

#include "SettingsStore.h"
#include "engine/UnreadableValue.h"
#include "platform/defaults/StoredJson.h"
#include "platform/defaults/UserDefaults.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

// The longest prefix of at most `maximum` bytes that ends on a character boundary.
void cutAtCharacterBoundary(std::string& text, std::size_t maximum) {
    if (text.size() <= maximum) {
        return;
    }
    std::size_t end = maximum;
    // A UTF-8 sequence is at most four bytes: step back over the continuation bytes of the one
    // the cut would split.
    for (int step = 0;
         step < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++step) {
        --end;
    }
    text.resize(end);
}

HistoryItem storable(HistoryItem item) {
    cutAtCharacterBoundary(item.input, HistoryStore::maximumTextBytes);
    cutAtCharacterBoundary(item.output, HistoryStore::maximumTextBytes);
    return item;
}

} // namespace

std::vector<HistoryItem> HistoryStore::load() const {
    auto items =
        decode(defaults_.contains(SettingsKey::history), defaults_.dataValue(SettingsKey::history))
            .items;
    if (items.size() > limit) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(limit), items.end());
    }
    return items;
}

void HistoryStore::add(HistoryItem item) {
    change(
        [&](const std::vector<HistoryItem>& items) { return prepending(std::move(item), items); });
}

void HistoryStore::remove(const Uuid& id) {
    change([&](std::vector<HistoryItem> items) {
        std::erase_if(items, [&](const HistoryItem& candidate) { return candidate.id == id; });
        return items;
    });
}

void HistoryStore::clear() {
    change([](const std::vector<HistoryItem>&) { return std::vector<HistoryItem>(); });
}

void HistoryStore::save(const std::vector<HistoryItem>& items) {
    change([&](const std::vector<HistoryItem>&) { return items; });
}

std::vector<HistoryItem> HistoryStore::prepending(HistoryItem item,
                                                  const std::vector<HistoryItem>& items) {
    std::vector<HistoryItem> result;
    result.reserve(limit);
    result.push_back(storable(std::move(item)));
    const auto kept = std::min(items.size(), limit - 1);
    result.insert(result.end(), items.begin(), items.begin() + static_cast<std::ptrdiff_t>(kept));
    return result;
}

void HistoryStore::change(
    const std::function<std::vector<HistoryItem>(std::vector<HistoryItem>)>& apply) {
    defaults_.edit([&](UserDefaults::Editor& values) {
        auto stored =
            decode(values.contains(SettingsKey::history), values.dataValue(SettingsKey::history));
        const auto data = encode(apply(std::move(stored.items)));
        if (!data) {
            return false;
        }
        if (!stored.whole &&
            !UnreadableValue::keepAside(values, SettingsKey::history, unreadableKey)) {
            return false;
        }
        values.setData(SettingsKey::history, *data);
        return true;
    });
}

// Each item is already a complete JSON object, so the array is spliced together, newest first.
// An item too large for the room left is passed over, not the end of the list: escaping can make
// one item larger than the whole budget, and the older ones still fit.
std::optional<std::string> HistoryStore::encode(const std::vector<HistoryItem>& items) {
    std::string data = "[";
    for (const auto& item : items) {
        const auto encoded = storable(item).encoded();
        if (!encoded) {
            return std::nullopt;
        }
        if (data.size() + encoded->size() + 2 > maximumStoredBytes) {
            continue;
        }
        if (data.size() > 1) {
            data += ',';
        }
        data += *encoded;
    }
    data += ']';
    return data;
}

// Every stored item is decoded, not only the kept ones, so that a list with an item this version
// cannot read is known before a save replaces it.
HistoryStore::Stored HistoryStore::decode(bool present, const std::optional<std::string>& data) {
    if (!present) {
        return {};
    }
    const auto array = data ? StoredJson::parse(*data).value : nlohmann::json();
    if (!array.is_array()) {
        return {{}, false};
    }
    Stored result;
    result.items.reserve(array.size());
    for (const auto& element : array) {
        if (auto item = HistoryItem::decoded(element.dump())) {
            result.items.push_back(std::move(*item));
        } else {
            result.whole = false;
        }
    }
    return result;
}

} // namespace quorvane
