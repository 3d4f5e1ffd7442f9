#pragma once

#include "features/sales/common/sale_item_row.h"

#include <QDateTime>
#include <QJsonObject>

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik::sales {

// A stored invoice as the editor takes it over.
struct StoredSaleBill
{
    std::optional<QJsonObject> customer; // id and party_name of the embedded party
    QString billNumber;
    QDateTime billDate;
    Money discount;
    Decimal billTaxPercent; // percent
    QString notes;
    SaleItemRows lines;
};

// The invoice editor's reads. Each throws BackendError on failure.
class SaleEditorLoader
{
public:
    // The company's customers (id, party_name, balance), Z before A.
    static QCoro::Task<QList<QJsonObject>> fetchCustomers(std::optional<QString> companyId);
    // The invoice and its lines.
    static QCoro::Task<StoredSaleBill> loadBill(QString saleId);

    static StoredSaleBill billFromRows(
        const QJsonObject &bill, const QList<QJsonObject> &lines, const QDateTime &now);
    static SaleItemRow rowFromStoredLine(const QJsonObject &line);
};

} // namespace sorvik::sales
