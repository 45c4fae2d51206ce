// What a person sees: the contrast of every text in every window, in both schemes.
#include "shell/ApplicationWindow.h"
#include "shell/KeyablePanel.h"
#include "support/Contrast.h"
#include "support/ProgramWindows.h"
#include "support/Render.h"
#include "support/ViewTestState.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/Divider.h"
#include "ui/kit/Symbols.h"
#include "ui/panel/AdvancedOptionsPanel.h"
#include "ui/panel/PopoverView.h"
#include "ui/panel/PresetMenu.h"
#include "ui/windows/OnboardingView.h"
#include "ui/windows/ProviderSection.h"
#include "ui/windows/SettingsView.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using Scheme = ColorScheme::Scheme;
using test::contrast;
using test::luminance;
using test::ProgramWindows;
using test::ViewTestState;

// Every window case runs once per entry here, so contrastCases yields twice as many parameters as
// there are window cases.
constexpr Scheme schemes[] = {Scheme::light, Scheme::dark};

// Turns the scheme under test into the appearance setting that the fixture puts on AppState before
// any window is built.
Appearance appearanceOf(Scheme scheme) {
    return scheme == Scheme::dark ? Appearance::dark : Appearance::light;
}

// The rectangles, in the widget's own coordinates, where it draws a text; none for a widget
// without text or one that only shows a symbol.
std::vector<QRect> textAreas(QWidget& widget) {
    // Shrinks a rect by `by` pixels on every side, keeping frame and border pixels out of the
    // sample. For example, a 100x20 rect inset by 3 becomes 94x14 at (3,3).
    const auto inset = [](const QRect& rect, int by) { return rect.adjusted(by, by, -by, -by); };
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        // A label set in the symbol font draws an icon glyph rather than text, so it has no area
        // to judge.
        if (label->text().isEmpty() || label->font().family() == Symbols::fontFamily()) {
            return {};
        }
        return {label->contentsRect()};
    }
    if (auto* field = qobject_cast<QLineEdit*>(&widget)) {
        // A field that shows only its placeholder still draws text, so the placeholder alone is
        // enough to judge the field.
        if (field->text().isEmpty() && field->placeholderText().isEmpty()) {
            return {};
        }
        return {inset(field->rect(), 3)};
    }
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        if (combo->currentText().isEmpty()) {
            return {};
        }
        // The style's edit-field subcontrol is where the current text is drawn, which leaves the
        // drop-down arrow out of the sample.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.currentText = combo->currentText();
        return {combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                               QStyle::SC_ComboBoxEditField, combo)};
    }
    // This branch has to come before the QAbstractScrollArea one: item views are scroll areas too,
    // and would otherwise fall into the editor branch.
    if (auto* list = qobject_cast<QAbstractItemView*>(&widget)) {
        // A disabled entry need not read well; checkDisabledItems() looks at it.
        std::vector<QRect> areas;
        // The null check sits in the loop condition, so a view with no model gives no areas.
        for (int row = 0; list->model() != nullptr && row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (!(list->model()->flags(index) & Qt::ItemIsEnabled)) {
                continue;
            }
            // visualRect is in viewport coordinates. Clipping to the viewport turns rows scrolled
            // out of sight into empty rects, which fullyShown then rejects. The translation moves
            // each rect into the view's own coordinates.
            const QRect item = list->visualRect(index).intersected(list->viewport()->rect());
            areas.push_back(item.translated(list->viewport()->pos()));
        }
        return areas;
    }
    // Any scroll area that is neither a plain-text nor a rich-text editor gets an empty text here,
    // so it yields no areas.
    if (auto* editor = qobject_cast<QAbstractScrollArea*>(&widget)) {
        auto* plain = qobject_cast<QPlainTextEdit*>(editor);
        auto* rich = qobject_cast<QTextEdit*>(editor);
        const QString text = plain != nullptr  ? plain->toPlainText()
                             : rich != nullptr ? rich->toPlainText()
                                               : "";
        if (text.isEmpty()) {
            return {};
        }
        // The viewport's geometry is already relative to the editor, so only the 2-pixel inset is
        // needed to keep its border out.
        const QRect viewport = editor->viewport()->geometry();
        return {inset(viewport, 2)};
    }
    // This branch has to come before the QAbstractButton one, which would also match a push button
    // and use a cruder inset.
    if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        if (button->text().isEmpty()) {
            return {};
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // SE_PushButtonContents is the area inside the button's bevel where the style lays out the
        // label.
        return {button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button)};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        // A button whose text is a glyph of the symbol font shows an icon.
        if (button->text().isEmpty() || button->font().family() == Symbols::fontFamily()) {
            return {};
        }
        return {inset(button->rect(), 2)};
    }
    if (auto* menu = qobject_cast<QMenu*>(&widget)) {
        std::vector<QRect> areas;
        for (QAction* action : menu->actions()) {
            // Separators, actions without text and actions with no valid geometry contribute
            // nothing, so a menu gives one area per labelled row.
            if (!action->isSeparator() && !action->text().isEmpty() &&
                menu->actionGeometry(action).isValid()) {
                areas.push_back(menu->actionGeometry(action));
            }
        }
        return areas;
    }
    // The kit's own painted rows and capsules.
    const QString painted = QString::fromLatin1(widget.metaObject()->className());
    if (painted == QLatin1String("quorvane::PanelStatusCapsule") ||
        painted == QLatin1String("quorvane::PresetMenuRow")) {
        return {inset(widget.rect(), 3)};
    }
    return {};
}

