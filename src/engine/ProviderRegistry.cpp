/*
 * Turns a provider ID into a newly built provider, and asks the resolvers afresh on every call.
 * appleFoundation is built with no arguments, and anthropic gets the config, the key and the
 * session. Every other ID gets an OpenAICompatibleProvider, which for custom also receives the
 * problem found in the typed base URL.
 */
#include "ProviderRegistry.h"

#include "AnthropicProvider.h"
#include "AppleFoundationProvider.h"
#include "CustomBaseURL.h"
#include "OpenAICompatibleProvider.h"
#include "platform/http/HttpSession.h"

namespace quorvane {

ProviderRegistry::ProviderRegistry(KeyResolver keyResolver, BaseURLResolver customBaseURLResolver)
    : ProviderRegistry(std::move(keyResolver), std::move(customBaseURLResolver),
                       HttpSession::shared()) {}

ProviderRegistry::ProviderRegistry(KeyResolver keyResolver, BaseURLResolver customBaseURLResolver,
                                   HttpSession& session)
    : keyResolver_(std::move(keyResolver))
    , customBaseURLResolver_(std::move(customBaseURLResolver))
    , session_(session) {}

// With no resolver set, or a resolver that returns nothing, this gives an empty Reading; otherwise
// the typed text goes through CustomBaseURL::read.
CustomBaseURL::Reading ProviderRegistry::customBaseURL() const {
    if (!customBaseURLResolver_) {
        return {};
    }
    const auto typed = customBaseURLResolver_();
    return typed ? CustomBaseURL::read(*typed) : CustomBaseURL::Reading{};
}

// Unlike provider(), this keeps only the reading's URL and drops its problem.
ProviderConfig ProviderRegistry::resolvedConfig(ProviderID id) const {
    ProviderConfig config = ProviderConfig::config(id);
    if (id == ProviderID::custom) {
        config.baseURL = customBaseURL().url;
    }
    return config;
}

std::unique_ptr<EnhancementProvider> ProviderRegistry::provider(ProviderID id) const {
    if (id == ProviderID::appleFoundation) {
        return std::make_unique<AppleFoundationProvider>();
    }
    ProviderConfig config = ProviderConfig::config(id);
    std::optional<std::string> endpointProblem;
    if (id == ProviderID::custom) {
        auto reading = customBaseURL();
        config.baseURL = std::move(reading.url);
        endpointProblem = std::move(reading.problem);
    }
    // Reached for every ID except appleFoundation, which returned above. A missing resolver means
    // no key.
    std::optional<std::string> key = keyResolver_ ? keyResolver_(id) : std::nullopt;
    if (id == ProviderID::anthropic) {
        return std::make_unique<AnthropicProvider>(config, std::move(key), session_);
    }
    return std::make_unique<OpenAICompatibleProvider>(config, std::move(key), session_,
                                                      std::move(endpointProblem));
}

} // namespace quorvane
