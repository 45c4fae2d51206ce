/*
 * A word-wrapped plain-text caption label that shows a field's problem in the red text colour of
 * its scheme. It starts hidden.
 */
#include "FieldProblemLabel.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/WidgetPalette.h"

#include <QEvent>

namespace quorvane {

FieldProblemLabel::FieldProblemLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(DesignFonts::caption());
    setVisible(false);
    applyColors();
}

void FieldProblemLabel::setProblem(const QString& problem) {
    // Text and accessible name change only when the problem differs. Visibility is set every time.
    if (text() != problem) {
        setText(problem);
        setAccessibleName(problem);
    }
    setVisible(!problem.isEmpty());
}

void FieldProblemLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // After a palette change the red is read again from the current scheme.
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
}

void FieldProblemLabel::applyColors() {
    WidgetPalette::setForeground(*this, DesignColors::redText(ColorScheme::of(this)));
}

} // namespace quorvane
