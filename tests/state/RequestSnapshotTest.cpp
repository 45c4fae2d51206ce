/*
 * This parameterized test checks that RequestSnapshot::send fails with a ProviderError when the
 * key or base URL is unusable, before the fake HTTP session records any request. Each row gives
 * the key and the custom base URL that the registry's lookups return, plus the expected message
 * and code. The rows show the order of checks for the custom provider. A base URL without a
 * scheme, or one that does not parse, is reported first, even when there is no key. A missing key
 * comes next. A missing or empty base URL is reported only when a key is present. Built-in and
 * on-device providers without a key each get their own message.
 */
#include "state/RequestSnapshot.h"

#include "engine/ProviderRegistry.h"
#include "support/FakeHttpSession.h"
#include "support/ProviderErrorCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace quorvane {
namespace {

using test::captureProviderError;

struct UnavailableRow {
    const char* label;
    ProviderID provider;
    std::optional<std::string> key;
    std::optional<std::string> customBaseURL;
    std::string message;
    std::string code;
    // gtest prints this label for a failing row, not the struct's raw bytes.
    friend void PrintTo(const UnavailableRow& row, std::ostream* out) { *out << row.label; }
};

class RequestSnapshotUnavailableTest : public testing::TestWithParam<UnavailableRow> {};

TEST_P(RequestSnapshotUnavailableTest, SaysWhatIsMissingBeforeAnyRequest) {
    const auto& row = GetParam();
    test::FakeHttpSession session;
    // The key lookup ignores the provider ID, so the row's key is the only key any provider can
    // get.
    const ProviderRegistry registry([&](ProviderID) { return row.key; },
                                    [&] { return row.customBaseURL; }, session);
    RequestSnapshot snapshot;
    snapshot.inputText = "draft";
    snapshot.provider = row.provider;

    // The test expects this helper to hand back the ProviderError thrown by send, with empty
    // optional arguments, so that the checks below can read it.
    const auto error = captureProviderError([&] { snapshot.send(registry, "s", "u", {}); });

    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(), row.message);
    EXPECT_EQ(error->code(), row.code);
    // An empty request list proves that the failure came from checks made before any network call.
    EXPECT_TRUE(session.requests().empty());
}

// Several rows share each of these messages, for example both a missing and an empty base URL give
// noEndpoint.
const std::string noEndpoint = "No endpoint configured for Custom (OpenAI-compatible).";
const std::string needsScheme = "The base URL must start with http:// or https://.";
const std::string notAnAddress = "The base URL is not a valid web address.";
const std::string noCustomKey =
    "No API key set for Custom (OpenAI-compatible). Add one in Settings.";

// The last argument names each generated test after its row's label.
INSTANTIATE_TEST_SUITE_P(
    Rows, RequestSnapshotUnavailableTest,
    testing::Values(UnavailableRow{"keyButNoBaseURL", ProviderID::custom, "sk-c", std::nullopt,
                                   noEndpoint, "provider_unavailable"},
                    UnavailableRow{"keyButEmptyBaseURL", ProviderID::custom, "sk-c", "", noEndpoint,
                                   "provider_unavailable"},
                    UnavailableRow{"keyButBaseURLWithoutScheme", ProviderID::custom, "sk-c",
                                   "llm.example.com/v1", needsScheme, "provider_unavailable"},
                    UnavailableRow{"keyButNotAURL", ProviderID::custom, "sk-c", "https://not a url",
                                   notAnAddress, "provider_unavailable"},
                    UnavailableRow{"neitherKeyNorBaseURL", ProviderID::custom, std::nullopt, "",
                                   noCustomKey, "missing_api_key"},
                    UnavailableRow{"noKeyAndABaseURLWithoutScheme", ProviderID::custom,
                                   std::nullopt, "not a url", needsScheme, "provider_unavailable"},
                    UnavailableRow{"baseURLButNoKey", ProviderID::custom, std::nullopt,
                                   "https://c.test/v1", noCustomKey, "missing_api_key"},
                    UnavailableRow{"builtInWithoutKey", ProviderID::groq, std::nullopt,
                                   std::nullopt, "No API key set for Groq. Add one in Settings.",
                                   "missing_api_key"},
                    UnavailableRow{"onDevice", ProviderID::appleFoundation, std::nullopt,
                                   std::nullopt,
                                   "Apple Foundation Models is unavailable. Check Settings.",
                                   "provider_unavailable"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace quorvane
