#pragma once

#include "backend/query.h"
#include "features/purchases/returns/debit_note_list_logic.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTimer;

namespace sorvik::ui {
class PagedRecordsModel;
}

namespace sorvik::purchases {

// The company's debit notes, newest first, with a search over number and
// supplier, month chips (a month of any year), the total and count of the
// notes kept (from the backend's aggregates), and per note its edit,
// reprint and delete. Reads a window of notes at a time.
class PurchaseReturnsListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PurchaseReturnsListScreen(QWidget *parent = nullptr);

    const backend::Records &shownRows() const;
    qint64 shownCount() const { return m_summary.count; }
    Money shownTotal() const { return m_summary.total; }
    bool loading() const { return m_loading; }

    // The screen's actions, public for tests that drive them.
    QCoro::Task<void> fetch();
    void setSearch(const QString &text);
    void chooseMonth(std::optional<int> month);
    QCoro::Task<void> openEditor(std::optional<QString> returnId);
    QCoro::Task<void> printReturn(backend::Record note);
    QCoro::Task<void> deleteReturn(backend::Record note);

Q_SIGNALS:
    void notesFetched();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> showOptions(backend::Record note);
    void showRows();

    ui::PagedRecordsModel *m_rows = nullptr;
    DebitNoteSummary m_summary;
    QString m_search;
    std::optional<int> m_month;
    bool m_loading = true;
    int m_generation = 0;

    QLineEdit *m_searchField = nullptr;
    QTimer *m_searchPause = nullptr;
    QButtonGroup *m_chips = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_count = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_floatingNew = nullptr;
};

} // namespace sorvik::purchases
