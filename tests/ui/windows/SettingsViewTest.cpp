/*
 * Tests SettingsView against the AppState owned by ViewTestState: its fixed frame, header text,
 * the order of its sections, how it re-reads state, how the appearance setting pins its color
 * scheme, and snapshots of the program's settings window. Sections only see state changes after
 * the event loop turns, so the tests call ViewTestState::processEvents between each change and its
 * check. The snapshot tests get the real ApplicationWindow from test::ProgramWindows, scroll its
 * form, let it settle, and save an image for the light and the dark appearance.
 */
#include "ui/windows/SettingsView.h"

#include "HistoryItemFixture.h"
#include "shell/ApplicationWindow.h"
#include "support/ProgramWindows.h"
#include "support/Snapshots.h"
#include "support/ViewTestState.h"
#include "ui/kit/ColorScheme.h"
#include "ui/windows/AppearanceSection.h"
#include "ui/windows/BehaviorSection.h"
#include "ui/windows/HistorySection.h"
#include "ui/windows/ProviderSection.h"
#include "ui/windows/SettingsGroup.h"
#include "ui/windows/SettingsHeader.h"
#include "ui/windows/ToggleSwitch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdlib>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::historyItem;
using test::ViewTestState;

class SettingsViewTest : public testing::Test {
protected:
    // Clears the variable before any view is built, so no section can read it from the environment
    // the tests run in.
    SettingsViewTest() { unsetenv("THRIM_CUSTOM_API_KEY"); }

    AppState& state() { return fixture_.state(); }

    // Owns the AppState and the key store that the tests reach through state() and keys().
    ViewTestState fixture_;
};

TEST_F(SettingsViewTest, FormFrameAndSectionOrder) {
    SettingsView view(state());
    // Equal minimum and maximum widths fix the form at 520 pixels; only the height may grow past
    // 600.
    EXPECT_EQ(view.minimumWidth(), 520);
    EXPECT_EQ(view.maximumWidth(), 520);
    EXPECT_EQ(view.minimumHeight(), 600);
    // Only the prefix is checked, because the version follows the "v".
    EXPECT_TRUE(view.header()->subtitle()->text().startsWith("Free · Privacy-first · v"));
    EXPECT_EQ(view.header()->title()->text().toStdString(), "Quorvane");

    // The sections the view hosts keep the form's order; the ones other
    // files provide slot in between without reordering these.
    std::vector<std::string> names;
    for (QWidget* section : view.sections()) {
        // Qt's meta-object gives the runtime class name with its namespace, matching the strings
        // in order.
        names.emplace_back(section->metaObject()->className());
    }
    const std::vector<std::string> order = {
        "quorvane::ProviderSection", "quorvane::PresetsSection",   "quorvane::AppearanceSection",
        "quorvane::BehaviorSection", "quorvane::ShortcutsSection", "quorvane::HistorySection",
        "quorvane::PrivacySection",  "quorvane::SupportSection",   "quorvane::AboutSection"};
    // next only moves forward, so each name must sit at or after the previous one's place in
    // order. For example Provider, Appearance, History pass with next at 0, 2, 5; History then
    // Appearance pushes next past the end and fails. A name missing from order fails the same way,
    // and a repeated name passes.
    std::size_t next = 0;
    for (const auto& name : names) {
        while (next < order.size() && order[next] != name) {
            ++next;
        }
        ASSERT_LT(next, order.size()) << name << " is out of order";
    }
    // The subsequence walk would also accept a list that starts later in order, so the first
    // section is pinned separately.
    EXPECT_EQ(names.front(), "quorvane::ProviderSection");
}

// Changes reach the sections on the next event-loop turn, once for a burst.
TEST_F(SettingsViewTest, SectionsReReadAfterChanges) {
    SettingsView view(state());
    view.show();
    ViewTestState::processEvents();
    ToggleSwitch* autoCopy = view.behaviorSection()->autoCopyToggle();
    const bool before = state().autoCopyOutput();

    state().setAutoCopyOutput(!before);
    state().setAutoPrefillFromClipboard(!state().autoPrefillFromClipboard());
    // Two changes in a row make a burst; the toggle still shows the old value until the event loop
    // runs.
    EXPECT_EQ(autoCopy->isChecked(), before) << "re-reads wait for the event loop";
    ViewTestState::processEvents();
    EXPECT_EQ(autoCopy->isChecked(), !before);
    EXPECT_EQ(view.behaviorSection()->autoPrefillToggle()->isChecked(),
              state().autoPrefillFromClipboard());

    // A key written outside any property still reaches the badge.
    fixture_.keys().setKey("", ProviderID::custom);
    state().sendObjectWillChange();
    ViewTestState::processEvents();
    EXPECT_EQ(view.providerSection()->badgeText().toStdString(), "No key");
}

// Without a theme installed there is no desktop preference to follow, and "auto" is light.
TEST_F(SettingsViewTest, AppearancePinsTheColorScheme) {
    SettingsView view(state());
    // Each pair holds the appearance to set and the scheme expected both as the forced scheme and
    // as read back from the view's palette.
    for (const auto& [appearance, scheme] : std::vector<std::pair<Appearance, ColorScheme::Scheme>>{
             {Appearance::light, ColorScheme::Scheme::light},
             {Appearance::dark, ColorScheme::Scheme::dark},
             {Appearance::auto_, ColorScheme::Scheme::light}}) {
        state().setAppearance(appearance);
        ViewTestState::processEvents();
        EXPECT_EQ(ColorScheme::forced(&view), scheme);
        EXPECT_EQ(ColorScheme::fromPalette(view.palette()), scheme)
            << "the standard controls follow the pinned look too";
    }
}

// The settings window as the program shows it, at the top and at the bottom of the form.
TEST_F(SettingsViewTest, SavesSnapshots) {
    test::ProgramWindows windows(state());
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        state().setAppearance(appearance);
        ApplicationWindow& window = windows.settings();
        // Waits for model fetching to end so the snapshot does not catch the provider section
        // mid-fetch.
        ViewTestState::waitUntil([&] { return !state().isFetchingModels(); });
        auto* view = qobject_cast<SettingsView*>(window.content());
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        bar->setValue(bar->minimum());
        // Settling between each scroll and each save lets the new scroll position show before the
        // capture.
        test::ProgramWindows::settle(window);
        test::Snapshots::save(window, QStringLiteral("settings-top"));
        bar->setValue(bar->maximum());
        test::ProgramWindows::settle(window);
        test::Snapshots::save(window, QStringLiteral("settings-bottom"));
    }
}

// The history, privacy, support and about sections in the settings window as the program shows
// it, scrolled to the end of the form.
TEST_F(SettingsViewTest, SavesSnapshotsOfTheInfoSections) {
    // Two history entries give the history section content to show in the snapshot.
    state().setHistory({historyItem("a"), historyItem("b")});
    test::ProgramWindows windows(state());
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        state().setAppearance(appearance);
        ApplicationWindow& window = windows.settings();
        auto* view = qobject_cast<SettingsView*>(window.content());
        // Brings the history section into view with no margins, then the scroll bar jumps to the
        // end of the form.
        view->scrollArea()->ensureWidgetVisible(view->findChild<HistorySection*>(), 0, 0);
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        test::ProgramWindows::settle(window);
        test::Snapshots::save(window, QStringLiteral("settings-info-sections"));
    }
}

} // namespace
} // namespace quorvane
