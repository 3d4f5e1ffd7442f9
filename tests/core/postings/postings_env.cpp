/*
 * Builds invoice and credit note drafts for the posting tests and reads back what the saves left
 * in the database. A draft starts from lines, gets its number either proposed or read from the
 * stored document, and is then handed to a save by the test. Snapshots of the tables, or of the
 * stock and balance columns alone, are taken before and after and compared.
 */
#include "postings_env.h"

namespace sorvik::test {

using backend::Record;
using backend::Records;

namespace {

// Numbers are unique within a company and kind: a new document takes the
// first free one after "<prefix>-1", as an editor's untouched proposal does;
// an edit keeps the number it has.
void numberDraft(QString &number, std::optional<documents::ProposedNumber> &proposed, const QString &prefix,
    const QString &table, const QString &column, const std::optional<QString> &id)
{
    // Without an id the draft carries "INV-1" or "CR-1" both as its number and as the proposal.
    // With one, the proposal stays unset and the stored row must already exist, as its number is
    // read from there.
    if (!id) {
        number = prefix + QStringLiteral("-1");
        proposed = documents::ProposedNumber { number, prefix };
        return;
    }
    const Record stored
        = await(backend::backend().from(table).select(column).eq(QStringLiteral("id"), *id).single());
    number = stored.value(column).toString();
}

} // namespace

sales::SaleItemRow invoiceLine(
    const QString &item, const QString &batch, double qty, double free, double price, double gst)
{
    sales::SaleItemRow row;
    row.itemId = item;
    row.itemName = QStringLiteral("Item");
    // An empty batch leaves the field unset, which is how a line without a batch is told apart.
    if (!batch.isEmpty())
        row.batchId = batch;
    row.quantity = Decimal::fromStored(qty);
    row.freeQuantity = Decimal::fromStored(free);
    row.salePrice = Decimal::fromStored(price);
    // Only the paid quantity counts towards the total; free goods add nothing to it.
    row.totalPrice = documents::lineTotal(row.quantity, row.salePrice);
    row.gstRate = Decimal::fromStored(gst);
    return row;
}

sales::SaleBillDraft invoiceDraft(const SalesFixture &f, const QString &customer,
    const sales::SaleItemRows &lines, std::optional<QString> saleId)
{
    sales::SaleBillDraft d;
    d.saleId = std::move(saleId);
    d.companyId = f.company;
    d.customer = records::Party { .id = customer, .partyName = QStringLiteral("Customer") };
    // The id has been moved into the draft by now, so the number is looked up through d.saleId and
    // not through the parameter.
    numberDraft(d.billNumber, d.proposedNumber, QStringLiteral("INV"), QStringLiteral("sale_bills"),
        QStringLiteral("bill_number"), d.saleId);
    d.billDate = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    d.lines = lines;
    return d;
}

sales::SalesReturnDraft creditNoteDraft(
    const QString &customer, const QList<sales::SalesReturnLine> &lines, std::optional<QString> returnId)
{
    sales::SalesReturnDraft d;
    d.returnId = std::move(returnId);
    numberDraft(d.returnNumber, d.proposedNumber, QStringLiteral("CR"), QStringLiteral("sales_returns"),
        QStringLiteral("return_number"), d.returnId);
    d.customer = records::Party::fromRecord(QJsonObject { { QStringLiteral("id"), customer } });
    d.returnDate = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    d.lines = lines;
    return d;
}

// Reads whole rows, so a change in any column shows. Ordering by id makes two snapshots with the
// same rows equal, whatever order the store would return them in. A table missing from this list
// is not compared by the tests.
StoredState storedState(SalesFixture &f)
{
    StoredState state;
    for (const char *table :
        { "items", "batches", "parties", "sale_bills", "sale_bill_items", "sales_returns",
            "sales_return_items", "purchase_bills", "purchase_bill_items", "purchase_returns",
            "purchase_return_items", "party_payments", "company_fund_entries", "expenses" }) {
        const QString name = QString::fromLatin1(table);
        state.insert(
            name, f.rows(f.real->from(name).select(QStringLiteral("*")).order(QStringLiteral("id"))));
    }
    return state;
}

QMap<QString, QJsonValue> figures(SalesFixture &f)
{
    const StoredState state = storedState(f);
    QMap<QString, QJsonValue> result;
    const QList<std::pair<QString, QString>> columns { { QStringLiteral("items"),
                                                           QStringLiteral("current_stock") },
        { QStringLiteral("batches"), QStringLiteral("batch_stock") },
        { QStringLiteral("parties"), QStringLiteral("balance") } };
    // The table name is part of the key, which keeps rows of different tables apart even with
    // equal ids. The values stay JSON values so that they can be compared exactly.
    for (const auto &[table, column] : columns) {
        for (const Record &row : state.value(table))
            result.insert(
                table + QLatin1Char('/') + row.value(QStringLiteral("id")).toString(), row.value(column));
    }
    return result;
}

} // namespace sorvik::test
