/*
 * Exercises AppDelegate against a real Qt event loop. Its state comes from ViewTestState, its hot
 * keys go to a manager that records requests instead of reaching the system, and quitApplication
 * is replaced by a counter. The fixture makes the delegate on first use. launch() runs
 * applicationDidFinishLaunching and then drains events, so the deferred part of start-up that
 * builds the tray and the menu bar has run. Tests that need the moment before that call
 * applicationDidFinishLaunching directly. Covered are the windows opened at start, the menus and
 * their actions, showing and hiding the panel and what each hide keeps, the settings window's size
 * and scrolling, and how the global hot key follows the settings.
 */
#include "shell/AppDelegate.h"

#include "shell/ApplicationWindow.h"
#include "shell/KeyablePanel.h"
#include "shell/SpotlightController.h"
#include "shell/TrayIcon.h"
#include "state/AppState.h"
#include "support/LogCapture.h"
#include "support/ViewTestState.h"
#include "ui/kit/ColorScheme.h"
#include "ui/panel/PopoverView.h"
#include "ui/windows/AboutSection.h"
#include "ui/windows/BehaviorSection.h"
#include "ui/windows/FieldProblemLabel.h"
#include "ui/windows/OnboardingView.h"
#include "ui/windows/SettingsGroup.h"
#include "ui/windows/SettingsView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// Records what the hot key asks of the system; every request succeeds unless told otherwise.
class RecordingHotkeyEvents final : public HotkeyEventManager {
public:
    // One registered key code and modifier mask; the defaulted == lets vectors of them and map
    // values be compared in EXPECT_EQ.
    struct Combination {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        bool operator==(const Combination&) const = default;
    };

    // Hands back a fixed handler ref and drops the callback, so no hot-key press is ever delivered
    // during these tests.
    HotkeyStatus installEventHandler(EventHandlerProc, void*,
                                     std::optional<EventHandlerRef>& outRef) override {
        outRef = EventHandlerRef{1};
        return HotkeyStatus::noError;
    }
    HotkeyStatus registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers, EventHotKeyID,
                                     std::uint32_t,
                                     std::optional<EventHotKeyRef>& outRef) override {
        // Every attempt is recorded before refuseWith is consulted, so refused tries appear in
        // history too.
        history.push_back({keyCode, modifiers});
        if (refuseWith != HotkeyStatus::noError) {
            return refuseWith;
        }
        // Refs start at 1 and are never reused; active holds only what is registered now, keyed by
        // ref.
        active[++next] = {keyCode, modifiers};
        outRef = EventHotKeyRef{next};
        return HotkeyStatus::noError;
    }
    HotkeyStatus unregisterEventHotKey(EventHotKeyRef ref) override {
        // Erasing a ref that is not in active does nothing.
        active.erase(static_cast<std::uint64_t>(ref));
        return HotkeyStatus::noError;
    }
    HotkeyStatus removeEventHandler(EventHandlerRef) override { return HotkeyStatus::noError; }

    // What every registration meets, as another application holding the combination makes it.
    HotkeyStatus refuseWith = HotkeyStatus::noError;
    // active is what is held now; history lists every attempt in order; next is the last ref
    // handed out.
    std::map<std::uint64_t, Combination> active;
    std::vector<Combination> history;
    std::uint64_t next = 0;
};

class AppDelegateTest : public testing::Test {
protected:
    // Made on first use, so a test can set onboarding, the hot key or the appearance before the
    // delegate exists. Quit then bumps a counter instead of ending the test run.
    AppDelegate& delegate() {
        if (!delegate_) {
            delegate_ = std::make_unique<AppDelegate>(fixture.state(), events, queue);
            delegate_->quitApplication = [this] { ++quits; };
        }
        return *delegate_;
    }

    // Drains the event queue after start-up so that work queued for later turns of the loop, such
    // as building the tray and menu bar, has run before the test looks.
    AppDelegate& launch(QStringList arguments = {QStringLiteral("quorvane")}) {
        delegate().applicationDidFinishLaunching(arguments);
        test::ViewTestState::processEvents();
        return delegate();
    }

    void completeOnboarding() { fixture.state().setHasCompletedOnboarding(true); }

