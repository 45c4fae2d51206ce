/*
 * A raised surface with three labelled columns split by vertical dividers: Tone and Length pickers
 * and an Audience field, all bound both ways to the PopoverView's AppState. User changes are
 * written straight into the state. refresh() runs on every refreshed() and shows or hides the
 * panel by showAdvanced(). While the panel is shown, refresh() also copies the state back into the
 * controls without letting that copy be written back. Picker rows follow allCases() order, so row
 * indexes and enum cases convert through that one list.
 */
#include "ui/panel/AdvancedOptionsPanel.h"

#include "engine/EnumTraits.h"
#include "engine/Length.h"
#include "engine/Tone.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/Divider.h"
#include "ui/panel/OptionLabel.h"
#include "ui/panel/PopoverView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <string>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::AdvancedOptions;

// Items are titled from each case's raw value in allCases() order, which is the order indexOf()
// and caseAt() depend on.
template <typename Enum>
QComboBox* picker(const char* objectName, const QString& accessibleName, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->setAccessibleName(accessibleName);
    // On Linux a combo box is read by its current value ("Auto" for Tone and Length alike), and
    // its heading is no label that could name it: the description says which option it sets.
    combo->setAccessibleDescription(accessibleName);
    for (const Enum value : allCases<Enum>()) {
        combo->addItem(AdvancedOptionsPanel::choiceTitle(rawValue(value)));
    }
    return combo;
}

// Returns the position of value in allCases(). A value not in the list falls back to row 0.
template <typename Enum>
int indexOf(Enum value) {
    const auto cases = allCases<Enum>();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i] == value) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// The inverse of indexOf(). An index out of range, such as -1 for an emptied combo, yields the
// first case.
template <typename Enum>
Enum caseAt(int index) {
    const auto cases = allCases<Enum>();
    if (index < 0 || static_cast<std::size_t>(index) >= cases.size()) {
        return cases.front();
    }
    return cases[static_cast<std::size_t>(index)];
}

QWidget* divider(QWidget* parent) {
    auto* line = new Divider(Qt::Vertical, parent);
    line->setFixedHeight(Metrics::dividerHeight);
    return line;
}

} // namespace

// Capitalises the first character of the string and the first character after each whitespace,
// leaving the rest unchanged. For example, "very formal" becomes "Very Formal".
QString AdvancedOptionsPanel::choiceTitle(std::string_view rawValue) {
    QString title = QString::fromUtf8(rawValue.data(), static_cast<qsizetype>(rawValue.size()));
    bool wordStart = true;
    for (QChar& character : title) {
        if (character.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart) {
            character = character.toUpper();
        }
        wordStart = false;
    }
    return title;
}

AdvancedOptionsPanel::AdvancedOptionsPanel(PopoverView& panel, QWidget* parent)
    : Surface(DesignMetrics::Surface::cornerRadius, DesignMetrics::Surface::shadowRadius,
              DesignMetrics::Surface::shadowY, parent)
    , panel_(panel)
    , tone_(picker<Tone>("tonePicker", QStringLiteral("Tone"), this))
    , length_(picker<Length>("lengthPicker", QStringLiteral("Length"), this))
    , audience_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("advancedOptions"));
    audience_->setObjectName(QStringLiteral("audienceField"));
    audience_->setAccessibleName(QStringLiteral("Audience"));
    audience_->setPlaceholderText(QStringLiteral("General"));
    audience_->setFont(DesignFonts::callout());

    setContent(buildOptions());

    // The connections are made after the pickers are filled. Adding the first item to an empty
    // combo sets index 0 and emits currentIndexChanged, which would otherwise write the first
    // cases into the state.
    connect(tone_, &QComboBox::currentIndexChanged, this,
            [this](int index) { panel_.state().setTone(caseAt<Tone>(index)); });
    connect(length_, &QComboBox::currentIndexChanged, this,
            [this](int index) { panel_.state().setLength(caseAt<Length>(index)); });
    // textEdited fires only for user typing, not for setText() in refresh(), so this field needs
    // no signal blocker.
    connect(audience_, &QLineEdit::textEdited, this,
            [this](const QString& text) { panel_.state().setAudience(text.toStdString()); });

    connect(&panel_, &PopoverView::refreshed, this, &AdvancedOptionsPanel::refresh);
    refresh();
}

QWidget* AdvancedOptionsPanel::buildOptions() {
    auto* content = new QWidget(this);
    auto* stack = new QVBoxLayout(content);
    constexpr int padding = DesignMetrics::Surface::contentPadding;
    stack->setContentsMargins(padding, padding + Metrics::topPadding, padding, padding);
    stack->setSpacing(0);
    auto* row = new QHBoxLayout();
    row->setSpacing(Metrics::columnSpacing);
    // The headings are kept so that refresh() can reapply their colours.
    headings_ = {new OptionLabel("face.smiling", QStringLiteral("Tone"), content),
                 new OptionLabel("list.bullet", QStringLiteral("Length"), content),
                 new OptionLabel("person.2", QStringLiteral("Audience"), content)};
    row->addWidget(column(headings_[0], tone_), 1, Qt::AlignTop);
    row->addWidget(divider(content), 0, Qt::AlignTop);
    row->addWidget(column(headings_[1], length_), 1, Qt::AlignTop);
    row->addWidget(divider(content), 0, Qt::AlignTop);
    row->addWidget(column(headings_[2], audience_), 1, Qt::AlignTop);
    stack->addLayout(row);
    return content;
}

QWidget* AdvancedOptionsPanel::column(OptionLabel* heading, QWidget* control) {
    // The column is created in the heading's current parent, the content widget, and then takes
    // over the heading and the control as its children.
    auto* widget = new QWidget(heading->parentWidget());
    auto* stack = new QVBoxLayout(widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Metrics::headingSpacing);
    heading->setParent(widget);
    control->setParent(widget);
    stack->addWidget(heading);
    stack->addWidget(control);
    return widget;
}

void AdvancedOptionsPanel::refresh() {
    const AppState& state = panel_.state();
    // isHidden() equal to showAdvanced() means visibility and state disagree, so setVisible runs
    // only on a real change.
    if (isHidden() == state.showAdvanced()) {
        setVisible(state.showAdvanced());
    }
    // A hidden panel's controls are left stale; they catch up on the refresh that shows the panel.
    if (!state.showAdvanced()) {
        return;
    }
    {
        // Blocked so that setting the index does not emit currentIndexChanged and write the same
        // value back into the state.
        const QSignalBlocker blockTone(tone_);
        const QSignalBlocker blockLength(length_);
        tone_->setCurrentIndex(indexOf(state.tone()));
        length_->setCurrentIndex(indexOf(state.length()));
    }
    const QString audience = QString::fromStdString(state.audience());
    // Compared first, so an equal value does not reset the field's cursor while the user is
    // typing.
    if (audience_->text() != audience) {
        audience_->setText(audience);
    }
    for (OptionLabel* heading : headings_) {
        heading->applyColors();
    }
}

} // namespace quorvane
