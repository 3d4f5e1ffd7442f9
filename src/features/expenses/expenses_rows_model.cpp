/*
 * Holds the expenses a list view shows and paints each one as a card. A load replaces the rows and
 * remembers its query; when the view asks for more, the next page is read with that query after
 * the last row held and is appended. Both reads suspend, so a generation number, raised by each
 * load, tells a late reply that it is stale. The delegate takes whole expenses from the model
 * rather than through roles, so it paints nothing for an index of another model, a proxy included.
 */
#include "features/expenses/expenses_rows_model.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/expenses/expense.h"
#include "core/number_format.h"
#include "shared/desktop/app_theme.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace sorvik::expenses {

namespace {

// Where the next page starts; none before the first.
std::optional<Expense> lastExpenseOf(const QList<Expense> &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return rows.last();
}

} // namespace

ExpensesRowsModel::ExpensesRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QCoro::Task<void> ExpensesRowsModel::load(ExpensesQuery query)
{
    // Raised before the wait, so a reply still on its way for an older load or page no longer
    // matches and is dropped.
    const int generation = ++m_generation;
    QPointer<ExpensesRowsModel> self(this);
    m_loading = true;
    Q_EMIT loadingChanged();
    std::optional<QList<Expense>> page;
    try {
        auto pageTask = fetchExpensesPage(query, std::nullopt, kPage);
        page = co_await pageTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching expenses: "), errorText(error));
    }
    // The model may be gone after the wait, so self is tested before a member is read. A stale
    // load leaves m_loading alone because the newer one still needs it.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (page) {
        // The query is stored only together with the rows it found: after a failed load m_query
        // still belongs to the rows shown.
        beginResetModel();
        m_query = query;
        m_rows = *page;
        // Fewer rows than asked for means the end: 50 of 50 may have more behind them, 20 of 50
        // cannot.
        m_exhausted = page->size() < kPage;
        m_fetching = false;
        endResetModel();
    }
    Q_EMIT loadingChanged();
}

int ExpensesRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ExpensesRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return shownExpenseCategory(m_rows.at(index.row()));
    return {};
}

bool ExpensesRowsModel::canFetchMore(const QModelIndex &parent) const
{
    // Refuses during a load, whose reset would replace the rows being extended, and during a page
    // read, so the same page is not requested twice.
    return !parent.isValid() && !m_exhausted && !m_fetching && !m_loading;
}

void ExpensesRowsModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        loadNextPage();
}

QCoro::Task<void> ExpensesRowsModel::loadNextPage()
{
    // Taken without raising it: a page belongs to the load before it and must yield to a later
    // one.
    const int generation = m_generation;
    QPointer<ExpensesRowsModel> self(this);
    m_fetching = true;
    std::optional<QList<Expense>> page;
    try {
        auto pageTask = fetchExpensesPage(m_query, lastExpenseOf(m_rows), kPage);
        page = co_await pageTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching expenses: "), errorText(error));
    }
    if (!self || generation != m_generation)
        co_return;
    m_fetching = false;
    // A failed page ends the paging too, so the view does not ask again at once; the next
    // successful load decides afresh.
    m_exhausted = !page || page->size() < kPage;
    if (page && !page->isEmpty()) {
        // The last index is inclusive: 50 rows held and 20 new ones give 50 to 69.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page->size()) - 1);
        m_rows.append(*page);
        endInsertRows();
    }
}

QString shownExpenseCategory(const Expense &expense)
{
    return expense.category;
}

QString shownExpenseDate(const Expense &expense)
{
    // Text without a "T" comes back whole, and an empty date stays empty.
    return expense.expenseDate.section(QLatin1Char('T'), 0, 0);
}

QString shownExpenseAmount(const Expense &expense)
{
    return fmt::rupees2(expense.amount);
}

void ExpenseCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ExpensesRowsModel *>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const Expense &expense = model->rowAt(index.row());
    const QString &mode = expense.paymentMode;
    const QString &note = expense.note;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(4, 3, -4, -3);
    painter->setPen(theme::grey300);
    painter->setBrush(option.state & QStyle::State_HasFocus ? theme::grey100 : theme::white);
    painter->drawRoundedRect(card, 10, 10);

    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics metrics(option.font);
    const int line = metrics.height() + 3;
    const int amountWidth = 150;
    const QRect text(card.left() + 16, card.top() + 10, card.width() - amountWidth - 40, card.height() - 20);

    const QString category = shownExpenseCategory(expense);
    painter->setFont(bold);
    painter->setPen(theme::text);
    // Keeps 80 pixels back for the gap and the pill, so a long category is elided: a text width of
    // 300 leaves it 220 at most.
    const int categoryWidth = std::min(QFontMetrics(bold).horizontalAdvance(category), text.width() - 80);
    painter->drawText(QRect(text.left(), text.top(), categoryWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(bold).elidedText(category, Qt::ElideRight, categoryWidth));

    // The mode pill: blue for "Bank" exactly, green otherwise.
    const QColor pill = mode == kBank ? theme::blue600 : theme::twGreen600;
    const int pillWidth = metrics.horizontalAdvance(mode) + 14;
    const QRect pillRect(text.left() + categoryWidth + 10, text.top() + 2, pillWidth, line - 4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pill);
    painter->drawRoundedRect(pillRect, 8, 8);
    painter->setFont(option.font);
    painter->setPen(theme::white);
    painter->drawText(pillRect, Qt::AlignCenter, mode);

    int y = text.top() + line;
    painter->setPen(theme::mutedText);
    if (!note.isEmpty()) {
        painter->drawText(QRect(text.left(), y, text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(note, Qt::ElideRight, text.width()));
        // Only a note moves the date down; without one the date takes the second line.
        y += line;
    }
    painter->drawText(QRect(text.left(), y, text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
        shownExpenseDate(expense));

    painter->setFont(bold);
    painter->setPen(theme::twRed600);
    const QRect right(card.right() - amountWidth - 36, card.top(), amountWidth, card.height());
    painter->drawText(right, Qt::AlignRight | Qt::AlignVCenter, shownExpenseAmount(expense));
    painter->setPen(theme::mutedText);
    painter->drawText(
        QRect(card.right() - 30, card.top(), 22, card.height()), Qt::AlignCenter, QStringLiteral("⋮"));
    painter->restore();
}

QSize ExpenseCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Three text lines plus the insets of paint(): 3 + 3 around the card and 10 + 10 inside it
    // make 26. A font height of 17 gives 20 * 3 + 26 = 86, with or without a note.
    return QSize(option.rect.width(), (QFontMetrics(option.font).height() + 3) * 3 + 26);
}

} // namespace sorvik::expenses
