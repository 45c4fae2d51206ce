/*
 * Shows the state's pending clarifying questions as QuestionRows, with Continue, Skip and Cancel
 * below them. refresh runs on each panel refresh. It sizes the rows to the question count, pushes
 * question and answer text into them, and switches Continue to its working look while the state is
 * enhancing. An edit writes a whole new answers list back to the state. Continue, Skip and Return
 * in the last answer all start submitting the answers, and Cancel empties both the questions and
 * the answers. The spinner is a child of Continue, laid over its symbol slot whenever the button's
 * label or size changes.
 */
#include "ui/panel/QuestionsCard.h"

#include "ui/kit/AuroraButtonStyle.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SoftButtonStyle.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/WidgetPalette.h"
#include "ui/panel/PopoverView.h"
#include "ui/panel/QuestionRow.h"
#include "ui/panel/QuestionSpinner.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::QuestionsCard;

// A symbol name with no glyph: it keeps the symbol's room in the Continue
// label free for the spinner drawn over it.
constexpr const char* spinnerPlaceholder = "progress";

KitButton* softButton(const char* objectName, const QString& text, QWidget* parent) {
    auto* button = new KitButton(std::make_unique<SoftButtonStyle>(), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(text);
    // The accessible name repeats the visible text.
    button->setAccessibleName(text);
    return button;
}

} // namespace

