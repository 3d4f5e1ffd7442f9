/*
 * Keeps rows in two lists, everything loaded and the part now shown, and derives search results,
 * counts and selection from them. A load sorts the rows and stores a lower-cased name at the same
 * index, which later searches read instead of lowering names again. Searches always start from the
 * loaded list, so they never narrow an earlier result. The selection holds ids rather than rows or
 * positions, so sorting and searching leave it untouched.
 */
#include "features/inventory/products_list_model.h"

#include "backend/schema/item_columns.h"
#include "core/number_format.h"
#include "core/stock_levels.h"
#include "features/inventory/items_contract.h"

#include <algorithm>
#include <vector>

namespace sorvik::inventory {

using Items = backend::columns::Items;

namespace {

QString lowerName(const backend::Record &row)
{
    return textOf(row.value(Items::name)).toLower();
}

QString idOf(const backend::Record &row)
{
    return textOf(row.value(Items::id));
}

} // namespace

void ProductsListModel::setLoaded(backend::Records rows)
{
    // Each name lowered once, not once per comparison: 5,000 rows sort in
    // a few milliseconds.
    struct Keyed
    {
        QString lowerName;
        backend::Record row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (backend::Record &row : rows) {
        // The key is read before the next line moves the row away.
        QString key = lowerName(row);
        keyed.push_back({ std::move(key), std::move(row) });
    }
    // Stable, so rows whose lowered names are equal keep the order they arrived in.
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) { return a.lowerName < b.lowerName; });
    m_loaded.clear();
    m_loaded.reserve(qsizetype(keyed.size()));
    m_lowerNames.clear();
    m_lowerNames.reserve(qsizetype(keyed.size()));
    for (Keyed &entry : keyed) {
        m_loaded.append(std::move(entry.row));
        m_lowerNames.append(std::move(entry.lowerName));
    }
    m_shown = m_loaded;
}

void ProductsListModel::runSearch(const QString &text)
{
    if (text.isEmpty()) {
        m_shown = m_loaded;
        return;
    }
    const QString query = text.toLower();
    m_shown.clear();
    // The whole text must match: "Low" lists low-stock rows, while "lowe" is an ordinary name
    // search.
    if (query == QLatin1String("low") || query == QLatin1String("low stock")) {
        std::copy_if(m_loaded.cbegin(), m_loaded.cend(), std::back_inserter(m_shown), stock::isLowStock);
        return;
    }
    // Index i must mean the same row in both lists; setLoaded fills them together.
    for (qsizetype i = 0; i < m_loaded.size(); ++i) {
        if (m_lowerNames.at(i).contains(query))
            m_shown.append(m_loaded.at(i));
    }
}

InventorySummary ProductsListModel::summary() const
{
    InventorySummary result;
    result.totalProducts = int(m_loaded.size());
    // Counts loaded rows, so a search doesn't change the totals.
    for (const backend::Record &row : m_loaded) {
        if (stock::isLowStock(row))
            ++result.lowStock;
    }
    result.inventoryValue = m_stockValue;
    return result;
}

QStringList ProductsListModel::summaryTexts(const InventorySummary &s)
{
    return { QString::number(s.totalProducts), QString::number(s.lowStock), fmt::rupees2(s.inventoryValue) };
}

void ProductsListModel::setSelectionMode(bool on)
{
    m_selectionMode = on;
    m_selection.clear();
}

void ProductsListModel::startSelectionWith(const QString &id)
{
    // Comes first because it empties the selection; the id is added afterwards.
    setSelectionMode(true);
    m_selection.append(id);
}

void ProductsListModel::toggleSelection(const QString &id)
{
    // removeOne returns false when the id was absent, and only then is it added.
    if (!m_selection.removeOne(id))
        m_selection.append(id);
}

QString ProductsListModel::selectionTitle() const
{
    return QString::number(m_selection.size()) + QStringLiteral(" selected");
}

QString ProductsListModel::selectAllLabel() const
{
    if (m_selection.isEmpty())
        return {};
    return m_selection.size() == m_shown.size() ? QStringLiteral("Deselect All")
                                                : QStringLiteral("Select All");
}

void ProductsListModel::selectAllOrNone()
{
    if (m_selection.size() == m_shown.size()) {
        m_selection.clear();
        return;
    }
    m_selection.clear();
    for (const backend::Record &row : m_shown)
        m_selection.append(idOf(row));
}

} // namespace sorvik::inventory
