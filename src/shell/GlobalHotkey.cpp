#include "GlobalHotkey.h"

#include "platform/task/MainQueue.h"

#include <utility>

namespace quorvane {

GlobalHotkey::GlobalHotkey(HotkeyEventManager& eventManager, MainQueue& mainQueue,
                           std::function<void()> onPressed)
    : eventManager_(eventManager)
    , mainQueue_(mainQueue)
    , onPressed_(std::make_shared<std::function<void()>>(std::move(onPressed))) {
    eventManager_.setRegistrationObserver(
        [this](EventHotKeyRef ref, HotkeyStatus status) { registrationAnswered(ref, status); });
}

GlobalHotkey::~GlobalHotkey() {
    eventManager_.setRegistrationObserver({});
    unregister();
}

void GlobalHotkey::setOnPressed(std::function<void()> onPressed) {
    *onPressed_ = std::move(onPressed);
}

void GlobalHotkey::setOnOutcome(std::function<void(Outcome)> onOutcome) {
    onOutcome_ = std::move(onOutcome);
}

void GlobalHotkey::registerHotkey(std::uint32_t keyCode, std::uint32_t modifiers) {
    unregister();
    // A combination that cannot be had leaves the application running without a hot key, and
    // the references stay as the event manager left them.
    eventManager_.installEventHandler(&GlobalHotkey::handlePress, this, handlerRef_);
    const auto status =
        eventManager_.registerEventHotKey(keyCode, modifiers, hotKeyID, 0, hotKeyRef_);
    switch (status) {
    case HotkeyStatus::noError:
        // A service that answers later tells the outcome through the observer.
        if (!eventManager_.confirmsLater()) {
            tell(Outcome::registered);
        }
        return;
    case HotkeyStatus::hotKeyExists:
        tell(Outcome::inUse);
        return;
    default:
        tell(Outcome::unavailable);
        return;
    }
}

// Only the answer for the current registration counts; one for a combination replaced since is
// old news.
void GlobalHotkey::registrationAnswered(EventHotKeyRef ref, HotkeyStatus status) const {
    if (!hotKeyRef_ || *hotKeyRef_ != ref) {
        return;
    }
    tell(status == HotkeyStatus::noError ? Outcome::registered : Outcome::inUse);
}

void GlobalHotkey::tell(Outcome outcome) const {
    if (onOutcome_) {
        onOutcome_(outcome);
    }
}

void GlobalHotkey::unregister() {
    if (hotKeyRef_) {
        eventManager_.unregisterEventHotKey(*hotKeyRef_);
        hotKeyRef_.reset();
    }
    if (handlerRef_) {
        eventManager_.removeEventHandler(*handlerRef_);
        handlerRef_.reset();
    }
}

HotkeyStatus GlobalHotkey::handlePress(const HotKeyPressedEvent&, void* userData) {
    if (userData == nullptr) {
        return HotkeyStatus::noError;
    }
    auto* self = static_cast<GlobalHotkey*>(userData);
    self->mainQueue_.post([onPressed = self->onPressed_] {
        // A copy, so that an action which replaces onPressed does not destroy itself mid-call.
        const auto action = *onPressed;
        if (action) {
            action();
        }
    });
    return HotkeyStatus::noError;
}

} // namespace quorvane
