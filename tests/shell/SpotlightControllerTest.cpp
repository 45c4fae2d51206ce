/*
 * Drives SpotlightController through real Qt widgets and checks the life of its panel: show builds
 * a KeyablePanel whose PopoverView works on the shared AppState, placed on the screen under the
 * mouse, and hide slides it out before the state is cleared. The fixture owns a ViewTestState and
 * a controller built over its state. shown() and settle() wait until every slide and resize has
 * stopped, so sizes and positions are read at rest. The static helpers visibleFrameUnderMouse,
 * heightLimits and keptInside are checked through tables without any panel. The other tests cover
 * resize clamping, replacement, deactivation, lifetime, clipboard prefill and the appearance a new
 * panel takes.
 */
#include "shell/SpotlightController.h"

#include "support/ViewTestState.h"
#include "ui/kit/ColorScheme.h"
#include "ui/panel/PanelBody.h"
#include "ui/panel/PopoverView.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

namespace quorvane {
namespace {

using test::ViewTestState;

class SpotlightControllerTest : public testing::Test {
protected:
    AppState& state() { return fixture_.state(); }

    // Shown, with the slide in and any resize the view asked for finished.
    KeyablePanel& shown() {
        // A show while a panel exists replaces it, so callers get whichever panel is current after
        // the settle.
        controller_.show();
        EXPECT_NE(controller_.panel(), nullptr);
        settle();
        return *controller_.panel();
    }

    // Until the panel's animations have ended and a few turns of the event loop start no new
    // one (a height report can start a resize a turn later). A fixed wait would read a slide
    // half-way on a loaded machine; animations still running after 5 s are a fault.
    void settle() const {
        QElapsedTimer timer;
        timer.start();
        int quietTurns = 0;
        // A quiet turn is one 20 ms wait that ends with nothing running; five in a row, about 100
        // ms, count as settled, and any running animation sets the count back to zero.
        while (quietTurns < 5 && timer.elapsed() < 5000) {
            QTest::qWait(20);
            quietTurns = animating() ? 0 : quietTurns + 1;
        }
        if (quietTurns < 5) {
            ADD_FAILURE() << "the panel was still animating after 5 s";
        }
    }

    bool animating() const {
        if (controller_.panel() == nullptr) {
            return false;
        }
        // Every QAbstractAnimation owned by the panel is checked, slides and resizes alike, so the
        // test does not need to know which one the controller started.
        const auto animations = controller_.panel()->findChildren<QAbstractAnimation*>();
        return std::any_of(animations.begin(), animations.end(), [](QAbstractAnimation* animation) {
            return animation->state() == QAbstractAnimation::Running;
        });
    }

    // Null while no panel exists, and also when the content view is not a PopoverView.
    PopoverView* view() const {
        return controller_.panel() != nullptr
                   ? qobject_cast<PopoverView*>(controller_.panel()->contentView())
                   : nullptr;
    }

    // Declared before controller_ so the state exists when controller_ is built from state(), and
    // is destroyed after the controller.
    ViewTestState fixture_;
    SpotlightController controller_{state()};
};

TEST_F(SpotlightControllerTest, EachShowBuildsANewPanelAndViewCentredUnderTheMouse) {
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // The panel is expected on the screen under the cursor, centred there, so the cursor goes to
    // the centre of the primary screen's free area, the spot the panel's centre is compared with.
    QCursor::setPos(visible.center());

    QPointer<KeyablePanel> first = &shown();
    QPointer<QWidget> firstView = first->contentView();
    EXPECT_TRUE(first->isVisible());
    EXPECT_NEAR(first->windowOpacity(), 1.0, 1e-6);
    EXPECT_EQ(first->width(), SpotlightController::panelWidth);
    // A tolerance of one pixel allows for QRect::center rounding on an odd width or height.
    EXPECT_NEAR(first->geometry().center().x(), visible.center().x(), 1);
    EXPECT_NEAR(first->geometry().center().y(), visible.center().y(), 1);

    controller_.hide();
    // The panel pointer turns null only once the slide out has ended.
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return controller_.panel() == nullptr; }));
    ViewTestState::processEvents();
    // Deferred deletions are flushed here so that a panel or view whose deletion was deferred is
    // really gone before the QPointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(firstView.isNull());

    KeyablePanel& second = shown();
    EXPECT_TRUE(second.isVisible());
    EXPECT_NE(second.contentView(), nullptr);
}

