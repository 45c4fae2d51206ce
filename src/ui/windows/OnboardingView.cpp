/*
 * A fixed-width onboarding window. It stacks five pages (welcome, provider, key, options, done) in
 * a scroll area, above a divider and a footer with Back, a step counter and the primary button.
 * The steps follow stepSequence for the current provider, and a provider that needs no key skips
 * the key page. Everything shown is rebuilt from AppState in refresh(). refresher_ schedules that
 * refresh on state changes and on desktop scheme changes, while user input writes into the state.
 * The key being typed is held in keyDraft_. It is saved for loadedProvider_ when SecureKeyField
 * commits, and reloaded whenever the provider changes.
 */
#include "OnboardingView.h"

#include "FieldProblemLabel.h"
#include "OnboardingIconTile.h"
#include "OnboardingLabel.h"
#include "OnboardingPageHeader.h"
#include "ProviderPickerItems.h"
#include "SecureKeyField.h"
#include "ToggleSwitch.h"
#include "engine/CustomBaseURL.h"
#include "engine/ProviderConfig.h"
#include "state/AppState.h"
#include "ui/kit/ApplicationTheme.h"
#include "ui/kit/AuroraButtonStyle.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/Divider.h"
#include "ui/kit/KeyboardNavigation.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/ShortcutKeySequence.h"
#include "ui/kit/SoftButtonStyle.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/VisualEffectView.h"
#include "ui/kit/WidgetPalette.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFontInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace quorvane {
namespace {

// How long a newly shown page takes to fade in, in milliseconds.
constexpr int pageTransitionMs = 180;

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QString displayName(ProviderID id) {
    return fromStd(ProviderConfig::config(id).displayName);
}

// Spaces and tabs only: a key of a lone line break still counts as typed.
bool isBlank(const QString& text) {
    // An empty string counts as blank, because all_of over no characters is true. For example, "
    // \t" is blank and " a" is not.
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

struct ProviderNote {
    QString symbol;
    QString text;
};

// Any provider not named here gets the "needs an API key" note.
ProviderNote providerNote(ProviderID id) {
    switch (id) {
    case ProviderID::appleFoundation:
        return {QStringLiteral("checkmark.seal"), ProviderPickerItems::onDeviceNote()};
    case ProviderID::ollama:
        return {
            QStringLiteral("desktopcomputer"),
            QStringLiteral("Local server — no key. Start Ollama, then pick a model in Settings.")};
    default:
        return {QStringLiteral("key"), QStringLiteral("Needs an API key — you'll add it next.")};
    }
}

// The font is taken by value, so the caller's font is not changed.
QFont semibold(QFont font) {
    font.setWeight(QFont::DemiBold);
    return font;
}

// Every page shares this layout: no margins, and the given spacing between children.
QVBoxLayout* pageLayout(QWidget* page, int spacing) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Centred in height only: the texts take the page's width and wrap in it (centred lines on
    // the centred pages), where a horizontal alignment would squeeze them to a narrow column.
    layout->setAlignment(Qt::AlignVCenter);
    return layout;
}

} // namespace

