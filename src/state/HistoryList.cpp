/*
 * Keeps the shown list a copy of the store: each change is written to the store first, and the
 * list is then reloaded from it.
 */
#include "HistoryList.h"

#include <chrono>
#include <utility>

namespace quorvane {

HistoryList::HistoryList(HistoryStore store, StateNotify notify)
    : store_(std::move(store))
    , notify_(std::move(notify))
    , items_(store_.load()) {}

void HistoryList::setItems(std::vector<HistoryItem> items) {
    if (items == items_) {
        return;
    }
    items_ = std::move(items);
    notify_(StateProperty::history);
}

void HistoryList::add(const std::string& input, const std::string& output, Preset preset,
                      ProviderID provider) {
    store_.add(HistoryItem{Uuid::random(), input, output, preset, provider,
                           std::chrono::system_clock::now()});
    reload();
}

void HistoryList::remove(const Uuid& id) {
    store_.remove(id);
    reload();
}

void HistoryList::clear() {
    store_.clear();
    reload();
}

void HistoryList::reload() {
    setItems(store_.load());
}

} // namespace quorvane
