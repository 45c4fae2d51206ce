// The windows worked with the keyboard alone, and as a screen reader presents them: every
// control has a name, Tab and Shift+Tab visit all of them in reading order, Space and Return
// press every button, Down, Space and Return open every picker and menu and Esc closes only
// that, and the control with the focus shows its ring, in both looks. In the program's own
// windows, with the application theme.
#include "shell/ApplicationWindow.h"
#include "shell/KeyablePanel.h"
#include "support/ProgramWindows.h"
#include "support/Render.h"
#include "support/ViewTestState.h"
#include "ui/kit/CardShape.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DirectTextView.h"
#include "ui/panel/EditorCard.h"
#include "ui/panel/PresetMenu.h"
#include "ui/windows/OnboardingView.h"
#include "ui/windows/SettingsView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using Scheme = ColorScheme::Scheme;
using test::ProgramWindows;
using test::ViewTestState;

// Centres of controls on one row may differ by a few points.
constexpr int rowTolerance = 4;

constexpr Scheme schemes[] = {Scheme::light, Scheme::dark};

HistoryItem item(const std::string& input) {
    return HistoryItem{Uuid::random(),     input,
                       "output",           Preset::writing,
                       ProviderID::openAI, std::chrono::system_clock::now()};
}

struct WindowCase {
    const char* name;
    // Arranges the state and shows the window.
    std::function<QWidget&(ViewTestState&, ProgramWindows&)> show;
    // The panel's controls do not stand in rows (the editor's corner buttons lie on the
    // editor), so its order is spelled out; that of the forms follows their rows.
    std::vector<std::string> tabOrder = {};
};

QWidget& panelWith(ViewTestState& fixture, ProgramWindows& windows,
                   const std::function<void(AppState&)>& arrange) {
    arrange(fixture.state());
    return windows.panel();
}

QWidget& onboardingAt(ViewTestState& fixture, ProgramWindows& windows, int steps) {
    fixture.state().setHasCompletedOnboarding(true);
    fixture.state().setProviderID(ProviderID::anthropic);
    ApplicationWindow& window = windows.onboarding();
    auto* view = qobject_cast<OnboardingView*>(window.content());
    for (int step = 0; step < steps; ++step) {
        view->advance();
    }
    ProgramWindows::settle(window);
    return window;
}

const std::vector<WindowCase>& windowCases() {
    static const std::vector<WindowCase> cases = {
        {"PanelDraft",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) { s.setInputText("rename my photos"); });
         },
         {"presetMenu", "historyButton", "settingsButton", "closeButton", "draft",
          "clipboardButton", "variationsButton", "primaryButton", "clearButton", "advancedButton",
          "sponsorLink"}},
        {"PanelResultWithEverything",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) {
                 s.setInputText("a launch post");
                 s.setOutputText("Write a launch post for developers.");
                 s.setFieldMode(FieldMode::result);
                 s.setErrorMessage("The server said no.");
                 s.setLastErrorSuggestsSettings(true);
                 s.setShowAdvanced(true);
                 s.setPendingQuestions({"Who will read it?", "Mention pricing?"});
                 s.setAnswers({"", ""});
                 s.setVariations({"First rewrite.", "Second rewrite."});
             });
         },
         {"presetMenu",      "historyButton",    "settingsButton",    "closeButton",
          "Settings",        "result",           "backToDraftButton", "regenerateButton",
          "clipboardButton", "variationsButton", "primaryButton",     "clearButton",
          "advancedButton",  "tonePicker",       "lengthPicker",      "audienceField",
          "answerField",     "answerField",      "continueButton",    "skipButton",
          "cancelButton",    "dismissButton",    "useButton",         "useButton",
          "sponsorLink"}},
        {"PanelWorking",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) {
                 s.setInputText("rename my photos");
                 s.setIsEnhancing(true);
             });
         },
         {"presetMenu", "historyButton", "settingsButton", "closeButton", "draft",
          "clipboardButton", "stopButton", "clearButton", "advancedButton", "sponsorLink"}},
        {"PanelHistory",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [&f](AppState& s) {
                 // Stored: the panel shows the history as stored when it opens.
                 f.historyStore().save({item("Write a launch post"), item("refactor the parser")});
                 s.setShowHistory(true);
             });
         },
         {"clearAllButton", "doneButton", "historyRow", "historyRow"}},
        {"Settings",
         [](auto& f, auto& w) -> QWidget& {
             AppState& s = f.state();
             s.addCustomPreset();
             s.saveOverride(Preset::code, "Be terse.");
             s.setHistory({item("Write a launch post")});
             s.setFetchedModels({{ProviderID::custom, {"test-model", "other-model"}}});
             return w.settings();
         }},
        {"SettingsWithAKeyedProvider",
         [](auto& f, auto& w) -> QWidget& {
             f.state().setProviderID(ProviderID::openAI);
             return w.settings();
         }},
        {"OnboardingWelcome", [](auto& f, auto& w) -> QWidget& { return onboardingAt(f, w, 0); }},
        {"OnboardingProvider", [](auto& f, auto& w) -> QWidget& { return onboardingAt(f, w, 1); }},
        {"OnboardingKey", [](auto& f, auto& w) -> QWidget& { return onboardingAt(f, w, 2); }},
        {"OnboardingOptions", [](auto& f, auto& w) -> QWidget& { return onboardingAt(f, w, 3); }},
        {"OnboardingDone", [](auto& f, auto& w) -> QWidget& { return onboardingAt(f, w, 4); }},
    };
    return cases;
}

