/*
 * The header capsule shows the active preset's symbol and name, and opens a menu for choosing
 * among the built-in and custom presets. refresh reads the name and symbol from AppState and only
 * touches the widget when one of them changed. The menu's items are refilled by rebuildMenu on
 * every aboutToShow, which also records currentAction_ so that popUp can start keyboard navigation
 * on the active row. Choosing an item writes the selection back to AppState. sizeHint asks for
 * room for the whole name, minimumSizeHint lets the header squeeze the capsule, and paintEvent
 * elides the name into whatever width is left.
 */
#include "ui/panel/PresetMenu.h"

#include "engine/CustomPreset.h"
#include "engine/EnumTraits.h"
#include "engine/PresetOverride.h"
#include "state/AppState.h"
#include "ui/kit/AccessibleRole.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Symbols.h"
#include "ui/panel/HeaderCapsule.h"
#include "ui/panel/PresetMenuRow.h"

#include <QAction>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::PresetMenu;

// One font for measuring and drawing, so the widths computed in sizeHint, shownText and paintEvent
// match what is painted.
QFont nameFont() {
    return DesignFonts::system(12, QFont::Medium);
}

// The fixed parts around the name: padding, the preset's symbol, the chevron and the two gaps.
constexpr qreal chrome =
    2 * Metrics::paddingX + Metrics::presetSymbolSize + Metrics::chevronSize + 2 * Metrics::spacing;
// The least of the name that stays in sight when the header is short of room.
constexpr qreal leastNameRoom = 48;

} // namespace

PresetMenu::PresetMenu(AppState& state, QWidget* parent)
    : QAbstractButton(parent)
    , state_(state)
    , menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("presetMenu"));
    setCursor(Qt::PointingHandCursor);
    // Maximum lets the layout shrink the capsule toward minimumSizeHint but never widen it past
    // the full name.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // A click leaves the keyboard with the editor, as the kit's buttons do.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::markDrawnByControl(*this);
    AccessibleRole::set(*this, QAccessible::ButtonMenu);
    menu_->setObjectName(QStringLiteral("presetMenuItems"));
    menu_->setToolTipsVisible(true);
    // The rows are refilled just before each showing, so the checks, customized marks and custom
    // list match the state of that moment.
    connect(menu_, &QMenu::aboutToShow, this, &PresetMenu::rebuildMenu);
    connect(this, &QAbstractButton::clicked, this, &PresetMenu::popUp);
    refresh();
}

void PresetMenu::refresh() {
    const QString name = QString::fromStdString(state_.activePresetName());
    // The symbol follows selectedPreset even while a custom preset is active, because choosing a
    // custom preset leaves selectedPreset untouched.
    const std::string symbol(symbolName(state_.selectedPreset()));
    // Returning early keeps repeated refreshes from triggering relayouts and repaints when neither
    // the label nor the symbol changed.
    if (name == text() && symbol == symbol_) {
        return;
    }
    symbol_ = symbol;
    setText(name);
    // A preset name's ampersands are text, not the mark of an Alt shortcut.
    setShortcut(QKeySequence());
    setAccessibleName(name);
    setToolTip(name);
    // sizeHint depends on the name, so the header must lay out again.
    updateGeometry();
    update();
}

void PresetMenu::selectBuiltInPreset(Preset preset) {
    // Clearing the custom ID is what makes the built-in choice take effect, since an empty
    // activeCustomPresetID is what marks a built-in preset as the active one.
    state_.setSelectedPreset(preset);
    state_.setActiveCustomPresetID(std::nullopt);
}

void PresetMenu::selectCustomPreset(const Uuid& id) {
    state_.setActiveCustomPresetID(id);
}

bool PresetMenu::isCustomized(Preset preset) const {
    const auto active = state_.activeOverride(preset);
    // An override only counts when it sets custom instructions or an image structure; an override
    // that sets neither leaves the row unmarked.
    return active && (active->customInstructions || active->imageStructure);
}

void PresetMenu::rebuildMenu() {
    menu_->clear();
    // The old rows were just removed, so the pointer is reset and then set again by whichever
    // section finds the active row.
    currentAction_ = nullptr;
    addBuiltInSection();
    addCustomSection();
    menu_->addSeparator();
    QAction* edit = menu_->addAction(QStringLiteral("Edit presets…"));
    connect(edit, &QAction::triggered, this, [this] { state_.openSettings(); });
}

void PresetMenu::addBuiltInSection() {
    // A built-in row is checked only when no custom preset is active, so at most one built-in row
    // is checked.
    const bool noCustom = !state_.activeCustomPresetID().has_value();
    menu_->addSection(QStringLiteral("Built-in"));
    for (const Preset preset : allCases<Preset>()) {
        auto* action = new QWidgetAction(menu_);
        action->setText(QString::fromStdString(std::string(label(preset))));
        action->setCheckable(true);
        action->setChecked(noCustom && state_.selectedPreset() == preset);
        if (action->isChecked()) {
            currentAction_ = action;
        }
        const bool customized = isCustomized(preset);
        action->setProperty("customized", customized);
        if (customized) {
            action->setToolTip(QStringLiteral("Customized"));
        }
        // The row carries the symbols a plain row cannot: the mark and the trailing checkmark.
        action->setDefaultWidget(
            new PresetMenuRow(*action, std::string(symbolName(preset)), customized, *menu_));
        connect(action, &QAction::triggered, this, [this, preset] { selectBuiltInPreset(preset); });
        menu_->addAction(action);
    }
}

