/*
 * Checks that the application theme builds complete, readable palettes for both schemes and puts
 * them on the application and its windows. The palette tests call ApplicationTheme::palette
 * directly. The fixture tests build an ApplicationTheme over a ViewTestState's AppState and a
 * DesktopColorScheme, change the appearance, and watch the application palette, the style,
 * pop-ups, tips and the windows' forced schemes follow. While a theme exists it is the instance
 * and a ThemeStyle over Fusion is installed; once it is destroyed the earlier style and palette
 * are back. Under "auto" the desktop's preference comes either from a disconnected
 * DesktopColorScheme that gives its fallback, or from a fake settings portal on a private bus.
 */
#include "ui/kit/ApplicationTheme.h"

#include "support/Contrast.h"
#include "support/PrivateBus.h"
#include "support/ViewTestState.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignGradients.h"
#include "ui/kit/DesktopColorScheme.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/panel/PopoverView.h"
#include "ui/windows/OnboardingView.h"
#include "ui/windows/SettingsView.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>

#include <memory>
#include <optional>
#include <vector>

namespace quorvane {
namespace {

using Scheme = ColorScheme::Scheme;
using test::contrast;
using test::ViewTestState;

// Both schemes, which every per-scheme test loops over, tracing each with nameOf.
constexpr Scheme schemes[] = {Scheme::light, Scheme::dark};

// Any scheme other than dark is labelled "light"; the label only feeds SCOPED_TRACE.
const char* nameOf(Scheme scheme) {
    return scheme == Scheme::dark ? "dark" : "light";
}

// A disconnected bus: the desktop's preference is the fallback given.
std::unique_ptr<DesktopColorScheme> desktopWithout(Scheme fallback) {
    // Handed back as a unique_ptr because ApplicationTheme's constructor takes the desktop source
    // by unique_ptr.
    return std::make_unique<DesktopColorScheme>(QDBusConnection(QString()), fallback);
}

// Each scheme's palette must set every role in all three groups, so nothing falls back to the
// style's defaults. Each text role must reach a contrast of 4.5 on the ground it is painted on.
// Disabled text must differ from active text. Reading the scheme back from the palette must give
// the scheme it was built for.
TEST(ApplicationThemePaletteTest, EveryRoleOfEveryGroupIsSetAndTextReadsOnItsGround) {
    struct Pair {
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
    };
    // A text role and the ground it is drawn on; placeholder and link text appear on both Base and
    // Window, so they are measured against both.
    const Pair pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::PlaceholderText, QPalette::Base},
        {QPalette::PlaceholderText, QPalette::Window},
        {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
        {QPalette::Link, QPalette::Base},
        {QPalette::Link, QPalette::Window},
    };
    for (const Scheme scheme : schemes) {
        SCOPED_TRACE(nameOf(scheme));
        const QPalette palette = ApplicationTheme::palette(scheme);
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            // Roles are walked by index because QPalette::ColorRole cannot be iterated;
            // NColorRoles is one past the last role.
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                EXPECT_TRUE(palette.isBrushSet(group, static_cast<QPalette::ColorRole>(role)))
                    << "group " << group << " role " << role;
            }
        }
        for (const Pair& pair : pairs) {
            // Only the Active group is measured for contrast; disabled text is only required to
            // look different.
            EXPECT_GE(contrast(palette.color(QPalette::Active, pair.text),
                               palette.color(QPalette::Active, pair.ground)),
                      4.5)
                << "role " << pair.text << " on " << pair.ground;
        }
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                QPalette::PlaceholderText}) {
            EXPECT_NE(palette.color(QPalette::Disabled, role),
                      palette.color(QPalette::Active, role))
                << "disabled text looks enabled, role " << role;
        }
        // The round trip makes sure fromPalette, which later tests use to read a window's scheme,
        // classifies this palette correctly.
        EXPECT_EQ(ColorScheme::fromPalette(palette), scheme);
    }
}

