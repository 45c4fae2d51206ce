/*
 * Checks ActionBar against AppState through ActionBarFixture. Each test arranges the state with
 * its setters and calls settle() so the bar catches up. It then reads the enabled, visible, text
 * and geometry values of the bar's buttons and working pill, or clicks them and checks the state,
 * the pasteboard, the close count or the fake server. Tests that force ReduceMotion put the
 * override back to nullopt at the end, so later tests see the default. Tests that stall replies
 * release them before they end.
 */
#include "ui/panel/ActionBar.h"

#include "ActionBarFixture.h"
#include "support/ViewTestState.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OpacityTransition.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/panel/ActionDisclosureButton.h"
#include "ui/panel/ActionPrimaryButton.h"
#include "ui/panel/WorkingPill.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::ViewTestState;

using ActionBarTest = test::ActionBarFixture;

// EXPECT_NEAR with a tolerance of one pixel allows the centring to round either way.
TEST_F(ActionBarTest, TheDisclosureIsCentredUnderTheRow) {
    settle();
    auto* disclosure = bar_.findChild<ActionDisclosureButton*>();
    ASSERT_NE(disclosure, nullptr);
    EXPECT_NEAR(disclosure->geometry().center().x(), bar_.rect().center().x(), 1);
}

// Which buttons can be pressed in each mode the bar can be in.
TEST_F(ActionBarTest, EnabledStatesFollowTheMode) {
    // The four flags are the expected outcome for one mode. They give the enabled states of the
    // variations, primary and clear buttons. busy means the working pill is shown and the primary
    // button is hidden in its place.
    struct Case {
        const char* name;
        std::function<void(AppState&)> arrange;
        bool variations;
        bool primary;
        bool clear;
        bool busy;
    };
    // Reading the table: "blank draft" holds only spaces, so clear is enabled because there is
    // text to remove, but variations and primary are not, because blank counts as no draft. With
    // questions pending, primary is enabled even with an empty draft, since it sends the answers.
    const Case cases[] = {
        {"empty draft", [](AppState&) {}, false, false, false, false},
        {"blank draft", [](AppState& s) { s.setInputText("   "); }, false, false, true, false},
        {"draft", [](AppState& s) { s.setInputText("a draft"); }, true, true, true, false},
        {"result",
         [](AppState& s) {
             s.setOutputText("the result");
             s.setFieldMode(FieldMode::result);
         },
         false, true, true, false},
        {"busy draft",
         [](AppState& s) {
             s.setInputText("a draft");
             s.setIsEnhancing(true);
         },
         false, false, true, true},
        {"busy result",
         [](AppState& s) {
             s.setOutputText("the result");
             s.setFieldMode(FieldMode::result);
             s.setIsEnhancing(true);
         },
         false, true, true, true},
        {"generating variations",
         [](AppState& s) {
             s.setInputText("a draft");
             s.setIsGeneratingVariations(true);
         },
         // Hidden behind the pill; only an enhancement makes the draft unusable.
         false, true, true, true},
        {"questions pending, empty draft",
         [](AppState& s) { s.setPendingQuestions({"Which language?"}); }, false, true, false,
         false},
        {"questions pending while busy",
         [](AppState& s) {
             s.setPendingQuestions({"Which language?"});
             s.setIsEnhancing(true);
         },
         false, false, false, true},
    };
    // Both busy flags are turned off explicitly as well as calling clear(). This stops one case's
    // flags from carrying over, so each case starts from an idle, empty draft.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().setIsEnhancing(false);
        state().setIsGeneratingVariations(false);
        state().clear();
        c.arrange(state());
        settle();
        EXPECT_EQ(bar_.variationsButton()->isEnabled(), c.variations);
        EXPECT_EQ(bar_.primaryButton()->isEnabled(), c.primary);
        EXPECT_EQ(bar_.clearButton()->isEnabled(), c.clear);
        // Busy and primary visibility are checked as opposites because the pill and the primary
        // button share one slot.
        EXPECT_EQ(bar_.workingPill()->isVisible(), c.busy);
        EXPECT_EQ(bar_.primaryButton()->isVisible(), !c.busy);
    }
}

