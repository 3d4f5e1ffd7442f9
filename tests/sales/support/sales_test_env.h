/*
 * Inserts ready-made sales rows for one company, so that a test can set up a customer, stock and
 * bills in a few lines. Each helper returns the new row's id, which links the next row: an item id
 * goes into a batch, and a bill id into its lines. The bill helpers only write rows, without
 * moving stock or balances, so a test states the figures it wants to start from.
 */
#pragma once

#include "shared/desktop/session/app_globals.h"
#include "support/await.h"
#include "support/company_fixture.h"

#include <QJsonObject>
#include <QTest>

namespace sorvik::test {

// The company fixture with the rows the sales list tests start from.
struct SalesTestEnv : CompanyFixture
{
    SalesTestEnv()
        : CompanyFixture({ .name = QStringLiteral("Asha Medicals") })
    {
    }

    QString customer(const QString &name, double balance)
    {
        return insert(QStringLiteral("parties"),
            { { QStringLiteral("company_id"), companyId() }, { QStringLiteral("party_name"), name },
                { QStringLiteral("party_type"), QStringLiteral("Customer") },
                { QStringLiteral("balance"), balance } });
    }

    QString item(const QString &name, double stock = 0)
    {
        return insert(QStringLiteral("items"),
            { { QStringLiteral("company_id"), companyId() }, { QStringLiteral("name"), name },
                { QStringLiteral("hsn_code"), QStringLiteral("3004") },
                { QStringLiteral("current_stock"), stock } });
    }

    // The fixed values show up in expectations elsewhere: mrp 60 is read back on detail lines, and
    // the expiry date there becomes "08/27".
    QString batch(const QString &itemId, const QString &batchNo, double stock, double salePrice = 50)
    {
        const QString id = insert(QStringLiteral("batches"),
            { { QStringLiteral("company_id"), companyId() }, { QStringLiteral("item_id"), itemId },
                { QStringLiteral("batch_no"), batchNo }, { QStringLiteral("batch_stock"), stock },
                { QStringLiteral("mrp"), 60.0 }, { QStringLiteral("sale_price"), salePrice },
                { QStringLiteral("expiry_date"), QStringLiteral("2027-08-01T00:00:00.000") } });
        // Sets the item's stock to the sum of its batches, replacing the figure given to item():
        // batches of 3 and 7 make 10 even if the item began at 0.
        holdSumOfBatches(itemId);
        return id;
    }

    QString sale(const QString &number, const QString &billDate, double total, const QString &partyId = {})
    {
        backend::Record values { { QStringLiteral("company_id"), companyId() },
            { QStringLiteral("bill_number"), number }, { QStringLiteral("bill_date"), billDate },
            { QStringLiteral("total_amount"), total }, { QStringLiteral("tax_amount"), 0.0 },
            { QStringLiteral("discount_amount"), 0.0 } };
        // A cash sale leaves the column out, since an empty string would be stored as a party id
        // that matches no row.
        if (!partyId.isEmpty())
            values.insert(QStringLiteral("party_id"), partyId);
        return insert(QStringLiteral("sale_bills"), values);
    }

    backend::Record saleRow(const QString &id) { return row(QStringLiteral("sale_bills"), id); }

    // The total covers paid units only and leaves tax out: 5 paid and 1 free at 50 give 250. It
    // isn't added to the bill's own total_amount.
    QString saleLine(const QString &saleId, const QString &itemId, const QString &batchId, double quantity,
        double free, double price)
    {
        return insert(QStringLiteral("sale_bill_items"),
            { { QStringLiteral("sale_bill_id"), saleId }, { QStringLiteral("item_id"), itemId },
                { QStringLiteral("batch_id"), batchId }, { QStringLiteral("quantity"), quantity },
                { QStringLiteral("free_quantity"), free }, { QStringLiteral("sale_price"), price },
                { QStringLiteral("tax_rate"), 12.0 }, { QStringLiteral("total_price"), quantity * price } });
    }
};

// One column of each row, as text: the order a list shows its documents in.
inline QStringList numbersOf(const backend::Records &rows, const QString &column)
{
    QStringList numbers;
    // A row without the column still adds an empty string, so positions stay in step with the
    // rows.
    for (const backend::Record &row : rows)
        numbers << row.value(column).toString();
    return numbers;
}

} // namespace sorvik::test
