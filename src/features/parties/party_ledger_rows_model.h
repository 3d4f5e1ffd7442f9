#pragma once

#include "features/parties/party_ledger_data.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>

#include <memory>

namespace sorvik::parties {

// The ledger's rows for its list view: the first window at a load, the next
// one whenever the view scrolls to the end. A new load drops the rows of the
// one before; a reply that comes after a newer load changes nothing.
class PartyLedgerRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kEntryRole = Qt::UserRole + 1;

    explicit PartyLedgerRowsModel(QObject *parent = nullptr);

    // Reads the party's head and first window; the rows shown stay until it
    // is done, and stay as they were when it fails.
    QCoro::Task<void> load(QString partyId, std::optional<LedgerRange> range);

    const LedgerEntries &entries() const { return m_entries; }
    const LedgerEntry &entryAt(int row) const { return m_entries.at(row); }
    bool loading() const { return m_loading; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    void headLoaded(const sorvik::parties::LedgerHead &head);
    void loadFailed(const QString &error);
    void loadingChanged(bool loading);

private:
    QCoro::Task<void> loadNextWindow();
    void setLoading(bool loading);

    std::shared_ptr<PartyLedgerPager> m_pager;
    LedgerEntries m_entries;
    int m_generation = 0;
    bool m_loading = false;
    bool m_fetching = false;
};

} // namespace sorvik::parties
