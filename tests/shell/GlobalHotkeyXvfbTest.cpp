// The global hot key against a real X server: a private Xvfb started by this process, Qt on the
// xcb platform, key presses sent through XTEST with xdotool (which goes through grabs the way a
// keyboard does), and a second X client of the test's own to compete for combinations.
#include "engine/Log.h"
#include "harness/ChildProcess.h"
#include "harness/XvfbDisplay.h"
#include "platform/hotkey/KeySymbolTable.h"
#include "platform/hotkey/X11HotkeyEventManager.h"
#include "platform/hotkey/X11KeyboardMapping.h"
#include "platform/task/QtMainQueue.h"
#include "shell/GlobalHotkey.h"
#include "support/QtWaitUntil.h"
#include "support/TemporaryHome.h"

#include <X11/keysym.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <spdlog/sinks/null_sink.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quorvane {
namespace {

using test::run;

// Set once in main, before any test runs. When not empty, SetUp skips every test and TearDown does
// nothing, since neither Xvfb nor the QGuiApplication was made.
std::string skipReason;

// Another application on the same display.
class OtherClient {
public:
    // A null display name makes xcb use DISPLAY, so this is a separate client on the same server
    // as the application. The root window comes from the first screen.
    OtherClient()
        : connection_(xcb_connect(nullptr, nullptr))
        , root_(xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root) {}
    ~OtherClient() { xcb_disconnect(connection_); }

