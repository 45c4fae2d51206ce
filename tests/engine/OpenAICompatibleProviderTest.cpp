#include "engine/OpenAICompatibleProvider.h"

#include "platform/http/HttpSession.h"
#include "platform/task/CancellationError.h"
#include "support/FakeHttpSession.h"
#include "support/HttpFaults.h"
#include "support/LoopbackServer.h"
#include "support/ProviderErrorCapture.h"
#include "support/StallingHandler.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ostream>
#include <thread>

namespace quorvane {
namespace {

using namespace std::chrono_literals;
using test::captureProviderError;

// The smallest well-formed chat reply, with content "ok" in the first choice; it is used where
// only the request matters.
const std::string chatReply = R"({"choices":[{"message":{"role":"assistant","content":"ok"}}]})";

// Starts from the default config for id and replaces its base URL. A nullopt string clears the URL
// entirely, which is how the custom rows model a provider with no endpoint.
ProviderConfig configFor(ProviderID id, std::optional<std::string> baseURL) {
    ProviderConfig config = ProviderConfig::config(id);
    config.baseURL = baseURL ? Url::parse(*baseURL) : std::nullopt;
    return config;
}

// Requests as the provider hands them to the session, before any transport.
class OpenAIRequestTest : public testing::Test {
protected:
    // Records every request from every provider built in a test, in call order. It answers each
    // one with the status and body last given to respond().
    test::FakeHttpSession session;
};

TEST_F(OpenAIRequestTest, ChatRequestCarriesExactlyTheDocumentedParts) {
    session.respond(200, chatReply);
    OpenAICompatibleProvider provider(configFor(ProviderID::openAI, "https://oa.test/v1"), "sk-oa",
                                      session);
    // The arguments are the system prompt, the user text, the model and a default-constructed
    // std::stop_token, which never reports a stop request.
    EXPECT_EQ(provider.enhance("Be terse.", "Draft:\nhello", "gpt-4o-mini", {}), "ok");

    const auto request = session.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "https://oa.test/v1/chat/completions");
    // A chat request gets 60 s, twice the 30 s the model list gets below.
    EXPECT_EQ(request.timeout, 60s);
    // The headers are compared as an ordered list, so both the order and the lowercase
    // content-type spelling are fixed.
    EXPECT_EQ(request.headers, (std::vector<HttpHeader>{{"content-type", "application/json"},
                                                        {"Authorization", "Bearer sk-oa"}}));
    EXPECT_EQ(nlohmann::json::parse(request.body), nlohmann::json::parse(R"({
        "model": "gpt-4o-mini",
        "messages": [{"role": "system", "content": "Be terse."},
                     {"role": "user", "content": "Draft:\nhello"}],
        "stream": false
    })"));
    // The parsed comparison above ignores layout, so this check pins the body to compact output.
    // The newline in the user text does not count, because JSON escapes it as \n.
    EXPECT_EQ(request.body.find('\n'), std::string::npos) << "compact serialisation";
}

TEST_F(OpenAIRequestTest, ModelsRequestSkipsTheKeyCheck) {
    session.respond(200, R"({"data":[{"id":"gpt-4o"}]})");
    // With no key, the OpenAI provider still lists models, and the GET carries no headers at all.
    OpenAICompatibleProvider keyless(configFor(ProviderID::openAI, "https://oa.test/v1"),
                                     std::nullopt, session);
    EXPECT_EQ(keyless.fetchModels({}), std::vector<std::string>{"gpt-4o"});
    OpenAICompatibleProvider keyed(configFor(ProviderID::groq, "https://groq.test/openai/v1"),
                                   "gsk", session);
    keyed.fetchModels({});

    const auto requests = session.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].url, "https://oa.test/v1/models");
    EXPECT_EQ(requests[0].timeout, 30s);
    EXPECT_TRUE(requests[0].headers.empty());
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_EQ(requests[1].url, "https://groq.test/openai/v1/models");
    // A keyed provider adds only Authorization. /models is appended to whatever path the base URL
    // already has, here /openai/v1.
    EXPECT_EQ(requests[1].headers, (std::vector<HttpHeader>{{"Authorization", "Bearer gsk"}}));
}

