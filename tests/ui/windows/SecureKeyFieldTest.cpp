/*
 * Checks SecureKeyField through the line edit and toggle button it exposes and through its
 * textEdited and committed signals. The first test shows that text set by the program raises no
 * textEdited signal. It also shows that the key starts masked and that a click on the toggle
 * unmasks it while swapping the tooltip and accessible name. The second test puts the field in a
 * shown, active window so focus moves for real, then traces when committed fires and with what
 * text.
 */
#include "ui/windows/SecureKeyField.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <vector>

namespace quorvane {
namespace {

TEST(SecureKeyFieldTest, ToggleShowsAndHidesTheKey) {
    SecureKeyField field;
    int edits = 0;
    // Counts textEdited emissions so program-set text (none expected) can be told apart from typed
    // text (one per keystroke).
    QObject::connect(&field, &SecureKeyField::textEdited, [&](const QString&) { ++edits; });
    field.setText("sk-secret");
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field.toggleButton()->accessibleName().toStdString(), "Show API key");

    // A real click through QTest, so the toggle reacts exactly as it would to the user.
    QTest::mouseClick(field.toggleButton(), Qt::LeftButton);
    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field.toggleButton()->toolTip().toStdString(), "Hide key");
    EXPECT_EQ(field.toggleButton()->accessibleName().toStdString(), "Hide API key");

    // The cursor sits after the set text, so the typed "x" lands at the end, giving sk-secretx.
    QTest::keyClicks(field.lineEdit(), "x");
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(field.text().toStdString(), "sk-secretx");
}

// The key is written once per edit, when editing finishes, not at every keystroke.
TEST(SecureKeyFieldTest, CommitsOnceWhenEditingFinishes) {
    QWidget window;
    auto* field = new SecureKeyField(&window);
    auto* elsewhere = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    // Focus-out commits need an active window; otherwise setFocus would not move focus and the
    // later checks could not pass.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    std::vector<QString> committed;
    QObject::connect(field, &SecureKeyField::committed,
                     [&](const QString& text) { committed.push_back(text); });
    field->setText("sk-loaded");
    field->lineEdit()->setFocus();

    QTest::keyClicks(field->lineEdit(), "-1");
    EXPECT_TRUE(committed.empty()) << "typing commits nothing";
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(committed, std::vector<QString>{"sk-loaded-1"});
    // An explicit commit right after the Return commit finds no pending edit, so the next Return
    // adds nothing either.
    field->commit();
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(committed.size(), 1u) << "nothing new to commit";

    QTest::keyClicks(field->lineEdit(), "2");
    elsewhere->setFocus();
    // Moving focus away ends the edit and commits the typed "2" on top of sk-loaded-1.
    EXPECT_EQ(committed, (std::vector<QString>{"sk-loaded-1", "sk-loaded-12"}));

    // A text set by the program is no edit; hiding with an edit pending commits it.
    field->setText("sk-other");
    field->commit();
    EXPECT_EQ(committed.size(), 2u);
    QTest::keyClicks(field->lineEdit(), "3");
    // Hiding the window with "3" still pending commits sk-other3 as the third entry.
    window.hide();
    EXPECT_EQ(committed.back(), "sk-other3");
    EXPECT_EQ(committed.size(), 3u);
}

} // namespace
} // namespace quorvane
