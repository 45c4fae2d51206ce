#include "state/HistoryList.h"

#include "platform/defaults/UserDefaults.h"
#include "state/SettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace quorvane {
namespace {

using testing::ElementsAre;

HistoryItem historyItem(std::string input, Preset preset = Preset::general) {
    return HistoryItem{Uuid::random(), std::move(input),   "out",
                       preset,         ProviderID::openAI, std::chrono::system_clock::now()};
}

// Stored timestamps lose a little precision, so stored and in-memory lists are compared by id.
std::vector<Uuid> ids(const std::vector<HistoryItem>& items) {
    std::vector<Uuid> result;
    for (const auto& item : items) {
        result.push_back(item.id);
    }
    return result;
}

class HistoryListTest : public testing::Test {
protected:
    HistoryListTest() { std::filesystem::remove(file_); }

    HistoryList& list() {
        if (!list_) {
            list_.emplace(HistoryStore(defaults_),
                          [this](StateProperty p) { heard_.push_back(p); });
        }
        return *list_;
    }

    const std::filesystem::path file_ = std::filesystem::path(std::getenv("TMPDIR")) / "h.json";
    UserDefaults defaults_{file_};
    std::vector<StateProperty> heard_;
    std::optional<HistoryList> list_;
};

TEST_F(HistoryListTest, TheStoredListIsShownAtStartWithoutWritingIt) {
    const auto first = historyItem("first");
    HistoryStore(defaults_).save({first});
    const auto written = std::filesystem::last_write_time(file_);

    EXPECT_THAT(ids(list().items()), ElementsAre(first.id));
    EXPECT_EQ(std::filesystem::last_write_time(file_), written);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(HistoryListTest, AnEnhancementIsKeptFirstWithItsPresetAndProvider) {
    HistoryStore(defaults_).save({historyItem("older")});
    const auto before = std::chrono::system_clock::now();

    list().add("  a draft \n", "the result", Preset::code, ProviderID::groq);

    ASSERT_EQ(list().items().size(), 2u);
    const HistoryItem& item = list().items()[0];
    EXPECT_EQ(item.input, "  a draft \n");
    EXPECT_EQ(item.output, "the result");
    EXPECT_EQ(item.preset, Preset::code);
    EXPECT_EQ(item.provider, ProviderID::groq);
    EXPECT_GE(item.timestamp, before - std::chrono::milliseconds(1));
    EXPECT_EQ(ids(HistoryStore(defaults_).load()), ids(list().items()));
    EXPECT_THAT(heard_, ElementsAre(StateProperty::history));
}

TEST_F(HistoryListTest, HistoryKeepsTheNewestTwenty) {
    std::vector<HistoryItem> stored;
    for (int i = 0; i < 20; ++i) {
        stored.push_back(historyItem("old " + std::to_string(i)));
    }
    HistoryStore(defaults_).save(stored);

    list().add("draft", "new", Preset::general, ProviderID::custom);

    ASSERT_EQ(list().items().size(), 20u);
    EXPECT_EQ(list().items().front().output, "new");
    EXPECT_EQ(list().items().back().input, "old 18");
    EXPECT_EQ(ids(HistoryStore(defaults_).load()), ids(list().items()));
}

TEST_F(HistoryListTest, DeletingAnEntrySavesTheRest) {
    const auto kept = historyItem("kept");
    const auto gone = historyItem("gone");
    HistoryStore(defaults_).save({gone, kept});
    list().remove(gone.id);
    EXPECT_THAT(ids(list().items()), ElementsAre(kept.id));
    EXPECT_THAT(ids(HistoryStore(defaults_).load()), ElementsAre(kept.id));
}

TEST_F(HistoryListTest, ClearingTheHistoryStoresAnEmptyList) {
    HistoryStore(defaults_).save({historyItem("a"), historyItem("b")});
    list().clear();
    EXPECT_TRUE(list().items().empty());
    EXPECT_EQ(defaults_.dataValue(SettingsKey::history), "[]");
}

// What another copy of the program stored since is shown after a reload, and only a list that
// differs from the one shown is news to the observers.
TEST_F(HistoryListTest, AReloadShowsWhatAnotherCopyStoredAndTellsOnlyOfADifference) {
    list();
    HistoryStore(defaults_).add(historyItem("theirs"));

    list().reload();
    ASSERT_EQ(list().items().size(), 1u);
    EXPECT_EQ(list().items()[0].input, "theirs");
    list().reload();
    list().setItems(list().items());
    EXPECT_THAT(heard_, ElementsAre(StateProperty::history));

    list().setItems({});
    EXPECT_EQ(HistoryStore(defaults_).load().size(), 1u) << "an assignment stores nothing";
    EXPECT_THAT(heard_, ElementsAre(StateProperty::history, StateProperty::history));
}

} // namespace
} // namespace quorvane