// One accent in every window: the selection of the settings and the panel alike is the hue the
// panel's gradients start from (not the desktop's blue), with white text reading on it and a ring
// of it standing out from the window.
TEST(ApplicationThemePaletteTest, SelectionsAndRingsTakeThePanelsAccent) {
    for (const Scheme scheme : schemes) {
        SCOPED_TRACE(nameOf(scheme));
        // The accent must be the Highlight of both the Active and the Inactive group, so a
        // selection keeps its colour when the window loses focus.
        const QColor accent = DesignColors::accent(scheme);
        const QPalette palette = ApplicationTheme::palette(scheme);
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_EQ(palette.color(group, QPalette::Highlight), accent);
        }
        // The rectangle's size does not matter here: only the colour of the first gradient stop is
        // compared.
        const QGradientStops stops = DesignGradients::primary(QRectF(0, 0, 10, 10), scheme).stops();
        ASSERT_FALSE(stops.isEmpty());
        // Hue is compared within 0.02 on hueF's 0 to 1 scale, so the accent may differ from the
        // gradient's start in lightness or saturation but not in hue.
        EXPECT_NEAR(accent.hueF(), stops.front().second.hueF(), 0.02);
        // White on the accent at 4.5 lets highlighted text read; the accent on the window
        // background at 3.0 is the lower bar for a ring.
        EXPECT_GE(contrast(DesignColors::white(), accent), 4.5);
        EXPECT_GE(contrast(accent, DesignColors::windowBackground(scheme)), 3.0);
    }
}

// Gives each test a fresh ViewTestState, whose AppState the theme and the views read and whose
// appearance the tests set.
class ApplicationThemeTest : public testing::Test {
protected:
    AppState& state() { return fixture_.state(); }

    ViewTestState fixture_;
};

TEST_F(ApplicationThemeTest, TheApplicationTakesFusionAndTheWindowsSchemeAndGetsItsOwnBack) {
    // Captured before the theme exists, so the end of the test can check that destroying the theme
    // put both back.
    const QString styleBefore = QApplication::style()->name();
    const QPalette paletteBefore = QGuiApplication::palette();
    state().setAppearance(Appearance::dark);
    {
        // The disconnected desktop falls back to light, which is what "auto" resolves to below.
        ApplicationTheme theme(state(), desktopWithout(Scheme::light));
        EXPECT_EQ(ApplicationTheme::instance(), &theme);
        auto* style = qobject_cast<ThemeStyle*>(QApplication::style());
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->baseStyle()->name().toLower(), QStringLiteral("fusion"));
        // The dark appearance set before construction is applied at once, without waiting for a
        // change.
        EXPECT_EQ(QGuiApplication::palette(), ApplicationTheme::palette(Scheme::dark));

        state().setAppearance(Appearance::light);
        // A change of appearance is applied synchronously; no events are processed before the
        // check.
        EXPECT_EQ(QGuiApplication::palette(), ApplicationTheme::palette(Scheme::light));
        // "auto" is the desktop's preference for the windows without a scheme of their own.
        state().setAppearance(Appearance::auto_);
        EXPECT_EQ(QGuiApplication::palette(), ApplicationTheme::palette(Scheme::light));
    }
    // Leaving the scope destroys the theme, which must clear the instance and restore the captured
    // style and palette.
    EXPECT_EQ(ApplicationTheme::instance(), nullptr);
    EXPECT_EQ(QApplication::style()->name(), styleBefore);
    EXPECT_EQ(QGuiApplication::palette(), paletteBefore);
}

// A light and a dark window open at once: the pop-ups and tips of each take its scheme, not the
// application palette's.
TEST_F(ApplicationThemeTest, PopUpsAndTipsTakeTheSchemeOfTheirWindow) {
    state().setAppearance(Appearance::light);
    // The application palette is light, so anything that comes out dark can only have taken it
    // from its window.
    ApplicationTheme theme(state(), desktopWithout(Scheme::light));
    QWidget light;
    QWidget dark;
    ApplicationTheme::apply(light, Scheme::light);
    ApplicationTheme::apply(dark, Scheme::dark);
    // The combos, the button and the menu are owned by their windows and destroyed with them.
    auto* lightCombo = new QComboBox(&light);
    auto* darkCombo = new QComboBox(&dark);
    for (QComboBox* combo : {lightCombo, darkCombo}) {
        combo->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    }
    auto* menuButton = new QPushButton(QStringLiteral("Menu"), &dark);
    // Parented to a button in the dark window, the menu opens as its own top-level pop-up, which
    // must still take the dark scheme.
    auto* menu = new QMenu(menuButton);
    menu->addAction(QStringLiteral("Item"));
    // Moves the dark combo away from the menu button, which also sits at the dark window's origin.
    darkCombo->move(0, 40);
    for (QWidget* window : {&light, &dark}) {
        window->resize(200, 100);
        window->setToolTip(QStringLiteral("A tip"));
        window->show();
    }
    // Lets both windows show and polish before any pop-up opens.
    ViewTestState::processEvents();

    // A widget's scheme as read from its own palette, the palette a pop-up window paints with.
    const auto schemeOf = [](QWidget* widget) {
        return ColorScheme::fromPalette(widget->palette());
    };
    darkCombo->showPopup();
    ViewTestState::processEvents();
    // A combo's list lives in a separate pop-up window, so the window of the view is checked, not
    // the combo itself.
    EXPECT_EQ(schemeOf(darkCombo->view()->window()), Scheme::dark);
    darkCombo->hidePopup();
    lightCombo->showPopup();
    ViewTestState::processEvents();
    EXPECT_EQ(schemeOf(lightCombo->view()->window()), Scheme::light);
    lightCombo->hidePopup();

    menu->popup(QPoint(10, 10));
    ViewTestState::processEvents();
    EXPECT_EQ(schemeOf(menu), Scheme::dark) << "the application palette is the light one";
    EXPECT_EQ(ColorScheme::of(menu), Scheme::dark) << "and so do the kit's rows painted in it";
    menu->close();

    // Dark, light, then dark again, so the tip has to switch back after it was shown for the light
    // window.
    for (QWidget* window : {&dark, &light, &dark}) {
        // The help event a hover would send, at a point inside the window, whose own tooltip text
        // is what appears.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), window->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(window, &help);
        ViewTestState::processEvents();
        QWidget* tip = nullptr;
        // QTipLabel is Qt's own tooltip class, found by class name among the visible top-level
        // widgets; the last visible one found is kept.
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            if (shown->inherits("QTipLabel") && shown->isVisible()) {
                tip = shown;
            }
        }
        ASSERT_NE(tip, nullptr);
        const QColor ground = tip->palette().color(QPalette::ToolTipBase);
        // The ground must be dark, with lightness under 0.5, exactly when the dark window asked
        // for the tip.
        EXPECT_EQ(ground.lightnessF() < 0.5, window == &dark);
    }
    QToolTip::hideText();
}

