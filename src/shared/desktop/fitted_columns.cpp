#include "shared/desktop/fitted_columns.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace sorvik::ui {

namespace {

// A very long value (a 270-letter name) is cut with an ellipsis rather than
// pushing every other column out of sight.
constexpr int kWidestColumn = 420;
// Rows measured: a long report is fitted to its first ones.
constexpr int kMeasuredRows = 1000;

// Keeps each column's widest text as rows come, so a new window of rows
// measures only itself and a resize measures nothing: a text's width is
// its font's advance (not a laid-out cell, which cost most of a report's
// opening on the window's thread), plus the margins a cell draws around it.
class Fitter : public QObject
{
public:
    explicit Fitter(QTableView *table)
        : QObject(table)
        , m_table(table)
    {
        table->viewport()->installEventFilter(this);
    }

    void measureAll()
    {
        m_widest.clear();
        m_measured = 0;
        if (QAbstractItemModel *model = m_table->model())
            measure(0, model->rowCount() - 1);
        apply();
    }

    void measureRows(int first, int last)
    {
        measure(first, last);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_table && watched == m_table->viewport())
            apply();
        return false;
    }

private:
    int textWidth(const QModelIndex &index)
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return 0;
        const QVariant font = index.data(Qt::FontRole);
        const QFont shown = font.isValid() ? font.value<QFont>().resolve(m_table->font()) : m_table->font();
        const QString key = shown.key();
        auto metrics = m_metrics.find(key);
        if (metrics == m_metrics.end())
            metrics = m_metrics.insert(key, QFontMetrics(shown));
        return metrics->horizontalAdvance(text);
    }

    void measure(int first, int last)
    {
        QAbstractItemModel *model = m_table->model();
        if (!model)
            return;
        const int columns = model->columnCount();
        if (m_widest.size() != columns)
            m_widest = QList<int>(columns, 0);
        last = std::min(last, kMeasuredRows - 1);
        const int margin
            = 2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1)
            + (m_table->showGrid() ? 1 : 0);
        for (int row = std::max(first, m_measured); row <= last; ++row) {
            for (int c = 0; c < columns; ++c) {
                const int width = textWidth(model->index(row, c));
                if (width > 0)
                    m_widest[c] = std::max(m_widest[c], width + margin);
            }
        }
        m_measured = std::max(m_measured, last + 1);
    }

    // Each column as wide as its widest text or its title; width the view
    // has to spare shared out among the columns.
    void apply()
    {
        if (!m_table)
            return;
        QHeaderView *header = m_table->horizontalHeader();
        const int columns = header->count();
        if (columns == 0)
            return;
        if (m_widest.size() != columns)
            m_widest = QList<int>(columns, 0);
        QList<int> widths(columns, 0);
        int used = 0;
        int shown = 0;
        for (int c = 0; c < columns; ++c) {
            if (header->isSectionHidden(c))
                continue;
            widths[c] = std::min(std::max(m_widest.at(c), header->sectionSizeHint(c)), kWidestColumn);
            used += widths[c];
            ++shown;
        }
        const int spare = m_table->viewport()->width() - used;
        if (spare > 0 && shown > 0) {
            int left = spare;
            for (int c = 0, n = 0; c < columns; ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const int share = ++n == shown ? left : spare / shown;
                widths[c] += share;
                left -= share;
            }
        }
        for (int c = 0; c < columns; ++c) {
            if (!header->isSectionHidden(c) && header->sectionSize(c) != widths.at(c))
                header->resizeSection(c, widths.at(c));
        }
    }

    QPointer<QTableView> m_table;
    QList<int> m_widest; // each column's widest text with its margins
    int m_measured = 0; // rows measured so far
    QHash<QString, QFontMetrics> m_metrics;
};

} // namespace

void fitColumnsToContents(QTableView *table)
{
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    auto *fitter = new Fitter(table);
    if (QAbstractItemModel *model = table->model()) {
        QObject::connect(model, &QAbstractItemModel::modelReset, fitter, [fitter] { fitter->measureAll(); });
        QObject::connect(
            model, &QAbstractItemModel::layoutChanged, fitter, [fitter] { fitter->measureAll(); });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, fitter,
            [fitter](const QModelIndex &, int first, int last) { fitter->measureRows(first, last); });
    }
    fitter->measureAll();
}

} // namespace sorvik::ui