void PresetMenu::addCustomSection() {
    const auto& customs = state_.customPresets();
    if (customs.empty()) {
        return;
    }
    const QColor primary = DesignColors::primary(ColorScheme::of(this));
    menu_->addSeparator();
    menu_->addSection(QStringLiteral("Custom"));
    for (const CustomPreset& custom : customs) {
        // Comparing the optional with the id is false when no custom preset is active.
        const bool active = state_.activeCustomPresetID() == custom.id;
        // Doubled, since a menu takes a lone ampersand for the mark of a mnemonic.
        QString title = QString::fromStdString(custom.name);
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu_->addAction(title);
        // The symbol is the mark: a checkable action would draw a check box beside it.
        if (active) {
            action->setIcon(Symbols::icon("checkmark", Metrics::menuIconSize, primary));
            currentAction_ = action;
        }
        // The id is copied into the handler rather than referring into the preset list, which can
        // change before the item is triggered.
        const Uuid id = custom.id;
        connect(action, &QAction::triggered, this, [this, id] { selectCustomPreset(id); });
    }
}

// Opened from the keyboard (the capsule takes the focus only from Tab), the menu starts on the
// current preset, so that the arrows move from there and Return keeps it.
void PresetMenu::popUp() {
    // The menu opens just under the capsule's bottom-left corner.
    menu_->popup(mapToGlobal(QPoint(0, height())));
    // popup has already run aboutToShow and rebuilt the rows, so currentAction_ points at a live
    // row of this showing.
    if (hasFocus() && currentAction_ != nullptr) {
        menu_->setActiveAction(currentAction_);
    }
}

void PresetMenu::keyPressEvent(QKeyEvent* event) {
    // A plain Down arrow opens the menu; every other key, including Space, goes to the button's
    // normal handling.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        popUp();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

qreal PresetMenu::nameRoom() const {
    // Clamped at zero, so a capsule narrower than its chrome gives no room for the name rather
    // than a negative width.
    return std::max<qreal>(0, width() - chrome);
}

QString PresetMenu::shownText() const {
    return QFontMetricsF(nameFont()).elidedText(text(), Qt::ElideRight, nameRoom());
}

QSize PresetMenu::sizeHint() const {
    const QFontMetricsF metrics(nameFont());
    // The hint asks for the chrome plus the whole unelided name, rounded up to whole pixels.
    const qreal width = chrome + metrics.horizontalAdvance(text());
    const qreal height =
        std::max(metrics.height(), Metrics::presetSymbolSize) + 2 * Metrics::paddingY;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize PresetMenu::minimumSizeHint() const {
    const QSize whole = sizeHint();
    // For a short name the full hint is already below chrome plus 48, so a name 30 wide gets
    // chrome plus 30 as its minimum rather than being padded out.
    return {std::min(whole.width(), static_cast<int>(std::ceil(chrome + leastNameRoom))),
            whole.height()};
}

void PresetMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const ColorScheme::Scheme scheme = ColorScheme::of(this);
    const QRectF capsule = QRectF(rect());
    HeaderCapsule::paint(painter, capsule, scheme);

    const QColor primary = DesignColors::primary(scheme);
    const QRectF content = capsule.adjusted(Metrics::paddingX, Metrics::paddingY,
                                            -Metrics::paddingX, -Metrics::paddingY);
    qreal x = content.left();
    Symbols::paint(painter, QRectF(x, content.top(), Metrics::presetSymbolSize, content.height()),
                   symbol_, Metrics::presetSymbolSize, DesignColors::secondary(scheme));
    // The row is laid out left to right: symbol, gap, name, gap, chevron.
    x += Metrics::presetSymbolSize + Metrics::spacing;
    const QString shown = shownText();
    // Because the name takes only its actual width, the chevron sits right after a short name
    // instead of at the capsule's right end.
    const qreal nameWidth =
        std::min(QFontMetricsF(nameFont()).horizontalAdvance(shown), nameRoom());
    painter.setFont(nameFont());
    painter.setPen(primary);
    painter.drawText(QRectF(x, content.top(), nameWidth + 1, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    x += nameWidth + Metrics::spacing;
    Symbols::paint(painter, QRectF(x, content.top(), Metrics::chevronSize, content.height()),
                   "chevron.down", Metrics::chevronSize, primary);
    if (hasFocus()) {
        // The ring's radius is half the height, matching the capsule's rounded ends.
        FocusRing::paint(painter, capsule, capsule.height() / 2, scheme);
    }
}

} // namespace quorvane
