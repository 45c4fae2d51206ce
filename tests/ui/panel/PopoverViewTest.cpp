/*
 * Tests PopoverView, the panel's main view, against AppState and the fake server and pasteboard of
 * ViewTestState. The fixture builds the view lazily with two callbacks: one counts close requests
 * in closes_, the other records each reported height in heights_. A test sets the state and calls
 * settle() or refreshNow() so the view applies it. It then drives the view through its methods, by
 * clicks or by real key events on a shown, active window, and checks the state, the server's
 * requests, shortcut signals, geometry or focus. Stalled replies are released, or their requests
 * cancelled, before a test moves on.
 */
#include "ui/panel/PopoverView.h"

#include "shell/KeyablePanel.h"
#include "support/ProgramWindows.h"
#include "support/Render.h"
#include "support/Snapshots.h"
#include "support/ViewTestState.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DirectTextView.h"
#include "ui/kit/ErrorBanner.h"
#include "ui/kit/ReduceMotion.h"
#include "ui/kit/Surface.h"
#include "ui/kit/TransparentTextEditor.h"
#include "ui/panel/ActionDisclosureButton.h"
#include "ui/panel/ActionPrimaryButton.h"
#include "ui/panel/EditorCard.h"
#include "ui/panel/PanelBody.h"
#include "ui/panel/PanelFooter.h"
#include "ui/panel/PanelHeader.h"
#include "ui/panel/PresetMenu.h"
#include "ui/windows/HotkeyRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace quorvane {
namespace {

using test::ViewTestState;

class PopoverViewTest : public testing::Test {
protected:
    AppState& state() { return fixture_.state(); }

    // Created on first use and not shown. The close callback counts into closes_ and the height
    // callback appends to heights_.
    PopoverView& view() {
        if (!view_) {
            view_.emplace(
                state(), [this] { ++closes_; },
                [this](double height) { heights_.push_back(height); });
        }
        return *view_;
    }

    // Shown and active, so that window shortcuts and focus behave as on a desktop.
    PopoverView& shownView() {
        auto& panel = view();
        panel.show();
        panel.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
        return panel;
    }

    void settle() { ViewTestState::processEvents(); }

    // Returns false if the server has not received count requests before the wait gives up.
    bool requestsAtLeast(std::size_t count) {
        return ViewTestState::waitUntil(
            [&] { return fixture_.server().requests().size() >= count; });
    }

    // Puts text in the output and switches to result mode, which together make a shown result.
    void showResult(const std::string& text) {
        state().setOutputText(text);
        state().setFieldMode(FieldMode::result);
        settle();
    }

    // Looks the shortcut up by its object name. It returns null if the view has no shortcut of
    // that name.
    QShortcut* shortcut(const char* name) { return view().findChild<QShortcut*>(name); }

    ViewTestState fixture_;
    std::optional<PopoverView> view_;
    int closes_ = 0;
    std::vector<double> heights_;
};

// primaryAction() tries its branches in order: pending questions win over a shown result, a shown
// result is copied, and otherwise the draft is enhanced.
TEST_F(PopoverViewTest, PrimaryActionTakesTheFirstMatchingBranch) {
    // Questions pending: answers are submitted even in result mode.
    state().setInputText("draft");
    // The view is in result mode with a result shown, so the questions branch must be taken
    // despite it.
    showResult("result");
    state().setPendingQuestions({"Which language?"});
    state().setAnswers({"Rust"});
    view().primaryAction();
    ASSERT_TRUE(requestsAtLeast(1));
    // The first request's body must carry the answer in the form "A: Rust".
    EXPECT_THAT(fixture_.server().requests()[0].body, testing::HasSubstr("A: Rust"));
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return !state().isEnhancing(); }));
    EXPECT_EQ(closes_, 0);

    // A shown result: copy and close, no request.
    state().setPendingQuestions({});
    showResult("the result");
    view().primaryAction();
    EXPECT_EQ(fixture_.pasteboard().string(), "the result");
    EXPECT_EQ(closes_, 1);
    // Copy and close sends nothing: the server still has only the one earlier request.
    EXPECT_EQ(fixture_.server().requests().size(), 1u);

    // Draft mode: enhance the draft as typed.
    state().setFieldMode(FieldMode::draft);
    state().setInputText("my draft");
    view().primaryAction();
    // The second request carries the draft as typed.
    ASSERT_TRUE(requestsAtLeast(2));
    EXPECT_THAT(fixture_.server().requests()[1].body, testing::HasSubstr("my draft"));
}