// The colour that most of an area's pixels have, channel by channel.
QColor median(std::vector<QColor> pixels) {
    // An empty list gives an invalid QColor.
    if (pixels.empty()) {
        return {};
    }
    const auto channel = [&](auto get) {
        std::vector<int> values;
        values.reserve(pixels.size());
        for (const QColor& pixel : pixels) {
            values.push_back(get(pixel));
        }
        // nth_element puts the middle value in place without a full sort. For an even count it
        // takes the upper of the two middle values: red values {10, 200, 30, 40} sort to {10, 30,
        // 40, 200}, and index 2 gives 40.
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    // Each channel is taken on its own, so the result may be a colour no pixel has. For example,
    // pixels (255,0,0), (0,255,0) and (0,0,255) give (0,0,0).
    return QColor(channel([](const QColor& c) { return c.red(); }),
                  channel([](const QColor& c) { return c.green(); }),
                  channel([](const QColor& c) { return c.blue(); }));
}

// The contrast of a text as drawn: its most inked pixel against the ground right around it
// (a gradient's colour there, not at the far end of the button).
double drawnContrast(const QImage& image, const QRect& area) {
    std::vector<QColor> pixels;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            pixels.push_back(image.pixelColor(x, y));
        }
    }
    // Thin strokes of text cover few of the area's pixels, so the per-channel median of the whole
    // area stands for its background.
    const QColor ground = median(pixels);
    QPoint ink = area.topLeft();
    double best = 0;
    // Finds the pixel that contrasts most with the ground. Ties keep the first pixel found in a
    // row-by-row scan, and a uniform area leaves the ink at its top-left corner.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double ratio = contrast(image.pixelColor(x, y), ground);
            if (ratio > best) {
                best = ratio;
                ink = {x, y};
            }
        }
    }
    const QColor inkColor = image.pixelColor(ink);
    std::vector<QColor> around;
    // A 13x13 square centred on the ink pixel (6 pixels on each side), clipped to the area. Ink at
    // the area's top-left corner, for instance, leaves a 7x7 square.
    const QRect near = QRect(ink - QPoint(6, 6), QSize(13, 13)).intersected(area);
    for (int y = near.top(); y <= near.bottom(); ++y) {
        for (int x = near.left(); x <= near.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Only pixels at least 2:1 away from the ink count as local ground, which leaves out
            // other strokes and anti-aliased edges close to the ink colour.
            if (contrast(pixel, inkColor) >= 2.0) {
                around.push_back(pixel);
            }
        }
    }
    // Fewer than five local ground pixels is too thin a sample, so the area-wide ground is used
    // instead.
    return contrast(inkColor, around.size() >= 5 ? median(around) : ground);
}

// The luminances of an area's pixels, in order.
std::vector<double> luminances(const QImage& image, const QRect& area) {
    std::vector<double> values;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            values.push_back(luminance(image.pixelColor(x, y)));
        }
    }
    // Sorted ascending, so front() is the darkest pixel and back() the brightest.
    std::sort(values.begin(), values.end());
    return values;
}

