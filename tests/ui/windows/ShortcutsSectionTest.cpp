/*
 * Tests ShortcutsSection, which lists each AppShortcutAction with its key combination and a Change
 * button that starts recording a new one. The press helper sends a key press straight to a widget,
 * so no focus or active window is needed. Only one row records at a time: starting another row
 * stops the previous recorder, and a second click on the same button ends recording. Escape, with
 * or without Ctrl, and hiding the window also end it without a change. A captured combination goes
 * to AppState and to AppShortcutStore at once, even when another action already uses it.
 */
#include "ui/windows/ShortcutsSection.h"

#include "state/AppShortcutStore.h"
#include "support/ViewTestState.h"
#include "ui/windows/HotkeyRecorder.h"
#include "ui/windows/SettingsGroup.h"
#include "ui/windows/SettingsRow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace quorvane {
namespace {

using test::ViewTestState;

class ShortcutsSectionTest : public ::testing::Test {
protected:
    AppState& state() { return fixture.state(); }

    void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
        // sendEvent delivers the event synchronously and does not take ownership, so an event on
        // the stack is enough.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &event);
    }

    ViewTestState fixture;
};

TEST_F(ShortcutsSectionTest, ListsEveryActionByItsRawValue) {
    ShortcutsSection section(state());
    EXPECT_EQ(section.group()->headerLabel()->text(), "Keyboard Shortcuts");
    const auto rows = section.group()->findChildren<SettingsRow*>();
    // Six rows, one per action; the third row's label is the raw value "BackToDraft", not a spaced
    // title.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[2]->label()->text(), "BackToDraft");
    EXPECT_EQ(section.comboLabel(AppShortcutAction::enhance)->text(), "Ctrl+Return");
    EXPECT_EQ(section.comboLabel(AppShortcutAction::settings)->text(), "Ctrl+,");
}

TEST_F(ShortcutsSectionTest, RecordingMovesBetweenRowsAndStopsOnASecondPress) {
    ShortcutsSection section(state());
    QPushButton* clear = section.changeButton(AppShortcutAction::clear);
    QPushButton* history = section.changeButton(AppShortcutAction::history);

    clear->click();
    EXPECT_EQ(section.recordingShortcut(), AppShortcutAction::clear);
    EXPECT_EQ(clear->text(), "Press keys…");

    // Clicking another row's button moves recording there; the first button reverts to "Change"
    // and its recorder stops monitoring.
    history->click();
    EXPECT_EQ(section.recordingShortcut(), AppShortcutAction::history);
    EXPECT_EQ(clear->text(), "Change");
    EXPECT_EQ(history->text(), "Press keys…");
    EXPECT_FALSE(section.recorder(AppShortcutAction::clear)->isMonitoring());
    EXPECT_TRUE(section.recorder(AppShortcutAction::history)->isMonitoring());

    history->click();
    EXPECT_EQ(section.recordingShortcut(), std::nullopt);
    EXPECT_EQ(history->text(), "Change");
    EXPECT_FALSE(section.recorder(AppShortcutAction::history)->isMonitoring());
    // Starting and stopping a recording without a key press leaves the shortcuts at the built-in
    // set.
    EXPECT_EQ(state().appShortcuts(), AppShortcuts::builtIn());
}

TEST_F(ShortcutsSectionTest, ACaptureIsStoredEvenWhenAnotherShortcutUsesIt) {
    ShortcutsSection section(state());
    section.changeButton(AppShortcutAction::clear)->click();
    // Ctrl+Return is the built-in enhance combination, so the clear row captures a combination
    // that is already in use.
    press(&section, Qt::Key_Return, Qt::ControlModifier);

    const HotkeyConfig enhance = AppShortcuts::builtIn().enhance;
    EXPECT_EQ(state().appShortcuts().clear, enhance);
    // A fresh AppShortcutStore over the fixture's defaults reads back the persisted value, proving
    // the write happened during the capture.
    EXPECT_EQ(AppShortcutStore(fixture.defaults()).shortcuts().clear, enhance) << "saved at once";
    EXPECT_EQ(section.comboLabel(AppShortcutAction::clear)->text(), "Ctrl+Return");
    EXPECT_EQ(section.recordingShortcut(), std::nullopt);
    EXPECT_EQ(section.changeButton(AppShortcutAction::clear)->text(), "Change");
}

TEST_F(ShortcutsSectionTest, EscapeEndsRecordingWithoutAChange) {
    ShortcutsSection section(state());
    // Each pass starts a new recording, so plain Escape and Ctrl+Escape are each checked on their
    // own.
    for (const auto modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        section.changeButton(AppShortcutAction::regenerate)->click();
        press(&section, Qt::Key_Escape, modifiers);
        EXPECT_EQ(section.recordingShortcut(), std::nullopt);
        EXPECT_FALSE(section.recorder(AppShortcutAction::regenerate)->isMonitoring());
    }
    EXPECT_EQ(state().appShortcuts(), AppShortcuts::builtIn());
}

TEST_F(ShortcutsSectionTest, ClosingTheWindowEndsTheRecording) {
    QWidget window;
    auto* section = new ShortcutsSection(state(), &window);
    QLineEdit elsewhere;
    window.show();
    section->changeButton(AppShortcutAction::history)->click();
    ASSERT_TRUE(section->recorder(AppShortcutAction::history)->isMonitoring());

    window.hide();
    // The recorder stops only once the event loop has processed the hide.
    ViewTestState::processEvents();
    EXPECT_FALSE(section->recorder(AppShortcutAction::history)->isMonitoring());
    EXPECT_EQ(section->recordingShortcut(), std::nullopt);
    EXPECT_EQ(section->changeButton(AppShortcutAction::history)->text(), "Change");
    // Typing into an unrelated line edit shows the recorder no longer takes the keys.
    QTest::keyClick(&elsewhere, Qt::Key_A);
    EXPECT_EQ(elsewhere.text(), "a") << "keys typed in other windows are theirs again";
    EXPECT_EQ(state().appShortcuts(), AppShortcuts::builtIn());
}

} // namespace
} // namespace quorvane
