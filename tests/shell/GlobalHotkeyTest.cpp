/*
 * Drives GlobalHotkey against a fake hotkey service and a main queue that runs nothing until the
 * test drains it. FakeEventManager records each registration in a map keyed by the reference
 * number it hands out, and its press() dispatches the stored hot key id through a
 * HotkeyHandlerList to whatever handler GlobalHotkey installed. A press therefore only schedules
 * work on the ManualMainQueue, and each test follows the same order: register, press, then drain()
 * to run the scheduled actions and count them. The fake's refuseWith, answersLater and observer
 * fields let tests choose what the service answers and when.
 */
#include "shell/GlobalHotkey.h"

#include "platform/hotkey/HotkeyHandlerList.h"
#include "support/ManualMainQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace quorvane {
namespace {

// An event manager that remembers registrations and lets the test press them.
class FakeEventManager final : public HotkeyEventManager {
public:
    struct Registration {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        EventHotKeyID id;
    };

    // Any status other than noError makes registerEventHotKey return it without recording
    // anything.
    HotkeyStatus refuseWith = HotkeyStatus::noError;
    // Like the portal: the outcome of a registration comes later, through the observer.
    bool answersLater = false;
    RegistrationObserver observer;
    // Keyed by the reference number handed out in registerEventHotKey. Unregistering erases the
    // entry, so stale references are refused.
    std::map<std::uint64_t, Registration> registrations;
    // Counts live handlers, so tests can check that re-registering reuses one and unregistering
    // removes it.
    int installedHandlers = 0;

    void setRegistrationObserver(RegistrationObserver newObserver) override {
        observer = std::move(newObserver);
    }
    bool confirmsLater() const override { return answersLater; }

    HotkeyStatus installEventHandler(EventHandlerProc handler, void* userData,
                                     std::optional<EventHandlerRef>& outRef) override {
        // The handler list gives the reference that later removal and dispatch go through.
        outRef = handlers_.add(handler, userData);
        ++installedHandlers;
        return HotkeyStatus::noError;
    }

    HotkeyStatus registerEventHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                     EventHotKeyID id, std::uint32_t,
                                     std::optional<EventHotKeyRef>& outRef) override {
        if (refuseWith != HotkeyStatus::noError) {
            return refuseWith;
        }
        registrations[next_] = {keyCode, modifiers, id};
        // References start at 1 and only increase, so a replaced registration's number is never
        // reused.
        outRef = EventHotKeyRef{next_++};
        return HotkeyStatus::noError;
    }

    HotkeyStatus unregisterEventHotKey(EventHotKeyRef ref) override {
        // erase returns 1 or 0, so a reference removed earlier, or never given, reports
        // invalidReference.
        return registrations.erase(static_cast<std::uint64_t>(ref))
                   ? HotkeyStatus::noError
                   : HotkeyStatus::invalidReference;
    }

    HotkeyStatus removeEventHandler(EventHandlerRef ref) override {
        if (!handlers_.remove(ref)) {
            return HotkeyStatus::invalidReference;
        }
        --installedHandlers;
        return HotkeyStatus::noError;
    }

    // What the X server or portal would do: a press of a registered combination.
    void press(std::uint32_t keyCode, std::uint32_t modifiers) {
        // Only the first matching registration is dispatched. A combination that is not registered
        // does nothing.
        for (const auto& [ref, r] : registrations) {
            if (r.keyCode == keyCode && r.modifiers == modifiers) {
                handlers_.dispatch({r.id});
                return;
            }
        }
    }

private:
    HotkeyHandlerList handlers_;
    std::uint64_t next_ = 1;
};

class GlobalHotkeyTest : public testing::Test {
protected:
    FakeEventManager manager;
    test::ManualMainQueue queue;
    int presses = 0;
};