    // Polls, because the panel shows and hides across turns of the event loop, hiding through a
    // slide that takes time.
    bool waitForPanel(bool visible) {
        return test::ViewTestState::waitUntil(
            [this, visible] { return delegate().isPanelVisible() == visible; });
    }

    // Only visible top-level widgets count; a closed window that is kept does not.
    static std::vector<QWidget*> visibleWindows() {
        std::vector<QWidget*> windows;
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()) {
                windows.push_back(widget);
            }
        }
        return windows;
    }

    // Separators become "---", so a menu's whole layout is checked with one vector comparison.
    static std::vector<QString> titles(const QMenu& menu) {
        std::vector<QString> result;
        for (const auto* action : menu.actions()) {
            result.push_back(action->isSeparator() ? QStringLiteral("---") : action->text());
        }
        return result;
    }

    // Returns the first action whose text matches exactly, or null.
    static QAction* item(const QMenu& menu, const QString& title) {
        for (auto* action : menu.actions()) {
            if (action->text() == title) {
                return action;
            }
        }
        return nullptr;
    }

    test::ViewTestState fixture;
    RecordingHotkeyEvents events;
    QtMainQueue queue;
    int quits = 0;
    // Destroyed first, as the last member, so the delegate goes before the queue, hot-key manager
    // and state it was given.
    std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(AppDelegateTest, FirstRunOpensOnlyTheOnboardingWindowAndWiresTheShell) {
    // The hot key set before launch is the one registration start-up must make.
    fixture.state().setHotkey(HotkeyConfig{49, 0x100, "Space"});
    auto& app = launch();

    ASSERT_NE(app.onboardingWindow(), nullptr);
    EXPECT_TRUE(app.onboardingWindow()->isVisible());
    EXPECT_EQ(app.onboardingWindow()->windowTitle(), QStringLiteral("Welcome to Quorvane"));
    EXPECT_EQ(app.onboardingWindow()->size(), QSize(480, 520));
    // The onboarding window is the only visible top-level widget; the panel and the settings
    // window are not even built.
    EXPECT_EQ(visibleWindows(), std::vector<QWidget*>{app.onboardingWindow()});
    EXPECT_EQ(app.currentPanel(), nullptr);
    EXPECT_EQ(app.settingsWindow(), nullptr);

    EXPECT_NE(app.mainMenuBar(), nullptr);
    EXPECT_NE(app.trayIcon(), nullptr);
    EXPECT_TRUE(app.hasUpdater());
    using Combination = RecordingHotkeyEvents::Combination;
    // Exactly one registration, with the combination taken from the state.
    EXPECT_EQ(events.history, (std::vector<Combination>{{49, 0x100}}));
}

TEST_F(AppDelegateTest, LaterRunOpensNoWindow) {
    completeOnboarding();
    auto& app = launch();

    EXPECT_TRUE(visibleWindows().empty());
    EXPECT_EQ(app.onboardingWindow(), nullptr);
    EXPECT_EQ(app.currentPanel(), nullptr);
}

TEST_F(AppDelegateTest, DiagnosticFlagEndsStartUpBeforeMenusHotkeyAndUpdater) {
    completeOnboarding();
    // With --hotkeytest, start-up ends before the menu bar, tray, hot-key registration and updater
    // are made; even after the queue is drained none of them exist.
    auto& app = launch({QStringLiteral("quorvane"), QStringLiteral("--hotkeytest")});

    EXPECT_EQ(app.mainMenuBar(), nullptr);
    EXPECT_EQ(app.trayIcon(), nullptr);
    EXPECT_FALSE(app.hasUpdater());
    EXPECT_TRUE(events.history.empty());
    // With no updater, asking for a check is harmless.
    app.checkForUpdates();
    fixture.state().onCheckForUpdates();
}

