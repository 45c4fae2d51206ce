// The history as the state shows it: the kept enhancements, newest first, read
// from the store at start and read again after every change, each change made
// to what the store holds at that moment (another copy of the program may have
// changed it meanwhile).
#pragma once

#include "HistoryItem.h"
#include "HistoryStore.h"
#include "StateProperty.h"

#include <string>
#include <vector>

namespace quorvane {

class HistoryList {
public:
    // Loads the stored list without writing anything back.
    HistoryList(HistoryStore store, StateNotify notify);

    const std::vector<HistoryItem>& items() const { return items_; }
    // Replaces the list shown; the store is not written.
    void setItems(std::vector<HistoryItem> items);

    // Keeps a finished enhancement, as of now, first.
    void add(const std::string& input, const std::string& output, Preset preset,
             ProviderID provider);
    void remove(const Uuid& id);
    void clear();
    // Reads the stored list again; observers hear of it only when it differs from the one shown.
    void reload();

private:
    HistoryStore store_;
    StateNotify notify_;
    std::vector<HistoryItem> items_;
};

} // namespace quorvane
