#include "ui/panel/PanelBody.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/KeyboardNavigation.h"
#include "ui/kit/VisualEffectView.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace quorvane {

// What holds the bar above the column. While the bar is pinned it covers the column across
// the body with the panel's ground and a hairline towards the column; in its slot it is only
// as large as the bar, so that the column around it takes its clicks.
class PanelBody::Strip : public QWidget {
public:
    explicit Strip(QWidget* parent)
        : QWidget(parent) {}

    void setEdge(Edge edge) {
        if (edge_ == edge) {
            return;
        }
        edge_ = edge;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (edge_ == Edge::none) {
            return;
        }
        const ColorScheme::Scheme scheme = ColorScheme::of(this);
        QPainter painter(this);
        // The ground replaces what scrolls beneath, as the panel itself paints it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(),
                         VisualEffectView::fill(VisualEffectView::Material::popover, scheme));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const int line = edge_ == Edge::bottom ? 0 : height() - 1;
        painter.fillRect(QRect(0, line, width(), 1), DesignColors::separator(scheme));
    }

private:
    Edge edge_ = Edge::none;
};

PanelBody::PanelBody(QWidget* parent)
    : QScrollArea(parent)
    , column_(new QWidget) {
    setObjectName(QStringLiteral("panelBody"));
    // A click on the column's ground leaves the keyboard where it is (with the editor), and
    // reaches the panel, which is moved by such a drag.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The panel's ground shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    column_->setObjectName(QStringLiteral("panelColumn"));
    column_->installEventFilter(this);
    setWidget(column_);
    // After setWidget(), which gives the column a ground of its own.
    column_->setAutoFillBackground(false);
    viewport()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PanelBody::placeBar);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { bringIntoSight(now); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        showScrollBarWhenNeeded();
        fitMargins();
        placeBar();
    });
}

// The column's controls give up the focus while QWidget's destructor takes them down, when this
// is no longer a PanelBody; the watch ends first.
PanelBody::~PanelBody() {
    disconnect(focusWatch_);
}

QWidget* PanelBody::pin(QWidget* bar) {
    bar_ = bar;
    strip_ = new Strip(this);
    strip_->setObjectName(QStringLiteral("pinnedStrip"));
    bar_->setParent(strip_);
    bar_->installEventFilter(this);
    slot_ = new QWidget(column_);
    slot_->setObjectName(QStringLiteral("pinnedSlot"));
    slot_->setFixedHeight(bar_->sizeHint().height());
    slot_->installEventFilter(this);
    KeyboardNavigation::readAt(*slot_, *strip_);
    strip_->show();
    bar_->show();
    return slot_;
}

bool PanelBody::hasHeightForWidth() const {
    return true;
}

// The frame is empty, and the column's margins give way to the scroll bar: the column is laid
// out at the body's own width.
int PanelBody::heightForWidth(int width) const {
    return column_->hasHeightForWidth() ? column_->heightForWidth(width)
                                        : column_->sizeHint().height();
}

QSize PanelBody::sizeHint() const {
    const int width = QScrollArea::sizeHint().width();
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize PanelBody::minimumSizeHint() const {
    const int bar = bar_ != nullptr ? bar_->sizeHint().height() : 0;
    return {QScrollArea::minimumSizeHint().width(), bar + 2 * pinGap};
}

bool PanelBody::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == column_ && type == QEvent::LayoutRequest) {
        // The column's height is the body's wish. The scroll area keeps it to itself otherwise:
        // its column is no item of a layout around it.
        updateGeometry();
        emit columnHeightChanged();
    }
    if (watched == bar_ && type == QEvent::LayoutRequest && slot_ != nullptr) {
        slot_->setFixedHeight(bar_->sizeHint().height());
    }
    if (watched == viewport() && type == QEvent::Resize) {
        // As wide as the body shows, whatever a word too long for a line asks: the column never
        // scrolls sideways, it wraps and cuts as the panel's fixed width always did.
        column_->setMaximumWidth(viewport()->width());
        fitMargins();
        placeBar();
    }
    if ((watched == slot_ || watched == column_) &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
         type == QEvent::Hide)) {
        placeBar();
    }
    return QScrollArea::eventFilter(watched, event);
}

