#include "platform/logging/LogRecordText.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// What the journal and the file are given of a message.
TEST(LogRecordTextTest, WritesLineBreaksAsEscapes) {
    EXPECT_EQ(LogRecordText::oneLine("plain\ttext — é"), "plain\ttext — é");
    EXPECT_EQ(LogRecordText::oneLine("a\nb\r\nc\rd"), "a\\nb\\r\\nc\\rd");
    EXPECT_EQ(LogRecordText::oneLine("\n"), "\\n");
}

} // namespace
} // namespace quorvane
