/*
 * Builds the "Behavior" settings group. It holds a global-hotkey switch, a block with the shortcut
 * row and its problem line, and switches for clipboard auto-fill, auto-copy and launch at login.
 * User actions write into AppState, and refresh() then reads every control back from the state.
 * The only local state is recordingHotkey_. The Change button flips it, and a zero-size
 * HotkeyRecorder sends a captured combination to the state and reports when recording ends.
 * Suggested combinations fill a menu once, when the section is built.
 */
#include "ui/windows/BehaviorSection.h"

#include "state/AppState.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/PushButtonSize.h"
#include "ui/kit/ShortcutKeySequence.h"
#include "ui/windows/FieldProblemLabel.h"
#include "ui/windows/HotkeyRecorder.h"
#include "ui/windows/SettingsGroup.h"
#include "ui/windows/SettingsRow.h"
#include "ui/windows/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

BehaviorSection::BehaviorSection(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , group_(new SettingsGroup(tr("Behavior"), this)) {
    // The switches are connected to clicked, which the setChecked calls in refresh do not emit. So
    // refresh never writes a value back into the state.
    globalHotkey_ = addToggle(QStringLiteral("command"), tr("Global hotkey (summon from any app)"));
    connect(globalHotkey_, &ToggleSwitch::clicked, this,
            [this](bool checked) { state_.setEnableGlobalHotkey(checked); });

    // The shortcut row and its problem label share one container, so refresh can hide both with
    // one call when the global hotkey is off.
    hotkeyBlock_ = new QWidget(this);
    auto* hotkeyLayout = new QVBoxLayout(hotkeyBlock_);
    hotkeyLayout->setContentsMargins(0, 0, 0, 0);
    hotkeyLayout->setSpacing(2);
    hotkeyRow_ = new SettingsRow(QStringLiteral("keyboard"), tr("Shortcut"), buildHotkeyControl(),
                                 hotkeyBlock_);
    hotkeyLayout->addWidget(hotkeyRow_);
    hotkeyProblem_ = new FieldProblemLabel(hotkeyBlock_);
    hotkeyProblem_->setContentsMargins(10, 0, 10, 6);
    hotkeyLayout->addWidget(hotkeyProblem_);
    group_->addRow(hotkeyBlock_);

    autoPrefill_ =
        addToggle(QStringLiteral("doc.on.clipboard"), tr("Auto-fill draft from clipboard"));
    connect(autoPrefill_, &ToggleSwitch::clicked, this,
            [this](bool checked) { state_.setAutoPrefillFromClipboard(checked); });
    autoCopy_ = addToggle(QStringLiteral("doc.on.doc.fill"), tr("Auto-copy result to clipboard"));
    connect(autoCopy_, &ToggleSwitch::clicked, this,
            [this](bool checked) { state_.setAutoCopyOutput(checked); });
    launchAtLogin_ = addToggle(QStringLiteral("power"), tr("Launch at login"));
    // This goes through setLaunchAtLogin so the switch is re-read from the state after the
    // request.
    connect(launchAtLogin_, &ToggleSwitch::clicked, this, &BehaviorSection::setLaunchAtLogin);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group_);
    // This runs last, because refresh touches every widget made above.
    refresh();
}

// The row is appended to the group at call time, so the order of addToggle calls is the order of
// the rows. The label text doubles as the switch's accessible name.
ToggleSwitch* BehaviorSection::addToggle(const QString& symbol, const QString& label) {
    auto* toggle = new ToggleSwitch(this);
    toggle->setAccessibleName(label);
    group_->addRow(new SettingsRow(symbol, label, toggle));
    return toggle;
}

