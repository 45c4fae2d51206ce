/*
 * Builds the settings form's backend section and keeps it in step with AppState. It holds the
 * provider picker, a base URL block, a model picker or free-text field with a refresh button and
 * spinner, a key block, two provider notes, a header badge and a footer. User edits go straight to
 * AppState setters; refresh() reads the state back and re-derives every widget from it. The key
 * field holds a draft, keyDraft_, tied to loadedProvider_. loadKeyDraft fills the draft from the
 * store, editKeyDraft follows typing, and saveKeyDraft writes the draft for loadedProvider_ only
 * when the field commits.
 */
#include "ui/windows/ProviderSection.h"

#include "engine/CustomBaseURL.h"
#include "engine/ModelIdentifier.h"
#include "engine/ProviderConfig.h"
#include "state/AppState.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/WidgetPalette.h"
#include "ui/windows/FieldProblemLabel.h"
#include "ui/windows/FormComboBox.h"
#include "ui/windows/ProviderPickerItems.h"
#include "ui/windows/SecureKeyField.h"
#include "ui/windows/SettingsGroup.h"
#include "ui/windows/SettingsRow.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::ProviderSection;

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

// A symbol followed by text, as rich text, so one label can show both fonts.
QString symbolAndText(const QString& symbol, const QString& text, const QColor& color,
                      qreal symbolSize) {
    // Only the text is HTML-escaped; the glyph and colour name are placed as they are, so error
    // and user strings must go through the text argument.
    const QString glyph = Symbols::glyph(symbol.toStdString());
    // The size is a number, so it takes its own arg() call. The text is substituted last, in the
    // same pass as the glyph, so a placeholder such as %1 inside it is never replaced.
    return QStringLiteral("<span style=\"color:%1\"><span style=\"font-family:'%2'; "
                          "font-size:%3px\">%4</span>&nbsp;%5</span>")
        .arg(color.name(QColor::HexArgb), Symbols::fontFamily())
        .arg(symbolSize)
        .arg(glyph, text.toHtmlEscaped());
}

// The badge's tint (its capsule's fill) and the deeper shade of it that its words are in.
std::pair<QColor, QColor> badgeColors(const QString& symbol, ColorScheme::Scheme scheme) {
    // Only these two symbols get their own tint; every other badge symbol, such as
    // "checkmark.circle.fill" or "terminal.fill", falls through to green.
    if (symbol == QLatin1String("desktopcomputer")) {
        return {DesignColors::blue(scheme), DesignColors::blueText(scheme)};
    }
    if (symbol == QLatin1String("exclamationmark.triangle.fill")) {
        return {DesignColors::orange(scheme), DesignColors::orangeText(scheme)};
    }
    return {DesignColors::green(scheme), DesignColors::greenText(scheme)};
}

} // namespace