// A control as the tests name it: its object name, the kind of editor for the text view,
// else what a screen reader reads.
QString label(QWidget& control) {
    if (qobject_cast<DirectTextView*>(&control) != nullptr) {
        return control.parentWidget()->objectName();
    }
    if (!control.objectName().isEmpty()) {
        return control.objectName();
    }
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&control);
    return node != nullptr ? node->text(QAccessible::Name) : QString();
}

// A choice among exclusive buttons (the theme's segments) is one stop, on the chosen one; the
// arrows move between them.
bool isOtherChoice(const QWidget& widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    const QButtonGroup* group = button != nullptr ? button->group() : nullptr;
    return group != nullptr && group->exclusive() && group->checkedButton() != button;
}

// The controls Tab should reach, found without asking the code that orders them.
std::vector<QWidget*> visibleStops(QWidget& window) {
    std::vector<QWidget*> stops;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() == &window && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            widget->focusProxy() == nullptr && widget->isVisible() && widget->isEnabled() &&
            !isOtherChoice(*widget)) {
            stops.push_back(widget);
        }
    }
    return stops;
}

QWidget* stopLabelled(QWidget& window, const QString& name) {
    for (QWidget* stop : visibleStops(window)) {
        if (label(*stop) == name) {
            return stop;
        }
    }
    return nullptr;
}

// The form scrolls; positions are taken on the form itself.
QWidget& readingSurface(QWidget& window) {
    auto* form = window.findChild<SettingsView*>();
    return form != nullptr ? *form->scrollArea()->widget() : window;
}

void bringIntoView(QWidget& window, QWidget& control) {
    if (auto* form = window.findChild<SettingsView*>()) {
        form->scrollArea()->ensureWidgetVisible(&control, 60, 60);
    }
}

// Whether a control inside a scrolling list or form has been scrolled into view.
bool inView(QWidget& control) {
    for (QWidget* above = control.parentWidget(); above != nullptr; above = above->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(above->parentWidget());
        if (area != nullptr && area->viewport() == above) {
            const QRect shown(control.mapTo(above, QPoint()), control.size());
            return above->rect().intersects(shown);
        }
    }
    return true;
}

