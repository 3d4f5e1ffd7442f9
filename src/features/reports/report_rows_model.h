#pragma once

#include "features/reports/report_definition.h"

#include <QAbstractTableModel>

namespace sorvik::reports {

// A report's rows as a table: the first window when loaded, the next each
// time the view scrolls near the end. A newer load always wins: the answers
// of an older one are dropped. The same model's columns and texts feed the
// screen and the PDF export.
class ReportRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Empties the table, shows the report's columns, then reads its total and
    // first window. Throws BackendError (the table stays empty). Returns
    // false when a newer load or clear() replaced this one meanwhile.
    QCoro::Task<bool> load(ReportDefinition report, ReportPeriod period);
    // Shows these columns and rows, with no further windows (a report still
    // to come, a failed load).
    void show(QList<ReportColumn> columns, ReportRows rows);

    const QList<ReportColumn> &columns() const { return m_columns; }
    const ReportRows &rows() const { return m_rows; }
    const ReportValue &total() const { return m_total; }
    bool loadingMore() const { return m_loadingMore; }

    // A cell as shown and as exported: "-" when it has no value.
    QString cellText(int row, int column) const;
    QStringList headers() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // After a further window arrived or failed (its rows then stay unread).
    void moreRowsLoaded();

private:
    QCoro::Task<void> loadNextWindow();
    void reset(QList<ReportColumn> columns);
    // The rows' texts, made once as they come: painting asks for them often.
    void appendTexts(const ReportRows &rows);

    QList<ReportColumn> m_columns;
    ReportRows m_rows;
    QList<QStringList> m_texts; // m_rows as shown
    ReportValue m_total;
    RowReader m_reader;
    bool m_exhausted = true;
    bool m_loadingMore = false;
    int m_generation = 0;
};

} // namespace sorvik::reports