ProviderSection::ProviderSection(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , group_(new SettingsGroup(tr("Backend"), this))
    , badge_(new QLabel(this))
    , providerPicker_(new FormComboBox(this))
    , baseUrlField_(new QLineEdit(this))
    , baseUrlRow_(new SettingsRow(QStringLiteral("link"), tr("Base URL"), baseUrlField_))
    , modelPicker_(new FormComboBox(this))
    , modelField_(new QLineEdit(this))
    , refreshButton_(new QToolButton(this))
    , fetchIndicator_(new QProgressBar(this))
    , keyBlock_(nullptr)
    , ollamaNote_(nullptr)
    , onDeviceNote_(nullptr) {
    // Rich text lets one label mix the symbol font and the body font (see symbolAndText).
    badge_->setTextFormat(Qt::RichText);
    badge_->setFont(DesignFonts::system(10, QFont::Medium));
    badge_->setContentsMargins(8, 3, 8, 3);
    group_->setHeaderAccessory(badge_);

    // fill is called once, here, while the picker is still empty.
    ProviderPickerItems::fill(*providerPicker_);
    providerPicker_->setAccessibleName(tr("Provider"));
    // activated fires only on a user's choice, not on the setCurrentIndex in refresh(), so
    // re-syncing the picker never writes the provider back to the state. The item data is the int
    // that fill stored.
    connect(providerPicker_, &QComboBox::activated, this, [this](int index) {
        state_.setProviderID(static_cast<ProviderID>(providerPicker_->itemData(index).toInt()));
    });
    group_->addRow(new SettingsRow(QStringLiteral("server.rack"), tr("Provider"), providerPicker_));

    // Assigned here rather than in the initialiser list, because the builder also creates
    // baseUrlProblem_.
    baseUrlBlock_ = buildBaseUrlBlock();
    group_->addRow(baseUrlBlock_);

    group_->addRow(new SettingsRow(QStringLiteral("cube"), tr("Model"), buildModelControl()));

    keyBlock_ = buildKeyBlock();
    group_->addRow(keyBlock_);
    ollamaNote_ =
        buildNote(QStringLiteral("desktopcomputer"),
                  tr("Local server, no key. Start Ollama, then Refresh to list installed models."));
    group_->addRow(ollamaNote_);
    onDeviceNote_ =
        buildNote(QStringLiteral("checkmark.seal"), ProviderPickerItems::onDeviceNote());
    group_->addRow(onDeviceNote_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group_);
    // loadedProvider_ is still empty here, so refresh() takes its plain path and the key field
    // stays empty until showEvent calls loadKeyDraft.
    refresh();
}

QWidget* ProviderSection::buildBaseUrlBlock() {
    auto* block = new QWidget(this);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    baseUrlField_->setPlaceholderText(QStringLiteral("https://api.example.com/v1"));
    baseUrlField_->setMinimumWidth(260);
    baseUrlField_->setAccessibleName(tr("Base URL"));
    // textEdited fires only for user edits, so the setText in refreshBaseUrl does not echo back
    // into the state.
    connect(baseUrlField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.setCustomBaseURL(text.toStdString()); });
    // Placing the row inside the block means hiding the block in refreshBaseUrl hides the row
    // along with its problem label.
    baseUrlRow_->setParent(block);
    layout->addWidget(baseUrlRow_);
    baseUrlProblem_ = new FieldProblemLabel(block);
    baseUrlProblem_->setContentsMargins(10, 0, 10, 6);
    layout->addWidget(baseUrlProblem_);
    return block;
}

QWidget* ProviderSection::buildModelControl() {
    auto* control = new QWidget(this);
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    modelPicker_->setAccessibleName(tr("Model"));
    modelPicker_->setMinimumWidth(200);
    // Stores the text as listed, e.g. "llama3.2:latest", when the user picks it from the list.
    connect(modelPicker_, &QComboBox::activated, this,
            [this](int index) { state_.setModel(modelPicker_->itemText(index).toStdString()); });
    modelField_->setPlaceholderText(tr("model-id"));
    modelField_->setAccessibleName(tr("Model"));
    modelField_->setMinimumWidth(200);
    connect(modelField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.setModel(text.toStdString()); });

    refreshButton_->setAutoRaise(true);
    refreshButton_->setAccessibleName(tr("Refresh model list"));
    connect(refreshButton_, &QToolButton::clicked, this, &ProviderSection::refreshModels);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator; refreshModelRow shows it in
    // place of the refresh button while fetching.
    fetchIndicator_->setRange(0, 0);
    fetchIndicator_->setTextVisible(false);
    fetchIndicator_->setFixedSize(16, 16);
    fetchIndicator_->setAccessibleName(tr("Fetching models"));

    layout->addWidget(modelPicker_);
    layout->addWidget(modelField_);
    layout->addWidget(refreshButton_);
    layout->addWidget(fetchIndicator_);
    return control;
}