void PanelBody::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fitMargins();
    placeBar();
}

int PanelBody::clearance() const {
    return bar_ != nullptr ? bar_->height() + 2 * pinGap : 0;
}

// The keyboard moving into the column scrolls the control it reached into sight, clear of where
// the bar may be pinned: Tab reads through the column, whose controls are not always shown.
void PanelBody::bringIntoSight(QWidget* focused) {
    if (focused == nullptr || !column_->isAncestorOf(focused)) {
        return;
    }
    ensureWidgetVisible(focused, 0, clearance());
}

void PanelBody::reveal(QWidget* widget) {
    QPointer<QWidget> target(widget);
    // The layout request the widget's showing posted runs first.
    QTimer::singleShot(0, this, [this, target] {
        if (target != nullptr && target->isVisible() && column_->isAncestorOf(target)) {
            showTopOf(*target);
        }
    });
}

void PanelBody::showTopOf(const QWidget& widget) {
    const int top = widget.mapTo(column_, QPoint(0, 0)).y();
    const int bottom = top + widget.height();
    QScrollBar* scroll = verticalScrollBar();
    const int shownTop = scroll->value() + clearance();
    const int shownBottom = scroll->value() + viewport()->height() - clearance();
    if (top >= shownTop && bottom <= shownBottom) {
        return;
    }
    // Its bottom just in sight, unless that would take its top out of sight.
    const int value = std::min(bottom + clearance() - viewport()->height(), top - clearance());
    scroll->setValue(value);
}

void PanelBody::showScrollBarWhenNeeded() {
    const QScrollBar* bar = verticalScrollBar();
    const Qt::ScrollBarPolicy policy = bar->maximum() - bar->minimum() > overflowTolerance
                                           ? Qt::ScrollBarAsNeeded
                                           : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy) {
        setVerticalScrollBarPolicy(policy);
    }
}

// The column keeps its width, and so the panel its look, whether the scroll bar shows or not:
// the bar takes its width out of the right margin.
void PanelBody::fitMargins() {
    if (column_->layout() == nullptr) {
        return;
    }
    const QScrollBar* bar = verticalScrollBar();
    const bool barShown = bar->isVisibleTo(this) && bar->maximum() > bar->minimum();
    const int right = barShown ? std::max(0, sideMargin - bar->sizeHint().width()) : sideMargin;
    const QMargins wanted(sideMargin, endMargin, right, endMargin);
    if (column_->layout()->contentsMargins() != wanted) {
        column_->layout()->setContentsMargins(wanted);
    }
}

void PanelBody::placeBar() {
    if (bar_ == nullptr || strip_ == nullptr) {
        return;
    }
    if (!slot_->isVisibleTo(column_)) {
        strip_->hide();
        return;
    }
    const QRect port = viewport()->geometry();
    const QRect slot(slot_->mapTo(this, QPoint(0, 0)), slot_->size());
    const int height = slot.height();
    // Where the slot is, while all of it and the gaps around it are in sight; else the edge.
    const int highest = port.top() + pinGap;
    const int lowest = port.bottom() + 1 - height - pinGap;
    Edge edge = Edge::none;
    int top = slot.top();
    if (top < highest) {
        edge = Edge::top;
        top = highest;
    } else if (top > lowest) {
        edge = Edge::bottom;
        top = std::max(highest, lowest);
    }
    pinnedEdge_ = edge;
    strip_->setEdge(edge);
    if (edge == Edge::none) {
        strip_->setGeometry(slot);
        bar_->setGeometry(0, 0, slot.width(), height);
    } else {
        const QRect band(port.left(), top - pinGap, port.width(), height + 2 * pinGap);
        strip_->setGeometry(band);
        bar_->setGeometry(slot.left() - band.left(), pinGap, slot.width(), height);
    }
    strip_->show();
    strip_->raise();
}

} // namespace quorvane