// With no setup the bar is in draft mode with no result, so the primary button shows the enhance
// title, symbol, tooltip and key hint.
TEST_F(ActionBarTest, PrimaryButtonSwitchesToCopyModeWithAResult) {
    ActionPrimaryButton* primary = bar_.primaryButton();
    EXPECT_EQ(primary->text(), QStringLiteral("Enhance"));
    EXPECT_EQ(primary->symbol(), "sparkles");
    EXPECT_EQ(primary->toolTip(), QStringLiteral("Enhance (Ctrl+Return)"));
    EXPECT_EQ(primary->hintText(), QStringLiteral("Ctrl+↵"));

    // A non-blank output in result mode turns the same button object into copy mode. Only its
    // text, symbol and tooltip change.
    state().setOutputText("the result");
    state().setFieldMode(FieldMode::result);
    settle();
    EXPECT_EQ(primary->text(), QStringLiteral("Copy & Close"));
    EXPECT_EQ(primary->symbol(), "doc.on.doc");
    EXPECT_EQ(primary->toolTip(), QStringLiteral("Copy the prompt and close (Ctrl+Return)"));

    // A blank result is no result: back to enhancing.
    state().setOutputText("  \n ");
    // Output of only spaces and a newline reverts the title to Enhance, although the field mode is
    // still result.
    settle();
    EXPECT_EQ(primary->text(), QStringLiteral("Enhance"));
}

// In copy mode one click puts the output on the fixture's pasteboard and calls the close callback
// exactly once.
TEST_F(ActionBarTest, PrimaryInCopyModeCopiesAndCloses) {
    state().setOutputText("the result");
    state().setFieldMode(FieldMode::result);
    settle();
    click(bar_.primaryButton());
    EXPECT_EQ(fixture_.pasteboard().string(), std::optional<std::string>("the result"));
    EXPECT_EQ(closes_, 1);
}

// The click sends a request to the fake server. Waiting for isEnhancing to drop lets the reply
// land before outputText is read. closes_ staying 0 shows that enhancing does not close the panel.
TEST_F(ActionBarTest, PrimaryInDraftModeStartsAnEnhancement) {
    state().setInputText("a draft");
    settle();
    click(bar_.primaryButton());
    ASSERT_TRUE(requestsAtLeast(1));
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return !state().isEnhancing(); }));
    EXPECT_EQ(state().outputText(), "Enhanced.");
    EXPECT_EQ(closes_, 0);
}

// The old draft and the shown result differ, so the test can see which one the click starts from.
TEST_F(ActionBarTest, VariationsInResultModeStartFromTheShownResult) {
    state().setInputText("old draft");
    state().setOutputText("shown result");
    state().setFieldMode(FieldMode::result);
    // Stalled replies keep the variations request open, so the pill text and the disabled button
    // can be seen mid-request. release() at the end lets the held reply go.
    fixture_.stallReplies();
    settle();
    ASSERT_TRUE(bar_.variationsButton()->isEnabled());
    click(bar_.variationsButton());
    // The shown result replaces the draft synchronously on the click, before the request is seen
    // as running.
    EXPECT_EQ(state().inputText(), "shown result");
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return state().isGeneratingVariations(); }));
    settle();
    EXPECT_EQ(bar_.workingPill()->text(), QStringLiteral("Generating…"));
    EXPECT_FALSE(bar_.variationsButton()->isEnabled());
    fixture_.release();
}

