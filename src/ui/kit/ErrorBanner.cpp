#include "ui/kit/ErrorBanner.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/ShapePainter.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/WidgetPalette.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::ErrorBanner;

// How long the tip waits for the pointer on its way between the banner and the tip.
constexpr int tipGraceMs = 400;
constexpr int tipMaximumWidth = 420;
// Below the pointer, as the desktop's own tips open.
constexpr QPoint tipOffset(2, 18);

// The whole message in a tip of the banner's look. Unlike the desktop's tip it stays while the
// pointer is on it, and its text can be selected and copied (through its context menu, as the tip
// never takes the keyboard from the panel).
class MessageTip : public QLabel {
public:
    explicit MessageTip(QWidget* banner)
        : QLabel(banner, Qt::ToolTip | Qt::WindowDoesNotAcceptFocus) {
        setObjectName(QStringLiteral("errorMessageTip"));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setMargin(6);
        setMaximumWidth(tipMaximumWidth);
        setFont(DesignFonts::callout());
    }

protected:
    void showEvent(QShowEvent* event) override {
        QLabel::showEvent(event);
        // After the theme has given the window its scheme on the way to the screen.
        WidgetPalette::setForeground(*this, palette().color(QPalette::ToolTipText));
    }

    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
        painter.setPen(DesignColors::separator(ColorScheme::of(this)));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

ErrorBanner::ErrorBanner(const std::string& message, bool suggestsSettings,
                         std::function<void()> onOpenSettings, QWidget* parent)
    : QWidget(parent)
    , icon_(new QLabel(this))
    , message_(new QLabel(this))
    , settingsButton_(new QToolButton(this))
    , column_(new QVBoxLayout())
    , onOpenSettings_(std::move(onOpenSettings)) {
    // As tall as its text needs, never stretched by the column around it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);

    icon_->setFont(Symbols::font(Metrics::symbolSize));
    icon_->setText(Symbols::glyph("exclamationmark.triangle.fill"));
    icon_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    row->addWidget(icon_, 0, Qt::AlignTop);

    auto* column = column_;
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);
    // Plain text: a message from a server must never be read as markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setFont(DesignFonts::callout());
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message_);

    settingsButton_->setText(QStringLiteral("Settings"));
    settingsButton_->setFont(DesignFonts::system(10, QFont::DemiBold));
    settingsButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    settingsButton_->setAutoRaise(true);
    settingsButton_->setCursor(Qt::PointingHandCursor);
    settingsButton_->setIconSize(QSize(10, 10));
    settingsButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    connect(settingsButton_, &QToolButton::clicked, this, [this] {
        if (onOpenSettings_) {
            onOpenSettings_();
        }
    });
    column->addWidget(settingsButton_, 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addLayout(column, 1);

    setMessage(message);
    setSuggestsSettings(suggestsSettings);
    applyColors();
}

void ErrorBanner::setMessage(const std::string& message) {
    setMessage(message, message);
}

void ErrorBanner::setMessage(const std::string& message, const std::string& wholeMessage) {
    message_->setText(QString::fromStdString(message));
    wholeMessage_ = QString::fromStdString(wholeMessage);
    // Kept as the tooltip for what reads tooltips (a screen reader, a test); the banner shows it
    // in its own tip.
    setToolTip(wholeMessage_);
    setAccessibleDescription(wholeMessage_);
    hideTip();
    relayout();
}

void ErrorBanner::setSuggestsSettings(bool suggestsSettings) {
    suggestsSettings_ = suggestsSettings;
    settingsButton_->setVisible(suggestsSettings);
    relayout();
}

void ErrorBanner::setOnOpenSettings(std::function<void()> onOpenSettings) {
    onOpenSettings_ = std::move(onOpenSettings);
}

// Box layouts cache their height for a width, nested ones included, and
// invalidating the outer layout leaves the inner cache with the old line count.
void ErrorBanner::relayout() {
    column_->invalidate();
    layout()->invalidate();
    updateGeometry();
}

QString ErrorBanner::message() const {
    return message_->text();
}

bool ErrorBanner::suggestsSettings() const {
    return suggestsSettings_;
}

void ErrorBanner::applyColors() {
    const ColorScheme::Scheme scheme = ColorScheme::of(this);
    const QColor orange = DesignColors::orange(scheme);
    WidgetPalette::setForeground(*icon_, orange);
    WidgetPalette::setForeground(*message_, DesignColors::primary(scheme));

    // The orange of the words is a deeper one than the icon's, to be read on the orange ground.
    const QColor orangeText = DesignColors::orangeText(scheme);
    WidgetPalette::setForeground(*settingsButton_, orangeText);
    settingsButton_->setIcon(Symbols::icon("arrow.right", 10, orangeText));
}

QSize ErrorBanner::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    if (width() > 0) {
        hint.setHeight(heightForWidth(width()));
    }
    return hint;
}

void ErrorBanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != event->size().width()) {
        updateGeometry();
    }
}

void ErrorBanner::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        applyColors();
    }
    QWidget::changeEvent(event);
}

QLabel* ErrorBanner::messageTip() const {
    return tip_ != nullptr && tip_->isVisible() ? tip_ : nullptr;
}

bool ErrorBanner::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        showTip(static_cast<QHelpEvent*>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::Leave) {
        hideTipWhenLeft();
    }
    return QWidget::event(event);
}

bool ErrorBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tip_ && event->type() == QEvent::Leave) {
        hideTipWhenLeft();
    }
    return QWidget::eventFilter(watched, event);
}

void ErrorBanner::hideEvent(QHideEvent* event) {
    hideTip();
    QWidget::hideEvent(event);
}

void ErrorBanner::showTip(const QPoint& globalPos) {
    if (wholeMessage_.isEmpty()) {
        return;
    }
    if (tip_ == nullptr) {
        tip_ = new MessageTip(this);
        tip_->installEventFilter(this);
    }
    tip_->setText(wholeMessage_);
    tip_->adjustSize();
    QRect frame(globalPos + tipOffset, tip_->size());
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect room = screen->availableGeometry();
        frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() - frame.width())));
        if (frame.bottom() > room.bottom()) {
            frame.moveBottom(globalPos.y() - tipOffset.y() / 2);
        }
    }
    tip_->move(frame.topLeft());
    tip_->show();
}

void ErrorBanner::hideTip() {
    if (tip_ != nullptr) {
        tip_->hide();
    }
}

void ErrorBanner::hideTipWhenLeft() {
    QTimer::singleShot(tipGraceMs, this, [this] {
        const QPoint pointer = QCursor::pos();
        const bool onBanner = rect().contains(mapFromGlobal(pointer));
        const bool onTip =
            tip_ != nullptr && tip_->isVisible() && tip_->geometry().contains(pointer);
        if (!onBanner && !onTip) {
            hideTip();
        }
    });
}

void ErrorBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ShapePainter::fillRoundedRect(
        painter, rect(), Metrics::cornerRadius,
        DesignColors::withOpacity(DesignColors::orange(ColorScheme::of(this)), 0.12));
}

} // namespace quorvane
