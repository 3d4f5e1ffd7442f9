#pragma once

#include "backend/query.h"
#include "core/money.h"
#include "shared/desktop/documents/document_list_kind.h"

#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace sorvik::backend {
class Channel;
}

namespace sorvik::ui {

// A document list of a chosen period, newest first: a search, the count and
// total of what the period and search keep, the rows a page at a time, per
// row its options (details, delete), a floating new-document action, and a
// realtime channel that reads the list again after a change elsewhere. The
// kind lays out its own header from the parts given and shows the summary
// its way.
class DocumentListScreen : public QWidget
{
    Q_OBJECT
public:
    ~DocumentListScreen() override;

    // The rows read so far (the first pages of the period and search).
    const backend::Records &shownRows() const;
    QString period() const { return m_period; }
    bool loading() const { return m_loading; }
    bool hasRealtimeChannel() const { return m_channel != nullptr; }
    // What the period and search keep, all of it, not only the rows read.
    qint64 filteredCount() const { return m_summary.count; }
    Money filteredTotal() const { return m_summary.total; }

    // The screen's actions, public for tests that drive it.
    QCoro::Task<void> fetch();
    // Reads the list again for the text (typing waits for a pause first).
    void runSearch(const QString &text);
    void choosePeriod(const QString &period);
    QCoro::Task<void> showOptions(backend::Record row);
    QCoro::Task<void> deleteRow(backend::Record row);
    // Reads again when the new screen closes; only after a save if asked.
    QCoro::Task<void> openNew(bool reloadOnlyAfterSave = false);

Q_SIGNALS:
    // After each read has answered (tests wait for it).
    void fetched();

protected:
    // Builds the title bar and the parts below; the kind lays them out in
    // content() and then calls start().
    DocumentListScreen(DocumentListKind kind, QWidget *parent);

    QWidget *titleBar() const { return m_titleBar; }
    QVBoxLayout *content() const { return m_content; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *periodField() const { return m_periods; }
    bool mayCreate() const;

    // Adds the rows (over `emptyPage` when there are none) and the floating
    // action when the staff may create, then reads the first page.
    void start(QWidget *emptyPage, const QString &floatingText, const QString &floatingName);
    QCoro::Task<void> reload(bool showSpinner);

    // Shows filteredCount() and filteredTotal() after each read.
    virtual void showSummary() = 0;

    void resizeEvent(QResizeEvent *event) override;

private:
    void subscribeRealtime();
    void showRows();
    void readAgain(); // after a change elsewhere, a closed screen, a delete
    QCoro::Task<void> openDetail(backend::Record row);

    DocumentListKind m_kind;
    PagedRecordsModel *m_rows = nullptr;
    documents::ListSummary m_summary;
    QString m_searchText;
    QTimer *m_searchPause = nullptr;
    int m_generation = 0; // answers of an older read are dropped
    QString m_period = QStringLiteral("This Month");
    bool m_loading = true;
    std::shared_ptr<backend::Channel> m_channel;

    QWidget *m_titleBar = nullptr;
    QVBoxLayout *m_content = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_periods = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_floatingNew = nullptr;
};

} // namespace sorvik::ui