// Tab (or Shift+Tab) pressed from the start until the focus comes back to it; each control
// reached must have been scrolled into view.
std::vector<QWidget*> tabCycle(QWidget& start, Qt::KeyboardModifiers modifiers) {
    start.setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited{&start};
    for (int presses = 0; presses < 200; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        QWidget* now = QApplication::focusWidget();
        if (now == &start || now == nullptr) {
            break;
        }
        EXPECT_TRUE(inView(*now)) << "out of view: " << label(*now).toStdString();
        visited.push_back(now);
    }
    return visited;
}

std::vector<std::string> labels(const std::vector<QWidget*>& controls) {
    std::vector<std::string> names;
    for (QWidget* control : controls) {
        names.push_back(label(*control).toStdString());
    }
    return names;
}

class WindowKeyboardTest : public testing::TestWithParam<std::size_t> {
protected:
    QWidget& show() {
        QWidget& window = windowCases()[GetParam()].show(fixture_, windows_);
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    }

    ViewTestState fixture_;
    ProgramWindows windows_{fixture_.state()};
};

// The first control in the reading, top left, and that each step goes right along a row or
// down to a later one.
testing::AssertionResult readsInRows(QWidget& window, const std::vector<QWidget*>& cycle) {
    QWidget& surface = readingSurface(window);
    const auto at = [&](QWidget* control) {
        return control->mapTo(&surface, control->rect().center());
    };
    for (std::size_t index = 1; index < cycle.size(); ++index) {
        const QPoint before = at(cycle[index - 1]);
        const QPoint now = at(cycle[index]);
        const bool sameRow = std::abs(now.y() - before.y()) <= rowTolerance;
        if (!(now.y() > before.y() + rowTolerance || (sameRow && now.x() > before.x()))) {
            return testing::AssertionFailure()
                   << "\"" << label(*cycle[index]).toStdString() << "\" comes after \""
                   << label(*cycle[index - 1]).toStdString() << "\" but stands before it";
        }
    }
    return testing::AssertionSuccess();
}

TEST_P(WindowKeyboardTest, TabAndShiftTabVisitEveryControlInReadingOrder) {
    const WindowCase& current = windowCases()[GetParam()];
    QWidget& window = show();
    std::vector<QWidget*> stops = visibleStops(window);
    ASSERT_FALSE(stops.empty());

    QWidget* first = nullptr;
    if (!current.tabOrder.empty()) {
        first = stopLabelled(window, QString::fromStdString(current.tabOrder.front()));
    } else {
        QWidget& surface = readingSurface(window);
        const auto at = [&](QWidget* control) {
            return control->mapTo(&surface, control->rect().center());
        };
        // On the first row (centres within a few points of the highest), the leftmost.
        const int top = at(*std::min_element(stops.begin(), stops.end(), [&](auto* a, auto* b) {
                            return at(a).y() < at(b).y();
                        })).y();
        for (QWidget* stop : stops) {
            if (at(stop).y() <= top + rowTolerance &&
                (first == nullptr || at(stop).x() < at(first).x())) {
                first = stop;
            }
        }
    }
    ASSERT_NE(first, nullptr);

    const std::vector<QWidget*> forward = tabCycle(*first, Qt::NoModifier);
    EXPECT_EQ(std::set<QWidget*>(forward.begin(), forward.end()),
              std::set<QWidget*>(stops.begin(), stops.end()))
        << testing::PrintToString(labels(forward)) << "\nto reach "
        << testing::PrintToString(labels(stops));
    EXPECT_EQ(forward.size(), stops.size()) << "a control was reached twice";
    if (current.tabOrder.empty()) {
        EXPECT_TRUE(readsInRows(window, forward));
    } else {
        EXPECT_EQ(labels(forward), current.tabOrder);
    }

    std::vector<QWidget*> backward = tabCycle(*first, Qt::ShiftModifier);
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_TRUE(backward == forward) << "Shift+Tab " << testing::PrintToString(labels(backward));
}

