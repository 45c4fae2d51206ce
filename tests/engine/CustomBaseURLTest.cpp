#include "engine/CustomBaseURL.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvane {
namespace {

// Short names for the two problem messages, so the rows below stay on one line; the test body
// compares them as text.
constexpr auto needsScheme = CustomBaseURL::needsScheme;
constexpr auto notAnAddress = CustomBaseURL::notAnAddress;

// One row of the table. A nullopt url or problem means the reading must have none. PrintTo prints
// only the label, which keeps gtest's failure output to the row's name.
struct ReadingCase {
    const char* label;
    std::string typed;
    std::optional<std::string> url;
    std::optional<std::string_view> problem;
    friend void PrintTo(const ReadingCase& row, std::ostream* out) { *out << row.label; }
};

class CustomBaseURLTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(CustomBaseURLTest, ReadsTheAddressAsPeopleTypeIt) {
    const auto& row = GetParam();
    const auto reading = CustomBaseURL::read(row.typed);
    EXPECT_EQ(reading.url ? std::optional(reading.url->text()) : std::nullopt, row.url);
    // The row's string_view is copied into a std::string so that the two optionals compare by
    // content, and an empty row problem still means no problem was reported.
    EXPECT_EQ(reading.problem,
              row.problem ? std::optional(std::string(*row.problem)) : std::nullopt);
}

// The final lambda makes each row's label the test name, so labels must stay unique and contain
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, CustomBaseURLTest,
    testing::Values(
        ReadingCase{"blank", " \t\n", std::nullopt, std::nullopt},
        ReadingCase{"https", "https://llm.example.com/v1", "https://llm.example.com/v1",
                    std::nullopt},
        ReadingCase{"trimmed", "  https://llm.example.com/v1 \n", "https://llm.example.com/v1",
                    std::nullopt},
        ReadingCase{"schemeInCapitals", "HTTP://llm.example.com/v1", "HTTP://llm.example.com/v1",
                    std::nullopt},
        ReadingCase{"localhostAsPrinted", "localhost:1234/v1", "http://localhost:1234/v1",
                    std::nullopt},
        ReadingCase{"localhostInCapitals", "LocalHost:8080", "http://LocalHost:8080", std::nullopt},
        ReadingCase{"nameUnderLocalhost", "llm.localhost/v1", "http://llm.localhost/v1",
                    std::nullopt},
        ReadingCase{"loopbackAddress", "127.0.0.1:8080/v1", "http://127.0.0.1:8080/v1",
                    std::nullopt},
        ReadingCase{"anyLoopbackAddress", "127.3.2.1/v1", "http://127.3.2.1/v1", std::nullopt},
        ReadingCase{"ipv6Loopback", "[::1]:11434/v1", "http://[::1]:11434/v1", std::nullopt},
        ReadingCase{"otherHostWithoutScheme", "llm.example.com/v1", std::nullopt, needsScheme},
        ReadingCase{"lanAddressWithoutScheme", "192.168.1.20:1234/v1", std::nullopt, needsScheme},
        ReadingCase{"notQuiteLoopback", "128.0.0.1:1234", std::nullopt, needsScheme},
        ReadingCase{"shortLoopbackForm", "127.1:1234", std::nullopt, needsScheme},
        ReadingCase{"localhostAsSubdomainPrefix", "localhost.example.com/v1", std::nullopt,
                    needsScheme},
        ReadingCase{"userInformationIsNoHost", "localhost@evil.example/v1", std::nullopt,
                    needsScheme},
        ReadingCase{"otherScheme", "ftp://llm.example.com/v1", std::nullopt, needsScheme},
        ReadingCase{"pastedEndpoint", "https://llm.example.com/v1/chat/completions",
                    "https://llm.example.com/v1", std::nullopt},
        ReadingCase{"pastedEndpointWithSlash", "localhost:1234/v1/chat/completions/",
                    "http://localhost:1234/v1", std::nullopt},
        ReadingCase{"pastedEndpointKeepsItsQuery",
                    "https://llm.example.com/v1/chat/completions?api-version=2",
                    "https://llm.example.com/v1?api-version=2", std::nullopt},
        ReadingCase{"endpointOnlyAtTheEnd", "https://llm.example.com/chat/completions/v1",
                    "https://llm.example.com/chat/completions/v1", std::nullopt},
        ReadingCase{"noHost", "https://", std::nullopt, notAnAddress},
        ReadingCase{"innerSpace", "https://my server/v1", std::nullopt, notAnAddress},
        ReadingCase{"loopbackWithBadPort", "localhost:99999/v1", std::nullopt, notAnAddress}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace quorvane