// The tone is set to a non-default value so the test can check that stopping keeps options as well
// as texts.
TEST_F(ActionBarTest, StopCancelsAndKeepsTextsAndOptions) {
    state().setInputText("a draft");
    state().setTone(Tone::casual);
    fixture_.stallReplies();
    settle();
    click(bar_.primaryButton());
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return state().isEnhancing(); }));
    settle();
    WorkingPill* pill = bar_.workingPill();
    ASSERT_TRUE(pill->isVisible());
    EXPECT_EQ(pill->text(), QStringLiteral("Enhancing…"));
    EXPECT_EQ(pill->stopButton()->toolTip(), QStringLiteral("Stop"));

    // Stopping acts synchronously: right after the click the request is no longer running, the
    // texts and tone are unchanged, and no error message is set.
    click(pill->stopButton());
    EXPECT_FALSE(state().isEnhancing());
    EXPECT_EQ(state().inputText(), "a draft");
    EXPECT_EQ(state().tone(), Tone::casual);
    EXPECT_FALSE(state().errorMessage().has_value());
    settle();
    // The pill hides and the primary button returns only after settle().
    EXPECT_FALSE(pill->isVisible());
    EXPECT_TRUE(bar_.primaryButton()->isVisible());
    fixture_.release();
}

// The draft, result, result mode and variations are all filled so that one click must reset each
// of them.
TEST_F(ActionBarTest, ClearEmptiesBothFieldsAndReturnsToTheDraft) {
    state().setInputText("a draft");
    state().setOutputText("the result");
    state().setFieldMode(FieldMode::result);
    state().setVariations({"one", "two"});
    settle();
    // The click resets input, output, variations and field mode together. After settle() the clear
    // button is disabled, since nothing is left to clear.
    click(bar_.clearButton());
    EXPECT_EQ(state().inputText(), "");
    EXPECT_EQ(state().outputText(), "");
    EXPECT_TRUE(state().variations().empty());
    EXPECT_EQ(state().fieldMode(), FieldMode::draft);
    settle();
    EXPECT_FALSE(bar_.clearButton()->isEnabled());
}

TEST_F(ActionBarTest, AdvancedTogglesAndItsDotMarksNonDefaultOptions) {
    ActionDisclosureButton* advanced = bar_.advancedButton();
    EXPECT_EQ(advanced->toolTip(), QStringLiteral("Show advanced options"));
    EXPECT_STREQ(advanced->chevronSymbol(), "chevron.right");
    EXPECT_FALSE(advanced->showsDot());

    // A click flips showAdvanced in the state at once. The chevron symbol follows only after
    // settle().
    click(advanced);
    EXPECT_TRUE(state().showAdvanced());
    settle();
    EXPECT_STREQ(advanced->chevronSymbol(), "chevron.down");
    click(advanced);
    EXPECT_FALSE(state().showAdvanced());

    // Each setter moves one option away from its default. The loop sets it, expects the dot, then
    // restores all three defaults (auto_ tone, auto_ length, empty audience) and expects no dot.
    // This shows that each option alone is enough to raise the dot.
    const std::function<void(AppState&)> setters[] = {
        [](AppState& s) { s.setTone(Tone::technical); },
        [](AppState& s) { s.setLength(Length::detailed); },
        [](AppState& s) { s.setAudience("new hires"); },
    };
    for (const auto& set : setters) {
        set(state());
        settle();
        EXPECT_TRUE(advanced->showsDot());
        state().setTone(Tone::auto_);
        state().setLength(Length::auto_);
        state().setAudience("");
        settle();
        EXPECT_FALSE(advanced->showsDot());
    }
    // A blank audience is no audience.
    state().setAudience("   ");
    settle();
    EXPECT_FALSE(advanced->showsDot());
}

