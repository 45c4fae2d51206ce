/*
 * Turns the login autostart entry on or off and reads back whether it is registered.
 */
#include "LaunchAtLoginService.h"

#include "engine/Log.h"
#include "platform/autostart/AutostartEntry.h"

#include <exception>

namespace quorvane {

bool LaunchAtLoginService::setEnabled(bool enabled) const {
    const AutostartEntry entry;
    try {
        if (enabled) {
            entry.registerEntry();
        } else {
            entry.unregisterEntry();
        }
    } catch (const std::exception& error) {
        Log::app().error("LaunchAtLogin toggle failed: {}", error.what());
    }
    // The state is read back after the attempt, so a failure that is only logged reports the entry
    // as it stands.
    return entry.isEnabled();
}

bool LaunchAtLoginService::isEnabled() const {
    return AutostartEntry().isEnabled();
}

} // namespace quorvane
