/*
 * Paints a capsule holding a sparkle symbol, a line of text and a green dot, eliding the middle of
 * the text when the capsule is narrower than the text. The size hint asks for the full text plus
 * the fixed chrome, and the width policy lets the layout shrink it down to the minimum hint.
 * textRoom is shared by painting and eliding, so the drawn text and the dot's place agree. setText
 * also sets the tooltip and accessible name, so the whole text stays reachable when elided.
 */
#include "ui/panel/PanelStatusCapsule.h"

#include "ui/kit/AccessibleRole.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/ShapePainter.h"
#include "ui/kit/Symbols.h"
#include "ui/panel/HeaderCapsule.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::StatusCapsule;

// The fixed parts: padding, sparkle, dot and the two gaps.
constexpr qreal chrome =
    2 * Metrics::paddingX + Metrics::sparkleSize + Metrics::dotSize + 2 * Metrics::spacing;

QFont textFont() {
    return DesignFonts::system(12, QFont::Medium);
}

} // namespace

PanelStatusCapsule::PanelStatusCapsule(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("statusCapsule"));
    // Never wider than its hint but free to shrink; the height stays fixed.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // It reads out the model, as a label would.
    AccessibleRole::set(*this, QAccessible::StaticText);
}

void PanelStatusCapsule::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    setAccessibleName(text);
    setToolTip(text);
    // The hint depends on the text, so the layout is told to ask again.
    updateGeometry();
    update();
}

qreal PanelStatusCapsule::textRoom() const {
    // A capsule narrower than the chrome gives zero text room, never a negative width.
    return std::max<qreal>(0, width() - chrome);
}

QString PanelStatusCapsule::shownText() const {
    return QFontMetricsF(textFont()).elidedText(text_, Qt::ElideMiddle, textRoom());
}

QSize PanelStatusCapsule::sizeHint() const {
    const QFontMetricsF metrics(textFont());
    const qreal width = chrome + metrics.horizontalAdvance(text_);
    const qreal height = std::max(metrics.height(), Metrics::sparkleSize) + 2 * Metrics::paddingY;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize PanelStatusCapsule::minimumSizeHint() const {
    // Leaves at least 24 pixels for the text when the layout squeezes the capsule.
    return {static_cast<int>(std::ceil(chrome)) + 24, sizeHint().height()};
}

void PanelStatusCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ColorScheme::Scheme scheme = ColorScheme::of(this);
    const QRectF capsule = QRectF(rect());
    HeaderCapsule::paint(painter, capsule, scheme);

    const QColor secondary = DesignColors::secondary(scheme);
    const QRectF content = capsule.adjusted(Metrics::paddingX, Metrics::paddingY,
                                            -Metrics::paddingX, -Metrics::paddingY);
    qreal x = content.left();
    Symbols::paint(painter, QRectF(x, content.top(), Metrics::sparkleSize, content.height()),
                   "sparkle", Metrics::sparkleSize, secondary);
    x += Metrics::sparkleSize + Metrics::spacing;
    const qreal room = textRoom();
    painter.setFont(textFont());
    painter.setPen(secondary);
    painter.drawText(QRectF(x, content.top(), room, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
    // Advancing by the room, not the drawn text's width, puts the dot at the content's right edge:
    // x becomes paddingX + sparkleSize + spacing + (width − chrome) + spacing, which equals width
    // − paddingX − dotSize.
    x += room + Metrics::spacing;
    const QRectF dot(x, content.center().y() - Metrics::dotSize / 2, Metrics::dotSize,
                     Metrics::dotSize);
    ShapePainter::fillCircle(painter, dot, QBrush(DesignColors::green(scheme)));
}

} // namespace quorvane
