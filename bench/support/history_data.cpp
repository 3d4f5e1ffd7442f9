/*
 * Builds and caches the databases the benchmarks read: a shop with four years of documents, and a
 * copy of it with a signed-up owner. historyData() and signedInShop() look for a marker file in a
 * folder named after size and versions, and make the folder anew when it is missing. generate()
 * computes its rows from their index, without randomness, so the same size gives the same data.
 * makeSignedInShop() copies that database, adds pending payments and ties the company to a new
 * owner. Document amounts are reckoned in whole paise and become rupees only when stored.
 */
#include "support/history_data.h"

#include "backend/embedded/embedded_backend.h"
#include "backend/embedded/sqlite_database.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "backend/schema.h"
#include "core/documents/tax_shares.h"
#include "core/preferences.h"
#include "core/preferences_session_store.h"
#include "support/sales_data.h"

#include <QCoro/QCoroTask>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

#include <sqlite3.h>

namespace sorvik::bench {

using backend::embedded::SqliteDatabase;
using backend::embedded::SqlValue;

namespace {

// Passed to benchId() to keep apart rows with the same number in different tables. Line serves
// four line tables and Fund both the opening and the entries, so numbers must not repeat across
// those uses. A value put in the middle shifts the ones after it and so the generated ids;
// kGeneratorVersion then has to go up.
enum Kind {
    Company = 11,
    Party,
    Item,
    Batch,
    Bill,
    Payment,
    Purchase,
    Expense,
    Fund,
    Line,
    CreditNote,
    DebitNote
};

// Both days count: 2023 to 2026 is 1,461 days, as 2024 is a leap year.
const QDate kFirstDay(2023, 1, 1);
const QDate kLastDay(2026, 12, 31);

// Raised whenever generate() makes different data.
constexpr int kGeneratorVersion = 5;

// Keyed by size, generator and the schema's last step, so a cached history
// is never stale and a new schema step never runs inside a measurement.
QString folderFor(int invoices)
{
    // The environment variable wins over the built-in default. With schema version 12 and 20,000
    // invoices the folder is history-g5-s12-20000. constLast() needs at least one schema step.
    const QString root = qEnvironmentVariableIsSet("SORVIK_BENCH_DATA")
        ? qEnvironmentVariable("SORVIK_BENCH_DATA")
        : QStringLiteral(SORVIK_BENCH_DATA_DEFAULT);
    return QDir(root).filePath(QStringLiteral("history-g%1-s%2-%3")
                                   .arg(kGeneratorVersion)
                                   .arg(backend::schemaSteps().constLast().version)
                                   .arg(invoices));
}

// The n-th of `count` moments spread over the four years, local time.
QString momentOf(qint64 n, qint64 count)
{
    // `n` must lie in 0 to count - 1 to keep the day in range; with a count of zero the callers'
    // loops don't run, so nothing divides by it. The time moves 7 minutes per document and wraps
    // within 09:00 to 20:59. For n = 100 of 1,000 the day is 100 * 1461 / 1000 = 146, so
    // 2023-05-27, and 540 + 700 = 1,240 minutes make 20:40.
    const qint64 days = kFirstDay.daysTo(kLastDay) + 1;
    const QDate day = kFirstDay.addDays(n * days / count);
    const int minutes = 9 * 60 + int((n * 7) % (12 * 60));
    return QStringLiteral("%1T%2:%3:00.000")
        .arg(day.toString(Qt::ISODate))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Two to four lines per document (three on average), each on an item and
// one of its batches; `n` picks them, so a document's lines differ.
struct GeneratedLine
{
    qint64 item;
    // Twice the item plus 0 or 1, the numbering generate() gives an item's first two batches.
    qint64 batch;
    double quantity;
    qint64 pricePaise;
    // Price times quantity, before any discount or tax of the document.
    qint64 totalPaise;
};

// For n = 4 and a base of 5,000 the first of three lines is item 28 (given that many items), batch
// 56, 5 pieces at 5,000 + 28 * 100 = 7,800 paise, 39,000 in total. That price is the item's
// sale_price of 78.00 in generate(); each later line adds 25 paise more. The arguments alone
// decide the result, so a return with a bill's `n` and base gets that bill's goods.
QList<GeneratedLine> linesOf(qint64 n, qint64 basePaise)
{
    QList<GeneratedLine> lines;
    const int count = 2 + int(n % 3);
    for (int l = 0; l < count; ++l) {
        const qint64 item = (n * 7 + l * 1291) % kHistoryItems;
        const int quantity = 1 + int((n + l) % 5);
        const qint64 price = basePaise + (item % 50) * 100 + l * 25;
        lines.append({ item, item * 2 + (n + l) % 2, double(quantity), price, price * quantity });
    }
    return lines;
}

qint64 sumOf(const QList<GeneratedLine> &lines)
{
    qint64 paise = 0;
    for (const GeneratedLine &line : lines)
        paise += line.totalPaise;
    return paise;
}

// 18% on the subtotal, rounded to the paisa (half away from zero).
qint64 taxOf(qint64 subtotalPaise)
{
    // Adding 50 before the integer division rounds to the nearest: 10,025 paise give 180,450 + 50
    // = 180,500, so 1,805. This relies on a subtotal of zero or more, which holds here, as two
    // lines of at least 4,000 paise outweigh the 1,000 discount.
    return (subtotalPaise * 18 + 50) / 100;
}

double rupees(qint64 paise)
{
    return double(paise) / 100.0;
}

// The lines' shares of their document's taxable amount and tax, as a save
// keeps them (all lines at no GST of their own under an 18% bill tax).
QList<documents::TaxShare> sharesOf(const QList<GeneratedLine> &lines, qint64 totalPaise, qint64 taxPaise)
{
    // `totalPaise` includes the tax, while the lines go in at their price before discount. Callers
    // read the result by line index, so `shared` must keep the order of `lines`.
    QList<documents::ShareLine> shared;
    for (const GeneratedLine &line : lines)
        shared.append({ benchId(Item, line.item), Decimal(), Money::fromPaise(line.totalPaise) });
    return documents::taxShares(
        Money::fromPaise(totalPaise), Money::fromPaise(taxPaise), Decimal::fromInt(18), shared);
}

// Customer 0 is the shop's biggest: every fifth bill up to 20,000 of them;
// the others go round the customers.
qint64 customerOf(qint64 bill)
{
    // Bill 10 goes to party 0, bill 7 to party 14. With an even kHistoryParties the doubled number
    // stays even after the remainder, and even parties are the ones made as Customer.
    if (bill % 5 == 0 && bill / 5 < kBigCustomerBills)
        return 0;
    return (bill * 2) % kHistoryParties;
}

void generate(const QString &folder, int invoices)
{
    {
        // Opened only to create the tables; the scope ends it before SqliteDatabase opens the same
        // file.
        backend::embedded::EmbeddedBackend schema(folder); // the program's own schema
    }
    SqliteDatabase db(QDir(folder).filePath(QStringLiteral("sorvik.db")));
    // Set before BEGIN, because SQLite refuses to change it inside a transaction. Not waiting for
    // the disk, and one transaction for all the rows, keep the run short; an interrupted one
    // leaves no marker, so the folder is made again.
    db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    db.exec(QStringLiteral("BEGIN"));
    // A month before the first document, so companies, parties and items predate what refers to
    // them.
    const QString stamp = QStringLiteral("2022-12-01T10:00:00.000Z");
    const QString company = benchId(Company, 0);
    db.run(QStringLiteral("INSERT INTO companies (id, company_name, name, created_at) VALUES (?, ?, ?, ?)"),
        { company, QStringLiteral("Busy Shop"), QStringLiteral("Busy Shop"), stamp });
    db.run(QStringLiteral(
               "INSERT INTO company_fund_openings (id, company_id, opening_cash, opening_bank, created_at) "
               "VALUES (?, ?, ?, ?, ?)"),
        { benchId(Fund, 0), company, 50000.0, 200000.0, stamp });

    // Odd parties are suppliers, which the party numbers picked for purchases count on. Balances
    // lie between -500 and 1,499: party 1 gets 37 - 500 = -463.
    for (int p = 0; p < kHistoryParties; ++p) {
        db.run(QStringLiteral(
                   "INSERT INTO parties (id, company_id, party_name, party_type, phone_number, balance, "
                   "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { benchId(Party, p), company, QStringLiteral("Party %1 Traders").arg(p, 4, 10, QLatin1Char('0')),
                p % 2 ? QStringLiteral("Supplier") : QStringLiteral("Customer"),
                QStringLiteral("98%1").arg(p, 8, 10, QLatin1Char('0')), double((p * 37) % 2000) - 500.0,
                stamp });
    }
    // Every seventh item, item 0 included, gets an empty SqlValue for its purchase price.
    for (int i = 0; i < kHistoryItems; ++i) {
        db.run(
            QStringLiteral("INSERT INTO items (id, company_id, name, category, sale_price, purchase_price, "
                           "current_stock, unit, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { benchId(Item, i), company, QStringLiteral("Product %1").arg(i, 4, 10, QLatin1Char('0')),
                QStringLiteral("General"), 50.0 + i % 50, i % 7 ? SqlValue(40.0 + i % 40) : SqlValue(),
                double(i % 300), QStringLiteral("Pcs"), stamp });
        // Batch b of item i has number i * 2 + b, as linesOf() expects. Expiry falls in 2027 to
        // 2029, after the last document: for item 3, batch 1, the year is 27 + 4 % 3 = 28 and the
        // month 1 + 16 % 12 = 5, so 2028-05-01.
        for (int b = 0; b < 2; ++b) {
            db.run(QStringLiteral("INSERT INTO batches (id, company_id, item_id, batch_no, mrp, sale_price, "
                                  "purchase_price, batch_stock, expiry_date, created_at) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { benchId(Batch, qint64(i) * 2 + b), company, benchId(Item, i),
                    QStringLiteral("B%1-%2").arg(i).arg(b), 60.0, 50.0, 40.0, double(i % 150),
                    QStringLiteral("20%1-%2-01T00:00:00.000")
                        .arg(27 + (i + b) % 3)
                        .arg(1 + (i * 5 + b) % 12, 2, 10, QLatin1Char('0')),
                    stamp });
        }
    }
    // Item 0 as a medicine bought batch after batch: 1,000 batches, its
    // stock their sum.
    for (int b = 2; b < kManyBatches; ++b) {
        // Starts at b = 2 because item 0 already has two batches. The numbers begin at 2 *
        // kHistoryItems + 2, past those of the loop above, and linesOf() never picks them.
        db.run(QStringLiteral("INSERT INTO batches (id, company_id, item_id, batch_no, mrp, sale_price, "
                              "purchase_price, batch_stock, expiry_date, created_at) VALUES (?, ?, ?, ?, ?, "
                              "?, ?, ?, ?, ?)"),
            { benchId(Batch, qint64(kHistoryItems) * 2 + b), company, benchId(Item, 0),
                QStringLiteral("M%1").arg(b), 60.0, 50.0, 40.0, 1.0,
                QStringLiteral("2028-06-01T00:00:00.000"), stamp });
    }
    // Item 0's first two batches hold 0 % 150 = 0 pieces and the others one each, so the sum is
    // kManyBatches - 2. It replaces the 0 written with the item.
    db.run(QStringLiteral("UPDATE items SET current_stock = ? WHERE id = ?"),
        { double(kManyBatches - 2), benchId(Item, 0) });
    // The lines' company and date are the database's to fill from their document.
    qint64 lineNumber = 0;
    for (qint64 n = 0; n < invoices; ++n) {
        const QString when = momentOf(n, invoices);
        const QList<GeneratedLine> lines = linesOf(n, 5000);
        // One bill in seven with a discount; the bill tax on what is left.
        const qint64 discount = n % 7 == 3 ? 1000 : 0;
        // A line sum of 30,000 paise less 1,000 leaves 29,000; the tax is 5,220 and the bill is
        // stored as 342.20. Tax, total and shares must start from this same value to agree.
        const qint64 taxable = sumOf(lines) - discount;
        db.run(QStringLiteral(
                   "INSERT INTO sale_bills (id, company_id, party_id, bill_number, bill_date, total_amount, "
                   "tax_amount, tax_percentage, discount_amount, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?)"),
            { benchId(Bill, n), company, benchId(Party, customerOf(n)), QStringLiteral("INV-%1").arg(n + 1),
                when, rupees(taxable + taxOf(taxable)), rupees(taxOf(taxable)), 18.0, rupees(discount),
                when + QLatin1Char('Z') });
        const QList<documents::TaxShare> shares = sharesOf(lines, taxable + taxOf(taxable), taxOf(taxable));
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const GeneratedLine &line = lines.at(l);
            // tax_rate is 0 because the 18% is charged on the bill; charged_rate keeps that rate
            // for the line. total_price is the line before discount and tax.
            db.run(
                QStringLiteral("INSERT INTO sale_bill_items (id, sale_bill_id, item_id, batch_id, quantity, "
                               "free_quantity, sale_price, tax_rate, total_price, created_at, taxable_share, "
                               "tax_share, charged_rate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { benchId(Line, lineNumber++), benchId(Bill, n), benchId(Item, line.item),
                    benchId(Batch, line.batch), line.quantity, 0.0, rupees(line.pricePaise), 0.0,
                    rupees(line.totalPaise), when + QLatin1Char('Z'), shares.at(l).taxable.toStored(),
                    shares.at(l).tax.toStored(), 18.0 });
        }
    }
    // One credit note per forty bills. Note n carries bill n's goods, since linesOf() gets the
    // same arguments, but without a discount and with a date and party worked out on their own.
    const qint64 creditNotes = invoices / 40;
    for (qint64 n = 0; n < creditNotes; ++n) {
        const QString when = momentOf(n, creditNotes);
        const QList<GeneratedLine> lines = linesOf(n, 5000);
        const qint64 subtotal = sumOf(lines);
        db.run(QStringLiteral(
                   "INSERT INTO sales_returns (id, company_id, return_number, party_id, return_date, "
                   "total_amount, sub_total, tax_amount, tax_percentage, discount_amount, created_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { benchId(CreditNote, n), company, QStringLiteral("CN-%1").arg(n + 1),
                benchId(Party, (n * 4) % kHistoryParties), when, rupees(subtotal + taxOf(subtotal)),
                rupees(subtotal), rupees(taxOf(subtotal)), 18.0, 0.0, when + QLatin1Char('Z') });
        const QList<documents::TaxShare> shares
            = sharesOf(lines, subtotal + taxOf(subtotal), taxOf(subtotal));
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const GeneratedLine &line = lines.at(l);
            db.run(
                QStringLiteral("INSERT INTO sales_return_items (id, return_id, item_id, batch_id, quantity, "
                               "sale_price, tax_rate, tax_amount, total_amount, created_at, taxable_share, "
                               "tax_share, charged_rate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { benchId(Line, lineNumber++), benchId(CreditNote, n), benchId(Item, line.item),
                    benchId(Batch, line.batch), line.quantity, rupees(line.pricePaise), 0.0, 0.0,
                    rupees(line.totalPaise), when + QLatin1Char('Z'), shares.at(l).taxable.toStored(),
                    shares.at(l).tax.toStored(), 18.0 });
        }
    }
    const qint64 payments = invoices / 4;
    for (qint64 n = 0; n < payments; ++n) {
        const QString when = momentOf(n, payments);
        // A multiple of 50 is also even, so `cash` has to leave it out. Of n = 0 to 99, 2 are
        // pending bank transfers, 48 are cash and 50 are completed bank transfers.
        const bool pending = n % 50 == 0;
        const bool cash = n % 2 == 0 && !pending;
        const QString mode = cash ? QStringLiteral("Cash") : QStringLiteral("Bank Transfer");
        const QString status = pending ? QStringLiteral("Pending") : QStringLiteral("Completed");
        const double amount = 500.0 + double(n % 300);
        db.run(
            QStringLiteral(
                "INSERT INTO party_payments (id, company_id, party_id, amount, payment_type, payment_date, "
                "payment_mode, payment_method, mode, payment_status, transfer_status, status, created_at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { benchId(Payment, n), company, benchId(Party, (n * 2) % kHistoryParties), amount,
                QStringLiteral("Payment In"), when, mode, mode, mode, status, status, status,
                when + QLatin1Char('Z') });
        // Pending money has not reached cash or bank, so it makes no fund entry.
        if (pending)
            continue;
        // Number 0 went to the fund opening, hence 1 + n. Skipped pending payments leave gaps in
        // the numbers.
        db.run(QStringLiteral(
                   "INSERT INTO company_fund_entries (id, company_id, source_type, source_id, type, account, "
                   "amount, source, note, payment_mode, payment_status, created_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { benchId(Fund, 1 + n), company, QStringLiteral("party_payment"), benchId(Payment, n),
                QStringLiteral("in"), cash ? QStringLiteral("cash") : QStringLiteral("bank"), amount,
                QStringLiteral("Party: Party Traders"), QString(), mode, status, when });
    }
    const qint64 purchases = invoices / 10;
    // Purchases go to odd parties when kHistoryParties is even. Their bill_date is cut to ten
    // characters, such as 2023-05-27, so it holds no time, unlike the dates of the other
    // documents.
    for (qint64 n = 0; n < purchases; ++n) {
        const QList<GeneratedLine> lines = linesOf(n, 4000);
        const qint64 subtotal = sumOf(lines);
        db.run(QStringLiteral("INSERT INTO purchase_bills (id, company_id, party_id, bill_number, bill_date, "
                              "total_amount, tax_amount, tax_percentage, discount_amount, created_at) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { benchId(Purchase, n), company, benchId(Party, (n * 2 + 1) % kHistoryParties),
                QStringLiteral("P-%1").arg(n + 1), momentOf(n, purchases).left(10),
                rupees(subtotal + taxOf(subtotal)), rupees(taxOf(subtotal)), 18.0, 0.0, stamp });
        for (const GeneratedLine &line : lines) {
            // line.batch % 2 gives back the batch's place within its item, so the text equals the
            // batch_no stored with the batch: batch 57 is B28-1. These lines are given their
            // company here, unlike those of the other three line tables.
            db.run(
                QStringLiteral(
                    "INSERT INTO purchase_bill_items (id, company_id, purchase_bill_id, item_id, batch_id, "
                    "batch_no, quantity, free_quantity, purchase_price, tax_rate, total_price, created_at) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { benchId(Line, lineNumber++), company, benchId(Purchase, n), benchId(Item, line.item),
                    benchId(Batch, line.batch), QStringLiteral("B%1-%2").arg(line.item).arg(line.batch % 2),
                    line.quantity, 0.0, rupees(line.pricePaise), 0.0, rupees(line.totalPaise), stamp });
        }
    }
    // One debit note per hundred invoices, with the goods of purchase n, as `n` and the base are
    // the same. Purchases are one per ten, so that purchase exists.
    const qint64 debitNotes = invoices / 100;
    for (qint64 n = 0; n < debitNotes; ++n) {
        const QString when = momentOf(n, debitNotes);
        const QList<GeneratedLine> lines = linesOf(n, 4000);
        const qint64 subtotal = sumOf(lines);
        db.run(QStringLiteral(
                   "INSERT INTO purchase_returns (id, company_id, return_number, party_id, return_date, "
                   "total_amount, sub_total, tax_amount, tax_percentage, discount_amount, created_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { benchId(DebitNote, n), company, QStringLiteral("DN-%1").arg(n + 1),
                benchId(Party, (n * 4 + 1) % kHistoryParties), when, rupees(subtotal + taxOf(subtotal)),
                rupees(subtotal), rupees(taxOf(subtotal)), 18.0, 0.0, when + QLatin1Char('Z') });
        for (const GeneratedLine &line : lines) {
            db.run(QStringLiteral(
                       "INSERT INTO purchase_return_items (id, return_id, item_id, batch_id, quantity, "
                       "purchase_price, tax_rate, tax_amount, total_amount, created_at) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { benchId(Line, lineNumber++), benchId(DebitNote, n), benchId(Item, line.item),
                    benchId(Batch, line.batch), line.quantity, rupees(line.pricePaise), 0.0, 0.0,
                    rupees(line.totalPaise), when + QLatin1Char('Z') });
        }
    }
    const qint64 expenses = invoices / 20;
    for (qint64 n = 0; n < expenses; ++n) {
        const QString when = momentOf(n, expenses);
        db.run(QStringLiteral(
                   "INSERT INTO expenses (id, company_id, category, amount, expense_date, payment_mode, "
                   "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { benchId(Expense, n), company, QStringLiteral("Rent"), 300.0, when, QStringLiteral("Cash"),
                stamp });
        // The expense leaves cash at once. Its entry's number starts at 10,000,000, clear of the
        // payments' 1 + n while there are fewer than 40,000,000 invoices.
        db.run(QStringLiteral(
                   "INSERT INTO company_fund_entries (id, company_id, source_type, source_id, type, account, "
                   "amount, source, payment_mode, category, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?)"),
            { benchId(Fund, 10'000'000 + n), company, QStringLiteral("expense"), benchId(Expense, n),
                QStringLiteral("out"), QStringLiteral("cash"), 300.0, QStringLiteral("Expense: Rent"),
                QStringLiteral("Cash"), QStringLiteral("Rent"), when });
    }
    // What the program's save keeps on each invoice and credit note: its
    // goods at their batches' prices, rounded once per document.
    db.exec(QStringLiteral(
        "UPDATE sale_bills SET cost_amount = coalesce((SELECT round(round(sum((coalesce(l.quantity, 0) + "
        "coalesce(l.free_quantity, 0)) * coalesce(b.purchase_price, 0)) * 100, 4)) / 100.0 FROM "
        "sale_bill_items "
        "AS l JOIN batches AS b ON b.id = l.batch_id WHERE l.sale_bill_id = sale_bills.id), 0)"));
    // Needs the lines and batches in place, like the update above. Rounding to four places first
    // removes binary noise: 1.005 * 100 is 100.49999999999999 as a double, becomes 100.5, then
    // 101, so 1.01. The outer coalesce gives 0 when no line has a batch.
    db.exec(QStringLiteral(
        "UPDATE sales_returns SET cost_amount = coalesce((SELECT round(round(sum(coalesce(l.quantity, 0) * "
        "coalesce(b.purchase_price, 0)) * 100, 4)) / 100.0 FROM sales_return_items AS l JOIN batches AS b ON "
        "b.id = l.batch_id WHERE l.return_id = sales_returns.id), 0)"));
    db.exec(QStringLiteral("COMMIT"));
}

// Raised whenever signedInShop() makes a different copy.
constexpr int kShopVersion = 1;

// A page-by-page copy of the history's file, whatever its WAL holds.
void copyDatabase(const QString &from, const QString &to)
{
    sqlite3 *source = nullptr;
    sqlite3 *target = nullptr;
    if (sqlite3_open_v2(from.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_open(to.toUtf8().constData(), &target) != SQLITE_OK)
        qFatal("cannot open %s or %s", qPrintable(from), qPrintable(to));
    // A step of -1 copies all the pages in one call and returns SQLITE_DONE at the end. A backup's
    // errors are kept on the target connection, hence sqlite3_errmsg(target).
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE)
        qFatal("cannot copy %s: %s", qPrintable(from), sqlite3_errmsg(target));
    // Comes before the closes, because sqlite3_close() refuses a connection with an unfinished
    // backup.
    sqlite3_backup_finish(backup);
    sqlite3_close(target);
    sqlite3_close(source);
}

// Gives the new user's id. `auth` is held by reference and must live until the task is done;
// makeSignedInShop() waits for it in the same scope.
QCoro::Task<QString> signUpOwner(backend::EmbeddedAuth &auth)
{
    auto signingUp = auth.signUp(QString::fromLatin1(kShopOwnerEmail), QStringLiteral("busy-shop-owner-1"));
    const auto session = co_await signingUp;
    if (!session)
        qFatal("the shop's owner could not sign up");
    co_return session->user.id;
}

void makeSignedInShop(const QString &folder, int invoices)
{
    // Needed because sqlite3_open() creates a missing file but not its folder.
    QDir().mkpath(folder);
    const QString database = QDir(folder).filePath(QStringLiteral("sorvik.db"));
    copyDatabase(QDir(folderFor(invoices)).filePath(QStringLiteral("sorvik.db")), database);
    const QString company = benchId(Company, 0);
    {
        // Pending transfers up to one per forty invoices; the database keeps
        // their counts and sums as the program's own writes do.
        SqliteDatabase db(database);
        db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        db.exec(QStringLiteral("BEGIN"));
        // generate() used payment numbers up to invoices / 4 - 1, so these go on from there. One
        // in fifty of those is pending already, which is invoices / 200: for 20,000 invoices 100
        // are there, and 500 - 100 = 400 are added. Being pending, they get no fund entry either.
        const qint64 first = invoices / 4;
        const qint64 extra = invoices / 40 - invoices / 200;
        for (qint64 n = 0; n < extra; ++n) {
            const QString when = momentOf(n, extra);
            const QString mode = QStringLiteral("Bank Transfer");
            const QString status = QStringLiteral("Pending");
            db.run(QStringLiteral(
                       "INSERT INTO party_payments (id, company_id, party_id, amount, payment_type, "
                       "payment_date, payment_mode, payment_method, mode, payment_status, transfer_status, "
                       "status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { benchId(Payment, first + n), company, benchId(Party, (n * 2) % kHistoryParties),
                    700.0 + double(n % 100), QStringLiteral("Payment In"), when, mode, mode, mode, status,
                    status, status, when + QLatin1Char('Z') });
        }
        db.exec(QStringLiteral("COMMIT"));
    }
    QString owner;
    {
        // Declared first so that it goes last: the session store is built on *preferences, and
        // this pointer keeps the object alive after setInstance(nullptr) until `auth` and `client`
        // are gone.
        auto preferences
            = std::make_shared<Preferences>(QDir(folder).filePath(QStringLiteral("preferences.json")));
        Preferences::setInstance(preferences);
        backend::embedded::EmbeddedBackend client(folder);
        backend::EmbeddedAuthOptions options;
        options.dataDir = folder;
        backend::EmbeddedAuth auth(options, std::make_shared<PreferencesSessionStore>(*preferences));
        owner = QCoro::waitFor(signUpOwner(auth));
        // The company the program opens by itself.
        preferences->setString(QStringLiteral("last_company_id_") + owner, company);
        Preferences::setInstance(nullptr);
    }
    // The owner's id exists only after the sign-up, so the company, inserted without a user_id, is
    // tied to it last, once the client is closed.
    SqliteDatabase db(database);
    db.run(QStringLiteral("UPDATE companies SET user_id = ? WHERE id = ?"), { owner, company });
}

} // namespace