TEST_F(OpenAIRequestTest, AnEmptyModelListSaysWhereModelsComeFrom) {
    // A null data field is treated as an empty list, so the call fails with no_models rather than
    // with a parse error.
    session.respond(200, R"({"object":"list","data":null})");
    OpenAICompatibleProvider ollama(configFor(ProviderID::ollama, "http://127.0.0.1:11434/v1"),
                                    std::nullopt, session);
    OpenAICompatibleProvider custom(configFor(ProviderID::custom, "https://c.test/v1"), "k",
                                    session);

    // The message for an empty list depends on the provider: Ollama's points to pulling a model,
    // and custom names the server.
    const auto pullHint = captureProviderError([&] { ollama.fetchModels({}); });
    ASSERT_TRUE(pullHint);
    EXPECT_EQ(pullHint->errorDescription(),
              "No models found. Pull one with `ollama pull`, then refresh.");
    EXPECT_EQ(pullHint->code(), "no_models");
    EXPECT_EQ(captureProviderError([&] { custom.fetchModels({}); })->errorDescription(),
              "No models found at this server.");
}

TEST_F(OpenAIRequestTest, CustomWithoutBaseURLIsUnavailableEvenWithAKey) {
    OpenAICompatibleProvider custom(configFor(ProviderID::custom, std::nullopt), "sk", session);
    // The message names the custom provider's display name, and the same error value is expected
    // from both calls.
    const auto expected = ProviderError::providerUnavailable(
        "No endpoint configured for Custom (OpenAI-compatible).");

    EXPECT_FALSE(custom.isAvailable());
    EXPECT_EQ(captureProviderError([&] { custom.enhance("s", "u", "m", {}); }), expected);
    EXPECT_EQ(captureProviderError([&] { custom.fetchModels({}); }), expected);
    EXPECT_EQ(expected.code(), "provider_unavailable");
    // Neither call reached the session, so the missing endpoint is caught before anything is sent.
    EXPECT_TRUE(session.requests().empty());
}

TEST_F(OpenAIRequestTest, EndpointIsCheckedBeforeTheKey) {
    OpenAICompatibleProvider custom(configFor(ProviderID::custom, std::nullopt), std::nullopt,
                                    session);
    // With neither an endpoint nor a key, the missing endpoint is reported rather than
    // missingAPIKey.
    EXPECT_EQ(captureProviderError([&] { custom.enhance("s", "u", "m", {}); })->kind(),
              ProviderError::Case::providerUnavailable);
}

TEST_F(OpenAIRequestTest, KeyQuotedInAnErrorNeverReachesTheMessage) {
    session.respond(401, R"({"error":{"message":"Incorrect API key provided: sk-oa-42."}})");
    // The key comes with surrounding white space. Redaction still finds the trimmed key quoted in
    // the server's message and replaces it.
    OpenAICompatibleProvider provider(configFor(ProviderID::custom, "https://c.test/v1"),
                                      " sk-oa-42\n", session);
    // enhance and fetchModels must apply the same redaction to the same 401 body.
    for (const auto& error : {captureProviderError([&] { provider.enhance("s", "u", "m", {}); }),
                              captureProviderError([&] { provider.fetchModels({}); })}) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorDescription(),
                  "Request failed (HTTP 401). Incorrect API key provided: [redacted].");
    }
}

// A server the user pointed at, answering that there is nothing there: the address is the
// likely fault. The public services' 404 says something else (a model that is not there).
TEST_F(OpenAIRequestTest, NotFoundFromAnAddressTheUserChosePointsAtTheBaseURL) {
    // The hint is appended straight after the server's message, which is why it starts with a
    // space.
    const std::string hint = " Check the base URL (it usually ends in /v1).";
    // Each row gives a provider id and whether its 404 should carry the hint. The same base URL
    // without /v1 is used for all three, so only the id decides.
    const std::pair<ProviderID, bool> rows[] = {
        {ProviderID::custom, true}, {ProviderID::ollama, true}, {ProviderID::openAI, false}};
    for (const auto& [id, hinted] : rows) {
        SCOPED_TRACE(std::string(rawValue(id)));
        session.respond(404, R"({"error":{"message":"Unexpected endpoint"}})");
        OpenAICompatibleProvider provider(configFor(id, "http://127.0.0.1:1234"), "k", session);
        const auto chat = captureProviderError([&] { provider.enhance("s", "u", "m", {}); });
        const auto models = captureProviderError([&] { provider.fetchModels({}); });
        for (const auto& error : {chat, models}) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->errorDescription(),
                      "Request failed (HTTP 404). Unexpected endpoint" + (hinted ? hint : ""));
            // The code is built from the status, so it stays http_404 whether or not the hint is
            // added.
            EXPECT_EQ(error->code(), "http_404");
        }
    }
    // A 500 with an empty body gets neither a server message nor the hint, even for custom.
    session.respond(500, "");
    OpenAICompatibleProvider custom(configFor(ProviderID::custom, "http://127.0.0.1:1234"), "k",
                                    session);
    EXPECT_EQ(captureProviderError([&] { custom.enhance("s", "u", "m", {}); })->errorDescription(),
              "Request failed (HTTP 500).");
}

