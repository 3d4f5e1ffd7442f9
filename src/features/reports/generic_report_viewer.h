#pragma once

#include "core/period_presets.h"
#include "features/reports/report_definition.h"
#include "shared/pdf/pdf_document_model.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace sorvik {

namespace reports {
class ReportRowsModel;
}

// Runs one tabular report of the catalogue by its name: a FROM / TO range
// (the current month at first), the rows in a table read a window at a
// time, the total in a bar at the foot, and the table as a PDF.
class GenericReportViewer : public QWidget
{
    Q_OBJECT
public:
    explicit GenericReportViewer(QString reportName, QWidget *parent = nullptr);
    ~GenericReportViewer() override;

    const QString &reportName() const { return m_reportName; }
    const DateRange &range() const { return m_range; }
    bool isLoading() const { return m_loading; }
    reports::ReportRowsModel *model() const { return m_model; }
    QString totalLabel() const;
    // The period and total a printed copy carries.
    pdf::TableSummary pdfSummary() const;

    // Loads the report for the range shown; a newer load replaces this one.
    QCoro::Task<void> generateReport();
    // A day picked in the FROM or TO box: the range moves and loads again.
    QCoro::Task<void> pickStart(QDate day);
    QCoro::Task<void> pickEnd(QDate day);
    // Reads every row, window by window, into the table document.
    QCoro::Task<void> exportToPdf();

private:
    QWidget *buildBar();
    QWidget *buildDatePanel();
    QWidget *buildTotalBar();
    QCoro::Task<void> askDay(bool start);
    void refreshRange();
    void showState();

    QString m_reportName;
    std::optional<reports::ReportDefinition> m_report;
    DateRange m_range;
    bool m_loading = false;
    int m_loadsStarted = 0;
    reports::ReportRowsModel *m_model = nullptr;
    QPushButton *m_fromBox = nullptr;
    QPushButton *m_toBox = nullptr;
    QToolButton *m_pdfButton = nullptr;
    QStackedWidget *m_pages = nullptr;
    QTableView *m_table = nullptr;
    QWidget *m_totalBar = nullptr;
    QLabel *m_totalLabel = nullptr;
    QLabel *m_totalAmount = nullptr;
};

} // namespace sorvik

using sorvik::GenericReportViewer;