TEST(SpotlightControllerScreens, PicksTheVisibleFrameOfTheScreenUnderTheMouse) {
    // The first screen's visible frame covers y 25 to 824, so a mouse at (10, 890) lies inside its
    // full frame but outside its visible frame; the expected row shows that the full frame decides
    // which screen is under the mouse, while the visible frame is what is returned.
    const std::vector<SpotlightController::ScreenFrames> two = {
        {QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 800)},
        {QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1040)},
    };
    struct Row {
        const char* name;
        std::vector<SpotlightController::ScreenFrames> screens;
        std::optional<int> primary;
        QPoint mouse;
        std::optional<QRect> expected;
    };
    // primary is an index into the screen list, so 1 names the second screen; with no primary the
    // first screen is used, and with no screens there is no frame at all.
    const Row rows[] = {
        {"on the second", two, 0, QPoint(2000, 500), two[1].visibleFrame},
        {"on the first", two, 1, QPoint(10, 890), two[0].visibleFrame},
        {"outside all: the primary", two, 1, QPoint(-50, -50), two[1].visibleFrame},
        {"outside all, no primary: the first", two, std::nullopt, QPoint(-5, 0),
         two[0].visibleFrame},
        {"no screens", {}, std::nullopt, QPoint(0, 0), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SpotlightController::visibleFrameUnderMouse(row.screens, row.primary, row.mouse),
                  row.expected);
    }
}

TEST_F(SpotlightControllerTest, HeightIsClampedWithADeadBandAndTheCentreKept) {
    const auto limits =
        SpotlightController::heightLimits(QGuiApplication::primaryScreen()->availableGeometry());
    const int least = limits.minimum;
    const int most = limits.maximum;
    // The rows below work within 6 pixels of each limit, so the two limits must lie far enough
    // apart that these bands do not overlap.
    ASSERT_LT(least + 20, most);
    KeyablePanel& panel = shown();
    // Starting well inside the range makes the first row's clamp down to least a real change
    // rather than one swallowed by the dead band.
    controller_.resizeToHeight(least + 100);
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return panel.height() == least + 100; }));
    settle();

    struct Row {
        double request;
        int expected;
    };
    // Each row starts from the height the row before it left: most + 4 clamps to most; most - 5 is
    // only 5 away and leaves it; most - 6 moves by 6 and is taken; likewise least + 5 stays at
    // least and least + 6 is taken.
    const Row rows[] = {{least - 120.0, least}, {most + 300.0, most},    {most + 4.0, most},
                        {most - 5.0, most},     {most - 6.0, most - 6},  {least + 0.0, least},
                        {least + 5.0, least},   {least + 6.0, least + 6}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        const QPoint centre = panel.geometry().center();
        controller_.resizeToHeight(row.request);
        settle();
        EXPECT_EQ(panel.height(), row.expected);
        EXPECT_EQ(panel.width(), SpotlightController::panelWidth);
        EXPECT_EQ(panel.contentView()->height(), row.expected);
        // The panel grows and shrinks about its centre, so its centre stays within a pixel of
        // where it was while the width stays fixed.
        EXPECT_NEAR(panel.geometry().center().y(), centre.y(), 1);
        EXPECT_NEAR(panel.geometry().center().x(), centre.x(), 1);
    }
}