QWidget* BehaviorSection::buildHotkeyControl() {
    auto* control = new QWidget(this);
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    hotkeyLabel_ = new QLabel(control);
    // A monospaced font at the body size, used for the combination text.
    hotkeyLabel_->setFont(DesignFonts::monospaced(DesignFonts::body().pixelSize()));
    changeButton_ = new QPushButton(control);
    PushButtonSize::apply(*changeButton_, ControlSize::small);
    // The keyboard-shortcut rows have "Change" buttons too: this one records the global shortcut.
    changeButton_->setAccessibleDescription(tr("Global shortcut"));
    // Each click flips recording on or off. setRecordingHotkey then refreshes the button text and
    // the recorder.
    connect(changeButton_, &QPushButton::clicked, this,
            [this] { setRecordingHotkey(!recordingHotkey_); });

    suggestionsButton_ = new QToolButton(control);
    suggestionsButton_->setText(tr("Suggestions"));
    suggestionsButton_->setAutoRaise(true);
    // InstantPopup opens the menu on a plain click, without a separate arrow.
    suggestionsButton_->setPopupMode(QToolButton::InstantPopup);
    suggestionsButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    suggestionsMenu_ = new QMenu(suggestionsButton_);
    suggestionsButton_->setMenu(suggestionsMenu_);
    fillSuggestions();

    layout->addWidget(hotkeyLabel_);
    layout->addWidget(changeButton_);
    layout->addWidget(suggestionsButton_);
    // Kept at zero size so it takes no room in the row, yet it stays part of the control.
    recorder_ = new HotkeyRecorder(control);
    recorder_->setFixedSize(0, 0);
    recorder_->setOnCapture([this](const HotkeyConfig& config) { state_.setHotkey(config); });
    // The recorder ends recording through setRecordingHotkey, so the label and button are
    // refreshed as well.
    recorder_->setRecordingWriter([this](bool recording) { setRecordingHotkey(recording); });
    layout->addWidget(recorder_);
    return control;
}

// For example, combination "Ctrl+Shift+Space" with note "Default" gives "Ctrl+Shift+Space  ·
// Default". An empty note gives the combination alone.
QString BehaviorSection::suggestionTitle(const QString& combination, const QString& note) {
    return note.isEmpty() ? combination : combination + QStringLiteral("  ·  ") + note;
}

void BehaviorSection::fillSuggestions() {
    for (const auto& item : state_.hotkeySuggestions()) {
        const QString title = suggestionTitle(ShortcutKeySequence::text(item.config),
                                              QString::fromStdString(item.note));
        // The combination is copied into the lambda, so each menu action keeps its own value after
        // the loop ends.
        const HotkeyConfig config = item.config;
        suggestionsMenu_->addAction(title, this, [this, config] { state_.setHotkey(config); });
    }
}

void BehaviorSection::setRecordingHotkey(bool recording) {
    // Asking for the state already held returns early and skips the refresh.
    if (recordingHotkey_ == recording) {
        return;
    }
    recordingHotkey_ = recording;
    refresh();
}

void BehaviorSection::setLaunchAtLogin(bool enabled) {
    // The service answers with the login item's real state, so a refused
    // registration leaves the switch where the system has it.
    state_.requestLaunchAtLogin(enabled);
    refresh();
}

void BehaviorSection::refresh() {
    // A recorder behind a hidden row would go on swallowing every key press.
    if (!state_.enableGlobalHotkey()) {
        // The flag is cleared directly, not through setRecordingHotkey, which would call refresh
        // again.
        recordingHotkey_ = false;
    }
    globalHotkey_->setChecked(state_.enableGlobalHotkey());
    hotkeyBlock_->setVisible(state_.enableGlobalHotkey());
    const auto& inUse = state_.hotkeyInUse();
    // When the state names a combination taken by another application, the problem line shows it.
    // An empty string hides the line.
    hotkeyProblem_->setProblem(inUse ? ShortcutKeySequence::text(*inUse) +
                                           tr(" is in use by another application. Record another "
                                              "shortcut.")
                                     : QString());
    hotkeyProblem_->applyColors();
    hotkeyLabel_->setText(ShortcutKeySequence::text(state_.hotkey()));
    // While recording, the old combination is drawn in the placeholder colour.
    hotkeyLabel_->setForegroundRole(recordingHotkey_ ? QPalette::PlaceholderText
                                                     : QPalette::WindowText);
    changeButton_->setText(recordingHotkey_ ? tr("Press keys…") : tr("Change"));
    // The recorder is given the recording flag on every refresh, so turning off the global hotkey
    // also stops recording.
    recorder_->setRecording(recordingHotkey_);
    autoPrefill_->setChecked(state_.autoPrefillFromClipboard());
    autoCopy_->setChecked(state_.autoCopyOutput());
    launchAtLogin_->setChecked(state_.launchAtLogin());
}

} // namespace quorvane
