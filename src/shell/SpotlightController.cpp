/*
 * Runs the floating panel's life cycle for AppState. show() drops any earlier panel, builds a
 * fresh KeyablePanel around a PopoverView, centres it on the free area of the screen under the
 * mouse, and fades and slides it in with a parallel animation group. resizeToHeight() answers the
 * view's height reports with a geometry animation that keeps the centre and stays inside that free
 * area. hide() fades and slides the panel out, after which finishHide() clears the state and
 * dropPanel() retires the panel. Each animation is a child of its panel and is tracked through a
 * QPointer, so it disappears with the panel. Resize and hide requests are ignored while a slide
 * out runs.
 */
#include "shell/SpotlightController.h"

#include "state/AppState.h"
#include "ui/panel/PopoverView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// QEasingCurve's spline segments start implicitly at (0, 0); only the two control points vary, and
// the end point is fixed at (1, 1).
QEasingCurve cubicBezier(QPointF first, QPointF second) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

// The parent owns the animation, so it is freed with that group or panel even when it is never
// started with DeleteWhenStopped.
QPropertyAnimation* animation(QObject* target, const char* property, const QVariant& from,
                              const QVariant& to, int durationMs, const QEasingCurve& curve,
                              QObject* parent) {
    auto* result = new QPropertyAnimation(target, property, parent);
    result->setStartValue(from);
    result->setEndValue(to);
    result->setDuration(durationMs);
    result->setEasingCurve(curve);
    return result;
}

// A QPointer that has gone null counts as not running, so this can test animations that have
// already deleted themselves after stopping.
bool isRunning(const QAbstractAnimation* running) {
    return running != nullptr && running->state() == QAbstractAnimation::Running;
}

} // namespace

SpotlightController::SpotlightController(AppState& state, QObject* parent)
    : QObject(parent)
    , appState_(state) {}

// Entries whose panels deleteLater already destroyed yield null, and deleting null does nothing;
// the current panel is deleted last.
SpotlightController::~SpotlightController() {
    for (const QPointer<KeyablePanel>& old : dropped_) {
        delete old.data();
    }
    delete panel_.data();
}

// Control points (0.16, 1) and (0.3, 1) give a quick start that settles gently on the target.
QEasingCurve SpotlightController::showCurve() {
    return cubicBezier({0.16, 1.0}, {0.3, 1.0});
}

// Control points (0.4, 0) and (1, 1) start slowly and speed up towards the end of the exit.
QEasingCurve SpotlightController::hideCurve() {
    return cubicBezier({0.4, 0.0}, {1.0, 1.0});
}

// Symmetric control points ease both the start and the end of a height change.
QEasingCurve SpotlightController::resizeCurve() {
    return cubicBezier({0.42, 0.0}, {0.58, 1.0});
}

