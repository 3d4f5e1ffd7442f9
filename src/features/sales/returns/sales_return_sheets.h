#pragma once

#include "core/records/batch.h"
#include "core/records/item.h"
#include "features/sales/returns/sales_return_draft.h"

#include <QDate>
#include <QMetaType>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace sorvik::documents {
class CatalogueResults;
}

namespace sorvik::sales {

// The picker's choices written as the editor shows them: "0.0%" .. "28.0%".
void fillGstRateChoices(QComboBox *box, Decimal current);

// "Select Product to Return": search the catalogue copy, pick a product and
// one of its batches, type the quantity and price, choose the GST rate.
// Closes with the new line (a QVariant holding a SalesReturnLine).
class SalesReturnItemSheet : public QWidget
{
    Q_OBJECT
public:
    explicit SalesReturnItemSheet(QList<records::Item> catalogue, QWidget *parent = nullptr);

    // What a click on a result does (public for tests).
    void chooseProduct(const records::Item &product);
    const QList<records::Batch> &batches() const { return m_batches; }
    void addToReturn();

Q_SIGNALS:
    void batchesLoaded();

private:
    void showResults();
    void clearSearch();
    void chooseBatch(int index);
    QCoro::Task<void> loadBatches(QString itemId);

    QString m_search;
    std::optional<records::Item> m_product;
    std::optional<records::Batch> m_batch;
    QList<records::Batch> m_batches;
    int m_batchRequest = 0;

    QLineEdit *m_searchField = nullptr;
    QToolButton *m_clear = nullptr;
    documents::CatalogueResults *m_results = nullptr;
    QLabel *m_noResults = nullptr;
    QWidget *m_details = nullptr;
    QLabel *m_batchHeading = nullptr;
    QComboBox *m_batchBox = nullptr;
    QLabel *m_noBatches = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QComboBox *m_rate = nullptr;
};

// "Edit Return Item": quantity, price and GST rate of one line. Closes with
// the changed line.
class SalesReturnLineSheet : public QWidget
{
    Q_OBJECT
public:
    explicit SalesReturnLineSheet(SalesReturnLine line, QWidget *parent = nullptr);
    void updateItem();

private:
    SalesReturnLine m_line;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QComboBox *m_rate = nullptr;
};

// The last day the return-date picker offers: 1 January 2030, but never
// less than five years after today, so today stays pickable.
QDate salesReturnLastPickableDay(QDate today);

} // namespace sorvik::sales

Q_DECLARE_METATYPE(sorvik::sales::SalesReturnLine)
