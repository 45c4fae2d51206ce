// The members of a 2xx reply that the providers read. A reply is mostly one
// long text; the document around it is never built: one pass over the text
// picks out these few members and checks that the whole is one JSON object.
//
// Internal to the engine, like NetworkJson.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// An "error" object with a text "message", which some services (the routers
// among them) send in a 2xx reply when the request failed after it began.
struct ReplyError {
    // The object's "code" when it is an integer HTTP failure status (400 to 599).
    std::optional<int> status;
    std::string message;
};

// A chat-completions reply: the first choice, and any error object beside it.
struct ChatCompletionReply {
    // The message's "content", trimmed of white space and line breaks: the
    // text, or, when it is an array of parts, the "text" of each part of type
    // "text" joined in order.
    std::optional<std::string> content;
    // The message's "refusal" when it is text, trimmed: the model declined the request.
    std::optional<std::string> refusal;
    // Whether the message calls a tool: a non-empty "tool_calls" array or a "function_call" object.
    bool callsTool = false;
    // The choice's "finish_reason" when it is text; servers that send none mean the reply is whole.
    std::optional<std::string> finishReason;
    // The choice's own error object, as a router sends it for a failure behind it.
    std::optional<ReplyError> choiceError;
    std::optional<ReplyError> error;
};

// A messages reply: its text blocks joined in order, the stop reason and any error object.
struct MessagesReply {
    std::string text;
    std::optional<std::string> stopReason;
    std::optional<ReplyError> error;
};

class ReplyReader {
public:
    // Nothing when the body is not one JSON object (malformed, truncated,
    // followed by more text) or nests deeper than NetworkJson::maxDepth.
    // Ill-formed UTF-8 and escaped lone surrogates are read as U+FFFD, so a
    // stray byte never costs the whole reply. A member of another type than
    // the one read counts as absent. A body with HttpResponse::bodySpare bytes of
    // capacity past its end is read where it is, any other from a copy.
    static std::optional<ChatCompletionReply> chatCompletion(const std::string& body);
    static std::optional<MessagesReply> messages(const std::string& body);
};

} // namespace quorvane
