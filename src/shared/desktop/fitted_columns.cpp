#include "shared/desktop/fitted_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

namespace sorvik::ui {

namespace {

// A very long value (a 270-letter name) is cut with an ellipsis rather than
// pushing every other column out of sight.
constexpr int kWidestColumn = 420;

void fitNow(QTableView *table)
{
    QHeaderView *header = table->horizontalHeader();
    const int columns = header->count();
    if (columns == 0)
        return;
    table->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c)
        if (header->sectionSize(c) > kWidestColumn)
            header->resizeSection(c, kWidestColumn);
    int used = 0;
    for (int c = 0; c < columns; ++c)
        used += header->isSectionHidden(c) ? 0 : header->sectionSize(c);
    const int spare = table->viewport()->width() - used;
    if (spare <= 0)
        return;
    int shown = 0;
    for (int c = 0; c < columns; ++c)
        shown += header->isSectionHidden(c) ? 0 : 1;
    if (shown == 0)
        return;
    int left = spare;
    for (int c = 0, n = 0; c < columns; ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int share = ++n == shown ? left : spare / shown;
        header->resizeSection(c, header->sectionSize(c) + share);
        left -= share;
    }
}

class Refitter : public QObject
{
public:
    explicit Refitter(QTableView *table)
        : QObject(table)
        , m_table(table)
    {
        table->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_table && watched == m_table->viewport())
            fitNow(m_table);
        return false;
    }

private:
    QPointer<QTableView> m_table;
};

} // namespace

void fitColumnsToContents(QTableView *table)
{
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setResizeContentsPrecision(1000);
    new Refitter(table);
    if (QAbstractItemModel *model = table->model()) {
        const auto refit = [table] { fitNow(table); };
        QObject::connect(model, &QAbstractItemModel::modelReset, table, refit);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, table, refit);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, table, refit);
    }
    fitNow(table);
}

} // namespace sorvik::ui
