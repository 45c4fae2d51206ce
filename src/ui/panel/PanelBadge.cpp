/*
 * Paints the app badge: a rounded square filled with the primary gradient, a soft purple shadow
 * beneath it, and a white wand symbol centred on it. margin() reserves space on every side for how
 * far the shadow reaches. The widget's side is therefore the square's side plus twice that margin,
 * and the square is drawn inset by the margin.
 */
#include "ui/panel/PanelBadge.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignGradients.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/ShapePainter.h"
#include "ui/kit/SoftShadow.h"
#include "ui/kit/Symbols.h"

#include <QPainter>

#include <cmath>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::PanelBadge;

// Alpha given to the purple shadow colour.
constexpr qreal shadowOpacity = 0.3;

int margin() {
    // The reach is rounded up so no part of the shadow falls outside the widget, e.g. a reach of
    // 9.2 gives 10.
    return static_cast<int>(std::ceil(SoftShadow::reach(Metrics::shadowRadius, Metrics::shadowY)));
}

} // namespace

PanelBadge::PanelBadge(QWidget* parent)
    : QWidget(parent) {
    // Fixed at the hint: the square's side plus the shadow margin on both sides.
    setFixedSize(PanelBadge::sizeHint());
    setAccessibleName(QStringLiteral("Quorvane"));
}

QSize PanelBadge::sizeHint() const {
    const int length = static_cast<int>(side) + 2 * margin();
    return {length, length};
}

void PanelBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme::Scheme scheme = ColorScheme::of(this);
    const QRectF square(margin(), margin(), side, side);
    // The shadow is painted before the fill so the square covers its inner part.
    SoftShadow::paintRoundedRect(
        painter, square, Metrics::cornerRadius,
        DesignColors::withOpacity(DesignColors::purple(scheme), shadowOpacity),
        Metrics::shadowRadius, QPointF(0, Metrics::shadowY));
    ShapePainter::fillRoundedRect(painter, square, Metrics::cornerRadius,
                                  QBrush(DesignGradients::primary(square, scheme)));
    Symbols::paint(painter, square, "wand.and.stars", Metrics::symbolSize, DesignColors::white());
}

} // namespace quorvane
