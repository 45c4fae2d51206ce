/*
 * Supplies the soft variant of ButtonStyle. Each metric comes in a regular and a small form, and
 * isSmall() picks between them. The label is medium weight in the primary colour. The background
 * is the regular material fill, edged inside with a faint one-pixel rim of that same primary
 * colour. A press scales the button down slightly, and scaleSpring() names the spring that scale
 * moves by.
 */
#include "ui/kit/SoftButtonStyle.h"

#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/ShapePainter.h"

namespace quorvane {

namespace {

using Metrics = DesignMetrics::SoftButton;

} // namespace

QSizeF SoftButtonStyle::sizeFor(const QSizeF& labelSize) const {
    const qreal x = isSmall() ? Metrics::smallHorizontalPadding : Metrics::horizontalPadding;
    const qreal y = isSmall() ? Metrics::smallVerticalPadding : Metrics::verticalPadding;
    // Padding is added on both sides. For example, a 100 by 16 label with padding 12 and 4 gives a
    // 124 by 24 button.
    return {labelSize.width() + 2 * x, labelSize.height() + 2 * y};
}

QFont SoftButtonStyle::labelFont() const {
    return DesignFonts::system(isSmall() ? smallLabelSize : 13, QFont::Medium);
}

QColor SoftButtonStyle::labelColor(ColorScheme::Scheme scheme) const {
    return DesignColors::primary(scheme);
}

qreal SoftButtonStyle::scale(const State& state) const {
    return state.pressed ? 0.97 : 1.0;
}

const Spring& SoftButtonStyle::scaleSpring() const {
    return DesignSprings::snappy;
}

void SoftButtonStyle::paintBackground(QPainter& painter, const QRectF& rect,
                                      ColorScheme::Scheme scheme, const State&) const {
    const qreal radius = cornerRadius(rect);
    ShapePainter::fillRoundedRect(painter, rect, radius, DesignColors::regularMaterial(scheme));
    // The rim is twice as opaque in the dark scheme. Any other scheme gets the lighter value.
    const qreal rimOpacity = scheme == ColorScheme::Scheme::dark ? 0.16 : 0.08;
    ShapePainter::strokeRoundedRectInside(
        painter, rect, radius, DesignColors::withOpacity(DesignColors::primary(scheme), rimOpacity),
        1);
}

// The rect is ignored, so the radius depends only on the size variant.
qreal SoftButtonStyle::cornerRadius(const QRectF&) const {
    return isSmall() ? Metrics::smallCornerRadius : Metrics::cornerRadius;
}

} // namespace quorvane
