/*
 * Drives DirectTextView with real key clicks in a shown, active window to check its editing keys.
 * A parameterised table covers select-all, copy, cut and paste, with and without Shift or Alt.
 * Separate tests cover Tab focus, undo and redo, and precedence over the window's shortcuts.
 * Others cover the split between performKeyEquivalent and keyDown, read-only text, the find
 * request, pasting as plain text and the paragraph style the document keeps. Each test starts from
 * an empty view with "clip" on the clipboard, so an untouched clipboard still reads "clip".
 */
#include "ui/kit/DirectTextView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QVBoxLayout>

namespace quorvane {
namespace {

// A shown, active window with the view focused, so key clicks travel the
// whole route: shortcut override, the window's shortcuts, then the key press.
class DirectTextViewTest : public testing::Test {
protected:
    // Waits for the window to be active before focusing the view, so the clicks that follow pass
    // through the window's shortcut handling; "clip" is the clipboard baseline that every table
    // row compares against.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        view = new DirectTextView(&window);
        layout->addWidget(view);
        window.resize(320, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("clip"));
    }

    // The anchor goes at start and the cursor at end, so an end before start makes a backward
    // selection and equal values leave only a caret.
    void select(int start, int end) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    }

    // The window is a member and the view its child, so the view goes with the fixture.
    QWidget window;
    DirectTextView* view = nullptr;
};

// One table row: the selection within "hello" before the key, the key and modifiers pressed, then
// the text, clipboard and selection expected afterwards.
struct KeyCase {
    const char* name;
    int selectionStart;
    int selectionEnd;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;      // after the key
    QString clipboard; // after the key
    int expectedStart;
    int expectedEnd;
};

// gtest prints a parameter it has no printer for as raw bytes; this prints only the row's name in
// failure messages.
void PrintTo(const KeyCase& row, std::ostream* out) {
    *out << row.name;
}

class DirectTextViewKeyTable : public DirectTextViewTest,
                               public testing::WithParamInterface<KeyCase> {};

TEST_P(DirectTextViewKeyTable, ActsOnTheTextAndClipboard) {
    const KeyCase& row = GetParam();
    // Every row starts from "hello", whose positions run from 0 to 5.
    view->replaceText(QStringLiteral("hello"));
    select(row.selectionStart, row.selectionEnd);

    QTest::keyClick(view, row.key, row.modifiers);

    EXPECT_EQ(view->plainText(), row.text);
    EXPECT_EQ(QApplication::clipboard()->text(), row.clipboard);
    EXPECT_EQ(view->textCursor().selectionStart(), row.expectedStart);
    EXPECT_EQ(view->textCursor().selectionEnd(), row.expectedEnd);
}

constexpr auto ctrl = Qt::ControlModifier;
const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