TEST_P(WindowKeyboardTest, SpaceAndReturnPressEveryButton) {
    QWidget& window = show();
    int pressed = 0;
    for (QWidget* stop : visibleStops(window)) {
        auto* button = qobject_cast<QAbstractButton*>(stop);
        auto* tool = qobject_cast<QToolButton*>(stop);
        // What opens a menu is looked at with the pickers.
        if (button == nullptr || (tool != nullptr && tool->menu() != nullptr) ||
            qobject_cast<PresetMenu*>(stop) != nullptr || !button->isVisible()) {
            continue;
        }
        SCOPED_TRACE(label(*button).toStdString());
        // Only the key's effect on the button is looked at, not the action behind it.
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_TRUE(ViewTestState::waitUntil([&] { return clicks.count() == 1; })) << "Return";
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_TRUE(ViewTestState::waitUntil([&] { return clicks.count() == 2; })) << "Space";
        ++pressed;
    }
    EXPECT_GT(pressed, 0);
}

// Runs the key on the control and reports whether the pop-up it opened was shown; Esc, sent to
// the pop-up, must close it. A tool button's menu runs its own loop, so it is looked at from
// inside that loop.
bool opensAndEscapeCloses(QWidget& control, Qt::Key key) {
    QWidget* popup = nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        QTest::keyClick(&control, key);
        popup = combo->view()->window();
        const bool shown = ViewTestState::waitUntil([&] { return popup->isVisible(); });
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        return shown && ViewTestState::waitUntil([&] { return !popup->isVisible(); });
    }
    if (auto* presets = qobject_cast<PresetMenu*>(&control)) {
        QTest::keyClick(&control, key);
        QMenu* menu = presets->menu();
        const bool shown = ViewTestState::waitUntil([&] { return menu->isVisible(); });
        EXPECT_NE(menu->activeAction(), nullptr) << "a menu opened by key starts on the current";
        QTest::keyClick(menu, Qt::Key_Escape);
        return shown && ViewTestState::waitUntil([&] { return !menu->isVisible(); });
    }
    QMenu* menu = static_cast<QToolButton&>(control).menu();
    bool shown = false;
    QTimer::singleShot(0, menu, [&] {
        shown = menu->isVisible();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::keyClick(&control, key);
    return shown && !menu->isVisible();
}

TEST_P(WindowKeyboardTest, DownSpaceAndReturnOpenEveryPickerAndEscapeClosesOnlyIt) {
    QWidget& window = show();
    for (QWidget* stop : visibleStops(window)) {
        auto* tool = qobject_cast<QToolButton*>(stop);
        const bool picker = qobject_cast<QComboBox*>(stop) != nullptr ||
                            qobject_cast<PresetMenu*>(stop) != nullptr ||
                            (tool != nullptr && tool->menu() != nullptr);
        if (!picker) {
            continue;
        }
        const std::pair<Qt::Key, const char*> keys[] = {
            {Qt::Key_Down, "Down"}, {Qt::Key_Space, "Space"}, {Qt::Key_Return, "Return"}};
        for (const auto& [key, name] : keys) {
            SCOPED_TRACE(label(*stop).toStdString() + " " + name);
            stop->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(opensAndEscapeCloses(*stop, key));
            ProgramWindows::settle(window);
            EXPECT_TRUE(window.isVisible()) << "Esc closed the window too";
        }
    }
}

// Pixels of the ring: close to its colours in the picture with the focus and not without it.
int ringPixels(const QImage& focused, const QImage& plain, const std::vector<QColor>& colours) {
    const auto near = [&](QColor pixel) {
        return std::any_of(colours.begin(), colours.end(), [&](const QColor& colour) {
            const int r = pixel.red() - colour.red();
            const int g = pixel.green() - colour.green();
            const int b = pixel.blue() - colour.blue();
            return r * r + g * g + b * b < 50 * 50;
        });
    };
    int count = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            count += near(focused.pixelColor(x, y)) && !near(plain.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// Where a control's ring is drawn: the editors' on the card around them.
QWidget& ringHolder(QWidget& control) {
    const bool panelEditor = qobject_cast<DirectTextView*>(&control) != nullptr;
    const bool presetEditor = qobject_cast<QPlainTextEdit*>(&control) != nullptr;
    for (QWidget* holder = &control; holder != nullptr; holder = holder->parentWidget()) {
        if ((panelEditor && qobject_cast<EditorCard*>(holder) != nullptr) ||
            (presetEditor && qobject_cast<CardShape*>(holder) != nullptr)) {
            return *holder;
        }
    }
    return control;
}

class WindowKeyboardLookTest : public testing::TestWithParam<std::tuple<std::size_t, Scheme>> {};

TEST_P(WindowKeyboardLookTest, EveryControlShowsItsRingWhileItHasTheFocus) {
    const auto [index, scheme] = GetParam();
    ViewTestState fixture;
    fixture.state().setAppearance(scheme == Scheme::dark ? Appearance::dark : Appearance::light);
    ProgramWindows windows(fixture.state());
    QWidget& window = windowCases()[index].show(fixture, windows);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(ColorScheme::of(&window), scheme);
    const QColor desktop(128, 128, 128);
    const std::vector<QWidget*> stops = visibleStops(window);
    ASSERT_FALSE(stops.empty());
    for (QWidget* each : stops) {
        QWidget& control = *each;
        SCOPED_TRACE(label(control).toStdString());
        QWidget& holder = ringHolder(control);
        std::vector<QColor> colours{DesignColors::accent(scheme)};
        if (qobject_cast<EditorCard*>(&holder) != nullptr && fixture.state().isEnhancing()) {
            // While a request runs the card's turning ring stands in for its focused rim.
            continue;
        }
        if (qobject_cast<EditorCard*>(&holder) != nullptr) {
            // The editor card's own focused rim, the spectrum of the design.
            colours.insert(colours.end(),
                           {DesignColors::indigo(scheme), DesignColors::purple(scheme),
                            DesignColors::cyan(scheme)});
        }
        bringIntoView(window, control);
        control.setFocus(Qt::TabFocusReason);
        ProgramWindows::settle(window);
        const QRect area(holder.mapTo(&window, QPoint()), holder.size());
        const QImage focused = test::render(window, desktop).copy(area);
        control.clearFocus();
        ProgramWindows::settle(window);
        const QImage plain = test::render(window, desktop).copy(area);
        // At least a line of the ring's two all the way round.
        EXPECT_GE(ringPixels(focused, plain, colours), area.width() + area.height())
            << area.width() << "x" << area.height();
    }
}

// What a screen reader finds: every control that can take the focus carries a name, and
// controls that share one ("Change", "Clone", "Use this") say in their description which
// row they belong to.
using NamesFound = std::map<QString, std::vector<QString>>;

void expectNamed(QAccessibleInterface* node, const std::string& path, NamesFound& found) {
    if (node == nullptr) {
        return;
    }
    const QString name = node->text(QAccessible::Name).trimmed();
    QObject* object = node->object();
    const std::string here = path + "/" +
                             (object != nullptr ? object->metaObject()->className() : "item") +
                             "'" + name.toStdString() + "'";
    const QAccessible::State state = node->state();
    if (state.focusable && !state.invisible) {
        EXPECT_FALSE(name.isEmpty()) << "no name: " << here;
        // A combo box's entries carry its items' names, not controls of their own.
        if (node->role() != QAccessible::ListItem) {
            found[name].push_back(node->text(QAccessible::Description));
        }
    }
    for (int child = 0; child < node->childCount(); ++child) {
        expectNamed(node->child(child), here, found);
    }
}

void expectSharedNamesDescribed(const NamesFound& found) {
    for (const auto& [name, descriptions] : found) {
        if (descriptions.size() < 2) {
            continue;
        }
        for (const QString& description : descriptions) {
            EXPECT_FALSE(description.isEmpty())
                << descriptions.size() << " controls are named '" << name.toStdString()
                << "' and one of them has no description";
        }
    }
}

TEST_P(WindowKeyboardLookTest, EveryFocusableControlHasAName) {
    const auto [index, scheme] = GetParam();
    ViewTestState fixture;
    fixture.state().setAppearance(scheme == Scheme::dark ? Appearance::dark : Appearance::light);
    ProgramWindows windows(fixture.state());
    QWidget& window = windowCases()[index].show(fixture, windows);
    ASSERT_EQ(ColorScheme::of(&window), scheme);
    NamesFound found;
    expectNamed(QAccessible::queryAccessibleInterface(&window), "", found);
    expectSharedNamesDescribed(found);
}

std::string caseName(std::size_t index) {
    return windowCases()[index].name;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowKeyboardTest,
                         testing::Range<std::size_t>(0, windowCases().size()),
                         [](const auto& info) { return caseName(info.param); });

INSTANTIATE_TEST_SUITE_P(Windows, WindowKeyboardLookTest,
                         testing::Combine(testing::Range<std::size_t>(0, windowCases().size()),
                                          testing::ValuesIn(schemes)),
                         [](const auto& info) {
                             return caseName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == Scheme::dark ? "Dark" : "Light");
                         });

// The two editors and the panel, by the names the issue gives them.
TEST(WindowKeyboardNamesTest, TheEditorsAndThePanelWindowAreNamed) {
    ViewTestState fixture;
    ProgramWindows windows(fixture.state());
    KeyablePanel& panel = windows.panel();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Quorvane"));
    EXPECT_EQ(window->role(), QAccessible::Window);

    const auto editor = [&]() -> QAccessibleInterface* {
        auto* view = panel.findChild<DirectTextView*>();
        return view != nullptr ? QAccessible::queryAccessibleInterface(view) : nullptr;
    };
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->role(), QAccessible::EditableText);
    EXPECT_EQ(editor()->text(QAccessible::Name), QStringLiteral("Describe your prompt…"));

    fixture.state().setOutputText("Write a launch post.");
    fixture.state().setFieldMode(FieldMode::result);
    ProgramWindows::settle(panel);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->role(), QAccessible::EditableText);
    EXPECT_EQ(editor()->text(QAccessible::Name), QStringLiteral("Enhanced prompt"));
}

