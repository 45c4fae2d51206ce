/*
 * Runs the probe and passes its answer to the report, once when watchWhileShown() is called and
 * then on every timer tick. A tick that finds the watched window destroyed or hidden stops the
 * timer instead of probing, so watching ends with the window.
 */
#include "shell/TrayPresence.h"

#include <QSystemTrayIcon>
#include <QWidget>

namespace quorvane {

TrayPresence::TrayPresence(Report report, Probe probe, std::chrono::milliseconds interval,
                           QObject* parent)
    : QObject(parent)
    , report_(std::move(report))
    , probe_(probe ? std::move(probe) : Probe(&QSystemTrayIcon::isSystemTrayAvailable)) {
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!window_ || !window_->isVisible()) {
            timer_.stop();
            return;
        }
        check();
    });
}

void TrayPresence::watchWhileShown(QWidget* window) {
    window_ = window;
    check();
    timer_.start();
}

void TrayPresence::check() {
    if (report_) {
        report_(probe_());
    }
}

} // namespace quorvane
