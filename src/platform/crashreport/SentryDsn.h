// A crash-report endpoint in the reporting service's DSN form,
// scheme://public_key[:secret]@host[:port][/path]/project_id.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

class SentryDsn {
public:
    // Nothing unless the text is an http or https DSN with a public key, a host
    // and a project (the last path segment). White space, a query or a
    // fragment make it invalid.
    static std::optional<SentryDsn> parse(std::string_view text);

    const std::string& scheme() const { return scheme_; }
    const std::string& publicKey() const { return publicKey_; }
    const std::optional<std::string>& secretKey() const { return secretKey_; }
    const std::string& host() const { return host_; }
    const std::optional<int>& port() const { return port_; }
    // The path before the project, "" or beginning with "/" and without a
    // trailing one.
    const std::string& path() const { return path_; }
    const std::string& projectId() const { return projectId_; }

    // scheme://host[:port][/path]/api/<project>/envelope/
    std::string envelopeEndpoint() const;
    // The X-Sentry-Auth header value for a client of this version.
    std::string authHeader(std::string_view clientVersion) const;

    bool operator==(const SentryDsn&) const = default;

private:
    SentryDsn() = default;

    std::string scheme_;
    std::string publicKey_;
    std::optional<std::string> secretKey_;
    std::string host_;
    std::optional<int> port_;
    std::string path_;
    std::string projectId_;
};

} // namespace quorvane
