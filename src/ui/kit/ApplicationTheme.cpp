/*
 * Themes the whole application. It installs ThemeStyle, builds one palette per light or dark
 * scheme, and sets the application palette from the appearance setting. In auto mode that setting
 * follows the desktop scheme, watched on the session bus. The palette is rebuilt when the desktop
 * scheme changes or the appearance property changes. An application-wide event filter themes
 * tooltips and parented windows as they show. The most recently built instance is reachable
 * through instance() for the static scheme queries, and its destructor restores the previous style
 * and palette.
 */
#include "ui/kit/ApplicationTheme.h"

#include "state/AppState.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesktopColorScheme.h"
#include "ui/kit/ThemeStyle.h"

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QStyle>
#include <QToolTip>
#include <QWidget>

namespace quorvane {

namespace {

// Set by each constructor; cleared only by the destructor of the instance it points to.
ApplicationTheme* installed = nullptr;

constexpr QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive,
                                           QPalette::Disabled};

// The text of a plain control, solid: the translucent label colours over the window.
struct TextColors {
    QColor primary;
    QColor secondary;
    QColor disabled;
};

// Solid colours made by compositing the translucent label colours over the window background.
TextColors textColors(ColorScheme::Scheme scheme) {
    const QColor window = DesignColors::windowBackground(scheme);
    return {DesignColors::over(DesignColors::primary(scheme), window),
            DesignColors::over(DesignColors::secondary(scheme), window),
            DesignColors::over(DesignColors::tertiary(scheme), window)};
}

// Set in every group at once.
void setShades(QPalette& palette, ColorScheme::Scheme scheme) {
    const bool dark = scheme == ColorScheme::Scheme::dark;
    const QColor window = DesignColors::windowBackground(scheme);
    const QColor button = DesignColors::controlBackground(scheme);
    // The bevel colours of the style: lighter and darker steps of the control and the window.
    palette.setColor(QPalette::Light, dark ? button.lighter(140) : DesignColors::white());
    palette.setColor(QPalette::Midlight, dark ? button.lighter(115) : button.darker(105));
    palette.setColor(QPalette::Mid, dark ? window.lighter(160) : window.darker(125));
    palette.setColor(QPalette::Dark, dark ? window.darker(140) : window.darker(150));
    palette.setColor(QPalette::Shadow, DesignColors::withOpacity(DesignColors::black(), 0.6));
}

} // namespace

ApplicationTheme::ApplicationTheme(AppState& state, QObject* parent)
    : ApplicationTheme(
          state,
          std::make_unique<DesktopColorScheme>(
              QDBusConnection::sessionBus(), ColorScheme::fromPalette(QGuiApplication::palette())),
          parent) {}

ApplicationTheme::ApplicationTheme(AppState& state, std::unique_ptr<DesktopColorScheme> desktop,
                                   QObject* parent)
    : QObject(parent)
    , state_(state)
    , desktop_(std::move(desktop))
    , previousStyle_(QApplication::style()->name())
    , previousPalette_(QGuiApplication::palette()) {
    // Set before the first refresh, because in auto mode windowScheme reads the desktop scheme
    // through this pointer; without it the refresh would fall back to light.
    installed = this;
    QApplication::setStyle(new ThemeStyle());
    refreshApplicationPalette();
    qApp->installEventFilter(this);
    connect(desktop_.get(), &DesktopColorScheme::changed, this, [this] {
        refreshApplicationPalette();
        emit desktopSchemeChanged();
    });
    subscription_ = state_.observe([this](AppState::Property property) {
        if (property == AppState::Property::appearance) {
            refreshApplicationPalette();
        }
    });
}

ApplicationTheme::~ApplicationTheme() {
    // Dropped first so that no appearance change reaches an object being destroyed.
    subscription_.reset();
    qApp->removeEventFilter(this);
    // An instance that a newer one has replaced restores nothing, leaving the newer style in
    // place.
    if (installed == this) {
        installed = nullptr;
        QApplication::setStyle(previousStyle_);
        QApplication::setPalette(previousPalette_);
    }
}

