/*
 * These tests drive PresetLibrary through custom presets, overrides, request description and
 * reload, and compare what it holds with what fresh CustomPresetStore and PresetOverrideStore
 * objects read from the same UserDefaults. Every test in the fixture uses one JSON file under
 * TMPDIR, and any file left at that path is removed when the fixture is built. The library is
 * created lazily, so a test can write to the stores before the library first reads them. Its
 * change callback records each announced StateProperty in heard_, and tests compare that list with
 * the notifications they expect.
 */
#include "state/PresetLibrary.h"

#include "engine/MetaPrompt.h"
#include "engine/Text.h"
#include "platform/defaults/UserDefaults.h"
#include "state/RequestSnapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quorvane {
namespace {

using testing::ElementsAre;

class PresetLibraryTest : public testing::Test {
protected:
    // Members are initialized before this body runs, so the file is removed after defaults_ has
    // already been constructed on that path.
    PresetLibraryTest() { std::filesystem::remove(file_); }

    // The library is created on the first call, not in the constructor, so that the reset test can
    // seed stored overrides before the library exists.
    PresetLibrary& library() {
        if (!library_) {
            // The callback appends every announced property in order, which lets tests check both
            // which notifications fired and how many.
            library_.emplace(defaults_, [this](StateProperty p) { heard_.push_back(p); });
        }
        return *library_;
    }

    const std::filesystem::path file_ = std::filesystem::path(std::getenv("TMPDIR")) / "p.json";
    UserDefaults defaults_{file_};
    std::vector<StateProperty> heard_;
    std::optional<PresetLibrary> library_;
};

TEST_F(PresetLibraryTest, CustomPresetsAreAddedUpdatedAndDeletedAndSavedAtOnce) {
    PresetLibrary& app = library();
    const Uuid first = app.addCustomPreset();
    const Uuid second = app.addCustomPreset();
    ASSERT_EQ(app.customPresets().size(), 2u);
    const CustomPreset& added = app.customPresets()[0];
    EXPECT_EQ(added.id, first);
    EXPECT_EQ(added.name, "My preset");
    // The count is in characters as Text::characterCount measures them, not bytes.
    EXPECT_EQ(Text::characterCount(added.instructions), 150u);
    EXPECT_EQ(added.structuredPrompt, std::nullopt);
    EXPECT_EQ(added.basePresetRawValue, std::nullopt);
    EXPECT_EQ(app.activeCustomPresetID(), std::nullopt);
    // A second store reading the same defaults sees the same list, which shows that adding a
    // preset writes at once rather than on some later save.
    EXPECT_EQ(CustomPresetStore(defaults_).load(), app.customPresets());

    CustomPreset renamed = app.customPresets()[1];
    renamed.name = "Renamed";
    app.updateCustomPreset(renamed);
    EXPECT_EQ(CustomPresetStore(defaults_).load()[1].name, "Renamed");
    // An update whose id matches no stored preset adds nothing, so the count stays at 2.
    CustomPreset stranger = renamed;
    stranger.id = Uuid::random();
    app.updateCustomPreset(stranger);
    EXPECT_EQ(app.customPresets().size(), 2u);

    // Deleting the preset that is active also clears the active ID.
    app.setActiveCustomPresetID(second);
    app.deleteCustomPreset(second);
    EXPECT_EQ(app.activeCustomPresetID(), std::nullopt);
    ASSERT_EQ(app.customPresets().size(), 1u);
    EXPECT_EQ(CustomPresetStore(defaults_).load(), app.customPresets());
}

TEST_F(PresetLibraryTest, OverridesAreSavedActiveAndDuplicatesCopyTheTextInUse) {
    PresetLibrary& app = library();
    // The leading and trailing spaces are stored as given, as the check on customInstructions
    // shows.
    app.saveOverride(Preset::imageGen, " picture it ");
    app.saveOverride(Preset::code, "Code override");
    const auto image = app.activeOverride(Preset::imageGen);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->customInstructions, " picture it ");
    // An image-generation override gets a default ImagePromptStructure, while the code override
    // gets none.
    EXPECT_EQ(image->imageStructure, ImagePromptStructure{});
    EXPECT_EQ(app.activeOverride(Preset::code)->imageStructure, std::nullopt);