TEST_F(PopoverViewTest, RegenerateAndVariationsStartFromTheShownResult) {
    // mode and output set up the view, and variations picks generateVariations() over
    // regenerate(). expectedDraft is the input text right after the call.
    struct Case {
        const char* name;
        FieldMode mode;
        const char* output;
        bool variations;
        const char* expectedDraft;
    };
    // For example, in result mode with output "shown result", both actions first copy it into the
    // draft. In draft mode, or when the output is blank, "old draft" stays and is sent.
    const Case cases[] = {
        {"regenerate in result mode", FieldMode::result, "shown result", false, "shown result"},
        {"regenerate in draft mode", FieldMode::draft, "shown result", false, "old draft"},
        {"variations in result mode", FieldMode::result, "shown result", true, "shown result"},
        {"variations in draft mode", FieldMode::draft, "shown result", true, "old draft"},
        // A result the user erased is nothing to start from: the draft that
        // enabled the buttons stays and is sent.
        {"regenerate over an erased result", FieldMode::result, " \n", false, "old draft"},
        {"variations over an erased result", FieldMode::result, "", true, "old draft"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state().clear();
        state().setInputText("old draft");
        state().setOutputText(c.output);
        state().setFieldMode(c.mode);
        // Stalled replies keep the request open so that busy can be waited for. Each case then
        // cancels and releases, so the next one starts idle.
        fixture_.stallReplies();
        if (c.variations) {
            view().generateVariations();
        } else {
            view().regenerate();
        }
        // The draft is replaced synchronously, before the request starts.
        EXPECT_EQ(state().inputText(), c.expectedDraft);
        EXPECT_TRUE(ViewTestState::waitUntil(
            [&] { return state().isEnhancing() || state().isGeneratingVariations(); }));
        state().cancelEnhance();
        fixture_.release();
    }
}

TEST_F(PopoverViewTest, PrimaryEnabledFollowsModeQuestionsAndBusy) {
    // Each case sets mode, draft, output, whether one question is pending and whether a request is
    // running, and gives the expected enabled state of the primary action.
    struct Case {
        const char* name;
        FieldMode mode;
        const char* draft;
        const char* output;
        bool questions;
        bool busy;
        bool enabled;
    };
    // A shown result keeps the primary action enabled while busy, since copying needs no request.
    // A busy draft or pending questions disable it, and an output of only spaces in result mode
    // counts as no result.
    const Case cases[] = {
        {"empty draft", FieldMode::draft, "", "", false, false, false},
        {"blank draft", FieldMode::draft, "  \n", "", false, false, false},
        {"draft", FieldMode::draft, "text", "", false, false, true},
        {"draft while busy", FieldMode::draft, "text", "", false, true, false},
        {"result shown", FieldMode::result, "", "out", false, false, true},
        {"result shown while busy", FieldMode::result, "", "out", false, true, true},
        {"result mode without output", FieldMode::result, "", " ", false, false, false},
        {"questions, empty draft", FieldMode::draft, "", "", true, false, true},
        {"questions while busy", FieldMode::draft, "text", "", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state().setInputText(c.draft);
        state().setOutputText(c.output);
        state().setFieldMode(c.mode);
        // An empty vector clears any questions left from the previous case.
        state().setPendingQuestions(c.questions ? std::vector<std::string>{"Q?"}
                                                : std::vector<std::string>{});
        state().setIsEnhancing(c.busy);
        settle();
        EXPECT_EQ(view().isPrimaryEnabled(), c.enabled);
        // The enhance shortcut's enabled state must mirror isPrimaryEnabled(), so the keys cannot
        // do what the button would refuse.
        EXPECT_EQ(shortcut("enhanceShortcut")->isEnabled(), c.enabled);
    }
}

TEST_F(PopoverViewTest, FreshOutputSwitchesToTheResultButEmptyingDoesNotSwitchBack) {
    // The view is built first so that it watches the output change that follows.
    view();
    state().setOutputText("new result");
    settle();
    EXPECT_EQ(state().fieldMode(), FieldMode::result);

    // Going back to the draft and editing it leaves the output untouched, so nothing switches the
    // mode again.
    state().setFieldMode(FieldMode::draft);
    state().setInputText("draft edited beside the kept result");
    settle();
    EXPECT_EQ(state().fieldMode(), FieldMode::draft) << "the kept result is no new one";

    state().setFieldMode(FieldMode::result);
    // Emptying the output in result mode leaves the mode as it is.
    state().setOutputText("");
    settle();
    EXPECT_EQ(state().fieldMode(), FieldMode::result);
}

// Back to the draft with the result kept, then enhanced again: the new result
// replaces a present one, and it must still be shown, since nothing else in
// the panel leads from the draft to the result; also when the provider gives
// back the very text that is kept.
TEST_F(PopoverViewTest, AResultThatReplacesAKeptOneIsShownToo) {
    // One reply differs from the kept result and one equals it. In the second pass the output text
    // does not change, yet the mode must still switch to the result.
    for (const char* reply : {"second result", "first result"}) {
        SCOPED_TRACE(reply);
        state().setInputText("first draft");
        showResult("first result");
        view().showDraft();
        settle();
        state().setInputText("second draft");
        fixture_.replyAlways(reply);
        // The history size is counted before the request, and its growth is taken as the sign that
        // the request has finished.
        const auto entries = state().history().size();
        settle();
        view().primaryAction();
        ASSERT_TRUE(ViewTestState::waitUntil([&] { return state().history().size() > entries; }));
        settle();
        EXPECT_EQ(state().outputText(), reply);
        EXPECT_EQ(state().fieldMode(), FieldMode::result);
    }
}

// Stopped, a request brings nothing: the draft stays in front of the kept result.
TEST_F(PopoverViewTest, AStoppedRequestLeavesTheDraftShown) {
    state().setInputText("draft");
    showResult("kept result");
    view().showDraft();
    settle();
    // Replies are stalled so that the request can be cancelled while open. Releasing it afterwards
    // delivers nothing that changes the mode.
    fixture_.stallReplies();
    view().primaryAction();
    ASSERT_TRUE(requestsAtLeast(1));
    state().cancelEnhance();
    fixture_.release();
    settle();
    EXPECT_EQ(state().fieldMode(), FieldMode::draft);

    // Deleting the newest entry of the history uncovers an older one, which is no new result.
    fixture_.replyAlways("kept result");
    // Two enhancements with the same reply leave two history entries with equal output. Deleting
    // the newest then exposes an older one whose output matches the current one, and this must not
    // count as a new result.
    for (std::size_t entries = 1; entries <= 2; ++entries) {
        view().showDraft();
        settle();
        view().primaryAction();
        ASSERT_TRUE(ViewTestState::waitUntil([&] { return state().history().size() == entries; }));
        settle();
    }
    view().showDraft();
    settle();
    state().deleteHistoryItem(state().history().front().id);
    settle();
    EXPECT_EQ(state().fieldMode(), FieldMode::draft);
}

TEST_F(PopoverViewTest, AuxiliaryPanelsShrinkTheEditor) {
    auto& panel = view();
    auto* editor = panel.findChild<QWidget*>("editorCard");
    ASSERT_NE(editor, nullptr);
    // The expression is 280 only if the editor has a height, so the check also fails when the card
    // was never laid out.
    EXPECT_EQ(editor->height() > 0 ? editor->maximumHeight() : 0, 280);

    // Each toggle turns one auxiliary panel on or off: advanced options, pending questions or
    // variations. While any is on, the editor's target and maximum height drop from 280 to 190,
    // and they return to 280 when it is off.
    const std::function<void(bool)> toggles[] = {
        [&](bool on) { state().setShowAdvanced(on); },
        [&](bool on) {
            state().setPendingQuestions(on ? std::vector<std::string>{"Q?"}
                                           : std::vector<std::string>{});
        },
        [&](bool on) {
            state().setVariations(on ? std::vector<std::string>{"a", "b"}
                                     : std::vector<std::string>{});
        },
    };
    for (const auto& toggle : toggles) {
        toggle(true);
        settle();
        EXPECT_EQ(panel.editorTargetHeight(), 190);
        EXPECT_EQ(editor->maximumHeight(), 190);
        toggle(false);
        settle();
        EXPECT_EQ(editor->maximumHeight(), 280);
    }
}

// Each card of the main column lines up with the editor card, edge to edge: the surface is only
// the card's ground, its shadow falls beside it, and what it holds fills it.
TEST_F(PopoverViewTest, TheColumnsCardsAreAsWideAsTheEditorCard) {
    // All three cards are made visible, with one empty answer per question.
    state().setShowAdvanced(true);
    state().setPendingQuestions({"Which language?"});
    state().setAnswers({""});
    state().setVariations({"One", "Two"});
    auto& panel = shownView();
    settle();
    // Maps a widget's rectangle into panel coordinates, so that widgets under different parents
    // can be compared.
    const auto inPanel = [&](const QWidget* widget) {
        return QRect(widget->mapTo(&panel, QPoint(0, 0)), widget->size());
    };
    const QRect editor = inPanel(panel.findChild<QWidget*>("editorCard"));
    for (const char* name : {"advancedOptions", "questionsSurface", "variationsSurface"}) {
        SCOPED_TRACE(name);
        auto* named = panel.findChild<QWidget*>(name);
        ASSERT_NE(named, nullptr);
        ASSERT_TRUE(named->isVisible());
        // The Surface is either the named widget itself or a widget inside it.
        auto* card = qobject_cast<Surface*>(named);
        card = card != nullptr ? card : named->findChild<Surface*>();
        ASSERT_NE(card, nullptr);
        // Both the card and its content must match the editor card's left edge and width.
        EXPECT_EQ(inPanel(card->content()).left(), editor.left());
        EXPECT_EQ(inPanel(card->content()).width(), editor.width());
        EXPECT_EQ(inPanel(card).width(), editor.width());
    }
}

// In the panel as the program shows it: a click on the "Advanced" disclosure, on the preset
// capsule or on the panel's ground leaves the keyboard with the editor.
TEST_F(PopoverViewTest, ClicksBesideTheFieldsLeaveTheKeyboardWithTheEditor) {
    test::ProgramWindows windows(state());
    KeyablePanel& window = windows.panel();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The panel window's content view must be a PopoverView, or the rest of the test has nothing
    // to click.
    auto* panel = qobject_cast<PopoverView*>(window.contentView());
    ASSERT_NE(panel, nullptr);
    auto* editor = panel->findChild<TransparentTextEditor*>();
    ASSERT_NE(editor, nullptr);
    // Whichever widget takes focus from the editor's text view is recorded and compared after each
    // click.
    editor->textView()->setFocus(Qt::MouseFocusReason);
    QWidget* typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);

    // The disclosure click must toggle the advanced options while focus stays in the editor.
    QTest::mouseClick(panel->findChild<ActionDisclosureButton*>(), Qt::LeftButton);
    test::ProgramWindows::settle(window);
    EXPECT_EQ(QApplication::focusWidget(), typing) << "after the disclosure";
    EXPECT_TRUE(state().showAdvanced());

    auto* presets = panel->findChild<PresetMenu*>();
    QTest::mouseClick(presets, Qt::LeftButton);
    // The preset menu opens asynchronously, so the test waits for it and then closes it.
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return presets->menu()->isVisible(); }));
    presets->menu()->close();
    settle();
    EXPECT_EQ(QApplication::focusWidget(), typing) << "after the preset menu";

    // A click 4 pixels from the left edge at half height lands on the panel itself, beside every
    // field.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(4, panel->height() / 2));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), typing) << "after the panel's ground";
}

