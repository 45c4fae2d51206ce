#include "ui/kit/ThemeStyle.h"

#include "support/Contrast.h"
#include "support/Render.h"
#include "ui/kit/ApplicationTheme.h"
#include "ui/kit/ColorScheme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace quorvane {
namespace {

using Scheme = ColorScheme::Scheme;
using test::contrast;

// A scroll bar that tells the test the option it is drawn with.
class Bar : public QScrollBar {
public:
    Bar()
        : QScrollBar(Qt::Vertical) {}
    using QScrollBar::initStyleOption;
};

// The colour drawn most often along the middle line of an area: the fill, not its rounded ends.
QColor commonColor(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    const int middle = area.center().x();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        ++counts[image.pixel(middle, y)];
    }
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    return QColor::fromRgba(common);
}

// The handle of a scroll bar reads against its track at 3:1 in both looks, also under the
// pointer: Fusion's own handle is a shade away from its track.
TEST(ThemeStyleTest, TheScrollBarHandleStandsOutFromItsTrack) {
    QApplication::setStyle(new ThemeStyle());
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(scheme == Scheme::dark ? "dark" : "light");
        Bar bar;
        ApplicationTheme::apply(bar, scheme);
        bar.setRange(0, 300);
        bar.setPageStep(100);
        bar.setValue(0);
        bar.resize(bar.sizeHint().width(), 300);
        QStyleOptionSlider option;
        bar.initStyleOption(&option);
        const QRect groove = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                         QStyle::SC_ScrollBarGroove, &bar);
        const QRect handle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                         QStyle::SC_ScrollBarSlider, &bar);
        ASSERT_FALSE(handle.isEmpty());
        ASSERT_LT(handle.bottom() + 20, groove.bottom());
        const QImage picture = test::render(bar, QColor(128, 128, 128));
        const QColor track =
            commonColor(picture, QRect(groove.left(), handle.bottom() + 10, groove.width(),
                                       groove.bottom() - handle.bottom() - 10));
        const QColor knob = commonColor(picture, handle.adjusted(0, 6, 0, -6));
        EXPECT_GE(contrast(knob, track), 3.0)
            << "handle " << knob.name().toStdString() << " on " << track.name().toStdString();
    }
}

} // namespace
} // namespace quorvane
