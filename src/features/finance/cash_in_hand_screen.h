#pragma once

#include "core/funds/funds_snapshot.h"
#include "features/finance/fund_entry_form.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace sorvik {

namespace finance {
class FundEntriesModel;
}

// "Business Funds": the cash and bank balances and their total (sums the
// backend computes), the two openings, and the entries a window at a time,
// newest first. Manual entries are added and deleted one row at a time; the
// delete of a payment's or an expense's entry takes that record with it.
// With no company chosen nothing is read or written.
class CashInHandScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CashInHandScreen(QWidget *parent = nullptr);

    FundsBalances balances() const { return m_balances; }
    Money openingCash() const { return m_openings.openingCash; }
    Money openingBank() const { return m_openings.openingBank; }
    finance::FundEntriesModel *entries() const { return m_entries; }
    bool isLoading() const { return m_loading; }

    QCoro::Task<void> loadData();
    // The actions behind the sheet, the dialog and a row's delete, after the
    // user confirmed. True when something was written.
    QCoro::Task<bool> addEntry(finance::ManualEntryInput input);
    QCoro::Task<bool> setOpenings(QString cashText, QString bankText);
    QCoro::Task<bool> deleteEntry(FundEntry entry);

Q_SIGNALS:
    void loaded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> openEntrySheet();
    QCoro::Task<void> openOpeningsDialog();
    QCoro::Task<void> confirmDelete(FundEntry entry);
    void setLoading(bool loading);
    void showFigures();

    QString m_companyId;
    bool m_loading = true;
    FundsBalances m_balances;
    FundsSnapshot m_openings;

    finance::FundEntriesModel *m_entries = nullptr;
    QStackedWidget *m_pages = nullptr;
    QStackedWidget *m_listPages = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_cash = nullptr;
    QLabel *m_bank = nullptr;
    QLabel *m_openingCash = nullptr;
    QLabel *m_openingBank = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_addButton = nullptr;
};

} // namespace sorvik

using sorvik::CashInHandScreen;