TEST_F(PopoverViewTest, CardsAndBannerAppearWithTheirState) {
    auto& panel = shownView();
    auto* questions = panel.findChild<QWidget*>("questionsSurface");
    auto* variations = panel.findChild<QWidget*>("variationsSurface");
    // Before any state is set, neither card is visible.
    EXPECT_FALSE(questions->isVisible());
    EXPECT_FALSE(variations->isVisible());

    state().setPendingQuestions({"Q?"});
    state().setVariations({"one"});
    state().setErrorMessage("Something failed.");
    settle();
    EXPECT_TRUE(questions->isVisible());
    EXPECT_TRUE(variations->isVisible());
    auto* banner = panel.findChild<ErrorBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->message(), "Something failed.");
    // The two-argument form keeps a short message to show and the whole message apart. The banner
    // exposes each one.
    state().setErrorMessage("Request failed (HTTP 400). The st…",
                            "Request failed (HTTP 400). The start and the rest.");
    settle();
    EXPECT_EQ(banner->message(), "Request failed (HTTP 400). The st…");
    EXPECT_EQ(banner->wholeMessage(), "Request failed (HTTP 400). The start and the rest.");

    // Showing the history hides the banner along with the rest of the main column.
    state().setShowHistory(true);
    settle();
    EXPECT_TRUE(panel.findChild<QWidget*>("historyView")->isVisible());
    EXPECT_FALSE(banner->isVisible()) << "the history list takes the main column's place";
}