// The bar is at the top of the settings window on every desktop, so that every item is in reach
// with or without a tray or a global menu.
TEST_F(AppDelegateTest, MainMenuHoldsTheApplicationAndEditItemsAtopTheSettingsWindow) {
    completeOnboarding();
    auto& app = launch();
    // The bar holds exactly two menus: the application menu first, then Edit.
    const auto menus = app.mainMenuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("Quorvane"));
    EXPECT_EQ(titles(*menus[0]->menu()),
              (std::vector<QString>{"About Quorvane", "---", "Settings…", "Check for Updates…",
                                    "---", "Quit Quorvane"}));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("Edit"));
    EXPECT_EQ(titles(*menus[1]->menu()),
              (std::vector<QString>{"Cut", "Copy", "Paste", "Select All"}));

    // Opening settings places the shared menu bar in the window's layout, so it is shown even
    // where the desktop offers no global menu.
    item(*menus[0]->menu(), "Settings…")->trigger();
    ASSERT_NE(app.settingsWindow(), nullptr);
    EXPECT_TRUE(app.settingsWindow()->isVisible());
    EXPECT_EQ(app.settingsWindow()->layout()->menuBar(), app.mainMenuBar());
    EXPECT_TRUE(app.mainMenuBar()->isVisible());

    auto* view = qobject_cast<SettingsView*>(
        static_cast<ApplicationWindow*>(app.settingsWindow())->content());
    QScrollBar* scroll = view->scrollArea()->verticalScrollBar();
    // Scrolled to the top first, so that seeing About afterwards shows the About item scrolled the
    // form down to that section.
    scroll->setValue(0);
    item(*menus[0]->menu(), "About Quorvane")->trigger();
    // The section counts as in sight when its rectangle, mapped into viewport coordinates,
    // overlaps the viewport at all; the wait allows the scroll to land over later events.
    EXPECT_TRUE(test::ViewTestState::waitUntil([&] {
        const QRect about(view->aboutSection()->mapTo(view->scrollArea()->viewport(), QPoint()),
                          view->aboutSection()->size());
        return view->scrollArea()->viewport()->rect().intersects(about);
    })) << "About is out of sight";

    // Quit goes through quitApplication, counted exactly once.
    item(*menus[0]->menu(), "Quit Quorvane")->trigger();
    EXPECT_EQ(quits, 1);
}

// A window that the user opened before start-up had time for the bar gets it all the same.
TEST_F(AppDelegateTest, SettingsOpenedAtOnceGetTheMenuBar) {
    completeOnboarding();
    auto& app = delegate();
    // Called directly instead of through launch(), so no events run before showSettings and the
    // deferred start-up has not happened; the settings window must get the bar built on the spot.
    app.applicationDidFinishLaunching({QStringLiteral("quorvane")});
    app.showSettings();
    ASSERT_NE(app.mainMenuBar(), nullptr);
    EXPECT_EQ(app.settingsWindow()->layout()->menuBar(), app.mainMenuBar());
    // Once the deferred step has run, the window still holds the same bar, not a second one.
    test::ViewTestState::processEvents();
    EXPECT_EQ(app.settingsWindow()->layout()->menuBar(), app.mainMenuBar());
}

// Without a tray (none on this display) the walkthrough points to the shortcut, written as the
// desktop writes it.
TEST_F(AppDelegateTest, ATrayLessStartPointsTheWalkthroughToTheShortcut) {
    fixture.state().setHotkey(HotkeyConfig{49, 0x100, "Space"});
    auto& app = launch();
    // The test display offers no system tray, which is what sends the walkthrough to the shortcut.
    EXPECT_FALSE(fixture.state().systemTrayAvailable());
    auto* view = qobject_cast<OnboardingView*>(
        static_cast<ApplicationWindow*>(app.onboardingWindow())->content());
    ASSERT_NE(view, nullptr);
    // The welcome text is filled in after launch, hence the wait; the shortcut appears with the
    // key name from the configured hot key.
    EXPECT_TRUE(test::ViewTestState::waitUntil([&] {
        return view->welcomeText()->text() ==
               "Press Ctrl+Space (the global shortcut) to open Quorvane from any application.";
    })) << view->welcomeText()->text().toStdString();
    EXPECT_EQ(view->doneText()->text(), "Press the global shortcut to thrim your first prompt. "
                                        "Free forever — donations optional.");
}