QWidget* ProviderSection::buildKeyBlock() {
    auto* block = new QWidget(this);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);

    auto* control = new QWidget(block);
    auto* controlLayout = new QHBoxLayout(control);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    controlLayout->setSpacing(6);
    keyField_ = new SecureKeyField(control);
    keyField_->setMinimumWidth(220);
    keyField_->lineEdit()->setAccessibleName(tr("API key"));
    // Typing only updates the draft and the status symbol; the key is written when the field emits
    // committed.
    connect(keyField_, &SecureKeyField::textEdited, this, &ProviderSection::editKeyDraft);
    connect(keyField_, &SecureKeyField::committed, this, &ProviderSection::saveKeyDraft);
    keyStatus_ = new QLabel(control);
    keyStatus_->setFont(Symbols::font(Metrics::rowSymbolSize));
    controlLayout->addWidget(keyField_);
    controlLayout->addWidget(keyStatus_);
    layout->addWidget(new SettingsRow(QStringLiteral("key"), tr("API key"), control, block));

    keyError_ = new FieldProblemLabel(block);
    keyError_->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(keyError_);

    keyExplanation_ = new QLabel(block);
    keyExplanation_->setWordWrap(true);
    keyExplanation_->setFont(DesignFonts::caption());
    keyExplanation_->setForegroundRole(QPalette::PlaceholderText);
    keyExplanation_->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(keyExplanation_);

    keyPageLink_ = new QPushButton(tr("Get an API key"), block);
    keyPageLink_->setFlat(true);
    keyPageLink_->setCursor(Qt::PointingHandCursor);
    keyPageLink_->setFont(DesignFonts::caption());
    keyPageLink_->setToolTip(tr("Open the provider's page for creating API keys"));
    connect(keyPageLink_, &QPushButton::clicked, this, &ProviderSection::openKeyPage);
    layout->addWidget(keyPageLink_, 0, Qt::AlignLeft);
    return block;
}

SettingsRow* ProviderSection::buildNote(const QString& symbol, const QString& text) {
    // A null control gives a text-only row.
    auto* note = new SettingsRow(symbol, text, nullptr, this);
    note->label()->setFont(DesignFonts::callout());
    note->label()->setWordWrap(true);
    note->label()->setForegroundRole(QPalette::PlaceholderText);
    note->symbolLabel()->setForegroundRole(QPalette::PlaceholderText);
    return note;
}

// Every provider other than custom takes the first name in environmentVariableNames. A provider
// with none gets the phrase "the environment", which the badge and explanation texts then show.
QString ProviderSection::environmentVariableName(ProviderID id) {
    // The custom provider also falls back to OPENAI_API_KEY, but its own
    // variable is the one to recommend.
    if (id == ProviderID::custom) {
        return QStringLiteral("THRIM_CUSTOM_API_KEY");
    }
    const auto& names = environmentVariableNames(id);
    return names.empty() ? tr("the environment") : toQString(names.front());
}

// An empty result hides keyPageLink_ in refreshKeyBlock and makes openKeyPage do nothing.
QString ProviderSection::keyPageUrl(ProviderID id) {
    switch (id) {
    case ProviderID::anthropic:
        return QStringLiteral("https://console.anthropic.com/settings/keys");
    case ProviderID::openAI:
        return QStringLiteral("https://platform.openai.com/api-keys");
    case ProviderID::openRouter:
        return QStringLiteral("https://openrouter.ai/keys");
    case ProviderID::groq:
        return QStringLiteral("https://console.groq.com/keys");
    case ProviderID::appleFoundation:
    case ProviderID::ollama:
    case ProviderID::custom:
        break;
    }
    return {};
}

bool ProviderSection::environmentActive() const {
    // A non-empty draft always wins, even before it is saved, so typing a key switches the display
    // away from the environment at once.
    return keyDraft_.isEmpty() && state_.keySource(state_.providerID()) == KeySource::environment;
}

void ProviderSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reloads on every show. The field commits on hide, so the draft reloaded here matches the
    // store unless the write failed.
    loadKeyDraft();
}

