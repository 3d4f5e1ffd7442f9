/*
 * Finds a report's definition by name, has the model load it for the chosen range, and keeps the
 * page stack, the PDF button and the total bar in step with the result. The constructor builds the
 * widgets and starts the first load; the refresh button and a newly picked day go through
 * generateReport again. A model reset and the end of a load both lead to showState, which derives
 * the visible state from m_loading and the model. Loads are numbered, so that one overtaken by a
 * newer load leaves the screen alone. Export reads the report anew instead of printing the table's
 * rows.
 */
#include "features/reports/generic_report_viewer.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "features/reports/report_library.h"
#include "features/reports/report_range.h"
#include "features/reports/report_reads.h"
#include "features/reports/report_rows_model.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/busy_page.h"
#include "shared/desktop/date_picker_dialog.h"
#include "shared/desktop/fitted_columns.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "shared/pdf/pdf_generator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using namespace Qt::StringLiterals;

namespace {

// These values are the page indexes in m_pages: the constructor inserts the pages in this order
// and showState selects by them.
enum ViewerPage { ReportSpinnerPage, ReportEmptyPage, ReportTablePage };

} // namespace

// The report is looked up through m_reportName, since the parameter has been moved from by then.
// This relies on m_reportName being declared before m_report in the class.
GenericReportViewer::GenericReportViewer(QString reportName, QWidget *parent)
    : QWidget(parent)
    , m_reportName(std::move(reportName))
    , m_report(reports::findReport(m_reportName))
    , m_range(reports::openingRange(QDate::currentDate()))
    , m_model(new reports::ReportRowsModel(this))
{
    setObjectName(u"GenericReportViewer"_s);
    theme::setRole(this, "reportPage");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBar());
    // A report without a date filter gets no panel, and m_fromBox and m_toBox stay null. Its loads
    // are still given the opening range.
    if (reports::showsDateFilter(m_reportName))
        layout->addWidget(buildDatePanel());

    m_pages = new QStackedWidget;
    auto *spinnerPage = busyPage(u"reportSpinner"_s);

    auto *emptyPage = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch(1);
    auto *symbol = new QLabel;
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(QIcon(u":/images/report_analytics.svg"_s).pixmap(64, 64));
    emptyLayout->addWidget(symbol);
    auto *emptyText = new QLabel(u"No data found for this period."_s);
    emptyText->setObjectName(u"reportEmptyText"_s);
    emptyText->setAlignment(Qt::AlignCenter);
    theme::setRole(emptyText, "reportEmptyText");
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);

    m_table = new QTableView;
    m_table->setObjectName(u"reportTable"_s);
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    ui::fitColumnsToContents(m_table);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    theme::setRole(m_table, "reportTable");

    m_pages->insertWidget(ReportSpinnerPage, spinnerPage);
    m_pages->insertWidget(ReportEmptyPage, emptyPage);
    m_pages->insertWidget(ReportTablePage, m_table);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildTotalBar());

    // Connected only once the pages, the PDF button and the total bar exist, because showState
    // uses them all without a null check.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showState(); });
    showState();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. The button handlers start their coroutines in the same way.
    generateReport();
}

GenericReportViewer::~GenericReportViewer() = default;

QWidget *GenericReportViewer::buildBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(u"reportTitleBar"_s);
    theme::setRole(bar, "reportTitleBar");
    auto *barLayout = new QHBoxLayout(bar);
    auto *back = new QToolButton;
    back->setObjectName(u"backButton"_s);
    back->setText(u"←"_s);
    back->setToolTip(u"Back"_s);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    barLayout->addWidget(back);
    auto *title = new QLabel(m_reportName);
    title->setObjectName(u"screenTitle"_s);
    theme::setRole(title, "sectionTitle");
    barLayout->addWidget(title, 1);
    m_pdfButton = new QToolButton;
    m_pdfButton->setObjectName(u"exportPdfButton"_s);
    m_pdfButton->setText(u"PDF"_s);
    m_pdfButton->setToolTip(u"Export PDF"_s);
    m_pdfButton->setAutoRaise(true);
    connect(m_pdfButton, &QToolButton::clicked, this, [this] { exportToPdf(); });
    barLayout->addWidget(m_pdfButton);
    return bar;
}