    // Duplicating copies the override text when one exists, or else the built-in MetaPrompt text.
    // The copy is named "Custom " plus the preset name and is not made active.
    const Uuid withOverride = app.duplicatePreset(Preset::code);
    const Uuid builtIn = app.duplicatePreset(Preset::analysis);
    ASSERT_EQ(app.customPresets().size(), 2u);
    EXPECT_EQ(app.customPresets()[0].id, withOverride);
    EXPECT_EQ(app.customPresets()[0].name, "Custom Code");
    EXPECT_EQ(app.customPresets()[0].instructions, "Code override");
    EXPECT_EQ(app.customPresets()[1].id, builtIn);
    EXPECT_EQ(app.customPresets()[1].instructions, MetaPrompt::forPreset(Preset::analysis));
    EXPECT_EQ(app.activeCustomPresetID(), std::nullopt);
    EXPECT_EQ(CustomPresetStore(defaults_).load(), app.customPresets());
}

// The overrides are not published; a window that shows them re-reads when told.
TEST_F(PresetLibraryTest, ResettingAnOverrideRemovesEveryStoredOneOfItsPresetAndTells) {
    // Code has two stored entries that differ in their last field, and video has one. After the
    // reset only the video entry is left, so every code entry goes, whatever that field holds.
    PresetOverrideStore(defaults_).saveAll({
        PresetOverride{"code", "old", std::nullopt, false},
        PresetOverride{"code", "new", std::nullopt, true},
        PresetOverride{"video", "kept", std::nullopt, true},
    });

    library().resetOverride(Preset::code);

    EXPECT_EQ(library().activeOverride(Preset::code), std::nullopt);
    ASSERT_EQ(PresetOverrideStore(defaults_).loadAll().size(), 1u);
    EXPECT_EQ(library().activeOverride(Preset::video)->customInstructions, "kept");
    // The reset sends one objectWillChange rather than a specific property, in line with the
    // comment above the test.
    EXPECT_THAT(heard_, ElementsAre(StateProperty::objectWillChange));
}

TEST_F(PresetLibraryTest, ARequestUsesTheCustomPresetElseTheOverrideElseTheBuiltIn) {
    PresetLibrary& app = library();
    app.setSelectedPreset(Preset::writing);
    // Setting customInstructions to "stale" first shows that describe overwrites the field, even
    // clearing it to nullopt when no custom preset is active.
    const auto described = [&] {
        RequestSnapshot snapshot;
        snapshot.customInstructions = "stale";
        app.describe(snapshot);
        return snapshot;
    };

    RequestSnapshot builtIn = described();
    EXPECT_EQ(builtIn.preset, Preset::writing);
    EXPECT_EQ(builtIn.customInstructions, std::nullopt);
    // With no override, overrideInstructions still carries the built-in MetaPrompt text instead of
    // being left empty.
    EXPECT_EQ(builtIn.overrideInstructions, MetaPrompt::forPreset(Preset::writing));
    EXPECT_EQ(app.activePresetName(), "Writing");

    app.saveOverride(Preset::writing, "Override text");
    EXPECT_EQ(described().overrideInstructions, "Override text");

    const Uuid id = app.addCustomPreset();
    app.setActiveCustomPresetID(id);
    const RequestSnapshot custom = described();
    EXPECT_EQ(custom.preset, Preset::writing) << "the built-in preset stays the selected one";
    // A new custom preset's default instructions begin with this text.
    EXPECT_THAT(custom.customInstructions.value_or(""), testing::StartsWith("Rewrite the user's"));
    EXPECT_EQ(custom.overrideInstructions, std::nullopt);
    EXPECT_EQ(app.activePresetName(), "My preset");
}

// Another copy of the program may remove the active custom preset: a reload then lets it go.
TEST_F(PresetLibraryTest, AReloadShowsTheStoredPresetsAndLetsAVanishedActiveOneGo) {
    PresetLibrary& app = library();
    const Uuid id = app.addCustomPreset();
    app.setActiveCustomPresetID(id);
    // Clearing here drops the notifications from adding and activating, so the check at the end
    // sees only what the reloads announce.
    heard_.clear();

    // Writing through separate stores stands for another copy of the program changing the shared
    // file.
    CustomPresetStore(defaults_).remove(id);
    CustomPresetStore(defaults_).add(CustomPreset::cloning(Preset::code, "theirs"));
    app.reload();

    ASSERT_EQ(app.customPresets().size(), 1u);
    EXPECT_EQ(app.customPresets()[0].instructions, "theirs");
    EXPECT_EQ(app.activeCustomPresetID(), std::nullopt);
    EXPECT_EQ(app.activeCustomPreset(), std::nullopt);
    // Nothing has changed since the first reload, so this one announces nothing, and heard_ keeps
    // just the two notifications from the first.
    app.reload();
    EXPECT_THAT(heard_,
                ElementsAre(StateProperty::customPresets, StateProperty::activeCustomPresetID));
}

} // namespace
} // namespace quorvane