void ProviderSection::loadKeyDraft() {
    const ProviderID id = state_.providerID();
    // Set before refresh() so that refresh's switch check sees a match and does not call back
    // here.
    loadedProvider_ = id;
    const auto stored = state_.storedAPIKey(id);
    keyDraft_ = stored ? toQString(*stored) : QString();
    // setText also resets the field's committed baseline, so loading never emits committed or
    // triggers a save.
    keyField_->setText(keyDraft_);
    refresh();
    autoFetchModelsIfNeeded();
}

void ProviderSection::autoFetchModelsIfNeeded() {
    const ProviderID id = state_.providerID();
    // Skips the on-device provider and any provider whose list was already fetched, so showing the
    // window again does not refetch.
    if (id == ProviderID::appleFoundation || state_.fetchedModels().contains(id)) {
        return;
    }
    // A key that only the environment supplies does not start a fetch.
    if (ProviderConfig::config(id).requiresAPIKey && keyDraft_.isEmpty()) {
        return;
    }
    state_.fetchModels();
}

void ProviderSection::refreshModels() {
    // Unconditional; the button that calls it is disabled while a fetch runs and for the on-device
    // provider.
    state_.fetchModels();
}

void ProviderSection::editKeyDraft(const QString& text) {
    keyDraft_ = text;
    // Only the key block is refreshed. The badge reads the key source from the store, so it
    // changes only after a save.
    refreshKeyBlock();
}

void ProviderSection::saveKeyDraft(const QString& text) {
    keyDraft_ = text;
    // Before the first load there is no provider to save for, and the text is dropped.
    if (!loadedProvider_) {
        return;
    }
    // A failed write is not reported; the badge shows what the store holds once it is done.
    state_.saveAPIKey(*loadedProvider_, text.toStdString());
}

void ProviderSection::refresh() {
    // A provider switched while the window was open brings its own key; a key typed for the
    // one before is saved for that one first.
    if (loadedProvider_ && *loadedProvider_ != state_.providerID()) {
        keyField_->commit();
        loadKeyDraft();
        return;
    }
    const ProviderID id = state_.providerID();
    // findData matches the int item data stored by fill; setCurrentIndex does not emit activated.
    providerPicker_->setCurrentIndex(providerPicker_->findData(static_cast<int>(id)));
    refreshBaseUrl();
    const bool requiresKey = ProviderConfig::config(id).requiresAPIKey;
    // Only providers that need a key show the key block. Of the others, only the two named here
    // get a note, and any further keyless provider shows neither.
    keyBlock_->setVisible(requiresKey);
    ollamaNote_->setVisible(!requiresKey && id == ProviderID::ollama);
    onDeviceNote_->setVisible(!requiresKey && id == ProviderID::appleFoundation);
    refreshBadge();
    refreshModelRow();
    refreshKeyBlock();
    refreshFooter();
}

void ProviderSection::refreshBadge() {
    const ProviderID id = state_.providerID();
    // A badge says the provider is ready; the on-device one never is here.
    badge_->setVisible(ProviderPickerItems::isPickable(id));
    // Clearing the fields as well keeps badgeText() and badgeSymbol() empty while the badge is
    // hidden.
    if (!ProviderPickerItems::isPickable(id)) {
        badgeText_.clear();
        badgeSymbol_.clear();
        badge_->clear();
        badge_->setAccessibleName({});
        return;
    }
    // The local-server provider is checked before the key source, so its badge never reflects a
    // key.
    if (id == ProviderID::ollama) {
        badgeText_ = tr("Local server");
        badgeSymbol_ = QStringLiteral("desktopcomputer");
    } else {
        switch (state_.keySource(id)) {
        case KeySource::stored:
            badgeText_ = tr("Key saved");
            badgeSymbol_ = QStringLiteral("checkmark.circle.fill");
            break;
        case KeySource::environment:
            badgeText_ = environmentVariableName(id);
            badgeSymbol_ = QStringLiteral("terminal.fill");
            break;
        case KeySource::none:
            badgeText_ = tr("No key");
            badgeSymbol_ = QStringLiteral("exclamationmark.triangle.fill");
            break;
        case KeySource::unreadable:
            badgeText_ = tr("Saved keys could not be opened");
            badgeSymbol_ = QStringLiteral("exclamationmark.triangle.fill");
            break;
        }
    }
    const auto [tint, text] = badgeColors(badgeSymbol_, ColorScheme::of(this));
    badge_->setText(symbolAndText(badgeSymbol_, badgeText_, text, Metrics::badgeSymbolSize));
    badge_->setAccessibleName(badgeText_);
    // The capsule is the tint at 16% opacity, with the text drawn in the deeper shade from
    // badgeColors.
    badge_->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 9px; }")
                              .arg(DesignColors::withOpacity(tint, 0.16).name(QColor::HexArgb)));
}