QWidget *GenericReportViewer::buildDatePanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(u"dateFilterPanel"_s);
    theme::setRole(panel, "reportDatePanel");
    auto *row = new QHBoxLayout(panel);
    // Builds one caption and its button. The click handler copies `start`, so it still knows which
    // end of the range it edits after this helper is gone.
    const auto box = [this, row](const QString &caption, const QString &name, bool start) {
        auto *label = new QLabel(caption);
        theme::setRole(label, "reportDateCaption");
        row->addWidget(label);
        auto *button = new QPushButton;
        button->setObjectName(name);
        button->setCursor(Qt::PointingHandCursor);
        theme::setRole(button, "reportDateBox");
        connect(button, &QPushButton::clicked, this, [this, start] { askDay(start); });
        row->addWidget(button, 1);
        return button;
    };
    m_fromBox = box(u"FROM"_s, u"fromDateBox"_s, true);
    m_toBox = box(u"TO"_s, u"toDateBox"_s, false);
    auto *refresh = new QToolButton;
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setText(u"⟳"_s);
    refresh->setToolTip(u"Refresh"_s);
    refresh->setAutoRaise(true);
    connect(refresh, &QToolButton::clicked, this, [this] { generateReport(); });
    row->addWidget(refresh);
    // Runs after both boxes are made: refreshRange tests only m_fromBox and then writes to both.
    refreshRange();
    return panel;
}

QWidget *GenericReportViewer::buildTotalBar()
{
    m_totalBar = new QFrame;
    m_totalBar->setObjectName(u"reportTotalBar"_s);
    theme::setRole(m_totalBar, "reportTotalBar");
    auto *row = new QHBoxLayout(m_totalBar);
    m_totalLabel = new QLabel(u"TOTAL AMOUNT"_s);
    m_totalLabel->setObjectName(u"reportTotalLabel"_s);
    theme::setRole(m_totalLabel, "reportTotalLabel");
    m_totalAmount = new QLabel;
    m_totalAmount->setObjectName(u"reportTotalAmount"_s);
    theme::setRole(m_totalAmount, "reportTotalAmount");
    row->addWidget(m_totalLabel, 1);
    row->addWidget(m_totalAmount);
    return m_totalBar;
}

QString GenericReportViewer::totalLabel() const
{
    return m_report ? m_report->totalLabel : u"TOTAL AMOUNT"_s;
}

void GenericReportViewer::refreshRange()
{
    if (!m_fromBox)
        return;
    m_fromBox->setText(reports::panelDayText(m_range.start));
    m_toBox->setText(reports::panelDayText(m_range.end));
}

// Can be called at any time after construction, as it works everything out afresh. Loading takes
// precedence over rows, so rows left from the previous range stay hidden behind the spinner, and
// can't be exported by the button, until the new load ends.
void GenericReportViewer::showState()
{
    const bool hasRows = m_model->rowCount() > 0;
    m_pages->setCurrentIndex(m_loading ? ReportSpinnerPage : hasRows ? ReportTablePage : ReportEmptyPage);
    m_pdfButton->setEnabled(!m_loading && hasRows);
    m_totalBar->setVisible(!m_loading && hasRows);
    const reports::ReportValue &total = m_model->total();
    const reports::ValueFormat format = m_report ? m_report->totalFormat : reports::ValueFormat::Money;
    m_totalLabel->setText(totalLabel());
    // The bar shows a size without its sign: a total of -250 appears as 250 with the "negative"
    // state set for the style. A total not yet known appears as zero money.
    const reports::ReportValue shown = std::holds_alternative<std::monostate>(total)
        ? reports::ReportValue(Money())
        : reports::absoluteValue(total);
    m_totalAmount->setText(reports::valueText(shown, format));
    theme::setState(m_totalAmount, "negative", reports::isNegative(total));
}