struct AvailabilityCase {
    const char* label;
    ProviderID id;
    std::optional<std::string> baseURL;
    std::optional<std::string> key;
    bool available;
    friend void PrintTo(const AvailabilityCase& row, std::ostream* out) { *out << row.label; }
};

class OpenAIAvailabilityTest : public testing::TestWithParam<AvailabilityCase> {};

TEST_P(OpenAIAvailabilityTest, NeedsABaseURLAndAnyRequiredKey) {
    const auto& row = GetParam();
    test::FakeHttpSession session;
    OpenAICompatibleProvider provider(configFor(row.id, row.baseURL), row.key, session);
    EXPECT_EQ(provider.isAvailable(), row.available);
    // Only rows that have an endpoint reach the key check. For those that are unavailable, enhance
    // must throw missingAPIKey with the provider's display name and send nothing.
    if (row.baseURL && !row.available) {
        EXPECT_EQ(captureProviderError([&] { provider.enhance("s", "u", "m", {}); }),
                  ProviderError::missingAPIKey(provider.displayName()));
        EXPECT_TRUE(session.requests().empty());
    }
}

// In these rows, an absent, empty or blank key, or one holding a CR LF that would split a header,
// makes a keyed provider unavailable. Ollama needs no key. Custom needs a URL as well as a key.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpenAIAvailabilityTest,
    testing::Values(
        AvailabilityCase{"keyed", ProviderID::openAI, "https://oa.test/v1", "sk", true},
        AvailabilityCase{"noKey", ProviderID::openRouter, "https://or.test/api/v1", std::nullopt,
                         false},
        AvailabilityCase{"emptyKey", ProviderID::groq, "https://g.test/v1", "", false},
        AvailabilityCase{"blankKey", ProviderID::openAI, "https://oa.test/v1", " \t\n", false},
        AvailabilityCase{"keyWithLineBreak", ProviderID::openAI, "https://oa.test/v1",
                         "sk\r\nX-Injected: 1", false},
        AvailabilityCase{"ollamaNeedsNoKey", ProviderID::ollama, "http://127.0.0.1:11434/v1",
                         std::nullopt, true},
        AvailabilityCase{"customWithURLAndKey", ProviderID::custom, "https://c.test/v1", "k", true},
        AvailabilityCase{"customWithoutURL", ProviderID::custom, std::nullopt, "k", false}),
    [](const auto& info) { return std::string(info.param.label); });

// Everything below goes over a real HTTP exchange on 127.0.0.1.
class OpenAILoopbackTest : public testing::Test {
protected:
    // Lets a held request go before the fixture's members are destroyed, so the cancellation test
    // does not leave its handler stalled.
    void TearDown() override { stall.release(); }

    // Points a provider at this fixture's server with /v1 appended and uses the shared session, so
    // each request crosses a real socket.
    OpenAICompatibleProvider provider(ProviderID id = ProviderID::openAI,
                                      std::optional<std::string> key = "sk-oa") {
        return OpenAICompatibleProvider(configFor(id, server.baseUrl() + "/v1"), std::move(key),
                                        HttpSession::shared());
    }

    // Declared before server, so it is destroyed after it and stays alive while the server can
    // still call the handler it handed out.
    test::StallingHandler stall;
    test::LoopbackServer server;
};

