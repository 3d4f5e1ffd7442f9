#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QString>
#include <QStringList>

namespace sorvik::inventory {

struct InventorySummary
{
    int totalProducts = 0;
    int lowStock = 0;
    // The one stock value every screen shows (core/stock_value.h), read
    // beside the rows.
    Money inventoryValue;
};

// The product list's data without its window: loaded and shown rows, the
// search, the summary cards and the selection.
class ProductsListModel
{
public:
    // Replaces the loaded and the shown rows, sorted by lower-cased name.
    // The search is not applied again until its text changes.
    void setLoaded(backend::Records rows);
    void runSearch(const QString &text);

    const backend::Records &loaded() const { return m_loaded; }
    const backend::Records &shown() const { return m_shown; }

    // The company's stock value, as loaded with the rows.
    void setStockValue(Money value) { m_stockValue = value; }
    InventorySummary summary() const;
    // The three card values: "12", "3", "₹1234.50".
    static QStringList summaryTexts(const InventorySummary &summary);
    QStringList summaryTexts() const { return summaryTexts(summary()); }

    bool selectionMode() const { return m_selectionMode; }
    // Turning it on or off always starts from an empty selection.
    void setSelectionMode(bool on);
    // Selection mode with this one row selected (a long press).
    void startSelectionWith(const QString &id);
    void toggleSelection(const QString &id);
    bool isSelected(const QString &id) const { return m_selection.contains(id); }
    const QStringList &selection() const { return m_selection; }
    QString selectionTitle() const; // "3 selected"
    // "Select All" or "Deselect All"; empty while nothing is selected.
    QString selectAllLabel() const;
    // Empties the selection when every shown row is selected, else selects the shown rows.
    void selectAllOrNone();

private:
    backend::Records m_loaded;
    QStringList m_lowerNames; // of m_loaded, row by row
    backend::Records m_shown;
    Money m_stockValue;
    bool m_selectionMode = false;
    QStringList m_selection;
};

} // namespace sorvik::inventory
