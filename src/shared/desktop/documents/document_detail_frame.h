#pragma once

#include "backend/query.h"
#include "shared/desktop/screen_guard.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;

namespace sorvik {
class ElidedLabel;
}

namespace sorvik::documents {

// What one kind's detail screen is: its names, rights and where its
// actions stand.
struct DocumentDetailKind
{
    QString screenName; // the screen's object name
    const char *screenRole = nullptr; // the theme's role for the screen, if it has one
    QString permissionArea; // the staff rights it asks ("sales", "purchases")
    QString menuEditText; // the ⋮ menu's edit entry
    QString editButtonText; // the header card's edit button
    QString editButtonName;
    bool filledEditButton = false;
    bool pdfButtonInCard = false; // a "PDF" button beside the edit button
    bool pdfNeedsLines = false; // the bar's PDF waits for the lines
    QString partyName; // the party label's object name
    const char *partyRole = nullptr;
    const char *totalRole = nullptr; // none: bold in the accent colour
    bool figuresRow = false; // the totals' row under the lines
};

// One line as the detail shows it.
struct DetailLineView
{
    QString name;
    QString details;
    QString amount;
};

// The frame of a stored document's detail: the title bar with PDF and the
// ⋮ menu (edit, delete), the header card (party, total, date, edit), the
// "ITEMS" list behind a loading spinner, and the totals row. The kind's
// screen reads the document and answers the actions.
class DocumentDetailFrame : public QWidget
{
    Q_OBJECT
public:
    // While the lines are read (again).
    bool loading() const { return m_loading; }
    // False while the editor opened from here is open or the stored
    // document is being read again after it saved.
    bool upToDate() const { return !m_loading && !m_editorOpen; }

Q_SIGNALS:
    // After each read of the lines has answered.
    void itemsFetched();
    // upToDate() became true.
    void cameUpToDate();

protected:
    DocumentDetailFrame(const DocumentDetailKind &kind, QWidget *parent);

    // Reads the lines again behind the spinner: `take` gets none at once,
    // then what `read` answers (none after a failure, logged after
    // `failureLog`) unless the screen closed meanwhile; each time
    // linesChanged() shows them. False when the screen closed.
    template <typename Lines>
    QCoro::Task<bool> readLines(
        std::function<QCoro::Task<Lines>()> read, QString failureLog, std::function<void(Lines)> take);
    virtual void linesChanged() = 0;

    // Opens `editor`, the kind's editor on this document (none: nothing
    // happens). When it closes having saved, only what is stored is shown:
    // the header is read again (`readHeader`; `takeHeader` shows it; none or
    // a failure, logged after `failureLog`, keeps the one shown), then the
    // lines (`readLinesAgain`). Until they arrive the screen is not up to date.
    template <typename Header>
    QCoro::Task<void> editThenReadAgain(QWidget *editor,
        std::function<QCoro::Task<std::optional<Header>>()> readHeader, QString failureLog,
        std::function<void(Header)> takeHeader, std::function<QCoro::Task<void>()> readLinesAgain);
    // Waits until upToDate(); false when the screen closed meanwhile.
    QCoro::Task<bool> untilUpToDate();
    // The document of what is stored, once the screen is up to date (an
    // edit and its reload done): what `build` makes, or none when the screen
    // closed or `build` threw, which says "PDF error: " and why.
    template <typename Request>
    QCoro::Task<std::optional<Request>> storedDocument(std::function<Request()> build);

    // Asks first; after the delete says `deletedText` and closes with true,
    // else shows "Error: " and `failureText` of what it threw.
    QCoro::Task<void> deleteDocument(QString title, QString question,
        std::function<QCoro::Task<void>()> remove, std::function<QString(const std::exception &)> failureText,
        QString deletedText);

    virtual void editRequested() = 0;
    virtual void deleteRequested() = 0;
    virtual void pdfRequested() = 0;

    void showHeader(const QString &title, const QString &party, const QString &total, const QString &date);
    // The lines, or the spinner while `loading`.
    void showLines(const QList<DetailLineView> &lines, bool loading);
    // The totals row's text; empty hides it.
    void showFigures(const QString &text);
    bool mayEdit() const { return m_mayEdit; }

private:
    // Opens `editor`; true when it saved and the screen still shows, the
    // document now being read again.
    QCoro::Task<bool> editedInEditor(QWidget *editor);
    void logReadFailure(const QString &failureLog, const std::exception &error);
    void showDocumentFailure(const std::exception &error);

    DocumentDetailKind m_kind;
    bool m_mayEdit = false;
    bool m_loading = true;
    bool m_editorOpen = false;
    QLabel *m_title = nullptr;
    ElidedLabel *m_party = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_figures = nullptr;
    QToolButton *m_pdf = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QStandardItemModel *m_lineRows = nullptr;
};

template <typename Lines>
QCoro::Task<bool> DocumentDetailFrame::readLines(
    std::function<QCoro::Task<Lines>()> read, QString failureLog, std::function<void(Lines)> take)
{
    QPointer<DocumentDetailFrame> self(this);
    m_loading = true;
    take(Lines());
    linesChanged();
    Lines lines;
    try {
        auto readTask = read();
        lines = co_await readTask;
    } catch (const std::exception &error) {
        logReadFailure(failureLog, error);
    }
    if (!stillShown(self))
        co_return false;
    take(std::move(lines));
    m_loading = false;
    linesChanged();
    Q_EMIT itemsFetched();
    if (upToDate())
        Q_EMIT cameUpToDate();
    co_return true;
}

template <typename Header>
QCoro::Task<void> DocumentDetailFrame::editThenReadAgain(QWidget *editor,
    std::function<QCoro::Task<std::optional<Header>>()> readHeader, QString failureLog,
    std::function<void(Header)> takeHeader, std::function<QCoro::Task<void>()> readLinesAgain)
{
    QPointer<DocumentDetailFrame> self(this);
    auto editTask = editedInEditor(editor);
    if (!co_await editTask)
        co_return;
    std::optional<Header> stored;
    try {
        auto readTask = readHeader();
        stored = co_await readTask;
    } catch (const std::exception &error) {
        logReadFailure(failureLog, error);
    }
    if (!stillShown(self))
        co_return;
    if (stored)
        takeHeader(std::move(*stored));
    auto linesTask = readLinesAgain();
    co_await linesTask;
}

template <typename Request>
QCoro::Task<std::optional<Request>> DocumentDetailFrame::storedDocument(std::function<Request()> build)
{
    auto readyTask = untilUpToDate();
    if (!co_await readyTask)
        co_return std::nullopt;
    try {
        co_return build();
    } catch (const std::exception &error) {
        showDocumentFailure(error);
    }
    co_return std::nullopt;
}

} // namespace sorvik::documents
