#include "OpenAICompatibleProvider.h"

#include "NetworkJson.h"
#include "ProviderError.h"
#include "ProviderHttp.h"
#include "ReplyReader.h"
#include "Text.h"

#include <chrono>

namespace quorvane {

namespace {

// A reply is the prompt only when the server says the model finished: "stop",
// or no reason at all, as some local servers send it. A reason this code does
// not know is taken as finished too, since servers name their own ends.
bool isFinished(const std::optional<std::string>& reason) {
    return !reason || (*reason != "length" && *reason != "content_filter" &&
                       *reason != "tool_calls" && *reason != "function_call" && *reason != "error");
}

// The first choice's message content when the model finished. Every other
// outcome is thrown: a reported failure as the service's error, a reply cut
// at the length limit (with or without text, which is how reasoning models
// run out), a filtered one, a tool call or a refusal as such, and anything
// else without text as emptyResponse.
std::string replyText(const std::string& body, const std::optional<std::string>& key) {
    auto reply = ReplyReader::chatCompletion(body);
    if (!reply) {
        throw ProviderError::emptyResponse();
    }
    if (reply->choiceError) {
        throw ProviderHttp::failureInReply(*reply->choiceError, key);
    }
    const bool hasText = reply->content && !reply->content->empty();
    // An error object beside a finished text is the service's noise, not a failure of this reply.
    if (hasText && isFinished(reply->finishReason)) {
        return std::move(*reply->content);
    }
    if (reply->error) {
        throw ProviderHttp::failureInReply(*reply->error, key);
    }
    const std::string reason = reply->finishReason.value_or("");
    if (reason == "length") {
        throw ProviderError::lengthLimit();
    }
    if (reason == "content_filter") {
        throw ProviderError::contentFiltered();
    }
    if (reason == "error") {
        throw ProviderHttp::failureInReply(ReplyError{}, key);
    }
    if (reply->callsTool || reason == "tool_calls" || reason == "function_call") {
        throw ProviderError::toolCall();
    }
    if (reply->refusal && !reply->refusal->empty()) {
        throw ProviderError::refused(
            "The model declined: " +
            Text::elided(Text::shownOnOneLine(*reply->refusal), ProviderError::shownMessageLength));
    }
    throw ProviderError::emptyResponse();
}

// {"model", "messages": [system, user], "stream": false} and nothing more.
// Written into one buffer: the prompts run to thousands of bytes.
std::string chatBody(const std::string& model, const std::string& system, const std::string& user) {
    std::string body;
    body.reserve(model.size() + system.size() + user.size() + 128);
    body += "{\"model\":";
    NetworkJson::appendQuoted(body, model);
    body += ",\"messages\":[{\"role\":\"system\",\"content\":";
    NetworkJson::appendQuoted(body, system);
    body += "},{\"role\":\"user\",\"content\":";
    NetworkJson::appendQuoted(body, user);
    body += "}],\"stream\":false}";
    return body;
}

} // namespace

OpenAICompatibleProvider::OpenAICompatibleProvider(const ProviderConfig& config,
                                                   const std::optional<std::string>& apiKey,
                                                   HttpSession& session,
                                                   std::optional<std::string> endpointProblem)
    : DescribedProvider(config.id, config.displayName, config.availableModels,
                        config.requiresAPIKey)
    , baseURL_(config.baseURL)
    , endpointProblem_(std::move(endpointProblem))
    , apiKey_(ProviderHttp::headerSafeKey(apiKey))
    , session_(session) {}

bool OpenAICompatibleProvider::isAvailable() {
    return baseURL_.has_value() && (!requiresAPIKey() || apiKey_.has_value());
}

ProviderError OpenAICompatibleProvider::missingEndpoint() const {
    if (endpointProblem_) {
        return ProviderError::providerUnavailable(*endpointProblem_);
    }
    return ProviderError::providerUnavailable("No endpoint configured for " + displayName() + ".");
}

ProviderError OpenAICompatibleProvider::whyUnavailable() const {
    if (!baseURL_ && (apiKey_ || endpointProblem_)) {
        return missingEndpoint();
    }
    return DescribedProvider::whyUnavailable();
}

Url OpenAICompatibleProvider::endpoint(std::string_view component) const {
    if (!baseURL_) {
        throw missingEndpoint();
    }
    return baseURL_->appendingPathComponent(component);
}

// Sent whenever a key is set, also to a provider that needs none (a secured Ollama).
std::vector<HttpHeader> OpenAICompatibleProvider::authorization() const {
    if (!apiKey_) {
        return {};
    }
    return {{"Authorization", "Bearer " + *apiKey_}};
}

std::string OpenAICompatibleProvider::enhance(const std::string& system, const std::string& user,
                                              const std::string& model, std::stop_token stop) {
    const Url url = endpoint("chat/completions");
    if (requiresAPIKey() && !apiKey_) {
        throw ProviderError::missingAPIKey(displayName());
    }
    HttpRequest request{
        .method = "POST",
        .url = url.text(),
        .headers = {{"content-type", "application/json"}},
        .body = chatBody(model, system, user),
        .timeout = std::chrono::seconds(60),
    };
    for (auto& header : authorization()) {
        request.headers.push_back(std::move(header));
    }
    return replyText(send(request, stop), apiKey_);
}

std::vector<std::string> OpenAICompatibleProvider::fetchModels(std::stop_token stop) {
    const HttpRequest request{
        .method = "GET",
        .url = endpoint("models").text(),
        .headers = authorization(),
        .body = {},
        .timeout = std::chrono::seconds(30),
    };
    // An Ollama server has no model until the user pulls one; say how.
    const std::string_view noModels =
        id() == ProviderID::ollama ? "No models found. Pull one with `ollama pull`, then refresh."
                                   : ProviderHttp::noModelsMessage;
    return ProviderHttp::modelIdentifiers(send(request, stop), noModels);
}

std::string OpenAICompatibleProvider::send(const HttpRequest& request, std::stop_token stop) const {
    try {
        return ProviderHttp::send(session_, request, stop, apiKey_);
    } catch (const ProviderError& error) {
        const bool addressChosenByUser = id() == ProviderID::custom || id() == ProviderID::ollama;
        if (addressChosenByUser && error.kind() == ProviderError::Case::http &&
            error.status() == 404) {
            throw error.withBaseURLHint();
        }
        throw;
    }
}

} // namespace quorvane