// The panel is never taller than the free area of its screen less a margin at each end, and keeps
// its usual least height only where that fits: a screen of 900 pixels at scale 2 has 450 points.
TEST(SpotlightControllerScreens, HeightLimitsFollowTheScreensFreeArea) {
    using Limits = SpotlightController::HeightLimits;
    struct Row {
        const char* name;
        std::optional<QRect> available;
        Limits expected;
    };
    // The maximum is the free height less 24 pixels at each end: 875 gives 827, 768 gives 720 and
    // 450 gives 402, where the least height of 420 is cut down to that maximum; a 180-pixel screen
    // still expects 200 for both limits.
    const Row rows[] = {
        {"no screen", std::nullopt, {420, 900}},
        {"1440x900 less a bar", QRect(0, 25, 1440, 875), {420, 827}},
        {"1024x768", QRect(0, 0, 1024, 768), {420, 720}},
        {"1440x900 at scale 2", QRect(0, 0, 720, 450), {402, 402}},
        {"tiny", QRect(0, 0, 320, 180), {200, 200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SpotlightController::heightLimits(row.available), row.expected);
    }
}

TEST(SpotlightControllerScreens, AFrameIsMovedOnlyAsFarAsItTakesToBeInside) {
    const QRect area(0, 30, 1000, 700);
    struct Row {
        const char* name;
        QRect frame;
        QRect expected;
    };
    // The area runs from y 30 to 729 and x 0 to 999: a top at -64 moves to 30; a 500-high frame at
    // 400 moves up to 230 so its bottom is 729; a 480-wide frame at 800 moves left to 520 so its
    // right edge is 999; a frame taller than the area is aligned to the area's top.
    const Row rows[] = {
        {"inside", QRect(100, 100, 480, 500), QRect(100, 100, 480, 500)},
        {"over the top", QRect(100, -64, 480, 500), QRect(100, 30, 480, 500)},
        {"past the bottom", QRect(100, 400, 480, 500), QRect(100, 230, 480, 500)},
        {"past the right", QRect(800, 100, 480, 500), QRect(520, 100, 480, 500)},
        {"taller than the area", QRect(100, 0, 480, 800), QRect(100, 30, 480, 800)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SpotlightController::keptInside(row.frame, area), row.expected);
    }
}

// Content taller than the screen allows: the panel stops at the free area less its margins, stays
// within it, also when it grows after a drag to the screen's edge, and its body scrolls.
TEST_F(SpotlightControllerTest, ATallPanelStaysOnItsScreenAndItsBodyScrolls) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const auto limits = SpotlightController::heightLimits(free);
    QCursor::setPos(free.center());
    // Advanced options, two questions with their answer fields and three variations of 600
    // characters each together make the content taller than the largest allowed height.
    state().setShowAdvanced(true);
    state().setPendingQuestions({"Which language?", "Which platform?"});
    state().setAnswers({"", ""});
    state().setVariations({std::string(600, 'a'), std::string(600, 'b'), std::string(600, 'c')});
    KeyablePanel& panel = shown();
    // Guards the premise: if the content fitted, the clamp and scroll checks below would prove
    // nothing.
    ASSERT_GT(view()->contentHeight(), limits.maximum);
    EXPECT_EQ(panel.height(), limits.maximum);
    EXPECT_TRUE(free.contains(panel.geometry()));
    // The body scrolls over whatever part of the content the clamped panel cannot show.
    EXPECT_GT(view()->body()->verticalScrollBar()->maximum(), 0);

    state().setVariations({});
    settle();
    ASSERT_LT(panel.height(), limits.maximum);
    // QRect::bottom is y + height - 1, so this puts the panel's lower edge on the free area's last
    // row, as if dragged there.
    panel.move(panel.x(), free.bottom() - panel.height() + 1);
    state().setVariations({std::string(600, 'a'), std::string(600, 'b'), std::string(600, 'c')});
    settle();
    EXPECT_EQ(panel.height(), limits.maximum);
    // Growing from the bottom edge has to move the panel up, not just make it taller about its
    // centre.
    EXPECT_TRUE(free.contains(panel.geometry())) << "grown past the edge it was dragged to";
}

TEST_F(SpotlightControllerTest, CloseClearsTheStateOnlyAfterTheSlideOut) {
    shown();
    state().setInputText("a draft");
    const QPoint origin = controller_.panel()->pos();

    // Starts the slide out; the panel and the draft must still be there until it ends.
    view()->requestClose();
    EXPECT_NE(controller_.panel(), nullptr);
    EXPECT_EQ(state().inputText(), "a draft");
    // Nothing happens to a panel already on its way out, nor to its size.
    controller_.hide();
    controller_.resizeToHeight(800);

    // The draft is cleared only once the slide out has finished and the panel is gone.
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return controller_.panel() == nullptr; }));
    EXPECT_EQ(state().inputText(), "");
    EXPECT_NE(origin, QPoint());

    // Hidden: both do nothing.
    controller_.hide();
    // After the slide out there is no panel, so neither call creates one or changes anything.
    controller_.resizeToHeight(800);
    EXPECT_EQ(controller_.panel(), nullptr);
}

TEST_F(SpotlightControllerTest, DeactivationHidesAtOnceAndKeepsTheWork) {
    QPointer<KeyablePanel> first = &shown();
    state().setInputText("a draft");
    state().setOutputText("a result");
    state().setFieldMode(FieldMode::result);
    state().setVariations({"one", "two", "three"});

    // Hides at once without a slide, and unlike hide it leaves the draft, result, mode and
    // variations as they were.
    controller_.hideOnDeactivation();
    EXPECT_FALSE(first->isVisible());
    // Longer than any slide out, which would clear at its end.
    QTest::qWait(3 * SpotlightController::hideDurationMs);
    EXPECT_EQ(state().inputText(), "a draft");
    EXPECT_EQ(state().outputText(), "a result");
    EXPECT_EQ(state().fieldMode(), FieldMode::result);
    EXPECT_EQ(state().variations().size(), 3u);

    // A slide out already on its way ends in the clearing it was asked for.
    KeyablePanel& second = shown();
    EXPECT_TRUE(second.isVisible());
    controller_.hide();
    // A deactivation arriving during a slide out does not cancel the clearing that hide began.
    controller_.hideOnDeactivation();
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return controller_.panel() == nullptr; }));
    EXPECT_EQ(state().inputText(), "");
}