// The pill takes the primary button's place and size, so that nothing in the row moves when a
// request starts or ends.
TEST_F(ActionBarTest, NothingMovesWhenARequestStartsOrEnds) {
    // Reduced motion makes the swap a plain one, so the geometries read after settle() are final.
    ReduceMotion::setOverride(true);
    state().setInputText("a draft");
    // refreshNow() on the panel applies the new state to the bar at once.
    panel_.refreshNow();
    settle();
    // row() collects the geometries of the bar's visible direct children other than the pill and
    // the primary button. These are the neighbours that must not move.
    const auto row = [&] {
        std::vector<QRect> shown;
        for (QWidget* widget : bar_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (widget->isVisible() && widget != bar_.workingPill() &&
                widget != bar_.primaryButton()) {
                shown.push_back(widget->geometry());
            }
        }
        return shown;
    };
    const QRect button = bar_.primaryButton()->geometry();
    const std::vector<QRect> others = row();
    // At least two neighbours are required, so the comparison cannot pass on an empty list.
    ASSERT_GE(others.size(), 2u);

    state().setIsEnhancing(true);
    panel_.refreshNow();
    settle();
    ASSERT_TRUE(bar_.workingPill()->isVisible());
    // The pill must take exactly the rectangle the primary button had.
    EXPECT_EQ(bar_.workingPill()->geometry(), button);
    EXPECT_EQ(row(), others);

    state().setIsEnhancing(false);
    panel_.refreshNow();
    settle();
    EXPECT_EQ(bar_.primaryButton()->geometry(), button);
    EXPECT_EQ(row(), others);
    ReduceMotion::setOverride(std::nullopt);
}

// Starting and ending a request swaps the primary button and the pill in one
// slot: the arriving one shows at once and fades in over the fading picture
// of the leaving one; with reduced motion the swap is plain.
TEST_F(ActionBarTest, PrimaryButtonAndPillCrossFade) {
    state().setInputText("a draft");
    settle();
    // picture() finds the snapshot widget OpacityTransition creates for the leaving widget by its
    // fixed object name. It exists only while a fade runs.
    const auto picture = [&] {
        return bar_.findChild<QWidget*>(QString::fromLatin1(OpacityTransition::snapshotName));
    };
    struct Case {
        const char* name;
        bool enhancing;
        QWidget* arriving;
        QWidget* leaving;
    };
    const Case cases[] = {
        {"start", true, bar_.workingPill(), bar_.primaryButton()},
        {"end", false, bar_.primaryButton(), bar_.workingPill()},
    };
    // The two cases run first with motion and then with reduced motion. Each pass goes "start"
    // then "end", so the bar alternates between busy and idle.
    for (const bool reduce : {false, true}) {
        ReduceMotion::setOverride(reduce);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reduce ? ", reduced motion" : ""));
            state().setIsEnhancing(c.enhancing);
            // refreshNow() without settle() lets the test check visibility right after the swap,
            // before the fade has run.
            panel_.refreshNow();
            EXPECT_TRUE(c.arriving->isVisible());
            EXPECT_FALSE(c.leaving->isVisible());
            // A QPointer becomes null when the snapshot widget is deleted, which is how the wait
            // below detects the end of the fade.
            QPointer<QWidget> leaving = picture();
            if (reduce) {
                EXPECT_EQ(leaving, nullptr);
                EXPECT_EQ(c.arriving->graphicsEffect(), nullptr);
                continue;
            }
            ASSERT_NE(leaving, nullptr);
            // The snapshot is placed exactly where the leaving widget was, so its picture fades
            // out in the same slot.
            EXPECT_EQ(leaving->geometry(), c.leaving->geometry());
            // At the start of the fade the arriving widget is still partly transparent.
            EXPECT_LT(OpacityTransition::opacity(*c.arriving), 1.0);
            // The fade has finished once the snapshot is gone and the arriving widget no longer
            // carries a graphics effect.
            EXPECT_TRUE(ViewTestState::waitUntil(
                [&] { return leaving == nullptr && c.arriving->graphicsEffect() == nullptr; }));
        }
    }
    ReduceMotion::setOverride(std::nullopt);
}

} // namespace
} // namespace quorvane
