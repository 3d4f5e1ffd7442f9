/*
 * Fills a SQLite database with invoices computed from loop counters alone, so the same shape
 * yields the same rows on every run. salesData derives a folder from the shape, generates into it
 * only when its marker file is absent, and returns the folder with the first company's id.
 * generate relies on benchId giving the same id for the same kind and number: parents and children
 * are linked by computing the id again, never by querying.
 */
#include "support/sales_data.h"

#include "backend/embedded/embedded_backend.h"
#include "backend/embedded/sqlite_database.h"
#include "support/bench_schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace sorvik::bench {

using backend::embedded::SqliteDatabase;
using backend::embedded::SqlValue;

namespace {

// The values become part of every id, so reordering them changes the ids that later runs compute
// and breaks the match with folders already cached. They run from 1 to 6.
enum Kind { Company = 1, Party, Item, Batch, Bill, Line };

// Each field of the shape and the schema tag go into the name, so a change to any of them leads to
// a fresh folder. The tag is the last argument and fills %9, which stands right after the prefix.
QString folderFor(const SalesDataShape &shape)
{
    const QString root = qEnvironmentVariableIsSet("SORVIK_BENCH_DATA")
        ? qEnvironmentVariable("SORVIK_BENCH_DATA")
        : QDir::temp().filePath(QStringLiteral("sorvik-bench"));
    return QDir(root).filePath(QStringLiteral("sales-%9-%1x%2-p%3-i%4-b%5-l%6-%7-%8")
                                   .arg(shape.companies)
                                   .arg(shape.invoicesPerCompany)
                                   .arg(shape.parties)
                                   .arg(shape.items)
                                   .arg(shape.batchesPerItem)
                                   .arg(shape.linesPerInvoice)
                                   .arg(shape.firstDay.toString(Qt::ISODate))
                                   .arg(shape.years)
                                   .arg(benchSchemaTag()));
}

void generate(const QString &folder, const SalesDataShape &shape)
{
    // The backend lays out the schema; the rows go in directly, in one
    // transaction with prepared statements.
    {
        // The inner scope destroys this backend before the direct connection below opens the same
        // file.
        backend::embedded::EmbeddedBackend schema(folder, benchSchemaSteps());
    }
    SqliteDatabase db(QDir(folder).filePath(QStringLiteral("sorvik.db")));
    // Leaves out the waits for the disk. It must come before BEGIN, as SQLite does not change this
    // setting inside a transaction. A run cut short costs nothing, because the marker is not
    // written yet.
    db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    db.exec(QStringLiteral("BEGIN"));

    const QString stamp = QStringLiteral("2021-12-01T10:00:00.000Z");
    // The default shape gives 1,461 days: four years from 2022-01-01, one of them a leap year.
    const int totalDays = int(shape.firstDay.daysTo(shape.firstDay.addYears(shape.years)));
    // Runs on across companies, so line ids need no company offset.
    qint64 lineNumber = 0;
    for (int c = 0; c < shape.companies; ++c) {
        const QString company = benchId(Company, c);
        db.run(
            QStringLiteral("INSERT INTO companies (id, company_name, name, created_at) VALUES (?, ?, ?, ?)"),
            { company, QStringLiteral("Company %1").arg(c), QStringLiteral("Company %1").arg(c), stamp });
        // Gives each company its own block of numbers: company 1 starts at 10,000,000. Parties,
        // items and invoices must each stay below that count per company, or ids would collide
        // with the next company's.
        const qint64 base = qint64(c) * 10'000'000;
        for (int p = 0; p < shape.parties; ++p) {
            db.run(QStringLiteral(
                       "INSERT INTO parties (id, company_id, party_name, party_type, balance, created_at) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
                { benchId(Party, base + p), company, QStringLiteral("Party %1 Traders").arg(p),
                    QStringLiteral("Customer"), double(p % 97) * 10.0, stamp });
        }
        for (int i = 0; i < shape.items; ++i) {
            db.run(QStringLiteral(
                       "INSERT INTO items (id, company_id, name, sale_price, purchase_price, current_stock, "
                       "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                { benchId(Item, base + i), company, QStringLiteral("Item %1").arg(i), 50.0 + i % 50,
                    40.0 + i % 40, 1000.0, stamp });
            for (int b = 0; b < shape.batchesPerItem; ++b) {
                db.run(
                    QStringLiteral("INSERT INTO batches (id, company_id, item_id, batch_no, mrp, sale_price, "
                                   "purchase_price, batch_stock, expiry_date, created_at) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    { benchId(Batch, (base + i) * 8 + b), company, benchId(Item, base + i),
                        QStringLiteral("B%1-%2").arg(i).arg(b), 60.0, 50.0, 40.0, 500.0,
                        QStringLiteral("2027-0%1-01T00:00:00.000").arg(1 + b % 9), stamp });
            }
        }
        for (int n = 0; n < shape.invoicesPerCompany; ++n) {
            // Multiplies before dividing to spread the invoices evenly, in 64 bits because the
            // product can outgrow an int. By default invoice 50,000 falls on day 730, which is
            // 2024-01-01.
            const QDate day = shape.firstDay.addDays(qint64(n) * totalDays / shape.invoicesPerCompany);
            // Stays between 09:00 and 20:59. Invoice 1 is at 09:07, and invoice 103 wraps round to
            // 09:01.
            const int minutes = 9 * 60 + (n * 7) % (12 * 60);
            const QString when = QStringLiteral("%1T%2:%3:00.000")
                                     .arg(day.toString(Qt::ISODate))
                                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
            const QString bill = benchId(Bill, base + n);
            const double total = 100.0 + (n % 1000);
            db.run(QStringLiteral(
                       "INSERT INTO sale_bills (id, company_id, party_id, bill_number, bill_date, "
                       "total_amount, tax_amount, tax_percentage, discount_amount, notes, created_at) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                { bill, company, benchId(Party, base + n % shape.parties),
                    QStringLiteral("INV-%1").arg(n + 1), when, total, total * 0.18, 18.0, 0.0, SqlValue(),
                    when + QLatin1Char('Z') });
            for (int l = 0; l < shape.linesPerInvoice; ++l) {
                // Steps through the catalogue so that neighbouring invoices sell different items:
                // with 2,000 items, invoice 1 has items 31 and 48.
                const int item = (n * 31 + l * 17) % shape.items;
                db.run(
                    QStringLiteral(
                        "INSERT INTO sale_bill_items (id, sale_bill_id, item_id, batch_id, quantity, "
                        "sale_price, tax_rate, total_price, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    { benchId(Line, lineNumber++), bill, benchId(Item, base + item),
                        benchId(Batch, (base + item) * 8), 1.0 + l, 50.0, 18.0, 50.0 * (1 + l),
                        when + QLatin1Char('Z') });
            }
        }
    }
    db.exec(QStringLiteral("COMMIT"));
}

} // namespace

// The kind fills the first group and the number the last, both in hex: kind 2 with number 255 ends
// in 0000000000ff. Zero padding makes the ids of one kind sort as text in number order, as long as
// the number fits twelve hex digits.
QString benchId(int kind, qint64 number)
{
    return QString::asprintf("%08x-0000-4000-8000-%012llx", kind, static_cast<unsigned long long>(number));
}

SalesData salesData(const SalesDataShape &shape)
{
    const QString folder = folderFor(shape);
    const QString marker = QDir(folder).filePath(QStringLiteral("complete"));
    if (!QFile::exists(marker)) {
        // A folder without its marker may hold a half-made database, so it is cleared before
        // generating again.
        QDir(folder).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        std::fprintf(stderr, "Generating %d x %d invoices into %s ...\n", shape.companies,
            shape.invoicesPerCompany, qPrintable(folder));
        generate(folder, shape);
        // Created last, after the commit and the closing of the database, so its presence means
        // the rows are all there.
        QFile done(marker);
        if (!done.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(marker));
        std::fprintf(stderr, "... done in %.1f s\n", timer.elapsed() / 1000.0);
    }
    return SalesData { folder, benchId(Company, 0) };
}

} // namespace sorvik::bench