    // Whether the server granted the grab; BadAccess means someone else holds it.
    bool grab(std::uint8_t keycode, std::uint16_t modifiers) {
        // The checked request makes xcb_request_check wait for the server's verdict. Only whether
        // an error came back is used.
        auto* error = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

    void ungrabAll() {
        // X releases only this connection's own grabs, so the application's grabs stay.
        xcb_ungrab_key(connection_, XCB_GRAB_ANY, root_, XCB_MOD_MASK_ANY);
        // The ungrab is unchecked and buffered; a GetInputFocus round trip makes sure the server
        // has handled it before the method returns.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    bool receivedKeyPress() {
        // Takes events until the first key press. Events after that one stay queued for the next
        // call.
        while (auto* event = xcb_poll_for_event(connection_)) {
            const bool press = (event->response_type & 0x7f) == XCB_KEY_PRESS;
            std::free(event);
            if (press) {
                return true;
            }
        }
        return false;
    }

    // Moves the keysyms of one key onto a key that has none, as a layout switch would.
    void moveKey(std::uint8_t from, std::uint8_t to) {
        const auto* setup = xcb_get_setup(connection_);
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        auto* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
        const auto width = reply->keysyms_per_keycode;
        const auto* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        // Copies the row of `from`: `width` keysyms starting at (from - min_keycode) * width. With
        // min 8, width 7 and from 26, that is entries 126 to 132.
        std::vector<xcb_keysym_t> moved(keysyms + (from - setup->min_keycode) * width,
                                        keysyms + (from - setup->min_keycode + 1) * width);
        std::free(reply);
        const std::vector<xcb_keysym_t> empty(width, 0);
        // The new key gets the keysyms before the old key is blanked. Each change makes the server
        // send MappingNotify to its clients.
        xcb_change_keyboard_mapping(connection_, 1, to, width, moved.data());
        xcb_change_keyboard_mapping(connection_, 1, from, width, empty.data());
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // A key code with no keysyms at all.
    std::uint8_t unusedKeycode() {
        const auto* setup = xcb_get_setup(connection_);
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        auto* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
        const auto width = reply->keysyms_per_keycode;
        const auto* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        std::uint8_t found = 0;
        // Scans from the highest key code down and stops at the first row of all zeros. Index 0,
        // the lowest key code, is never checked. With min 8 and count 248, the first key tried is
        // 255. A result of 0 means none was found.
        for (int key = count - 1; key > 0 && found == 0; --key) {
            bool blank = true;
            for (int level = 0; level < width; ++level) {
                blank = blank && keysyms[key * width + level] == 0;
            }
            if (blank) {
                found = static_cast<std::uint8_t>(setup->min_keycode + key);
            }
        }
        std::free(reply);
        return found;
    }

    std::uint8_t keycode(std::uint32_t keysym) {
        const auto* setup = xcb_get_setup(connection_);
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        auto* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
        const auto* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        const X11KeyboardMapping mapping(
            setup->min_keycode, reply->keysyms_per_keycode,
            {keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply)});
        std::free(reply);
        // 0 when no key carries the keysym.
        return mapping.keycode(keysym).value_or(0);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

// Key numbers in the form registerHotkey takes; the tests press e, d and p for them.
constexpr std::uint32_t keyE = 14;
constexpr std::uint32_t keyD = 2;
constexpr std::uint32_t keyP = 35;
// Modifier value the tests press as ctrl+shift.
constexpr std::uint32_t commandShift = 0x0300;
// The same combination as X modifier bits, so the other client can grab exactly what the
// application grabs.
constexpr std::uint16_t controlShift = KeySymbolTable::x11Control | KeySymbolTable::x11Shift;

class GlobalHotkeyXvfbTest : public testing::Test {
protected:
    void SetUp() override {
        if (!skipReason.empty()) {
            GTEST_SKIP() << skipReason;
        }
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr);
        // The manager works on Qt's own xcb connection, so its grabs belong to the application
        // under test.
        manager = std::make_unique<X11HotkeyEventManager>(x11->connection());
        queue = std::make_unique<QtMainQueue>();
        // Made after manager and queue, which it takes by reference. The action only counts
        // presses.
        hotkey = std::make_unique<GlobalHotkey>(*manager, *queue, [this] { ++presses; });
    }

    void TearDown() override {
        if (!skipReason.empty()) {
            return;
        }
        // The hotkey goes before the manager it refers to. Settling afterwards lets events still
        // in flight be handled before the next test builds new objects.
        hotkey.reset();
        manager.reset();
        settle();
    }

    // xdotool key sends press and release. An ASSERT failing here returns only from this helper,
    // not from the test.
    static void press(const std::string& keys) { ASSERT_EQ(run({"xdotool", "key", keys}), 0); }

    // Events from the X server and the posted presses, until the condition holds; the bound is
    // only there so that a broken build fails instead of hanging.
    static testing::AssertionResult waitFor(const std::function<bool()>& done) {
        return test::qtWaitUntil(done);
    }

    // Long enough for a stray press that would arrive to arrive; only ever used to make sure
    // something does NOT happen.
    static void settle() {
        QElapsedTimer timer;
        timer.start();
        // 300 ms in total, handling events for up to 20 ms at a time.
        while (timer.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    std::unique_ptr<X11HotkeyEventManager> manager;
    std::unique_ptr<QtMainQueue> queue;
    std::unique_ptr<GlobalHotkey> hotkey;
    int presses = 0;
};

TEST_F(GlobalHotkeyXvfbTest, FiresOncePerPressWhateverTheLocks) {
    hotkey->registerHotkey(keyE, commandShift);

    press("ctrl+shift+e");
    ASSERT_TRUE(waitFor([&] { return presses == 1; }));
    // Num Lock on, then Caps Lock on as well, then Num Lock off: four lock states, each changing
    // the modifier bits the server reports.
    press("Num_Lock");
    press("ctrl+shift+e");
    ASSERT_TRUE(waitFor([&] { return presses == 2; }));
    press("Caps_Lock");
    press("ctrl+shift+e");
    ASSERT_TRUE(waitFor([&] { return presses == 3; }));
    press("Num_Lock");
    press("ctrl+shift+e");
    ASSERT_TRUE(waitFor([&] { return presses == 4; }));
    // Caps Lock off again, so the display's lock state does not carry over to later tests.
    press("Caps_Lock");

    // Other modifiers, or none, are other combinations.
    press("e");
    press("ctrl+e");
    press("ctrl+shift+alt+e");
    // None of these three may fire, so the test waits the fixed time and then counts.
    settle();
    EXPECT_EQ(presses, 4);
}

TEST_F(GlobalHotkeyXvfbTest, OptionAndControlAreAltAndSuper) {
    // Pressed below as super+alt+p.
    hotkey->registerHotkey(keyP, 0x1800);
    press("super+alt+p");
    EXPECT_TRUE(waitFor([&] { return presses == 1; }));
}

TEST_F(GlobalHotkeyXvfbTest, AHeldKeyFiresOnceDespiteAutoRepeat) {
    hotkey->registerHotkey(keyE, commandShift);
    // Holding for 1.5 s lets the server's auto-repeat send more presses of e. e is released before
    // ctrl+shift.
    ASSERT_EQ(run({"xdotool", "keydown", "ctrl+shift+e", "sleep", "1.5", "keyup", "e", "keyup",
                   "ctrl+shift"}),
              0);
    // At least one, so a burst of repeats would still end the wait; after settling it must be
    // exactly one.
    ASSERT_TRUE(waitFor([&] { return presses >= 1; }));
    settle();
    EXPECT_EQ(presses, 1);

    // After a real release, a new press fires again.
    press("ctrl+shift+e");
    EXPECT_TRUE(waitFor([&] { return presses == 2; }));
}

TEST_F(GlobalHotkeyXvfbTest, RegisteringASecondCombinationReleasesTheFirst) {
    hotkey->registerHotkey(keyE, commandShift);
    hotkey->registerHotkey(keyD, commandShift);

    press("ctrl+shift+e");
    press("ctrl+shift+d");
    // Both keys were pressed; after settling, only one press may have counted.
    ASSERT_TRUE(waitFor([&] { return presses >= 1; }));
    settle();
    EXPECT_EQ(presses, 1);

    // Every lock variant of the first combination is free for others again.
    OtherClient other;
    const auto e = other.keycode(XK_e);
    // Each mix of Lock (0x02) and Mod2 (0x10) with ctrl+shift.
    for (const std::uint16_t locks : {0, 0x10, 0x02, 0x12}) {
        EXPECT_TRUE(other.grab(e, controlShift | locks)) << locks;
    }
    // The second combination is still held by the application, so the server refuses it.
    EXPECT_FALSE(other.grab(other.keycode(XK_d), controlShift));
}

TEST_F(GlobalHotkeyXvfbTest, UnregisterStopsThePressesAndFreesTheCombination) {
    hotkey->registerHotkey(keyE, commandShift);
    press("ctrl+shift+e");
    ASSERT_TRUE(waitFor([&] { return presses == 1; }));

    hotkey->unregister();
    OtherClient other;
    // Granted only if the application let go of the combination.
    EXPECT_TRUE(other.grab(other.keycode(XK_e), controlShift));
    // Released again, so the next press goes to no one; a press that is counted would mean the
    // application still listens.
    other.ungrabAll();
    press("ctrl+shift+e");
    settle();
    EXPECT_EQ(presses, 1);
}

TEST_F(GlobalHotkeyXvfbTest, ANewActionTakesEffectWithoutRegisteringAgain) {
    hotkey->registerHotkey(keyE, commandShift);
    press("ctrl+shift+e");
    ASSERT_TRUE(waitFor([&] { return presses == 1; }));

    int replacement = 0;
    // The callback is swapped while the grab stays; the old counter must stay at 1.
    hotkey->setOnPressed([&] { ++replacement; });
    press("ctrl+shift+e");
    ASSERT_TRUE(waitFor([&] { return replacement == 1; }));
    EXPECT_EQ(presses, 1);
}

TEST_F(GlobalHotkeyXvfbTest, FollowsTheKeyToItsNewKeyCodeWhenTheMappingChanges) {
    hotkey->registerHotkey(keyE, commandShift);
    OtherClient other;
    const auto oldE = other.keycode(XK_e);
    // The test needs a free key code to move e onto.
    const auto newE = other.unusedKeycode();
    ASSERT_NE(newE, 0);
    other.moveKey(oldE, newE);
    ASSERT_EQ(other.keycode(XK_e), newE);

    // Once the application has seen the change, the grab sits on the new key and the old one is
    // free.
    ASSERT_TRUE(waitFor([&] { return other.grab(oldE, controlShift); }));
    // Refused because the application now holds the new key.
    EXPECT_FALSE(other.grab(newE, controlShift));
    press("ctrl+shift+e");
    EXPECT_TRUE(waitFor([&] { return presses == 1; }));
    // The grab is dropped and e moved back, so later tests on this display find the keyboard as
    // before.
    other.ungrabAll();
    other.moveKey(newE, oldE);
}

TEST_F(GlobalHotkeyXvfbTest, ACombinationHeldByAnotherClientFailsAndTheApplicationGoesOn) {
    OtherClient other;
    const auto e = other.keycode(XK_e);
    // The plain ctrl+shift variant is taken first, so the application's attempt fails.
    ASSERT_TRUE(other.grab(e, controlShift));

    std::optional<EventHotKeyRef> ref;
    // The manager is called directly to see the refusal status and that no ref is handed back.
    EXPECT_EQ(manager->registerEventHotKey(keyE, commandShift, {1, 2}, 0, ref),
              HotkeyStatus::hotKeyExists);
    EXPECT_FALSE(ref);
    // The variants that were granted before the refusal are not kept.
    EXPECT_TRUE(other.grab(e, controlShift | KeySymbolTable::x11Mod2));

    std::vector<GlobalHotkey::Outcome> outcomes;
    hotkey->setOnOutcome([&](GlobalHotkey::Outcome outcome) { outcomes.push_back(outcome); });
    hotkey->registerHotkey(keyE, commandShift);
    // The outcome is reported during the registerHotkey call itself.
    EXPECT_EQ(outcomes, std::vector{GlobalHotkey::Outcome::inUse});
    press("ctrl+shift+e");
    // The other client holds the grab, so the press goes to it and not to the application.
    ASSERT_TRUE(waitFor([&] { return other.receivedKeyPress(); }));
    settle();
    EXPECT_EQ(presses, 0);

    // A refusal does not stop the application from registering a different combination.
    hotkey->registerHotkey(keyD, commandShift);
    EXPECT_EQ(outcomes.back(), GlobalHotkey::Outcome::registered);
    press("ctrl+shift+d");
    EXPECT_TRUE(waitFor([&] { return presses == 1; }));

    // Once the other application lets go, the next attempt has it.
    other.ungrabAll();
    hotkey->registerHotkey(keyE, commandShift);
    EXPECT_EQ(outcomes.back(), GlobalHotkey::Outcome::registered);
    press("ctrl+shift+e");
    EXPECT_TRUE(waitFor([&] { return presses == 2; }));
}

} // namespace
} // namespace quorvane

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    // Listing tests needs neither Xvfb nor Qt.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    quorvane::test::TemporaryHome home;
    // Log output goes to a sink that discards it.
    quorvane::Log::redirect(std::make_shared<spdlog::sinks::null_sink_mt>());

    // The display must stay alive through every test run below.
    quorvane::test::XvfbDisplay display;
    // An empty string means the server and xdotool are ready.
    quorvane::skipReason = display.startWithXdotool();
    if (!quorvane::skipReason.empty()) {
        return RUN_ALL_TESTS();
    }
    // Overwrites any platform the environment chose: SetUp needs the QX11Application interface,
    // which only xcb gives.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Made after DISPLAY points at the private server, and alive while the tests run.
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
