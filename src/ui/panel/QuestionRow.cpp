/*
 * A question label over a one-line answer field, both labelled by the row's fixed index. User
 * edits and Return leave as signals carrying that index; the card writes them to the state and
 * sends the kept value back in through setAnswer.
 */
#include "ui/panel/QuestionRow.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/WidgetPalette.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::QuestionsCard;

} // namespace

QuestionRow::QuestionRow(int index, QWidget* parent)
    : QWidget(parent)
    , index_(index)
    , question_(new QLabel(this))
    , answer_(new QLineEdit(this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Metrics::rowSpacing);

    // Plain text: a question comes from the model and must never be read as markup.
    question_->setTextFormat(Qt::PlainText);
    question_->setWordWrap(true);
    question_->setFont(DesignFonts::callout());
    question_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    stack->addWidget(question_);

    answer_->setObjectName(QStringLiteral("answerField"));
    answer_->setPlaceholderText(QStringLiteral("Your answer (optional)"));
    // The answer uses a monospaced font at the callout's pixel size, so it lines up in size with
    // the question above it.
    answer_->setFont(DesignFonts::monospaced(DesignFonts::callout().pixelSize()));
    stack->addWidget(answer_);

    // textEdited fires only for typing, not for setText, so an answer pushed in by setAnswer is
    // never echoed back as an edit.
    connect(answer_, &QLineEdit::textEdited, this,
            [this](const QString& text) { emit answerEdited(index_, text); });
    connect(answer_, &QLineEdit::returnPressed, this, [this] { emit answerDone(index_); });
    applyColors();
}

void QuestionRow::setQuestion(const QString& question) {
    if (question_->text() != question) {
        question_->setText(question);
        // The answer field's accessible name follows the question, so a screen reader announces
        // which question it answers.
        answer_->setAccessibleName(question);
    }
}

void QuestionRow::setAnswer(const QString& answer) {
    if (answer_->text() != answer) {
        answer_->setText(answer);
    }
}

void QuestionRow::applyColors() {
    WidgetPalette::setForeground(*question_, DesignColors::primary(ColorScheme::of(this)));
}

} // namespace quorvane
