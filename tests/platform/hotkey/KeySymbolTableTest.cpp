/*
 * Checks the static tables that turn virtual key codes and modifier bit masks into X11 keysyms,
 * keysym names, X11 modifier masks and portal trigger strings. A parameterised suite pushes single
 * rows through keysym and keysymName. The other tests sweep codes 0 to 127 for duplicate keysyms,
 * check that unmapped codes give neither a keysym nor a trigger, and check that triggers list
 * modifiers in a fixed order.
 */
#include "platform/hotkey/KeySymbolTable.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <set>

namespace quorvane {
namespace {

// The name must equal keysymName's result exactly, so it is the X11 spelling, e.g. "bracketleft"
// rather than the bracket character.
struct KeyRow {
    std::uint32_t virtualKeyCode;
    std::uint32_t keysym;
    const char* name;
};

class KeySymbolTableRows : public testing::TestWithParam<KeyRow> {};

TEST_P(KeySymbolTableRows, MapsVirtualKeyToKeysymAndName) {
    const auto row = GetParam();
    EXPECT_EQ(KeySymbolTable::keysym(row.virtualKeyCode), row.keysym);
    EXPECT_EQ(KeySymbolTable::keysymName(row.virtualKeyCode), row.name);
}

// The irregular corners of the virtual numbering: digits 5/6 and 7/9 are out of order, Return
// and keypad Enter differ, Delete is backspace while 117 is forward delete, F-keys scatter.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeySymbolTableRows,
    testing::Values(KeyRow{0, XK_a, "a"}, KeyRow{14, XK_e, "e"}, KeyRow{22, XK_6, "6"},
                    KeyRow{23, XK_5, "5"}, KeyRow{25, XK_9, "9"}, KeyRow{26, XK_7, "7"},
                    KeyRow{29, XK_0, "0"}, KeyRow{33, XK_bracketleft, "bracketleft"},
                    KeyRow{43, XK_comma, "comma"}, KeyRow{41, XK_semicolon, "semicolon"},
                    KeyRow{36, XK_Return, "Return"}, KeyRow{76, XK_KP_Enter, "KP_Enter"},
                    KeyRow{48, XK_Tab, "Tab"}, KeyRow{49, XK_space, "space"},
                    KeyRow{51, XK_BackSpace, "BackSpace"}, KeyRow{117, XK_Delete, "Delete"},
                    KeyRow{53, XK_Escape, "Escape"}, KeyRow{123, XK_Left, "Left"},
                    KeyRow{126, XK_Up, "Up"}, KeyRow{122, XK_F1, "F1"}, KeyRow{96, XK_F5, "F5"},
                    KeyRow{111, XK_F12, "F12"}, KeyRow{114, XK_Insert, "Insert"},
                    KeyRow{115, XK_Home, "Home"}, KeyRow{119, XK_End, "End"},
                    KeyRow{116, XK_Prior, "Prior"}, KeyRow{121, XK_Next, "Next"},
                    KeyRow{80, XK_F19, "F19"}, KeyRow{90, XK_F20, "F20"}));

// Code 200 lies past the 0–127 range the uniqueness sweep covers. portalTrigger must also come
// back empty for these codes even with a modifier bit set, so a key without a keysym never yields
// a trigger.
TEST(KeySymbolTable, KeysWithoutAnXKeyHaveNoKeysym) {
    for (const std::uint32_t code : {10u, 52u, 54u, 55u, 200u}) {
        EXPECT_FALSE(KeySymbolTable::keysym(code)) << code;
        EXPECT_FALSE(KeySymbolTable::portalTrigger(code, 0x0100)) << code;
    }
}

// A shared keysym would make two virtual keys indistinguishable once translated; the floor of 70
// keeps the sweep from passing on a nearly empty table.
TEST(KeySymbolTable, NoTwoVirtualKeysShareAKeysym) {
    std::set<std::uint32_t> seen;
    for (std::uint32_t code = 0; code < 128; ++code) {
        if (const auto keysym = KeySymbolTable::keysym(code)) {
            EXPECT_TRUE(seen.insert(*keysym).second) << "key code " << code;
        }
    }
    EXPECT_GE(seen.size(), 70u);
}

TEST(KeySymbolTable, ModifiersMapOntoTheirXCounterparts) {
    struct Case {
        std::uint32_t carbon;
        std::uint16_t x11;
    };
    // 0x1B00 is 0x1000|0x0800|0x0200|0x0100, all four mapped bits, so it must equal
    // x11Significant; in the last row only 0x0200 is one of those four, so only Shift survives.
    const Case cases[] = {
        {0, 0},
        {0x0100, KeySymbolTable::x11Control},
        {0x0200, KeySymbolTable::x11Shift},
        {0x0800, KeySymbolTable::x11Mod1},
        {0x1000, KeySymbolTable::x11Mod4},
        {0x0300, KeySymbolTable::x11Control | KeySymbolTable::x11Shift},
        {0x1B00, KeySymbolTable::x11Significant},
        // Caps Lock and other bits are not part of a combination.
        {0x0400 | 0x0080 | 0x0200, KeySymbolTable::x11Shift},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeySymbolTable::x11ModifierMask(c.carbon), c.x11) << std::hex << c.carbon;
    }
}

// The order is CTRL, ALT, SHIFT, LOGO, then the keysym name: 0x1B00 on code 33 gives
// "CTRL+ALT+SHIFT+LOGO+bracketleft", and with no modifier bits the trigger is the bare name "F5".
TEST(KeySymbolTable, PortalTriggerNamesModifiersInOneOrder) {
    EXPECT_EQ(KeySymbolTable::portalTrigger(14, 0x0300), "CTRL+SHIFT+e");
    EXPECT_EQ(KeySymbolTable::portalTrigger(49, 0x1800), "ALT+LOGO+space");
    EXPECT_EQ(KeySymbolTable::portalTrigger(33, 0x1B00), "CTRL+ALT+SHIFT+LOGO+bracketleft");
    EXPECT_EQ(KeySymbolTable::portalTrigger(96, 0), "F5");
}

} // namespace
} // namespace quorvane