TEST_F(OpenAILoopbackTest, SendsTheBearerKeyAndReadsTheReply) {
    server.post("/v1/chat/completions", test::replyWith(200, R"({"id":"c1","choices":[
        {"index":0,"message":{"role":"assistant","content":"\n  Better prompt. \n"}}]})"));
    server.get("/v1/models",
               test::replyWith(200, R"({"data":[{"id":"b"},{"id":"A"},{"id":"a"}]})"));

    auto openAI = provider();
    // The reply's leading and trailing newlines and spaces are trimmed off.
    EXPECT_EQ(openAI.enhance("sys", "Draft:\nx", "gpt-4o", {}), "Better prompt.");
    // The server's order b, A, a comes back as A, a, b.
    EXPECT_EQ(openAI.fetchModels({}), (std::vector<std::string>{"A", "a", "b"}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/v1/chat/completions");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-oa");
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    EXPECT_EQ(nlohmann::json::parse(requests[0].body)["stream"], false);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, "/v1/models");
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer sk-oa");
    // Over the wire, too, the GET carries no content-type, while the key is still sent.
    EXPECT_FALSE(requests[1].hasHeader("content-type"));
}

TEST_F(OpenAILoopbackTest, OllamaSendsAuthorizationOnlyWhenGivenAKey) {
    server.post("/v1/chat/completions", test::replyWith(200, chatReply));
    // Ollama without a key counts as available and sends no Authorization header; once given a
    // key, it sends one.
    auto keyless = provider(ProviderID::ollama, std::nullopt);
    EXPECT_TRUE(keyless.isAvailable());
    keyless.enhance("s", "u", "llama3.2", {});
    provider(ProviderID::ollama, "local-key").enhance("s", "u", "llama3.2", {});

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].hasHeader("Authorization"));
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer local-key");
}

const std::string emptyBanner = "The model returned an empty response. Try again.";
const std::string lengthBanner = "The model stopped at its length limit before the prompt was "
                                 "finished. Try again, or pick a shorter length.";
const std::string toolCallBanner =
    "The model answered with a tool call instead of text. Pick another model.";

// With the defaults, a row that gives only an empty text expects the empty-response banner and the
// empty_response code.
struct ReplyCase {
    const char* label;
    std::string body;
    std::string text; // empty: the request fails with this banner and code
    std::string banner = emptyBanner;
    std::string code = "empty_response";
    friend void PrintTo(const ReplyCase& row, std::ostream* out) { *out << row.label; }
};

class OpenAIReplyTest : public OpenAILoopbackTest, public testing::WithParamInterface<ReplyCase> {};

