// The custom provider's base URL as people type it, read the same way by the request and by the
// windows that ask for it: surrounding white space trimmed, a local server's address without a
// scheme taken as plain http ("localhost:1234/v1", as local model servers print it), and the
// endpoint path that is often pasted along with the base ("…/v1/chat/completions") cut off.
#pragma once

#include "platform/http/Url.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

class CustomBaseURL {
public:
    static constexpr std::string_view needsScheme =
        "The base URL must start with http:// or https://.";
    static constexpr std::string_view notAnAddress = "The base URL is not a valid web address.";

    // What the typed text reads as: a URL, or a problem to tell the user. Neither for blank text,
    // which is no base URL at all.
    struct Reading {
        std::optional<Url> url;
        std::optional<std::string> problem;

        bool operator==(const Reading&) const = default;
    };

    static Reading read(std::string_view typed);

    // localhost (and names under it), 127.0.0.0/8 and ::1; an IPv6 literal without its brackets.
    static bool isLoopbackHost(std::string_view host);
};

} // namespace quorvane
