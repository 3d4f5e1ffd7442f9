/*
 * Fills a test company with a fixed set of parties, items, batches, payments and bills, and
 * returns the ids by which scenes and tests find them again. Parties are made first, because
 * payments and bills carry their ids. Parties, items and batches go through the fixture's own
 * helpers, while payments and bills are inserted as plain records.
 */
#include "picture_company.h"

#include "backend/schema/text_lengths.h"

#include <QDate>

#include <tuple>

namespace sorvik::test {

PictureCompany seedPictureCompany(SalesFixture &company)
{
    PictureCompany made;
    made.asha = company.addCustomer(QStringLiteral("Asha Traders"), 1500);
    // The phrase has 76 letters with its last space, so four of them give 304, which left() cuts
    // to kNameLength. A limit above 304 would need more repeats to be reached.
    made.longSupplier = company.addCustomer(
        QStringLiteral("Sri Lakshmi Venkateswara Pharmaceutical Distributors and Surgical Suppliers ")
            .repeated(4)
            .left(int(backend::schema::kNameLength)),
        -2400, QStringLiteral("Supplier"));
    made.ravi
        = company.addCustomer(QStringLiteral("Ravi Medical Agencies"), -800, QStringLiteral("Supplier"));
    made.item = company.addItem(QStringLiteral("Paracetamol 500 mg Strip of 10"), 0);
    company.addBatch(made.item, QStringLiteral("PCM-2612"), 40, 25);
    company.addBatch(made.item, QStringLiteral("PCM-2701"), 0, 25);
    // "LOT-" takes four characters and nines fill the rest, so the number is exactly kNumberLength
    // long: with a limit of 50, 46 nines.
    company.addBatch(made.item,
        QStringLiteral("LOT-").append(QString(int(backend::schema::kNumberLength) - 4, QLatin1Char('9'))), 12,
        24);
    made.longNamed = company.addItem(kLongProductName, 0);
    company.addBatch(made.longNamed, QStringLiteral("LP-01"), 32, 45);

    // Read once, so the payments and bills all share one date even when midnight passes during the
    // seeding.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QList<std::tuple<QString, QString, double, QString, QString, QString>> payments {
        { made.asha, "Payment In", 1200.5, "Cash", "Completed", "part payment for INV-12" },
        { made.ravi, "Payment Out", 5000, "Bank", "Pending", "" },
        { made.longSupplier, "Payment Out", 380, "Cheque", "Completed", "cheque 004512" },
        { made.asha, "Payment In", 750, "UPI", "Completed", "" },
    };
    int receipt = 0;
    // Mode and status are each written under two keys with the same value. The receipts run from
    // RCP-1 to RCP-4 in list order.
    for (const auto &[party, type, amount, mode, status, note] : payments)
        company.insert(QStringLiteral("party_payments"),
            backend::Record { { "company_id", company.company }, { "party_id", party },
                { "payment_type", type }, { "amount", amount }, { "payment_mode", mode }, { "mode", mode },
                { "payment_status", status }, { "status", status }, { "note", note },
                { "receipt_number", QStringLiteral("RCP-%1").arg(++receipt) },
                { "payment_date", today + QStringLiteral("T10:30:00.000") } });

    // Bills of this month, so lists and reports show their rows and totals.
    const QList<std::tuple<QString, QString, QString, double>> bills {
        { "sale_bills", made.asha, "INV-101", 18450.75 },
        { "sale_bills", made.asha, "INV-102", 2360 },
        { "sale_bills", made.longSupplier, "INV-103", 940.5 },
        { "purchase_bills", made.ravi, "PB-7781", 12890 },
        { "purchase_bills", made.longSupplier, "PB-7782", 30512.4 },
    };
    // The sale bills add up to 21751.25 and the purchase bills to 43402.40, which helps when
    // checking totals in a picture.
    for (const auto &[table, party, number, total] : bills)
        company.insert(table,
            backend::Record { { "company_id", company.company }, { "party_id", party },
                { "bill_number", number }, { "total_amount", total },
                { "bill_date", today + QStringLiteral("T11:00:00.000") } });
    return made;
}

} // namespace sorvik::test