// An empty expected text sends the row down the failure branch, where the banner and code are
// checked; otherwise enhance must return exactly the expected text.
TEST_P(OpenAIReplyTest, GivesTheTextOfAFinishedReply) {
    const auto& row = GetParam();
    server.post("/v1/chat/completions", test::replyWith(200, row.body));
    auto openAI = provider();
    if (row.text.empty()) {
        const auto error = captureProviderError([&] { openAI.enhance("s", "u", "m", {}); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->errorDescription(), row.banner);
        EXPECT_EQ(error->code(), row.code);
        return;
    }
    EXPECT_EQ(openAI.enhance("s", "u", "m", {}), row.text);
}

// Only the first choice counts, even when it is empty. Content must be a string, or an array whose
// text parts are joined and trimmed. Null or other content fails as empty. A missing or unknown
// finish_reason counts as finished, while length, content_filter, tool calls and refusals each get
// their own error. A refusal is cut to 160 characters plus an ellipsis. Invalid UTF-8 bytes and
// lone surrogates become U+FFFD. An error object carrying a message wins over the text unless the
// choice ended with stop. A non-numeric error code, or an error reason alone, is reported as HTTP
// 502.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpenAIReplyTest,
    testing::Values(
        ReplyCase{
            "furtherChoicesIgnored",
            R"({"choices":[{"message":{"content":"first"}},{"message":{"content":"second"}}]})",
            "first"},
        ReplyCase{"firstEmptyWinsOverLaterText",
                  R"({"choices":[{"message":{"content":""}},{"message":{"content":"second"}}]})",
                  ""},
        ReplyCase{"whiteSpaceOnly", R"({"choices":[{"message":{"content":" \n\t "}}]})", ""},
        ReplyCase{"noChoices", R"({"choices":[]})", ""},
        ReplyCase{"choicesMissing", R"({"object":"chat.completion"})", ""},
        ReplyCase{"choicesNotArray", R"({"choices":{"message":{"content":"x"}}})", ""},
        ReplyCase{"choiceNotObject", R"({"choices":["x"]})", ""},
        ReplyCase{"messageMissing", R"({"choices":[{"text":"legacy"}]})", ""},
        ReplyCase{"messageNotObject", R"({"choices":[{"message":"x"}]})", ""},
        ReplyCase{"contentNull", R"({"choices":[{"message":{"content":null,"tool_calls":[]}}]})",
                  ""},
        ReplyCase{"contentNotText", R"({"choices":[{"message":{"content":["x"]}}]})", ""},
        // As the services send them.
        ReplyCase{"openAIReply",
                  R"({"id":"chatcmpl-B9MBs8CjcvOU2jLn4n570S5qMJKcT","object":"chat.completion",)"
                  R"("created":1741569952,"model":"gpt-4o-mini-2024-07-18","choices":[{"index":0,)"
                  R"("message":{"role":"assistant","content":"Write a haiku about recursion.",)"
                  R"("refusal":null,"annotations":[]},"logprobs":null,"finish_reason":"stop"}],)"
                  R"("usage":{"prompt_tokens":19,"completion_tokens":10,"total_tokens":29,)"
                  R"("prompt_tokens_details":{"cached_tokens":0,"audio_tokens":0}},)"
                  R"("service_tier":"default","system_fingerprint":"fp_06737a9306"})",
                  "Write a haiku about recursion."},
        ReplyCase{"ollamaReply",
                  R"({"id":"chatcmpl-455","object":"chat.completion","created":1741570000,)"
                  R"("model":"llama3.2","system_fingerprint":"fp_ollama","choices":[{"index":0,)"
                  R"("message":{"role":"assistant","content":"Summarise the PDF.\n"},)"
                  R"("finish_reason":"stop"}],"usage":{"prompt_tokens":31,)"
                  R"("completion_tokens":6,"total_tokens":37}})",
                  "Summarise the PDF."},
        ReplyCase{"refusal",
                  R"({"id":"chatcmpl-9nYAG9LPNonX8DAyrkwYfemr3C8HC","object":"chat.completion",)"
                  R"("created":1721596428,"model":"gpt-4o-2024-08-06","choices":[{"index":0,)"
                  R"("message":{"role":"assistant","content":null,)"
                  R"("refusal":"I'm sorry, I cannot assist with that request."},)"
                  R"("logprobs":null,"finish_reason":"stop"}],"usage":{"prompt_tokens":81,)"
                  R"("completion_tokens":11,"total_tokens":92},)"
                  R"("system_fingerprint":"fp_3407719c7f"})",
                  "", "The model declined: I'm sorry, I cannot assist with that request.",
                  "refused"},
        ReplyCase{"longRefusalIsCut",
                  R"({"choices":[{"message":{"content":null,"refusal":")" + std::string(170, 'n') +
                      R"("}}]})",
                  "", "The model declined: " + std::string(160, 'n') + "…", "refused"},
        ReplyCase{"toolCallsOnly",
                  R"({"id":"chatcmpl-abc123","object":"chat.completion","created":1699896916,)"
                  R"("model":"gpt-4o-mini","choices":[{"index":0,"message":{"role":"assistant",)"
                  R"("content":null,"tool_calls":[{"id":"call_abc123","type":"function",)"
                  R"("function":{"name":"get_current_weather",)"
                  R"("arguments":"{\n\"location\": \"Boston, MA\"\n}"}}],"refusal":null},)"
                  R"("logprobs":null,"finish_reason":"tool_calls"}],"usage":{"prompt_tokens":82,)"
                  R"("completion_tokens":17,"total_tokens":99}})",
                  "", toolCallBanner, "tool_call"},
        ReplyCase{"functionCallOnly",
                  R"({"choices":[{"message":{"content":null,)"
                  R"("function_call":{"name":"f","arguments":"{}"}},)"
                  R"("finish_reason":"function_call"}]})",
                  "", toolCallBanner, "tool_call"},
        ReplyCase{"toolCallWithoutAReason",
                  R"({"choices":[{"message":{"content":"",)"
                  R"("tool_calls":[{"id":"c","type":"function","function":{"name":"f"}}]}}]})",
                  "", toolCallBanner, "tool_call"},
        // Cut short: the text so far is not the prompt.
        ReplyCase{
            "lengthWithText",
            R"({"id":"chatcmpl-1","object":"chat.completion","choices":[{"index":0,)"
            R"("message":{"role":"assistant","content":"You are a senior engineer. Build a"},)"
            R"("finish_reason":"length"}],"usage":{"completion_tokens":2048}})",
            "", lengthBanner, "length_limit"},
        // How reasoning models run out: every token went to thinking.
        ReplyCase{"lengthWithoutText",
                  R"({"choices":[{"index":0,"message":{"role":"assistant","content":"",)"
                  R"("reasoning_content":"Let me think about the draft..."},)"
                  R"("finish_reason":"length"}],"usage":{"completion_tokens":4096,)"
                  R"("completion_tokens_details":{"reasoning_tokens":4096}}})",
                  "", lengthBanner, "length_limit"},
        ReplyCase{"contentFilter",
                  R"({"choices":[{"index":0,"message":{"role":"assistant","content":null},)"
                  R"("finish_reason":"content_filter","content_filter_results":{}}]})",
                  "", "The provider's content filter blocked the reply.", "content_filter"},
        ReplyCase{"noReasonIsFinished",
                  R"({"choices":[{"message":{"content":"Whole."},"finish_reason":null}]})",
                  "Whole."},
        ReplyCase{"unknownReasonIsFinished",
                  R"({"choices":[{"message":{"content":"Whole."},"finish_reason":"eos_token"}]})",
                  "Whole."},
        // As OpenRouter reports a failure of the service behind it.
        ReplyCase{"perChoiceError",
                  R"({"id":"gen-1741570000-abc","object":"chat.completion","choices":[{"index":0,)"
                  R"("message":{"role":"assistant","content":"Half a"},"finish_reason":"error",)"
                  R"("error":{"code":429,"message":"Rate limit exceeded upstream",)"
                  R"("metadata":{"provider_name":"Together"}}}]})",
                  "", "Request failed (HTTP 429). Rate limit exceeded upstream", "http_429"},
        ReplyCase{"perChoiceErrorWithoutAStatus",
                  R"({"choices":[{"message":{"content":""},"finish_reason":"error",)"
                  R"("error":{"code":"server_error","message":"Upstream idle timeout"}}]})",
                  "", "Request failed (HTTP 502). Upstream idle timeout", "http_502"},
        ReplyCase{"errorReasonAlone",
                  R"({"choices":[{"message":{"content":"Half a"},"finish_reason":"error"}]})", "",
                  "Request failed (HTTP 502).", "http_502"},
        ReplyCase{"partsArray",
                  R"({"choices":[{"message":{"content":[{"type":"text","text":" Act as "},)"
                  R"({"type":"image_url","image_url":{"url":"x"}},{"type":"text","text":5},)"
                  R"({"type":"text","text":"an editor. "}]},"finish_reason":"stop"}]})",
                  "Act as an editor."},
        ReplyCase{"partsArrayWithoutText",
                  R"({"choices":[{"message":{"content":[{"type":"image_url"}]}}]})", ""},
        ReplyCase{"invalidBytes",
                  "{\"choices\":[{\"message\":{\"content\":\"caf\xE9 \xC3\x28\"}}]}",
                  "caf\uFFFD \uFFFD("},
        // A pair stays whole, and an escaped backslash stays text, beside the mended surrogate.
        ReplyCase{"loneSurrogateEscape",
                  R"({"choices":[{"message":{"content":"a\ud800 \ud83d\ude42 \\ud800 \udc00"}}]})",
                  "a\uFFFD \U0001F642 \\ud800 \uFFFD"},
        ReplyCase{"errorAfterTheRequestBegan",
                  R"({"error":{"message":"Provider returned error","code":429,)"
                  R"("metadata":{"raw":"{\"error\":\"rate limited upstream\"}",)"
                  R"("provider_name":"Together"}},"user_id":"user_2dHFtVWx2n56w6HkM0000000000"})",
                  "", "Request failed (HTTP 429). Provider returned error", "http_429"},
        ReplyCase{"errorWithoutAStatus",
                  R"({"id":"gen-1741570000-abc","object":"chat.completion","choices":[],)"
                  R"("error":{"code":"server_error","message":"Upstream idle timeout"}})",
                  "", "Request failed (HTTP 502). Upstream idle timeout", "http_502"},
        ReplyCase{"errorBesideAFinishedText",
                  R"({"choices":[{"message":{"content":"Final prompt."},"finish_reason":"stop"}],)"
                  R"("error":{"code":503,"message":"Provider disconnected"}})",
                  "Final prompt."},
        ReplyCase{"errorBesideACutText",
                  R"({"choices":[{"message":{"content":"partial"},"finish_reason":"length"}],)"
                  R"("error":{"code":503,"message":"Provider disconnected"}})",
                  "", "Request failed (HTTP 503). Provider disconnected", "http_503"},
        ReplyCase{"errorWithoutMessageIsNotOne",
                  R"({"choices":[{"message":{"content":"fine"}}],"error":{"code":500}})", "fine"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OpenAILoopbackTest, RateLimitShowsTheServiceMessage) {
    const std::string body =
        R"({"error":{"message":"Rate limit reached for gpt-4o","type":"requests",)"
        R"("param":"sk-oa-echoed"}})";
    server.post("/v1/chat/completions", test::replyWith(429, body));
    auto openAI = provider();

    const auto error = captureProviderError([&] { openAI.enhance("s", "u", "m", {}); });
    ASSERT_TRUE(error);
    // The error keeps the full status and body, so it equals ProviderError::http(429, body). Only
    // the description is cut down to the message field, which leaves out the param that echoes the
    // key.
    EXPECT_EQ(*error, ProviderError::http(429, body));
    EXPECT_EQ(error->errorDescription(),
              "Request failed (HTTP 429). Rate limit reached for gpt-4o");
    EXPECT_EQ(error->code(), "http_429");
}

