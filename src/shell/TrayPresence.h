// Whether the desktop has a tray to hold the application's icon, asked again every few seconds
// while a window that speaks of the tray is shown: trays come and go (a panel that starts later,
// a desktop extension switched off or on) and Qt tells of neither.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

namespace quorvane {

class TrayPresence final : public QObject {
    Q_OBJECT

public:
    using Probe = std::function<bool()>;
    using Report = std::function<void(bool available)>;

    static constexpr std::chrono::milliseconds defaultInterval{2000};

    // The probe asks the desktop (QSystemTrayIcon::isSystemTrayAvailable() by default); the
    // report hears its every answer.
    explicit TrayPresence(Report report, Probe probe = {},
                          std::chrono::milliseconds interval = defaultInterval,
                          QObject* parent = nullptr);

    // Asks now, then at every interval until the window is hidden.
    void watchWhileShown(QWidget* window);
    void check();

private:
    Report report_;
    Probe probe_;
    QPointer<QWidget> window_;
    QTimer timer_;
};

} // namespace quorvane