// A panel shorter than its content (a small or scaled screen): the body scrolls, and the header
// and the action bar stay in sight and take their clicks wherever the body is scrolled to.
TEST_F(PopoverViewTest, TheHeaderAndTheActionBarStayInSightWhileTheBodyScrolls) {
    state().setInputText("a draft");
    state().setShowAdvanced(true);
    state().setPendingQuestions({"Which language?", "Which platform?"});
    state().setAnswers({"", ""});
    // Two questions, advanced options and three 500-character variations make the content taller
    // than a 450-pixel panel.
    state().setVariations({std::string(500, 'a'), std::string(500, 'b'), std::string(500, 'c')});
    auto& panel = shownView();
    settle();
    // The full content height is taken before shrinking the panel, and it must stay the same
    // after.
    const int whole = panel.contentHeight();
    panel.resize(PopoverView::width, 450);
    settle();
    PanelBody* body = panel.body();
    QScrollBar* scroll = body->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(panel.contentHeight(), whole) << "the panel still asks for all of it";

    auto* header = panel.findChild<PanelHeader*>();
    auto* footer = panel.findChild<PanelFooter*>();
    auto* primary = panel.findChild<ActionPrimaryButton*>();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(footer, nullptr);
    ASSERT_NE(primary, nullptr);
    // The viewport's rectangle in panel coordinates does not move while the body scrolls.
    const QRect port(body->viewport()->mapTo(&panel, QPoint(0, 0)), body->viewport()->size());
    const auto inPanel = [&](QWidget* widget) {
        return QRect(widget->mapTo(&panel, QPoint(0, 0)), widget->size());
    };
    // Three positions are checked: the top, the middle and the end of the scroll range.
    for (const int value : {scroll->minimum(), scroll->maximum() / 2, scroll->maximum()}) {
        SCOPED_TRACE(value);
        scroll->setValue(value);
        settle();
        EXPECT_TRUE(panel.rect().contains(inPanel(header)));
        EXPECT_TRUE(panel.rect().contains(inPanel(footer)));
        // The header sits wholly above the viewport and the footer wholly below it, so the body
        // never covers either.
        EXPECT_LE(inPanel(header).bottom(), port.top());
        EXPECT_GE(inPanel(footer).top(), port.bottom());
        const QRect button = inPanel(primary);
        EXPECT_TRUE(port.contains(button)) << "the action bar is in the body's sight";
        // childAt() at the button's centre must hit the button or one of its children, so no other
        // widget lies over it.
        QWidget* hit = panel.childAt(button.center());
        EXPECT_TRUE(hit == primary || primary->isAncestorOf(hit)) << "and nothing covers it";
    }
    EXPECT_TRUE(body->isPinned()) << "scrolled to the end, the bar keeps to the top";

    // Back at the full height nothing scrolls, and the bar is no longer pinned.
    panel.resize(PopoverView::width, whole);
    settle();
    EXPECT_EQ(scroll->maximum(), 0);
    EXPECT_FALSE(body->isPinned()) << "with room for all, the bar is in its place";
}

