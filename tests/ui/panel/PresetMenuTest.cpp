/*
 * Tests for the preset capsule in the panel header and the menu behind it. Menus are compared as
 * lists of items built by the fixture, where a true second field marks a separator: a blank one
 * divides groups and a named one heads the Built-in or Custom section. The tests cover section
 * order, which row carries the checkmark, which rows are marked customized, how ampersands and
 * long names appear in the capsule, keyboard use, and the rebuild that happens each time the menu
 * is about to show.
 */
#include "ui/panel/PresetMenu.h"

#include "PanelHeaderFixture.h"
#include "engine/PresetOverride.h"
#include "support/ViewTestState.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::ViewTestState;
using Item = test::PresetMenuItem;
// The built-in names in menu order; the expected item lists follow this order.
const std::vector<std::string>& builtInNames = test::builtInPresetNames;

// The preset menu as the header shows it, re-read when its panel refreshes.
using PresetMenuTest = test::PanelHeaderFixture;

TEST_F(PresetMenuTest, WithoutCustomPresetsMenuHasBuiltInSectionDividerAndEdit) {
    std::vector<Item> expected = {{"Built-in", true}};
    for (const std::string& name : builtInNames) {
        // With nothing chosen, General is the checked row.
        expected.push_back({name, false, name == "General"});
    }
    // A blank divider separates the presets from the Edit entry.
    expected.push_back({"", true});
    expected.push_back({"Edit presets…"});
    EXPECT_EQ(menuItems(), expected);
    EXPECT_EQ(header_.presetMenu()->text(), QStringLiteral("General"));
    EXPECT_EQ(header_.presetMenu()->symbol(), "text.bubble");
}

TEST_F(PresetMenuTest, CustomSectionFollowsBuiltInInListOrder) {
    const Uuid first = state().addCustomPreset();
    const Uuid second = state().addCustomPreset();
    auto presets = state().customPresets();
    presets[0].name = "Release notes";
    presets[1].name = "Release notes"; // same name, still its own row
    state().updateCustomPreset(presets[0]);
    state().updateCustomPreset(presets[1]);
    // The second preset is active, so only it should be checked, even though both presets share a
    // name.
    state().setActiveCustomPresetID(second);

    const std::vector<Item> items = menuItems();
    // Section header, then the built-ins, then divider plus Custom header, two custom rows, and
    // divider plus Edit; with eight built-ins that is 1 + 8 + 2 + 2 + 2 = 15.
    ASSERT_EQ(items.size(), 1 + builtInNames.size() + 2 + 2 + 2);
    // The tail starts right after the last built-in row, skipping the header and the N built-in
    // rows.
    const std::vector<Item> tail(items.begin() + 1 + static_cast<long>(builtInNames.size()),
                                 items.end());
    const std::vector<Item> expected = {{"", true},
                                        {"Custom", true},
                                        {"Release notes", false, false},
                                        {"Release notes", false, true},
                                        {"", true},
                                        {"Edit presets…"}};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(checkedItems(), std::vector<std::string>{"Release notes"}) << "no built-in checked";
    // The symbol is the only mark: a checkable action would get a check box from the style.
    for (QAction* action : header_.presetMenu()->menu()->actions()) {
        if (action->text() == QStringLiteral("Release notes")) {
            EXPECT_FALSE(action->isCheckable());
        }
    }
    (void)first;
}

// A custom preset's name is shown as typed, in the capsule and in the menu; an
// ampersand in it makes no Alt shortcut that would open the menu.
TEST_F(PresetMenuTest, AnAmpersandInAPresetNameIsShownAndBindsNoKey) {
    const Uuid id = state().addCustomPreset();
    auto preset = state().customPresets()[0];
    preset.name = "Q&A";
    state().updateCustomPreset(preset);
    state().setActiveCustomPresetID(id);
    // The capsule rereads the active preset's name on refresh.
    header_.presetMenu()->refresh();
    EXPECT_EQ(header_.presetMenu()->text(), QStringLiteral("Q&A"));
    header_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&header_));
    // If the ampersand were taken as a mnemonic, Alt+A would open the menu.
    QTest::keyClick(&header_, Qt::Key_A, Qt::AltModifier);
    // Passing here means the 400 ms wait timed out with the menu still closed.
    EXPECT_FALSE(ViewTestState::waitUntil([&] { return header_.presetMenu()->menu()->isVisible(); },
                                          std::chrono::milliseconds(400)));
    // Closing it anyway leaves a closed menu for the rebuild below.
    header_.presetMenu()->menu()->close();

    // The menu draws a lone ampersand as the underline of the next letter.
    header_.presetMenu()->rebuildMenu();
    const auto actions = header_.presetMenu()->menu()->actions();
    EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [](QAction* action) {
        return action->iconText() == QStringLiteral("Q&A");
    }));
}