TEST_F(GlobalHotkeyTest, RegistersUnderItsFixedIdentifierAndRunsOnPressedOnTheMainQueue) {
    // The action runs through the queue, so presses counts only the actions that have been
    // drained.
    GlobalHotkey hotkey(manager, queue, [this] { ++presses; });
    hotkey.registerHotkey(14, 0x0300);

    ASSERT_EQ(manager.registrations.size(), 1u);
    const auto& registration = manager.registrations.begin()->second;
    EXPECT_EQ(registration.keyCode, 14u);
    EXPECT_EQ(registration.modifiers, 0x0300u);
    // The identifier is fixed: the same pair for every registration.
    EXPECT_EQ(registration.id, (EventHotKeyID{0x51525654, 1}));

    // A press only schedules; the busy main thread runs each one once it is free.
    manager.press(14, 0x0300);
    manager.press(14, 0x0300);
    EXPECT_EQ(presses, 0);
    // drain returns how many scheduled tasks ran, here one for each press.
    EXPECT_EQ(queue.drain(), 2);
    EXPECT_EQ(presses, 2);
}

TEST_F(GlobalHotkeyTest, RegisteringAgainLeavesOnlyTheNewCombination) {
    GlobalHotkey hotkey(manager, queue, [this] { ++presses; });
    hotkey.registerHotkey(14, 0x0300);
    hotkey.registerHotkey(35, 0x1800);

    // Registering again leaves one registration and one handler, so the old combination no longer
    // fires.
    EXPECT_EQ(manager.registrations.size(), 1u);
    EXPECT_EQ(manager.installedHandlers, 1);
    manager.press(14, 0x0300);
    queue.drain();
    EXPECT_EQ(presses, 0);
    manager.press(35, 0x1800);
    queue.drain();
    EXPECT_EQ(presses, 1);
}

TEST_F(GlobalHotkeyTest, UnregisterRemovesEverythingAndIsSafeWhenNothingIsRegistered) {
    GlobalHotkey hotkey(manager, queue, [this] { ++presses; });
    // Unregistering with nothing registered changes nothing and installs no handler.
    hotkey.unregister();
    EXPECT_FALSE(hotkey.isHandlerInstalled());

    hotkey.registerHotkey(14, 0x0300);
    hotkey.unregister();
    hotkey.unregister();
    EXPECT_TRUE(manager.registrations.empty());
    EXPECT_EQ(manager.installedHandlers, 0);
    manager.press(14, 0x0300);
    // With nothing registered, the press finds no match and schedules nothing.
    EXPECT_EQ(queue.drain(), 0);
}

TEST_F(GlobalHotkeyTest, OnPressedIsReadWhenThePressIsHandled) {
    // Without an action, a press runs a no-op.
    GlobalHotkey hotkey(manager, queue);
    hotkey.registerHotkey(14, 0x0300);
    manager.press(14, 0x0300);
    queue.drain(); // the initial no-op

    hotkey.setOnPressed([this] { ++presses; });
    manager.press(14, 0x0300);
    queue.drain();
    EXPECT_EQ(presses, 1);

    // A press already scheduled sees the action set before it runs.
    manager.press(14, 0x0300);
    int later = 0;
    hotkey.setOnPressed([&] { ++later; });
    queue.drain();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(later, 1);
}

TEST_F(GlobalHotkeyTest, AnActionMayReplaceItselfWhileRunning) {
    GlobalHotkey hotkey(manager, queue);
    int second = 0;
    // The captured shared_ptr keeps marker alive for the rest of the call even after setOnPressed
    // replaces this lambda.
    hotkey.setOnPressed([&, marker = std::make_shared<int>(7)] {
        hotkey.setOnPressed([&] { ++second; });
        presses += *marker; // still alive although replaced
    });
    hotkey.registerHotkey(14, 0x0300);
    manager.press(14, 0x0300);
    manager.press(14, 0x0300);
    // The first press runs the original action, adding 7 and installing the new one. The second
    // press runs the new one once.
    queue.drain();
    EXPECT_EQ(presses, 7);
    EXPECT_EQ(second, 1);
}

