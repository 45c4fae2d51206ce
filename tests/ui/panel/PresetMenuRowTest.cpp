/*
 * Tests for the widget rows of the header's preset menu. The first test renders each built-in row
 * on its own and checks two things against the store and the selected preset: the pencil and
 * checkmark rectangles are non-empty exactly when expected, and something is painted inside them.
 * The second test pops up the real menu and drives it by mouse and by keyboard, checking that the
 * chosen row becomes the selected preset. hasInk does the pixel check on a rendered image.
 */
#include "ui/panel/PresetMenuRow.h"

#include "PanelHeaderFixture.h"
#include "engine/PresetOverride.h"
#include "support/Render.h"
#include "support/ViewTestState.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>

namespace quorvane {
namespace {

using test::ViewTestState;

// The rows of the preset menu as the header's menu builds them.
using PresetMenuRowTest = test::PanelHeaderFixture;

// Whether anything is drawn inside the rectangle of a rendered row.
bool hasInk(const QImage& image, const QRectF& area) {
    // Rounding outward and clamping to the image keeps pixelColor inside bounds; an empty or
    // off-image rectangle makes both loops run zero times, so the answer is false.
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            // Any alpha above zero counts, so even faint antialiased edges of a mark are enough.
            if (image.pixelColor(x, y).alpha() > 0) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(PresetMenuRowTest, BuiltInRowsShowThePencilWhenCustomizedAndTheCheckmarkWhenCurrent) {
    // Only "code" gets an active override with instructions, so only the Code row should carry the
    // pencil.
    fixture_.overrideStore().saveAll({PresetOverride{.presetRawValue = "code",
                                                     .customInstructions = "Be terse.",
                                                     .imageStructure = std::nullopt,
                                                     .isActive = true}});
    // Writing is current, so only its row gets the checkmark; General is neither customized nor
    // current and has both rectangles empty.
    state().setSelectedPreset(Preset::writing);
    struct Case {
        const char* name;
        bool customized;
        bool current;
    };
    const Case cases[] = {
        {"Code", true, false}, {"Writing", false, true}, {"General", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast yields null if the row is a plain action rather than a widget action, which the
        // next assert catches.
        auto* action = qobject_cast<QWidgetAction*>(menuAction(QString::fromLatin1(c.name)));
        ASSERT_NE(action, nullptr);
        auto* row = qobject_cast<PresetMenuRow*>(action->defaultWidget());
        ASSERT_NE(row, nullptr);
        // The row is taken from its action without the menu being shown, so it is sized to its
        // hint before it is rendered and its rectangles are read.
        row->resize(row->sizeHint());
        // The style's row ground is left out: only the row's own symbols and text count.
        const QImage image = test::render(*row);
        EXPECT_EQ(row->isCustomized(), c.customized);
        // An empty rectangle is how the row reports that a mark is absent.
        EXPECT_EQ(!row->customizedMarkRect().isEmpty(), c.customized);
        EXPECT_EQ(!row->checkmarkRect().isEmpty(), c.current);
        if (c.customized) {
            // Ink inside the rectangle shows the mark is painted, not only laid out.
            EXPECT_TRUE(hasInk(image, row->customizedMarkRect()));
        }
        if (c.current) {
            EXPECT_TRUE(hasInk(image, row->checkmarkRect()));
        }
    }
}

TEST_F(PresetMenuRowTest, BuiltInRowsOfTheOpenMenuAnswerClicksAndKeys) {
    QMenu* menu = header_.presetMenu()->menu();
    // The menu ignores a pointer that is still where it was when the menu opened.
    QTest::mouseMove(&header_, QPoint(1, 1));
    // The popup opens just below the header's bottom-left corner, in global coordinates.
    menu->popup(header_.mapToGlobal(QPoint(0, header_.height())));
    // The popup appears asynchronously, so the test polls for visibility.
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return menu->isVisible(); }));
    QAction* code = nullptr;
    for (QAction* action : menu->actions()) {
        // Scans every action and keeps the last one whose text is Code; dividers and section
        // headers never match.
        code = action->text() == QStringLiteral("Code") ? action : code;
    }
    ASSERT_NE(code, nullptr);
    auto* row = qobject_cast<PresetMenuRow*>(qobject_cast<QWidgetAction*>(code)->defaultWidget());
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->isVisible());
    // Hovering a point inside the row must highlight it before it is clicked.
    QTest::mouseMove(row, QPoint(20, row->height() / 2));
    EXPECT_TRUE(ViewTestState::waitUntil([&] { return row->isHighlighted(); }));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    // A click on the row closes the menu and makes Code the selected preset.
    EXPECT_TRUE(ViewTestState::waitUntil([&] { return !menu->isVisible(); }));
    EXPECT_EQ(state().selectedPreset(), Preset::code);

    // The keyboard reaches the rows as well.
    menu->popup(header_.mapToGlobal(QPoint(0, header_.height())));
    ASSERT_TRUE(ViewTestState::waitUntil([&] { return menu->isVisible(); }));
    // Down is pressed until Writing is active, at most twelve times, so a menu that never reaches
    // Writing ends the loop and fails the asserts below.
    for (int step = 0; step < 12 && (menu->activeAction() == nullptr ||
                                     menu->activeAction()->text() != QStringLiteral("Writing"));
         ++step) {
        QTest::keyClick(menu, Qt::Key_Down);
    }
    ASSERT_NE(menu->activeAction(), nullptr);
    ASSERT_EQ(menu->activeAction()->text(), QStringLiteral("Writing"));
    // Return activates the active row, the same as a click.
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(ViewTestState::waitUntil([&] { return !menu->isVisible(); }));
    EXPECT_EQ(state().selectedPreset(), Preset::writing);
}

} // namespace
} // namespace quorvane