// Traced rows: "PasteOverSelection" replaces "ell" (1 to 4) with "clip", giving "hclipo" with the
// caret at 1 + 4 = 5. "Cut" removes 1 to 4, leaving "ho" with the caret at 1. With nothing
// selected, copy and cut change nothing and the clipboard stays "clip". The last argument names
// each generated test after its row.
INSTANTIATE_TEST_SUITE_P(
    Keys, DirectTextViewKeyTable,
    testing::Values(
        KeyCase{"SelectAll", 2, 2, Qt::Key_A, ctrl, "hello", "clip", 0, 5},
        KeyCase{"ShiftSelectAll", 2, 2, Qt::Key_A, ctrlShift, "hello", "clip", 0, 5},
        KeyCase{"Copy", 1, 4, Qt::Key_C, ctrl, "hello", "ell", 1, 4},
        KeyCase{"ShiftCopy", 1, 4, Qt::Key_C, ctrlShift, "hello", "ell", 1, 4},
        KeyCase{"CopyNothingSelected", 2, 2, Qt::Key_C, ctrl, "hello", "clip", 2, 2},
        KeyCase{"Cut", 1, 4, Qt::Key_X, ctrl, "ho", "ell", 1, 1},
        KeyCase{"ShiftCut", 1, 4, Qt::Key_X, ctrlShift, "ho", "ell", 1, 1},
        KeyCase{"CutNothingSelected", 2, 2, Qt::Key_X, ctrl, "hello", "clip", 2, 2},
        KeyCase{"PasteOverSelection", 1, 4, Qt::Key_V, ctrl, "hclipo", "clip", 5, 5},
        KeyCase{"ShiftPaste", 5, 5, Qt::Key_V, ctrlShift, "helloclip", "clip", 9, 9},
        KeyCase{"AltDoesNotMatter", 0, 0, Qt::Key_V, ctrlAlt, "cliphello", "clip", 4, 4},
        KeyCase{"PlainLetterIsTyped", 5, 5, Qt::Key_V, Qt::NoModifier, "hellov", "clip", 6, 6}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Tab leaves the editor as it leaves every field; a tab that comes in pasted text stays text.
TEST_F(DirectTextViewTest, TabMovesOnAndAPastedTabStays) {
    // A field after the view, so Tab has somewhere to move the focus.
    auto* next = new QLineEdit(&window);
    window.layout()->addWidget(next);
    next->show();
    view->setFocus();
    // If Tab were inserted, the text would become "ab" followed by a tab character.
    QTest::keyClicks(view, QStringLiteral("ab"));
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(view->plainText(), QStringLiteral("ab"));
    // Shift+Backtab from the next field must bring the focus back to the view.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), view);

    // A tab that arrives in pasted text is inserted, even though the Tab key itself is not.
    QApplication::clipboard()->setText(QStringLiteral("\tc"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->plainText(), QStringLiteral("ab\tc"));
}

TEST_F(DirectTextViewTest, CtrlZUndoesAndCtrlShiftZRedoes) {
    // Typed as one run; a single Ctrl+Z must then take all three characters away.
    QTest::keyClicks(view, QStringLiteral("abc"));
    ASSERT_EQ(view->plainText(), QStringLiteral("abc"));

    QTest::keyClick(view, Qt::Key_Z, ctrl);
    EXPECT_EQ(view->plainText(), QString());

    // Redo is Ctrl+Shift+Z, the same letter with Shift added.
    QTest::keyClick(view, Qt::Key_Z, ctrlShift);
    EXPECT_EQ(view->plainText(), QStringLiteral("abc"));
}

// The window's own Ctrl+C (the panel's "Copy output") must not win over the
// text view while it has focus; keys outside the table still reach it.
TEST_F(DirectTextViewTest, TableKeysAreNotTakenByWindowShortcuts) {
    // Two window shortcuts collide with the view's copy keys; Ctrl+R is one the view does not
    // handle.
    QShortcut copyShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), &window);
    QShortcut shiftCopyShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &window);
    QShortcut otherShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), &window);
    QSignalSpy copyFired(&copyShortcut, &QShortcut::activated);
    QSignalSpy shiftCopyFired(&shiftCopyShortcut, &QShortcut::activated);
    QSignalSpy otherFired(&otherShortcut, &QShortcut::activated);
    view->replaceText(QStringLiteral("hello"));
    select(0, 2);

    // Selection 0 to 2 of "hello" is "he"; the clipboard getting it shows that the view, not the
    // window shortcut, took the key.
    QTest::keyClick(view, Qt::Key_C, ctrl);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("he"));
    select(2, 4);
    QTest::keyClick(view, Qt::Key_C, ctrlShift);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ll"));
    // Ctrl+R is outside the view's table, so it must reach the window and fire its shortcut
    // exactly once.
    QTest::keyClick(view, Qt::Key_R, ctrl);

    EXPECT_EQ(copyFired.count(), 0);
    EXPECT_EQ(shiftCopyFired.count(), 0);
    EXPECT_EQ(otherFired.count(), 1);
}

TEST_F(DirectTextViewTest, KeyEquivalentAndKeyDownDifferWithoutSelection) {
    view->replaceText(QStringLiteral("hello"));
    // The Ctrl events carry no text; the plain C carries "c", as a typed letter does.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, ctrl);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, ctrl);

    // Called directly, these return whether the view claims the key: Ctrl+C is claimed even with
    // nothing selected, while a plain letter and Ctrl+Q are declined.
    EXPECT_TRUE(view->performKeyEquivalent(&copy));
    EXPECT_FALSE(view->performKeyEquivalent(&plain));
    EXPECT_FALSE(view->performKeyEquivalent(&other));

    // keyDown hands an unselected Ctrl+C to the ordinary handling, which
    // leaves both the text and the clipboard alone.
    view->keyDown(&copy);
    EXPECT_EQ(view->plainText(), QStringLiteral("hello"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("clip"));
}

TEST_F(DirectTextViewTest, CtrlZWithoutUndoManagerIsNotHandled) {
    // With undo turned off, Ctrl+Z is neither claimed nor able to remove the typed text.
    view->setUndoRedoEnabled(false);
    QTest::keyClicks(view, QStringLiteral("abc"));
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, ctrl);

    EXPECT_FALSE(view->performKeyEquivalent(&undo));
    QTest::keyClick(view, Qt::Key_Z, ctrl);
    EXPECT_EQ(view->plainText(), QStringLiteral("abc"));
}