TEST_F(GlobalHotkeyTest, ARefusedCombinationDoesNotFireAndDoesNotThrow) {
    // A refused registration records nothing. After registering again succeeds, only one handler
    // exists in total.
    manager.refuseWith = HotkeyStatus::hotKeyExists;
    GlobalHotkey hotkey(manager, queue, [this] { ++presses; });
    EXPECT_NO_THROW(hotkey.registerHotkey(14, 0x0300));
    EXPECT_TRUE(manager.registrations.empty());

    // Once the combination is free again, registering works as usual.
    manager.refuseWith = HotkeyStatus::noError;
    hotkey.registerHotkey(14, 0x0300);
    manager.press(14, 0x0300);
    queue.drain();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(manager.installedHandlers, 1);
}

// What became of each registration, told at once by the X server's kind of service.
TEST_F(GlobalHotkeyTest, TellsTheOutcomeOfEachRegistration) {
    using Outcome = GlobalHotkey::Outcome;
    GlobalHotkey hotkey(manager, queue);
    std::vector<Outcome> outcomes;
    hotkey.setOnOutcome([&](Outcome outcome) { outcomes.push_back(outcome); });
    // The service answers at once here, so each registerHotkey call reports its outcome during the
    // call. Both an invalid combination and an unavailable service map to unavailable.
    const std::pair<HotkeyStatus, Outcome> rows[] = {
        {HotkeyStatus::noError, Outcome::registered},
        {HotkeyStatus::hotKeyExists, Outcome::inUse},
        {HotkeyStatus::hotKeyInvalid, Outcome::unavailable},
        {HotkeyStatus::unavailable, Outcome::unavailable},
    };
    for (const auto& [status, outcome] : rows) {
        manager.refuseWith = status;
        hotkey.registerHotkey(14, 0x0300);
        ASSERT_FALSE(outcomes.empty());
        EXPECT_EQ(outcomes.back(), outcome);
    }
    EXPECT_EQ(outcomes.size(), 4u);
    hotkey.unregister();
    EXPECT_EQ(outcomes.size(), 4u) << "unregistering is no outcome";
}

// A service that answers later: its word for the current registration is the outcome, and a word
// about a combination replaced since is not.
TEST_F(GlobalHotkeyTest, ALaterAnswerCountsOnlyForTheCurrentRegistration) {
    using Outcome = GlobalHotkey::Outcome;
    manager.answersLater = true;
    std::vector<Outcome> outcomes;
    {
        GlobalHotkey hotkey(manager, queue);
        hotkey.setOnOutcome([&](Outcome outcome) { outcomes.push_back(outcome); });
        hotkey.registerHotkey(14, 0x0300);
        // After the second registration the first is erased, so begin() then holds the second
        // registration's reference.
        const auto first = EventHotKeyRef{manager.registrations.begin()->first};
        EXPECT_TRUE(outcomes.empty()) << "nothing is known before the service answers";

        hotkey.registerHotkey(35, 0x1800);
        const auto second = EventHotKeyRef{manager.registrations.begin()->first};
        // An answer about the replaced registration is ignored. Both answers about the current one
        // are reported, in the order they arrive.
        manager.observer(first, HotkeyStatus::hotKeyExists);
        EXPECT_TRUE(outcomes.empty());
        manager.observer(second, HotkeyStatus::hotKeyExists);
        manager.observer(second, HotkeyStatus::noError);
        EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::inUse, Outcome::registered}));
    }
    // Destroying the hot key clears the observer it set, so later answers reach nothing.
    EXPECT_FALSE(manager.observer) << "a hot key that is gone hears nothing more";
}

TEST_F(GlobalHotkeyTest, DestructionUnregistersAndAPendingPressStillRunsSafely) {
    {
        GlobalHotkey hotkey(manager, queue, [this] { ++presses; });
        hotkey.registerHotkey(14, 0x0300);
        // The press is scheduled before destruction, and the destructor unregisters and removes
        // the handler.
        manager.press(14, 0x0300);
    }
    EXPECT_TRUE(manager.registrations.empty());
    EXPECT_EQ(manager.installedHandlers, 0);
    // The scheduled task still runs after the hot key is gone and calls the action once.
    queue.drain();
    EXPECT_EQ(presses, 1);
}

} // namespace
} // namespace quorvane