// Where a scroll bar draws its handle and its track (the longer stretch of it beside the handle),
// in the window's coordinates.
struct ScrollBarParts {
    QRect handle;
    QRect track;
};

ScrollBarParts scrollBarParts(QScrollBar& bar, QPoint offset) {
    // The slider option is filled from the bar's current state so that the style reports the same
    // handle and groove geometry it paints.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal) {
        option.state |= QStyle::State_Horizontal;
    }
    const auto rect = [&](QStyle::SubControl part) {
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    };
    const QRect handle = rect(QStyle::SC_ScrollBarSlider).translated(offset);
    const QRect groove = rect(QStyle::SC_ScrollBarGroove).translated(offset);
    const bool vertical = bar.orientation() == Qt::Vertical;
    // before runs from the groove's start to the handle. after starts one pixel past the handle,
    // because QRect::bottom() is top+height-1. For a groove spanning rows 0-99 and a handle on
    // rows 20-39, before is 20 rows and after is rows 40-99, 60 rows, so after is chosen.
    const QRect before =
        vertical
            ? QRect(groove.left(), groove.top(), groove.width(), handle.top() - groove.top())
            : QRect(groove.left(), groove.top(), handle.left() - groove.left(), groove.height());
    const QRect after = vertical ? QRect(groove.left(), handle.bottom() + 1, groove.width(),
                                         groove.bottom() - handle.bottom())
                                 : QRect(handle.right() + 1, groove.top(),
                                         groove.right() - handle.right(), groove.height());
    const bool beforeIsLonger =
        vertical ? before.height() > after.height() : before.width() > after.width();
    // The track's centre is sampled later, and taking the longer stretch keeps that point off the
    // handle.
    return {handle, beforeIsLonger ? before : after};
}

// Names a widget in failure messages by its class, up to 40 characters of its text, its object
// name and its position. Widgets of any other type show empty quotes.
std::string describe(const QWidget& widget, const QRect& area) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(&widget)) {
        text = label->text();
    } else if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        text = button->text();
    } else if (auto* field = qobject_cast<const QLineEdit*>(&widget)) {
        text = field->text().isEmpty() ? field->placeholderText() : field->text();
    } else if (auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        text = combo->currentText();
    }
    return std::string(widget.metaObject()->className()) + " \"" + text.left(40).toStdString() +
           "\" " + widget.objectName().toStdString() + " at " + std::to_string(area.x()) + "," +
           std::to_string(area.y());
}

