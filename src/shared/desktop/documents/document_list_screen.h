#pragma once

#include "backend/query.h"
#include "core/money.h"
#include "shared/desktop/documents/document_list_kind.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace sorvik::backend {
class Channel;
}

namespace sorvik::ui {

// A list's empty page that has only words to say ("No credit notes found.").
QLabel *makeEmptyListText(const QString &text, const char *role = nullptr);

// The list of one kind of document, newest first: a search, a period (a
// preset or a month chip), the count and total of what they keep (from the
// backend's aggregates), the rows a page at a time, per row its options
// sheet or actions (details or editor, reprint, delete), a floating
// new-document action, and, when the kind keeps one, a realtime channel
// that reads the list again after a change elsewhere. The kind's screen
// lays out its header from the parts given, then calls start().
class DocumentListScreen : public QWidget
{
    Q_OBJECT
public:
    ~DocumentListScreen() override;

    // The rows read so far (the first pages of the period and search).
    const backend::Records &shownRows() const;
    QString period() const { return m_period; }
    std::optional<int> chosenMonth() const { return m_month; }
    bool loading() const { return m_loading; }
    bool hasRealtimeChannel() const { return m_channel != nullptr; }
    // What the period and search keep, all of it, not only the rows read.
    qint64 filteredCount() const { return m_summary.count; }
    Money filteredTotal() const { return m_summary.total; }

    // The screen's actions, public for tests that drive it.
    QCoro::Task<void> fetch();
    // Reads the list again for the text (typing waits for a pause first).
    void runSearch(const QString &text);
    // A preset empties the search; a month chip keeps it.
    void choosePeriod(const QString &period);
    void chooseMonth(std::optional<int> month);
    QCoro::Task<void> showOptions(backend::Record row);
    // Opens the row's screen, prints it again, or deletes it once confirmed.
    QCoro::Task<void> act(RowAction action, backend::Record row);
    QCoro::Task<void> deleteRow(backend::Record row);
    // Reads again when the new screen closes; only after a save if asked.
    QCoro::Task<void> openNew(bool reloadOnlyAfterSave = false);

Q_SIGNALS:
    // After each read has answered (tests wait for it).
    void fetched();

protected:
    // Builds the title bar, the search, the period, the total card (when the
    // kind has one) and the list; the kind lays out its header in content()
    // and then calls start().
    DocumentListScreen(DocumentListKind kind, QWidget *parent);

    QWidget *titleBar() const { return m_titleBar; }
    QVBoxLayout *content() const { return m_content; }
    QLineEdit *searchField() const { return m_search; }
    QWidget *periodField() const { return m_periodField; }
    QWidget *totalCard() const { return m_totalCard; }
    QListView *listView() const { return m_list; }
    bool mayCreate() const;
    // The row shown at the view's index, if any.
    std::optional<backend::Record> rowAt(const QModelIndex &index) const;
    // What a row offers as the staff's rights stand now, in this order:
    // edit (with the right to edit), print (with a reprint), delete (with
    // the right to delete).
    QList<RowAction> offeredActions() const;

    // Adds the rows (over `emptyPage` when there are none) and the floating
    // action when the staff may create, then reads the first page.
    void start(QWidget *emptyPage);
    QCoro::Task<void> reload(bool showSpinner);

    // Shows filteredCount() and filteredTotal() after each read, for a kind
    // without a total card.
    virtual void showSummary() { }

    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makePresets();
    QWidget *makeMonthChips();
    QWidget *makeTotalCard(const ListTotalCard &card);
    void subscribeRealtime();
    void showRows();
    void readAgain(); // after a change elsewhere, a closed screen, a delete
    QCoro::Task<void> openRow(backend::Record row);
    QCoro::Task<void> printRow(backend::Record row);
    QCoro::Task<void> askToDelete(backend::Record row);

    DocumentListKind m_kind;
    PagedRecordsModel *m_rows = nullptr;
    documents::ListSummary m_summary;
    QString m_searchText;
    QTimer *m_searchPause = nullptr;
    int m_generation = 0; // answers of an older read are dropped
    QString m_period = QStringLiteral("This Month");
    std::optional<int> m_month; // none: every month
    bool m_loading = true;
    std::shared_ptr<backend::Channel> m_channel;

    QWidget *m_titleBar = nullptr;
    QVBoxLayout *m_content = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_periodField = nullptr;
    QComboBox *m_periods = nullptr;
    QButtonGroup *m_chips = nullptr;
    QWidget *m_totalCard = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_badge = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_floatingNew = nullptr;
};

} // namespace sorvik::ui
