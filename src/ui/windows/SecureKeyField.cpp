/*
 * Wraps a password-echo line edit and a show/hide toggle. It forwards each user keystroke as
 * textEdited and emits committed once per finished edit. committed_ holds the baseline: setText
 * resets it without signalling, and commit emits only when the edit text differs from it. So
 * Return followed by focus loss, or a hide after either, saves only once. The toggle flips shown_
 * and the echo mode, and refreshToggle redraws its icon and labels, also when the palette changes.
 */
#include "ui/windows/SecureKeyField.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::FormControls;

} // namespace

SecureKeyField::SecureKeyField(QWidget* parent)
    : QWidget(parent)
    , edit_(new QLineEdit(this))
    , toggle_(new QToolButton(this)) {
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setClearButtonEnabled(false);
    // Keys are pasted far more often than typed; keep them out of input methods' memory.
    edit_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    toggle_->setAutoRaise(true);
    toggle_->setCursor(Qt::PointingHandCursor);
    // With tab focus only, a click leaves focus in the edit, so toggling does not end editing and
    // trigger a commit.
    toggle_->setFocusPolicy(Qt::TabFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(edit_, 1);
    layout->addWidget(toggle_);

    connect(edit_, &QLineEdit::textEdited, this, &SecureKeyField::textEdited);
    // Return, and focus leaving the field for another widget or another window.
    connect(edit_, &QLineEdit::editingFinished, this, &SecureKeyField::commit);
    connect(toggle_, &QToolButton::clicked, this, [this] { setKeyShown(!shown_); });
    // Focusing the widget itself focuses the edit.
    setFocusProxy(edit_);
    // Draws the initial eye icon, since shown_ starts false.
    refreshToggle();
}

QString SecureKeyField::text() const {
    return edit_->text();
}

void SecureKeyField::setText(const QString& text) {
    committed_ = text;
    if (edit_->text() != text) {
        edit_->setText(text);
    }
}

bool SecureKeyField::hasUncommittedEdit() const {
    return edit_->text() != committed_;
}

void SecureKeyField::commit() {
    // Makes repeated finishes a no-op: after Return commits, the editingFinished from the later
    // focus loss emits nothing.
    if (!hasUncommittedEdit()) {
        return;
    }
    committed_ = edit_->text();
    emit committed(committed_);
}

void SecureKeyField::setPlaceholderText(const QString& text) {
    edit_->setPlaceholderText(text);
}

QString SecureKeyField::placeholderText() const {
    return edit_->placeholderText();
}

void SecureKeyField::setKeyShown(bool shown) {
    shown_ = shown;
    edit_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    refreshToggle();
}

void SecureKeyField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icon colour comes from the colour scheme, so it is regenerated when the palette changes.
    if (event->type() == QEvent::PaletteChange) {
        refreshToggle();
    }
}

// A window closed while the field has focus takes it away without a focus change the field
// would see.
void SecureKeyField::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closing the window with unsaved text still saves it; with no edit pending, commit does
    // nothing.
    commit();
}

void SecureKeyField::refreshToggle() {
    const auto scheme = ColorScheme::of(this);
    toggle_->setIcon(Symbols::icon(shown_ ? "eye.slash" : "eye", Metrics::keyToggleSymbolSize,
                                   DesignColors::secondary(scheme)));
    toggle_->setToolTip(shown_ ? tr("Hide key") : tr("Show key"));
    toggle_->setAccessibleName(shown_ ? tr("Hide API key") : tr("Show API key"));
}

} // namespace quorvane