// The desktop behind a translucent window at its least kind: black under the light look, white
// under the dark one.
QColor harshestDesktop(Scheme scheme) {
    // The backdrop that works most against each scheme, so any translucency in the window can only
    // make the measured contrast worse.
    return scheme == Scheme::dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

// Whether no parent (a scroll area's viewport above all) cuts the area off.
bool fullyShown(QWidget& widget, const QRect& area, QWidget& window) {
    // An empty area counts as not shown, which also drops list rows that textAreas clipped away.
    if (area.isEmpty()) {
        return false;
    }
    QRect shown = area;
    // Walks up from the widget to the window, moving the area into each parent's coordinates in
    // turn and requiring it to lie inside every rect on the way. The widget must belong to this
    // window, which checkWindow ensures before calling.
    for (QWidget* current = &widget; current != &window; current = current->parentWidget()) {
        if (!current->rect().contains(shown)) {
            return false;
        }
        shown.translate(current->pos());
    }
    return window.rect().contains(shown);
}

// Looks at every text the window shows as it stands: an enabled one reads at 4.5:1 at least,
// a disabled one looks different from the same one enabled; scroll bars and separators are of
// the window's scheme. The widgets looked at are added to `seen`.
void checkWindow(QWidget& window, Scheme scheme, std::set<QWidget*>& seen) {
    // One render per call; every line, scroll bar and text area is measured in this image.
    QImage image = test::render(window, harshestDesktop(scheme));
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.push_back(&window);
    for (QWidget* widget : widgets) {
        // findChildren also returns widgets of child top-levels such as pop-ups. Those are skipped
        // here because they are not painted into this window's image.
        if (!widget->isVisible() || widget->window() != &window) {
            continue;
        }
        const QRect whole(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        // The QFrame test is evaluated only after qobject_cast has confirmed the type, so the
        // static_casts that follow are of a real QFrame.
        const bool line = qobject_cast<Divider*>(widget) != nullptr ||
                          (qobject_cast<QFrame*>(widget) != nullptr &&
                           (static_cast<QFrame*>(widget)->frameShape() == QFrame::HLine ||
                            static_cast<QFrame*>(widget)->frameShape() == QFrame::VLine));
        const bool dark = scheme == Scheme::dark;
        // A line is judged by its loudest pixel.
        if (line && fullyShown(*widget, widget->rect(), window)) {
            const std::vector<double> shades = luminances(image, whole);
            // Under the dark scheme even the brightest pixel of a line must have a luminance below
            // 0.3. Under the light scheme even the darkest must reach 0.3 or more.
            const double shade = dark ? shades.back() : shades.front();
            EXPECT_EQ(shade < 0.3, dark)
                << describe(*widget, whole) << " has a luminance of " << shade;
        }
        // A scroll bar's track is of the window's scheme, and its handle stands out from it.
        if (auto* bar = qobject_cast<QScrollBar*>(widget);
            bar != nullptr && bar->maximum() > bar->minimum() &&
            fullyShown(*widget, widget->rect(), window)) {
            const ScrollBarParts parts = scrollBarParts(*bar, whole.topLeft());
            // Only the centre pixel of the track and the centre pixel of the handle are sampled.
            const QColor track = image.pixelColor(parts.track.center());
            EXPECT_EQ(luminance(track) < 0.3, dark)
                << describe(*widget, whole) << " has a track of " << track.name().toStdString();
            EXPECT_GE(contrast(image.pixelColor(parts.handle.center()), track), 3.0)
                << "a faint handle: " << describe(*widget, whole);
        }
        for (const QRect& area : textAreas(*widget)) {
            if (!fullyShown(*widget, area, window)) {
                continue;
            }
            // A widget is recorded as seen only once one of its text areas lies wholly in view.
            // The scrolling settings test relies on this to prove that every text was shown at
            // some point.
            seen.insert(widget);
            const QRect inWindow(widget->mapTo(&window, area.topLeft()), area.size());
            if (widget->isEnabled()) {
                EXPECT_GE(drawnContrast(image, inWindow), 4.5) << describe(*widget, inWindow);
                continue;
            }
            // Disabled text need not read well, but it must not pass for enabled text.
            QWidget* disabled = widget;
            // In Qt a child stays disabled while any ancestor is disabled, so enabling starts from
            // the topmost disabled ancestor.
            while (disabled->parentWidget() != nullptr && !disabled->parentWidget()->isEnabled()) {
                disabled = disabled->parentWidget();
            }
            disabled->setEnabled(true);
            // Events are processed before rendering so the enabled look is actually painted.
            // Disabling again afterwards, and processing again, leaves the window as it stood for
            // the widgets still to come.
            ViewTestState::processEvents();
            const QImage enabled = test::render(window, harshestDesktop(scheme));
            disabled->setEnabled(false);
            ViewTestState::processEvents();
            // Only the text's own rect is compared, and any single pixel that differs is enough to
            // pass.
            EXPECT_NE(enabled.copy(inWindow), image.copy(inWindow))
                << "disabled looks enabled: " << describe(*widget, inWindow);
        }
    }
}

// The buttons without a text (the model list's refresh button) must show when they are
// disabled too.
void checkDisabledSymbols(QWidget& window, Scheme scheme) {
    for (auto* button : window.findChildren<QToolButton*>()) {
        // Only disabled, visible tool buttons that show an icon and no text, and that are wholly
        // in view, are judged here.
        if (!button->isVisible() || button->isEnabled() || !button->text().isEmpty() ||
            button->icon().isNull() || !fullyShown(*button, button->rect(), window)) {
            continue;
        }
        const QRect area(button->mapTo(&window, QPoint(0, 0)), button->size());
        // The same enable, render and disable round trip as in checkWindow, compared over the
        // whole button.
        const QImage before = test::render(window, harshestDesktop(scheme)).copy(area);
        button->setEnabled(true);
        ViewTestState::processEvents();
        const QImage after = test::render(window, harshestDesktop(scheme)).copy(area);
        button->setEnabled(false);
        ViewTestState::processEvents();
        EXPECT_NE(before, after) << "disabled looks enabled: " << describe(*button, area);
    }
}

// A disabled entry of a list (the on-device provider) must not pass for one that can be chosen.
void checkDisabledItems(QWidget& window, Scheme scheme) {
    for (auto* list : window.findChildren<QAbstractItemView*>()) {
        // Only lists backed by a QStandardItemModel are judged, because the enabled flag is
        // toggled through QStandardItem.
        auto* model = qobject_cast<QStandardItemModel*>(list->model());
        if (!list->isVisible() || model == nullptr) {
            continue;
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* entry = model->item(row);
            if (entry->isEnabled()) {
                continue;
            }
            // visualRect is relative to the viewport, so the viewport's offset within the window
            // is added to its corner.
            const QRect area(list->viewport()->mapTo(&window, QPoint(0, 0)) +
                                 list->visualRect(entry->index()).topLeft(),
                             list->visualRect(entry->index()).size());
            const QImage before = test::render(window, harshestDesktop(scheme)).copy(area);
            entry->setEnabled(true);
            ViewTestState::processEvents();
            const QImage after = test::render(window, harshestDesktop(scheme)).copy(area);
            entry->setEnabled(false);
            ViewTestState::processEvents();
            EXPECT_NE(before, after) << "disabled entry looks enabled: " << describe(*list, area);
        }
    }
}

// Each entry gets a fresh random id, the fixed output "output" and the current time.
HistoryItem item(const std::string& input, Preset preset, ProviderID provider) {
    return HistoryItem{Uuid::random(), input,    "output",
                       preset,         provider, std::chrono::system_clock::now()};
}

struct WindowCase {
    const char* name;
    // Arranges the state and shows the window (or pop-up) to look at.
    std::function<QWidget&(ViewTestState&, ProgramWindows&)> show;
};

QWidget& panelWith(ViewTestState& fixture, ProgramWindows& windows,
                   const std::function<void(AppState&)>& arrange) {
    // The state is arranged before the panel is fetched, and the panel is settled afterwards, so
    // its layout is complete before rendering.
    arrange(fixture.state());
    KeyablePanel& panel = windows.panel();
    ProgramWindows::settle(panel);
    return panel;
}

QWidget& onboardingAt(ViewTestState& fixture, ProgramWindows& windows, ProviderID provider,
                      int steps) {
    // The flag and the provider are set before the onboarding window is built, and the view is
    // then advanced `steps` times from its first page. The cases pass the same count of 2 with
    // different providers.
    fixture.state().setHasCompletedOnboarding(true);
    fixture.state().setProviderID(provider);
    ApplicationWindow& window = windows.onboarding();
    auto* view = qobject_cast<OnboardingView*>(window.content());
    for (int step = 0; step < steps; ++step) {
        view->advance();
    }
    ProgramWindows::settle(window);
    return window;
}

const std::vector<WindowCase>& windowCases() {
    // A static built once; a case's index in this vector is the test parameter, and its name field
    // gives the test's name.
    static const std::vector<WindowCase> cases = {
        {"PanelEmpty", [](auto& f, auto& w) -> QWidget& { return panelWith(f, w, [](auto&) {}); }},
        {"PanelDraft",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) { s.setInputText("rename my photos"); });
         }},
        {"PanelResultWithAdvancedOptions",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) {
                 s.setInputText("rename my photos");
                 s.setOutputText("You are a senior engineer. Build a tool that renames photos.");
                 s.setFieldMode(FieldMode::result);
                 s.setShowAdvanced(true);
             });
         }},
        {"PanelWorking",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) {
                 s.setInputText("rename my photos");
                 s.setIsEnhancing(true);
             });
         }},
        {"PanelQuestions",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) {
                 s.setInputText("a launch post");
                 s.setPendingQuestions({"Who will read the post?", "Mention pricing?"});
                 s.setAnswers({"Developers", ""});
             });
         }},
        {"PanelVariations",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) {
                 s.setInputText("a launch post");
                 s.setVariations({"First rewrite of the post.", "Second one.", "Third one."});
             });
         }},
        {"PanelError",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) {
                 s.setErrorMessage("No API key set for OpenAI. Add one in Settings.");
                 s.setLastErrorSuggestsSettings(true);
             });
         }},
        {"PanelHistory",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) {
                 s.setHistory({item("Write a launch post", Preset::writing, ProviderID::openAI),
                               item("refactor the parser", Preset::code, ProviderID::custom)});
                 s.setShowHistory(true);
             });
         }},
        {"PanelHistoryEmpty",
         [](auto& f, auto& w) -> QWidget& {
             return panelWith(f, w, [](AppState& s) { s.setShowHistory(true); });
         }},
        {"PanelPresetMenu",
         [](auto& f, auto& w) -> QWidget& {
             AppState& s = f.state();
             // The custom preset is added and made active before the panel is built, so the menu
             // has it to list.
             const Uuid id = s.addCustomPreset();
             s.setActiveCustomPresetID(id);
             QWidget& panel = panelWith(f, w, [](auto&) {});
             auto* presets = panel.findChild<PresetMenu*>();
             presets->click();
             ProgramWindows::settle(*presets->menu());
             // The menu is its own top-level pop-up, so the menu itself is returned and judged,
             // not the panel.
             return *presets->menu();
         }},
        {"PanelTonePicker",
         [](auto& f, auto& w) -> QWidget& {
             QWidget& panel = panelWith(f, w, [](AppState& s) { s.setShowAdvanced(true); });
             QComboBox* tone = panel.findChild<AdvancedOptionsPanel*>()->tonePicker();
             tone->showPopup();
             // showPopup opens the list in a separate pop-up window, and that window is returned
             // to be judged.
             ProgramWindows::settle(*tone->view()->window());
             return *tone->view()->window();
         }},
        {"PanelToolTip",
         [](auto& f, auto& w) -> QWidget& {
             QWidget& panel = panelWith(f, w, [](auto&) {});
             auto* button = panel.findChild<QWidget*>(QStringLiteral("settingsButton"));
             // A tool-tip help event at (4,4) inside the button. Qt shows the tip as a top-level
             // QTipLabel, which is found below by its class name.
             QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
             QCoreApplication::sendEvent(button, &help);
             ViewTestState::processEvents();
             for (QWidget* shown : QApplication::topLevelWidgets()) {
                 if (shown->inherits("QTipLabel") && shown->isVisible()) {
                     return *shown;
                 }
             }
             // With no tip showing, the case fails and the panel is judged instead.
             ADD_FAILURE() << "no tip";
             return panel;
         }},
        {"SettingsCustomProvider",
         [](auto& f, auto& w) -> QWidget& {
             AppState& s = f.state();
             s.addCustomPreset();
             s.saveOverride(Preset::code, "Be terse.");
             s.setHistory({item("Write a launch post", Preset::writing, ProviderID::openAI)});
             s.setFetchedModels({{ProviderID::custom, {"test-model", "other-model"}}});
             return w.settings();
         }},
        {"SettingsOnDevice",
         [](auto& f, auto& w) -> QWidget& {
             f.state().setProviderID(ProviderID::appleFoundation);
             return w.settings();
         }},
        {"SettingsWithoutAKey",
         [](auto& f, auto& w) -> QWidget& {
             f.state().setProviderID(ProviderID::openAI);
             ApplicationWindow& settings = w.settings();
             // The fetch error is set after the settings window exists, and the window is then
             // settled so the message is laid out before rendering.
             f.state().setModelFetchError("The server said no.");
             ProgramWindows::settle(settings);
             return settings;
         }},
        {"SettingsWithProblemsUnderTheirFields",
         [](auto& f, auto& w) -> QWidget& {
             AppState& s = f.state();
             s.setProviderID(ProviderID::custom);
             s.setCustomBaseURL("llm.example.com/v1");
             s.setHotkeyInUse(s.hotkey());
             return w.settings();
         }},
        {"SettingsProviderPicker",
         [](auto& f, auto& w) -> QWidget& {
             (void)f;
             ApplicationWindow& settings = w.settings();
             auto* view = qobject_cast<SettingsView*>(settings.content());
             QComboBox* picker = view->providerSection()->providerPicker();
             picker->showPopup();
             ProgramWindows::settle(*picker->view()->window());
             return *picker->view()->window();
         }},
        {"OnboardingWelcome",
         [](auto& f, auto& w) -> QWidget& {
             return onboardingAt(f, w, ProviderID::appleFoundation, 0);
         }},
        {"OnboardingProvider",
         [](auto& f, auto& w) -> QWidget& {
             return onboardingAt(f, w, ProviderID::appleFoundation, 1);
         }},
        {"OnboardingKey",
         [](auto& f, auto& w) -> QWidget& { return onboardingAt(f, w, ProviderID::anthropic, 2); }},
        {"OnboardingCustomKeyWithABadBaseURL",
         [](auto& f, auto& w) -> QWidget& {
             f.state().setCustomBaseURL("llm.example.com/v1");
             return onboardingAt(f, w, ProviderID::custom, 2);
         }},
        {"OnboardingOptions",
         [](auto& f, auto& w) -> QWidget& {
             return onboardingAt(f, w, ProviderID::appleFoundation, 2);
         }},
        {"OnboardingDone",
         [](auto& f, auto& w) -> QWidget& {
             return onboardingAt(f, w, ProviderID::appleFoundation, 3);
         }},
    };
    return cases;
}

