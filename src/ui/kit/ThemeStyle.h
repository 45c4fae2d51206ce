// The style every window is drawn with: Fusion, which looks the same on every desktop, with the
// few controls it draws too faintly for our palette painted over. Its scroll bars are a light
// handle on a light track in the light look, barely told apart; here the handle stands out from
// its track at 3:1, as the accessibility guidelines ask of the parts of a control.
#pragma once

#include <QProxyStyle>

namespace quorvane {

class ThemeStyle : public QProxyStyle {
    Q_OBJECT

public:
    ThemeStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

private:
    void paintScrollBar(const QStyleOptionComplex& option, QPainter& painter,
                        const QWidget* widget) const;
};

} // namespace quorvane
