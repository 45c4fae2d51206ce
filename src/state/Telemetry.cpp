/*
 * Chooses where crash and error reports go, and starts or skips reporting on two conditions: the
 * user has opted in, and a DSN can be found. The DSN comes from the environment first, then a
 * bundled plist, then the application's info values. Options go out with no personal data, no
 * tracing, and the crash folder under the user's state home. startTelemetry must run before
 * reportPendingCrashes, which sends nothing unless the SDK is enabled, but deletes records unsent
 * when opt-in is off. captureTelemetryMessage and sentryDSNHost check the DSN again on every call.
 */
#include "Telemetry.h"

#include "engine/Log.h"
#include "platform/appinfo/ApplicationInfo.h"
#include "platform/appinfo/PropertyList.h"
#include "platform/crashreport/CrashHandler.h"
#include "platform/crashreport/CrashRecord.h"
#include "platform/crashreport/SentryDsn.h"
#include "platform/crashreport/SentrySDK.h"
#include "platform/files/UserDirectories.h"

#include <cstdlib>

namespace quorvane {

namespace {

std::optional<std::string> dsnFromResource(const ApplicationInfo& info) {
    // A missing resource file, an unreadable dictionary, or an empty value all give nothing, so
    // the caller falls back to the info value.
    const auto file = info.pathForResource("Sentry", "plist");
    if (!file) {
        return std::nullopt;
    }
    const auto list = PropertyList::readDictionary(*file);
    if (!list) {
        return std::nullopt;
    }
    auto dsn = list->string("SENTRY_DSN");
    if (!dsn || dsn->empty()) {
        return std::nullopt;
    }
    return dsn;
}

bool hasDSN(const std::optional<std::string>& dsn) {
    return dsn && !dsn->empty();
}

} // namespace

std::optional<std::string> resolveSentryDSN() {
    // A variable that is set but empty counts as unset and falls through to the resource file.
    if (const char* environment = std::getenv("SENTRY_DSN");
        environment && environment[0] != '\0') {
        return std::string(environment);
    }
    const ApplicationInfo info;
    if (auto dsn = dsnFromResource(info)) {
        return dsn;
    }
    // This value may itself be empty; callers check it with hasDSN rather than trusting it.
    return info.infoValue("SENTRY_DSN");
}

void startTelemetry() {
    if (!telemetryOptedIn) {
        Log::app().log("Telemetry: opt-in OFF — disabled (privacy-first default)");
        return;
    }
    const auto dsn = resolveSentryDSN();
    // hasDSN only checks that the string is non-empty; whether it is a valid DSN is known only
    // after start, from isEnabled.
    if (!hasDSN(dsn)) {
        Log::app().log("Telemetry: no SENTRY_DSN — disabled (privacy-first default)");
        return;
    }
    SentrySDK::start([&dsn](SentryOptions& options) { configureSentryOptions(options, *dsn); });
    if (!SentrySDK::isEnabled()) {
        Log::app().error("Telemetry: SENTRY_DSN is not a valid DSN — disabled");
        return;
    }
    Log::app().log("Telemetry: Sentry started (DSN-gated)");
}

void configureSentryOptions(SentryOptions& options, const std::string& dsn) {
    options.dsn = dsn;
    options.debug = false;
    options.sendDefaultPii = false;
    options.tracesSampleRate = 0.0;
    // Without a folder of the user's own, crashes are not recorded at all.
    options.crashDirectory = crashRecordDirectory().value_or(std::filesystem::path());
    // Passed as a pointer to the flag rather than a copy of its value, so a later change to the
    // flag can be read through it.
    options.crashConsent = &telemetryOptedIn;
}

std::optional<std::filesystem::path> crashRecordDirectory() {
    const auto state = UserDirectories::stateHome();
    if (!state) {
        return std::nullopt;
    }
    // The same folder is where crashes are written (configureSentryOptions) and where
    // reportPendingCrashes sends or discards them.
    return *state / "Quorvane";
}

void reportPendingCrashes() {
    const auto directory = crashRecordDirectory();
    if (!directory) {
        return;
    }
    if (!telemetryOptedIn) {
        // discardAll returns how many records it removed; the log line is written only when there
        // were some.
        if (const auto deleted = CrashRecord::discardAll(*directory); deleted > 0) {
            Log::app().log("Telemetry: opt-in OFF — {} crash record(s) deleted unsent", deleted);
        }
        return;
    }
    if (!SentrySDK::isEnabled()) {
        return;
    }
    if (const auto queued = SentrySDK::sendRecordedCrashes(); queued > 0) {
        Log::app().log("Telemetry: reporting {} crash(es) of an earlier run", queued);
    }
}

void catchUpWithLoadedLibraries() {
    CrashHandler::refreshImages();
}

std::optional<std::string> captureTelemetryMessage(const std::string& message) {
    // The DSN is resolved again on each call, so an empty or missing one stops the capture before
    // the SDK is asked.
    if (!telemetryOptedIn || !hasDSN(resolveSentryDSN())) {
        return std::nullopt;
    }
    auto eventId = SentrySDK::capture(message);
    // The empty identifier means no client took the event (a DSN that does
    // not parse, or reporting never started): nothing was captured.
    if (eventId == SentrySDK::emptyEventId) {
        return std::nullopt;
    }
    return eventId;
}

std::optional<std::string> sentryDSNHost() {
    const auto dsn = resolveSentryDSN();
    if (!hasDSN(dsn)) {
        return std::nullopt;
    }
    const auto parsed = SentryDsn::parse(*dsn);
    // A DSN can be present and still not parse; then no host is given.
    if (!parsed) {
        return std::nullopt;
    }
    return parsed->host();
}

} // namespace quorvane