TEST_F(DirectTextViewTest, ReadOnlyTextCanBeSelectedAndCopiedButNotChanged) {
    QTest::keyClicks(view, QStringLiteral("abc"));
    view->setReadOnly(true);
    // Read-only, with only mouse and keyboard selection allowed, so the view can still select and
    // copy.
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // Select-all then copy puts all of "abc" on the clipboard.
    QTest::keyClick(view, Qt::Key_A, ctrl);
    QTest::keyClick(view, Qt::Key_C, ctrl);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));

    // Reset to "clip", so a cut that wrongly went through would show as a changed clipboard.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    QTest::keyClick(view, Qt::Key_V, ctrl);
    QTest::keyClick(view, Qt::Key_X, ctrl);
    QTest::keyClick(view, Qt::Key_Z, ctrl);
    EXPECT_EQ(view->plainText(), QStringLiteral("abc"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("clip"));
}

TEST_F(DirectTextViewTest, CtrlFAsksForTheFindBar) {
    QSignalSpy requested(view, &DirectTextView::findRequested);
    // Ctrl+F must emit findRequested once and must not type an "f".
    QTest::keyClick(view, Qt::Key_F, ctrl);
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(view->plainText(), QString());
}

// Styled clipboard content must arrive as characters only, in the view's own
// font and colour, whether it offers a plain-text form or only HTML.
TEST_F(DirectTextViewTest, StyledPasteArrivesAsPlainText) {
    // Bold, red, large serif text, so weight, colour or point size leaking into the document would
    // show as set properties.
    const QString html = QStringLiteral(
        "<b>bold</b> <span style='color:#ff0000; font-size:30pt; font-family:Serif'>red</span>");
    // The first pass offers a plain form alongside the HTML, the second only HTML, which must
    // still reduce to the same characters.
    for (const bool withPlainForm : {true, false}) {
        SCOPED_TRACE(withPlainForm ? "text and html" : "html only");
        view->replaceText(QString());
        // The clipboard takes ownership of the mime data, so it is made fresh on each pass and
        // never deleted here.
        auto* mime = new QMimeData;
        mime->setHtml(html);
        if (withPlainForm) {
            mime->setText(QStringLiteral("bold red"));
        }
        QApplication::clipboard()->setMimeData(mime);

        QTest::keyClick(view, Qt::Key_V, ctrl);

        EXPECT_EQ(view->plainText(), QStringLiteral("bold red"));
        const QTextBlock block = view->document()->firstBlock();
        // Every fragment of the first block is checked, so no pasted run may carry its own weight,
        // colour or size.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontWeight));
            EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
        }
        // The view's proportional line height of 118 percent must survive the paste.
        EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), 118.0);
    }
}

// The paragraph style and insets live in the document, which replacing the
// text resets; they must come back each time, on every new line, and without
// an undo step that would take them away again.
TEST_F(DirectTextViewTest, ParagraphStyleAndInsetsSurviveReplacingTheText) {
    // With these arguments the root frame ends up with margins of 5 left and right and 9 top and
    // bottom, as checked below; they are set before replaceText to show that replacing keeps them.
    view->setTextContainerInset(QSizeF(0, 9), 5);
    view->replaceText(QStringLiteral("one\ntwo"));
    // Ctrl+End then Return adds a third block after the replace, which must take the same style.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);

    // The tab stop distance of 28 belongs to the style that replacing must keep.
    EXPECT_DOUBLE_EQ(view->tabStopDistance(), 28.0);
    int blocks = 0;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        ++blocks;
        EXPECT_EQ(block.blockFormat().lineHeightType(), QTextBlockFormat::ProportionalHeight);
        EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), 118.0);
    }
    // "one", "two" and the empty line the Return added.
    EXPECT_EQ(blocks, 3);
    const QTextFrameFormat frame = view->document()->rootFrame()->frameFormat();
    EXPECT_DOUBLE_EQ(frame.leftMargin(), 5.0);
    EXPECT_DOUBLE_EQ(frame.rightMargin(), 5.0);
    EXPECT_DOUBLE_EQ(frame.topMargin(), 9.0);
    EXPECT_DOUBLE_EQ(frame.bottomMargin(), 9.0);

    // Only the Return is an undo step: after the second Ctrl+Z the replaced text and its line
    // height are still there.
    QTest::keyClick(view, Qt::Key_Z, ctrl);
    QTest::keyClick(view, Qt::Key_Z, ctrl);
    EXPECT_EQ(view->plainText(), QStringLiteral("one\ntwo"));
    EXPECT_DOUBLE_EQ(view->document()->firstBlock().blockFormat().lineHeight(), 118.0);
}

} // namespace
} // namespace quorvane
