/*
 * Checks HeldQtMessages: while one lives, Qt messages are kept from the installed handler and
 * passed on in their order once it ends. dropPlatformMessages discards the held xcb message but
 * keeps the font one. A fatal message brings out what was held at once. The fixture puts record in
 * as the handler, so each test reads what arrived from the global vector.
 */
#include "shell/HeldQtMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>

#include <string>
#include <vector>

namespace quorvane {
namespace {

// Category names of the kind Qt itself uses, so the held messages can be told apart by category.
Q_LOGGING_CATEGORY(xcbMessages, "qt.qpa.xcb")
Q_LOGGING_CATEGORY(fontMessages, "qt.text.font.db")

// What reached the handler in place of the terminal; Qt takes a plain function.
std::vector<std::string> received;

// Stores "category: text", the form the expectations compare against.
void record(QtMsgType, const QMessageLogContext& context, const QString& message) {
    received.push_back(std::string(context.category) + ": " + message.toStdString());
}

class HeldQtMessagesTest : public testing::Test {
protected:
    void SetUp() override {
        received.clear();
        // The previous handler is saved so TearDown can put it back for the tests that follow.
        previous_ = qInstallMessageHandler(record);
    }
    void TearDown() override { qInstallMessageHandler(previous_); }

private:
    QtMessageHandler previous_ = nullptr;
};

TEST_F(HeldQtMessagesTest, PassesOnWhatItHeldInOrderOnceItEnds) {
    {
        HeldQtMessages held;
        qCWarning(xcbMessages) << "first";
        qCWarning(fontMessages) << "second";
        EXPECT_TRUE(received.empty());
    }
    qCWarning(xcbMessages) << "after";
    EXPECT_THAT(received, testing::ElementsAre("qt.qpa.xcb: first", "qt.text.font.db: second",
                                               "qt.qpa.xcb: after"));
}

TEST_F(HeldQtMessagesTest, DroppingForgetsOnlyTheMessagesAboutPlatforms) {
    {
        HeldQtMessages held;
        qCWarning(xcbMessages) << "could not connect";
        qCWarning(fontMessages) << "kept";
        held.dropPlatformMessages();
    }
    EXPECT_THAT(received, testing::ElementsAre("qt.text.font.db: kept"));
}

// Qt ends the program after a fatal message: what explains it must not stay held.
TEST(HeldQtMessagesDeathTest, AFatalMessageIsShownAtOnceWithThoseBeforeIt) {
    // The threadsafe style runs the death statement in a fresh run of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With the default handler back, messages go to standard error, which the pattern matches;
    // (.|\n)* lets the held message and the fatal one sit on different lines.
    EXPECT_DEATH(
        {
            qInstallMessageHandler(nullptr);
            HeldQtMessages held;
            qCWarning(xcbMessages) << "held before";
            qFatal("the end");
        },
        "held before(.|\n)*the end");
}

} // namespace
} // namespace quorvane
