#include "ReplyReader.h"

#include "NetworkJson.h"
#include "Text.h"
#include "platform/http/HttpResponse.h"

#include <simdjson.h>

#include <optional>

namespace quorvane {

namespace {

namespace ondemand = simdjson::ondemand;

using Value = ondemand::value;

// A string the reader cannot unescape (a lone surrogate escape): the body is
// given up on, to be read again once repaired.
struct UnreadableString {};

// Every member of the body's root object, in order, handed to visit(name,
// value), which returns false to give up on the body. A value that visit
// leaves unread, or reads only in part, is stepped over.
template <typename Visit>
bool eachMember(const std::string& body, Visit&& visit) try {
    if (NetworkJson::nestsTooDeeply(body)) {
        return false;
    }
    // The reader looks a little past the end of the text: a body without room for that is
    // read from a padded copy.
    static_assert(HttpResponse::bodySpare >= simdjson::SIMDJSON_PADDING);
    const bool roomy = body.capacity() - body.size() >= simdjson::SIMDJSON_PADDING;
    // Empty and without memory unless it is needed. Not an optional: clang-tidy's analyzer takes
    // the destruction of an optional's contents for a second one.
    simdjson::padded_string copy;
    if (!roomy) {
        copy = simdjson::padded_string(body);
    }
    const simdjson::padded_string_view text =
        roomy ? simdjson::padded_string_view(body.data(), body.size(), body.capacity())
              : simdjson::padded_string_view(copy);
    ondemand::parser parser;
    ondemand::document document;
    ondemand::object root;
    if (parser.iterate(text).get(document) != simdjson::SUCCESS ||
        document.get_object().get(root) != simdjson::SUCCESS) {
        return false;
    }
    for (auto member : root) {
        std::string_view name;
        Value value;
        if (member.unescaped_key().get(name) != simdjson::SUCCESS ||
            member.value().get(value) != simdjson::SUCCESS || !visit(name, value)) {
            return false;
        }
    }
    // Nothing may follow the root object; past its end there is no location.
    const char* rest = nullptr;
    return document.current_location().get(rest) != simdjson::SUCCESS;
} catch (const UnreadableString&) {
    return false;
}

// Read once as it came and, when that fails on what NetworkJson::repaired()
// mends, once more from the mended copy. A sound reply pays nothing for this.
template <typename Reply, typename Read>
std::optional<Reply> readRepairing(const std::string& body, Read read) {
    Reply reply;
    if (read(body, reply)) {
        return reply;
    }
    const auto mended = NetworkJson::repaired(body);
    if (!mended) {
        return std::nullopt;
    }
    reply = Reply{};
    return read(*mended, reply) ? std::optional(std::move(reply)) : std::nullopt;
}

// Each member of an object value; false when the value is not an object or is malformed.
template <typename Visit>
bool eachObjectMember(Value& value, Visit&& visit) {
    ondemand::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) {
        return false;
    }
    for (auto member : object) {
        std::string_view name;
        Value inner;
        if (member.unescaped_key().get(name) != simdjson::SUCCESS ||
            member.value().get(inner) != simdjson::SUCCESS) {
            return false;
        }
        visit(name, inner);
    }
    return true;
}

bool isType(Value& value, ondemand::json_type type) {
    ondemand::json_type actual{};
    return value.type().get(actual) == simdjson::SUCCESS && actual == type;
}

std::optional<std::string_view> unescaped(Value& value) {
    if (!isType(value, ondemand::json_type::string)) {
        return std::nullopt;
    }
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) {
        throw UnreadableString{};
    }
    return text;
}

std::optional<std::string> text(Value& value) {
    const auto found = unescaped(value);
    return found ? std::optional<std::string>(*found) : std::nullopt;
}

// Trimmed while still a view into the reader's buffer, which saves a copy of a long reply.
std::optional<std::string> trimmedText(Value& value) {
    const auto found = unescaped(value);
    return found ? std::optional<std::string>(Text::trimmed(*found)) : std::nullopt;
}

bool isNonEmptyArray(Value& value) {
    ondemand::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) {
        return false;
    }
    for (auto element : array) {
        (void)element;
        return true;
    }
    return false;
}

