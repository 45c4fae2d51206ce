// The part of the panel between its header and its footer: the banner, the editor card, the
// action bar with the advanced options, the questions and the variations, in one column that
// scrolls when the screen leaves the panel too little height for it. The action bar never
// scrolls out of sight: while its place in the column lies above or below what is shown, it
// stays at that edge of the body, on the panel's own ground, over the column passing beneath.
#pragma once

#include "ui/kit/DesignMetrics.h"

#include <QScrollArea>

namespace quorvane {

class PanelBody : public QScrollArea {
    Q_OBJECT

public:
    // Room between the body's edges and the column, as the panel's padding leaves it; the
    // cards' shadows and the editor's glow are drawn in it.
    static constexpr int sideMargin =
        DesignMetrics::Panel::padding - DesignMetrics::Panel::bodyInset;
    static constexpr int endMargin = DesignMetrics::Panel::pageSpacing;
    // Between a pinned bar and the edge of the body it keeps to.
    static constexpr int pinGap = 8;
    // The panel ignores height changes this small; a column that much too tall is cut a little
    // rather than given a scroll bar for a few pixels.
    static constexpr int overflowTolerance = 5;

    explicit PanelBody(QWidget* parent = nullptr);
    ~PanelBody() override;

    // The column the sections go in.
    QWidget* column() const { return column_; }

    // Keeps the bar in sight; returns the empty slot that holds its place in the column, to be
    // laid out where the bar belongs.
    QWidget* pin(QWidget* bar);
    QWidget* pinnedBar() const { return bar_; }
    // Whether the bar stands away from its slot, at an edge of the body.
    bool isPinned() const { return pinnedEdge_ != Edge::none; }

    // Once the column has been laid out anew, scrolls as much of the widget into sight as the
    // body holds, its top first, clear of where the bar may be pinned; nothing when it is in
    // sight already.
    void reveal(QWidget* widget);

    // As tall as the whole column, so that the panel grows to it where the screen allows.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Room for the pinned bar and no more: the rest scrolls.
    QSize minimumSizeHint() const override;

signals:
    // The column asks for another height; the panel may grow or shrink to it.
    void columnHeightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Edge { none, top, bottom };
    class Strip;

    void fitMargins();
    void showScrollBarWhenNeeded();
    void bringIntoSight(QWidget* focused);
    void showTopOf(const QWidget& widget);
    int clearance() const;
    void placeBar();

    QWidget* column_;
    QWidget* slot_ = nullptr;
    QWidget* bar_ = nullptr;
    Strip* strip_ = nullptr;
    Edge pinnedEdge_ = Edge::none;
    QMetaObject::Connection focusWatch_;
};

} // namespace quorvane