void ProviderSection::refreshBaseUrl() {
    baseUrlBlock_->setVisible(state_.providerID() == ProviderID::custom);
    const QString baseUrl = toQString(state_.customBaseURL());
    // Compared first so that a refresh caused by typing does not call setText, which would move
    // the cursor to the end.
    if (baseUrlField_->text() != baseUrl) {
        baseUrlField_->setText(baseUrl);
    }
    // Re-read on each refresh; an empty string clears the problem label.
    const auto reading = CustomBaseURL::read(state_.customBaseURL());
    baseUrlProblem_->setProblem(reading.problem ? toQString(*reading.problem) : QString());
    baseUrlProblem_->applyColors();
}

void ProviderSection::refreshModelRow() {
    const ProviderID id = state_.providerID();
    const auto models = state_.availableModels();
    const QString model = toQString(state_.model());
    // An empty available list swaps the picker for the free-text field.
    modelPicker_->setVisible(!models.empty());
    modelField_->setVisible(models.empty());
    QStringList items;
    for (const auto& name : models) {
        items << toQString(name);
    }
    QStringList shown;
    for (int index = 0; index < modelPicker_->count(); ++index) {
        shown << modelPicker_->itemText(index);
    }
    // The list is rebuilt only when it differs from what is shown, so an ordinary refresh leaves
    // the picker's items as they are.
    if (shown != items) {
        modelPicker_->clear();
        modelPicker_->addItems(items);
    }
    // Only the selection follows the list ("llama3.2" is listed as "llama3.2:latest"): the
    // model keeps the spelling it is stored under.
    const auto listed = ModelIdentifier::listedIndex(state_.model(), models);
    // An index of -1 clears the selection when the stored model is not listed; the free-text field
    // below still holds it.
    modelPicker_->setCurrentIndex(listed ? static_cast<int>(*listed) : -1);
    // Kept in sync even while hidden, so the field shows the stored model as soon as the list
    // empties.
    if (modelField_->text() != model) {
        modelField_->setText(model);
    }

    const bool fetching = state_.isFetchingModels();
    // The icon is rebuilt on each refresh so its colour follows the current colour scheme.
    refreshButton_->setIcon(Symbols::icon("arrow.clockwise", Metrics::rowSymbolSize,
                                          DesignColors::primary(ColorScheme::of(this))));
    refreshButton_->setVisible(!fetching);
    fetchIndicator_->setVisible(fetching);
    refreshButton_->setEnabled(id != ProviderID::appleFoundation && !fetching);
    refreshButton_->setToolTip(tr("Fetch model list from ") +
                               toQString(ProviderConfig::config(id).displayName));
}