HistoryData historyData(int invoices)
{
    const QString folder = folderFor(invoices);
    const QString marker = QDir(folder).filePath(QStringLiteral("complete"));
    // The marker is written last, so a folder without it is an unfinished run and is removed
    // before starting over. When it is there the contents are not looked at, which is why changed
    // data needs a raised version.
    if (!QFile::exists(marker)) {
        QDir(folder).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        std::fprintf(
            stderr, "Generating a history of %d invoices into %s ...\n", invoices, qPrintable(folder));
        generate(folder, invoices);
        QFile done(marker);
        if (!done.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(marker));
        std::fprintf(stderr, "... done in %.1f s\n", double(timer.elapsed()) / 1000.0);
    }
    return HistoryData { folder, benchId(Company, 0) };
}

HistoryData signedInShop(int invoices)
{
    // Makes the source history first if it is not there yet, as the shop is copied from it.
    historyData(invoices);
    // absolutePath() puts a slash before the folder name even under a relative root, for the
    // replacement to find. history-g5-s12-20000 becomes shop1-g5-s12-20000; the history's versions
    // stay in the name, so a new history also leads to a new shop.
    const QString folder
        = QDir(folderFor(invoices))
              .absolutePath()
              .replace(QStringLiteral("/history-"), QStringLiteral("/shop%1-").arg(kShopVersion));
    const QString marker = QDir(folder).filePath(QStringLiteral("complete"));
    if (!QFile::exists(marker)) {
        QDir(folder).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        std::fprintf(
            stderr, "Making the signed-in shop of %d invoices in %s ...\n", invoices, qPrintable(folder));
        makeSignedInShop(folder, invoices);
        QFile done(marker);
        if (!done.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(marker));
        std::fprintf(stderr, "... done in %.1f s\n", double(timer.elapsed()) / 1000.0);
    }
    // The company keeps the id it has in the history, since its row came over with the copy.
    return HistoryData { folder, benchId(Company, 0) };
}

} // namespace sorvik::bench
