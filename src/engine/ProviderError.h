#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace quorvane {

// The one failure type of every provider. Each case carries the banner text
// (errorDescription) and a short snake_case code for diagnostics.
// Cancellation is never a ProviderError: see CancellationError.
class ProviderError : public std::exception {
public:
    enum class Case {
        missingAPIKey,
        providerUnavailable,
        network,
        http,
        sessionFailure,
        deviceNotEligible,
        appleIntelligenceNotEnabled,
        modelNotReady,
        contextLimitExceeded,
        emptyResponse,
        refused,
        lengthLimit,
        contentFiltered,
        toolCall,
        noModels,
    };

    static ProviderError missingAPIKey(std::string providerName);
    static ProviderError providerUnavailable(std::string message);
    static ProviderError network(std::string description);
    static ProviderError http(int status, std::string body);
    static ProviderError sessionFailure(std::string description);
    static ProviderError deviceNotEligible();
    static ProviderError appleIntelligenceNotEnabled();
    static ProviderError modelNotReady();
    static ProviderError contextLimitExceeded();
    static ProviderError emptyResponse();
    // The model answered, but declined to do what was asked; the message is shown as it is.
    static ProviderError refused(std::string message);
    // The reply stopped at the model's output limit: what came is not the whole prompt.
    static ProviderError lengthLimit();
    // The service's content filter held the reply back.
    static ProviderError contentFiltered();
    // The model asked to call a tool instead of writing the prompt.
    static ProviderError toolCall();
    // The server answered the model-list request with an empty list; the
    // message says where models come from.
    static ProviderError noModels(std::string message);

    // This error with a pointer to the base URL after its message, for a server the user named
    // whose answer says the address leads nowhere.
    ProviderError withBaseURLHint() const;
    static constexpr std::string_view baseURLHint = " Check the base URL (it usually ends in /v1).";

    Case kind() const { return kind_; }
    // The text payload: provider name, message, description or response body; empty for the others.
    const std::string& text() const { return text_; }
    // The status code of an http error; 0 for the others.
    int status() const { return status_; }

    // One line, without control characters, whatever the server sent.
    const std::string& errorDescription() const { return description_; }
    // The same message with the service's text in full, where errorDescription() shows only its
    // start; the same as errorDescription() for every other error.
    const std::string& wholeDescription() const { return wholeDescription_; }
    std::string code() const;
    const char* what() const noexcept override { return description_.c_str(); }

    // The message an error body carries for the banner, or empty text: at most 160 characters,
    // and a longer one cut after whole glyphs with "…".
    static std::string extractMessage(std::string_view body);
    // The same message before it is cut to length.
    static std::string bodyMessage(std::string_view body);
    // Service texts shown inside a message are cut to this many characters.
    static constexpr std::size_t shownMessageLength = 160;
    // And in the whole message to this many, which no error message of a service reaches: a
    // body of megabytes still makes no message of megabytes.
    static constexpr std::size_t wholeMessageLength = 4000;

    bool operator==(const ProviderError& other) const {
        return kind_ == other.kind_ && text_ == other.text_ && status_ == other.status_ &&
               description_ == other.description_;
    }

private:
    ProviderError(Case kind, std::string text, int status);

    Case kind_;
    std::string text_;
    int status_ = 0;
    std::string description_;
    std::string wholeDescription_;
};

} // namespace quorvane
