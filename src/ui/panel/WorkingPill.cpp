/*
 * Draws a fixed-size rounded pill filled with the primary gradient. On top sits a centred row with
 * a sparkles symbol, a status label and a small stop button. A click on the stop button is passed
 * on as the stopRequested signal. setGeneratingVariations switches the label between "Generating…"
 * and "Enhancing…", and text() reads back whichever is shown.
 */
#include "ui/panel/WorkingPill.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignGradients.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Symbols.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::WorkingPill;

// Opacity of the stop button's graphics effect, so the glyph is drawn a little fainter than the
// white label beside it.
constexpr qreal stopOpacity = 0.92;

// White text on a transparent ground, so the child labels let the painted gradient show through.
QString whiteText() {
    return QStringLiteral("color: white; background: transparent;");
}

} // namespace

WorkingPill::WorkingPill(QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(this))
    , stop_(new QToolButton(this)) {
    setObjectName(QStringLiteral("workingPill"));
    setFixedSize(width, height);
    setToolTip(QStringLiteral("Working… (click to stop)"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Stretches before the symbol and after the stop button keep the three children centred at any
    // pill width.
    row->addStretch(1);

    auto* symbol = new QLabel(Symbols::glyph("sparkles"), this);
    symbol->setFont(Symbols::font(13));
    symbol->setStyleSheet(whiteText());
    row->addWidget(symbol);

    label_->setFont(DesignFonts::system(13, QFont::DemiBold));
    label_->setStyleSheet(whiteText());
    label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label_);

    stop_->setObjectName(QStringLiteral("stopButton"));
    stop_->setText(Symbols::glyph("stop.fill"));
    stop_->setFont(Symbols::font(9));
    stop_->setToolTip(QStringLiteral("Stop"));
    stop_->setAccessibleName(QStringLiteral("Stop"));
    stop_->setAutoRaise(true);
    stop_->setFixedSize(Metrics::stopSide, Metrics::stopSide);
    FocusRing::markOnAccent(*stop_);
    stop_->setCursor(Qt::PointingHandCursor);
    stop_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; color: white; }"));
    // The effect is parented to the button, so it lives as long as the button does.
    auto* fade = new QGraphicsOpacityEffect(stop_);
    fade->setOpacity(stopOpacity);
    stop_->setGraphicsEffect(fade);
    connect(stop_, &QToolButton::clicked, this, &WorkingPill::stopRequested);
    row->addWidget(stop_);
    row->addStretch(1);

    // Gives the label its first text, "Enhancing…", before the pill is ever shown.
    setGeneratingVariations(false);
}

void WorkingPill::setGeneratingVariations(bool generating) {
    const QString text = generating ? QStringLiteral("Generating…") : QStringLiteral("Enhancing…");
    // The label is written only when the wanted text differs, so repeated calls with the same flag
    // change nothing.
    if (label_->text() != text) {
        label_->setText(text);
    }
}

QString WorkingPill::text() const {
    return label_->text();
}

void WorkingPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = rect();
    QPainterPath shape;
    shape.addRoundedRect(card, Metrics::cornerRadius, Metrics::cornerRadius);
    // The gradient is computed for the pill's own rectangle and the colour scheme it is shown in,
    // and only the rounded shape is filled.
    painter.fillPath(shape, DesignGradients::primary(card, ColorScheme::of(this)));
}

} // namespace quorvane
