#include "ui/kit/AccessibleRole.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace quorvane {

namespace {

constexpr const char* roleProperty = "quorvane.accessibleRole";
constexpr const char* expandedProperty = "quorvane.accessibleExpanded";

// A widget's own interface with the role it was given; a button keeps its checked state and
// the action that presses it.
class KitAccessible : public QAccessibleWidget {
public:
    KitAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State current = QAccessibleWidget::state();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget())) {
            current.checkable = button->isCheckable();
            current.checked = button->isChecked();
        }
        const QVariant expanded = widget()->property(expandedProperty);
        if (expanded.isValid()) {
            current.expandable = true;
            current.expanded = expanded.toBool();
            current.collapsed = !expanded.toBool();
        }
        return current;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (qobject_cast<const QAbstractButton*>(widget()) != nullptr) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& action) override {
        auto* button = qobject_cast<QAbstractButton*>(widget());
        if (button != nullptr && action == pressAction()) {
            button->animateClick();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* kitAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    const QVariant role = widget->property(roleProperty);
    if (!role.isValid()) {
        return nullptr;
    }
    return new KitAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void AccessibleRole::set(QWidget& widget, QAccessible::Role role) {
    // Once per process; a factory that finds no role of ours leaves the widget to Qt.
    static const bool installed = [] {
        QAccessible::installFactory(&kitAccessible);
        return true;
    }();
    (void)installed;
    widget.setProperty(roleProperty, static_cast<int>(role));
    // A change made before (the first text set on a button) has Qt make and keep its own.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget);
    if (made != nullptr && dynamic_cast<KitAccessible*>(made) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void AccessibleRole::setExpandable(QWidget& widget, bool expanded) {
    const QVariant before = widget.property(expandedProperty);
    widget.setProperty(expandedProperty, expanded);
    if (before.isValid() && before.toBool() == expanded) {
        return;
    }
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(&widget, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace quorvane
