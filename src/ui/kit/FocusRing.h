// The one focus ring of every control: the accent colour, 2 points wide, drawn inside the
// control's outline, so that no neighbour and no clip cuts it off. The kit's own controls draw
// it in their paint, along their own shape; the plain Qt controls get it drawn over them.
#pragma once

#include "ui/kit/ColorScheme.h"

#include <QObject>
#include <QRectF>

class QPainter;
class QWidget;

namespace quorvane {

class FocusRing : public QObject {
    Q_OBJECT

public:
    // Strokes the ring inside the rounded rectangle. A control filled with the accent colour
    // would swallow a ring of that colour, so on one a white line runs inside the ring.
    static void paint(QPainter& painter, const QRectF& outline, qreal cornerRadius,
                      ColorScheme::Scheme scheme, bool onAccent = false);

    // Draws the ring over a plain Qt control, once the control has painted itself, while it has
    // the keyboard focus. Repeating it for the same control changes nothing; the ring goes with
    // the control.
    static void attach(QWidget& control);

    // A control that draws its own ring (the kit's controls, the editors whose card shows it):
    // attach() leaves it alone.
    static void markDrawnByControl(QWidget& control);
    static bool isDrawnByControl(const QWidget& control);

    // A plain control that sits on the accent colour, such as the stop button on the working
    // pill.
    static void markOnAccent(QWidget& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusRing(QWidget& control);

    void paintOver(QWidget& control) const;
};

} // namespace quorvane
