/*
 * Builds the "Presets" settings group. It has a heading and one row per built-in preset, then a
 * heading, an empty-list caption, the list of custom preset rows and an Add button. refresh()
 * passes on to every built-in row and reconciles the custom rows with the state's list by id. It
 * shows either the caption or the list, never both. The Add and delete buttons only change the
 * state; their rows appear or go when refresh() runs next.
 */
#include "ui/windows/PresetsSection.h"

#include "engine/EnumTraits.h"
#include "engine/Preset.h"
#include "state/AppState.h"
#include "ui/kit/DesignFonts.h"
#include "ui/windows/PresetBuiltInRow.h"
#include "ui/windows/PresetCustomRow.h"
#include "ui/windows/SettingsGroup.h"
#include "ui/windows/SettingsRow.h"
#include "ui/windows/SupportFormButton.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

// Inset as the form's rows are; the colour is the role's, so it follows the window's scheme.
QLabel* secondaryText(const QString& text, const QFont& font, int top, int bottom) {
    // The top and bottom margins vary by use: the two headings pass 8 and 2, and the empty-list
    // caption passes 2 and 6.
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setContentsMargins(SettingsRow::leadingInset, top, SettingsRow::leadingInset, bottom);
    return label;
}

QFont semiboldCallout() {
    QFont font = DesignFonts::callout();
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

PresetsSection::PresetsSection(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , group_(new SettingsGroup(QStringLiteral("Presets"))) {
    group_->setFooter(QStringLiteral(
        "Built-in presets can be customized (overridden) or cloned. The clarify protocol and "
        "Advanced options are added automatically. Custom presets are fully user-defined."));

    group_->addRow(secondaryText(QStringLiteral("Built-in presets"), semiboldCallout(), 8, 2));
    // Built-in rows are made once here, in the order allCases yields, and are kept for the
    // section's lifetime.
    for (const Preset preset : allCases<Preset>()) {
        auto* row = new PresetBuiltInRow(state_, preset);
        builtInRows_.push_back(row);
        group_->addRow(row);
    }

    group_->addRow(secondaryText(QStringLiteral("Custom presets"), semiboldCallout(), 8, 2));
    emptyCaption_ = secondaryText(
        QStringLiteral("Add your own meta-prompts. They appear in the popover's preset menu "
                       "alongside the built-ins."),
        DesignFonts::callout(), 2, 6);
    group_->addRow(emptyCaption_);

    customList_ = new QWidget;
    customLayout_ = new QVBoxLayout(customList_);
    customLayout_->setContentsMargins(0, 0, 0, 0);
    group_->addRow(customList_);

    addButton_ =
        new SupportFormButton(QStringLiteral("plus.circle.fill"), QStringLiteral("Add preset"));
    // A new preset only gets a row once refresh() reconciles the list.
    connect(addButton_, &QPushButton::clicked, this, [this] { state_.addCustomPreset(); });
    group_->addRow(addButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group_);
    // The first refresh fills the rows and decides whether the caption or the list is shown.
    refresh();
}

void PresetsSection::refresh() {
    for (auto* row : builtInRows_) {
        row->refresh();
    }
    syncCustomRows();
    // An empty state list shows the caption and hides the list; any custom preset shows the list
    // instead.
    const bool empty = state_.customPresets().empty();
    emptyCaption_->setVisible(empty);
    customList_->setVisible(!empty);
}

// This walks the state's presets in their order. Each existing row whose id matches is moved into
// the kept list, so it is reused at most once; any other preset gets a new row. Example: rows [A,
// B, C] against the state [C, A, D] keep C and A, add a new row for D, and leave B to be removed.
void PresetsSection::syncCustomRows() {
    std::vector<PresetCustomRow*> kept;
    for (const auto& preset : state_.customPresets()) {
        const auto found = std::find_if(customRows_.begin(), customRows_.end(),
                                        [&](auto* row) { return row->presetID() == preset.id; });
        if (found == customRows_.end()) {
            kept.push_back(new PresetCustomRow(state_, preset, customList_));
            continue;
        }
        kept.push_back(*found);
        customRows_.erase(found);
    }
    // A delete button may be the sender still on the stack, so gone rows leave later.
    for (auto* gone : customRows_) {
        gone->hide();
        customLayout_->removeWidget(gone);
        gone->deleteLater();
    }
    customRows_ = std::move(kept);
    // This brings the layout into the state's order. A row made this pass is not in the layout
    // yet, so indexOf gives -1 and it gets inserted. In the example, C moves from index 2 to index
    // 0.
    for (int index = 0; index < static_cast<int>(customRows_.size()); ++index) {
        auto* row = customRows_[static_cast<std::size_t>(index)];
        if (customLayout_->indexOf(row) != index) {
            customLayout_->removeWidget(row);
            customLayout_->insertWidget(index, row);
        }
        // Every kept row re-reads its stored preset, picking up edits that came from elsewhere.
        row->refresh();
    }
}

} // namespace quorvane