TEST_F(AppDelegateTest, DockMenuOffersFiveItemsThatAct) {
    completeOnboarding();
    auto& app = launch();
    // The test owns each menu makeDockMenu returns and deletes it.
    std::unique_ptr<QMenu> menu(app.makeDockMenu());

    EXPECT_EQ(titles(*menu), (std::vector<QString>{"Open Quorvane", "Settings…",
                                                   "Check for Updates…", "---", "Quit Quorvane"}));
    // Settings and Quit carry their standard Ctrl shortcuts.
    EXPECT_EQ(item(*menu, "Settings…")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(item(*menu, "Quit Quorvane")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Each request builds a new menu.
    std::unique_ptr<QMenu> again(app.makeDockMenu());
    EXPECT_NE(again.get(), menu.get());

    // Open shows the panel; Settings then shows its window and hides the panel, as the two are not
    // left shown together.
    item(*menu, "Open Quorvane")->trigger();
    EXPECT_TRUE(waitForPanel(true));
    item(*menu, "Settings…")->trigger();
    ASSERT_NE(app.settingsWindow(), nullptr);
    EXPECT_TRUE(app.settingsWindow()->isVisible());
    EXPECT_TRUE(waitForPanel(false));

    // Quitting must unregister the hot key, so active goes from non-empty to empty.
    ASSERT_FALSE(events.active.empty());
    item(*menu, "Quit Quorvane")->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(events.active.empty());
}

TEST_F(AppDelegateTest, TrayMenuIsRefilledFromAFreshDockMenu) {
    completeOnboarding();
    auto& app = launch();
    // before is a QPointer, so it turns null once the old first action is deleted; refreshMenu
    // must replace the actions with those of a new dock menu rather than add to them.
    auto* menu = app.trayIcon()->contextMenu();
    const QPointer<QAction> before = menu->actions().front();
    app.trayIcon()->refreshMenu();

    EXPECT_EQ(titles(*menu), (std::vector<QString>{"Open Quorvane", "Settings…",
                                                   "Check for Updates…", "---", "Quit Quorvane"}));
    EXPECT_TRUE(before.isNull());
}

// Records whether the tray and the menu bar already existed when the watched window first painted.
class FirstPaintProbe final : public QObject {
public:
    // Keeps a reference to the delegate, which must outlive the probe.
    explicit FirstPaintProbe(AppDelegate& app)
        : app_(app) {}

    // Looks only at the first Paint event and passes every event on unfiltered, so painting goes
    // ahead.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            extrasBuiltBeforeFirstPaint =
                app_.trayIcon() != nullptr || app_.mainMenuBar() != nullptr;
        }
        return QObject::eventFilter(watched, event);
    }

    bool painted = false;
    bool extrasBuiltBeforeFirstPaint = false;

private:
    AppDelegate& app_;
};

// A launch that is at once a reopen shows the panel in the event loop's first turn; the tray and
// the menu bar come after its first frame.
TEST_F(AppDelegateTest, TrayAndMenuBarWaitForTheFirstFrameOfAPanelAskedForAtLaunch) {
    completeOnboarding();
    auto& app = delegate();
    app.applicationDidFinishLaunching({QStringLiteral("quorvane")});
    // Asking for the panel before any event has run makes start-up show it in the first turn of
    // the loop.
    app.handleReopen();
    ASSERT_NE(app.currentPanel(), nullptr);
    FirstPaintProbe probe(app);
    // Installed after the panel exists but before the loop turns, so its first paint is still
    // ahead.
    app.currentPanel()->installEventFilter(&probe);

    // By the time the deferred start-up reports done, the panel must have painted, with the tray
    // and bar made only after that paint.
    ASSERT_TRUE(test::ViewTestState::waitUntil([&] { return app.hasFinishedDeferredStartUp(); }));
    EXPECT_TRUE(probe.painted);
    EXPECT_FALSE(probe.extrasBuiltBeforeFirstPaint);
    EXPECT_NE(app.trayIcon(), nullptr);
    EXPECT_NE(app.mainMenuBar(), nullptr);
    EXPECT_TRUE(app.isPanelVisible());
}

TEST_F(AppDelegateTest, QuittingBeforeTheEventLoopTurnsBuildsNoTray) {
    completeOnboarding();
    auto& app = delegate();
    app.applicationDidFinishLaunching({QStringLiteral("quorvane")});
    // terminate before the loop turns; the deferred step that builds the tray and bar must then
    // build nothing.
    app.terminate();
    test::ViewTestState::processEvents();

    EXPECT_EQ(app.trayIcon(), nullptr);
    EXPECT_EQ(app.mainMenuBar(), nullptr);
    // terminate reaches quitApplication exactly once.
    EXPECT_EQ(quits, 1);
}