void SpotlightController::show() {
    // Another copy of the program may have changed the history or the presets since.
    appState_.reloadStoredLists();
    // A panel still sliding out is replaced here; its pending finishHide then finds a different
    // panel_ and leaves the state alone.
    dropPanel();
    // The screen is measured once and kept in openedOn_, the fallback for later resizes when the
    // panel's centre lies on no screen.
    openedOn_ = visibleFrameUnderMouse();
    panel_ = makePanel(openedOn_);
    positionOnActiveScreen(*panel_, openedOn_);

    // The centred position becomes the slide's target. The panel starts transparent and showOffset
    // (16) pixels below it, then rises into place.
    const QPoint origin = panel_->pos();
    panel_->setWindowOpacity(0);
    panel_->move(origin + QPoint(0, showOffset));
    panel_->show();
    panel_->raise();
    panel_->activateWindow();

    appState_.prefillFromClipboardIfNeeded();

    // The group is a child of the panel and deletes itself when stopped. showSlide_ is kept
    // separately so that resizeToHeight can read its target and delete it.
    auto* group = new QParallelAnimationGroup(panel_);
    group->addAnimation(
        animation(panel_, "windowOpacity", 0.0, 1.0, showDurationMs, showCurve(), group));
    showSlide_ =
        animation(panel_, "pos", panel_->pos(), origin, showDurationMs, showCurve(), group);
    group->addAnimation(showSlide_);
    showAnimation_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SpotlightController::hide() {
    // A second hide during a running slide out returns here, so only one exit animation and one
    // finishHide run.
    if (panel_ == nullptr || !panel_->isVisible() || isHiding()) {
        return;
    }
    // What runs still would fight the slide out.
    for (QAbstractAnimation* running :
         {static_cast<QAbstractAnimation*>(showAnimation_.data()),
          static_cast<QAbstractAnimation*>(resizeAnimation_.data())}) {
        if (running != nullptr) {
            running->stop();
        }
    }

    // The exit starts from the current position and opacity, so a hide arriving mid-entrance
    // continues from where the panel is. It then moves hideOffset (10) pixels down.
    const QPoint origin = panel_->pos();
    auto* group = new QParallelAnimationGroup(panel_);
    group->addAnimation(animation(panel_, "windowOpacity", panel_->windowOpacity(), 0.0,
                                  hideDurationMs, hideCurve(), group));
    group->addAnimation(animation(panel_, "pos", origin, origin + QPoint(0, hideOffset),
                                  hideDurationMs, hideCurve(), group));
    // The panel is captured by QPointer: if it was deleted first, finishHide receives null and
    // returns. origin lets finishHide put the panel back where it stood.
    connect(
        group, &QAbstractAnimation::finished, this,
        [this, hidden = QPointer<KeyablePanel>(panel_), origin] { finishHide(hidden, origin); });
    hideAnimation_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SpotlightController::hideOnDeactivation() {
    if (panel_ == nullptr || !panel_->isVisible() || isHiding()) {
        return;
    }
    // panel_ is kept. Because the panel is no longer visible, a later hide() returns early, and
    // the next show() drops the panel without clearing the state.
    panel_->QWidget::hide();
}

void SpotlightController::resizeToHeight(double height) {
    if (panel_ == nullptr || !panel_->isVisible() || isHiding()) {
        return;
    }
    // The limits come from the screen the panel stands on now, or from the one it opened on.
    const std::optional<QRect> available = availableForPanel();
    const int target = clampedHeight(height, heightLimits(available));
    // Measured from where the running animations are going, so that a request arriving
    // mid-animation neither drifts the centre nor repeats the change.
    QRect base =
        isRunning(resizeAnimation_) ? resizeAnimation_->endValue().toRect() : panel_->geometry();
    // While the entrance slide runs, the position is still moving, so the slide's final top-left
    // is used and the new frame centres on where the panel will end up.
    if (isRunning(showSlide_)) {
        base.moveTopLeft(showSlide_->endValue().toPoint());
    }
    // Example: a base height of 420 and a target of 424 differ by 4, within resizeDeadBand (5), so
    // nothing changes; a target of 426 proceeds.
    if (std::abs(base.height() - target) <= resizeDeadBand) {
        return;
    }
    // Keeps the vertical centre: with base y = 300, height 420 and target 520, the new y is 300 +
    // (420 − 520) / 2 = 250.
    QRect frame(base.x() + (base.width() - panelWidth) / 2, base.y() + (base.height() - target) / 2,
                panelWidth, target);
    // Without any screen geometry the frame is used unclamped.
    if (available) {
        frame = keptInside(frame, *available);
    }

    // The content is resized and laid out at the final size before the window's geometry animation
    // starts.
    if (QWidget* content = panel_->contentView()) {
        content->resize(panelWidth, target);
        if (content->layout() != nullptr) {
            content->layout()->activate();
        }
        content->update();
    }

    // The resize finishes the slide in itself; the fade goes on. Taken out of its group, which
    // would otherwise start it again.
    delete showSlide_.data();
    // With DeleteWhenStopped, the stopped resize deletes itself. The new animation starts from the
    // panel's actual geometry rather than from the old target.
    if (resizeAnimation_ != nullptr) {
        resizeAnimation_->stop();
    }
    // Parented to the panel, so dropPanel finds it among the direct children and stops it.
    resizeAnimation_ = animation(panel_, "geometry", panel_->geometry(), frame, resizeDurationMs,
                                 resizeCurve(), panel_);
    resizeAnimation_->start(QAbstractAnimation::DeleteWhenStopped);
}

SpotlightController::HeightLimits
SpotlightController::heightLimits(const std::optional<QRect>& available) {
    // For a free area of height H: most = max(H − 2·screenMargin, 200) and minimum = min(420,
    // most). A short screen therefore lowers the minimum to fit, and below 200 the panel runs past
    // the screen.
    const auto least = static_cast<int>(minimumHeight);
    if (!available) {
        return {least, static_cast<int>(maximumHeight)};
    }
    const int most = std::max(available->height() - 2 * screenMargin, smallestHeight);
    return {std::min(least, most), most};
}

int SpotlightController::clampedHeight(double height, const HeightLimits& limits) {
    // Clamps in double, then rounds half away from zero: 433.5 becomes 434, and 1000 against a
    // maximum of 900 becomes 900.
    return static_cast<int>(std::lround(std::clamp(height, static_cast<double>(limits.minimum),
                                                   static_cast<double>(limits.maximum))));
}

QRect SpotlightController::keptInside(QRect frame, const QRect& available) {
    // Per axis, the start is first pulled back by any overhang past the far edge, then pushed
    // forward to the area's start. Example: area x 0 with width 1440, frame x 1200 with width 480
    // gives min(1200, 960) = 960. When the frame is longer than the area, the max wins.
    const auto into = [](int start, int length, int areaStart, int areaLength) {
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    frame.moveTo(into(frame.x(), frame.width(), available.x(), available.width()),
                 into(frame.y(), frame.height(), available.y(), available.height()));
    return frame;
}

std::optional<QRect>
SpotlightController::visibleFrameUnderMouse(const std::vector<ScreenFrames>& screens,
                                            std::optional<int> primaryIndex, QPoint mouse) {
    const auto under = std::find_if(screens.begin(), screens.end(),
                                    [&](const ScreenFrames& s) { return s.frame.contains(mouse); });
    if (under != screens.end()) {
        return under->visibleFrame;
    }
    // A primaryIndex outside the list is ignored, and the choice falls through to the first
    // screen.
    if (primaryIndex && *primaryIndex >= 0 && *primaryIndex < static_cast<int>(screens.size())) {
        return screens[static_cast<std::size_t>(*primaryIndex)].visibleFrame;
    }
    if (!screens.empty()) {
        return screens.front().visibleFrame;
    }
    return std::nullopt;
}

std::optional<QRect> SpotlightController::visibleFrameUnderMouse() {
    std::vector<ScreenFrames> frames;
    std::optional<int> primaryIndex;
    const auto screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen == QGuiApplication::primaryScreen()) {
            // Records the primary screen's position while building the list, so the pure overload
            // can fall back to it.
            primaryIndex = static_cast<int>(frames.size());
        }
        frames.push_back({screen->geometry(), screen->availableGeometry()});
    }
    return visibleFrameUnderMouse(frames, primaryIndex, QCursor::pos());
}

std::optional<QRect> SpotlightController::availableForPanel() const {
    if (panel_ != nullptr) {
        // screenAt returns null when no screen holds the centre, for instance when it lies in a
        // gap between monitors, and then openedOn_ is used.
        if (const QScreen* screen = QGuiApplication::screenAt(panel_->geometry().center())) {
            return screen->availableGeometry();
        }
    }
    return openedOn_;
}

KeyablePanel* SpotlightController::makePanel(const std::optional<QRect>& available) {
    auto* panel = new KeyablePanel(QSize(panelWidth, static_cast<int>(initialHeight)));
    panel->setHidesOnDeactivate(true);
    // What assistive tools and window lists call the panel.
    panel->setWindowTitle(QStringLiteral("Quorvane"));
    panel->setAppearance(appState_.appearance());

    // The view's callbacks reach the controller only through a QPointer. A view that lives on in a
    // dropped panel after the controller is destroyed therefore calls nothing.
    QPointer<SpotlightController> self(this);
    auto* view = new PopoverView(
        appState_,
        [self] {
            if (self != nullptr) {
                self->hide();
            }
        },
        [self](double height) {
            if (self != nullptr) {
                self->resizeToHeight(height);
            }
        });
    panel->setContentView(view);
    // Dropped panels may still paint their first frame; only the current one emits the signal. The
    // captured pointer is compared, never dereferenced.
    connect(panel, &KeyablePanel::firstFramePainted, this, [this, panel] {
        if (panel == panel_) {
            emit panelFirstFramePainted();
        }
    });
    // The view measured itself while it was built, before there was a panel to grow, and only
    // reports again when that height changes: a state that already holds a long result,
    // questions or variations (a show that replaces a panel) would stay cut off at the start
    // height.
    const int fitted = clampedHeight(view->contentHeight(), heightLimits(available));
    // Example: a content height of 600 on a tall screen clamps to 600, which is 180 away from the
    // initial 420, so both the panel and the view take 600 before the panel is positioned.
    if (std::abs(fitted - panel->height()) > resizeDeadBand) {
        panel->resize(panelWidth, fitted);
        view->resize(panelWidth, fitted);
    }
    return panel;
}

void SpotlightController::positionOnActiveScreen(KeyablePanel& panel,
                                                 const std::optional<QRect>& available) const {
    if (!available) {
        return;
    }
    // Example: an area at x 0 and 1440 wide with a 480-wide panel gives midX 720 and x =
    // lround(720 − 240) = 480.
    const double midX = available->x() + available->width() / 2.0;
    const double midY = available->y() + available->height() / 2.0;
    panel.move(static_cast<int>(std::lround(midX - panel.width() / 2.0)),
               static_cast<int>(std::lround(midY - panel.height() / 2.0)));
}

void SpotlightController::finishHide(KeyablePanel* panel, QPoint origin) {
    // A show() during the slide out replaced the panel: the new one stays, and so does the state.
    if (panel == nullptr || panel != panel_) {
        return;
    }
    // This is the only place the working state is cleared. Replacement by show() and
    // hideOnDeactivation therefore keep the draft, result, questions and variations.
    panel->QWidget::hide();
    panel->setWindowOpacity(1);
    panel->move(origin);
    appState_.clear();
    dropPanel();
}

void SpotlightController::dropPanel() {
    if (panel_ == nullptr) {
        return;
    }
    KeyablePanel* old = panel_;
    // panel_ is cleared before the old panel is hidden, so anything the hide sets off that calls
    // back into the controller finds no current panel.
    panel_ = nullptr;
    // Its animations stop with it; it may be in the middle of delivering the event that led here.
    for (auto* running : old->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly)) {
        running->stop();
    }
    old->QWidget::hide();
    old->deleteLater();
    // Entries whose panels are already deleted are pruned first, so dropped_ keeps only panels
    // still waiting for the event loop.
    std::erase_if(dropped_, [](const QPointer<KeyablePanel>& gone) { return gone.isNull(); });
    dropped_.emplace_back(old);
}

bool SpotlightController::isAwaitingFirstFrame() const {
    return panel_ != nullptr && panel_->isVisible() && !panel_->hasPainted();
}

bool SpotlightController::isHiding() const {
    return isRunning(hideAnimation_);
}

} // namespace quorvane