// Without a current company this returns before touching any state. Otherwise it takes a load
// number, shows the spinner, waits for the model and then settles the page, whether the load
// succeeded or failed.
QCoro::Task<void> GenericReportViewer::generateReport()
{
    const std::optional<QString> companyId = AppGlobals::currentCompanyId;
    if (!companyId)
        co_return;
    const int load = ++m_loadsStarted;
    QPointer<GenericReportViewer> self(this);
    m_loading = true;
    // A name without a definition gets placeholder columns and rows, with nothing to wait for.
    if (!m_report) {
        m_model->show(reports::pendingColumns(), reports::pendingRows(m_reportName));
        m_loading = false;
        showState();
        co_return;
    }
    showState();
    // The catch only keeps the text, so a failure passes the same check as a success and an
    // overtaken load reports no error.
    QString failure;
    try {
        auto loadTask = m_model->load(*m_report, reports::reportPeriod(*companyId, m_range));
        co_await loadTask;
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    // If a day is picked during load 1, the counter moves to 2; load 1 then resumes, finds 1 != 2
    // and leaves m_loading set for load 2. `self` is tested first because the counter is a member
    // of the widget.
    if (!self || load != m_loadsStarted)
        co_return; // closed, or a newer load owns the screen
    if (!failure.isEmpty()) {
        logError(u"Report Generation Error: "_s, failure);
        // Empties the table but keeps the report's headings, so the empty page shows instead of
        // rows from an earlier range.
        m_model->show(m_report->columns, {});
        showSnackBar(this, u"Error generating report: "_s + failure, SnackKind::Error);
    }
    // The flag must drop before showState runs: a model reset that came while it was still set has
    // only shown the spinner again.
    m_loading = false;
    showState();
}

// The range is changed first because generateReport reads it as it starts; the box shows the new
// day while the load is still running.
QCoro::Task<void> GenericReportViewer::pickStart(QDate day)
{
    m_range.start = day;
    refreshRange();
    co_await generateReport();
}

QCoro::Task<void> GenericReportViewer::pickEnd(QDate day)
{
    m_range.end = day;
    refreshRange();
    co_await generateReport();
}

QCoro::Task<void> GenericReportViewer::askDay(bool start)
{
    const QDate today = QDate::currentDate();
    const QDate current = start ? m_range.start : m_range.end;
    // A range may end after today: with today 10 June and an end of 30 June, the dialog opens on
    // 10 June.
    auto *dialog = new DatePickerDialog(current > today ? today : current, reports::pickableDays(today));
    // Filled only on acceptance, so a cancelled dialog leaves the date invalid and the range as it
    // was. Holding it apart from the dialog means the dialog isn't read after the wait.
    auto chosen = std::make_shared<QDate>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, chosen] { *chosen = dialog->selectedDate(); });
    QPointer<GenericReportViewer> self(this);
    co_await Navigator::instance().showDialog(dialog);
    if (!self || !chosen->isValid())
        co_return;
    if (start)
        co_await pickStart(*chosen);
    else
        co_await pickEnd(*chosen);
}

// The period is left out for reports without a date filter, and the total for a report with no
// definition or no total yet, unlike the bar on screen, which falls back to zero.
pdf::TableSummary GenericReportViewer::pdfSummary() const
{
    pdf::TableSummary summary;
    if (reports::showsDateFilter(m_reportName))
        summary.period = reports::panelDayText(m_range.start) + u" - "_s + reports::panelDayText(m_range.end);
    const reports::ReportValue &total = m_model->total();
    if (m_report && !std::holds_alternative<std::monostate>(total)) {
        summary.totalLabel = totalLabel();
        // Paper has no colour for a loss: the figure keeps its sign.
        summary.totalText = reports::valueText(total, m_report->totalFormat);
    }
    return summary;
}

QCoro::Task<void> GenericReportViewer::exportToPdf()
{
    if (m_model->rowCount() == 0)
        co_return;
    const std::optional<QString> companyId = AppGlobals::currentCompanyId;
    QPointer<GenericReportViewer> self(this);
    const QStringList headers = m_model->headers();
    QList<QStringList> rows;
    // With no definition or no company there is nothing to read from, so the rows already in the
    // model are printed.
    if (!m_report || !companyId) {
        for (const reports::ReportRow &row : m_model->rows())
            rows.append(reports::rowTexts(row, m_model->columns()));
    } else {
        // The whole report, not only the windows the table has read so far.
        try {
            auto readTask = reports::readAll(m_report->rows(reports::reportPeriod(*companyId, m_range)));
            const reports::ReportRows all = co_await readTask;
            for (const reports::ReportRow &row : all)
                rows.append(reports::rowTexts(row, m_report->columns));
        } catch (const std::exception &e) {
            if (self)
                showSnackBar(this, u"Error generating report: "_s + errorText(e), SnackKind::Error);
            // A failed read ends the export here, so no PDF is made from part of the rows.
            co_return;
        }
    }
    if (!self)
        co_return;
    co_await pdf::PdfGenerator::generateAndSharePdf(this, rows, headers, m_reportName, pdfSummary());
}

} // namespace sorvik