TEST_F(OpenAILoopbackTest, HtmlErrorPageNeverReachesTheMessage) {
    server.get("/v1/models", test::replyWith(502, "<html>bad gateway sk-oa</html>"));
    auto openAI = provider();
    const auto error = captureProviderError([&] { openAI.fetchModels({}); });
    ASSERT_TRUE(error);
    // A body that is not JSON yields no message, so only the status is shown, and the key inside
    // the page is not shown either.
    EXPECT_EQ(error->errorDescription(), "Request failed (HTTP 502).");
    EXPECT_EQ(error->code(), "http_502");
}

TEST_F(OpenAILoopbackTest, CancellingAnUnansweredRequestEndsPromptly) {
    server.post("/v1/chat/completions", stall.handler());
    auto openAI = provider();
    std::stop_source stop;
    // The stop is requested only after the server has received the request, so the test times the
    // cancelling of a request in flight. waitUntilArrived gives up after 10 s.
    std::jthread canceller([&] {
        stall.waitUntilArrived(10s);
        stop.request_stop();
    });

    const auto started = std::chrono::steady_clock::now();
    // A stop gives CancellationError rather than any ProviderError.
    EXPECT_THROW(openAI.enhance("s", "u", "m", stop.get_token()), CancellationError);
    // The handler holds the request for 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s)
        << "the request ran on after the stop";
}

