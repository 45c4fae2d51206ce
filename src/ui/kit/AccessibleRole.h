// The role a screen reader gives a kit control where Qt's guess from its class is wrong: the
// segments of a picker are radio buttons rather than check boxes, the "Advanced" disclosure
// says whether it is expanded, and a painted capsule of text is text.
#pragma once

#include <QAccessible>

class QWidget;

namespace quorvane {

class AccessibleRole {
public:
    // Where the widget is made, before an assistive tool has met it.
    static void set(QWidget& widget, QAccessible::Role role);
    // A button that shows or hides more controls (the expanded state is read from it).
    static void setExpandable(QWidget& widget, bool expanded);
};

} // namespace quorvane
