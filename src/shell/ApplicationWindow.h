// A top-level window around one view, of fixed size or resizable within the view's own limits.
// Closing it only hides it, so the same window and view come back on the next show.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QMenuBar;

namespace quorvane {

class ApplicationWindow final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString title;
        // The fixed size, or for a resizable window the size it opens at, grown to what the
        // view needs at least.
        QSize size;
        bool minimizable = false;
        bool resizable = false;
    };

    // Takes ownership of the content.
    ApplicationWindow(const Options& options, QWidget* content);

    QWidget* content() const { return content_; }

    // Puts the window in the middle of the free area of the screen that holds the pointer (else
    // the primary screen), no larger than that area, title bar included: on a small or scaled
    // screen the window is made shorter, beneath the least height of its view (which scrolls),
    // and it gets its own size back on a screen with room.
    void placeOnPointerScreen();
    // The same on a screen whose free area is given.
    void placeIn(const QRect& room);

    // Where a window's frame goes in the free area: its wanted size (frame included) no larger
    // than the area, in its middle.
    static QRect fittedFrame(QSize wanted, const QRect& room);
    // What the window system adds around the window: known once the window has been shown, a
    // title bar's worth above it before.
    QMargins frameMargins() const;
    // Before the window system has told: room for a title bar.
    static constexpr int titleBarAllowance = 32;
    // Shows the bar above the content, owned by the window from now on.
    void setMenuBar(QMenuBar* bar);

private:
    QWidget* content_;
    // The size the window opens at and keeps where the screen allows; the view's own least
    // height, which a small screen may lower for a while.
    QSize wantedSize_;
    bool resizable_;
    int contentLeastHeight_;
};

} // namespace quorvane
