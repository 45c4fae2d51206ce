#include "shell/ApplicationWindow.h"

#include "support/ViewTestState.h"
#include "ui/kit/KitButton.h"
#include "ui/windows/OnboardingView.h"
#include "ui/windows/SettingsView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

namespace quorvane {
namespace {

using test::ViewTestState;

// The free area of a 1440x900 screen at scale 2, and of one with room.
const QRect scaledScreen(0, 0, 720, 450);
const QRect roomyScreen(0, 0, 1440, 900);

TEST(ApplicationWindowFrames, AFrameIsAtMostTheFreeAreaAndInItsMiddle) {
    struct Row {
        const char* name;
        QSize wanted;
        QRect room;
        QRect expected;
    };
    const Row rows[] = {
        {"fits", QSize(520, 632), roomyScreen, QRect(460, 134, 520, 632)},
        {"too tall", QSize(520, 632), scaledScreen, QRect(100, 0, 520, 450)},
        {"too wide and tall", QSize(800, 600), QRect(10, 20, 640, 480), QRect(10, 20, 640, 480)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ApplicationWindow::fittedFrame(row.wanted, row.room), row.expected);
    }
}

// Where the title bar is not yet known, the window leaves room for one below the place it is
// moved to, which is its frame's.
QRect withTitleBar(const QWidget& window) {
    return {window.pos(), window.size() + QSize(0, ApplicationWindow::titleBarAllowance)};
}

// On a small screen the settings window, title bar included, stays inside the free area and its
// form scrolls; on a screen with room it takes its own size back.
TEST(ApplicationWindowTest, TheSettingsWindowFitsAScaledScreenAndGrowsBackWhereThereIsRoom) {
    ViewTestState fixture;
    auto* view = new SettingsView(fixture.state());
    ApplicationWindow window({QStringLiteral("Quorvane Settings"), QSize(520, 560), true, true},
                             view);
    const QSize own = window.size();
    ASSERT_GE(own.height(), SettingsView::formMinimumHeight);

    window.placeIn(scaledScreen);
    window.show();
    ViewTestState::processEvents();
    EXPECT_TRUE(scaledScreen.contains(withTitleBar(window)));
    EXPECT_EQ(window.width(), SettingsView::formWidth);
    EXPECT_GT(view->scrollArea()->verticalScrollBar()->maximum(), 0);

    window.placeIn(roomyScreen);
    ViewTestState::processEvents();
    EXPECT_EQ(window.size(), own);
    EXPECT_EQ(view->minimumHeight(), SettingsView::formMinimumHeight);
    EXPECT_TRUE(roomyScreen.contains(withTitleBar(window)));
}

// The onboarding window keeps its fixed size where it fits; on a small screen its page scrolls
// and the footer with its buttons stays in the window.
TEST(ApplicationWindowTest, TheOnboardingWindowFitsAScaledScreenWithItsFooterInSight) {
    ViewTestState fixture;
    auto* view = new OnboardingView(fixture.state(), [] {});
    ApplicationWindow window({QStringLiteral("Welcome to Quorvane"), QSize(480, 520), false}, view);
    window.placeIn(roomyScreen);
    EXPECT_EQ(window.size(), QSize(480, 520));

    window.placeIn(QRect(0, 0, 720, 400));
    window.show();
    ViewTestState::processEvents();
    EXPECT_TRUE(QRect(0, 0, 720, 400).contains(withTitleBar(window)));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "still of a fixed size";
    QAbstractButton* primary = view->primaryButton();
    const QRect button(primary->mapTo(&window, QPoint(0, 0)), primary->size());
    EXPECT_TRUE(window.rect().contains(button));
    auto* page = view->findChild<QScrollArea*>(QStringLiteral("onboardingPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace quorvane