struct ContrastCase {
    // Index into windowCases().
    std::size_t window;
    Scheme scheme;
};

class WindowContrastTest : public testing::TestWithParam<ContrastCase> {};

TEST_P(WindowContrastTest, EveryTextReadsAndDisabledTextLooksDisabled) {
    const WindowCase& current = windowCases()[GetParam().window];
    const Scheme scheme = GetParam().scheme;
    ViewTestState fixture;
    // The appearance is set before ProgramWindows is built.
    fixture.state().setAppearance(appearanceOf(scheme));
    ProgramWindows windows(fixture.state());
    QWidget& window = current.show(fixture, windows);
    // An ASSERT stops the case at once when the window does not show the requested scheme, because
    // every later check would then judge the wrong palette.
    ASSERT_EQ(ColorScheme::of(&window), scheme);

    std::set<QWidget*> seen;
    // Only windows holding a SettingsView are scrolled; every other window is judged once, as
    // shown.
    auto* form = window.findChild<SettingsView*>();
    if (form == nullptr) {
        checkWindow(window, scheme, seen);
        checkDisabledSymbols(window, scheme);
        checkDisabledItems(window, scheme);
        // An empty set means no text lay wholly in view anywhere, which would make the case pass
        // without judging anything.
        EXPECT_FALSE(seen.empty()) << "no text found";
        return;
    }
    // The form scrolls: it is looked at screen by screen, and every text must have been shown.
    QScrollBar* bar = form->scrollArea()->verticalScrollBar();
    // Steps half a page at a time, so neighbouring screens overlap. With minimum 0, maximum 500
    // and a page step of 300, the values are 0, 150, 300 and 450, then 600, which is clamped to
    // 500 and ends the loop.
    for (int value = bar->minimum();; value += bar->pageStep() / 2) {
        bar->setValue(std::min(value, bar->maximum()));
        ViewTestState::processEvents();
        checkWindow(window, scheme, seen);
        checkDisabledSymbols(window, scheme);
        // The end check comes after the screen is judged, so the last position is looked at too,
        // and a bar with no range is judged exactly once.
        if (value >= bar->maximum()) {
            break;
        }
    }
    // Every form widget that is visible and has a text area must have been seen whole on some
    // screen. The empty rect makes describe report its position as 0,0.
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (widget->isVisibleTo(form) && !textAreas(*widget).empty()) {
            EXPECT_TRUE(seen.contains(widget)) << "never shown whole: " << describe(*widget, {});
        }
    }
}

std::vector<ContrastCase> contrastCases() {
    // Two entries per window case, light first and then dark; window case 3, for example, becomes
    // parameters 6 and 7.
    std::vector<ContrastCase> cases;
    for (std::size_t index = 0; index < windowCases().size(); ++index) {
        for (const Scheme scheme : schemes) {
            cases.push_back({index, scheme});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowContrastTest, testing::ValuesIn(contrastCases()),
                         [](const testing::TestParamInfo<ContrastCase>& info) {
                             // Test names are the case name plus "Light" or "Dark", for example
                             // PanelEmptyDark.
                             return std::string(windowCases()[info.param.window].name) +
                                    (info.param.scheme == Scheme::dark ? "Dark" : "Light");
                         });

} // namespace
} // namespace quorvane
