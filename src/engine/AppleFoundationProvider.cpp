/*
 * Adapts the system's on-device language model to the provider interface. enhance checks the stop
 * token, confirms the default model is available, opens a new session seeded with the system
 * prompt, asks it about the user text and returns the trimmed reply. Model failures become
 * provider errors, while a cancellation passes through unchanged. The stop token is checked again
 * after the answer, so a reply that arrives after a stop is dropped. The model argument is
 * ignored, and fetchModels returns the fixed list the provider was built with, so no network is
 * involved.
 */
#include "AppleFoundationProvider.h"

#include "Log.h"
#include "ProviderError.h"
#include "Text.h"
#include "platform/ondevice/GenerationError.h"
#include "platform/ondevice/SystemLanguageModel.h"
#include "platform/task/CancellationError.h"

namespace quorvane {

namespace {

// The three known reasons each get their own error; other, and any value not listed, fall out of
// the switch into the generic unavailable error.
ProviderError unavailableError(ModelAvailability::UnavailableReason reason) {
    switch (reason) {
    case ModelAvailability::UnavailableReason::deviceNotEligible:
        return ProviderError::deviceNotEligible();
    case ModelAvailability::UnavailableReason::appleIntelligenceNotEnabled:
        return ProviderError::appleIntelligenceNotEnabled();
    case ModelAvailability::UnavailableReason::modelNotReady:
        return ProviderError::modelNotReady();
    case ModelAvailability::UnavailableReason::other:
        break;
    }
    return ProviderError::providerUnavailable("On-device model unavailable.");
}

// A character count for the log lines, not a byte count.
long characters(const std::string& text) {
    return static_cast<long>(Text::characterCount(text));
}

void throwIfStopped(const std::stop_token& stop) {
    if (stop.stop_requested()) {
        throw CancellationError();
    }
}

// Asks the model and turns its failures into provider errors; a cancellation
// passes through untouched so that it is never shown as a failure.
std::string respond(LanguageModelSession& session, const std::string& prompt,
                    const std::stop_token& stop) {
    try {
        return session.respond(prompt, GenerationOptions{}, stop);
    } catch (const CancellationError&) {
        throw;
    } catch (const GenerationError& error) {
        Log::provider().error("FM GenerationError: {}", error.localizedDescription());
        // Only an overflowing context window has its own error; every other generation failure
        // carries the model's description.
        if (error.kind() == GenerationError::Case::exceededContextWindowSize) {
            throw ProviderError::contextLimitExceeded();
        }
        throw ProviderError::sessionFailure(error.localizedDescription());
    } catch (const std::exception& error) {
        Log::provider().error("FM unexpected error: {}", error.what());
        throw ProviderError::sessionFailure(error.what());
    } catch (...) {
        Log::provider().error("FM unexpected error: {}", "unknown error");
        throw ProviderError::sessionFailure("unknown error");
    }
}

} // namespace

AppleFoundationProvider::AppleFoundationProvider()
    : DescribedProvider(ProviderID::appleFoundation, "Apple Foundation Models", {"on-device"},
                        false) {}

bool AppleFoundationProvider::isAvailable() {
    return SystemLanguageModel::defaultModel()->availability().isAvailable();
}

std::string AppleFoundationProvider::enhance(const std::string& system, const std::string& user,
                                             const std::string& /*model*/, std::stop_token stop) {
    // Checked before any model work starts.
    throwIfStopped(stop);
    const auto model = SystemLanguageModel::defaultModel();
    // Availability is asked again on each call rather than relying on an earlier isAvailable, and
    // the reason picks the error.
    if (const auto availability = model->availability(); !availability.isAvailable()) {
        throw unavailableError(availability.reason());
    }
    Log::provider().debug("FM: availability OK, creating session");
    // A new session on each call, so no earlier exchange is carried over.
    const auto session = model->makeSession(system);
    Log::provider().debug("FM: calling respond(to:) [{} chars]", characters(user));
    const std::string content = respond(*session, user, stop);
    throwIfStopped(stop);
    Log::provider().debug("FM: respond returned [{} chars]", characters(content));
    std::string reply = Text::trimmed(content);
    // A reply of only white space counts as empty.
    if (reply.empty()) {
        throw ProviderError::emptyResponse();
    }
    return reply;
}

std::vector<std::string> AppleFoundationProvider::fetchModels(std::stop_token /*stop*/) {
    return availableModels();
}

} // namespace quorvane
