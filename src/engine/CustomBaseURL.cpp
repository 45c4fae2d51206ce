#include "CustomBaseURL.h"

#include "Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace quorvane {

namespace {

constexpr std::string_view schemeSeparator = "://";
// The endpoint the provider appends itself; a base pasted with it would get it twice.
constexpr std::array<std::string_view, 2> pastedEndpoints{"/chat/completions",
                                                          "/chat/completions/"};

// Casts through unsigned char, since std::tolower is undefined for negative char values.
std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// The RFC 3986 scheme shape: a letter, then letters, digits, '+', '-' or '.'.
bool isSchemeName(std::string_view text) {
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text.front())) != 0 &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' ||
                      c == '.';
           });
}

// The scheme the text starts with, written as "scheme://"; nothing when it has none.
std::optional<std::string> leadingScheme(std::string_view text) {
    const auto separator = text.find(schemeSeparator);
    if (separator == std::string_view::npos || !isSchemeName(text.substr(0, separator))) {
        return std::nullopt;
    }
    return lowered(text.substr(0, separator));
}

// The host of an address written without a scheme: what comes before the path, the query or
// the fragment, without user information and port; an IPv6 literal without its brackets.
std::string_view hostWithoutScheme(std::string_view text) {
    // Example: "user@[::1]:8080/v1" gives the authority "user@[::1]:8080", then "[::1]:8080", then
    // "::1"; an unclosed bracket gives an empty host, which is not loopback.
    auto authority = text.substr(0, text.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        return close == std::string_view::npos ? std::string_view{}
                                               : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool isLoopbackIPv4(std::string_view host) {
    int parts = 0;
    int first = -1;
    while (!host.empty()) {
        const auto dot = host.find('.');
        const auto part = host.substr(0, dot);
        int value = -1;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || error != std::errc() ||
            end != part.data() + part.size() || value > 255) {
            return false;
        }
        first = parts == 0 ? value : first;
        ++parts;
        host = dot == std::string_view::npos ? std::string_view{} : host.substr(dot + 1);
        if (dot != std::string_view::npos && host.empty()) {
            return false;
        }
    }
    return parts == 4 && first == 127;
}

// The URL without an endpoint path pasted after the base; query and fragment stay.
std::string withoutPastedEndpoint(const std::string& text) {
    const auto pathEnd = std::min(text.find_first_of("?#"), text.size());
    const std::string_view head = std::string_view(text).substr(0, pathEnd);
    for (const auto endpoint : pastedEndpoints) {
        if (head.ends_with(endpoint)) {
            return std::string(head.substr(0, head.size() - endpoint.size())) +
                   text.substr(pathEnd);
        }
    }
    return text;
}

CustomBaseURL::Reading parsed(const std::string& text) {
    auto url = Url::parse(withoutPastedEndpoint(text));
    if (!url) {
        return {std::nullopt, std::string(CustomBaseURL::notAnAddress)};
    }
    return {std::move(url), std::nullopt};
}

} // namespace

CustomBaseURL::Reading CustomBaseURL::read(std::string_view typed) {
    const std::string text = Text::trimmed(typed);
    if (text.empty()) {
        return {};
    }
    if (const auto scheme = leadingScheme(text)) {
        // Any other scheme gets the scheme message, not the address one.
        if (*scheme != "http" && *scheme != "https") {
            return {std::nullopt, std::string(needsScheme)};
        }
        return parsed(text);
    }
    // A remote host typed without a scheme is refused rather than guessed to be https.
    if (!isLoopbackHost(hostWithoutScheme(text))) {
        return {std::nullopt, std::string(needsScheme)};
    }
    return parsed("http://" + text);
}

bool CustomBaseURL::isLoopbackHost(std::string_view host) {
    // Case is ignored, and a trailing root dot is allowed on the localhost names; "::1" matches
    // only in that exact form.
    const std::string name = lowered(host);
    if (name == "localhost" || name == "localhost." || name.ends_with(".localhost") ||
        name.ends_with(".localhost.")) {
        return true;
    }
    return name == "::1" || isLoopbackIPv4(name);
}

} // namespace quorvane
