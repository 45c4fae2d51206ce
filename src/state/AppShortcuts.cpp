/*
 * Encodes and decodes the six in-app shortcuts as one JSON object keyed by the names in
 * memberNames. Each value is delegated to HotkeyConfig's own encoding, and shortcut() maps an
 * action to its field. Encoding and decoding walk memberNames in the same order.
 */
#include "AppShortcuts.h"

#include "platform/defaults/StoredJson.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace quorvane {
namespace {

// JSON member names; these are the field names, not the actions' display labels.
constexpr std::array<std::pair<AppShortcutAction, const char*>, 6> memberNames{{
    {AppShortcutAction::enhance, "enhance"},
    {AppShortcutAction::regenerate, "regenerate"},
    {AppShortcutAction::backToDraft, "backToDraft"},
    {AppShortcutAction::clear, "clear"},
    {AppShortcutAction::history, "history"},
    {AppShortcutAction::settings, "settings"},
}};

} // namespace

const HotkeyConfig& AppShortcuts::shortcut(AppShortcutAction action) const {
    switch (action) {
    case AppShortcutAction::enhance:
        return enhance;
    case AppShortcutAction::regenerate:
        return regenerate;
    case AppShortcutAction::backToDraft:
        return backToDraft;
    case AppShortcutAction::clear:
        return clear;
    case AppShortcutAction::history:
        return history;
    case AppShortcutAction::settings:
        return settings;
    }
    // Reached only for a value outside the enum's listed cases.
    return enhance;
}

HotkeyConfig& AppShortcuts::shortcut(AppShortcutAction action) {
    // The non-const overload reuses the const switch; the const_cast returns a field of a
    // non-const object.
    return const_cast<HotkeyConfig&>(std::as_const(*this).shortcut(action));
}

std::optional<std::string> AppShortcuts::encoded() const {
    // Each member is already a complete JSON object, so the outer object is spliced together.
    std::string json = "{";
    for (const auto& [action, name] : memberNames) {
        const auto member = shortcut(action).encoded();
        if (!member) {
            // One member that fails to encode fails the whole object.
            return std::nullopt;
        }
        // A size above 1 means a member already follows the opening brace, so a comma goes first.
        if (json.size() > 1) {
            json += ',';
        }
        json += '"';
        json += name;
        json += "\":";
        json += *member;
    }
    return json + "}";
}

std::optional<AppShortcuts> AppShortcuts::decoded(std::string_view json) {
    const auto object = StoredJson::parse(json).value;
    if (!object.is_object()) {
        return std::nullopt;
    }
    AppShortcuts result;
    for (const auto& [action, name] : memberNames) {
        const auto member = object.find(name);
        // A missing member, or one that fails to decode, rejects the whole object; extra members
        // are ignored.
        if (member == object.end()) {
            return std::nullopt;
        }
        // The member is re-serialised so that HotkeyConfig parses it with its own decoder.
        const auto config = HotkeyConfig::decoded(member->dump());
        if (!config) {
            return std::nullopt;
        }
        result.shortcut(action) = *config;
    }
    return result;
}

} // namespace quorvane
