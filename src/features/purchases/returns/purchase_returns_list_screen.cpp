#include "features/purchases/returns/purchase_returns_list_screen.h"

#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "core/staff_permissions.h"
#include "features/purchases/common/purchase_texts.h"
#include "features/purchases/returns/add_purchase_return_screen.h"
#include "features/purchases/returns/debit_note_pdf.h"
#include "features/purchases/returns/debit_note_saver.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_row_delegate.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/paged_records_model.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"
#include "shared/pdf/pdf_generator.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::purchases {

namespace {

enum DebitBodyPage { DebitLoadingPage, DebitEmptyPage, DebitListPage };

bool mayOnDebitNotes(const char *action)
{
    return StaffPermissions::hasAccess(QStringLiteral("purchases"), QString::fromLatin1(action));
}

QString debitNoteTitle(const backend::Record &note)
{
    const QString number = records::textOf(note.value(QStringLiteral("return_number")));
    return number.isEmpty() ? QStringLiteral("-") : number;
}

// The options of one note; closes with "edit", "print" or "delete".
QWidget *makeDebitNoteOptionsSheet(const backend::Record &note)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("debitNoteOptionsSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(ui::coloured(debitNoteTitle(note), theme::text, true));
    layout->addWidget(new QLabel(debitNoteSubtitle(note)));
    auto addChoice = [&](const QString &text, const QString &choice, const QString &name, bool danger) {
        QPushButton *button = danger ? ui::makeFilledButton(text, theme::danger, name) : new QPushButton(text);
        button->setObjectName(name);
        button->setMinimumHeight(44);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, sheet,
                         [sheet, choice] { Navigator::instance().pop(sheet, choice); });
    };
    if (mayOnDebitNotes("edit"))
        addChoice(QStringLiteral("Edit"), QStringLiteral("edit"), QStringLiteral("editNoteButton"), false);
    addChoice(QStringLiteral("Print"), QStringLiteral("print"), QStringLiteral("printNoteButton"), false);
    if (mayOnDebitNotes("delete"))
        addChoice(QStringLiteral("Delete"), QStringLiteral("delete"), QStringLiteral("deleteNoteButton"), true);
    return sheet;
}

} // namespace

PurchaseReturnsListScreen::PurchaseReturnsListScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PurchaseReturnsListScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *back = nullptr;
    QWidget *bar = ui::makeTitleBar(QStringLiteral("Purchase Returns"), QStringLiteral("Debit Notes"), &back);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    connect(ui::addRefreshAction(bar), &QToolButton::clicked, this, [this] { fetch(); });
    layout->addWidget(bar);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 12, 16, 0);
    content->setSpacing(10);
    layout->addLayout(content, 1);

    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("debitNoteSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Search by return no. or party..."));
    m_searchField->setMinimumHeight(40);
    content->addWidget(m_searchField);
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(250);
    connect(m_searchPause, &QTimer::timeout, this, [this] { fetch(); });
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_search = text;
        m_searchPause->start();
    });

    auto *chipsRow = new QWidget;
    auto *chipsLayout = new QHBoxLayout(chipsRow);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    m_chips = new QButtonGroup(this);
    const QStringList labels = debitNoteMonthLabels();
    for (int month = 0; month < labels.size(); ++month) {
        auto *chip = new QPushButton(labels.at(month));
        chip->setObjectName(QStringLiteral("monthChip") + labels.at(month));
        chip->setCheckable(true);
        chip->setChecked(month == 0);
        m_chips->addButton(chip, month);
        chipsLayout->addWidget(chip);
    }
    chipsLayout->addStretch(1);
    auto *chipsScroll = new QScrollArea;
    chipsScroll->setWidget(chipsRow);
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setFixedHeight(chipsRow->sizeHint().height() + 8);
    content->addWidget(chipsScroll);
    connect(m_chips, &QButtonGroup::idClicked, this,
            [this](int id) { chooseMonth(id == 0 ? std::nullopt : std::optional<int>(id)); });

    QWidget *summary = ui::makeRoundedCard();
    auto *summaryLayout = new QVBoxLayout(summary);
    summaryLayout->addWidget(ui::makeSectionLabel(QStringLiteral("TOTAL DEBITS")));
    m_total = ui::coloured(QString(), theme::text, true);
    m_total->setObjectName(QStringLiteral("debitTotalLabel"));
    summaryLayout->addWidget(m_total);
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("debitCountLabel"));
    summaryLayout->addWidget(m_count);
    content->addWidget(summary);

    m_body = new QStackedWidget;
    m_body->addWidget(ui::makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    auto *empty = new QLabel(QStringLiteral("No debit notes found."));
    empty->setObjectName(QStringLiteral("emptyText"));
    empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(empty);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("debitNoteList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setItemDelegate(new ui::DocumentRowDelegate(theme::text, m_list));
    m_rows = new ui::PagedRecordsModel(
        {debitNoteTitle, debitNoteSubtitle,
         [](const backend::Record &note) { return purchaseAmountText(note.value(QStringLiteral("total_amount"))); }},
        kDebitNoteFirstPage, kDebitNoteNextPage, QStringLiteral("Error fetching purchase returns: "), m_list);
    m_list->setModel(m_rows);
    m_body->addWidget(m_list);
    content->addWidget(m_body, 1);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int row = index.data(ui::DocumentRowDelegate::RecordIndexRole).toInt();
        if (row >= 0 && row < shownRows().size())
            showOptions(shownRows().at(row));
    });

    if (mayOnDebitNotes("create")) {
        QPushButton *newNote = ui::makeFilledButton(QStringLiteral("+ New Debit Note"), theme::accent,
                                                    QStringLiteral("newDebitNoteButton"));
        newNote->setParent(this);
        newNote->setMinimumHeight(48);
        newNote->raise();
        m_floatingNew = newNote;
        connect(newNote, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    }

    installFocusRelease(this);
    showRows();
    fetch();
}

void PurchaseReturnsListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_floatingNew) {
        ui::placeFloatingButton(m_floatingNew);
    }
}

const backend::Records &PurchaseReturnsListScreen::shownRows() const
{
    return m_rows->rows();
}

void PurchaseReturnsListScreen::showRows()
{
    m_total->setText(fmt::rupees2(m_summary.total));
    m_count->setText(debitNoteCountText(m_summary.count));
    if (m_loading)
        m_body->setCurrentIndex(DebitLoadingPage);
    else
        m_body->setCurrentIndex(shownRows().isEmpty() ? DebitEmptyPage : DebitListPage);
}

void PurchaseReturnsListScreen::setSearch(const QString &text)
{
    m_searchPause->stop();
    m_search = text;
    fetch();
}

void PurchaseReturnsListScreen::chooseMonth(std::optional<int> month)
{
    m_month = month;
    if (QAbstractButton *chip = m_chips->button(month.value_or(0)))
        chip->setChecked(true);
    fetch();
}

QCoro::Task<void> PurchaseReturnsListScreen::fetch()
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    QPointer<PurchaseReturnsListScreen> self(this);
    const int generation = ++m_generation;
    std::optional<DebitNoteSummary> summary;
    try {
        auto filterTask = debitNoteFilterFor(*AppGlobals::currentCompanyId, m_search, m_month);
        const DebitNoteFilter filter = co_await filterTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        auto loadTask = m_rows->load([filter](int from, int count) { return fetchDebitNotePage(filter, from, count); });
        co_await loadTask;
        if (!stillShown(self) || generation != m_generation)
            co_return;
        auto summaryTask = fetchDebitNoteSummary(filter);
        summary = co_await summaryTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching purchase returns: "), errorText(error));
    }
    if (!stillShown(self) || generation != m_generation)
        co_return;
    if (summary)
        m_summary = *summary;
    m_loading = false;
    showRows();
    Q_EMIT notesFetched();
}

QCoro::Task<void> PurchaseReturnsListScreen::showOptions(backend::Record note)
{
    QPointer<PurchaseReturnsListScreen> self(this);
    auto sheetTask = Navigator::instance().showBottomSheet(makeDebitNoteOptionsSheet(note));
    const QString choice = (co_await sheetTask).toString();
    if (!stillShown(self))
        co_return;
    if (choice == QLatin1String("edit")) {
        auto editTask = openEditor(records::textOf(note.value(QStringLiteral("id"))));
        co_await editTask;
    } else if (choice == QLatin1String("print")) {
        auto printTask = printReturn(note);
        co_await printTask;
    } else if (choice == QLatin1String("delete")) {
        auto deleteTask = deleteReturn(note);
        co_await deleteTask;
    }
}

QCoro::Task<void> PurchaseReturnsListScreen::openEditor(std::optional<QString> returnId)
{
    QPointer<PurchaseReturnsListScreen> self(this);
    auto pushTask = Navigator::instance().push(new AddPurchaseReturnScreen(std::move(returnId)));
    co_await pushTask;
    if (stillShown(self))
        fetch();
}

QCoro::Task<void> PurchaseReturnsListScreen::printReturn(backend::Record note)
{
    QPointer<PurchaseReturnsListScreen> self(this);
    std::optional<pdf::InvoicePdfRequest> request;
    try {
        auto linesTask = fetchDebitNotePrintLines(records::textOf(note.value(QStringLiteral("id"))));
        const backend::Records lines = co_await linesTask;
        request = debitNoteReprintPdf(note, lines);
    } catch (const std::exception &error) {
        if (stillShown(self))
            showSnackBar(this, QStringLiteral("PDF error: ") + errorText(error), SnackKind::Error);
        co_return;
    }
    if (!stillShown(self))
        co_return;
    auto pdfTask = pdf::PdfGenerator::generateAndShareInvoicePdf(this, *request);
    co_await pdfTask;
}

QCoro::Task<void> PurchaseReturnsListScreen::deleteReturn(backend::Record note)
{
    QPointer<PurchaseReturnsListScreen> self(this);
    auto confirmTask = ui::confirmDelete(QStringLiteral("Delete Debit Note?"),
                                         QStringLiteral("Delete ") + records::textOf(note.value(QStringLiteral("return_number")))
                                             + QStringLiteral("? Stock and balance will be reversed."));
    if (!(co_await confirmTask) || !stillShown(self))
        co_return;
    std::optional<QString> failure;
    try {
        auto deleteTask = DebitNoteSaver::deleteNote(note);
        co_await deleteTask;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Error: ") + *failure, SnackKind::Error);
        co_return;
    }
    showSnackBar(this, QStringLiteral("Debit note deleted"), SnackKind::Success);
    fetch();
}

} // namespace sorvik::purchases
