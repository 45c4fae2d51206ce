/*
 * Describes a round icon button for ButtonStyle. Every label gets the same square, and it is
 * painted as a translucent material disc with a one-point rim in the primary colour. The disc's
 * opacity and the button's scale follow the hover and press state.
 */
#include "ui/kit/CircleIconButtonStyle.h"

#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/ShapePainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvane {

// The label size is ignored, so every button is a diameter-by-diameter square.
QSizeF CircleIconButtonStyle::sizeFor(const QSizeF&) const {
    return {diameter, diameter};
}

// 5% growth of a 32-point disc needs 0.8 points a side.
qreal CircleIconButtonStyle::paintMargin() const {
    return 1;
}

QFont CircleIconButtonStyle::labelFont() const {
    return DesignFonts::system(13, QFont::Medium);
}

QColor CircleIconButtonStyle::labelColor(ColorScheme::Scheme scheme) const {
    return DesignColors::secondary(scheme);
}

// Pressed takes precedence over hovered, so a button that is both shrinks to 0.95 rather than
// growing to 1.05.
qreal CircleIconButtonStyle::scale(const State& state) const {
    if (state.pressed) {
        return 0.95;
    }
    return state.hovered ? 1.05 : 1.0;
}

const Spring& CircleIconButtonStyle::scaleSpring() const {
    return DesignSprings::snappy;
}

qreal CircleIconButtonStyle::discOpacity(const State& state) const {
    return (state.hovered || state.pressed) ? 1.0 : 0.85;
}

void CircleIconButtonStyle::paintBackground(QPainter& painter, const QRectF& rect,
                                            ColorScheme::Scheme scheme, const State& state) const {
    painter.save();
    // Multiplying keeps any opacity the painter already carries. Save and restore limit the disc
    // opacity to the fill, so the rim is not dimmed by it.
    painter.setOpacity(painter.opacity() * discOpacity(state));
    ShapePainter::fillCircle(painter, rect, DesignColors::regularMaterial(scheme));
    painter.restore();
    // withOpacity multiplies this into primary's own alpha of 217. In the dark scheme that gives
    // 217 × 0.12 ≈ 26.
    const qreal rimOpacity = scheme == ColorScheme::Scheme::dark ? 0.12 : 0.07;
    ShapePainter::strokeCircleInside(
        painter, rect, DesignColors::withOpacity(DesignColors::primary(scheme), rimOpacity), 1);
}

// Half the shorter side, so the 32-point square gets a radius of 16 and its shape is a full
// circle.
qreal CircleIconButtonStyle::cornerRadius(const QRectF& rect) const {
    return std::min(rect.width(), rect.height()) / 2;
}

} // namespace quorvane
