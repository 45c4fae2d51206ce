#pragma once

#include "HistoryItem.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

class UserDefaults;

// The kept enhancements, newest first, as one JSON array in the user defaults. Holds no copy of
// the list: the state keeps the one it shows and reads it again after each change. Another copy
// of the program may share the file, so every change (add, remove, clear) is made to the list
// the file holds at that moment, read, changed and written under the file's lock; a list
// replaced from a copy read earlier would undo the other copy's changes.
class HistoryStore {
public:
    static constexpr std::size_t limit = 20;
    // Each item keeps at most this much of its input and of its output, cut at a character
    // boundary: the editor holds the whole text, the history only enough to recognise it.
    static constexpr std::size_t maximumTextBytes = 1024 * 1024;
    // The stored array keeps, newest first, the items that fit in this many bytes, so the
    // settings file stays small.
    static constexpr std::size_t maximumStoredBytes = 4 * 1024 * 1024;
    static constexpr std::string_view unreadableKey = "quorvane.history.v1.unreadable";

    explicit HistoryStore(UserDefaults& defaults)
        : defaults_(defaults) {}

    // At most the first `limit` stored items that decode. Never rewrites the stored data.
    std::vector<HistoryItem> load() const;

    // Puts the item first in the stored list, cut to `limit` items (prepending).
    void add(HistoryItem item);
    // Removes the item with this id from the stored list, if it is there.
    void remove(const Uuid& id);
    // Stores an empty list.
    void clear();

    // Replaces the stored array, also with an empty one, leaving out each item that no longer
    // fits after the newer ones.
    void save(const std::vector<HistoryItem>& items);

    // The item, its texts cut to `maximumTextBytes`, followed by the current ones, cut to
    // `limit`, so the oldest falls off.
    static std::vector<HistoryItem> prepending(HistoryItem item,
                                               const std::vector<HistoryItem>& items);

private:
    struct Stored {
        std::vector<HistoryItem> items;
        bool whole = true;
    };
    static Stored decode(bool present, const std::optional<std::string>& data);
    static std::optional<std::string> encode(const std::vector<HistoryItem>& items);

    // Writes what change makes of the stored items, under the file's lock. A stored value that
    // did not decode whole is first copied to `unreadableKey`, and nothing is written when that
    // copy has no room or an item cannot be encoded.
    void change(const std::function<std::vector<HistoryItem>(std::vector<HistoryItem>)>& apply);

    UserDefaults& defaults_;
};

} // namespace quorvane
