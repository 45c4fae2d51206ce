#include "platform/defaults/StoredJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

using nlohmann::json;

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(StoredJsonTest, NestingDeeperThanTheLimitIsUnreadableWithoutRecursion) {
    EXPECT_EQ(StoredJson::parse(nested(StoredJson::maximumDepth)).value,
              json::parse(nested(StoredJson::maximumDepth)));
    for (const std::size_t depth : {StoredJson::maximumDepth + 1, std::size_t{100'000}}) {
        SCOPED_TRACE(depth);
        const auto reading = StoredJson::parse(nested(depth));
        EXPECT_TRUE(reading.value.is_discarded());
        EXPECT_TRUE(reading.tooDeep);
    }
    // Brackets inside a string are text, not nesting.
    const auto text = json::object({{"note", std::string(1000, '[')}}).dump();
    EXPECT_EQ(StoredJson::parse(text).value, json::parse(text));
}

TEST(StoredJsonTest, ABadStringCostsOnlyItselfAndNamesItsMember) {
    const struct {
        const char* label;
        std::string text;
        json expected;
        std::vector<std::string> repaired;
    } cases[] = {
        {"invalid byte",
         "{\"a\": \"x\xffy\", \"b\": 1}",
         {{"a", "x\xEF\xBF\xBDy"}, {"b", 1}},
         {"a"}},
        {"raw NUL",
         std::string("{\"a\": 1, \"b\": \"x") + '\0' + "y\"}",
         {{"a", 1}, {"b", "x\xEF\xBF\xBDy"}},
         {"b"}},
        {"overlong form", "{\"a\": \"\xC0\xAF\"}", {{"a", "\xEF\xBF\xBD\xEF\xBF\xBD"}}, {"a"}},
        {"surrogate",
         "{\"a\": \"\xED\xA0\x80\"}",
         {{"a", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}},
         {"a"}},
        {"cut sequence at the end",
         "{\"a\": \"\xE2\x82\"}",
         {{"a", "\xEF\xBF\xBD\xEF\xBF\xBD"}},
         {"a"}},
        {"deep in a member",
         "{\"list\": [{\"t\": \"\xfe\"}], \"ok\": \"é\"}",
         {{"list", {{{"t", "\xEF\xBF\xBD"}}}}, {"ok", "é"}},
         {"list"}},
        {"in a name", "{\"k\xff\": 1}", {{"k\xEF\xBF\xBD", 1}}, {"k\xEF\xBF\xBD"}},
        {"escaped quote before", "{\"a\": \"\\\"\xff\"}", {{"a", "\"\xEF\xBF\xBD"}}, {"a"}},
        {"valid text", "{\"a\": \"ü € 𝄞 \\u0000\"}", {{"a", std::string("ü € 𝄞 ") + '\0'}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto reading = StoredJson::parse(c.text);
        EXPECT_EQ(reading.value, c.expected);
        EXPECT_EQ(reading.repairedMembers, c.repaired);
    }
}

TEST(StoredJsonTest, WhatIsWrongOutsideStringsIsLeftToTheParser) {
    for (const std::string text : {"{\"a\": 1", "{\"a\": \xff}", "[1,]", "{\"a\": \"open"}) {
        const auto reading = StoredJson::parse(text);
        EXPECT_TRUE(reading.value.is_discarded()) << text;
        EXPECT_FALSE(reading.tooDeep);
        EXPECT_THAT(reading.repairedMembers, testing::IsEmpty());
    }
}

} // namespace
} // namespace quorvane
