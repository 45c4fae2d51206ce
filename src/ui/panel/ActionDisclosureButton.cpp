/*
 * Custom-painted disclosure button: a chevron, the title and an optional accent dot, laid out left
 * to right in the secondary colour inside the focus padding. setExpanded() swaps the chevron and
 * updates the expanded state that assistive tools read. setShowsDot() changes the width, so it
 * also asks for a relayout. sizeHint() and paintEvent() measure the title with the same
 * titleFont(), which keeps the painted content inside the hinted size.
 */
#include "ui/panel/ActionDisclosureButton.h"

#include "ui/kit/AccessibleRole.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::Disclosure;

// Shared by sizeHint() and paintEvent(); measuring with one font and painting with another could
// clip the title.
QFont titleFont() {
    return DesignFonts::system(13, QFont::Medium);
}

} // namespace

ActionDisclosureButton::ActionDisclosureButton(QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("advancedButton"));
    setText(QStringLiteral("Advanced"));
    setToolTip(QStringLiteral("Show advanced options"));
    setAccessibleName(QStringLiteral("Advanced"));
    setCursor(Qt::PointingHandCursor);
    // The fixed policy makes layouts give the button exactly its sizeHint().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A click leaves the keyboard with the editor, as the kit's buttons do.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::markDrawnByControl(*this);
    AccessibleRole::set(*this, QAccessible::Button);
    // Reports the initial expanded_ value to assistive tools before any setExpanded() call.
    AccessibleRole::setExpandable(*this, expanded_);
}

void ActionDisclosureButton::setExpanded(bool expanded) {
    if (expanded_ == expanded) {
        return;
    }
    expanded_ = expanded;
    AccessibleRole::setExpandable(*this, expanded);
    // A repaint is enough here, because both chevrons use the same chevronSize and the size does
    // not change.
    update();
}

void ActionDisclosureButton::setShowsDot(bool shows) {
    if (showsDot_ == shows) {
        return;
    }
    showsDot_ = shows;
    // The dot widens the hint by one spacing plus its diameter, so the layout has to be told.
    updateGeometry();
    update();
}

const char* ActionDisclosureButton::chevronSymbol() const {
    return expanded_ ? "chevron.down" : "chevron.right";
}

QSize ActionDisclosureButton::sizeHint() const {
    const QFontMetricsF metrics(titleFont());
    // Example: a 12 chevron, 4 spacing and a 60-wide title give 76. With a 6 dot it becomes 86,
    // before focus padding is added on both sides.
    qreal width = Metrics::chevronSize + Metrics::spacing + metrics.horizontalAdvance(text());
    if (showsDot_) {
        width += Metrics::spacing + Metrics::dotDiameter;
    }
    // Rounded up, so the fractional text width is never truncated below what the text needs.
    return QSize(static_cast<int>(std::ceil(width)) + 2 * Metrics::focusPaddingX,
                 static_cast<int>(std::ceil(metrics.height())) + 2 * Metrics::focusPaddingY);
}

void ActionDisclosureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ColorScheme::Scheme scheme = ColorScheme::of(this);
    const QColor color = DesignColors::secondary(scheme);
    const qreal middle = height() / 2.0;
    if (hasFocus()) {
        FocusRing::paint(painter, QRectF(rect()), Metrics::focusRingRadius, scheme);
    }
    // Contents start after the left focus padding, while the ring itself spans the whole rect.
    painter.translate(Metrics::focusPaddingX, 0);

    Symbols::paint(
        painter,
        QRectF(0, middle - Metrics::chevronSize / 2, Metrics::chevronSize, Metrics::chevronSize),
        chevronSymbol(), Metrics::chevronSize, color);
    qreal x = Metrics::chevronSize + Metrics::spacing;

    const QFont font = titleFont();
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
    painter.setFont(font);
    painter.setPen(color);
    // The text rect gets one pixel of slack over the measured advance, so rounding does not clip
    // the last glyph.
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
    x += textWidth + Metrics::spacing;

    if (showsDot_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DesignColors::accent(scheme));
        // The dot is centred vertically on the same middle line as the chevron.
        painter.drawEllipse(QRectF(x, middle - Metrics::dotDiameter / 2, Metrics::dotDiameter,
                                   Metrics::dotDiameter));
    }
}

} // namespace quorvane