// A long custom name is cut at its end with "…" where the header has no room for it, and the
// round buttons keep their place; the whole name is the tooltip.
TEST_F(PresetMenuTest, ALongNameIsElidedAndTheButtonsStayInTheHeader) {
    const Uuid id = state().addCustomPreset();
    auto preset = state().customPresets()[0];
    const QString name = QStringLiteral("Quarterly board update for the investors, long form");
    preset.name = name.toStdString();
    state().updateCustomPreset(preset);
    state().setActiveCustomPresetID(id);
    header_.refresh();
    // A width of 440 leaves the capsule too little room for the whole name.
    header_.resize(440, header_.sizeHint().height());
    // Pending layout events are processed so the geometry read below is settled.
    ViewTestState::processEvents();

    PresetMenu* chip = header_.presetMenu();
    EXPECT_EQ(chip->toolTip(), name);
    EXPECT_TRUE(chip->shownText().endsWith(QChar(0x2026))) << chip->shownText().toStdString();
    // Dropping the ellipsis must leave a prefix of the name, which shows the cut is only at its
    // end.
    EXPECT_TRUE(name.startsWith(chip->shownText().chopped(1)));
    auto* history = header_.findChild<QWidget*>(QStringLiteral("historyButton"));
    ASSERT_NE(history, nullptr);
    // The capsule ends at or before the point where the history button begins, so the two never
    // overlap.
    EXPECT_LE(chip->geometry().right(), history->geometry().left());
    // No child reaches past the header's right edge.
    EXPECT_LE(header_.childrenRect().right(), header_.width());

    preset.name = "Short";
    state().updateCustomPreset(preset);
    header_.refresh();
    ViewTestState::processEvents();
    EXPECT_EQ(chip->shownText(), QStringLiteral("Short")) << "a short name is shown whole";
}

TEST_F(PresetMenuTest, OnlyActiveOverridesWithContentAreMarkedCustomized) {
    const auto stored = [](const char* raw, std::optional<std::string> instructions,
                           std::optional<ImagePromptStructure> image, bool active) {
        return PresetOverride{.presetRawValue = raw,
                              .customInstructions = std::move(instructions),
                              .imageStructure = std::move(image),
                              .isActive = active};
    };
    // Code and Image gen are active and hold content; an empty image structure still counts as
    // content. Writing has content but is inactive. Video is active but holds neither instructions
    // nor an image structure.
    fixture_.overrideStore().saveAll({
        stored("code", "Be terse.", std::nullopt, true),
        stored("imageGen", std::nullopt, ImagePromptStructure{}, true),
        stored("writing", "Inactive.", std::nullopt, false),
        stored("video", std::nullopt, std::nullopt, true),
    });
    std::vector<std::string> customized;
    for (const Item& item : menuItems()) {
        if (item.customized) {
            customized.push_back(item.text);
        }
    }
    // Only Code and Image gen are marked, in menu order.
    EXPECT_EQ(customized, (std::vector<std::string>{"Code", "Image gen"}));
    EXPECT_EQ(menuAction(QStringLiteral("Code"))->toolTip(), QStringLiteral("Customized"));
}

TEST_F(PresetMenuTest, SelectingPresetsMovesTheCheckmarkAndTheLabel) {
    state().setSelectedPreset(Preset::writing);
    const Uuid id = state().addCustomPreset();
    auto preset = state().customPresets().front();
    preset.name = "Pitch deck";
    state().updateCustomPreset(preset);

    // The action is triggered directly, without opening the menu.
    menuAction(QStringLiteral("Pitch deck"))->trigger();
    EXPECT_EQ(state().activeCustomPresetID(), id);
    EXPECT_EQ(state().selectedPreset(), Preset::writing) << "custom choice keeps the built-in one";
    EXPECT_EQ(checkedItems(), std::vector<std::string>{"Pitch deck"});
    // The capsule's label and symbol update only when the panel refreshes.
    panel_.refreshNow();
    EXPECT_EQ(header_.presetMenu()->text(), QStringLiteral("Pitch deck"));
    // A custom preset shows the symbol of the built-in preset that stays selected, here Writing.
    EXPECT_EQ(header_.presetMenu()->symbol(), "doc.text") << "symbol of the built-in preset";

    menuAction(QStringLiteral("Code"))->trigger();
    // Picking a built-in clears the active custom preset.
    EXPECT_FALSE(state().activeCustomPresetID().has_value());
    EXPECT_EQ(state().selectedPreset(), Preset::code);
    EXPECT_EQ(checkedItems(), std::vector<std::string>{"Code"});
    panel_.refreshNow();
    EXPECT_EQ(header_.presetMenu()->text(), QStringLiteral("Code"));
    EXPECT_EQ(header_.presetMenu()->symbol(), "curlybraces");
}

// From the keyboard: the menu opens on the current preset, the arrows move from there and Return
// takes the row they reached.
TEST_F(PresetMenuTest, KeysOpenTheMenuOnTheCurrentPresetAndReturnPicksARow) {
    state().setSelectedPreset(Preset::code);
    panel_.refreshNow();
    header_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&header_));
    PresetMenu* presets = header_.presetMenu();
    QMenu* menu = presets->menu();
    // Focus is given to the capsule so the key press reaches it and not the header.
    presets->setFocus(Qt::TabFocusReason);

    QTest::keyClick(presets, Qt::Key_Down);
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return menu->isVisible(); }));
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text(), QStringLiteral("Code"));
    // One step down from Code reaches Image gen, the next built-in, which Return then picks.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(ViewTestState::waitUntil([&] { return !menu->isVisible(); }));
    EXPECT_EQ(state().selectedPreset(), Preset::imageGen);
}

TEST_F(PresetMenuTest, MenuIsRebuiltWhenAboutToShow) {
    state().addCustomPreset();
    QMenu* menu = header_.presetMenu()->menu();
    // Clearing the actions and then emitting aboutToShow proves that the rows come from a rebuild
    // at show time, including the Custom section for the preset added above.
    menu->clear();
    emit menu->aboutToShow();
    bool sawCustom = false;
    for (QAction* action : menu->actions()) {
        // The Custom section header is a separator action that carries text.
        sawCustom = sawCustom || (action->isSeparator() && action->text() == "Custom");
    }
    EXPECT_TRUE(sawCustom);
}

} // namespace
} // namespace quorvane