ApplicationTheme* ApplicationTheme::instance() {
    return installed;
}

QPalette ApplicationTheme::palette(ColorScheme::Scheme scheme) {
    const bool dark = scheme == ColorScheme::Scheme::dark;
    const TextColors text = textColors(scheme);
    const QColor tipBase = dark ? QColor(58, 58, 60) : QColor(252, 252, 252);
    QPalette palette;
    setShades(palette, scheme);
    for (const auto group : groups) {
        // The Disabled group swaps labels, placeholders and highlight for the tertiary colour
        // composited over the window. Selected text then stays the primary label colour.
        const bool disabled = group == QPalette::Disabled;
        const QColor label = disabled ? text.disabled : text.primary;
        palette.setColor(group, QPalette::Window, DesignColors::windowBackground(scheme));
        palette.setColor(group, QPalette::Base, DesignColors::textBackground(scheme));
        palette.setColor(group, QPalette::AlternateBase,
                         dark ? QColor(44, 44, 46) : QColor(245, 245, 245));
        palette.setColor(group, QPalette::Button, DesignColors::controlBackground(scheme));
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(group, role, label);
        }
        palette.setColor(group, QPalette::PlaceholderText,
                         disabled ? text.disabled : text.secondary);
        palette.setColor(group, QPalette::BrightText,
                         dark ? DesignColors::black() : DesignColors::white());
        palette.setColor(group, QPalette::Highlight,
                         disabled ? DesignColors::over(DesignColors::tertiary(scheme),
                                                       DesignColors::windowBackground(scheme))
                                  : DesignColors::accent(scheme));
        palette.setColor(group, QPalette::HighlightedText,
                         disabled ? text.primary : DesignColors::white());
        palette.setColor(group, QPalette::Link, DesignColors::linkText(scheme));
        palette.setColor(group, QPalette::LinkVisited, DesignColors::purpleText(scheme));
        palette.setColor(group, QPalette::ToolTipBase, tipBase);
        palette.setColor(group, QPalette::ToolTipText,
                         DesignColors::over(DesignColors::primary(scheme), tipBase));
        palette.setColor(group, QPalette::NoRole, DesignColors::clear());
    }
    return palette;
}

void ApplicationTheme::apply(QWidget& widget, ColorScheme::Scheme scheme) {
    // Skips the palette reset when the widget is already forced to this scheme, since it would run
    // on every show.
    if (ColorScheme::forced(&widget) == scheme) {
        return;
    }
    ColorScheme::force(&widget, scheme);
    widget.setPalette(palette(scheme));
}

ColorScheme::Scheme ApplicationTheme::panelScheme(Appearance appearance) {
    // Auto counts as light here; only windowScheme consults the desktop.
    return appearance == Appearance::dark ? ColorScheme::Scheme::dark : ColorScheme::Scheme::light;
}

ColorScheme::Scheme ApplicationTheme::windowScheme(Appearance appearance) {
    switch (appearance) {
    case Appearance::light:
        return ColorScheme::Scheme::light;
    case Appearance::dark:
        return ColorScheme::Scheme::dark;
    case Appearance::auto_:
        break;
    }
    return desktopScheme();
}

ColorScheme::Scheme ApplicationTheme::desktopScheme() {
    // With no instance installed, light is assumed.
    return installed != nullptr ? installed->desktop_->scheme() : ColorScheme::Scheme::light;
}

bool ApplicationTheme::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::ToolTip) {
        // The tip label is shared by every window, and reused while it shows.
        QToolTip::setPalette(palette(ColorScheme::of(widget)));
    } else if (event->type() == QEvent::Show && widget->isWindow() &&
               widget->parentWidget() != nullptr) {
        apply(*widget, ColorScheme::of(widget->parentWidget()));
    }
    return false;
}

void ApplicationTheme::refreshApplicationPalette() {
    QApplication::setPalette(palette(windowScheme(state_.appearance())));
}

} // namespace quorvane
