#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace sorvik::sales {

class CreditNoteFilterModel;
class CreditNoteRowDelegate;
class CreditNoteRowsModel;

// The current company's credit notes, newest first, with a search, month
// chips and their total. Starts, edits, reprints and deletes notes. Keeps no
// realtime channel: it reads again when asked and after the editor closes.
class SalesReturnsListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SalesReturnsListScreen(QWidget *parent = nullptr);

    const backend::Records &allNotes() const { return m_all; }
    const backend::Records &shownNotes() const { return m_shown; }
    std::optional<int> chosenMonth() const { return m_month; }
    bool loading() const { return m_loading; }

    // The screen's actions, public for tests that drive it.
    QCoro::Task<void> fetch();
    void applyFilters();
    void chooseMonth(std::optional<int> month);
    Money notesTotal() const;
    QCoro::Task<void> deleteNote(backend::Record note);
    QCoro::Task<void> printReturn(backend::Record note);
    QCoro::Task<void> openEditor(std::optional<QString> returnId);

Q_SIGNALS:
    void notesFetched();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showNotes();
    void setLoading(bool loading);

    backend::Records m_all;
    backend::Records m_shown;
    bool m_loading = true;
    QString m_search;
    std::optional<int> m_month;

    QLineEdit *m_searchField = nullptr;
    QButtonGroup *m_chips = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_count = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    CreditNoteRowsModel *m_rows = nullptr;
    CreditNoteFilterModel *m_filter = nullptr;
    CreditNoteRowDelegate *m_rowDelegate = nullptr;
    QWidget *m_floatingNew = nullptr;
};

} // namespace sorvik::sales