// "auto" is the desktop's preference for the settings and onboarding windows, read from the
// portal and followed when it changes; the floating panel stays light under "auto".
TEST_F(ApplicationThemeTest, UnderAutoTheWindowsFollowTheDesktopAndThePanelStaysLight) {
    // A private dbus-daemon, so the fake portal and the client talk without the session bus.
    test::PrivateBus bus;
    if (bus.address().isEmpty()) {
        // Where no daemon can be started the address is empty and the test is skipped rather than
        // failed.
        GTEST_SKIP() << "dbus-daemon is needed";
    }
    // The fake portal answers on its own connection with an initial preference; the client below
    // reads it over a second connection.
    test::FakeSettingsPortal portal(bus.connect(QStringLiteral("portal")), 1);
    state().setAppearance(Appearance::auto_);
    // The light fallback holds only until the portal's answer arrives.
    ApplicationTheme theme(state(), std::make_unique<DesktopColorScheme>(
                                        bus.connect(QStringLiteral("client")), Scheme::light));
    SettingsView settings(state());
    OnboardingView onboarding(state(), [] {});
    PopoverView panel(state(), [] {});
    // The scheme each view is pinned to, or none, in the order settings, onboarding, panel.
    const auto schemes = [&] {
        return std::vector<std::optional<Scheme>>{ColorScheme::forced(&settings),
                                                  ColorScheme::forced(&onboarding),
                                                  ColorScheme::forced(&panel)};
    };
    using Shown = std::vector<std::optional<Scheme>>;
    // The portal's answer arrives asynchronously, so the test polls until the views agree rather
    // than checking once.
    ASSERT_TRUE(ViewTestState::waitUntil([&] {
        // Under "auto" the panel stays light even though the desktop prefers dark.
        return schemes() == Shown{Scheme::dark, Scheme::dark, Scheme::light};
    })) << "the portal prefers dark";
    EXPECT_EQ(ColorScheme::fromPalette(settings.palette()), Scheme::dark);

    // Reports a changed preference; the windows must follow it without being rebuilt.
    portal.change(2);
    ASSERT_TRUE(ViewTestState::waitUntil([&] {
        return schemes() == Shown{Scheme::light, Scheme::light, Scheme::light};
    }));

    // The portal goes back to its first preference before the look is pinned, so the light views
    // that follow cannot come from the desktop.
    portal.change(1);
    state().setAppearance(Appearance::light);
    // Lets the pending portal change arrive, giving it the chance to override the pinned look
    // before the check.
    ViewTestState::processEvents();
    EXPECT_EQ(schemes(), (Shown{Scheme::light, Scheme::light, Scheme::light}))
        << "a pinned look ignores the desktop";
    state().setAppearance(Appearance::dark);
    ViewTestState::processEvents();
    // A pinned dark look takes the panel to dark as well, unlike "auto".
    EXPECT_EQ(schemes(), (Shown{Scheme::dark, Scheme::dark, Scheme::dark}));
}

} // namespace
} // namespace quorvane