TEST_F(AppDelegateTest, ReopenTogglesThePanelUnlessSettingsAreShown) {
    completeOnboarding();
    auto& app = launch();

    // Each reopen flips the panel while settings are not shown.
    EXPECT_TRUE(app.handleReopen());
    EXPECT_TRUE(waitForPanel(true));
    app.handleReopen();
    EXPECT_TRUE(waitForPanel(false));
    app.handleReopen();
    EXPECT_TRUE(waitForPanel(true));

    // Showing settings hides the panel, and while the window is visible a reopen leaves it shown
    // and the panel hidden.
    app.showSettings();
    EXPECT_TRUE(waitForPanel(false));
    app.handleReopen();
    test::ViewTestState::processEvents();
    EXPECT_TRUE(app.settingsWindow()->isVisible());
    EXPECT_FALSE(app.isPanelVisible());

    // Closing only hides the kept window; after that a reopen shows the panel again.
    app.settingsWindow()->close();
    EXPECT_FALSE(app.settingsWindow()->isVisible());
    app.handleReopen();
    EXPECT_TRUE(waitForPanel(true));
}

// The desktop tells of the switch to another application both to the delegate and to the panel;
// whichever hears it first, the work stays for the user's return.
TEST_F(AppDelegateTest, SwitchingToAnotherApplicationKeepsTheWork) {
    completeOnboarding();
    auto& app = launch();
    auto& state = fixture.state();
    app.togglePanel();
    ASSERT_TRUE(waitForPanel(true));
    state.setInputText("half a draft");
    state.setOutputText("a result");
    state.setPendingQuestions({"Which tone?"});
    state.setAnswers({"dry"});

    // Emits the inactive state on the application object itself, as the desktop would, so the
    // delegate and the panel both hear it in whatever order they are connected.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(app.isPanelVisible());
    // Longer than the slide out, which would clear at its end.
    QTest::qWait(3 * SpotlightController::hideDurationMs);

    app.togglePanel();
    ASSERT_TRUE(waitForPanel(true));
    // Input, output, pending questions and answers all survive the switch away.
    EXPECT_EQ(state.inputText(), "half a draft");
    EXPECT_EQ(state.outputText(), "a result");
    EXPECT_EQ(state.pendingQuestions(), std::vector<std::string>{"Which tone?"});
    EXPECT_EQ(state.answers(), std::vector<std::string>{"dry"});
}

TEST_F(AppDelegateTest, EveryHideTheUserAsksForClearsTheWork) {
    completeOnboarding();
    auto& app = launch();
    auto& state = fixture.state();
    const auto view = [&] { return app.currentPanel()->contentView(); };
    // Each entry is one way the user hides the panel; after each the panel must be gone and the
    // input emptied.
    const std::pair<const char*, std::function<void()>> hides[] = {
        {"toggle", [&] { app.togglePanel(); }},
        {"Escape", [&] { QTest::keyClick(view(), Qt::Key_Escape); }},
        {"settings", [&] { app.showSettings(); }},
        {"onboarding", [&] { app.showOnboarding(); }},
        {"copy and close",
         [&] {
             // In result mode the panel's primary action copies the output and closes the panel.
             state.setOutputText("a result");
             state.setFieldMode(FieldMode::result);
             qobject_cast<PopoverView*>(view())->primaryAction();
         }},
    };
    for (const auto& [name, hide] : hides) {
        SCOPED_TRACE(name);
        // Each row shows the panel afresh through the spotlight controller.
        app.spotlight().show();
        ASSERT_TRUE(waitForPanel(true));
        state.setInputText("a draft");
        hide();
        // currentPanel turns null only once hiding has completed, after the slide, hence the wait.
        EXPECT_TRUE(test::ViewTestState::waitUntil([&] { return app.currentPanel() == nullptr; }));
        EXPECT_EQ(state.inputText(), "");
    }
}

