#pragma once

#include "backend/query.h"
#include "core/documents/document_list_reads.h"
#include "core/money.h"
#include "shared/desktop/documents/returns_list_kind.h"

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

// The company's return notes, newest first, with a search over number and
// party, month chips (a month of any year), the total and count of the
// notes kept (from the backend's aggregates), and per note its edit,
// reprint and delete. Reads a window of notes at a time; reads again when
// asked and after the editor closes. The kind decides how a row offers its
// actions (listView(), rowAt()).
class ReturnsListScreen : public QWidget
{
    Q_OBJECT
public:
    // The notes read so far: the first pages of those the filters keep.
    const backend::Records &shownRows() const;
    // How many notes the filters keep and their total, read or not.
    qint64 shownCount() const { return m_summary.count; }
    Money shownTotal() const { return m_summary.total; }
    std::optional<int> chosenMonth() const { return m_month; }
    bool loading() const { return m_loading; }

    // The screen's actions, public for tests that drive them.
    QCoro::Task<void> fetch();
    void setSearch(const QString &text);
    void chooseMonth(std::optional<int> month);
    QCoro::Task<void> openEditor(std::optional<QString> returnId);
    QCoro::Task<void> editReturn(backend::Record note);
    QCoro::Task<void> printReturn(backend::Record note);
    QCoro::Task<void> deleteReturn(backend::Record note);
    QCoro::Task<void> act(ReturnAction action, backend::Record note);

Q_SIGNALS:
    // After each read of the list, for a reload and for a changed filter.
    void notesFetched();

protected:
    ReturnsListScreen(ReturnsListKind kind, QWidget *parent);

    QListView *listView() const { return m_list; }
    // The note shown at the view's index, if any.
    std::optional<backend::Record> rowAt(const QModelIndex &index) const;
    // What a row offers as the staff's rights stand now, in this order:
    // edit (with the right to edit), print, delete (with the right to delete).
    QList<ReturnAction> offeredActions() const;
    QCoro::Task<void> reload(bool showSpinner);

    void resizeEvent(QResizeEvent *event) override;

private:
    void showRows();

    ReturnsListKind m_kind;
    PagedRecordsModel *m_rows = nullptr;
    documents::ListSummary m_summary;
    QString m_search;
    std::optional<int> m_month;
    bool m_loading = true;
    int m_generation = 0; // answers of an older read are dropped

    QLineEdit *m_searchField = nullptr;
    QTimer *m_searchPause = nullptr;
    QButtonGroup *m_chips = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_count = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_floatingNew = nullptr;
};

} // namespace sorvik::ui