void ProviderSection::refreshKeyBlock() {
    const ProviderID id = state_.providerID();
    const auto scheme = ColorScheme::of(this);
    const bool fromEnvironment = environmentActive();
    const QString name = toQString(ProviderConfig::config(id).displayName);
    const QString variable = environmentVariableName(id);

    // Examples: a draft of "sk-abc" gives the checkmark in green. An empty draft with an
    // environment source gives "terminal" in green and the placeholder "set in environment". An
    // empty draft with no environment key gives key.slash in the secondary colour.
    keyField_->setPlaceholderText(fromEnvironment ? tr("set in environment")
                                                  : QStringLiteral("sk-…"));
    if (!keyDraft_.isEmpty()) {
        keyStatusSymbol_ = QStringLiteral("checkmark.circle.fill");
    } else if (fromEnvironment) {
        keyStatusSymbol_ = QStringLiteral("terminal");
    } else {
        keyStatusSymbol_ = QStringLiteral("key.slash");
    }
    const bool good = !keyDraft_.isEmpty() || fromEnvironment;
    keyStatus_->setText(Symbols::glyph(keyStatusSymbol_.toStdString()));
    WidgetPalette::setForeground(*keyStatus_, good ? DesignColors::green(scheme)
                                                   : DesignColors::secondary(scheme));

    // The first text names the variable in use. The second names the provider the key is sent to
    // and recommends the variable instead.
    keyExplanation_->setText(
        fromEnvironment
            ? tr("Using ") + variable +
                  tr(" from your shell environment. Type a key here to override it (saved "
                     "locally).")
            : tr("Saved to a private, encrypted file in your home folder — no keyring, no "
                 "password prompt. Sent only to ") +
                  name + tr(" when you enhance — never to us. For maximum security, set ") +
                  variable + tr(" instead."));
    const auto& error = state_.keySaveError();
    // The save error comes from the state; an empty string hides the label once the error is gone.
    keyError_->setProblem(error ? toQString(*error) : QString());
    keyPageLink_->setVisible(!keyPageUrl(id).isEmpty());
    const QColor link = DesignColors::linkText(scheme);
    keyPageLink_->setIcon(Symbols::icon("arrow.up.right.square", 12, link));
    WidgetPalette::setForeground(*keyPageLink_, link);
}

void ProviderSection::refreshFooter() {
    const ProviderID id = state_.providerID();
    QLabel* footer = group_->footerLabel();
    const auto warn = [&](const QString& text) {
        // symbolAndText returns HTML, so the footer is switched to rich text before it is set.
        footer->setTextFormat(Qt::RichText);
        group_->setFooter(symbolAndText(QStringLiteral("exclamationmark.triangle"), text,
                                        DesignColors::orangeText(ColorScheme::of(this)), 12));
    };
    // Checked again at every keystroke in the base URL: what a request would meet now, not
    // what the last model list met. A problem with the address is told under its field.
    if (id == ProviderID::custom) {
        // A custom provider without a usable URL stops here. If a problem was read, it shows under
        // the field and the footer stays empty; with no problem, the footer reports a missing
        // endpoint.
        const auto reading = CustomBaseURL::read(state_.customBaseURL());
        if (!reading.url) {
            if (reading.problem) {
                group_->setFooter({});
                return;
            }
            warn(tr("No endpoint configured for ") +
                 toQString(ProviderConfig::config(id).displayName) + QStringLiteral("."));
            return;
        }
    }
    // A fetch error outranks the model count.
    if (const auto& error = state_.modelFetchError()) {
        warn(toQString(*error));
        return;
    }
    // Reset to plain text so the count line is not parsed as HTML after a warning.
    footer->setTextFormat(Qt::PlainText);
    const auto models = state_.availableModels();
    if (id == ProviderID::appleFoundation || models.empty()) {
        group_->setFooter({});
        return;
    }
    const QString origin =
        state_.fetchedModels().contains(id) ? tr("fetched live") : tr("built-in list");
    // For example, 12 models in a fetched list give "12 models · fetched live".
    group_->setFooter(QString::number(models.size()) + tr(" models · ") + origin);
}

void ProviderSection::openKeyPage() const {
    const QString url = keyPageUrl(state_.providerID());
    if (!url.isEmpty()) {
        QDesktopServices::openUrl(QUrl(url));
    }
}

} // namespace quorvane