// The settings window is never shorter than its form can be laid out in, grows taller but not
// wider, and every row of every section can be scrolled into sight inside it.
TEST_F(AppDelegateTest, SettingsWindowHoldsItsFormAndEveryRowCanBeScrolledTo) {
    completeOnboarding();
    auto& app = launch();
    app.showSettings();
    test::ViewTestState::processEvents();
    auto* window = static_cast<ApplicationWindow*>(app.settingsWindow());
    auto* view = qobject_cast<SettingsView*>(window->content());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(app.mainMenuBar(), nullptr);
    // The bar's height is added above the form in the window, so both minimums below include it.
    const int bar = app.mainMenuBar()->sizeHint().height();
    EXPECT_GE(window->height(), view->minimumHeight() + bar);
    EXPECT_EQ(window->minimumHeight(), view->minimumHeight() + bar);
    // A maximum height of QLAYOUTSIZE_MAX or more leaves the height uncapped, while the width is
    // capped at the form's width.
    EXPECT_GE(window->maximumHeight(), QLAYOUTSIZE_MAX) << "the user may make it taller";
    EXPECT_EQ(window->maximumWidth(), SettingsView::formWidth);

    int rows = 0;
    for (auto* group : view->findChildren<SettingsGroup*>()) {
        for (QWidget* row : group->rows()) {
            // Rows not visible within the view are skipped; only rows a user could see need to be
            // reachable.
            if (!row->isVisibleTo(view)) {
                continue;
            }
            ++rows;
            // Zero margins: the row only needs to end up fully inside the window's rectangle,
            // which the check below tests.
            view->scrollArea()->ensureWidgetVisible(row, 0, 0);
            test::ViewTestState::processEvents();
            const QRect shown(row->mapTo(window, QPoint(0, 0)), row->size());
            EXPECT_TRUE(window->rect().contains(shown))
                << "row " << rows << " of \"" << group->headerLabel()->text().toStdString()
                << "\" cannot be brought into the window";
        }
    }
    // More than 30 rows keeps the loop from passing because it found no groups or rows.
    EXPECT_GT(rows, 30);
}

TEST_F(AppDelegateTest, SettingsAndOnboardingWindowsAreBuiltOnceAndKept) {
    completeOnboarding();
    auto& app = launch();

    // Opening through the state reaches the delegate, the same as showSettings.
    fixture.state().openSettings();
    auto* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("Quorvane Settings"));
    // The form's width, and its minimum height below the menu bar, which is more than the window
    // would have had.
    EXPECT_EQ(settings->size(), QSize(520, 600 + app.mainMenuBar()->sizeHint().height()));
    settings->close();
    // Moved away from the centre so the next check shows that showing again re-centres it.
    settings->move(0, 0);
    app.showSettings();
    EXPECT_EQ(app.settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
    // Re-centred on every show.
    const auto screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame's centre must lie within 2 pixels, by Manhattan distance, of the centre of the
    // available screen area.
    EXPECT_LE((settings->frameGeometry().center() - screen.center()).manhattanLength(), 2);

    // Asking the state for onboarding reaches the delegate as well.
    fixture.state().onShowOnboarding();
    auto* onboarding = app.onboardingWindow();
    ASSERT_NE(onboarding, nullptr);
    EXPECT_TRUE(onboarding->isVisible());
    // Closing hides but keeps the window, so showing it again gives back the same pointer.
    app.closeOnboarding();
    EXPECT_FALSE(onboarding->isVisible());
    app.showOnboarding();
    EXPECT_EQ(app.onboardingWindow(), onboarding);
    EXPECT_TRUE(onboarding->isVisible());
}

TEST_F(AppDelegateTest, GlobalHotkeyFollowsTheSettings) {
    using Combination = RecordingHotkeyEvents::Combination;
    completeOnboarding();
    // Hot key disabled before launch: start-up registers nothing.
    fixture.state().setEnableGlobalHotkey(false);
    fixture.state().setHotkey(HotkeyConfig{49, 0x100, "Space"});
    launch();
    EXPECT_TRUE(events.history.empty());

    // Changing the combination while disabled registers nothing.
    fixture.state().setHotkey(HotkeyConfig{40, 0x900, "K"});
    EXPECT_TRUE(events.history.empty());

    // Enabling registers the current combination, the one set while disabled.
    fixture.state().setEnableGlobalHotkey(true);
    EXPECT_EQ(events.history, (std::vector<Combination>{{40, 0x900}}));

    // Changing it while enabled leaves exactly one active registration, with the new combination;
    // the old one has been unregistered.
    fixture.state().setHotkey(HotkeyConfig{49, 0x1000, "Space"});
    ASSERT_EQ(events.active.size(), 1u);
    EXPECT_EQ(events.active.begin()->second, (Combination{49, 0x1000}));

    // Disabling unregisters it.
    fixture.state().setEnableGlobalHotkey(false);
    EXPECT_TRUE(events.active.empty());
}