TEST_F(OpenAILoopbackTest, DroppedConnectionIsANetworkError) {
    server.get("/v1/models", test::closingMidBody());
    auto openAI = provider();
    const auto error = captureProviderError([&] { openAI.fetchModels({}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ProviderError::Case::network);
    // A connection closed partway through the body maps to the network case with a non-empty text.
    EXPECT_FALSE(error->text().empty());
}

TEST_F(OpenAILoopbackTest, NothingListeningIsANetworkError) {
    // The server is destroyed as the lambda returns, leaving a base URL whose port has nothing
    // listening.
    const auto closedPort = [] {
        test::LoopbackServer gone;
        return gone.baseUrl();
    }();
    OpenAICompatibleProvider openAI(configFor(ProviderID::openAI, closedPort + "/v1"), "k",
                                    HttpSession::shared());
    const auto error = captureProviderError([&] { openAI.enhance("s", "u", "m", {}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ProviderError::Case::network);
}

class OpenAIMalformedReplyTest : public OpenAILoopbackTest,
                                 public testing::WithParamInterface<test::MalformedBody> {};

// Each malformed body must give emptyResponse from both the chat call and the model list, not a
// parse error.
TEST_P(OpenAIMalformedReplyTest, GivesEmptyResponse) {
    server.post("/v1/chat/completions", test::replyWith(200, GetParam().body));
    server.get("/v1/models", test::replyWith(200, GetParam().body));
    auto openAI = provider();
    EXPECT_EQ(captureProviderError([&] { openAI.enhance("s", "u", "m", {}); }),
              ProviderError::emptyResponse());
    EXPECT_EQ(captureProviderError([&] { openAI.fetchModels({}); }),
              ProviderError::emptyResponse());
}

// Each body's label becomes the test name.
INSTANTIATE_TEST_SUITE_P(Bodies, OpenAIMalformedReplyTest,
                         testing::ValuesIn(test::malformedBodies()),
                         [](const auto& info) { return info.param.label; });

} // namespace
} // namespace quorvane