QuestionsCard::QuestionsCard(PopoverView& panel, QWidget* parent)
    : QWidget(parent)
    , panel_(panel) {
    setObjectName(QStringLiteral("questionsCard"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Metrics::cardSpacing);
    buildHeader(stack);
    rowsLayout_ = new QVBoxLayout();
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(Metrics::cardSpacing);
    stack->addLayout(rowsLayout_);
    buildButtons(stack);

    // The card has no state subscription of its own; it follows the panel's re-reads, and the
    // direct call fills the rows before the first of them.
    connect(&panel_, &PopoverView::refreshed, this, &QuestionsCard::refresh);
    refresh();
}

void QuestionsCard::buildHeader(QVBoxLayout* stack) {
    auto* header = new QHBoxLayout();
    header->setSpacing(Metrics::headerSpacing);
    symbol_ = new QLabel(Symbols::glyph("questionmark.bubble.fill"), this);
    symbol_->setFont(Symbols::font(DesignFonts::headline().pixelSize()));
    title_ = new QLabel(QStringLiteral("A few questions to sharpen this"), this);
    title_->setFont(DesignFonts::system(13, QFont::DemiBold));
    header->addWidget(symbol_, 0, Qt::AlignVCenter);
    header->addWidget(title_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    stack->addLayout(header);
}

void QuestionsCard::buildButtons(QVBoxLayout* stack) {
    auto* row = new QHBoxLayout();
    row->setSpacing(Metrics::buttonSpacing);
    continue_ = new KitButton(std::make_unique<AuroraButtonStyle>(), this);
    continue_->setObjectName(QStringLiteral("continueButton"));
    continue_->setToolTip(
        QStringLiteral("Rewrite using your answers (blank = let the model decide)"));
    continue_->setSpacing(Metrics::labelSpacing);
    // The filter re-places the spinner when Continue is resized, since its position depends on the
    // button's centre.
    continue_->installEventFilter(this);
    // Being Continue's child, the spinner's geometry is in the button's coordinates.
    spinner_ = new QuestionSpinner(continue_);
    spinner_->hide();
    connect(continue_, &QAbstractButton::clicked, this,
            [this] { panel_.state().startSubmitAnswers(); });

    // Skip sends the answers as they stand: blank ones leave the choice to the model.
    skip_ = softButton("skipButton", QStringLiteral("Skip"), this);
    connect(skip_, &QAbstractButton::clicked, this,
            [this] { panel_.state().startSubmitAnswers(); });
    cancel_ = softButton("cancelButton", QStringLiteral("Cancel"), this);
    connect(cancel_, &QAbstractButton::clicked, this, &QuestionsCard::cancelQuestions);

    row->addWidget(continue_);
    row->addWidget(skip_);
    row->addWidget(cancel_);
    row->addStretch(1);
    stack->addLayout(row);
    // This must come after the spinner is created, because showWorking shows, hides and places it.
    showWorking(false);
}

void QuestionsCard::setAnswer(int index, const QString& text) {
    AppState& state = panel_.state();
    // The bound is the state's answers, not the rows, so a write for a question with no answer
    // slot is dropped.
    if (index < 0 || static_cast<std::size_t>(index) >= state.answers().size()) {
        return;
    }
    // The whole list is copied, changed at one slot and handed back, since the answers are written
    // only through setAnswers.
    std::vector<std::string> answers = state.answers();
    answers[static_cast<std::size_t>(index)] = text.toStdString();
    state.setAnswers(std::move(answers));
}

QString QuestionsCard::answer(int index) const {
    const auto& answers = panel_.state().answers();
    if (index < 0 || static_cast<std::size_t>(index) >= answers.size()) {
        return {};
    }
    return QString::fromStdString(answers[static_cast<std::size_t>(index)]);
}

// Return moves on to the next answer, and from the last one sends them all, as Continue does.
void QuestionsCard::answerDone(int index) {
    // With three rows, Return in row 0 or 1 moves focus to the next field; Return in row 2
    // submits.
    if (index + 1 < rows_.size()) {
        rows_[index + 1]->answerField()->setFocus(Qt::TabFocusReason);
        return;
    }
    // While enhancing, the buttons are disabled but Return still fires in a field, so this guard
    // keeps it from starting a second submit.
    if (!panel_.state().isEnhancing()) {
        panel_.state().startSubmitAnswers();
    }
}

void QuestionsCard::cancelQuestions() {
    panel_.state().setPendingQuestions({});
    panel_.state().setAnswers({});
}

void QuestionsCard::syncRows() {
    const auto& questions = panel_.state().pendingQuestions();
    while (rows_.size() > static_cast<qsizetype>(questions.size())) {
        QWidget* gone = rows_.takeLast();
        gone->hide();
        // deleteLater defers the deletion to the event loop, so a row is not destroyed while one
        // of its own signal handlers is still running.
        gone->deleteLater();
    }
    while (rows_.size() < static_cast<qsizetype>(questions.size())) {
        // A new row's index is the current count, and rows are only added or removed at the end,
        // so row i always stands for question i.
        auto* row = new QuestionRow(static_cast<int>(rows_.size()), this);
        connect(row, &QuestionRow::answerEdited, this, [this](int index, const QString& text) {
            setAnswer(index, text);
            // A dropped write must not stay on screen as if it were kept.
            rows_[index]->setAnswer(answer(index));
        });
        connect(row, &QuestionRow::answerDone, this, &QuestionsCard::answerDone);
        rowsLayout_->addWidget(row);
        rows_.append(row);
    }
    for (QuestionRow* row : rows_) {
        // Every row is refreshed on each pass; setQuestion and setAnswer skip unchanged text, so
        // this does not disturb typing.
        row->setQuestion(QString::fromStdString(questions[static_cast<std::size_t>(row->index())]));
        row->setAnswer(answer(row->index()));
        row->applyColors();
    }
}

void QuestionsCard::showWorking(bool working) {
    // While working, the placeholder symbol keeps an empty slot in the label where the spinner is
    // drawn.
    continue_->setSymbol(working ? spinnerPlaceholder : "arrow.right.circle.fill");
    continue_->setText(working ? QStringLiteral("Working…") : QStringLiteral("Continue"));
    continue_->setAccessibleName(continue_->text());
    continue_->updateGeometry();
    spinner_->setVisible(working);
    placeSpinner();
}

void QuestionsCard::placeSpinner() {
    const QFont font = continue_->style().labelFont();
    const qreal symbolSize = font.pixelSize();
    // The label is taken as symbol plus gap plus text, centred in the button: with a 13 px font, a
    // 6 px gap and text 60 px wide, the label is 79 wide and the spinner's left edge lands 39.5 px
    // left of the centre.
    const qreal labelWidth = symbolSize + Metrics::labelSpacing +
                             QFontMetricsF(font).horizontalAdvance(continue_->text());
    const QPointF centre = QRectF(continue_->rect()).center();
    spinner_->setGeometry(static_cast<int>(centre.x() - labelWidth / 2),
                          static_cast<int>(centre.y() - symbolSize / 2),
                          static_cast<int>(symbolSize), static_cast<int>(symbolSize));
}

bool QuestionsCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == continue_ && event->type() == QEvent::Resize) {
        placeSpinner();
    }
    // The event is passed on, so the button still gets its resize.
    return QWidget::eventFilter(watched, event);
}

void QuestionsCard::refresh() {
    const AppState& state = panel_.state();
    syncRows();
    const bool working = state.isEnhancing();
    // This fires only on a mismatch, e.g. working while the spinner is hidden, so the label is not
    // reset on every refresh.
    if (spinner_->isHidden() == working) {
        showWorking(working);
    }
    // All three are disabled while enhancing, so nothing can change or resend the answers
    // mid-request.
    for (KitButton* button : {continue_, skip_, cancel_}) {
        button->setEnabled(!working);
    }
    const ColorScheme::Scheme scheme = ColorScheme::of(this);
    // Colours are applied again on every refresh, so a change of colour scheme shows without
    // rebuilding the card.
    WidgetPalette::setForeground(*symbol_, DesignColors::indigo(scheme));
    WidgetPalette::setForeground(*title_, DesignColors::primary(scheme));
}

} // namespace quorvane