// The roles Qt cannot tell from the classes: the preset capsule opens a menu, "Advanced" says
// whether the options show, and the theme's segments are one choice among three.
TEST(WindowKeyboardNamesTest, ControlsCarryTheirRoles) {
    ViewTestState fixture;
    ProgramWindows windows(fixture.state());
    KeyablePanel& panel = windows.panel();
    const auto node = [](QWidget* widget) {
        return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    };
    QAccessibleInterface* presets = node(panel.findChild<PresetMenu*>());
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->role(), QAccessible::ButtonMenu);

    QAccessibleInterface* advanced =
        node(panel.findChild<QWidget*>(QStringLiteral("advancedButton")));
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(advanced->role(), QAccessible::Button);
    EXPECT_TRUE(advanced->state().expandable);
    EXPECT_FALSE(advanced->state().expanded);
    fixture.state().setShowAdvanced(true);
    ProgramWindows::settle(panel);
    EXPECT_TRUE(advanced->state().expanded);

    fixture.state().setAppearance(Appearance::light);
    ApplicationWindow& settings = windows.settings();
    std::vector<std::pair<QString, bool>> segments;
    for (auto* button : settings.findChildren<QAbstractButton*>()) {
        QAccessibleInterface* segment = node(button);
        if (button->group() != nullptr && segment->role() == QAccessible::RadioButton) {
            segments.emplace_back(segment->text(QAccessible::Name), segment->state().checked);
        }
    }
    const std::vector<std::pair<QString, bool>> expected{{QStringLiteral("Auto"), false},
                                                         {QStringLiteral("Light"), true},
                                                         {QStringLiteral("Dark"), false}};
    EXPECT_EQ(segments, expected);
}

} // namespace
} // namespace quorvane
