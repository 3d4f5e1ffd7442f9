/*
 * Lays out a stored document's detail screen and runs its edit, wait and delete steps as
 * coroutines. Two flags carry the state: m_loading, which starts true and which readLines() in the
 * header clears, and m_editorOpen, which editedInEditor() sets and clears. upToDate() needs both
 * false; reaching that sends cameUpToDate(), which wakes untilUpToDate() and so a PDF request
 * waiting in storedDocument(). The steps that wait hold a QPointer to the screen and ask
 * stillShown() before they touch members again, since it may close meanwhile.
 */
#include "shared/desktop/documents/document_detail_frame.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_row_delegate.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

namespace sorvik::documents {

namespace {

// The values are page numbers in m_body, so they must follow the order in which the constructor
// adds the pages: the spinner (0), then the list (1).
enum DetailBodyPage { DetailLoadingPage, DetailLinesPage };

} // namespace

// The action lambdas call pure virtual methods of the kind's screen. That works because they run
// on a click, once the derived constructor has finished; a direct call from here would not reach
// the derived class.
DocumentDetailFrame::DocumentDetailFrame(const DocumentDetailKind &kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(m_kind.screenName);
    setAttribute(Qt::WA_StyledBackground);
    if (m_kind.screenRole)
        theme::setRole(this, m_kind.screenRole);
    m_mayEdit = StaffPermissions::hasAccess(m_kind.permissionArea, QStringLiteral("edit"));
    const bool mayDelete = StaffPermissions::hasAccess(m_kind.permissionArea, QStringLiteral("delete"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolButton *back = nullptr;
    QWidget *bar = ui::makeTitleBar(QString(), {}, &back, &m_title);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    m_pdf = new QToolButton(bar);
    m_pdf->setObjectName(QStringLiteral("exportPdfButton"));
    m_pdf->setText(QStringLiteral("PDF"));
    m_pdf->setToolTip(QStringLiteral("Export PDF"));
    m_pdf->setAutoRaise(true);
    // With pdfNeedsLines the button starts off and showLines() turns it on once there are lines.
    // Otherwise it works from the start, and storedDocument() does the waiting.
    m_pdf->setEnabled(!m_kind.pdfNeedsLines);
    bar->layout()->addWidget(m_pdf);
    connect(m_pdf, &QToolButton::clicked, this, [this] { pdfRequested(); });
    auto *more = new QToolButton(bar);
    more->setObjectName(QStringLiteral("detailMenuButton"));
    more->setText(QStringLiteral("⋮"));
    more->setAutoRaise(true);
    bar->layout()->addWidget(more);
    if (m_mayEdit || mayDelete) {
        auto *menu = new QMenu(more);
        if (m_mayEdit) {
            QAction *edit = menu->addAction(m_kind.menuEditText);
            connect(edit, &QAction::triggered, this, [this] { editRequested(); });
        }
        if (mayDelete) {
            QAction *remove = menu->addAction(QStringLiteral("Delete"));
            remove->setObjectName(QStringLiteral("deleteAction"));
            connect(remove, &QAction::triggered, this, [this] { deleteRequested(); });
        }
        more->setMenu(menu);
        more->setPopupMode(QToolButton::InstantPopup);
    }
    layout->addWidget(bar);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(10);
    layout->addLayout(content, 1);

    QWidget *header = ui::makeRoundedCard(this);
    auto *headerLayout = new QVBoxLayout(header);
    auto *topRow = new QHBoxLayout;
    m_party = new ElidedLabel(QString(), header);
    m_party->setObjectName(m_kind.partyName);
    if (m_kind.partyRole)
        theme::setRole(m_party, m_kind.partyRole);
    topRow->addWidget(m_party, 1);
    if (m_kind.totalRole) {
        m_total = new QLabel(header);
        theme::setRole(m_total, m_kind.totalRole);
    } else {
        m_total = ui::coloured(QString(), theme::accent, true, header);
    }
    m_total->setObjectName(QStringLiteral("detailTotal"));
    topRow->addWidget(m_total);
    headerLayout->addLayout(topRow);
    m_date = new QLabel(header);
    m_date->setObjectName(QStringLiteral("detailDate"));
    headerLayout->addWidget(m_date);
    auto *buttons = new QHBoxLayout;
    if (m_mayEdit) {
        QPushButton *edit = m_kind.filledEditButton
            ? ui::makeFilledButton(m_kind.editButtonText, theme::accent, m_kind.editButtonName)
            : new QPushButton(m_kind.editButtonText, header);
        edit->setObjectName(m_kind.editButtonName);
        buttons->addWidget(edit);
        connect(edit, &QPushButton::clicked, this, [this] { editRequested(); });
    }
    if (m_kind.pdfButtonInCard) {
        QPushButton *pdf
            = ui::makeFilledButton(QStringLiteral("PDF"), theme::blue600, QStringLiteral("pdfButton"));
        buttons->addWidget(pdf);
        connect(pdf, &QPushButton::clicked, this, [this] { pdfRequested(); });
    }
    buttons->addStretch(1);
    // makeFilledButton() is given no parent above; adding the row to the card's layout makes the
    // card the buttons' parent.
    headerLayout->addLayout(buttons);
    content->addWidget(header);
    content->addWidget(ui::makeSectionLabel(QStringLiteral("ITEMS")));

    m_body = new QStackedWidget(this);
    m_body->addWidget(ui::makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("detailLines"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(true);
    // A line opens nothing, so it shows no "more" mark.
    m_list->setItemDelegate(new ui::DocumentRowDelegate(theme::text, m_list, false));
    m_lineRows = new QStandardItemModel(m_list);
    m_list->setModel(m_lineRows);
    m_body->addWidget(m_list);
    content->addWidget(m_body, 1);
    m_figures = new QLabel(this);
    m_figures->setObjectName(QStringLiteral("detailFigures"));
    m_figures->setAlignment(Qt::AlignRight);
    m_figures->setVisible(false);
    content->addWidget(m_figures);
}

void DocumentDetailFrame::showHeader(
    const QString &title, const QString &party, const QString &total, const QString &date)
{
    m_title->setText(title);
    m_party->setFullText(party);
    m_total->setText(total);
    m_date->setText(date);
}

// Replaces the rows as a whole and picks the page from `loading` alone, so a document without
// lines ends on an empty list, not the spinner. Rereading a two-line document takes two calls: no
// lines while loading, which turns off a PDF button that needs lines, then two lines and not
// loading, which turns it on again.
void DocumentDetailFrame::showLines(const QList<DetailLineView> &lines, bool loading)
{
    m_lineRows->clear();
    for (const DetailLineView &line : lines) {
        auto *row = new QStandardItem(line.name);
        row->setData(line.details, ui::DocumentRowDelegate::SubtitleRole);
        row->setData(line.amount, ui::DocumentRowDelegate::AmountRole);
        row->setEditable(false);
        m_lineRows->appendRow(row);
    }
    if (m_kind.pdfNeedsLines)
        m_pdf->setEnabled(!lines.isEmpty());
    m_body->setCurrentIndex(loading ? DetailLoadingPage : DetailLinesPage);
}

void DocumentDetailFrame::logReadFailure(const QString &failureLog, const std::exception &error)
{
    logError(failureLog, errorText(error));
}

void DocumentDetailFrame::showDocumentFailure(const std::exception &error)
{
    showSnackBar(this, QStringLiteral("PDF error: ") + errorText(error), SnackKind::Error);
}

// After a true result the caller must end in readLines(): nothing else clears m_loading, and
// untilUpToDate() would go on waiting. editThenReadAgain() gets there through `readLinesAgain`.
QCoro::Task<bool> DocumentDetailFrame::editedInEditor(QWidget *editor)
{
    if (!editor)
        co_return false;
    QPointer<DocumentDetailFrame> self(this);
    auto pushTask = Navigator::instance().push(editor);
    m_editorOpen = true;
    const QVariant result = co_await pushTask;
    if (!stillShown(self))
        co_return false;
    if (!result.toBool()) {
        m_editorOpen = false;
        // Nothing was saved, so the shown lines still hold. A read still running sends the signal
        // itself when it ends; one that ended while the editor was open held the signal back, so
        // it goes out here.
        if (upToDate())
            Q_EMIT cameUpToDate();
        co_return false;
    }
    m_loading = true; // stale from now, before anything can print
    // m_loading is already true, so upToDate() stays false across the change and linesChanged()
    // sees loading() true.
    m_editorOpen = false;
    linesChanged();
    co_return true;
}

QCoro::Task<bool> DocumentDetailFrame::untilUpToDate()
{
    QPointer<DocumentDetailFrame> self(this);
    // A loop, since another receiver of the signal may open the editor or start a read before this
    // coroutine goes on; it then waits for the next signal.
    while (!upToDate()) {
        auto ready = qCoro(this, &DocumentDetailFrame::cameUpToDate);
        co_await ready;
        if (!stillShown(self))
            co_return false;
    }
    co_return true;
}

// The parameters are taken by value because the coroutine outlives the call: they are still needed
// after the dialog and the delete have been waited for.
QCoro::Task<void> DocumentDetailFrame::deleteDocument(QString title, QString question,
    std::function<QCoro::Task<void>()> remove, std::function<QString(const std::exception &)> failureText,
    QString deletedText)
{
    QPointer<DocumentDetailFrame> self(this);
    auto confirmTask = ui::confirmDelete(title, question);
    const bool confirmed = co_await confirmTask;
    if (!confirmed || !stillShown(self) || !AppGlobals::currentCompanyId)
        co_return;
    // Optional rather than an empty text, so a failure whose text is empty still counts. The text
    // is made while the exception lives but shown after the check below, as the screen may have
    // closed during the delete.
    std::optional<QString> failure;
    try {
        auto deleteTask = remove();
        co_await deleteTask;
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Error: ") + *failure, SnackKind::Error);
        co_return;
    }
    showSnackBar(this, deletedText, SnackKind::Success);
    Navigator::instance().pop(this, true);
}

void DocumentDetailFrame::showFigures(const QString &text)
{
    if (!m_kind.figuresRow)
        return;
    m_figures->setText(text);
    m_figures->setVisible(!text.isEmpty());
}

} // namespace sorvik::documents