TEST_F(SpotlightControllerTest, ShowWhileAPanelExistsReplacesItWithoutClearing) {
    shown();
    state().setInputText("kept");
    QPointer<KeyablePanel> first = controller_.panel();

    // The old panel may already be deleted or only hidden; the ternary accepts either.
    controller_.show();
    EXPECT_NE(controller_.panel(), first.data());
    EXPECT_FALSE(first.isNull() ? false : first->isVisible());
    settle();
    EXPECT_EQ(state().inputText(), "kept");

    // Also in the middle of a slide out: the new panel stays and nothing is cleared.
    controller_.hide();
    // A show straight after hide takes over from the slide out, so its clearing never runs and the
    // new panel ends fully opaque.
    controller_.show();
    settle();
    ASSERT_NE(controller_.panel(), nullptr);
    EXPECT_TRUE(controller_.panel()->isVisible());
    EXPECT_NEAR(controller_.panel()->windowOpacity(), 1.0, 1e-6);
    EXPECT_EQ(state().inputText(), "kept");
}

TEST_F(SpotlightControllerTest, AReplacingShowKeepsThePanelAsTallAsItsContent) {
    shown();
    state().setInputText("a draft");
    state().setOutputText(std::string(3000, 'w'));
    state().setFieldMode(FieldMode::result);
    state().setVariations({std::string(300, 'a'), std::string(300, 'b'), std::string(300, 'c')});
    settle();
    const int tall = controller_.panel()->height();
    // 420 is the least height from the heightLimits table, so this checks that the content really
    // grew the panel beyond the dead band above the least.
    ASSERT_GT(tall, 420 + SpotlightController::resizeDeadBand);

    // The open item of the tray menu while the panel is up: a new panel over the same state.
    KeyablePanel& replaced = shown();
    // The new panel starts from the content's height instead of the least one, within the dead
    // band.
    EXPECT_NEAR(replaced.height(), tall, SpotlightController::resizeDeadBand);
    EXPECT_EQ(replaced.contentView()->height(), replaced.height());
}

TEST(SpotlightControllerLifetime, EveryPanelGoesWithTheController) {
    ViewTestState fixture;
    QPointer<KeyablePanel> replaced;
    QPointer<KeyablePanel> slidOut;
    QPointer<KeyablePanel> current;
    {
        // Three panels end three different ways: one replaced by a second show, one after a
        // finished slide out, and one still shown when the controller goes.
        SpotlightController controller(fixture.state());
        controller.show();
        replaced = controller.panel();
        controller.show();
        slidOut = controller.panel();
        controller.hide();
        ASSERT_TRUE(ViewTestState::waitUntil([&] { return controller.panel() == nullptr; }));
        controller.show();
        current = controller.panel();
    }
    // Their views work on the state, which only has to outlive the controller; a panel left
    // for a later turn of the event loop would reach it after it is gone.
    EXPECT_TRUE(replaced.isNull());
    EXPECT_TRUE(slidOut.isNull());
    EXPECT_TRUE(current.isNull());
}

TEST_F(SpotlightControllerTest, ShowFillsAnEmptyDraftFromTheClipboardWhenSet) {
    const std::pair<bool, std::string> rows[] = {{true, "from the clipboard"}, {false, ""}};
    for (const auto& [prefill, expected] : rows) {
        SCOPED_TRACE(prefill);
        state().setInputText("");
        state().setAutoPrefillFromClipboard(prefill);
        // Set again on each row, with spaces and a newline around the text, so the row with
        // prefill expects the trimmed text.
        fixture_.pasteboard().setString("  from the clipboard \n");
        // Each show reads the prefill setting; with it off the empty draft stays empty.
        controller_.show();
        EXPECT_EQ(state().inputText(), expected);
    }
}

TEST_F(SpotlightControllerTest, NewPanelsTakeTheAppearanceSetting) {
    const std::pair<Appearance, ColorScheme::Scheme> rows[] = {
        {Appearance::dark, ColorScheme::Scheme::dark},
        {Appearance::auto_, ColorScheme::Scheme::light},
        {Appearance::light, ColorScheme::Scheme::light},
    };
    // A panel takes the appearance when it is built, so each row needs its own show; the row for
    // auto_ expects light here.
    for (const auto& [appearance, scheme] : rows) {
        state().setAppearance(appearance);
        controller_.show();
        // ColorScheme::of reads the scheme the content view was given.
        EXPECT_EQ(ColorScheme::of(controller_.panel()->contentView()), scheme);
    }
}

} // namespace
} // namespace quorvane
