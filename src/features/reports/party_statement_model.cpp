/*
 * Feeds a table view with a company's parties and their balances, read from the backend a window
 * at a time. load empties the model, counts the matching parties and reads the first window; after
 * that the view asks for more through canFetchMore and fetchMore. Each load raises m_generation,
 * and every read compares it after waiting, so results of an older load are dropped. The name,
 * type, balance and status cells are worked out in data from the stored records.
 */
#include "features/reports/party_statement_model.h"

#include "backend/backend_client.h"
#include "backend/schema/party_columns.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/ordered_pages.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "shared/desktop/app_theme.h"

#include <QBrush>
#include <QPointer>

namespace sorvik::reports {

using backend::columns::Parties;

namespace {

const QString kStatementName = Parties::partyName;
const QString kStatementType = Parties::partyType;
const QString kStatementBalance = Parties::balance;

QColor standingColour(PartyStanding standing)
{
    switch (standing) {
    case PartyStanding::ToReceive:
        return theme::successBright;
    case PartyStanding::ToPay:
        return theme::danger;
    case PartyStanding::Settled:
        break;
    }
    return theme::mutedText;
}

} // namespace

// One paisa is enough to leave Settled: 0.01 is to receive, -0.01 is to pay.
PartyStanding standingOf(Money balance)
{
    if (balance >= Money::fromPaise(1))
        return PartyStanding::ToReceive;
    if (balance <= Money::fromPaise(-1))
        return PartyStanding::ToPay;
    return PartyStanding::Settled;
}

QString standingText(PartyStanding standing)
{
    switch (standing) {
    case PartyStanding::ToReceive:
        return QStringLiteral("To Receive");
    case PartyStanding::ToPay:
        return QStringLiteral("To Pay");
    case PartyStanding::Settled:
        break;
    }
    return QStringLiteral("Settled");
}

// The count and the windows both start from this query, so they share one filter. It reads
// m_companyId and m_search, which load must set first.
backend::Query PartyStatementModel::partiesQuery() const
{
    backend::Query parties = backend::backend().from(Parties::table);
    parties.select(QStringLiteral("*")).eq(Parties::companyId, m_companyId);
    if (!m_search.isEmpty()) {
        const QString pattern = backend::containsPattern(m_search);
        parties.anyOf({ { kStatementName, backend::FilterOp::ILike, pattern, false, {} },
            { kStatementType, backend::FilterOp::ILike, pattern, false, {} } });
    }
    return parties;
}

// Gives true only if the model still exists and no newer load began meanwhile. A failed count or
// first window throws to the caller, unless a newer load made that window stale.
QCoro::Task<bool> PartyStatementModel::load(QString companyId, QString search)
{
    const int generation = ++m_generation;
    // The model may be destroyed during a wait, so self has to be checked before any member is
    // touched again.
    QPointer<PartyStatementModel> self(this);
    beginResetModel();
    m_companyId = std::move(companyId);
    m_search = std::move(search);
    m_parties.clear();
    m_count = 0;
    // Keeps the view from fetching rows while the count is still awaited.
    m_exhausted = true;
    // A window left over from an older load returns without clearing this flag, so it is cleared
    // here.
    m_loadingMore = false;
    endResetModel();

    auto countTask = partiesQuery().count();
    const qint64 count = co_await countTask;
    if (!self || generation != m_generation)
        co_return false;
    m_count = count;
    m_exhausted = false;
    auto windowTask = loadNextWindow();
    co_await windowTask;
    co_return self &&generation == m_generation;
}

QCoro::Task<void> PartyStatementModel::loadNextWindow()
{
    const int generation = m_generation;
    QPointer<PartyStatementModel> self(this);
    m_loadingMore = true;
    // Z to A, parties without a name last; each window after the last row held.
    const paging::KeyOrder order { kStatementName, false };
    backend::Query window = partiesQuery();
    // Continues from the last held row instead of an offset. The id goes with the name because
    // several parties may share a name.
    if (!m_parties.isEmpty())
        paging::startAfter(window, order, m_parties.last().value(kStatementName),
            records::textField(m_parties.last(), QStringLiteral("id")));
    paging::orderBy(window, order);
    window.limit(kWindowRows);
    backend::Records rows;
    try {
        auto readTask = window.execute();
        rows = co_await readTask;
    } catch (const std::exception &error) {
        // A stale read must not clear m_loadingMore, which may now belong to the newer load's
        // window.
        if (!self || generation != m_generation)
            co_return;
        m_loadingMore = false;
        if (m_parties.isEmpty())
            throw; // the first window: the caller shows it
        // A later window that fails keeps the rows already shown and leaves m_exhausted false, so
        // the view can ask for it again.
        logError(QStringLiteral("Error fetching parties: "), errorText(error));
        co_return;
    }
    if (!self || generation != m_generation)
        co_return;
    m_loadingMore = false;
    // A short window is the last one. If the parties fill their windows exactly, one more read
    // comes back empty and ends the paging.
    m_exhausted = rows.size() < kWindowRows;
    // beginInsertRows needs a last row no smaller than the first, which an empty window could not
    // give.
    if (rows.isEmpty())
        co_return;
    // With 50 rows held and 20 read, this announces rows 50 to 69.
    beginInsertRows({}, int(m_parties.size()), int(m_parties.size() + rows.size() - 1));
    m_parties += rows;
    endInsertRows();
}

// The row is not checked here; it must be below rowCount.
Money PartyStatementModel::balance(int row) const
{
    return moneyOf(m_parties.at(row), kStatementBalance);
}

int PartyStatementModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_parties.size());
}

int PartyStatementModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PartyStatementModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_parties.size())
        return {};
    const backend::Record &party = m_parties.at(index.row());
    const Money amount = balance(index.row());
    const PartyStanding standing = standingOf(amount);
    const QString type = records::textField(party, kStatementType);
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case NameColumn: {
            const QString name = records::textField(party, kStatementName);
            return name.isEmpty() ? QStringLiteral("-") : name;
        }
        case TypeColumn:
            return type;
        case BalanceColumn:
            // Shown without its sign: -250 reads as 250, and the status text and colour tell which
            // way it is owed.
            return fmt::rupees2(amount < Money() ? -amount : amount);
        case StatusColumn:
            return standingText(standing);
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole) {
        if (index.column() == BalanceColumn || index.column() == StatusColumn)
            return QBrush(standingColour(standing));
        if (index.column() == TypeColumn)
            return QBrush(type == QStringLiteral("Customer") ? theme::successBright : theme::warning);
        return QBrush(theme::text);
    }
    // Covers the balance and the columns after it, so it depends on the order of the column enum.
    if (role == Qt::TextAlignmentRole && index.column() >= BalanceColumn)
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
    return {};
}

QVariant PartyStatementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // These titles must stay in the order of the column enum; a section beyond them gets an empty
    // string.
    static const QStringList titles { QStringLiteral("Party"), QStringLiteral("Type"),
        QStringLiteral("Balance"), QStringLiteral("Status") };
    return titles.value(section);
}

// Refusing while a window is loading matters: two reads starting after the same last row would add
// the same parties twice.
bool PartyStatementModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_exhausted && !m_loadingMore;
}

void PartyStatementModel::fetchMore(const QModelIndex &parent)
{
    // The task is not awaited. It runs at once up to its first wait, so m_loadingMore is already
    // set when this returns.
    if (canFetchMore(parent))
        loadNextWindow();
}

} // namespace sorvik::reports
