/*
 * Shows one built-in preset as a header (glyph, name, a "Customized" mark, Clone and Reset) above
 * an instructions editor. The editor shows the stored override's instructions or, without them,
 * the preset's default meta-prompt. Each user edit is saved as an override right away, and then
 * refresh() re-reads the state. Because the editor reports only the user's own edits, that re-read
 * never writes back. The mark and Reset show only while an override holds instructions or an image
 * structure.
 */
#include "ui/windows/PresetBuiltInRow.h"

#include "engine/MetaPrompt.h"
#include "engine/PresetOverride.h"
#include "state/AppState.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/PushButtonSize.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/WidgetPalette.h"
#include "ui/windows/PresetTextEditor.h"
#include "ui/windows/SettingsRow.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::PresetRow;

// The resting editor is drawn at 80% opacity, and the focus handler below raises it to 1.0.
constexpr qreal editorOpacity = 0.8;

// Passes the view's length explicitly, so the text needs no terminating null and may contain
// embedded ones.
QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPushButton* smallButton(const QString& text) {
    auto* button = new QPushButton(text);
    PushButtonSize::apply(*button, ControlSize::small);
    button->setFont(DesignFonts::caption());
    return button;
}

} // namespace

PresetBuiltInRow::PresetBuiltInRow(AppState& state, Preset preset, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , preset_(preset) {
    auto* layout = new QVBoxLayout(this);
    // Inset as the form's other rows are, so nothing touches the card's edges.
    layout->setContentsMargins(SettingsRow::leadingInset, 4, SettingsRow::leadingInset, 4);
    layout->setSpacing(7);
    layout->addWidget(buildHeader());

    // The built-in editor gets its own fixed height from the row metrics, separate from the custom
    // presets' height.
    editor_ = new PresetTextEditor(Metrics::builtInEditorHeight);
    // This gives screen readers a name such as "<label> instructions", matching what custom rows
    // do with their own name.
    editor_->editor()->setAccessibleName(toQString(label(preset)) +
                                         QStringLiteral(" instructions"));
    auto* fade = new QGraphicsOpacityEffect(editor_);
    fade->setOpacity(editorOpacity);
    editor_->setGraphicsEffect(fade);
    // The one being typed in reads, and shows its focus ring, at full strength.
    connect(editor_, &PresetTextEditor::focusChanged, fade,
            [fade](bool focused) { fade->setOpacity(focused ? 1.0 : editorOpacity); });
    layout->addWidget(editor_);

    // Each edit stores the editor's whole text as the preset's override instructions, not a diff.
    connect(editor_, &PresetTextEditor::edited, this, [this](const QString& text) {
        state_.saveOverride(preset_, text.toStdString());
        // The override store publishes nothing, so the mark follows it here.
        refresh();
    });
    refresh();
}

QWidget* PresetBuiltInRow::buildHeader() {
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);

    // A glyph in the secondary text colour, so that it follows the window's scheme.
    auto* symbol = new QLabel(Symbols::glyph(symbolName(preset_)));
    symbol->setFont(Symbols::font(Metrics::symbolSize));
    symbol->setForegroundRole(QPalette::PlaceholderText);
    auto* name = new QLabel(toQString(label(preset_)));
    name->setFont(DesignFonts::system(12, QFont::Medium));

    // The icon and the caption sit in one container, so a single setVisible in refresh() shows or
    // hides both together.
    customizedMark_ = new QWidget;
    auto* markLayout = new QHBoxLayout(customizedMark_);
    markLayout->setContentsMargins(0, 0, 0, 0);
    markLayout->setSpacing(3);
    markIcon_ = new QLabel(Symbols::glyph("pencil.circle"));
    markIcon_->setFont(Symbols::font(Metrics::markSymbolSize));
    markText_ = new QLabel(QStringLiteral("Customized"));
    markText_->setFont(DesignFonts::caption());
    markLayout->addWidget(markIcon_);
    markLayout->addWidget(markText_);
    customizedMark_->setAccessibleName(QStringLiteral("Customized"));
    cloneButton_ = smallButton(QStringLiteral("Clone"));
    resetButton_ = smallButton(QStringLiteral("Reset"));
    // Each preset has the same two buttons: the description names the preset they act on.
    cloneButton_->setAccessibleDescription(toQString(label(preset_)));
    resetButton_->setAccessibleDescription(toQString(label(preset_)));
    // Cloning only asks the state for a copy; this row's own display is not changed by it.
    connect(cloneButton_, &QPushButton::clicked, this, [this] { state_.duplicatePreset(preset_); });
    // After the override is dropped, refresh() puts the default meta-prompt back into the editor
    // and hides both the mark and Reset.
    connect(resetButton_, &QPushButton::clicked, this, [this] {
        resetOverrides();
        refresh();
    });

    layout->addWidget(symbol);
    layout->addWidget(name);
    layout->addStretch(1);
    layout->addWidget(customizedMark_);
    layout->addWidget(cloneButton_);
    layout->addWidget(resetButton_);
    return header;
}

// This can be called any number of times. setTextIfDifferent leaves the caret alone when the text
// already matches, and the orange is taken from the current scheme, so a scheme change shows up on
// the next call.
void PresetBuiltInRow::refresh() {
    editor_->setTextIfDifferent(editorText());
    const bool customized = isCustomized();
    customizedMark_->setVisible(customized);
    resetButton_->setVisible(customized);
    const QColor orange = DesignColors::orangeText(ColorScheme::of(this));
    for (QLabel* label : {markIcon_, markText_}) {
        WidgetPalette::setForeground(*label, orange);
    }
}

// An override that holds only an image structure has no instructions, so the editor still shows
// the default text even though isCustomized() is true.
QString PresetBuiltInRow::editorText() const {
    const auto active = state_.activeOverride(preset_);
    if (active && active->customInstructions) {
        return QString::fromStdString(*active->customInstructions);
    }
    return QString::fromStdString(MetaPrompt::forPreset(preset_));
}

// The row counts as customized if either part of the override is present. An empty override
// object, or no override at all, counts as not customized.
bool PresetBuiltInRow::isCustomized() const {
    const auto active = state_.activeOverride(preset_);
    return active && (active->customInstructions || active->imageStructure);
}

// This drops the whole override, so both the instructions and any image structure go back to their
// defaults.
void PresetBuiltInRow::resetOverrides() {
    state_.resetOverride(preset_);
}

} // namespace quorvane