// Another application holds the combination: the log and the settings row say so, and the next
// showing of the settings window tries again, which clears the row once the other has let go.
TEST_F(AppDelegateTest, ACombinationHeldElsewhereIsToldAndTriedAgainOnShowingTheSettings) {
    completeOnboarding();
    // Every registration fails as if another application held the combination; history still
    // records each attempt.
    events.refuseWith = HotkeyStatus::hotKeyExists;
    test::LogCapture logs;
    auto& app = launch();
    // held is the state's default combination, which the log below names as Ctrl+Shift+E.
    const HotkeyConfig held = fixture.state().hotkey();
    EXPECT_EQ(fixture.state().hotkeyInUse(), std::optional(held));
    EXPECT_THAT(
        logs.messages("app"),
        testing::Contains("Global shortcut Ctrl+Shift+E is in use by another application."));

    // The settings view fills its problem label when shown, hence the processEvents before
    // checking it.
    app.showSettings();
    auto* view = qobject_cast<SettingsView*>(
        static_cast<ApplicationWindow*>(app.settingsWindow())->content());
    test::ViewTestState::processEvents();
    FieldProblemLabel* problem = view->behaviorSection()->hotkeyProblem();
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(),
              "Ctrl+Shift+E is in use by another application. Record another shortcut.");

    // Let registrations succeed, then close and show settings again: that showing retries, clears
    // hotkeyInUse and leaves one active registration, and the label hides.
    events.refuseWith = HotkeyStatus::noError;
    app.settingsWindow()->close();
    app.showSettings();
    EXPECT_EQ(fixture.state().hotkeyInUse(), std::nullopt);
    EXPECT_EQ(events.active.size(), 1u);
    EXPECT_TRUE(test::ViewTestState::waitUntil([&] { return !problem->isVisible(); }));

    // A later registration that succeeds is not tried again on every showing.
    const auto attempts = events.history.size();
    app.showSettings();
    EXPECT_EQ(events.history.size(), attempts);
}

TEST_F(AppDelegateTest, AppearanceReachesTheVisiblePanel) {
    completeOnboarding();
    // Set before launch and then changed with no panel: there is nothing to apply it to, and
    // nothing may fail.
    fixture.state().setAppearance(Appearance::light);
    auto& app = launch();
    // No panel yet: nothing to change, nothing breaks.
    fixture.state().setAppearance(Appearance::dark);

    app.togglePanel();
    ASSERT_TRUE(waitForPanel(true));
    const struct {
        Appearance appearance;
        ColorScheme::Scheme scheme;
    } cases[] = {
        {Appearance::light, ColorScheme::Scheme::light},
        {Appearance::dark, ColorScheme::Scheme::dark},
        {Appearance::auto_, ColorScheme::Scheme::light},
    };
    // Each change is forced on the visible panel at once; auto_ comes out light in this test
    // environment.
    for (const auto& row : cases) {
        fixture.state().setAppearance(row.appearance);
        EXPECT_EQ(ColorScheme::forced(app.currentPanel()), row.scheme);
    }
}

TEST_F(AppDelegateTest, ClosuresOutliveTheDelegateHarmlessly) {
    launch();
    // The delegate is destroyed while the state lives on; each call below must reach nothing and
    // open no window.
    delegate_.reset();

    auto& state = fixture.state();
    state.openSettings();
    state.onShowOnboarding();
    state.onCheckForUpdates();
    state.onGlobalHotkeyChanged(true);
    state.onHotkeyConfigChanged(HotkeyConfig{49, 0x100, "Space"});
    state.onAppearanceChanged(Appearance::dark);
    EXPECT_TRUE(visibleWindows().empty());
}

TEST_F(AppDelegateTest, UpdateCheckShowsItsResultInADialog) {
    completeOnboarding();
    auto& app = launch();
    fixture.state().onCheckForUpdates();

    // Polls the top-level widgets for any visible QDialog, since the check's result arrives
    // through the event loop rather than at once.
    QDialog* dialog = nullptr;
    EXPECT_TRUE(test::ViewTestState::waitUntil([&] {
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<QDialog*>(widget);
                candidate && candidate->isVisible()) {
                dialog = candidate;
            }
        }
        return dialog != nullptr;
    }));
    (void)app;
}

} // namespace
} // namespace quorvane
