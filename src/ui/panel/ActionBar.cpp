/*
 * Builds the panel's action row above a centred Advanced disclosure. The row holds a Variations
 * button, a primary button sharing its slot with a working pill, and a Clear button. Each control
 * is wired to the PopoverView or its AppState. Clicks go straight to the panel or the state, and
 * the bar keeps no copy of either. Each refreshed() runs refresh(), which re-reads the state and
 * sets enabled flags, help text and the disclosure. It also decides, through showBusy(), whether
 * the primary button or the pill occupies the shared slot.
 */
#include "ui/panel/ActionBar.h"

#include "ui/kit/DesignMetrics.h"
#include "ui/kit/DesignSprings.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OpacityTransition.h"
#include "ui/kit/ShortcutKeySequence.h"
#include "ui/kit/SoftButtonStyle.h"
#include "ui/panel/ActionDisclosureButton.h"
#include "ui/panel/ActionPrimaryButton.h"
#include "ui/panel/PopoverView.h"
#include "ui/panel/WorkingPill.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::ActionBar;

// Builds a soft-styled button whose title also serves as its accessible name.
KitButton* makeSoftButton(QWidget* parent, const char* objectName, const char* symbol,
                          const QString& title, const QString& tooltip) {
    auto* button = new KitButton(std::make_unique<SoftButtonStyle>(), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setSymbol(symbol);
    button->setText(title);
    button->setAccessibleName(title);
    button->setToolTip(tooltip);
    button->setSpacing(Metrics::labelSpacing);
    return button;
}

} // namespace

ActionBar::ActionBar(PopoverView& panel, QWidget* parent)
    : QWidget(parent)
    , panel_(panel)
    , variations_(makeSoftButton(this, "variationsButton", "square.stack.3d.up",
                                 QStringLiteral("Variations"),
                                 QStringLiteral("Generate 3 candidate rewrites")))
    , primary_(new ActionPrimaryButton(this))
    , pill_(new WorkingPill(this))
    , clear_(makeSoftButton(this, "clearButton", "trash", QStringLiteral("Clear"), QString()))
    , advanced_(new ActionDisclosureButton(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::columnSpacing);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::rowSpacing);
    row->addWidget(variations_, 0, Qt::AlignVCenter);
    // The stretch keeps Variations at the left edge and pushes the other three buttons to the
    // right.
    row->addStretch(1);
    row->addWidget(primary_, 0, Qt::AlignVCenter);
    row->addWidget(pill_, 0, Qt::AlignVCenter);
    row->addWidget(clear_, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addWidget(advanced_, 0, Qt::AlignHCenter);

    connect(variations_, &KitButton::clicked, this, [this] { panel_.generateVariations(); });
    connect(primary_, &KitButton::clicked, this, [this] { panel_.primaryAction(); });
    // Stop calls cancelEnhance() on the state, whether the pill is showing for an enhance or for
    // variations.
    connect(pill_, &WorkingPill::stopRequested, this, [this] { panel_.state().cancelEnhance(); });
    connect(clear_, &KitButton::clicked, this, [this] { panel_.state().clear(); });
    connect(advanced_, &ActionDisclosureButton::clicked, this, [this] {
        AppState& state = panel_.state();
        // Only the stored flag is flipped here; the disclosure's chevron is set from the state in
        // refresh().
        state.setShowAdvanced(!state.showAdvanced());
    });
    connect(&panel_, &PopoverView::refreshed, this, &ActionBar::refresh);
    // Called once here so the bar matches the state before any refreshed(). This first call also
    // settles the initial busy look without a fade.
    refresh();
}

void ActionBar::refresh() {
    const AppState& state = panel_.state();
    // Either kind of request counts as busy, and either one puts the pill in place of the primary
    // button.
    const bool busy = state.isEnhancing() || state.isGeneratingVariations();
    // Copy mode needs the result field shown and an output there to copy.
    const bool copyMode = state.fieldMode() == FieldMode::result && state.hasOutput();

    // Variations stay enabled during an enhance as long as canEnhance() allows it. Only a running
    // variations request disables them.
    variations_->setEnabled(state.canEnhance() && !state.isGeneratingVariations());

    const AppShortcuts& shortcuts = panel_.state().appShortcuts();
    primary_->setCopyMode(copyMode);
    primary_->setBoundKeys(shortcuts.enhance);
    // The enabled flag comes from the panel's own rule, not directly from the state.
    primary_->setEnabled(panel_.isPrimaryEnabled());
    pill_->setGeneratingVariations(state.isGeneratingVariations());
    // The button grows past its nominal width to fit its title and keys; the pill in its slot
    // grows with it, so that nothing in the row moves when the two swap.
    if (const int buttonWidth = primary_->sizeHint().width();
        pill_->maximumWidth() != buttonWidth) {
        // setFixedWidth sets both minimum and maximum width, so checking the maximum catches a
        // change and skips needless relayouts.
        pill_->setFixedWidth(buttonWidth);
    }
    showBusy(busy);

    // Untrimmed on purpose: a draft of spaces is still something to clear.
    clear_->setEnabled(!state.inputText().empty() || !state.outputText().empty());
    clear_->setToolTip(
        ShortcutKeySequence::helpText(QStringLiteral("Clear both fields"), shortcuts.clear));

    // The disclosure's chevron follows the stored showAdvanced flag.
    advanced_->setExpanded(state.showAdvanced());
    // The dot marks style options that differ from their defaults, and it shows even while the
    // panel is collapsed.
    advanced_->setShowsDot(!state.styleOptions().isDefault());
}

// The pill and the primary button share one slot and cross-fade in it, so
// that the swap reads as the button changing its content.
void ActionBar::showBusy(bool busy) {
    // shownBusy_ is empty until the first call. An equal value returns early, so repeated
    // refreshes do not restart the fade.
    if (shownBusy_ == busy) {
        return;
    }
    const bool first = !shownBusy_.has_value();
    shownBusy_ = busy;
    QWidget* arriving = busy ? static_cast<QWidget*>(pill_) : primary_;
    QWidget* leaving = busy ? static_cast<QWidget*>(primary_) : pill_;
    // The first call only sets visibility, so the bar starts in its initial state without an
    // animation.
    if (first) {
        leaving->hide();
        arriving->show();
        return;
    }
    // On later changes, the leaving widget fades out while the arriving one fades in, both on the
    // quick spring.
    OpacityTransition::remove(*leaving, DesignSprings::quick);
    OpacityTransition::insert(*arriving, DesignSprings::quick);
}

} // namespace quorvane
