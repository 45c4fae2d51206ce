/*
 * Turns hotkey settings into labels, menu shortcuts and stored JSON, and back. Carbon modifier
 * bits are the stored form: fromEvent builds them from a key event's flags, and displayString and
 * keyboardShortcut turn them back into glyphs or event flags through the one row table. encoded
 * and decoded round-trip the three fields as a JSON object, and decoded rejects any field that is
 * missing, of the wrong type or out of range.
 */
#include "HotkeyConfig.h"

#include "UnicodeScalar.h"
#include "VirtualKey.h"
#include "platform/defaults/StoredJson.h"

#include <nlohmann/json.hpp>

#include <array>
#include <limits>
#include <utility>

namespace quorvane {
namespace {

using Json = nlohmann::ordered_json;

// Carbon modifier bits beside the event flags and glyphs they stand for, in display order.
struct ModifierRow {
    std::uint32_t carbon;
    std::uint64_t eventFlag;
    std::string_view glyph;
};

// The row order is the glyph order displayString writes, so shift and command with label "E" reads
// "⇧⌘E".
constexpr std::array<ModifierRow, 4> modifierRows{{
    {HotkeyConfig::controlModifier, ModifierFlag::control, "⌃"},
    {HotkeyConfig::optionModifier, ModifierFlag::option, "⌥"},
    {HotkeyConfig::shiftModifier, ModifierFlag::shift, "⇧"},
    {HotkeyConfig::commandModifier, ModifierFlag::command, "⌘"},
}};

// Accepts only integer members within the uint32 range: 4294967296 and -1 both give nothing, and
// so does 2.0, because a float is not an integer.
std::optional<std::uint32_t> uint32Member(const Json& object, const char* name) {
    const auto member = object.find(name);
    if (member == object.end() || !member->is_number_integer()) {
        return std::nullopt;
    }
    // Unsigned and signed JSON integers are read through their own 64-bit types, so a large
    // unsigned value is never misread as negative.
    if (member->is_number_unsigned()) {
        const auto value = member->get<std::uint64_t>();
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(value);
    }
    const auto value = member->get<std::int64_t>();
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

HotkeyConfig HotkeyConfig::defaultHotkey() {
    return {14, shiftModifier | commandModifier, "E"};
}

std::string HotkeyConfig::labelForKey(std::uint32_t keyCode,
                                      const std::optional<std::string>& characters) {
    // A label from the key table wins over the typed characters.
    if (const auto special = VirtualKey::specialKeyLabel(keyCode)) {
        return std::string(*special);
    }
    const auto scalar = characters ? UnicodeScalar::first(*characters) : std::nullopt;
    // Only a letter or digit becomes the label, uppercased. Anything else, or no characters, falls
    // back to the code, as in "Key 49".
    if (scalar && UnicodeScalar::isLetterOrNumber(*scalar)) {
        return UnicodeScalar::toUTF8(UnicodeScalar::uppercased(*scalar));
    }
    return "Key " + std::to_string(keyCode);
}

std::optional<HotkeyConfig> HotkeyConfig::fromEvent(const KeyEvent& event) {
    std::uint32_t modifiers = 0;
    for (const auto& row : modifierRows) {
        if (event.holds(row.eventFlag)) {
            modifiers |= row.carbon;
        }
    }
    // A key pressed with none of the four modifiers is not accepted as a hotkey.
    if (modifiers == 0) {
        return std::nullopt;
    }
    return HotkeyConfig{event.keyCode, modifiers,
                        labelForKey(event.keyCode, event.charactersIgnoringModifiers)};
}

std::string HotkeyConfig::displayString() const {
    std::string text;
    for (const auto& row : modifierRows) {
        if ((carbonModifiers & row.carbon) != 0) {
            text += row.glyph;
        }
    }
    return text + keyLabel;
}

// Nothing when the key code has no key equivalent, so no menu shortcut is shown for it.
std::optional<KeyboardShortcut> HotkeyConfig::keyboardShortcut() const {
    const auto key = VirtualKey::keyEquivalent(keyCode);
    if (!key) {
        return std::nullopt;
    }
    KeyboardShortcut shortcut{*key, 0};
    for (const auto& row : modifierRows) {
        if ((carbonModifiers & row.carbon) != 0) {
            shortcut.modifiers |= row.eventFlag;
        }
    }
    return shortcut;
}

// ordered_json keeps the members in the order written here. dump throws when keyLabel is not valid
// UTF-8, and that case gives nothing.
std::optional<std::string> HotkeyConfig::encoded() const {
    Json object;
    object["keyCode"] = keyCode;
    object["carbonModifiers"] = carbonModifiers;
    object["keyLabel"] = keyLabel;
    try {
        return object.dump();
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<HotkeyConfig> HotkeyConfig::decoded(std::string_view json) {
    const auto object = StoredJson::parse(json).value;
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto code = uint32Member(object, "keyCode");
    const auto modifiers = uint32Member(object, "carbonModifiers");
    const auto label = object.find("keyLabel");
    if (!code || !modifiers || label == object.end() || !label->is_string()) {
        return std::nullopt;
    }
    return HotkeyConfig{*code, *modifiers, label->get<std::string>()};
}

} // namespace quorvane
