/*
 * Sends each spdlog record to the systemd journal as one entry, with its message flattened to a
 * single line by LogRecordText::oneLine. The entry's priority comes from the record's level, and
 * the subsystem and category fields are fixed when the sink is constructed. isReachable only
 * checks that the journal's socket exists.
 */
#include "JournalSink.h"

#include "LogRecordText.h"

#include <syslog.h>
#include <systemd/sd-journal.h>

#include <filesystem>
#include <string_view>

namespace quorvane {

namespace {

int priority(spdlog::level::level_enum level) {
    switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug:
        return LOG_DEBUG;
    case spdlog::level::info:
        // Info records go to the journal as notice. Any level not listed, such as off, falls to
        // info.
        return LOG_NOTICE;
    case spdlog::level::warn:
        return LOG_WARNING;
    case spdlog::level::err:
        return LOG_ERR;
    case spdlog::level::critical:
        return LOG_CRIT;
    default:
        return LOG_INFO;
    }
}

} // namespace

JournalSink::JournalSink(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem))
    , category_(std::move(category)) {}

bool JournalSink::isReachable() {
    std::error_code ignored;
    return std::filesystem::exists("/run/systemd/journal/socket", ignored);
}

void JournalSink::sink_it_(const spdlog::details::log_msg& message) {
    const std::string text =
        LogRecordText::oneLine(std::string_view(message.payload.data(), message.payload.size()));
    // The %.*s bound takes the length from text.size(). The nullptr ends sd_journal_send's
    // variadic field list.
    sd_journal_send("MESSAGE=%.*s", static_cast<int>(text.size()), text.data(), "PRIORITY=%i",
                    priority(message.level), "SYSLOG_IDENTIFIER=quorvane", "QUORVANE_SUBSYSTEM=%s",
                    subsystem_.c_str(), "QUORVANE_CATEGORY=%s", category_.c_str(), nullptr);
}

} // namespace quorvane
