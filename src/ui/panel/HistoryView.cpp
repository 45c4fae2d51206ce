/*
 * Shows the history panel: a header with a title and "Clear all" and "Done" buttons, a divider,
 * and a stack that switches between a placeholder and a scrolling list of HistoryRow widgets with
 * dividers between them. A refresher bound to AppState calls refresh and passes each changed
 * property to noteChange. noteChange marks the rows stale only for history or objectWillChange, so
 * refresh rebuilds rows only then, while colours, button visibility, the shown page and keyboard
 * navigation are updated on every call. Row clicks and delete requests go back to AppState as
 * restore and delete calls.
 */
#include "ui/panel/HistoryView.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/DesignColors.h"
#include "ui/kit/DesignFonts.h"
#include "ui/kit/DesignMetrics.h"
#include "ui/kit/Divider.h"
#include "ui/kit/KeyboardNavigation.h"
#include "ui/kit/PushButtonSize.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/WidgetPalette.h"
#include "ui/panel/HistoryRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvane {

namespace {

using Metrics = DesignMetrics::History;

// Both header buttons come from here, with the title also used as the accessible name.
QPushButton* makeSmallButton(QWidget* parent, const QString& title, const char* objectName) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    PushButtonSize::apply(*button, ControlSize::small);
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

HistoryView::HistoryView(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , refresher_(
          state, *this, [this] { refresh(); },
          [this](AppState::Property property) { noteChange(property); }) {
    setObjectName(QStringLiteral("historyView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header is built first because it creates clearAll_, which refresh and applyColors use at
    // the end of the constructor.
    column->addWidget(makeHeader());
    column->addWidget(new Divider(Qt::Horizontal, this));

    // The stack's first page is the placeholder and its second the scroll area; refresh picks
    // between them.
    content_ = new QStackedWidget(this);
    empty_ = makeEmptyState();
    content_->addWidget(empty_);

    scroll_ = new QScrollArea(content_);
    scroll_->setObjectName(QStringLiteral("historyList"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // Tab goes from row to row, and the list scrolls to the one it reaches.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    // The host has no parent until setWidget hands it to the scroll area, which then owns it.
    rowsHost_ = new QWidget();
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    // This stretch stays the layout's last item: rebuildRows removes everything before it and
    // inserts new rows ahead of it, so rows stack at the top.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(rowsHost_);
    // The list lies on the panel's own ground; the scroll area fills its widget by default.
    rowsHost_->setAutoFillBackground(false);
    content_->addWidget(scroll_);
    column->addWidget(content_, 1);
    // The list, and so its scroll bar, ends short of the panel's rounded corner, which would
    // cut the bar off.
    column->addSpacing(Metrics::listBottomInset);

    // Sets the page, colours and button visibility for the current history before any change is
    // reported.
    refresh();
}

QWidget* HistoryView::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(Metrics::headerPaddingX, Metrics::headerPaddingY,
                            Metrics::headerPaddingX, Metrics::headerPaddingY);

    // The symbol font uses the headline's pixel size so the icon matches the title beside it.
    auto* symbol = new QLabel(Symbols::glyph("clock.arrow.circlepath"), header);
    symbol->setFont(Symbols::font(DesignFonts::headline().pixelSize()));
    row->addWidget(symbol);
    auto* title = new QLabel(QStringLiteral("History"), header);
    title->setFont(DesignFonts::headline());
    row->addWidget(title);
    row->addStretch(1);

    clearAll_ = makeSmallButton(header, QStringLiteral("Clear all"), "clearAllButton");
    row->addWidget(clearAll_);
    done_ = makeSmallButton(header, QStringLiteral("Done"), "doneButton");
    row->addWidget(done_);

    connect(clearAll_, &QPushButton::clicked, this, &HistoryView::clearAll);
    // Done only clears the flag in AppState; this view does not hide itself.
    connect(done_, &QPushButton::clicked, this, [this] { state_.setShowHistory(false); });
    return header;
}

QWidget* HistoryView::makeEmptyState() {
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("historyEmpty"));
    auto* stack = new QVBoxLayout(empty);
    // The trailing stretch keeps the symbol and text near the top of the page.
    stack->setContentsMargins(0, Metrics::emptyPaddingY, 0, Metrics::emptyPaddingY);
    stack->setSpacing(Metrics::emptySpacing);
    auto* symbol = new QLabel(Symbols::glyph("tray"), empty);
    symbol->setFont(Symbols::font(DesignFonts::title2().pixelSize()));
    symbol->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("No history yet"), empty);
    text->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {symbol, text}) {
        label->setForegroundRole(QPalette::PlaceholderText);
        stack->addWidget(label);
    }
    stack->addStretch(1);
    return empty;
}

// qobject_cast yields null for dividers and for the stretch, which has no widget, so only rows are
// returned, in layout order.
std::vector<HistoryRow*> HistoryView::rows() const {
    std::vector<HistoryRow*> result;
    for (int index = 0; index < rowsLayout_->count(); ++index) {
        if (auto* row = qobject_cast<HistoryRow*>(rowsLayout_->itemAt(index)->widget())) {
            result.push_back(row);
        }
    }
    return result;
}

// Other properties leave the existing rows in place; refresh still runs its other steps.
void HistoryView::noteChange(AppState::Property property) {
    if (property == AppState::Property::history ||
        property == AppState::Property::objectWillChange) {
        rowsStale_ = true;
    }
}

void HistoryView::refresh() {
    applyColors();
    // An empty history hides "Clear all" and shows the placeholder page.
    const bool empty = state_.history().empty();
    clearAll_->setVisible(!empty);
    // The cast gives both branches of the conditional the same pointer type.
    content_->setCurrentWidget(empty ? empty_ : static_cast<QWidget*>(scroll_));
    if (rowsStale_) {
        rebuildRows();
    }
    // Runs after any rebuild so it covers the current rows.
    KeyboardNavigation::apply(*this);
}

void HistoryView::applyColors() {
    const ColorScheme::Scheme scheme = ColorScheme::of(this);
    // scheme_ keeps the last scheme applied, so an unchanged scheme skips resetting the palette.
    if (scheme_ == scheme) {
        return;
    }
    scheme_ = scheme;
    // Destructive, in the red that the settings' "Clear all" has too.
    WidgetPalette::setForeground(*clearAll_, DesignColors::redText(scheme));
}

void HistoryView::rebuildRows() {
    rowsStale_ = false;
    // Keeping one item spares the trailing stretch, e.g. three entries make six widgets plus the
    // stretch, and the loop removes the six.
    while (rowsLayout_->count() > 1) {
        QLayoutItem* item = rowsLayout_->takeAt(0);
        if (QWidget* widget = item->widget()) {
            // Later, since the click that led here may still be on the stack.
            widget->hide();
            widget->deleteLater();
        }
        // This deletes only the layout item; the widget was handed to deleteLater above.
        delete item;
    }
    // Entry k goes to index 2k and its divider to 2k + 1, both ahead of the stretch.
    int position = 0;
    for (const HistoryItem& item : state_.history()) {
        auto* row = new HistoryRow(item, rowsHost_);
        // The handlers hold their own copy of the item: the list may change
        // between building the row and the click.
        connect(row, &HistoryRow::clicked, this, [this, item] { state_.restoreHistoryItem(item); });
        // The delete handler needs only the id, which it captures by value.
        connect(row, &HistoryRow::deleteRequested, this,
                [this, id = item.id] { state_.deleteHistoryItem(id); });
        rowsLayout_->insertWidget(position++, row);
        rowsLayout_->insertWidget(position++, new Divider(Qt::Horizontal, rowsHost_));
    }
}

void HistoryView::clearAll() {
    // Calling refresh here switches the page and hides the button in this same call.
    state_.clearHistory();
    refresh();
}

} // namespace quorvane
