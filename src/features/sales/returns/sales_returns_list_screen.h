#pragma once

#include "backend/query.h"
#include "core/money.h"
#include "features/sales/returns/sales_returns_list_logic.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTimer;

namespace sorvik::sales {

class CreditNoteRowDelegate;
class CreditNoteRowsModel;

// The current company's credit notes, newest first, with a search, month
// chips and their total. Starts, edits, reprints and deletes notes. Keeps no
// realtime channel: it reads again when asked and after the editor closes.
// The notes are read a window at a time; the count and total come from the
// backend's aggregates.
class SalesReturnsListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SalesReturnsListScreen(QWidget *parent = nullptr);

    // The notes read so far: the first pages of those the filters keep.
    const backend::Records &shownNotes() const;
    // How many notes the filters keep and their total, read or not.
    qint64 shownCount() const { return m_summary.count; }
    Money notesTotal() const { return m_summary.total; }
    std::optional<int> chosenMonth() const { return m_month; }
    bool loading() const { return m_loading; }

    // The screen's actions, public for tests that drive it.
    QCoro::Task<void> fetch();
    QCoro::Task<void> applyFilters();
    void chooseMonth(std::optional<int> month);
    QCoro::Task<void> deleteNote(backend::Record note);
    QCoro::Task<void> printReturn(backend::Record note);
    QCoro::Task<void> openEditor(std::optional<QString> returnId);

Q_SIGNALS:
    // After each read of the list, for a reload and for a changed filter.
    void notesFetched();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> reload(bool showSpinner);
    void showNotes();
    void setLoading(bool loading);

    CreditNotesSummary m_summary;
    bool m_loading = true;
    int m_generation = 0; // answers of an older read are dropped
    QString m_search;
    std::optional<int> m_month;

    QLineEdit *m_searchField = nullptr;
    QButtonGroup *m_chips = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_count = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    CreditNoteRowsModel *m_rows = nullptr;
    QTimer *m_searchPause = nullptr;
    CreditNoteRowDelegate *m_rowDelegate = nullptr;
    QWidget *m_floatingNew = nullptr;
};

} // namespace sorvik::sales
