#pragma once

#include "core/records/party.h"
#include "features/sales/common/sale_item_row.h"

#include <QDateTime>
#include <QJsonObject>

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik::sales {

// A stored invoice as the editor takes it over.
struct StoredSaleBill
{
    // The embedded party (its id and name); none for a walk-in bill or a
    // party no longer stored.
    std::optional<records::Party> customer;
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
    // The invoice and its lines.
    static QCoro::Task<StoredSaleBill> loadBill(QString saleId);

    static StoredSaleBill billFromRows(
        const QJsonObject &bill, const QList<QJsonObject> &lines, const QDateTime &now);
    static SaleItemRow rowFromStoredLine(const QJsonObject &line);
};

} // namespace sorvik::sales
