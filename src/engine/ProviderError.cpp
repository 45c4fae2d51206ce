/*
 * Builds provider errors and the texts they show. Every factory goes through the private
 * constructor, which works out both descriptions once from kind, text and status, so later reads
 * of errorDescription and wholeDescription do no work. For http errors, bodyMessage picks a
 * message member out of the body, and that message is then cut either to the banner length or to
 * the larger whole length. code() gives a fixed snake_case tag for each case, with the status
 * folded into the http one.
 */
#include "ProviderError.h"

#include "NetworkJson.h"
#include "Text.h"

#include <utility>

namespace quorvane {

namespace {

// The service's message in full, or cut for the banner.
enum class Length { shown, whole };

// Example: status 429 with body {"error":{"message":"Rate limited"}} gives "Request failed (HTTP
// 429). Rate limited". A body with no usable message, such as an HTML page, gives "Request failed
// (HTTP 429)." The shown form cuts at 160 characters and the whole form at 4000.
std::string httpDescription(int status, const std::string& body, Length length) {
    const std::string head = "Request failed (HTTP " + std::to_string(status) + ")";
    const std::string message =
        length == Length::shown
            ? ProviderError::extractMessage(body)
            : Text::elided(Text::shownOnOneLine(ProviderError::bodyMessage(body)),
                           ProviderError::wholeMessageLength);
    if (message.empty()) {
        return head + ".";
    }
    return head + ". " + message;
}

// Cases that carry no text ignore both text and status. providerUnavailable, refused and noModels
// show their text as it is, and the remaining text-carrying cases wrap it in a fixed lead-in.
std::string describe(ProviderError::Case kind, const std::string& text, int status, Length length) {
    using Case = ProviderError::Case;
    switch (kind) {
    case Case::missingAPIKey:
        return "No API key set for " + text + ". Add one in Settings.";
    case Case::providerUnavailable:
        return text;
    case Case::network:
        return "Network error: " + text;
    case Case::http:
        return httpDescription(status, text, length);
    case Case::sessionFailure:
        return "Generation failed: " + text;
    case Case::deviceNotEligible:
        return "Apple Foundation Models aren't supported on this computer. Pick another provider "
               "in Settings.";
    case Case::appleIntelligenceNotEnabled:
        return "Apple Intelligence is off. Enable it in System Settings, or pick another "
               "provider.";
    case Case::modelNotReady:
        return "The on-device model is still downloading. Try again shortly.";
    case Case::contextLimitExceeded:
        return "The draft is too long for this model. Shorten it and try again.";
    case Case::emptyResponse:
        return "The model returned an empty response. Try again.";
    case Case::refused:
        return text;
    case Case::lengthLimit:
        return "The model stopped at its length limit before the prompt was finished. Try again, "
               "or pick a shorter length.";
    case Case::contentFiltered:
        return "The provider's content filter blocked the reply.";
    case Case::toolCall:
        return "The model answered with a tool call instead of text. Pick another model.";
    case Case::noModels:
        return text;
    }
    // Reached only with a value outside the enumerators, and gives an empty description.
    return {};
}

} // namespace

// Both descriptions are derived from members already set. This needs kind_, text_ and status_ to
// be declared before description_ and wholeDescription_, as they are.
ProviderError::ProviderError(Case kind, std::string text, int status)
    : kind_(kind)
    , text_(std::move(text))
    , status_(status)
    // Server text (an error message, a refusal) is data: it must not restyle
    // the banner or a terminal, nor break a report or log line.
    , description_(Text::shownOnOneLine(describe(kind_, text_, status_, Length::shown)))
    , wholeDescription_(Text::shownOnOneLine(describe(kind_, text_, status_, Length::whole))) {}

// The name is put into the sentence, so a provider named Local gives "No API key set for Local.
// Add one in Settings."
ProviderError ProviderError::missingAPIKey(std::string providerName) {
    return {Case::missingAPIKey, std::move(providerName), 0};
}

ProviderError ProviderError::providerUnavailable(std::string message) {
    return {Case::providerUnavailable, std::move(message), 0};
}

ProviderError ProviderError::network(std::string description) {
    return {Case::network, std::move(description), 0};
}

// The body is stored as the text. This is the only factory that sets a status; every other case
// keeps 0.
ProviderError ProviderError::http(int status, std::string body) {
    return {Case::http, std::move(body), status};
}

ProviderError ProviderError::sessionFailure(std::string description) {
    return {Case::sessionFailure, std::move(description), 0};
}

ProviderError ProviderError::deviceNotEligible() {
    return {Case::deviceNotEligible, {}, 0};
}

ProviderError ProviderError::appleIntelligenceNotEnabled() {
    return {Case::appleIntelligenceNotEnabled, {}, 0};
}

ProviderError ProviderError::modelNotReady() {
    return {Case::modelNotReady, {}, 0};
}

ProviderError ProviderError::contextLimitExceeded() {
    return {Case::contextLimitExceeded, {}, 0};
}

ProviderError ProviderError::emptyResponse() {
    return {Case::emptyResponse, {}, 0};
}

ProviderError ProviderError::refused(std::string message) {
    return {Case::refused, std::move(message), 0};
}

ProviderError ProviderError::lengthLimit() {
    return {Case::lengthLimit, {}, 0};
}

ProviderError ProviderError::contentFiltered() {
    return {Case::contentFiltered, {}, 0};
}

ProviderError ProviderError::toolCall() {
    return {Case::toolCall, {}, 0};
}

ProviderError ProviderError::noModels(std::string message) {
    return {Case::noModels, std::move(message), 0};
}

// Only description_ gets the hint. Text, status and wholeDescription are copied unchanged, so
// under operator== the copy differs from the original through its description alone.
ProviderError ProviderError::withBaseURLHint() const {
    ProviderError hinted = *this;
    hinted.description_ += baseURLHint;
    return hinted;
}

// For http the status is part of the code, so 404 gives "http_404". A value outside the
// enumerators gives "unknown".
std::string ProviderError::code() const {
    switch (kind_) {
    case Case::missingAPIKey:
        return "missing_api_key";
    case Case::providerUnavailable:
        return "provider_unavailable";
    case Case::network:
        return "network";
    case Case::http:
        return "http_" + std::to_string(status_);
    case Case::sessionFailure:
        return "session_failure";
    case Case::deviceNotEligible:
        return "device_not_eligible";
    case Case::appleIntelligenceNotEnabled:
        return "ai_not_enabled";
    case Case::modelNotReady:
        return "model_not_ready";
    case Case::contextLimitExceeded:
        return "context_limit";
    case Case::emptyResponse:
        return "empty_response";
    case Case::refused:
        return "refused";
    case Case::lengthLimit:
        return "length_limit";
    case Case::contentFiltered:
        return "content_filter";
    case Case::toolCall:
        return "tool_call";
    case Case::noModels:
        return "no_models";
    }
    return "unknown";
}

// Only these members are ever shown: whatever else a service echoes back
// (a key, a request dump, an HTML page) stays out of the banner.
// The cut counts what is shown: control characters are gone before it.
std::string ProviderError::extractMessage(std::string_view body) {
    return Text::elided(Text::shownOnOneLine(bodyMessage(body)), shownMessageLength);
}

// Looks in three places in order: error.message, then a top-level message, then error itself when
// it is a string; the first text found wins. For example, {"error":"bad key"} has neither of the
// first two, so it gives "bad key". A body that is not JSON, or not an object, gives empty text.
std::string ProviderError::bodyMessage(std::string_view body) {
    const auto json = NetworkJson::parse(body);
    if (!json || !json->is_object()) {
        return {};
    }
    const std::string* message = nullptr;
    if (const auto error = json->find("error"); error != json->end()) {
        message = NetworkJson::stringMember(*error, "message");
    }
    if (message == nullptr) {
        message = NetworkJson::stringMember(*json, "message");
    }
    if (message == nullptr) {
        message = NetworkJson::stringMember(*json, "error");
    }
    return message == nullptr ? std::string{} : *message;
}

} // namespace quorvane
