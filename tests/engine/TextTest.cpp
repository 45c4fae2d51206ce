#include "engine/Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvane {
namespace {

struct TrimCase {
    const char* input;
    const char* trimmed;
    const char* horizontal;
};

class TextTrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TextTrimTest, TrimsTheRightClassOfWhiteSpace) {
    const auto& row = GetParam();
    EXPECT_EQ(Text::trimmed(row.input), row.trimmed);
    EXPECT_EQ(Text::trimmedHorizontally(row.input), row.horizontal);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextTrimTest,
    testing::Values(TrimCase{"", "", ""}, TrimCase{"  a b  ", "a b", "a b"},
                    TrimCase{"\n\t key \r\n", "key", "\n\t key \r\n"},
                    TrimCase{"\t x \t", "x", "x"},
                    // no-break space, em space and ideographic space are spaces too
                    TrimCase{"\u00a0\u2003word\u3000", "word", "word"},
                    // line and paragraph separators are line breaks, not horizontal space
                    TrimCase{"\u2028a\u2029", "a", "\u2028a\u2029"},
                    // multi-byte text at the edges is kept whole
                    TrimCase{" é→ ", "é→", "é→"},
                    // a stray continuation byte stops trimming instead of being eaten
                    TrimCase{" \x80 ", "\x80", "\x80"}));

TEST(TextTest, BlankMeansOnlyWhiteSpaceAndLineBreaks) {
    EXPECT_TRUE(Text::isBlank(" \n\t\r "));
    EXPECT_FALSE(Text::isBlank(" . "));
}

TEST(TextTest, Utf8ValidationRejectsMalformedSequences) {
    EXPECT_TRUE(Text::isValidUTF8("plain — ≠ 🙂"));
    EXPECT_FALSE(Text::isValidUTF8("\xC3"));             // truncated
    EXPECT_FALSE(Text::isValidUTF8("\xC0\xAF"));         // overlong slash
    EXPECT_FALSE(Text::isValidUTF8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(Text::isValidUTF8("\xF4\x90\x80\x80")); // above U+10FFFF
}

TEST(TextTest, PrefixCountsScalarsAndNeverCutsASequence) {
    EXPECT_EQ(Text::characterCount("a→🙂"), 3u);
    EXPECT_EQ(Text::prefix("a→🙂b", 3), "a→🙂");
    EXPECT_EQ(Text::prefix("ab", 10), "ab");
    EXPECT_EQ(Text::prefix("→", 0), "");
}

struct ShownCase {
    const char* label;
    std::string input;
    std::string shown;
    friend void PrintTo(const ShownCase& row, std::ostream* out) { *out << row.label; }
};

class TextShownOnOneLineTest : public testing::TestWithParam<ShownCase> {};

TEST_P(TextShownOnOneLineTest, LeavesNoBreakAndNoControlButTab) {
    EXPECT_EQ(Text::shownOnOneLine(GetParam().input), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextShownOnOneLineTest,
    testing::Values(
        ShownCase{"plain", "a\tb — é", "a\tb — é"},
        ShownCase{"eachBreakOneSpace", "a\nb\r\nc\rd\u2028e\u2029f\u0085g", "a b c d e f g"},
        ShownCase{"controlsGone", std::string("a\x1b[1m\0b\x7f\u009b\x08", 11), "a[1mb"},
        // Malformed bytes are not C1 characters: they stay for the reader to mend.
        ShownCase{"strayContinuationByteKept", "a\x85z", "a\x85z"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TextTest, MalformedBytesEachBecomeOneReplacementCharacter) {
    EXPECT_EQ(Text::withReplacementCharacters("a\xC3\x28 \xF0\x9F\x99 ok 🙂"),
              "a\uFFFD( \uFFFD\uFFFD\uFFFD ok 🙂");
    EXPECT_EQ(Text::withReplacementCharacters("sound"), "sound");
}

// A text over the length ends in "…" after whole glyphs: a letter keeps its accents, a joined
// emoji goes whole or not at all.
TEST(TextTest, ElidedEndsInAnEllipsisAfterWholeGlyphs) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    struct Row {
        const char* name;
        std::string text;
        std::size_t count;
        std::string expected;
    };
    const Row rows[] = {
        {"shorter", "abc", 5, "abc"},
        {"exactly the length", "abcde", 5, "abcde"},
        {"longer", "abcdef", 3, "abc…"},
        {"multibyte at the cut", "a→🙂b", 3, "a→🙂…"},
        {"a combining accent stays with its letter", "cafe\u0301s", 4, "caf…"},
        {"two accents", "xe\u0301\u0308y", 3, "x…"},
        {"a joined emoji goes whole", "ab" + family + "c", 4, "ab…"},
        {"cut right after a joiner", "ab" + family + "c", 5, "ab…"},
        {"a joined emoji that fits", "ab" + family + "c", 7, "ab" + family + "…"},
        {"a skin tone stays with its hand", "ok\U0001F44D\U0001F3FDz", 3, "ok…"},
        {"a variation selector", "a\u2764\uFE0Fb", 2, "a…"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Text::elided(row.text, row.count), row.expected);
    }
}

} // namespace
} // namespace quorvane
