/*
 * A button that paints one named symbol, optionally on a rounded tile with a faint outline, inside
 * a fixed padding that still takes clicks. The constructor fixes the size policy, cursor and focus
 * behaviour. setSymbol stores the name and repaints only when it changes. sizeHint sizes the
 * square from the tile side or the symbol size. paintEvent draws the tile, the symbol and, under
 * keyboard focus, a ring placed by focusRingRect.
 */
#include "ui/panel/EditorCornerButton.h"

#include "ui/kit/ButtonStyle.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::EditorCornerButton;

// Alpha given to the primary colour for the tile's one-pixel outline.
constexpr qreal tileBorderOpacity = 0.12;

} // namespace

// symbolSize is passed to Symbols::paint; a positive tileSide also sets the side of the content
// square.
EditorCornerButton::EditorCornerButton(qreal symbolSize, int tileSide, QWidget* parent)
    : QAbstractButton(parent)
    , symbolSize_(symbolSize)
    , tileSide_(tileSide) {
    setCursor(Qt::PointingHandCursor);
    // With a fixed policy the widget keeps exactly the square sizeHint gives.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reached by Tab only: a click leaves the keyboard with the editor.
    setFocusPolicy(Qt::TabFocus);
    // The control paints its own ring in paintEvent while it has focus.
    FocusRing::markDrawnByControl(*this);
}

void EditorCornerButton::setSymbol(const std::string& name) {
    // An unchanged name returns before update(), so no repaint is queued.
    if (symbol_ == name) {
        return;
    }
    symbol_ = name;
    update();
}

QSize EditorCornerButton::sizeHint() const {
    // The symbol size is rounded up so the glyph fits, e.g. tileSide 0 and symbolSize 14.5 give
    // content 15 and a hint of 15 + 2 × padding on each side.
    const int content = tileSide_ > 0 ? tileSide_ : static_cast<int>(std::ceil(symbolSize_));
    return QSize(content + 2 * padding, content + 2 * padding);
}

void EditorCornerButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        // A disabled button fades everything drawn after this.
        painter.setOpacity(ButtonStyle::disabledOpacity);
    }
    const ColorScheme::Scheme scheme = ColorScheme::of(this);
    // The tile and symbol use the widget's rectangle shrunk by the padding, not tileSide, so a
    // larger widget gets a larger tile.
    const QRectF content = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    if (tileSide_ > 0) {
        QPainterPath tile;
        tile.addRoundedRect(content, Metrics::tileRadius, Metrics::tileRadius);
        painter.fillPath(tile, DesignColors::regularMaterial(scheme));
        // Inside the tile, so the 1-point outline is not clipped in half.
        QPainterPath border;
        // The outline path is inset half a pixel and its radius reduced to match, so the stroke
        // follows the fill's curve.
        border.addRoundedRect(content.adjusted(0.5, 0.5, -0.5, -0.5), Metrics::tileRadius - 0.5,
                              Metrics::tileRadius - 0.5);
        painter.setPen(
            QPen(DesignColors::withOpacity(DesignColors::primary(scheme), tileBorderOpacity), 1));
        painter.drawPath(border);
    }
    Symbols::paint(painter, content, symbol_, symbolSize_, DesignColors::secondary(scheme));
    if (hasFocus()) {
        // The ring is drawn at full opacity even after the disabled fade above.
        painter.setOpacity(1.0);
        FocusRing::paint(painter, focusRingRect(content), Metrics::tileRadius, scheme);
    }
}

// On the tile; a bare symbol gets room around it, inside the clickable padding.
QRectF EditorCornerButton::focusRingRect(const QRectF& content) const {
    // With a tile the ring traces the tile's edge; a bare symbol's ring is pushed out by the
    // ring's padding plus its width.
    if (tileSide_ > 0) {
        return content;
    }
    constexpr qreal room = DesignMetrics::FocusRing::padding + DesignMetrics::FocusRing::width;
    return content.adjusted(-room, -room, room, room);
}

} // namespace quorvane