// loadedProvider_ starts at the current provider, so the first refresh neither commits nor reloads
// a key.
OnboardingView::OnboardingView(AppState& state, std::function<void()> onFinish, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , onFinish_(std::move(onFinish))
    , loadedProvider_(state.providerID())
    , refresher_(state, *this, [this] { refresh(); }) {
    // Never taller than its pages need; shorter on a small screen, where the page scrolls
    // between the window's top and the footer, which stays in sight.
    setFixedWidth(fixedWidth);
    setMaximumHeight(fixedHeight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Every child is built on this material view, so the window's effect shows behind the pages
    // and the footer.
    background_ = new VisualEffectView(VisualEffectView::Material::popover,
                                       VisualEffectView::BlendingMode::behindWindow, this);
    outer->addWidget(background_);

    auto* column = new QVBoxLayout(background_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pages_ = new QStackedWidget(background_);
    // Pages are added in the order of the step values, because refreshPages uses step_ directly as
    // the stack index.
    pages_->addWidget(makeWelcomePage());
    pages_->addWidget(makeProviderPage());
    pages_->addWidget(makeKeyPage());
    pages_->addWidget(makeOptionsPage());
    pages_->addWidget(makeDonePage());
    auto* pageScroll = new QScrollArea(background_);
    pageScroll->setObjectName(QStringLiteral("onboardingPage"));
    pageScroll->setFrameShape(QFrame::NoFrame);
    pageScroll->setWidgetResizable(true);
    // No horizontal scrolling: the pages wrap to the width and scroll only vertically.
    pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes no focus, so Tab moves straight between the page's controls.
    pageScroll->setFocusPolicy(Qt::NoFocus);
    pageScroll->setAutoFillBackground(false);
    pageScroll->viewport()->setAutoFillBackground(false);
    auto* pageFrame = new QWidget(pageScroll);
    auto* pageLayoutBox = new QVBoxLayout(pageFrame);
    constexpr int page = DesignMetrics::Onboarding::pagePadding;
    pageLayoutBox->setContentsMargins(page, page, page, page);
    pageLayoutBox->addWidget(pages_);
    pageScroll->setWidget(pageFrame);
    // After setWidget(), which gives the page a ground of its own: the window's material shows.
    pageFrame->setAutoFillBackground(false);
    // Stretch 1 gives the scroll area all spare height and keeps the footer at the bottom.
    column->addWidget(pageScroll, 1);

    auto* divider = new Divider(Qt::Horizontal, background_);
    divider->setOpacity(0.5);
    column->addWidget(divider);

    column->addWidget(makeFooter());

    // There may be no theme object. A desktop scheme change only schedules a refresh, it does not
    // run one immediately.
    if (auto* theme = ApplicationTheme::instance()) {
        connect(theme, &ApplicationTheme::desktopSchemeChanged, this,
                [this] { refresher_.schedule(); });
    }
    refresh();
}

OnboardingView::~OnboardingView() = default;

bool OnboardingView::focusNextPrevChild(bool next) {
    return KeyboardNavigation::focusNextPrevious(*this, next);
}

// For example, a provider that needs a key has 5 steps with apiKey at index 2. Any other provider
// has 4 steps with options at index 2.
const std::vector<int>& OnboardingView::stepSequence(ProviderID id) {
    static const std::vector<int> withKey{welcome, provider, apiKey, options, done};
    static const std::vector<int> withoutKey{welcome, provider, options, done};
    return ProviderConfig::config(id).requiresAPIKey ? withKey : withoutKey;
}

// Only these providers have a key page. For any other, nullopt hides the key link.
std::optional<std::string> OnboardingView::keyPageURL(ProviderID id) {
    switch (id) {
    case ProviderID::anthropic:
        return "https://console.anthropic.com/settings/keys";
    case ProviderID::openAI:
        return "https://platform.openai.com/api-keys";
    case ProviderID::openRouter:
        return "https://openrouter.ai/keys";
    case ProviderID::groq:
        return "https://console.groq.com/keys";
    default:
        return std::nullopt;
    }
}

int OnboardingView::currentIndex() const {
    const auto& sequence = stepSequence(state_.providerID());
    const auto found = std::find(sequence.begin(), sequence.end(), step_);
    // A step missing from the current sequence counts as index 0. From there Back stops at the
    // first step and Continue goes to the provider page.
    return found == sequence.end() ? 0 : int(found - sequence.begin());
}

bool OnboardingView::isLastStep() const {
    // Both sequences end with done, so this is true only on the done page.
    return step_ == stepSequence(state_.providerID()).back();
}

bool OnboardingView::isContinueEnabled() const {
    // A key page left over from a provider that needed a key is outside the sequence of one that
    // needs none; it asks for nothing, and Back does nothing there, so Continue must stay open.
    const ProviderID id = state_.providerID();
    if (step_ != apiKey || !ProviderConfig::config(id).requiresAPIKey) {
        return true;
    }
    // The custom provider is nowhere without the address of its server.
    if (id == ProviderID::custom && !CustomBaseURL::read(state_.customBaseURL()).url) {
        return false;
    }
    const KeySource source = state_.keySource(id);
    // For example, the Continue button turns on with a non-blank draft, or with no draft when the
    // key is already stored or comes from the environment.
    return !isBlank(keyDraft_) || source == KeySource::stored || source == KeySource::environment;
}

void OnboardingView::advance() {
    // The key typed is saved before the page goes; one refused stays on the page with its reason.
    keyField_->commit();
    if (step_ == apiKey && state_.keySaveError()) {
        return;
    }
    // On the last step, onboarding is marked complete before onFinish_ runs, so the callback
    // already sees it finished.
    if (isLastStep()) {
        state_.setHasCompletedOnboarding(true);
        if (onFinish_) {
            onFinish_();
        }
        return;
    }
    const auto& sequence = stepSequence(state_.providerID());
    // The step after the current one in this provider's sequence. If there is none, the step stays
    // where it is.
    const auto next = std::size_t(currentIndex()) + 1;
    if (next < sequence.size()) {
        setStep(sequence[next]);
    }
}

void OnboardingView::goBack() {
    // The draft is committed on Back too, so a key typed and then left is still saved.
    keyField_->commit();
    const int previous = currentIndex() - 1;
    if (previous < 0) {
        return;
    }
    setStep(stepSequence(state_.providerID())[std::size_t(previous)]);
}

void OnboardingView::setStep(int step) {
    step_ = step;
    // refresh runs first so pages_ already shows the new page before the fade is attached to it.
    refresh();
    QWidget* page = pages_->currentWidget();
    auto* effect = new QGraphicsOpacityEffect(page);
    // Setting a new effect replaces, and deletes, any effect from a fade still running. The old
    // animation, parented to that effect, goes with it.
    page->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(pageTransitionMs);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Once the fade finishes the effect is removed, and the page is drawn plainly again.
    connect(fade, &QPropertyAnimation::finished, page,
            [page] { page->setGraphicsEffect(nullptr); });
    fade->start();
}

void OnboardingView::editKeyDraft(const QString& text) {
    keyDraft_ = text;
    // Only the footer is refreshed here, because typing can change only whether the primary button
    // is enabled.
    refreshFooter();
}

void OnboardingView::saveKeyDraft(const QString& text) {
    keyDraft_ = text;
    // A key that cannot be written is not reported; Continue then goes by the draft alone.
    state_.saveAPIKey(loadedProvider_, text.toStdString());
}

void OnboardingView::loadKeyDraft() {
    loadedProvider_ = state_.providerID();
    const auto stored = state_.storedAPIKey(loadedProvider_);
    // With nothing stored, the draft becomes empty.
    keyDraft_ = stored ? fromStd(*stored) : QString();
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events, which come from the window system, are skipped. Only a show made by
    // the program resets the walkthrough.
    if (!event->spontaneous()) {
        appear();
    }
}

void OnboardingView::appear() {
    // This system has no on-device model, so an unfinished walkthrough starts on a cloud
    // provider that can work once it has a key; the provider page still offers every one.
    if (!state_.hasCompletedOnboarding()) {
        state_.setProviderID(ProviderID::openAI);
    }
    // The key is loaded after the provider may have changed, so the draft belongs to the provider
    // now shown.
    loadKeyDraft();
    refresh();
}

void OnboardingView::launchAtLoginToggled(bool enabled) {
    // The service says what the login item really is, so a refused registration flips back.
    state_.requestLaunchAtLogin(enabled);
    refresh();
}

void OnboardingView::refresh() {
    // The provider changed since the key was loaded, either from the picker or elsewhere.
    if (state_.providerID() != loadedProvider_) {
        // A key typed for the provider before is saved for that one.
        keyField_->commit();
        loadKeyDraft();
    }
    refreshPages();
    refreshFooter();
    applyColors();
    KeyboardNavigation::apply(*this);
}

void OnboardingView::refreshPages() {
    // Clamping keeps the stack index in range even for a step value outside welcome..done.
    pages_->setCurrentIndex(std::clamp(step_, int(welcome), int(done)));
    refreshWayIn();

    const ProviderID id = state_.providerID();
    const QString name = displayName(id);
    {
        // Signals are blocked while the picker is set to match the state.
        const QSignalBlocker blocker(picker_);
        picker_->setCurrentIndex(picker_->findData(int(id)));
    }
    const auto note = providerNote(id);
    providerNote_->setContent(note.symbol, note.text);

    keyHeader_->setTitle(QStringLiteral("Add your ") + name + QStringLiteral(" key"));
    refreshBaseUrl();
    // The field is written only when it differs, so a refresh during typing leaves the text as
    // typed.
    if (keyField_->text() != keyDraft_) {
        keyField_->setText(keyDraft_);
    }
    const auto& keyError = state_.keySaveError();
    // A refused save shows its reason under the field. With no error the line hides.
    keyError_->setProblem(keyError ? fromStd(*keyError) : QString());
    const auto url = keyPageURL(id);
    // The link shows only for providers with a known key page.
    keyLink_->setVisible(url.has_value());
    keyLink_->setText(QStringLiteral("Get an API key from ") + name);
    keyLink_->setToolTip(url ? fromStd(*url) : QString());
    keyPrivacy_->setContent(QStringLiteral("lock.shield"),
                            QStringLiteral("Your key is sent only to ") + name +
                                QStringLiteral(" when you enhance — never to Quorvane."));

    {
        // The blocker is needed: the switch is connected to toggled, which setChecked emits.
        // Without it, every refresh would request launch at login again.
        const QSignalBlocker blocker(launchToggle_);
        launchToggle_->setChecked(state_.launchAtLogin());
    }
    hotkeyLabel_->setText(ShortcutKeySequence::text(state_.hotkey()));
}

// Without a tray there is no wand to look for: the shortcut is the way in.
void OnboardingView::refreshWayIn() {
    // With a tray, both texts point at the wand. Without one, the welcome text names the current
    // shortcut.
    if (state_.systemTrayAvailable()) {
        welcomeText_->setText(QStringLiteral(
            "It lives in your system tray — look for the wand icon. Click it (or use the global "
            "shortcut) to turn a rough draft into a production-quality prompt."));
        doneText_->setText(
            QStringLiteral("Press the global shortcut or click the wand in your system tray to "
                           "thrim your first prompt. Free forever — donations optional."));
        return;
    }
    welcomeText_->setText(
        QStringLiteral("Press ") + ShortcutKeySequence::text(state_.hotkey()) +
        QStringLiteral(" (the global shortcut) to open Quorvane from any application."));
    doneText_->setText(QStringLiteral("Press the global shortcut to thrim your first prompt. Free "
                                      "forever — donations optional."));
}

void OnboardingView::refreshBaseUrl() {
    const bool custom = state_.providerID() == ProviderID::custom;
    // The row is visible only for the custom provider. Its problem line also stays empty for every
    // other provider, whatever address is stored.
    baseUrlRow_->setVisible(custom);
    const QString typed = fromStd(state_.customBaseURL());
    // The field is written only when it differs, so editing is not disturbed by the refresh that
    // each edit causes.
    if (baseUrlField_->text() != typed) {
        baseUrlField_->setText(typed);
    }
    const auto problem = CustomBaseURL::read(state_.customBaseURL()).problem;
    baseUrlProblem_->setProblem(custom && problem ? fromStd(*problem) : QString());
}

void OnboardingView::refreshFooter() {
    const auto& sequence = stepSequence(state_.providerID());
    back_->setVisible(!isFirstStep());
    // For example, the key page of a provider that needs a key reads "3 of 5".
    counter_->setText(QStringLiteral("%1 of %2").arg(currentIndex() + 1).arg(sequence.size()));
    primary_->setText(isLastStep() ? QStringLiteral("Start thriming") : QStringLiteral("Continue"));
    // Enabling follows isContinueEnabled, which is also called after each keystroke through
    // editKeyDraft.
    primary_->setEnabled(isContinueEnabled());
}

void OnboardingView::applyColors() {
    // The appearance's scheme is applied before the tints and colours set below.
    ApplicationTheme::apply(*this, ApplicationTheme::windowScheme(state_.appearance()));
    for (QLabel* label : secondaryLabels_) {
        OnboardingLabel::tint(label, true);
    }
    for (QLabel* label : primaryLabels_) {
        OnboardingLabel::tint(label, false);
    }
    for (OnboardingLabel* label : symbolLabels_) {
        label->applyColors();
    }
    baseUrlProblem_->applyColors();
    for (OnboardingPageHeader* header : headers_) {
        OnboardingLabel::tint(header->titleLabel(), false);
        OnboardingLabel::tint(header->subtitleLabel(), true);
    }
    const auto scheme = ColorScheme::of(this);
    const QColor link = DesignColors::linkText(scheme);
    keyLink_->setIcon(Symbols::icon("arrow.up.right.square",
                                    QFontInfo(DesignFonts::callout()).pixelSize() + 2, link));
    WidgetPalette::setForeground(*keyLink_, link);
    keyError_->applyColors();
}

QLabel* OnboardingView::addText(QVBoxLayout* layout, const QString& text, const QFont& font,
                                bool secondary, bool centred) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    if (centred) {
        label->setAlignment(Qt::AlignHCenter);
    }
    (secondary ? secondaryLabels_ : primaryLabels_).push_back(label);
    layout->addWidget(label);
    return label;
}

QWidget* OnboardingView::makeWelcomePage() {
    // The page is created without a parent, and adding it to pages_ gives it one.
    auto* page = new QWidget;
    auto* layout = pageLayout(page, 16);
    layout->addWidget(new OnboardingIconTile, 0, Qt::AlignHCenter);
    addText(layout, QStringLiteral("Welcome to Quorvane"), semibold(DesignFonts::title2()), false,
            true);
    welcomeText_ = addText(layout, QString(), DesignFonts::callout(), true, true);
    addText(layout,
            QStringLiteral("Your drafts and keys stay on this computer. Nothing is sent anywhere "
                           "unless you pick a cloud provider."),
            DesignFonts::caption(), true, true);
    return page;
}

QWidget* OnboardingView::makeProviderPage() {
    auto* page = new QWidget;
    auto* layout = pageLayout(page, 14);
    auto* header =
        new OnboardingPageHeader(QStringLiteral("Pick a provider"),
                                 QStringLiteral("You can change this anytime in Settings."));
    headers_.push_back(header);
    layout->addWidget(header);

    auto* pickerRow = new QHBoxLayout;
    auto* pickerTitle = new QLabel(QStringLiteral("Provider"));
    picker_ = new QComboBox;
    picker_->setAccessibleName(QStringLiteral("Provider"));
    // Each item holds its provider id as int data, which is read back by the activated handler and
    // by findData in refreshPages.
    ProviderPickerItems::fill(*picker_);
    pickerTitle->setBuddy(picker_);
    primaryLabels_.push_back(pickerTitle);
    pickerRow->addWidget(pickerTitle);
    pickerRow->addWidget(picker_, 1);
    layout->addLayout(pickerRow);
    // activated fires only when the user picks an item, so the picker's own sync in refreshPages
    // does not write to the state.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        state_.setProviderID(static_cast<ProviderID>(picker_->itemData(index).toInt()));
    });

    providerNote_ = new OnboardingLabel(QString(), QString());
    providerNote_->setFont(DesignFonts::callout());
    providerNote_->setSecondary(true);
    symbolLabels_.push_back(providerNote_);
    layout->addWidget(providerNote_);
    return page;
}

