/*
 * Builds a window's Tab order from its layouts and moves the focus along it. collect() walks the
 * widget tree depth first, taking each parent's children in layout order and then in stacking
 * order. It reads a placeholder as its content and skips that content where it really sits.
 * isTabStop() lets only one button of an exclusive group through. The order is rebuilt on each
 * call, so rows that came or went are seen at once.
 */
#include "ui/kit/KeyboardNavigation.h"

#include "ui/kit/ControlKeys.h"
#include "ui/kit/FocusRing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace quorvane {

namespace {

// Exclusive buttons (the theme's segments) are one choice: Tab stops at the one the arrows
// last moved to, else at the chosen one, and Qt takes Tab from the others.
const QAbstractButton* choiceStop(const QButtonGroup& group) {
    const QList<QAbstractButton*> buttons = group.buttons();
    for (const QAbstractButton* button : buttons) {
        if (button->hasFocus()) {
            return button;
        }
    }
    // With no button focused, the checked button is the stop; an exclusive group with nothing
    // checked falls back to its first button.
    if (group.checkedButton() != nullptr) {
        return group.checkedButton();
    }
    return buttons.isEmpty() ? nullptr : buttons.front();
}

bool isTabStop(const QWidget& widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    if (button != nullptr && button->group() != nullptr && button->group()->exclusive()) {
        return choiceStop(*button->group()) == button;
    }
    // A widget with a focus proxy hands its focus on, so it is not counted as a stop itself.
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.focusProxy() == nullptr;
}

void addLayoutWidgets(const QLayout& layout, std::vector<QWidget*>& into) {
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        // Spacers have neither a widget nor a layout and are passed over.
        if (QWidget* widget = item->widget()) {
            into.push_back(widget);
        } else if (const QLayout* nested = item->layout()) {
            addLayoutWidgets(*nested, into);
        }
    }
}

// The layout's widgets in its order, then those it does not place in stacking order. Windows
// of their own (menus, pop-ups) are not part of the reading.
std::vector<QWidget*> childrenInReadingOrder(const QWidget& parent) {
    std::vector<QWidget*> ordered;
    if (const QLayout* layout = parent.layout()) {
        addLayoutWidgets(*layout, ordered);
    }
    for (QObject* object : parent.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && std::find(ordered.begin(), ordered.end(), child) == ordered.end()) {
            ordered.push_back(child);
        }
    }
    std::erase_if(ordered, [](const QWidget* child) { return child->isWindow(); });
    return ordered;
}

constexpr const char* readsAsProperty = "quorvaneReadsAs";
constexpr const char* readElsewhereProperty = "quorvaneReadElsewhere";

void collect(const QWidget& parent, std::vector<QWidget*>& stops) {
    for (QWidget* child : childrenInReadingOrder(parent)) {
        if (child->property(readElsewhereProperty).toBool()) {
            continue;
        }
        // A placeholder is replaced by the widget it reads as, and the walk goes on into that
        // widget's children instead of the placeholder's.
        auto* content = qobject_cast<QWidget*>(child->property(readsAsProperty).value<QObject*>());
        QWidget* read = content != nullptr ? content : child;
        if (isTabStop(*read)) {
            stops.push_back(read);
        }
        // Descends even when the widget is no stop itself, so controls inside plain containers are
        // found; each stop comes before those inside it.
        collect(*read, stops);
    }
}

void equip(QWidget& control) {
    FocusRing::attach(control);
    // Every stop gets the ring, which attach() leaves off controls marked as drawing their own;
    // only buttons and combo boxes also get the kit's keys.
    if (qobject_cast<QAbstractButton*>(&control) != nullptr ||
        qobject_cast<QComboBox*>(&control) != nullptr) {
        ControlKeys::attach(control);
    }
}

} // namespace

std::vector<QWidget*> KeyboardNavigation::readingOrder(const QWidget& root) {
    std::vector<QWidget*> stops;
    collect(root, stops);
    return stops;
}

void KeyboardNavigation::readAt(QWidget& placeholder, QWidget& content) {
    placeholder.setProperty(readsAsProperty, QVariant::fromValue<QObject*>(&content));
    content.setProperty(readElsewhereProperty, true);
}

void KeyboardNavigation::apply(QWidget& root) {
    for (QWidget* stop : readingOrder(root)) {
        equip(*stop);
    }
}

bool KeyboardNavigation::focusNextPrevious(const QWidget& root, bool next) {
    std::vector<QWidget*> stops = readingOrder(root);
    // Hidden and disabled widgets stay in readingOrder() but cannot take the focus, so they are
    // dropped here.
    std::erase_if(stops,
                  [](const QWidget* stop) { return !stop->isVisible() || !stop->isEnabled(); });
    if (stops.empty()) {
        return false;
    }
    const QWidget* focused = QApplication::focusWidget();
    // The focus may sit inside a control, on an editor's viewport.
    const auto holder = std::find_if(stops.begin(), stops.end(), [&](const QWidget* stop) {
        return focused != nullptr && (stop == focused || stop->isAncestorOf(focused));
    });
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    // With the focus outside every stop, Tab starts at the first stop and Shift+Tab at the last.
    std::ptrdiff_t index = next ? 0 : count - 1;
    if (holder != stops.end()) {
        // Wraps around: with 5 stops and the focus in stop 4, next gives (4 + 1) % 5 = 0; with the
        // focus in stop 0, previous gives (0 + 4) % 5 = 4. Adding count - 1 rather than
        // subtracting 1 keeps the index from going negative.
        index = ((holder - stops.begin()) + (next ? 1 : count - 1)) % count;
    }
    stops[static_cast<std::size_t>(index)]->setFocus(next ? Qt::TabFocusReason
                                                          : Qt::BacktabFocusReason);
    return true;
}

} // namespace quorvane
