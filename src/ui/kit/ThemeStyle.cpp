/*
 * Wraps Fusion in a QProxyStyle and lets Fusion draw every complex control first. Scroll bars then
 * get their groove and handle repainted in the colours of the scheme the widget sits in.
 * drawComplexControl() calls paintScrollBar() only after the base drawing, so the new paint lies
 * on top of Fusion's.
 */
#include "ui/kit/ThemeStyle.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace quorvane {

namespace {

// The handle sits inside the track with this much of the track showing around it.
constexpr qreal handleInset = 2;

} // namespace

// Fusion is the base style, so everything not overridden here is drawn by Fusion.
ThemeStyle::ThemeStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    // With a null option or painter the overpaint is skipped, and Fusion's picture stays.
    if (control == CC_ScrollBar && option != nullptr && painter != nullptr) {
        paintScrollBar(*option, *painter, widget);
    }
}

// Fusion has drawn the arrows, the track and the handle; the track and the handle are painted
// over in the colours of the window's scheme.
void ThemeStyle::paintScrollBar(const QStyleOptionComplex& option, QPainter& painter,
                                const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(&option);
    if (bar == nullptr) {
        return;
    }
    // Without a widget, the scheme is judged from the option's palette.
    const ColorScheme::Scheme scheme =
        widget != nullptr ? ColorScheme::of(widget) : ColorScheme::fromPalette(option.palette);
    const QRect groove = subControlRect(CC_ScrollBar, bar, SC_ScrollBarGroove, widget);
    const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    // The painter is saved and later restored, so the antialiasing hint set here does not carry
    // into the caller's drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(groove, DesignColors::scrollBarGroove(scheme));
    // With an empty range (maximum not above minimum) or an empty handle rect, only the groove is
    // filled.
    if (!handle.isEmpty() && bar->maximum > bar->minimum) {
        // Hover and press count only while the handle itself is the active part. Either one
        // selects the same highlighted colour.
        const bool hovered = option.state.testFlag(State_MouseOver) &&
                             option.activeSubControls.testFlag(SC_ScrollBarSlider);
        const bool pressed = option.state.testFlag(State_Sunken) &&
                             option.activeSubControls.testFlag(SC_ScrollBarSlider);
        const QRectF shape =
            QRectF(handle).adjusted(handleInset, handleInset, -handleInset, -handleInset);
        // Half the shorter side gives fully round ends. For example, a 10 by 40 handle inset to 6
        // by 36 gets a radius of 3.
        const qreal radius = std::min(shape.width(), shape.height()) / 2;
        QPainterPath path;
        path.addRoundedRect(shape, radius, radius);
        painter.fillPath(path, DesignColors::scrollBarHandle(scheme, hovered || pressed));
    }
    painter.restore();
}

} // namespace quorvane