QWidget* OnboardingView::makeKeyPage() {
    auto* page = new QWidget;
    auto* layout = pageLayout(page, 12);
    keyHeader_ = new OnboardingPageHeader(
        QString(),
        QStringLiteral("Stored in a private, encrypted file on this computer — never in a keyring, "
                       "never sent to us."));
    headers_.push_back(keyHeader_);
    layout->addWidget(keyHeader_);

    // The custom provider's server first: the same setting as the settings window's field.
    baseUrlRow_ = new QWidget;
    auto* baseUrlLayout = new QHBoxLayout(baseUrlRow_);
    baseUrlLayout->setContentsMargins(0, 0, 0, 0);
    auto* baseUrlTitle = new QLabel(QStringLiteral("Base URL"));
    primaryLabels_.push_back(baseUrlTitle);
    baseUrlField_ = new QLineEdit;
    baseUrlField_->setPlaceholderText(QStringLiteral("https://api.example.com/v1"));
    baseUrlField_->setAccessibleName(QStringLiteral("Base URL"));
    baseUrlTitle->setBuddy(baseUrlField_);
    // textEdited fires only for user edits, so refreshBaseUrl's setText does not write the address
    // back.
    connect(baseUrlField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.setCustomBaseURL(text.toStdString()); });
    baseUrlLayout->addWidget(baseUrlTitle);
    baseUrlLayout->addWidget(baseUrlField_, 1);
    layout->addWidget(baseUrlRow_);
    baseUrlProblem_ = new FieldProblemLabel;
    layout->addWidget(baseUrlProblem_);

    keyField_ = new SecureKeyField;
    keyField_->setPlaceholderText(QStringLiteral("sk-…"));
    keyField_->lineEdit()->setAccessibleName(QStringLiteral("API key"));
    // Each keystroke updates the draft. A commit saves it.
    connect(keyField_, &SecureKeyField::textEdited, this, &OnboardingView::editKeyDraft);
    connect(keyField_, &SecureKeyField::committed, this, &OnboardingView::saveKeyDraft);
    layout->addWidget(keyField_);

    keyError_ = new FieldProblemLabel;
    layout->addWidget(keyError_);

    keyLink_ = new QPushButton;
    keyLink_->setFlat(true);
    keyLink_->setFont(DesignFonts::callout());
    keyLink_->setCursor(Qt::PointingHandCursor);
    connect(keyLink_, &QPushButton::clicked, this, [this] {
        // Opens the key page of the current provider. When there is none, nothing happens.
        if (const auto url = keyPageURL(state_.providerID())) {
            QDesktopServices::openUrl(QUrl(fromStd(*url)));
        }
    });
    layout->addWidget(keyLink_, 0, Qt::AlignLeft);

    keyPrivacy_ = new OnboardingLabel(QString(), QString());
    keyPrivacy_->setFont(DesignFonts::caption());
    keyPrivacy_->setSecondary(true);
    symbolLabels_.push_back(keyPrivacy_);
    layout->addWidget(keyPrivacy_);
    return page;
}

