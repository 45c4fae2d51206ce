#include "platform/crashreport/SentryDsn.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct ValidCase {
    const char* dsn;
    const char* publicKey;
    std::optional<std::string> secret;
    const char* host;
    std::optional<int> port;
    const char* path;
    const char* project;
    const char* endpoint;
};

class SentryDsnValidTest : public testing::TestWithParam<ValidCase> {};

TEST_P(SentryDsnValidTest, SplitsIntoItsPartsAndNamesTheEnvelopeEndpoint) {
    const auto& c = GetParam();
    const auto dsn = SentryDsn::parse(c.dsn);
    ASSERT_TRUE(dsn) << c.dsn;
    EXPECT_EQ(dsn->publicKey(), c.publicKey);
    EXPECT_EQ(dsn->secretKey(), c.secret);
    EXPECT_EQ(dsn->host(), c.host);
    EXPECT_EQ(dsn->port(), c.port);
    EXPECT_EQ(dsn->path(), c.path);
    EXPECT_EQ(dsn->projectId(), c.project);
    EXPECT_EQ(dsn->envelopeEndpoint(), c.endpoint);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SentryDsnValidTest,
    testing::Values(ValidCase{"https://abc123@o42.ingest.example.io/7", "abc123", std::nullopt,
                              "o42.ingest.example.io", std::nullopt, "", "7",
                              "https://o42.ingest.example.io/api/7/envelope/"},
                    ValidCase{"https://pub:sec@example.com/0", "pub", "sec", "example.com",
                              std::nullopt, "", "0", "https://example.com/api/0/envelope/"},
                    ValidCase{"http://k@127.0.0.1:9000/base/sub/12", "k", std::nullopt, "127.0.0.1",
                              9000, "/base/sub", "12",
                              "http://127.0.0.1:9000/base/sub/api/12/envelope/"},
                    ValidCase{"HTTPS://k@Example.COM/3", "k", std::nullopt, "example.com",
                              std::nullopt, "", "3", "https://example.com/api/3/envelope/"},
                    ValidCase{"http://k@[::1]:8080/5", "k", std::nullopt, "[::1]", 8080, "", "5",
                              "http://[::1]:8080/api/5/envelope/"},
                    // An empty secret is no secret.
                    ValidCase{"https://k:@example.com/4", "k", std::nullopt, "example.com",
                              std::nullopt, "", "4", "https://example.com/api/4/envelope/"}));

TEST(SentryDsnTest, RejectsWhatIsNotADsn) {
    const char* rejected[] = {
        "",
        "https://example.com/1",         // no key
        "https://@example.com/1",        // empty key
        "https://k@example.com",         // no project
        "https://k@example.com/",        // empty project
        "https://k@example.com/a//1",    // empty path segment
        "ftp://k@example.com/1",         // not http
        "k@example.com/1",               // no scheme
        "https://k@/1",                  // no host
        "https://k@example.com:0/1",     // port out of range
        "https://k@example.com:99999/1", // port out of range
        "https://k@example.com:x/1",     // port not a number
        "https://k@exa mple.com/1",      // white space
        " https://k@example.com/1",      // leading white space
        "https://k@example.com/1\n",     // trailing line feed
        "https://k@example.com/1?x=1",   // query
        "https://k@example.com/1#f",     // fragment
    };
    for (const char* text : rejected) {
        EXPECT_FALSE(SentryDsn::parse(text)) << text;
    }
}

TEST(SentryDsnTest, AuthHeaderNamesTheSecretOnlyWhenThereIsOne) {
    EXPECT_EQ(SentryDsn::parse("https://pub@example.com/1")->authHeader("1.2.3"),
              "Sentry sentry_version=7, sentry_client=quorvane/1.2.3, sentry_key=pub");
    EXPECT_EQ(SentryDsn::parse("https://pub:sec@example.com/1")->authHeader("1.2.3"),
              "Sentry sentry_version=7, sentry_client=quorvane/1.2.3, sentry_key=pub, "
              "sentry_secret=sec");
}

} // namespace
} // namespace quorvane
