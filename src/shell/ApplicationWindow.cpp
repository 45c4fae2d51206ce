#include "shell/ApplicationWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

Qt::WindowFlags flagsFor(bool minimizable) {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (minimizable) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags | Qt::CustomizeWindowHint;
}

} // namespace

ApplicationWindow::ApplicationWindow(const Options& options, QWidget* content)
    : QWidget(nullptr, flagsFor(options.minimizable))
    , content_(content)
    , wantedSize_(options.size)
    , resizable_(options.resizable)
    , contentLeastHeight_(content->minimumHeight()) {
    setWindowTitle(options.title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content_->setParent(this);
    layout->addWidget(content_);
    if (!options.resizable) {
        setFixedSize(options.size);
        return;
    }
    // The view's limits are the window's: never smaller than the view can be laid out in, and
    // no larger than it may grow.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    layout->activate();
    resize(QLayout::closestAcceptableSize(this, options.size));
}

void ApplicationWindow::placeOnPointerScreen() {
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    placeIn(screen->availableGeometry());
}

QMargins ApplicationWindow::frameMargins() const {
    const QRect frame = frameGeometry();
    const QRect inside = geometry();
    const QMargins known(inside.left() - frame.left(), inside.top() - frame.top(),
                         frame.right() - inside.right(), frame.bottom() - inside.bottom());
    if (!known.isNull()) {
        return known;
    }
    return {0, titleBarAllowance, 0, 0};
}

QRect ApplicationWindow::fittedFrame(QSize wanted, const QRect& room) {
    QRect frame(QPoint(0, 0), wanted.boundedTo(room.size()));
    frame.moveCenter(room.center());
    return frame;
}

void ApplicationWindow::placeIn(const QRect& room) {
    const QMargins margins = frameMargins();
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    // What the window would have on a screen with room: the size it opens at, or the size the
    // user made it, never below what its view needs at its least.
    content_->setMinimumHeight(contentLeastHeight_);
    layout()->activate();
    const QSize wanted = resizable_
                             ? QLayout::closestAcceptableSize(this, size().expandedTo(wantedSize_))
                             : wantedSize_;
    const QRect frame = fittedFrame(wanted + extra, room);
    const QSize inside = frame.size() - extra;
    if (inside.height() < wanted.height()) {
        // The view scrolls what this leaves out: its least height gives way to the screen's.
        const QMenuBar* bar = qobject_cast<QMenuBar*>(layout()->menuBar());
        const int chrome = bar != nullptr ? bar->sizeHint().height() : 0;
        content_->setMinimumHeight(std::min(contentLeastHeight_, inside.height() - chrome));
        layout()->activate();
    }
    if (resizable_) {
        resize(inside);
    } else {
        setFixedSize(inside);
    }
    move(frame.topLeft());
}

void ApplicationWindow::setMenuBar(QMenuBar* bar) {
    layout()->setMenuBar(bar);
    // The window grows by the bar now, so that it is centred at the size it is shown at.
    layout()->invalidate();
    layout()->activate();
}

} // namespace quorvane
