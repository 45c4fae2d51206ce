/*
 * Draws the focus ring and hangs it on plain Qt controls. paint() strokes the ring, both for the
 * kit's controls and for paintOver(). attach() gives a control a FocusRing child whose event
 * filter lets the control paint first and then draws the ring over it while the control has focus.
 * Dynamic properties on the control mark one that draws its own ring or one that sits on the
 * accent colour.
 */
#include "ui/kit/FocusRing.h"

#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/ShapePainter.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::FocusRing;

constexpr const char* drawnByControl = "quorvane.focusRingDrawnByControl";
constexpr const char* onAccentColor = "quorvane.focusRingOnAccent";

} // namespace

void FocusRing::paint(QPainter& painter, const QRectF& outline, qreal cornerRadius,
                      ColorScheme::Scheme scheme, bool onAccent) {
    // Saved and restored so that the antialiasing set here does not leak into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    ShapePainter::strokeRoundedRectInside(painter, outline, cornerRadius,
                                          DesignColors::accent(scheme), Metrics::width);
    if (onAccent) {
        const qreal inset = Metrics::width;
        // The white line runs just inside the ring, with its radius shrunk by the same inset and
        // held at zero: with a width of 2, radius 6 becomes 4 and radius 1 becomes 0.
        ShapePainter::strokeRoundedRectInside(
            painter, outline.adjusted(inset, inset, -inset, -inset),
            std::max(0.0, cornerRadius - inset), DesignColors::white(), Metrics::separatorWidth);
    }
    painter.restore();
}

void FocusRing::attach(QWidget& control) {
    // A FocusRing is a direct child of the control, so finding one means attach() already ran, and
    // a second filter would paint the ring twice.
    if (isDrawnByControl(control) ||
        control.findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) {
        return;
    }
    new FocusRing(control);
}

void FocusRing::markDrawnByControl(QWidget& control) {
    control.setProperty(drawnByControl, true);
}

bool FocusRing::isDrawnByControl(const QWidget& control) {
    return control.property(drawnByControl).toBool();
}

void FocusRing::markOnAccent(QWidget& control) {
    control.setProperty(onAccentColor, true);
}

FocusRing::FocusRing(QWidget& control)
    : QObject(&control) {
    control.installEventFilter(this);
    control.update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr) {
        return false;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Repaints on every focus change so that the ring appears and disappears with the focus.
        control->update();
        return false;
    }
    if (event->type() != QEvent::Paint || !control->hasFocus()) {
        return false;
    }
    // The control paints first (event() is public on QObject), the ring goes over its edge.
    static_cast<QObject*>(control)->event(event);
    paintOver(*control);
    // True keeps Qt from delivering the paint to the control a second time, which would paint over
    // the ring.
    return true;
}

void FocusRing::paintOver(QWidget& control) const {
    QPainter painter(&control);
    // A chosen segment is filled with the accent colour.
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    const bool onAccent =
        control.property(onAccentColor).toBool() || (button != nullptr && button->isChecked());
    paint(painter, QRectF(control.rect()), Metrics::plainControlRadius, ColorScheme::of(&control),
          onAccent);
}

} // namespace quorvane
