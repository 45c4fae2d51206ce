/*
 * Paints the onboarding app tile: a rounded square with a soft drop shadow, a vertical gradient
 * and a white wand symbol in the middle. The widget is the tile's side plus the shadow's reach on
 * each edge, so the shadow is never clipped. Its background is translucent, so the shadow blends
 * with whatever lies behind.
 */
#include "OnboardingIconTile.h"

#include "ui/kit/DesignColors.h"
#include "ui/kit/SoftShadow.h"
#include "ui/kit/Symbols.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvane {

OnboardingIconTile::OnboardingIconTile(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The fixed size comes from sizeHint, so the room for the shadow is reserved before anything
    // is painted.
    setFixedSize(OnboardingIconTile::sizeHint());
    setAccessibleName(QStringLiteral("Quorvane"));
}

qreal OnboardingIconTile::margin() const {
    return SoftShadow::reach(shadowRadius, shadowOffset);
}

QSize OnboardingIconTile::sizeHint() const {
    // For example, a side of 80 and a margin of 10.5 give ceil(101) = 101 pixels each way.
    const int extent = int(std::ceil(side + 2 * margin()));
    return {extent, extent};
}

void OnboardingIconTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tile is centred in the widget, with an equal shadow margin on every side.
    const QRectF tile((width() - side) / 2, (height() - side) / 2, side, side);
    QPainterPath shape;
    shape.addRoundedRect(tile, cornerRadius, cornerRadius);

    SoftShadow::paint(painter, shape, DesignColors::withOpacity(DesignColors::black(), 0.2),
                      shadowRadius, QPointF(0, shadowOffset));

    // The gradient runs top to bottom with two fixed colours, which do not change with the colour
    // scheme.
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(0.40f, 0.34f, 0.97f));
    gradient.setColorAt(1, QColor::fromRgbF(0.62f, 0.29f, 0.93f));
    painter.fillPath(shape, gradient);

    Symbols::paint(painter, tile, "wand.and.stars", symbolSize, DesignColors::white());
}

} // namespace quorvane
