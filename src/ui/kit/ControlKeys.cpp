/*
 * Adds Return, Enter and Down handling through an event filter object parented to the control. The
 * filter is owned by the control and goes away with it. On each key press it tests the control's
 * type in a fixed order: combo box, then tool button with a menu, then any button.
 */
#include "ui/kit/ControlKeys.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QToolButton>

namespace quorvane {

namespace {

bool withoutModifiers(const QKeyEvent& event) {
    // The keypad bit is masked out so the keypad Enter key, which carries it, still counts as
    // unmodified.
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool opensList(const QKeyEvent& event) {
    return ControlKeys::isActivation(event) ||
           (event.key() == Qt::Key_Down && withoutModifiers(event));
}

} // namespace

void ControlKeys::attach(QWidget& control) {
    // Only direct children are searched, so a filter attached to a child widget doesn't stop one
    // being added here.
    if (control.findChild<ControlKeys*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    new ControlKeys(control);
}

bool ControlKeys::isActivation(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           withoutModifiers(event);
}

ControlKeys::ControlKeys(QWidget& control)
    : QObject(&control) {
    control.installEventFilter(this);
}

bool ControlKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (auto* combo = qobject_cast<QComboBox*>(watched)) {
        // An editable combo box leaves these keys to its line edit.
        if (!opensList(key) || combo->isEditable()) {
            return false;
        }
        combo->showPopup();
        return true;
    }
    // QToolButton is also a QAbstractButton, so a tool button without a menu falls through and
    // clicks on Return or Enter.
    auto* tool = qobject_cast<QToolButton*>(watched);
    if (tool != nullptr && tool->menu() != nullptr && opensList(key)) {
        tool->showMenu();
        return true;
    }
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !isActivation(key)) {
        return false;
    }
    // A held key presses once.
    if (!key.isAutoRepeat()) {
        // Auto-repeated presses are still consumed below, so they don't reach the control either.
        button->animateClick();
    }
    return true;
}

} // namespace quorvane
