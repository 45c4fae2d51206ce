/*
 * Builds ErrorBanner widgets directly and checks what they show. This covers the warning glyph and
 * message, the optional Settings button and its callback, and markup shown as literal text. It
 * also covers the full message as a selectable tip that waits while the pointer moves onto it, and
 * wrapping that adds height while the icon keeps its place. The constructor takes the message,
 * whether settings are suggested, and the action the button runs.
 */
#include "ui/kit/ErrorBanner.h"

#include "ui/kit/Symbols.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace quorvane {
namespace {

TEST(ErrorBannerTest, WithoutSettingsShowsIconAndMessageOnly) {
    // The callback fails the test if anything runs it, since without settings there is no button
    // to press.
    ErrorBanner banner("Request timed out.", false, [] { FAIL() << "no button to press"; });
    // The banner is sized from its own hint and shown, because isVisible is only true for children
    // of a shown widget.
    banner.resize(320, banner.sizeHint().height());
    banner.show();
    EXPECT_EQ(banner.messageLabel()->text(), QStringLiteral("Request timed out."));
    EXPECT_EQ(banner.iconLabel()->text(), Symbols::glyph("exclamationmark.triangle.fill"));
    EXPECT_TRUE(banner.iconLabel()->isVisible());
    EXPECT_FALSE(banner.settingsButton()->isVisible());
}

TEST(ErrorBannerTest, SettingsButtonOpensSettings) {
    int opened = 0;
    ErrorBanner banner("Missing API key.", true, [&] { ++opened; });
    banner.resize(320, banner.sizeHint().height());
    banner.show();
    QToolButton* button = banner.settingsButton();
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Settings"));
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_FALSE(button->icon().isNull());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);

    // Turning the suggestion off after construction hides the same button.
    banner.setSuggestsSettings(false);
    EXPECT_FALSE(button->isVisible());
}

TEST(ErrorBannerTest, MessageIsShownVerbatimNotAsMarkup) {
    const std::string message = "<b>HTTP 500</b> &amp; more";
    // An empty callback, as no Settings button is suggested.
    ErrorBanner banner(message, false, {});
    // The tags and the entity stay literal because the label is plain text, and message() returns
    // the input unchanged.
    EXPECT_EQ(banner.messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(banner.message(), QString::fromStdString(message));
}

// A cut message shows its start; the whole one is the banner's tip, as plain text that can be
// selected, and the tip stays while the pointer is on it and goes once it left both.
TEST(ErrorBannerTest, TheWholeMessageIsASelectableTip) {
    // A short prefix, a tag and 200 x's, far too long to show; the cut form keeps its first 60
    // characters and an ellipsis.
    const std::string whole = "Request failed (HTTP 400). <b>" + std::string(200, 'x') + "</b>";
    const std::string cut = whole.substr(0, 60) + "…";
    ErrorBanner banner(cut, false, {});
    // Given both forms, the label shows the cut one and the tip holds the whole one.
    banner.setMessage(cut, whole);
    banner.resize(320, banner.heightForWidth(320));
    banner.move(100, 100);
    banner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&banner));
    EXPECT_EQ(banner.messageLabel()->text(), QString::fromStdString(cut));
    EXPECT_EQ(banner.toolTip(), QString::fromStdString(whole));
    // No tip widget exists until a help event asks for one.
    EXPECT_EQ(banner.messageTip(), nullptr);

    const QPoint inside = banner.mapToGlobal(QPoint(20, 10));
    // The pointer is put where the help event says it is.
    QCursor::setPos(inside);
    QHelpEvent help(QEvent::ToolTip, QPoint(20, 10), inside);
    QCoreApplication::sendEvent(&banner, &help);
    QLabel* tip = banner.messageTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), QString::fromStdString(whole));
    EXPECT_EQ(tip->textFormat(), Qt::PlainText);
    EXPECT_TRUE(tip->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_FALSE(tip->geometry().contains(inside)) << "the tip opens beside the pointer";

    // On its way onto the tip the pointer leaves the banner and, for a moment, is on neither:
    // the tip waits for it.
    QCursor::setPos(banner.mapToGlobal(QPoint(-10, -10)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&banner, &leave);
    // After 50 ms on neither, the pointer reaches the tip; 600 ms later the tip must still be
    // open.
    QTest::qWait(50);
    QCursor::setPos(tip->geometry().center());
    QTest::qWait(600);
    EXPECT_NE(banner.messageTip(), nullptr);

    QCursor::setPos(QPoint(0, 0));
    QCoreApplication::sendEvent(tip, &leave);
    // Once the pointer has left the tip and is on neither, the tip must close within two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return banner.messageTip() == nullptr; }, 2000));

    // A message set later, one that was never cut, is its own tip.
    banner.setMessage("Request timed out.");
    EXPECT_EQ(banner.wholeMessage(), QStringLiteral("Request timed out."));
}

TEST(ErrorBannerTest, LongMessageWrapsAndTheIconStaysAtTheTop) {
    ErrorBanner banner("short", false, {});
    banner.resize(260, banner.heightForWidth(260));
    banner.show();
    // The one-line height and the icon's top-left corner, taken before the long message arrives.
    const int oneLine = banner.sizeHint().height();
    const QPoint iconTop = banner.iconLabel()->geometry().topLeft();

    banner.setMessage("The provider answered with an error that takes several lines to "
                      "explain in full, and then some more words.");
    const int tall = banner.heightForWidth(260);
    EXPECT_GT(tall, oneLine);
    banner.resize(260, tall);
    QApplication::processEvents();
    // The icon must keep its corner while the text grows below, rather than being centred on the
    // taller banner.
    EXPECT_EQ(banner.iconLabel()->geometry().topLeft(), iconTop);
}

} // namespace
} // namespace quorvane