QWidget* OnboardingView::makeOptionsPage() {
    auto* page = new QWidget;
    auto* layout = pageLayout(page, 14);
    auto* header =
        new OnboardingPageHeader(QStringLiteral("A couple of options"),
                                 QStringLiteral("Both optional — tweak later in Settings."));
    headers_.push_back(header);
    layout->addWidget(header);

    auto* launchRow = new QHBoxLayout;
    auto* launchLabel =
        new OnboardingLabel(QStringLiteral("power"), QStringLiteral("Launch at login"));
    symbolLabels_.push_back(launchLabel);
    launchToggle_ = new ToggleSwitch;
    launchToggle_->setAccessibleName(QStringLiteral("Launch at login"));
    // setChecked in refreshPages is wrapped in a signal blocker, so only user flips reach this
    // handler.
    connect(launchToggle_, &ToggleSwitch::toggled, this, &OnboardingView::launchAtLoginToggled);
    launchRow->addWidget(launchLabel, 1);
    launchRow->addWidget(launchToggle_);
    layout->addLayout(launchRow);

    auto* shortcutRow = new QHBoxLayout;
    shortcutRow->setSpacing(8);
    auto* shortcutLabel =
        new OnboardingLabel(QStringLiteral("keyboard"), QStringLiteral("Global shortcut"));
    symbolLabels_.push_back(shortcutLabel);
    hotkeyLabel_ = new QLabel;
    // The same monospaced body-size font as the settings window's shortcut label.
    hotkeyLabel_->setFont(DesignFonts::monospaced(QFontInfo(DesignFonts::body()).pixelSize()));
    secondaryLabels_.push_back(hotkeyLabel_);
    shortcutRow->addWidget(shortcutLabel);
    shortcutRow->addStretch(1);
    shortcutRow->addWidget(hotkeyLabel_);
    layout->addLayout(shortcutRow);

    addText(
        layout,
        QStringLiteral("Press the shortcut from any app to summon Quorvane. Change the combo in "
                       "Settings."),
        DesignFonts::caption(), true, false);
    return page;
}

