#include "shared/desktop/documents/catalogue_results.h"

#include <QStandardItemModel>

namespace sorvik::documents {

namespace {

// Which catalogue entry a result row shows; -1 on the "none" row.
constexpr int kCatalogueEntryRole = Qt::UserRole + 1;

bool matches(const records::Item &item, const QString &needle)
{
    return needle.isEmpty() || item.name.toLower().contains(needle)
        || item.sku.value_or(QString()).toLower().contains(needle);
}

} // namespace

CatalogueResults::CatalogueResults(CatalogueResultsKind kind, QList<records::Item> catalogue, QWidget *parent)
    : QListView(parent)
    , m_kind(std::move(kind))
    , m_catalogue(std::move(catalogue))
{
    setObjectName(m_kind.listName);
    m_matches = new QStandardItemModel(this);
    setModel(m_matches);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (m_kind.fixedHeight)
        setFixedHeight(m_kind.height);
    else
        setMaximumHeight(m_kind.height);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int at = index.isValid() ? index.data(kCatalogueEntryRole).toInt() : -1;
        if (at >= 0 && at < m_catalogue.size())
            Q_EMIT chosen(m_catalogue.at(at));
    });
    search(QString());
}

int CatalogueResults::search(const QString &text)
{
    const QString needle = text.toLower();
    m_matches->clear();
    for (int i = 0; i < m_catalogue.size(); ++i) {
        if (!matches(m_catalogue.at(i), needle))
            continue;
        auto *row = new QStandardItem(m_kind.rowText(m_catalogue.at(i)));
        row->setData(i, kCatalogueEntryRole);
        m_matches->appendRow(row);
    }
    const int found = m_matches->rowCount();
    if (found == 0 && !m_kind.noneRow.isEmpty()) {
        auto *none = new QStandardItem(m_kind.noneRow);
        none->setData(-1, kCatalogueEntryRole);
        none->setEnabled(false);
        m_matches->appendRow(none);
    }
    return found;
}

} // namespace sorvik::documents