std::optional<int> failureStatus(Value& value) {
    std::int64_t code = 0;
    if (!isType(value, ondemand::json_type::number) ||
        value.get_int64().get(code) != simdjson::SUCCESS || code < 400 || code > 599) {
        return std::nullopt;
    }
    return static_cast<int>(code);
}

// The "text" members of the blocks whose "type" is "text", joined in order.
std::string joinedTextBlocks(Value& content) {
    std::string joined;
    ondemand::array array;
    if (content.get_array().get(array) != simdjson::SUCCESS) {
        return joined;
    }
    for (auto element : array) {
        Value block;
        if (element.get(block) != simdjson::SUCCESS) {
            return joined;
        }
        std::optional<std::string> type;
        std::optional<std::string> blockText;
        eachObjectMember(block, [&](std::string_view name, Value& member) {
            if (name == "type") {
                type = text(member);
            } else if (name == "text") {
                blockText = text(member);
            }
        });
        if (type == "text" && blockText) {
            joined += *blockText;
        }
    }
    return joined;
}

// An error object counts only when it carries a text message.
std::optional<ReplyError> replyError(Value& value) {
    std::optional<std::string> message;
    ReplyError error;
    eachObjectMember(value, [&](std::string_view name, Value& member) {
        if (name == "message") {
            message = text(member);
        } else if (name == "code") {
            error.status = failureStatus(member);
        }
    });
    if (!message) {
        return std::nullopt;
    }
    error.message = std::move(*message);
    return error;
}

// Text, or the text parts of an array of parts.
std::optional<std::string> contentText(Value& value) {
    if (isType(value, ondemand::json_type::array)) {
        return Text::trimmed(joinedTextBlocks(value));
    }
    return trimmedText(value);
}

void readMessage(Value& message, ChatCompletionReply& reply) {
    reply.content.reset();
    reply.refusal.reset();
    reply.callsTool = false;
    eachObjectMember(message, [&](std::string_view field, Value& inner) {
        if (field == "content") {
            reply.content = contentText(inner);
        } else if (field == "refusal") {
            reply.refusal = trimmedText(inner);
        } else if (field == "tool_calls") {
            reply.callsTool = reply.callsTool || isNonEmptyArray(inner);
        } else if (field == "function_call") {
            reply.callsTool = reply.callsTool || isType(inner, ondemand::json_type::object);
        }
    });
}

// The first choice; further choices are stepped over unread.
void readFirstChoice(Value& choices, ChatCompletionReply& reply) {
    ondemand::array array;
    if (choices.get_array().get(array) != simdjson::SUCCESS) {
        return;
    }
    for (auto element : array) {
        Value choice;
        if (element.get(choice) != simdjson::SUCCESS) {
            return;
        }
        eachObjectMember(choice, [&](std::string_view name, Value& member) {
            if (name == "message") {
                readMessage(member, reply);
            } else if (name == "finish_reason") {
                reply.finishReason = text(member);
            } else if (name == "error") {
                reply.choiceError = replyError(member);
            }
        });
        return;
    }
}

} // namespace

std::optional<ChatCompletionReply> ReplyReader::chatCompletion(const std::string& body) {
    return readRepairing<ChatCompletionReply>(
        body, [](const std::string& source, ChatCompletionReply& reply) {
            return eachMember(source, [&](std::string_view name, Value& value) {
                // A member named twice counts as written last, as a document built from the body
                // would.
                if (name == "choices") {
                    const std::optional<ReplyError> error = std::move(reply.error);
                    reply = ChatCompletionReply{};
                    reply.error = error;
                    readFirstChoice(value, reply);
                } else if (name == "error") {
                    reply.error = replyError(value);
                }
                return true;
            });
        });
}

std::optional<MessagesReply> ReplyReader::messages(const std::string& body) {
    return readRepairing<MessagesReply>(body, [](const std::string& source, MessagesReply& reply) {
        return eachMember(source, [&](std::string_view name, Value& value) {
            if (name == "content") {
                reply.text = joinedTextBlocks(value);
            } else if (name == "stop_reason") {
                reply.stopReason = text(value);
            } else if (name == "error") {
                reply.error = replyError(value);
            }
            return true;
        });
    });
}

} // namespace quorvane
