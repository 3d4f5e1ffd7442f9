/*
 * Feeds a list view from an asynchronous pager. load() makes a new pager, reads the head and the
 * first window, then swaps pager and rows inside one model reset and announces the head. After
 * that the view drives the reading through canFetchMore() and fetchMore(), which append a window
 * at a time. Both coroutines remember m_generation and compare it after a wait, because the model
 * may be gone or a newer load() begun by then.
 */
#include "features/parties/party_ledger_rows_model.h"

#include "core/debug_log.h"
#include "core/error_text.h"

#include <QPointer>

namespace sorvik::parties {

PartyLedgerRowsModel::PartyLedgerRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void PartyLedgerRowsModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged(loading);
}

QCoro::Task<void> PartyLedgerRowsModel::load(QString partyId, std::optional<LedgerRange> range)
{
    // Raising the number outdates the loads and window reads already waiting.
    const int generation = ++m_generation;
    QPointer<PartyLedgerRowsModel> self(this);
    auto pager = std::make_shared<PartyLedgerPager>(partyId, range);
    setLoading(true);
    QString failure;
    std::optional<LedgerHead> head;
    LedgerEntries first;
    try {
        auto startTask = pager->start();
        head = co_await startTask;
        if (!self || generation != m_generation)
            co_return; // closed or read anew meanwhile: no more reads
        auto firstTask = pager->next();
        first = co_await firstTask;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    // self is tested first, since m_generation can't be read once the model is deleted. An
    // outdated load leaves m_loading set for the newer one to clear.
    if (!self || generation != m_generation)
        co_return;
    setLoading(false);
    if (!head) {
        logError(QStringLiteral("Ledger error: "), failure);
        Q_EMIT loadFailed(failure);
        co_return;
    }
    beginResetModel();
    m_pager = pager;
    m_entries = first;
    // A window read outdated by this load returns without clearing the flag; left set, it would
    // stop canFetchMore() for good.
    m_fetching = false;
    endResetModel();
    Q_EMIT headLoaded(*head);
}

int PartyLedgerRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PartyLedgerRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const LedgerEntry &entry = m_entries.at(index.row());
    if (role == Qt::DisplayRole)
        return entry.subtype;
    if (role == Qt::ToolTipRole)
        return entry.ref;
    return {};
}

bool PartyLedgerRowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_pager && !m_pager->atEnd() && !m_fetching;
}

void PartyLedgerRowsModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        loadNextWindow();
}

QCoro::Task<void> PartyLedgerRowsModel::loadNextWindow()
{
    const int generation = m_generation;
    QPointer<PartyLedgerRowsModel> self(this);
    // Own reference, so the pager outlives the wait even if m_pager is replaced.
    std::shared_ptr<PartyLedgerPager> pager = m_pager;
    // Set before the wait, so that further scrolling doesn't start a second read of the same
    // pager.
    m_fetching = true;
    std::optional<LedgerEntries> window;
    try {
        auto nextTask = pager->next();
        window = co_await nextTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Ledger error: "), errorText(error));
    }
    if (!self || generation != m_generation)
        co_return;
    if (!window) {
        m_pager.reset(); // not asked again until the ledger is read anew
        m_fetching = false;
        co_return;
    }
    m_fetching = false;
    // The last row is inclusive: 50 rows and a window of 20 insert 50 to 69. An empty window would
    // give a last row before the first, so it is skipped.
    if (!window->isEmpty()) {
        beginInsertRows({}, int(m_entries.size()), int(m_entries.size() + window->size()) - 1);
        m_entries.append(*window);
        endInsertRows();
    }
}

} // namespace sorvik::parties