// The scrolling body is see-through: the column lies on the panel's own ground, as the header
// and the footer do, with no band of another grey behind it.
TEST_F(PopoverViewTest, TheBodyLiesOnThePanelsGround) {
    // The same shown view is reused for both appearances. Only the state's appearance changes
    // between passes.
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        state().setAppearance(appearance);
        auto& panel = shownView();
        settle();
        const QImage picture = test::render(panel);
        const int bodyTop = panel.body()->mapTo(&panel, QPoint(0, 0)).y();
        // The pixels 6 above and 6 below the body's top edge, at x = 10, must be the same colour,
        // so there is no band of another grey.
        EXPECT_EQ(picture.pixelColor(10, bodyTop + 6), picture.pixelColor(10, bodyTop - 6));
    }
}

// On a short panel the options and the cards open below the action bar: the body scrolls them
// into sight, clear of the bar.
TEST_F(PopoverViewTest, ACardThatAppearsIsScrolledIntoSight) {
    state().setInputText("a draft");
    auto& panel = shownView();
    // A 420-pixel panel puts newly opened cards below the visible part of the body.
    panel.resize(PopoverView::width, 420);
    settle();
    PanelBody* body = panel.body();
    const auto inPanel = [&](QWidget* widget) {
        return QRect(widget->mapTo(&panel, QPoint(0, 0)), widget->size());
    };
    // The viewport's rectangle is taken once. It stays fixed while the body scrolls.
    const QRect port = inPanel(body->viewport());
    struct Step {
        const char* name;
        std::function<void()> arrange;
        const char* card;
    };
    const Step steps[] = {
        {"options", [&] { state().setShowAdvanced(true); }, "advancedOptions"},
        {"variations",
         [&] {
             state().setVariations({"one", "two"});
         },
         "variationsSurface"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Each step starts scrolled to the top, so any scrolling that follows is done by the body.
        body->verticalScrollBar()->setValue(0);
        step.arrange();
        // Polled until the card's top 24 pixels lie inside the viewport and the card does not
        // overlap the pinned action bar.
        ASSERT_TRUE(ViewTestState::waitUntil([&] {
            const QRect card = inPanel(panel.findChild<QWidget*>(step.card));
            return port.contains(QRect(card.topLeft(), QSize(card.width(), 24))) &&
                   !card.intersects(inPanel(body->pinnedBar()));
        })) << "the card's top is in sight and not under the bar";
    }
}

// Showing the panel reports its height at least once.
TEST_F(PopoverViewTest, HeightIsReportedOnceAtStartAndOnEachChange) {
    auto& panel = shownView();
    settle();
    ASSERT_FALSE(heights_.empty());
    const double first = heights_.back();
    const auto reports = heights_.size();
    // refreshNow() with nothing changed must not report the same height again.
    panel.refreshNow();
    EXPECT_EQ(heights_.size(), reports) << "an unchanged height is not reported again";

    // A one-line error banner makes the panel taller, so a new, larger height is reported.
    state().setErrorMessage("A message that takes a line of its own.");
    settle();
    ASSERT_GT(heights_.size(), reports);
    EXPECT_GT(heights_.back(), first);
}

TEST_F(PopoverViewTest, EscapeClosesThePanel) {
    auto& panel = shownView();
    // Escape goes through the close callback exactly once.
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(closes_, 1);
}

// The ampersand of "Copy & Close" is a character of the title, not the mark of
// a mnemonic: Alt+Space typed in the result must neither copy nor close.
TEST_F(PopoverViewTest, ThePrimaryTitleBindsNoKey) {
    // Result mode makes the primary title "Copy & Close", the one with the ampersand.
    state().setOutputText("the result");
    state().setFieldMode(FieldMode::result);
    auto& panel = shownView();
    settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Alt+Space is sent to whichever widget holds focus, as a keystroke typed in the result would
    // be.
    QTest::keyClick(focus, Qt::Key_Space, Qt::AltModifier);
    // A mnemonic clicks its button after a short animation.
    EXPECT_FALSE(
        ViewTestState::waitUntil([&] { return closes_ > 0; }, std::chrono::milliseconds(400)));
    // The pasteboard is still untouched, so nothing was copied.
    EXPECT_EQ(fixture_.pasteboard().string(), std::nullopt);
    // Ctrl+Return, the built-in primary shortcut, still copies and closes.
    QTest::keyClick(&panel, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(closes_, 1) << "the primary action keeps its own shortcut";
}

// Return in an answer moves on to the next one; the panel's Ctrl+Return sends from any of them.
TEST_F(PopoverViewTest, CtrlReturnSendsTheAnswersFromAnyField) {
    state().setInputText("Write a launch post");
    state().setPendingQuestions({"Audience?", "Tone?"});
    state().setAnswers({"", ""});
    auto& panel = shownView();
    settle();
    // The first answer field is found by its object name. Ctrl+Return from it must send, although
    // the second answer is still empty.
    auto* first = panel.findChild<QLineEdit*>(QStringLiteral("answerField"));
    ASSERT_NE(first, nullptr);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(requestsAtLeast(1));
}

TEST_F(PopoverViewTest, LeavingTheHistoryGivesTheKeyboardBackToTheEditor) {
    auto& panel = shownView();
    settle();
    // Showing and then hiding the history must hand the keyboard back.
    state().setShowHistory(true);
    settle();
    state().setShowHistory(false);
    settle();

    // The keys go to whatever widget has focus, so the text lands in the draft only if focus came
    // back to the editor.
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    settle();
    EXPECT_EQ(state().inputText(), "typed");
    EXPECT_TRUE(panel.isActiveWindow());
}

TEST_F(PopoverViewTest, ShortcutsFireThroughRealKeyEvents) {
    auto& panel = shownView();
    int settingsOpened = 0;
    // openSettings is replaced by a counter, so the settings action can be seen without opening a
    // window.
    state().openSettings = [&] { ++settingsOpened; };

    // Regenerate does nothing in draft mode; back-to-draft is disabled there.
    state().setInputText("draft text");
    settle();
    // In draft mode Ctrl+R sends nothing.
    QTest::keyClick(&panel, Qt::Key_R, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(fixture_.server().requests().empty());
    EXPECT_FALSE(shortcut("backToDraftShortcut")->isEnabled());

    // Ctrl+Return enhances, and the test waits for the reply to switch the view to the result.
    QTest::keyClick(&panel, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(requestsAtLeast(1));
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return state().fieldMode() == FieldMode::result; }));
    settle();

    // Ctrl+[ returns to the draft.
    QTest::keyClick(&panel, Qt::Key_BracketLeft, Qt::ControlModifier);
    settle();
    EXPECT_EQ(state().fieldMode(), FieldMode::draft);

    // Ctrl+H toggles the history on and then off.
    QTest::keyClick(&panel, Qt::Key_H, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(state().showHistory());
    QTest::keyClick(&panel, Qt::Key_H, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(state().showHistory());

    // Ctrl+Comma calls openSettings once.
    QTest::keyClick(&panel, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settingsOpened, 1);

    // Ctrl+K clears both fields. A second Ctrl+K with nothing left to clear still leaves the draft
    // mode in place.
    QTest::keyClick(&panel, Qt::Key_K, Qt::ControlModifier);
    settle();
    EXPECT_EQ(state().inputText(), "");
    EXPECT_EQ(state().outputText(), "");
    QTest::keyClick(&panel, Qt::Key_K, Qt::ControlModifier);
    settle();
    EXPECT_EQ(state().fieldMode(), FieldMode::draft) << "clear fires with nothing to clear";
}

TEST_F(PopoverViewTest, RecordedShortcutsReplaceTheBuiltInOnes) {
    AppShortcuts custom;
    // The test expects this recorded history shortcut to answer Ctrl+Shift+L, and Ctrl+H no longer
    // to open the history.
    custom.history =
        HotkeyConfig{37, HotkeyConfig::commandModifier | HotkeyConfig::shiftModifier, "L"};
    state().setAppShortcuts(custom);
    auto& panel = shownView();
    QTest::keyClick(&panel, Qt::Key_H, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(state().showHistory());
    QTest::keyClick(&panel, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_TRUE(state().showHistory());
}

// Each tooltip names the keys its own action is bound to now, also after they were recorded anew.
TEST_F(PopoverViewTest, EveryTooltipNamesTheKeysOfItsAction) {
    // Every action gets a new combination. The expected tooltips show optionModifier as Alt,
    // commandModifier as Ctrl and controlModifier as Meta. The stored label is not what the
    // tooltip shows: backToDraft's label reads "Key 30" while its tooltip names "]".
    AppShortcuts recorded;
    recorded.enhance = {14, HotkeyConfig::optionModifier, "E"};
    recorded.regenerate = {15, HotkeyConfig::optionModifier, "R"};
    recorded.backToDraft = {30, HotkeyConfig::optionModifier, "Key 30"};
    recorded.clear = {40, HotkeyConfig::optionModifier | HotkeyConfig::shiftModifier, "K"};
    recorded.history = {4, HotkeyConfig::controlModifier, "H"};
    recorded.settings = {47, HotkeyConfig::commandModifier, "Key 47"};
    state().setAppShortcuts(recorded);
    state().setInputText("draft");
    showResult("result");
    auto& panel = view();
    panel.refreshNow();
    const auto tip = [&](const char* name) {
        return panel.findChild<QAbstractButton*>(name)->toolTip().toStdString();
    };
    EXPECT_EQ(tip("primaryButton"), "Copy the prompt and close (Alt+E)");
    EXPECT_EQ(tip("regenerateButton"), "Regenerate (Alt+R)");
    EXPECT_EQ(tip("backToDraftButton"), "Edit your draft — result kept (Alt+])");
    // The clipboard button keeps the editor's own Ctrl+C, which is not one of the recorded
    // actions.
    EXPECT_EQ(tip("clipboardButton"), "Copy output (Ctrl+C)") << "the editor's own copy key";
    EXPECT_EQ(tip("clearButton"), "Clear both fields (Alt+Shift+K)");
    EXPECT_EQ(tip("historyButton"), "History (Meta+H)");
    EXPECT_EQ(tip("settingsButton"), "Settings (Ctrl+.)");
    // In draft mode the primary title changes, but its recorded keys stay the same.
    state().setFieldMode(FieldMode::draft);
    settle();
    EXPECT_EQ(tip("primaryButton"), "Enhance (Alt+E)");
}

// With Clear recorded on Ctrl+; a Return typed in the Audience field once erased the draft: a
// combination must bind to its own keys, never to the default action's.
TEST_F(PopoverViewTest, PlainReturnInATextFieldTriggersNoAction) {
    const HotkeyConfig semicolon{41, HotkeyConfig::commandModifier, "Key 41"};
    int settingsOpened = 0;
    state().openSettings = [&] { ++settingsOpened; };
    state().setShowAdvanced(true);
    auto& panel = shownView();
    // Each action in turn gets the recorded combination, while the others keep their built-in
    // keys. A plain Return in each of three fields must then fire no shortcut.
    for (const auto& [action, name] : EnumTraits<AppShortcutAction>::cases) {
        SCOPED_TRACE(std::string(name));
        // Every action enabled: a result shown, questions pending.
        state().cancelEnhance();
        closes_ = 0;
        settingsOpened = 0;
        state().setShowHistory(false);
        state().setInputText("draft");
        showResult("result");
        // Two: Return in the first answer only moves on to the second, where it would send.
        state().setPendingQuestions({"Which language?", "Which tone?"});
        AppShortcuts shortcuts = AppShortcuts::builtIn();
        shortcuts.shortcut(action) = semicolon;
        state().setAppShortcuts(shortcuts);
        panel.refreshNow();
        // Spies on both activated and activatedAmbiguously of every shortcut in the panel. Any
        // count above zero fails the pass.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QShortcut* each : panel.findChildren<QShortcut*>()) {
            spies.push_back(std::make_unique<QSignalSpy>(each, &QShortcut::activated));
            spies.push_back(std::make_unique<QSignalSpy>(each, &QShortcut::activatedAmbiguously));
        }
        for (const char* field : {"audienceField", "answerField", "result"}) {
            SCOPED_TRACE(field);
            // Looked up each time: an action that fired may have replaced the editor.
            QWidget* widget = std::string_view(field) == "result"
                                  ? panel.findChild<EditorCard*>()->editor()
                                  : panel.findChild<QWidget*>(field);
            if (widget == nullptr) {
                ADD_FAILURE() << "the field is gone";
                continue;
            }
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_Return);
            settle();
        }
        for (const auto& spy : spies) {
            EXPECT_EQ(spy->count(), 0);
        }
        // The draft is intact, the history is hidden, the settings were not opened and the panel
        // did not close.
        EXPECT_EQ(state().inputText(), "draft");
        EXPECT_FALSE(state().showHistory());
        EXPECT_EQ(settingsOpened, 0);
        EXPECT_EQ(closes_, 0);
    }
    state().cancelEnhance();
    // No request was sent in any pass.
    EXPECT_TRUE(fixture_.server().requests().empty());
}

// Every key the recorder takes, recorded on Clear: the combination fires on exactly the keys it
// was recorded from, and neither on the key alone nor on Return.
TEST_F(PopoverViewTest, EveryRecordedCombinationFiresOnExactlyItsKeys) {
    constexpr auto ctrl = Qt::ControlModifier;
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // The key offered to shortcut matching when it is not the one reported: the X keyboard
        // offers the unshifted symbol of a key beside the shifted one, the offscreen one does not.
        int matchedKey = 0;
    };
    const Case cases[] = {
        {"semicolon", Qt::Key_Semicolon, ctrl},
        {"period", Qt::Key_Period, ctrl},
        {"slash", Qt::Key_Slash, ctrl},
        {"right bracket", Qt::Key_BracketRight, ctrl},
        {"equals", Qt::Key_Equal, ctrl},
        {"minus", Qt::Key_Minus, ctrl},
        {"apostrophe", Qt::Key_Apostrophe, ctrl},
        {"backslash", Qt::Key_Backslash, ctrl},
        {"grave", Qt::Key_QuoteLeft, ctrl},
        {"left bracket", Qt::Key_BracketLeft, ctrl},
        {"comma", Qt::Key_Comma, ctrl},
        {"a shifted symbol", Qt::Key_Colon, ctrl | Qt::ShiftModifier, Qt::Key_Semicolon},
        {"a letter with Alt and Super", Qt::Key_K, Qt::AltModifier | Qt::MetaModifier},
        {"a digit", Qt::Key_7, ctrl},
        {"Return", Qt::Key_Return, ctrl},
        {"keypad Enter", Qt::Key_Enter, ctrl | Qt::KeypadModifier},
        {"forward delete", Qt::Key_Delete, ctrl},
        {"Backspace", Qt::Key_Backspace, ctrl},
        {"Space", Qt::Key_Space, ctrl},
        {"Tab", Qt::Key_Tab, ctrl},
        {"an arrow", Qt::Key_Up, ctrl | Qt::ShiftModifier},
        {"a function key", Qt::Key_F5, Qt::ShiftModifier},
    };
    // The other actions out of the way, on all four modifiers, which no case holds.
    const auto clearOn = [](const HotkeyConfig& combination) {
        AppShortcuts shortcuts;
        std::uint32_t letter = 0;
        for (const auto& [action, name] : EnumTraits<AppShortcutAction>::cases) {
            shortcuts.shortcut(action) = {letter++, 0x1B00, "A"};
        }
        shortcuts.clear = combination;
        return shortcuts;
    };
    auto& panel = shownView();
    // The recorder listens on its own sink widget. Keys sent there for recording never reach the
    // panel's shortcuts.
    QWidget sink;
    HotkeyRecorder recorder(&sink);
    std::optional<HotkeyConfig> recorded;
    recorder.setOnCapture([&](const HotkeyConfig& config) { recorded = config; });
    // The beep is replaced with a no-op.
    recorder.setBeep([] {});
    QSignalSpy clears(shortcut("clearShortcut"), &QShortcut::activated);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.reset();
        recorder.setRecording(true);
        // One synthetic key press is sent straight to the sink while recording, and the recorder
        // must capture it.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(&sink, &press);
        recorder.setRecording(false);
        ASSERT_TRUE(recorded.has_value()) << "the recorder takes it";
        // The captured combination goes on clear, and refreshNow() rebinds the panel's shortcuts.
        state().setAppShortcuts(clearOn(*recorded));
        panel.refreshNow();
        clears.clear();

        // Plain presses use matchedKey when a case gives one. For the shifted colon this is the
        // semicolon.
        const auto key = Qt::Key(c.matchedKey != 0 ? c.matchedKey : c.key);
        // The key alone and then Return must not fire clear. With the recorded modifiers the key
        // must fire it exactly once.
        QTest::keyClick(&panel, key);
        QTest::keyClick(&panel, Qt::Key_Return);
        EXPECT_EQ(clears.count(), 0) << "neither the key alone nor Return";
        QTest::keyClick(&panel, key, c.modifiers);
        EXPECT_EQ(clears.count(), 1) << "exactly the recorded keys";
    }
}

// Pictures of the main states, in the panel window as the program shows it, for review.
TEST_F(PopoverViewTest, SnapshotsOfTheMainStates) {
    struct Shot {
        const char* name;
        std::function<void()> arrange;
    };
    // One line of draft, the advanced options and three long variations make the content taller
    // than the panel.
    const auto arrangeVariations = [&] {
        state().setInputText("a cli that uploads images");
        state().setShowAdvanced(true);
        state().setVariations(
            {"You are a senior CLI engineer. Build a command-line tool that uploads images to a "
             "configurable S3 bucket, with retries, progress bars and a dry-run mode.",
             "Act as a Go developer. Write an image uploader CLI: it watches a folder, compresses "
             "new images, uploads them in parallel and prints a shareable link for each.",
             "Design a small Python command that takes image paths, strips EXIF data, uploads "
             "them to an HTTP endpoint given by flag and reports failures in a summary table."});
    };
    // Each shot arranges one state on top of the reset done in the loop below.
    const Shot shots[] = {
        {"empty", [] {}},
        {"busy",
         [&] {
             state().setInputText("a tool that renames photos");
             state().setIsEnhancing(true);
         }},
        {"result", [&] { showResult("You are a senior engineer. Build a command-line tool..."); }},
        {"advanced",
         [&] {
             state().setInputText("a tool that renames photos");
             state().setShowAdvanced(true);
         }},
        {"error",
         [&] {
             state().setErrorMessage("No API key set for OpenAI. Add one in Settings.");
             state().setLastErrorSuggestsSettings(true);
         }},
        // Taller than the screen allows: the body scrolls under the action bar.
        {"variations", [&] { arrangeVariations(); }},
        {"history",
         [&] {
             std::vector<HistoryItem> items;
             for (const char* input : {"a tool that renames photos", "release notes for 2.1",
                                       "a haiku about build systems"}) {
                 items.push_back({Uuid::random(), input, "output", Preset::general,
                                  ProviderID::openAI, std::chrono::system_clock::now()});
             }
             state().setHistory(std::move(items));
             state().setShowHistory(true);
         }},
    };
    test::ProgramWindows windows(state());
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        for (const auto& shot : shots) {
            // The advanced options and the history are turned off explicitly as well as calling
            // clear(), so every shot starts from the same state.
            state().clear();
            state().setShowAdvanced(false);
            state().setShowHistory(false);
            state().setAppearance(appearance);
            shot.arrange();
            KeyablePanel& panel = windows.panel();
            test::ProgramWindows::settle(panel);
            test::Snapshots::save(panel, QStringLiteral("panel-") + QString::fromLatin1(shot.name));
        }
        // After the named shots, the variations state is rebuilt to take two scrolled pictures.
        state().clear();
        state().setShowHistory(false);
        arrangeVariations();
        KeyablePanel& panel = windows.panel();
        test::ProgramWindows::settle(panel);
        QScrollBar* scroll =
            qobject_cast<PopoverView*>(panel.contentView())->body()->verticalScrollBar();
        // Scrolled to the end, the body's lower cards and the pinned action bar are in the
        // picture.
        scroll->setValue(scroll->maximum());
        test::ProgramWindows::settle(panel);
        test::Snapshots::save(panel, QStringLiteral("panel-variations-scrolled"));
        // As on a screen of 900 pixels at scale 2: the action bar keeps to the body's top.
        panel.resize(PopoverView::width, 420);
        panel.contentView()->resize(PopoverView::width, 420);
        test::ProgramWindows::settle(panel);
        // Scrolled to two thirds of the range, the picture catches the body midway under the
        // pinned bar.
        scroll->setValue(scroll->maximum() * 2 / 3);
        test::ProgramWindows::settle(panel);
        test::Snapshots::save(panel, QStringLiteral("panel-short-scrolled"));
    }
}

} // namespace
} // namespace quorvane