QWidget* OnboardingView::makeDonePage() {
    auto* page = new QWidget;
    auto* layout = pageLayout(page, 16);
    layout->addWidget(new OnboardingIconTile, 0, Qt::AlignHCenter);
    addText(layout, QStringLiteral("You're all set"), semibold(DesignFonts::title2()), false, true);
    doneText_ = addText(layout, QString(), DesignFonts::callout(), true, true);
    return page;
}

QWidget* OnboardingView::makeFooter() {
    auto* footer = new QWidget(background_);
    auto* layout = new QHBoxLayout(footer);
    constexpr int padding = DesignMetrics::Onboarding::footerPadding;
    layout->setContentsMargins(padding, padding, padding, padding);

    // Back uses the soft style and the primary button uses the aurora style. refreshFooter sets
    // the primary button's text.
    back_ = new KitButton(std::make_unique<SoftButtonStyle>(), footer);
    back_->setText(QStringLiteral("Back"));
    connect(back_, &KitButton::clicked, this, &OnboardingView::goBack);

    counter_ = new QLabel(footer);
    counter_->setFont(DesignFonts::caption());
    secondaryLabels_.push_back(counter_);

    primary_ = new KitButton(std::make_unique<AuroraButtonStyle>(), footer);
    connect(primary_, &KitButton::clicked, this, &OnboardingView::advance);

    layout->addWidget(back_);
    // Equal stretches on both sides keep the counter centred between the two buttons.
    layout->addStretch(1);
    layout->addWidget(counter_);
    layout->addStretch(1);
    layout->addWidget(primary_);
    return footer;
}

} // namespace quorvane
