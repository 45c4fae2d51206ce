/*
 * Edits one user-defined preset through a name field, a delete button and an instructions editor.
 * The row keeps its own copy of the preset. Before each edit, it first adopts the latest stored
 * version by id, then changes the one edited field and writes the whole preset back. This way, a
 * field changed in the state meanwhile is not overwritten with a stale value. refresh() only
 * adopts and redisplays.
 */
#include "ui/windows/PresetCustomRow.h"

#include "state/AppState.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/windows/PresetTextEditor.h"
#include "ui/windows/SettingsRow.h"
#include "ui/windows/SupportFormButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::PresetRow;

} // namespace

PresetCustomRow::PresetCustomRow(AppState& state, const CustomPreset& preset, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , preset_(preset)
    , nameField_(new QLineEdit)
    , deleteButton_(new SupportFormButton(QStringLiteral("trash"), QString()))
    , editor_(new PresetTextEditor(Metrics::customEditorHeight)) {
    auto* layout = new QVBoxLayout(this);
    // Inset as the form's other rows are, so nothing touches the card's edges.
    layout->setContentsMargins(SettingsRow::leadingInset, 4, SettingsRow::leadingInset, 4);
    layout->setSpacing(7);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    nameField_->setPlaceholderText(QStringLiteral("Name"));
    nameField_->setAccessibleName(QStringLiteral("Preset name"));
    deleteButton_->setDestructive(true);
    deleteButton_->setToolTip(QStringLiteral("Delete this preset"));
    header->addWidget(nameField_, 1);
    header->addWidget(deleteButton_);
    layout->addLayout(header);
    layout->addWidget(editor_);

    // textEdited fires only for the user's typing, not for setText, so showPreset() setting the
    // field does not come back here.
    connect(nameField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        adoptStored();
        preset_.name = text.toStdString();
        write();
    });
    connect(editor_, &PresetTextEditor::edited, this, [this](const QString& text) {
        adoptStored();
        preset_.instructions = text.toStdString();
        write();
    });
    // Only the state is told to delete. The row itself is removed later, when the section
    // reconciles its rows with the state.
    connect(deleteButton_, &QPushButton::clicked, this,
            [this] { state_.deleteCustomPreset(preset_.id); });
    showPreset();
}

QPushButton* PresetCustomRow::deleteButton() const {
    return deleteButton_;
}

void PresetCustomRow::refresh() {
    adoptStored();
    showPreset();
}

// When the id is no longer stored, for example just after a delete, preset_ keeps its last copy
// unchanged.
void PresetCustomRow::adoptStored() {
    const auto& presets = state_.customPresets();
    const auto found = std::find_if(presets.begin(), presets.end(), [&](const CustomPreset& item) {
        return item.id == preset_.id;
    });
    if (found != presets.end()) {
        preset_ = *found;
    }
}

// The name is set only when it differs, so the caret stays put while the user types. A blank or
// all-space name such as "  " gives the editor the plain name "Instructions".
void PresetCustomRow::showPreset() {
    const QString name = QString::fromStdString(preset_.name);
    if (nameField_->text() != name) {
        nameField_->setText(name);
    }
    editor_->setTextIfDifferent(QString::fromStdString(preset_.instructions));
    deleteButton_->setAccessibleName(QStringLiteral("Delete preset ") + name);
    // Named as the built-in presets' editors are.
    editor_->editor()->setAccessibleName(name.trimmed().isEmpty()
                                             ? QStringLiteral("Instructions")
                                             : name + QStringLiteral(" instructions"));
}

// The preset is redisplayed after the write, so the accessible names follow a renamed preset
// straight away.
void PresetCustomRow::write() {
    state_.updateCustomPreset(preset_);
    showPreset();
}

} // namespace quorvane
