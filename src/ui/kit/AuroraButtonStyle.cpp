/*
 * Draws the primary gradient button with a fixed height. Its width is either fixed or fitted to
 * the label plus padding on each side. The small control size switches the height, padding, label
 * size and corner radius together.
 */
#include "ui/kit/AuroraButtonStyle.h"

#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignGradients.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/ShapePainter.h"

namespace quorvane {

namespace {

using Metrics = DesignMetrics::AuroraButton;

} // namespace

AuroraButtonStyle::AuroraButtonStyle(std::optional<qreal> width)
    : width_(width) {}

QSizeF AuroraButtonStyle::sizeFor(const QSizeF& labelSize) const {
    const qreal h = isSmall() ? Metrics::smallHeight : Metrics::height;
    // A fixed width ignores the label. Otherwise a label 60 wide becomes 60 plus twice the
    // horizontal padding.
    if (width_) {
        return {*width_, h};
    }
    return {labelSize.width() +
                2 * (isSmall() ? Metrics::smallHorizontalPadding : Metrics::horizontalPadding),
            h};
}

QFont AuroraButtonStyle::labelFont() const {
    // 13 points at the regular size, or the shared small label size of 11.
    return DesignFonts::system(isSmall() ? smallLabelSize : 13, QFont::DemiBold);
}

QColor AuroraButtonStyle::labelColor(ColorScheme::Scheme) const {
    return DesignColors::white();
}

qreal AuroraButtonStyle::scale(const State& state) const {
    // Pressing shrinks the button to 96%, and the press spring animates the change.
    return state.pressed ? 0.96 : 1.0;
}

const Spring& AuroraButtonStyle::scaleSpring() const {
    return DesignSprings::press;
}

void AuroraButtonStyle::paintBackground(QPainter& painter, const QRectF& rect,
                                        ColorScheme::Scheme scheme, const State&) const {
    ShapePainter::fillRoundedRect(painter, rect, cornerRadius(rect),
                                  DesignGradients::primary(rect, scheme));
}

qreal AuroraButtonStyle::cornerRadius(const QRectF&) const {
    return isSmall() ? Metrics::smallCornerRadius : Metrics::cornerRadius;
}

bool AuroraButtonStyle::isFilledWithAccent() const {
    // The background is the gradient itself, so this style reports itself as filled with the
    // accent.
    return true;
}

} // namespace quorvane
