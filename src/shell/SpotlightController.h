// The floating panel's life: a fresh panel and PopoverView on every show, centred on the screen
// under the mouse and faded and slid in; resized as the view asks, keeping its centre and within
// the free area of its screen, where the view scrolls what it cannot show; faded and
// slid out on hide, after which the panel is dropped and the working state cleared. Switching to
// another application only hides the panel and keeps the working state.
#pragma once

#include "shell/KeyablePanel.h"
#include "ui/kit/DesignMetrics.h"

#include <QEasingCurve>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <optional>
#include <vector>

class QParallelAnimationGroup;
class QPropertyAnimation;

namespace quorvane {

class AppState;

class SpotlightController : public QObject {
    Q_OBJECT

public:
    static constexpr int panelWidth = 480;
    static constexpr double initialHeight = 420;
    // The least height, where the screen has room for it.
    static constexpr double minimumHeight = 420;
    // The most, without a screen to measure.
    static constexpr double maximumHeight = 900;
    // Kept from the edges of the screen's free area.
    static constexpr int screenMargin = DesignMetrics::Panel::screenMargin;
    // Below this the header, the pinned action bar and the footer would no longer fit: a screen
    // smaller still gets a panel that runs past it.
    static constexpr int smallestHeight = 200;
    // Height changes up to this size are ignored.
    static constexpr double resizeDeadBand = 5;
    static constexpr int showDurationMs = 220;
    static constexpr int showOffset = 16;
    static constexpr int hideDurationMs = 120;
    static constexpr int hideOffset = 10;
    static constexpr int resizeDurationMs = 200;

    // One screen as positioning sees it: the whole frame and the part left by panels and docks.
    struct ScreenFrames {
        QRect frame;
        QRect visibleFrame;
    };

    // The state must outlive the controller.
    explicit SpotlightController(AppState& state, QObject* parent = nullptr);
    ~SpotlightController() override;

    // Builds and presents a new panel; a panel already there is replaced at once, without
    // clearing the state.
    void show();
    // Animates the panel out, then drops it and clears the working state: what closing the
    // panel, Escape, the toggle and the other windows' opening do.
    void hide();
    // The application stopped being the active one: the panel goes at once, and the draft, the
    // result, the questions and the variations wait for the next show. A slide out already
    // under way still ends in the clearing it was asked for.
    void hideOnDeactivation();
    // The view's measured content height; clamped, and ignored within the dead band.
    void resizeToHeight(double height);

    // The current panel, also while it animates out; nothing while hidden.
    KeyablePanel* panel() const { return panel_; }
    // A panel is shown and its first frame has not reached the screen yet.
    bool isAwaitingFirstFrame() const;

    // The heights the panel may take.
    struct HeightLimits {
        int minimum;
        int maximum;
        bool operator==(const HeightLimits&) const = default;
    };
    // On a screen with the given free area: at most its height less a margin at each end, at
    // least the least height where that fits; the fixed limits without a screen.
    static HeightLimits heightLimits(const std::optional<QRect>& available);
    static int clampedHeight(double height, const HeightLimits& limits);
    // The frame moved, as little as it takes, to lie within the free area; a frame larger than
    // the area keeps to its top left corner.
    static QRect keptInside(QRect frame, const QRect& available);

    // The visible frame the panel opens in: of the first screen whose frame holds the mouse,
    // else of the primary screen, else of the first one; nothing without screens.
    static std::optional<QRect> visibleFrameUnderMouse(const std::vector<ScreenFrames>& screens,
                                                       std::optional<int> primaryIndex,
                                                       QPoint mouse);

    static QEasingCurve showCurve();
    static QEasingCurve hideCurve();
    static QEasingCurve resizeCurve();

signals:
    // The current panel's first frame reached the window system.
    void panelFirstFramePainted();

private:
    KeyablePanel* makePanel(const std::optional<QRect>& available);
    static std::optional<QRect> visibleFrameUnderMouse();
    // The free area of the screen the panel stands on now (the user may have dragged it to
    // another one), else the one it opened on.
    std::optional<QRect> availableForPanel() const;
    void positionOnActiveScreen(KeyablePanel& panel, const std::optional<QRect>& available) const;
    void finishHide(KeyablePanel* panel, QPoint origin);
    void dropPanel();
    bool isHiding() const;

    AppState& appState_;
    QPointer<KeyablePanel> panel_;
    // The free area of the screen the current panel opened on.
    std::optional<QRect> openedOn_;
    // The running animations of the current panel; children of it, so they go with it.
    QPointer<QParallelAnimationGroup> showAnimation_;
    QPointer<QPropertyAnimation> showSlide_;
    QPointer<QParallelAnimationGroup> hideAnimation_;
    QPointer<QPropertyAnimation> resizeAnimation_;
    // Dropped panels whose deletion still waits for the event loop; they go with the controller
    // at the latest, while the state their views work on is sure to exist.
    std::vector<QPointer<KeyablePanel>> dropped_;
};

} // namespace quorvane
