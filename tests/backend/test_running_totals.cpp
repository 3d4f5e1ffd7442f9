// Totals the database keeps in step with their rows (fund entries by account
// and direction, payments by status): after any mix of inserts, updates,
// deletes and rolled-back transactions they equal a recomputation from the
// rows, and a database that had rows before the totals existed starts right.
// Sales and purchases keep their report totals per month (and party) the
// same way, and payments, expenses and fund entries theirs per month. Items and batches keep their stock
// value (stock times purchase price, in paise) the same way, on both backends.
#include "backend_fixture.h"

#include "backend/embedded/sqlite_database.h"
#include "backend/schema.h"
#include "support/kept_totals.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace sorvik::backend;
using sorvik::test::await;
using namespace sorvik::test::kept_totals;

namespace {

// Expands outOfStep into a check that ends the calling function at the first difference, since
// QVERIFY2 returns on failure. So it belongs straight in a test's body, not in a helper whose
// caller must stop too. The do-while scope keeps `problem` local, so several uses can follow one
// another. QStringLiteral needs a literal source name; tests that loop over names call outOfStep
// themselves.
#define VERIFY_IN_STEP(client, source, when)                                                                 \
    do {                                                                                                     \
        const QString problem = outOfStep(client, QStringLiteral(source), when);                             \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));                                                    \
    } while (false)

// A random value out of a few, null among them.
QJsonValue pick(QRandomGenerator &random, const QList<QJsonValue> &choices)
{
    // The list must not be empty. A value listed twice is drawn twice as often: out of null, null
    // and "pending clearance", null comes two times in three.
    return choices.at(int(random.bounded(quint32(choices.size()))));
}

// Whole paise, now and then negative, zero or with a stray third decimal.
QJsonValue randomAmount(QRandomGenerator &random)
{
    // Draws 0 to 9, so seven amounts in ten are ordinary ones from 0.00 to 99999.99. Case 1 gives
    // nothing lower than -499.99. Case 2 divides by 1000: a draw of 12345 becomes 12.345, half a
    // paisa, which makes the kept totals and the recomputation agree on rounding as well as on
    // adding.
    switch (random.bounded(10)) {
    case 0:
        return 0.0;
    case 1:
        return -double(random.bounded(50000)) / 100.0;
    case 2:
        return double(random.bounded(100000)) / 1000.0;
    default:
        return double(random.bounded(10000000)) / 100.0;
    }
}

// Writes to three tables and remembers, per table, the ids of the rows it believes are there,
// because edits and deletes pick their row from those lists. The lists know nothing of
// transactions: whoever rolls one back must put them back with restore(), or later writes aim at
// rows that do not exist and miss rows that do.
class RandomWriter
{
public:
    RandomWriter(QRandomGenerator &random, QStringList companies)
        : m_random(random)
        , m_companies(std::move(companies))
    {
    }

    // One random write to fund entries, payments or expenses through `from`.
    template <typename From> QCoro::Task<void> write(From from)
    {
        const int kind = int(m_random.bounded(3));
        const bool funds = kind == 0;
        const bool expenses = kind == 2;
        const QString table = funds ? QStringLiteral("company_fund_entries")
            : expenses              ? QStringLiteral("expenses")
                                    : QStringLiteral("party_payments");
        // A reference, so that ids added or taken below change the member list of the chosen table
        // and not a copy.
        QStringList &ids = funds ? m_fundIds : expenses ? m_expenseIds : m_paymentIds;
        // With no row left only an insert is possible, since the other branches pick from `ids`.
        // Otherwise half the draws insert (0 to 4), three in ten update (5 to 7), one deletes a
        // single row (8) and one deletes by company and value (9), so the tables tend to grow
        // while still losing rows.
        const int action = ids.isEmpty() ? 0 : int(m_random.bounded(10));
        if (action < 5) {
            Record row = freshValues(kind);
            row.insert(QStringLiteral("company_id"),
                m_companies.at(int(m_random.bounded(quint32(m_companies.size())))));
            // The query is a named local of the coroutine, so it lives in the coroutine's frame
            // until the awaited answer has arrived.
            Query query = from(table);
            query.insert(row).select(QStringLiteral("id"));
            const Record written = co_await query.single();
            ids << written.value(QStringLiteral("id")).toString();
        } else if (action < 8) {
            // The id stays in the list, as the row does. An update may change the amount, the keys
            // the totals are grouped by, or both, so a total has to give up the old figure under
            // the old key and take the new one under the new key.
            const QString id = ids.at(int(m_random.bounded(quint32(ids.size()))));
            // Now the keys and amount, now a column outside them.
            Record changes = m_random.bounded(3) == 0
                ? Record { { QStringLiteral("note"), QStringLiteral("edited") } }
                : freshValues(kind);
            // freshValues sets no note on a payment, so this bites only when the note alone was
            // drawn. One payment update in three therefore goes out with no columns at all, and
            // the totals must stay as they were.
            if (kind == 1)
                changes.remove(QStringLiteral("note"));
            Query query = from(table);
            query.update(changes).eq(QStringLiteral("id"), id);
            co_await query.execute();
        } else if (action < 9) {
            // Taken off the list before the delete is sent, so no later write picks this row. In a
            // transaction that is rolled back the row comes back, and restore() brings its id back
            // too.
            const QString id = ids.takeAt(int(m_random.bounded(quint32(ids.size()))));
            Query query = from(table);
            query.remove().eq(QStringLiteral("id"), id);
            co_await query.execute();
        } else {
            // Several rows in one statement.
            const QString company = m_companies.at(int(m_random.bounded(quint32(m_companies.size()))));
            // The column and the value below must belong together for each table, and the value
            // must be one freshValues writes, such as "bank" for an account; otherwise the
            // statement would match nothing and the several-row case would go untested.
            const QString column = funds ? QStringLiteral("account")
                : expenses               ? QStringLiteral("category")
                                         : QStringLiteral("payment_status");
            const QJsonValue value = funds ? QJsonValue(QStringLiteral("bank"))
                : expenses                 ? QJsonValue(QStringLiteral("Rent"))
                                           : QJsonValue(QStringLiteral("Pending"));
            Query query = from(table);
            query.remove()
                .eq(QStringLiteral("company_id"), company)
                .eq(column, value)
                .select(QStringLiteral("id"));
            // The writer does not know which of its rows hold the value, so it asks for the ids of
            // the deleted ones and strikes those off. No match gives an empty answer and leaves
            // the list alone.
            const Records gone = co_await query.execute();
            for (const Record &row : gone)
                ids.removeAll(row.value(QStringLiteral("id")).toString());
        }
    }

    QStringList fundIds() const { return m_fundIds; }
    QStringList paymentIds() const { return m_paymentIds; }
    QStringList expenseIds() const { return m_expenseIds; }
    // Serves two callers: a test that rolled a transaction back hands in the lists it copied
    // before beginning, and the test that reopens a database hands the old writer's lists to a new
    // one. All three lists must come from the same moment.
    void restore(QStringList fundIds, QStringList paymentIds, QStringList expenseIds)
    {
        m_fundIds = std::move(fundIds);
        m_paymentIds = std::move(paymentIds);
        m_expenseIds = std::move(expenseIds);
    }

private:
    // A date on either side of a month's end, or none; for a fund entry
    // none leaves created_at to the server.
    QJsonValue randomMoment()
    {
        // The first two moments are one millisecond apart but lie in March and April, so a row
        // counted in the wrong month shows up at once. The third has no zone suffix, and one draw
        // in five gives no date.
        return pick(m_random,
            { QStringLiteral("2025-03-31T23:59:59.999Z"), QStringLiteral("2025-04-01T00:00:00.000Z"),
                QStringLiteral("2024-12-15T10:30:00.000"), QStringLiteral("2026-01-02T08:00:00.000Z"),
                QJsonValue() });
    }

    // kind: 0 a fund entry, 1 a payment, 2 an expense.
    Record freshValues(int kind)
    {
        // Builds the columns of one row without its company, which write() adds on insert only. An
        // update made from these values thus moves a row between months, accounts or statuses, but
        // leaves it with its company.
        Record row;
        // One amount in fifteen is null, which differs from the 0.0 that randomAmount can give:
        // the row still exists and has keys, but holds no figure to add.
        row.insert(
            QStringLiteral("amount"), m_random.bounded(15) == 0 ? QJsonValue() : randomAmount(m_random));
        // An expense shares only the amount with the other two kinds, so it returns here; below,
        // kind 0 is told from kind 1 by the else branch.
        if (kind == 2) {
            row.insert(QStringLiteral("expense_date"), randomMoment());
            row.insert(QStringLiteral("category"),
                pick(m_random, { QStringLiteral("Rent"), QStringLiteral("Tea"), QJsonValue(), QString() }));
            row.insert(QStringLiteral("note"), QStringLiteral("random"));
            return row;
        }
        if (kind == 0) {
            if (const QJsonValue moment = randomMoment(); !moment.isNull())
                row.insert(QStringLiteral("created_at"), moment);
            row.insert(QStringLiteral("source_type"),
                pick(m_random, { QStringLiteral("party_payment"), QStringLiteral("expense"), QJsonValue() }));
            // Null and the empty string are both among the accounts, so the totals and their
            // recomputation must agree on where rows with either of them count.
            row.insert(QStringLiteral("account"),
                pick(m_random, { QStringLiteral("cash"), QStringLiteral("bank"), QJsonValue(), QString() }));
            row.insert(QStringLiteral("type"),
                pick(m_random, { QStringLiteral("in"), QStringLiteral("out"), QJsonValue() }));
            row.insert(QStringLiteral("note"), QStringLiteral("random"));
        } else {
            // Here a missing date is written as an explicit null, unlike the fund entry's
            // created_at, whose key is left out. Payments without a date therefore do reach the
            // database.
            row.insert(QStringLiteral("payment_date"), randomMoment());
            row.insert(QStringLiteral("payment_type"),
                pick(
                    m_random, { QStringLiteral("Payment In"), QStringLiteral("Payment Out"), QJsonValue() }));
            // The statuses differ in case and length as well as in meaning, and include null and
            // an empty string. An update can take a payment from any of them to any other, so its
            // amount has to move between the status totals.
            row.insert(QStringLiteral("payment_status"),
                pick(m_random,
                    { QStringLiteral("Pending"), QStringLiteral("pending transfer"),
                        QStringLiteral("Completed"), QJsonValue(), QString() }));
            row.insert(QStringLiteral("payment_mode"),
                pick(m_random, { QStringLiteral("Cash"), QStringLiteral("Bank Transfer"), QJsonValue() }));
            // The other status and mode columns, mostly empty, as older rows hold them.
            row.insert(QStringLiteral("transfer_status"),
                pick(m_random, { QJsonValue(), QJsonValue(), QStringLiteral("pending clearance") }));
            row.insert(QStringLiteral("status"),
                pick(m_random, { QJsonValue(), QJsonValue(), QStringLiteral("Pending"), QString() }));
            row.insert(
                QStringLiteral("payment_method"), pick(m_random, { QJsonValue(), QStringLiteral("Cheque") }));
            row.insert(QStringLiteral("mode"), pick(m_random, { QJsonValue(), QStringLiteral("bank") }));
        }
        return row;
    }

    // Borrowed, not owned: the generator must outlive the writer. Writers made by one test draw
    // from the same generator, so an extra draw anywhere shifts all later writes of that seeded
    // run and gives a different history.
    QRandomGenerator &m_random;
    QStringList m_companies;
    QStringList m_fundIds;
    QStringList m_paymentIds;
    QStringList m_expenseIds;
};

// Where one kind of sale document (invoices or credit notes) and its lines live.
struct SaleDocuments
{
    // The names RandomSaleWriter puts in its queries, so one set of writes serves both kinds. The
    // amount of a line, for example, goes to total_price on an invoice line and to total_amount on
    // a credit note line.
    QString bills;
    QString lines;
    QString parent; // the lines' column naming their document
    QString date;
    QString lineAmount;
    bool freeQuantity; // invoice lines give some away
};

SaleDocuments invoices()
{
    // Filled by position: table, lines, parent column, date column, amount column, flag. The first
    // five are all strings, so a swap would compile and only fail when a query names a wrong
    // column.
    return { QStringLiteral("sale_bills"), QStringLiteral("sale_bill_items"), QStringLiteral("sale_bill_id"),
        QStringLiteral("bill_date"), QStringLiteral("total_price"), true };
}

SaleDocuments creditNotes()
{
    // The flag is false, so lineValues leaves free_quantity out of the row altogether instead of
    // writing it as null.
    return { QStringLiteral("sales_returns"), QStringLiteral("sales_return_items"),
        QStringLiteral("return_id"), QStringLiteral("return_date"), QStringLiteral("total_amount"), false };
}

// Random sale bills (or credit notes) and lines: lines written with and
// without their company and date, edited (quantities, rate, batch, tax
// shares), moved to another bill; bills moved to another month or company;
// lines and bills deleted. With `shares`, lines keep tax shares, or none
// now and then as lines saved before they were kept.
class RandomSaleWriter
{
public:
    RandomSaleWriter(QRandomGenerator &random, QStringList companies, QList<QJsonValue> items,
        QList<QJsonValue> batches, SaleDocuments documents = invoices(), bool shares = false)
        : m_random(random)
        , m_companies(std::move(companies))
        , m_items(std::move(items))
        , m_batches(std::move(batches))
        , m_documents(std::move(documents))
        , m_shares(shares)
    {
        // Null joins the choices, so with the two items and two batches of saleWriter a line has
        // no item one time in three, and no batch one time in three. Item and batch are drawn
        // apart, so a line may name one item and the batch of another.
        m_items << QJsonValue();
        m_batches << QJsonValue();
    }

    template <typename From> QCoro::Task<void> write(From from)
    {
        // A line needs a bill, so the first write makes one. After that, of twelve draws 0 and 1
        // add a bill, 2 to 5 add a line, 6 and 7 edit a line, 8 and 9 edit a bill, 10 deletes a
        // line and 11 deletes a bill. While the list of lines is empty, draws 2 to 11 all add a
        // line, so bills are not edited or deleted then.
        const int action = m_bills.isEmpty() ? 0 : int(m_random.bounded(12));
        const QString lines = m_documents.lines;
        const QString bills = m_documents.bills;
        if (action < 2) {
            Query query = from(bills);
            query.insert(billValues()).select(QStringLiteral("id"));
            const Record written = co_await query.single();
            m_bills << written.value(QStringLiteral("id")).toString();
        } else if (action < 6 || m_lines.isEmpty()) {
            Record row = lineValues();
            row.insert(m_documents.parent, someBill());
            if (m_random.bounded(3) == 0) { // a stale copy the database replaces
                row.insert(QStringLiteral("company_id"), someCompany());
                row.insert(m_documents.date, QStringLiteral("2020-01-01T10:00:00.000"));
            }
            Query query = from(lines);
            query.insert(row).select(QStringLiteral("id"));
            const Record written = co_await query.single();
            m_lines << written.value(QStringLiteral("id")).toString();
        } else if (action < 8) {
            // A quarter of the edits change nothing but the parent bill, which may be of another
            // month or company, so the line's figures must move with their values unchanged. The
            // draw may also hit the bill the line is on already.
            Record changes
                = m_random.bounded(4) == 0 ? Record { { m_documents.parent, someBill() } } : lineValues();
            Query query = from(lines);
            // The list may still name a line that went with its bill, until forget() is called.
            // The update then matches no row, which is why it ends in execute() and does not ask
            // for a single row.
            query.update(changes).eq(
                QStringLiteral("id"), m_lines.at(int(m_random.bounded(quint32(m_lines.size())))));
            co_await query.execute();
        } else if (action < 10) {
            // Half of the edits leave the company out and so keep it; the others draw one anew,
            // which may be the same. A new date or company has to carry the bill's lines to other
            // totals too, though no line is written here.
            Record changes = billValues();
            if (m_random.bounded(2) == 0)
                changes.remove(QStringLiteral("company_id"));
            Query query = from(bills);
            query.update(changes).eq(QStringLiteral("id"), someBill());
            co_await query.execute();
        } else if (action < 11) {
            Query query = from(lines);
            query.remove().eq(
                QStringLiteral("id"), m_lines.takeAt(int(m_random.bounded(quint32(m_lines.size())))));
            co_await query.execute();
        } else {
            // A bill goes with its lines.
            Query query = from(bills);
            // Only the bill's id is taken off its list. The ids of its lines stay in m_lines,
            // because the writer does not record which line is on which bill.
            query.remove().eq(
                QStringLiteral("id"), m_bills.takeAt(int(m_random.bounded(quint32(m_bills.size())))));
            co_await query.execute();
        }
    }

    // Bills written from now on keep a cost of goods too.
    void writeCosts() { m_costs = true; }

    // Copies of both lists, bills first, in the order restore() reads them. A test takes them
    // before it begins a transaction, so that a rollback can be followed here.
    QPair<QStringList, QStringList> ids() const { return { m_bills, m_lines }; }
    void restore(const QPair<QStringList, QStringList> &ids)
    {
        m_bills = ids.first;
        m_lines = ids.second;
    }
    // Lines of a deleted bill went with it; the list may still name them.
    void forget(const QStringList &gone)
    {
        for (const QString &id : gone)
            m_lines.removeAll(id);
    }

private:
    QString someCompany() { return m_companies.at(int(m_random.bounded(quint32(m_companies.size())))); }
    // Needs at least one bill. write() sees to that by drawing action 0, which adds a bill,
    // whenever the list is empty.
    QString someBill() { return m_bills.at(int(m_random.bounded(quint32(m_bills.size())))); }

    Record billValues()
    {
        // The last moment of a month, its first and a day between.
        static const QList<QJsonValue> dates { QStringLiteral("2026-01-31T23:59:59.999"),
            QStringLiteral("2026-02-01T00:00:00.000"), QStringLiteral("2026-02-14T10:00:00.000Z"),
            QStringLiteral("2025-12-31T18:30:00.000Z"), QJsonValue() };
        // The amounts are drawn apart from one another and from the lines, so a bill's total need
        // not fit its tax, discount or lines. The totals are to add up what is stored, not what a
        // real bill would hold.
        Record bill { { QStringLiteral("company_id"), someCompany() },
            { m_documents.date, pick(m_random, dates) },
            { QStringLiteral("total_amount"), randomAmount(m_random) },
            { QStringLiteral("tax_amount"), randomAmount(m_random) },
            { QStringLiteral("discount_amount"), pick(m_random, { 0.0, 12.5, QJsonValue() }) },
            { QStringLiteral("tax_percentage"), pick(m_random, { 18.0, 0.0, 12.0, QJsonValue() }) } };
        // Until writeCosts() is called the key is missing, not null, and no random number is drawn
        // for it. Afterwards one bill in six has a null cost, like a document saved without one.
        if (m_costs)
            bill.insert(QStringLiteral("cost_amount"),
                m_random.bounded(6) == 0 ? QJsonValue() : randomAmount(m_random));
        return bill;
    }

    Record lineValues()
    {
        // The quantities go down to six decimals (0.333333) and include a negative and a missing
        // one. Together with null rates this makes the totals handle fractions, returns and lines
        // without a rate in the same history.
        Record line { { QStringLiteral("item_id"), pick(m_random, m_items) },
            { QStringLiteral("batch_id"), pick(m_random, m_batches) },
            { QStringLiteral("quantity"), pick(m_random, { 1.0, 0.5, 0.333333, 2.75, -1.0, QJsonValue() }) },
            { QStringLiteral("tax_rate"), pick(m_random, { 0.0, 5.0, 12.0, 18.0, QJsonValue() }) },
            { m_documents.lineAmount, randomAmount(m_random) } };
        if (m_documents.freeQuantity)
            line.insert(QStringLiteral("free_quantity"), pick(m_random, { 0.0, 1.0, 0.125, QJsonValue() }));
        // Whether a line keeps shares is drawn once, so the three columns are set together or are
        // null together; one line in four has none. An edit draws again, so a line can gain or
        // lose its shares and has to change over between the totals of the two sorts.
        if (m_shares) {
            // Shares are whole paise, as saves keep them.
            const bool kept = m_random.bounded(4) != 0;
            // Draws whole paise from -100000 to 1899999 and divides by 100: a draw of 0 gives
            // -1000.00 and one of 100000 gives 0.00. Shares below zero are thus among those the
            // totals must add.
            const auto paise = [this] { return double(qint64(m_random.bounded(2000000)) - 100000) / 100.0; };
            line.insert(QStringLiteral("taxable_share"), kept ? paise() : QJsonValue());
            line.insert(QStringLiteral("tax_share"), kept ? paise() : QJsonValue());
            line.insert(
                QStringLiteral("charged_rate"), kept ? pick(m_random, { 5.0, 18.0, 23.5 }) : QJsonValue());
        }
        return line;
    }

    QRandomGenerator &m_random;
    QStringList m_companies;
    QList<QJsonValue> m_items;
    QList<QJsonValue> m_batches;
    SaleDocuments m_documents;
    bool m_shares;
    bool m_costs = false;
    QStringList m_bills;
    QStringList m_lines;
};

// Returns the ids in the order of the names. The order matters: items, batches and parties are
// made for the first company, and several tests later delete the last one, so that those records
// stay while the other company's documents go.
QStringList twoCompanies(BackendClient &client)
{
    QStringList ids;
    for (const QString &name : { QStringLiteral("Asha Traders"), QStringLiteral("Other Shop") }) {
        const Record row { { QStringLiteral("name"), name } };
        const Record written = await(
            client.from(QStringLiteral("companies")).insert(row).select(QStringLiteral("id")).single());
        ids << written.value(QStringLiteral("id")).toString();
    }
    return ids;
}

// Two items with a batch each, of the first company, and a writer of sales
// (or credit notes) on them.
RandomSaleWriter saleWriter(BackendClient &client, QRandomGenerator &random, const QStringList &companies,
    const SaleDocuments &documents = invoices(), bool shares = false)
{
    // Writes through the client only to make the items and batches. The writer keeps their ids and
    // not the client, so a test can go on with the same writer on the upgraded database, where the
    // same ids still hold.
    QList<QJsonValue> items;
    QList<QJsonValue> batches;
    for (const QString &name : { QStringLiteral("Rice"), QStringLiteral("Soap") }) {
        const Record item = await(client.from(QStringLiteral("items"))
                                      .insert(Record { { QStringLiteral("company_id"), companies.first() },
                                          { QStringLiteral("name"), name } })
                                      .select(QStringLiteral("id"))
                                      .single());
        items << item.value(QStringLiteral("id"));
        // The item just added is the last in the list, so the first batch belongs to the first
        // item and the second batch to the second.
        const Record batch = await(client.from(QStringLiteral("batches"))
                                       .insert(Record { { QStringLiteral("company_id"), companies.first() },
                                           { QStringLiteral("item_id"), items.constLast() } })
                                       .select(QStringLiteral("id"))
                                       .single());
        batches << batch.value(QStringLiteral("id"));
    }
    return RandomSaleWriter(random, companies, items, batches, documents, shares);
}

// Random purchase bills and debit notes of a few parties (and none):
// saved, edited to another month, party, company or amount, and deleted.
class RandomPurchaseWriter
{
public:
    RandomPurchaseWriter(QRandomGenerator &random, QStringList companies, QList<QJsonValue> parties)
        : m_random(random)
        , m_companies(std::move(companies))
        , m_parties(std::move(parties))
    {
        // A null party among the choices: with two parties, one document in three names none and
        // counts under no party.
        m_parties << QJsonValue();
    }

    // Works like the other writers, on two tables with an id list for each. After a rollback the
    // lists must be set back with restore() before the next write.
    template <typename From> QCoro::Task<void> write(From from)
    {
        const bool bills = m_random.bounded(3) != 0;
        const QString table = bills ? QStringLiteral("purchase_bills") : QStringLiteral("purchase_returns");
        QStringList &ids = bills ? m_bills : m_notes;
        // With no document of the chosen table an insert is forced. Otherwise draws 0 to 3 insert,
        // 4 to 7 edit and 8 or 9 delete, so inserts outnumber deletes two to one.
        const int action = ids.isEmpty() ? 0 : int(m_random.bounded(10));
        if (action < 4) {
            Record row = values(bills);
            // One counter numbers both tables, and restore() does not turn it back. A rollback
            // therefore leaves a gap in the numbers, but no number is given out twice. Edits leave
            // the number as it is, since values() does not hold it.
            row.insert(bills ? QStringLiteral("bill_number") : QStringLiteral("return_number"),
                QStringLiteral("P-%1").arg(++m_numbers));
            Query query = from(table);
            query.insert(row).select(QStringLiteral("id"));
            const Record written = co_await query.single();
            ids << written.value(QStringLiteral("id")).toString();
        } else if (action < 8) {
            // The full set of values is drawn even if only the date is used. The date alone then
            // moves an otherwise unchanged document to another month, or to none if it is null,
            // and its amounts must follow.
            Record changes = values(bills);
            if (m_random.bounded(2) == 0) // now only the date, so the document moves month
                changes = Record { { dateColumn(bills), changes.value(dateColumn(bills)) } };
            Query query = from(table);
            query.update(changes).eq(
                QStringLiteral("id"), ids.at(int(m_random.bounded(quint32(ids.size())))));
            co_await query.execute();
        } else {
            Query query = from(table);
            query.remove().eq(QStringLiteral("id"), ids.takeAt(int(m_random.bounded(quint32(ids.size())))));
            co_await query.execute();
        }
    }

    QPair<QStringList, QStringList> ids() const { return { m_bills, m_notes }; }
    void restore(const QPair<QStringList, QStringList> &ids)
    {
        m_bills = ids.first;
        m_notes = ids.second;
    }

private:
    static QString dateColumn(bool bills)
    {
        return bills ? QStringLiteral("bill_date") : QStringLiteral("return_date");
    }

    // Everything but the number, for inserts and edits alike, so a full edit can change month,
    // party, company and amounts in one statement, and the old and the new total differ in several
    // keys at once.
    Record values(bool bills)
    {
        // Bills keep a date alone, notes a date and time; the ends of months.
        static const QList<QJsonValue> days { QStringLiteral("2026-01-31"), QStringLiteral("2026-02-01"),
            QStringLiteral("2025-12-15"), QJsonValue() };
        static const QList<QJsonValue> moments { QStringLiteral("2026-01-31T23:59:59.999"),
            QStringLiteral("2026-02-01T00:00:00.000"), QStringLiteral("2025-12-15T10:00:00.000"),
            QJsonValue() };
        // The discount 0.005 is half a paisa, so the discounts test rounding as the amounts do.
        // The party is drawn without regard to the company, so a document of the second company
        // may name a party of the first.
        return { { QStringLiteral("company_id"),
                     m_companies.at(int(m_random.bounded(quint32(m_companies.size())))) },
            { QStringLiteral("party_id"), pick(m_random, m_parties) },
            { dateColumn(bills), pick(m_random, bills ? days : moments) },
            { QStringLiteral("total_amount"), randomAmount(m_random) },
            { QStringLiteral("tax_amount"), randomAmount(m_random) },
            { QStringLiteral("discount_amount"), pick(m_random, { 0.0, 12.5, 0.005, QJsonValue() }) } };
    }

    QRandomGenerator &m_random;
    QStringList m_companies;
    QList<QJsonValue> m_parties;
    QStringList m_bills;
    QStringList m_notes;
    int m_numbers = 0;
};

// Two parties of the first company and a writer of purchases on them.
RandomPurchaseWriter purchaseWriter(
    BackendClient &client, QRandomGenerator &random, const QStringList &companies)
{
    // Both parties are made for the first company. The tests that delete the last company
    // therefore leave the parties in place and remove only documents.
    QList<QJsonValue> parties;
    for (const QString &name : { QStringLiteral("Mehta Supplies"), QStringLiteral("Ravi Agencies") }) {
        const Record party = await(client.from(QStringLiteral("parties"))
                                       .insert(Record { { QStringLiteral("company_id"), companies.first() },
                                           { QStringLiteral("party_name"), name } })
                                       .select(QStringLiteral("id"))
                                       .single());
        parties << party.value(QStringLiteral("id"));
    }
    return RandomPurchaseWriter(random, companies, parties);
}

// The schema's steps before the first that holds such a change.
template <typename Marks> QList<SchemaStep> stepsBeforeFirst(Marks marks)
{
    // Stops at the first step that has a matching change and leaves that step out whole, with its
    // other changes. If nothing matches, the full schema comes back; the tests therefore check
    // that the result is shorter than schemaSteps(), or the upgrade would have no step to test.
    QList<SchemaStep> before;
    for (const SchemaStep &step : schemaSteps()) {
        if (std::any_of(step.changes.cbegin(), step.changes.cend(), marks))
            break;
        before << step;
    }
    return before;
}

// The schema's steps up to and with `version`.
QList<SchemaStep> stepsThrough(int version)
{
    // Picks by version number and keeps the schema's own order. A caller that passes the last
    // version of a shortened list plus one gets that list and the step numbered next.
    QList<SchemaStep> steps;
    for (const SchemaStep &step : schemaSteps()) {
        if (step.version <= version)
            steps << step;
    }
    return steps;
}

// Every kept totals row of every totals table, without its id, as sorted
// text: what the figures are, whatever the rows' ids.
QStringList keptFigures(BackendClient &client, const QList<SchemaStep> &steps)
{
    // The id is removed because the step under test may replace it. The rows are read in no stated
    // order, so the lines are sorted. A QJsonObject keeps its keys sorted, so equal rows give
    // equal text, and the table's name in front keeps equal rows of two tables apart. `steps` must
    // be those the client was opened with, as they decide which tables are read.
    QStringList figures;
    for (const RunningTotals &totals : keptRunningTotals(steps)) {
        for (Record row : await(client.from(totals.table).select(QStringLiteral("*")).execute())) {
            row.remove(QStringLiteral("id"));
            figures << totals.table + QLatin1Char(' ')
                    + QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
        }
    }
    figures.sort();
    return figures;
}

// The totals tables whose ids do not rise with the order their rows were
// made in (rowid), on the embedded file.
QStringList idsOutOfOrder(const QString &folder)
{
    sorvik::backend::embedded::SqliteDatabase db(QDir(folder).filePath(QStringLiteral("sorvik.db")));
    QStringList tables;
    for (const RunningTotals &totals : keptRunningTotals()) {
        qint64 unordered = 0;
        // lag() sets beside each row the id of the row made before it, and the outer query counts
        // the pairs that do not rise. Ids a, c, b in rowid order give one such pair, c before b;
        // two equal ids would count as well. The first row has a null before it, and a comparison
        // with null is not true, so it is not counted.
        db.run(QStringLiteral("SELECT count(*) FROM (SELECT \"id\", lag(\"id\") OVER (ORDER BY rowid) AS "
                              "\"before\" FROM \"%1\") WHERE \"before\" >= \"id\"")
                   .arg(totals.table),
            {}, [&](const sorvik::backend::embedded::SqlRow &row) { unordered = row.integer(0); });
        if (unordered > 0)
            tables << totals.table;
    }
    return tables;
}

// The column, on items and on batches, where the database keeps a row's stock value as a whole
// number of paise. The tests read it, and in places write it to see their figure replaced.
const QString kValue = QStringLiteral("stock_value_paise");

// A stocked table, its stock column and what else a row needs.
struct Stocked
{
    QString table;
    QString stock;
};

// The order gives the index that stockValueFollowsStockAndPrice_data passes to its test as the
// row's data.
QList<Stocked> stockedTables()
{
    return { { QStringLiteral("items"), QStringLiteral("current_stock") },
        { QStringLiteral("batches"), QStringLiteral("batch_stock") } };
}

QString addStocked(
    BackendClient &client, const Stocked &stocked, const QString &company, const Record &values)
{
    Record row = values;
    row.insert(QStringLiteral("company_id"), company);
    // A batch needs an item, so one is made in the same company. It gets no stock and no price of
    // its own, and being new for each batch it keeps the rows a test adds from affecting one
    // another.
    if (stocked.table == QLatin1String("batches")) {
        const Record item = await(client.from(QStringLiteral("items"))
                                      .insert(Record { { QStringLiteral("company_id"), company },
                                          { QStringLiteral("name"), QStringLiteral("Rice") } })
                                      .select(QStringLiteral("id"))
                                      .single());
        row.insert(QStringLiteral("item_id"), item.value(QStringLiteral("id")));
    }
    const Record written
        = await(client.from(stocked.table).insert(row).select(QStringLiteral("id")).single());
    return written.value(QStringLiteral("id")).toString();
}

qint64 storedValue(BackendClient &client, const Stocked &stocked, const QString &id)
{
    const Record row = await(client.from(stocked.table).select(kValue).eq(QStringLiteral("id"), id).single());
    // The figure arrives as a JSON number, read as a double; doubles hold whole numbers exactly up
    // to 2^53, far above the paise these tests store.
    return qint64(row.value(kValue).toDouble());
}

} // namespace

// Half away from zero, of a whole numerator over a positive denominator.
qint64 roundedQuotient(__int128 numerator, __int128 denominator)
{
    // Integer division cuts toward zero, so half the denominator is added first, and a negative
    // numerator is turned positive for the division and back afterwards. With denominator
    // 10000000, 3015000000 (301.5) gives 302 and -3015000000 gives -302. The 128-bit type leaves
    // room for the product of a stock and a price; only the result is narrowed to 64 bits.
    const __int128 half = denominator / 2;
    return qint64(numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator));
}

// A stored number in whole units of 10^-places (the tests write at most so many).
__int128 unitsIn(const QJsonValue &value, int places)
{
    // Turns a decimal into an exact whole number, so the sums after it have no binary error: 1.005
    // with three places gives 1005, though its double lies just below. Null reads as 0. Decimals
    // beyond `places` are rounded away, so the writers must not use finer values.
    return std::llround(value.toDouble() * std::pow(10.0, places));
}

// Each item's one stock value recomputed from the rows: with batches of its
// company, their kept values plus its stock beyond theirs at its price,
// rounded once; without, its stock at its price. By item id.
QMap<QString, qint64> recomputedStockValues(BackendClient &client)
{
    struct Batched
    {
        // Kept apart from the stock, because batches whose stock adds up to zero still make their
        // item a batched one.
        qint64 count = 0;
        __int128 micros = 0;
        qint64 paise = 0;
    };
    QHash<QString, Batched> byItem;
    for (const Record &batch :
        await(client.from(QStringLiteral("batches")).select(QStringLiteral("*")).execute())) {
        // The key joins item and company, so a batch stored under another company than its item's
        // is left out of that item's value. An item without a batch of its company gets the empty
        // sums below.
        Batched &sums = byItem[batch.value(QStringLiteral("item_id")).toString() + QLatin1Char('|')
            + batch.value(QStringLiteral("company_id")).toString()];
        sums.count += 1;
        sums.micros += unitsIn(batch.value(QStringLiteral("batch_stock")), 6);
        // A batch's value is taken as the database keeps it, already rounded to whole paise. The
        // item's own part is rounded apart from it, so rounding the sum as a whole could differ by
        // a paisa.
        sums.paise += qint64(batch.value(kValue).toDouble());
    }
    QMap<QString, qint64> values;
    for (const Record &item :
        await(client.from(QStringLiteral("items")).select(QStringLiteral("*")).execute())) {
        const QString id = item.value(QStringLiteral("id")).toString();
        const Batched sums
            = byItem.value(id + QLatin1Char('|') + item.value(QStringLiteral("company_id")).toString());
        // Say the item has stock 4 at 12.5 and one batch of 2.5 valued at 10000 paise. Beyond the
        // batch are 4000000 - 2500000 = 1500000 micros; times 12500 thousandths and divided by
        // 10^7 that is 1875, so the item is worth 11875. If the batches hold more than the item,
        // the difference is negative and lowers the value.
        const __int128 stock = unitsIn(item.value(QStringLiteral("current_stock")), 6);
        const __int128 price = unitsIn(item.value(QStringLiteral("purchase_price")), 3);
        // micros × thousandths is 10^9 of a rupee: 10^7 of a paisa.
        values.insert(id,
            sums.count > 0 ? sums.paise + roundedQuotient((stock - sums.micros) * price, 10000000)
                           : roundedQuotient(stock * price, 10000000));
    }
    return values;
}

// Gives the same map from item id to paise as recomputedStockValues, so the two can be compared
// whole: an item missing on one side fails the comparison just as a wrong figure does.
QMap<QString, qint64> keptStockValues(BackendClient &client)
{
    QMap<QString, qint64> values;
    for (const Record &item :
        await(client.from(QStringLiteral("items")).select(QStringLiteral("id, ") + kValue).execute()))
        values.insert(item.value(QStringLiteral("id")).toString(), qint64(item.value(kValue).toDouble()));
    return values;
}

// Random writes of items and their batches: items with and without batches,
// stock and prices set and changed, batches moved to another item, batches
// and items deleted, and an item written back whole with the figures it
// was read with, as an undo of its delete does.
class RandomStockWriter
{
public:
    RandomStockWriter(QRandomGenerator &random, QStringList companies)
        : m_random(random)
        , m_companies(std::move(companies))
    {
    }

    template <typename From> QCoro::Task<void> write(From from)
    {
        // Of fourteen draws 0 and 1 add an item, 2 to 5 add a batch, 6 and 7 change a batch, 8 to
        // 10 change an item, 11 deletes a batch, and 12 and 13 delete an item with its batches.
        // Without batches, draws 6 and 7 fall through to changing an item and 11 to deleting one.
        // With no item left, one is added.
        const int action = m_items.isEmpty() ? 0 : int(m_random.bounded(14));
        const QString items = QStringLiteral("items");
        const QString batches = QStringLiteral("batches");
        if (action < 2) {
            Record row { { QStringLiteral("company_id"), someOf(m_companies) },
                { QStringLiteral("name"), QStringLiteral("Item") },
                { QStringLiteral("current_stock"), stock() }, { QStringLiteral("purchase_price"), price() } };
            Query query = from(items);
            query.insert(row).select(QStringLiteral("id"));
            const Record written = co_await query.single();
            m_items << written.value(QStringLiteral("id")).toString();
        } else if (action < 6) {
            const QString item = someOf(m_items);
            // The batch should mostly share its item's company, which the writer does not
            // remember, so it is read first, through the same `from` and thus inside the same
            // transaction if there is one.
            Query read = from(items);
            read.select(QStringLiteral("company_id")).eq(QStringLiteral("id"), item);
            const std::optional<Record> owner = co_await read.maybeSingle();
            // About one batch in eight draws its company at random and may land in the other one,
            // where it must not count toward the item. The same draw is used if the item is not
            // found.
            Record row { { QStringLiteral("item_id"), item }, { QStringLiteral("batch_stock"), stock() },
                { QStringLiteral("purchase_price"), price() },
                { QStringLiteral("company_id"),
                    owner && m_random.bounded(8) != 0 ? owner->value(QStringLiteral("company_id"))
                                                      : QJsonValue(someOf(m_companies)) } };
            Query query = from(batches);
            query.insert(row).select(QStringLiteral("id"));
            const Record written = co_await query.single();
            m_batches << written.value(QStringLiteral("id")).toString();
        } else if (action < 8 && !m_batches.isEmpty()) {
            Record changes;
            // Two draws in four change the stock, one the price and one the item. A move must
            // lower the value of the item left and raise that of the item joined, and if the new
            // item is of another company the batch counts for neither.
            switch (m_random.bounded(4)) {
            case 0:
                changes.insert(QStringLiteral("purchase_price"), price());
                break;
            case 1:
                changes.insert(QStringLiteral("item_id"), someOf(m_items));
                break;
            default:
                changes.insert(QStringLiteral("batch_stock"), stock());
            }
            Query query = from(batches);
            query.update(changes).eq(QStringLiteral("id"), someOf(m_batches));
            co_await query.execute();
        } else if (action < 11) {
            Record changes { { QStringLiteral("current_stock"), stock() } };
            // One time in three the price replaces the stock, so a single update changes one of
            // the two and the value has to be worked out from the stored other one.
            if (m_random.bounded(3) == 0)
                changes = Record { { QStringLiteral("purchase_price"), price() } };
            Query query = from(items);
            query.update(changes).eq(QStringLiteral("id"), someOf(m_items));
            co_await query.execute();
        } else if (action < 12 && !m_batches.isEmpty()) {
            Query query = from(batches);
            query.remove().eq(
                QStringLiteral("id"), m_batches.takeAt(int(m_random.bounded(quint32(m_batches.size())))));
            co_await query.execute();
        } else {
            // An item goes with its batches and comes back whole, as read.
            const QString item = someOf(m_items);
            // Both reads must come before the delete, which takes the item's batches with it.
            // Selecting all columns brings the ids and the kept values along, so the rows can go
            // back exactly as they were.
            Query read = from(items);
            read.select(QStringLiteral("*")).eq(QStringLiteral("id"), item);
            const Record whole = co_await read.single();
            Query readBatches = from(batches);
            readBatches.select(QStringLiteral("*")).eq(QStringLiteral("item_id"), item);
            const Records itsBatches = co_await readBatches.execute();
            Query remove = from(items);
            remove.remove().eq(QStringLiteral("id"), item);
            co_await remove.execute();
            // Half of the time the item returns, and it must go in before its batches, which name
            // it. It arrives with the value it had while it had batches; the value must still be
            // right once they are back. The ids are unchanged, so the writer's lists stay valid.
            if (m_random.bounded(2) == 0) {
                Query back = from(items);
                back.insert(whole);
                co_await back.execute();
                // An item may have had no batches, and then there is nothing to insert.
                if (!itsBatches.isEmpty()) {
                    Query batchesBack = from(batches);
                    batchesBack.insert(itsBatches);
                    co_await batchesBack.execute();
                }
            } else {
                m_items.removeAll(item);
                // The batches went with the item, those of another company too, since the read
                // above went by item alone. All of them leave the list, or a later write would
                // name a deleted batch.
                for (const Record &batch : itsBatches)
                    m_batches.removeAll(batch.value(QStringLiteral("id")).toString());
            }
        }
    }

private:
    QString someOf(const QStringList &ids) { return ids.at(int(m_random.bounded(quint32(ids.size())))); }
    // No more than three decimals here or in the prices below. recomputedStockValues reads stock
    // to six places and price to three, so a finer price would be rounded there before the
    // multiplication and could disagree with the database.
    QJsonValue stock() { return pick(m_random, { 0.0, 4.0, 2.5, 0.333, 1000.125, -3.0, QJsonValue() }); }
    QJsonValue price() { return pick(m_random, { 12.5, 1.005, 40.0, 0.333, 0.0, QJsonValue() }); }

    QRandomGenerator &m_random;
    QStringList m_companies;
    QStringList m_items;
    QStringList m_batches;
};

// The tests come in two forms. One opens a database with the full schema, writes at random and
// compares the kept figures with a recomputation. The other fills a database whose schema ends
// before the step under test, closes it, reopens it with the later steps, compares, and in most
// cases writes on. Each test opens its own database and seeds its own generator, so they do not
// depend on one another.
class TestRunningTotals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A payment's receipt number and the last run of its digits, kept by the
    // database on insert and update, so the highest is one max().
    void receiptDigitsFollowTheNumber()
    {
        QTemporaryDir dir;
        const auto client = sorvik::test::openTestBackend(dir.path(), schemaSteps());
        const QString company = twoCompanies(*client).first();
        // The last run of digits counts, not the first: "RCP-2024-0007" gives 7, its leading zeros
        // gone, and "R-500 paid" gives 500 despite the word after it. Without digits, or without a
        // number, the result is null. Twenty nines do not fit a 64-bit integer, and 0 is expected
        // for them, so they cannot become the highest.
        const QList<std::pair<QJsonValue, QJsonValue>> cases { { "RCP-12", 12 }, { "RCP-2024-0007", 7 },
            { "R-500 paid", 500 }, { "CASH", QJsonValue() }, { QJsonValue(), QJsonValue() },
            { "RCP-99999999999999999999", 0 } };
        QStringList ids;
        for (const auto &[number, digits] : cases) {
            const Record row = await(client->from(QStringLiteral("party_payments"))
                                         .insert(Record { { "company_id", company }, { "amount", 1.0 },
                                             { "receipt_number", number } })
                                         .select()
                                         .single());
            QVERIFY2(row.value("receipt_digits") == digits, qPrintable(number.toString()));
            ids << row.value("id").toString();
        }
        const auto highest = [&] {
            return await(client->from(QStringLiteral("party_payments"))
                             .select(QStringLiteral("highest:receipt_digits.max()"))
                             .eq(QStringLiteral("company_id"), company)
                             .single())
                .value("highest")
                .toInteger();
        };
        // Of 12, 7, 500, 0 and two nulls the highest is 500: max() passes over the nulls.
        QCOMPARE(highest(), qint64(500));
        // Row 3 is the one numbered "CASH", whose digits were null. The update must fill them in,
        // which then raises the company's highest from 500 to 901.
        const Record changed = await(client->from(QStringLiteral("party_payments"))
                                         .update(Record { { "receipt_number", "RCP-901" } })
                                         .eq(QStringLiteral("id"), ids.at(3))
                                         .select()
                                         .single());
        QCOMPARE(changed.value("receipt_digits").toInteger(), qint64(901));
        QCOMPARE(highest(), qint64(901));
    }

    // Seeded random saves, edits and deletes, some inside transactions that
    // commit and some inside ones that roll back.
    void totalsStayInStepWithRandomWrites()
    {
        QTemporaryDir dir;
        const auto client = sorvik::test::openTestBackend(dir.path(), schemaSteps());
        const QStringList companies = twoCompanies(*client);
        // A fixed seed makes the same draws on each run, so a failure reported for a round can be
        // met again in that round.
        QRandomGenerator random(20261214);
        RandomWriter writer(random, companies);
        const auto direct = [&](const QString &table) { return client->from(table); };

        for (int round = 0; round < 30; ++round) {
            for (int i = 0; i < 12; ++i)
                await(writer.write(direct));

            // Rounds 0, 3, 6 and so on roll back, so a third of the transactions are undone and
            // their writes must leave no trace in the totals.
            const bool keep = round % 3 != 0;
            // Copied before the transaction begins but after the direct writes, which stay
            // whatever becomes of the transaction.
            const QStringList fundIds = writer.fundIds();
            const QStringList paymentIds = writer.paymentIds();
            const QStringList expenseIds = writer.expenseIds();
            std::unique_ptr<Transaction> transaction = await(client->begin());
            // The lambda holds a plain pointer while the unique_ptr keeps the transaction alive to
            // the end of the round, beyond the last write made through it.
            Transaction *open = transaction.get();
            const auto inside = [open](const QString &table) { return open->from(table); };
            for (int i = 0; i < 5; ++i)
                await(writer.write(inside));
            if (keep) {
                await(transaction->commit());
            } else {
                await(transaction->rollback());
                // The rollback undid the rows but not the writer's lists, so they go back to where
                // they stood. Otherwise the next round could edit rows that were never kept, or
                // forget rows whose delete was undone.
                writer.restore(fundIds, paymentIds, expenseIds);
            }

            const QString when = QStringLiteral("round %1").arg(round);
            VERIFY_IN_STEP(*client, "company_fund_entries", when);
            VERIFY_IN_STEP(*client, "party_payments", when);
            VERIFY_IN_STEP(*client, "expenses", when);
        }
        // Deleting a company takes its rows and their totals.
        await(client->from(QStringLiteral("companies"))
                  .remove()
                  .eq(QStringLiteral("id"), companies.first())
                  .execute());
        // One delete of the company removes rows of many months and keys at once without a
        // statement on the source tables, and the totals must have followed.
        VERIFY_IN_STEP(*client, "company_fund_entries", QStringLiteral("the company's delete"));
        VERIFY_IN_STEP(*client, "party_payments", QStringLiteral("the company's delete"));
        VERIFY_IN_STEP(*client, "expenses", QStringLiteral("the company's delete"));
    }

    // The sale lines' totals (all time, per month, and their tax shares per
    // month, item and rate) and the bills' per month follow random bills and
    // lines, also when a bill's date or company moves its lines and when a
    // transaction rolls back; the credit notes' and their lines' the same.
    void saleTotalsStayInStepWithRandomWrites_data()
    {
        QTest::addColumn<bool>("notes");
        QTest::newRow("invoices") << false;
        QTest::newRow("credit notes") << true;
    }

    void saleTotalsStayInStepWithRandomWrites()
    {
        QFETCH(bool, notes);
        const SaleDocuments documents = notes ? creditNotes() : invoices();
        QTemporaryDir dir;
        const auto client = sorvik::test::openTestBackend(dir.path(), schemaSteps());
        const QStringList companies = twoCompanies(*client);
        // The two data rows use different seeds, so credit notes go through a history of their
        // own.
        QRandomGenerator random(notes ? 20261217 : 20261215);
        RandomSaleWriter writer = saleWriter(*client, random, companies, documents, true);
        const auto direct = [&](const QString &table) { return client->from(table); };
        // Asks the database which lines are left, because deleting a bill removes its lines
        // without telling the writer.
        const auto existingLines = [&] {
            QStringList ids;
            for (const Record &row :
                await(client->from(documents.lines).select(QStringLiteral("id")).execute()))
                ids << row.value(QStringLiteral("id")).toString();
            return ids;
        };
        // QVERIFY2 returns from the lambda only, not from the test. The loop therefore asks
        // currentTestFailed() after each call; without that, the test would go on writing after
        // the first difference.
        const auto verifyInStep = [&](const QString &when) {
            for (const QString &source : { documents.lines, documents.bills }) {
                const QString problem = outOfStep(*client, source, when);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
        };
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 15; ++i)
                await(writer.write(direct));
            const auto before = writer.ids();
            std::unique_ptr<Transaction> transaction = await(client->begin());
            Transaction *open = transaction.get();
            const auto inside = [open](const QString &table) { return open->from(table); };
            for (int i = 0; i < 5; ++i)
                await(writer.write(inside));
            if (round % 3 != 0) {
                await(transaction->commit());
            } else {
                await(transaction->rollback());
                writer.restore(before);
            }
            const QStringList lines = existingLines();
            // Starts from the lines the writer names and removes those the database still has,
            // leaving the ids to forget: with a, b and c named and a and c stored, b goes. This
            // has to follow restore(), which may bring back ids of lines already gone.
            QStringList gone = writer.ids().second;
            for (const QString &id : lines)
                gone.removeAll(id);
            writer.forget(gone);
            verifyInStep(QStringLiteral("round %1").arg(round));
            if (QTest::currentTestFailed())
                return;
        }
        // The items belong to the first company; the other one goes.
        await(client->from(QStringLiteral("companies"))
                  .remove()
                  .eq(QStringLiteral("id"), companies.last())
                  .execute());
        verifyInStep(QStringLiteral("the company's delete"));
    }

    // The purchase bills' and debit notes' totals, per month and per party
    // and month, follow random saves, edits that move a document to another
    // month, party or company, deletes and rolled-back transactions.
    void purchaseTotalsStayInStepWithRandomWrites()
    {
        QTemporaryDir dir;
        const auto client = sorvik::test::openTestBackend(dir.path(), schemaSteps());
        const QStringList companies = twoCompanies(*client);
        QRandomGenerator random(20261216);
        RandomPurchaseWriter writer = purchaseWriter(*client, random, companies);
        const auto direct = [&](const QString &table) { return client->from(table); };
        for (int round = 0; round < 15; ++round) {
            for (int i = 0; i < 15; ++i)
                await(writer.write(direct));
            // Taken after the direct writes and before the transaction, so that a rollback returns
            // to this point. The number counter is not part of it and runs on.
            const auto before = writer.ids();
            std::unique_ptr<Transaction> transaction = await(client->begin());
            Transaction *open = transaction.get();
            const auto inside = [open](const QString &table) { return open->from(table); };
            for (int i = 0; i < 5; ++i)
                await(writer.write(inside));
            if (round % 3 != 0) {
                await(transaction->commit());
            } else {
                await(transaction->rollback());
                writer.restore(before);
            }
            const QString when = QStringLiteral("round %1").arg(round);
            VERIFY_IN_STEP(*client, "purchase_bills", when);
            VERIFY_IN_STEP(*client, "purchase_returns", when);
        }
        await(client->from(QStringLiteral("companies"))
                  .remove()
                  .eq(QStringLiteral("id"), companies.last())
                  .execute());
        VERIFY_IN_STEP(*client, "purchase_bills", QStringLiteral("the company's delete"));
        VERIFY_IN_STEP(*client, "purchase_returns", QStringLiteral("the company's delete"));
    }

    // Purchases saved before their totals existed are counted when the step
    // runs, and later writes move them from there, on both backends.
    void existingPurchasesAreCountedWhenTheStepRuns()
    {
        // The predicate looks for the first totals kept on purchase_bills. get_if gives null for a
        // change of another kind, so the source is read only from totals.
        const QList<SchemaStep> before = stepsBeforeFirst([](const SchemaChange &change) {
            const auto *totals = std::get_if<RunningTotals>(&change);
            return totals && totals->source == QLatin1String("purchase_bills");
        });
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();
        QRandomGenerator random(18);
        RandomPurchaseWriter writer = purchaseWriter(*older, random, twoCompanies(*older));
        for (int i = 0; i < 120; ++i)
            await(writer.write([&](const QString &table) { return older->from(table); }));
        // Lets go of the test's older client before the database is opened with the later steps.
        // The writer outlives it, as it keeps ids and takes its way to the database anew at each
        // write.
        older.reset();
        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        VERIFY_IN_STEP(*current, "purchase_bills", QStringLiteral("the step"));
        VERIFY_IN_STEP(*current, "purchase_returns", QStringLiteral("the step"));
        // The writer still names the rows saved before the step, so these edits and deletes take
        // figures out of totals the step filled, not only out of ones built by later inserts.
        for (int i = 0; i < 60; ++i)
            await(writer.write([&](const QString &table) { return current->from(table); }));
        VERIFY_IN_STEP(*current, "purchase_bills", QStringLiteral("writes after the step"));
        VERIFY_IN_STEP(*current, "purchase_returns", QStringLiteral("writes after the step"));
    }

    // Payments, expenses and cash and bank entries saved before their month
    // totals existed are counted when the step runs, and later writes move
    // them from there, on both backends.
    void existingCashRowsAreCountedWhenTheStepRuns()
    {
        const QList<SchemaStep> before = stepsBeforeFirst([](const SchemaChange &change) {
            const auto *totals = std::get_if<RunningTotals>(&change);
            return totals && totals->source == QLatin1String("expenses");
        });
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();
        QRandomGenerator random(19);
        RandomWriter writer(random, twoCompanies(*older));
        for (int i = 0; i < 150; ++i)
            await(writer.write([&](const QString &table) { return older->from(table); }));
        older.reset();
        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        // A loop over names cannot use VERIFY_IN_STEP, which needs a literal, so the check is
        // written out here. It stands in the test's own body, so a failure ends the test.
        for (const char *source : { "company_fund_entries", "party_payments", "expenses" }) {
            const QString problem
                = outOfStep(*current, QString::fromLatin1(source), QStringLiteral("the step"));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        for (int i = 0; i < 60; ++i)
            await(writer.write([&](const QString &table) { return current->from(table); }));
        for (const char *source : { "company_fund_entries", "party_payments", "expenses" }) {
            const QString problem
                = outOfStep(*current, QString::fromLatin1(source), QStringLiteral("writes after the step"));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }

    // Sales saved before the sale totals existed are counted when their step
    // runs, on both backends.
    void existingSalesAreCountedWhenTheStepRuns()
    {
        const QList<SchemaStep> before = stepsBeforeFirst([](const SchemaChange &change) {
            const auto *totals = std::get_if<RunningTotals>(&change);
            return totals && totals->source == QLatin1String("sale_bill_items");
        });
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();
        QRandomGenerator random(12);
        // Without `shares` the lines carry no share columns at all, so this history is one of
        // lines saved without any.
        RandomSaleWriter writer = saleWriter(*older, random, twoCompanies(*older));
        const auto direct = [&](const QString &table) { return older->from(table); };
        for (int i = 0; i < 120; ++i)
            await(writer.write(direct));
        older.reset();
        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        VERIFY_IN_STEP(*current, "sale_bill_items", QStringLiteral("the step"));
        VERIFY_IN_STEP(*current, "sale_bills", QStringLiteral("the step"));
    }

    // Lines saved with and without tax shares, and credit notes, before
    // their totals existed are counted when the step runs (the lines
    // without shares apart), and later writes move them from there.
    void existingLineSharesAreCountedWhenTheStepRuns()
    {
        const QList<SchemaStep> before = stepsBeforeFirst([](const SchemaChange &change) {
            const auto *totals = std::get_if<RunningTotals>(&change);
            return totals && totals->source == QLatin1String("sales_return_items");
        });
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();
        QRandomGenerator random(19);
        const QStringList companies = twoCompanies(*older);
        // Both writers use the same two companies and the same generator, but each call makes its
        // own two items and batches. Their writes alternate below, so invoices and credit notes of
        // the same months and companies grow side by side.
        RandomSaleWriter sales = saleWriter(*older, random, companies, invoices(), true);
        RandomSaleWriter notes = saleWriter(*older, random, companies, creditNotes(), true);
        for (int i = 0; i < 100; ++i) {
            await(sales.write([&](const QString &table) { return older->from(table); }));
            await(notes.write([&](const QString &table) { return older->from(table); }));
        }
        older.reset();
        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        VERIFY_IN_STEP(*current, "sale_bill_items", QStringLiteral("the step"));
        VERIFY_IN_STEP(*current, "sales_return_items", QStringLiteral("the step"));
        VERIFY_IN_STEP(*current, "sales_returns", QStringLiteral("the step"));
        for (int i = 0; i < 40; ++i)
            await(notes.write([&](const QString &table) { return current->from(table); }));
        VERIFY_IN_STEP(*current, "sales_return_items", QStringLiteral("writes after the step"));
        VERIFY_IN_STEP(*current, "sales_returns", QStringLiteral("writes after the step"));
    }

    // Rows written before the totals existed are counted when the step runs,
    // and later writes move them from there.
    void existingRowsAreCountedWhenTheStepRuns()
    {
        if (sorvik::test::onServer())
            QSKIP("reopening a file is the embedded backend's own");
        QTemporaryDir dir;
        // Cuts at the first step that holds running totals of any kind, so the older database has
        // no totals table made by such a change.
        const QList<SchemaStep> before = stepsBeforeFirst(
            [](const SchemaChange &change) { return std::holds_alternative<RunningTotals>(change); });
        QVERIFY(before.size() < schemaSteps().size());
        QRandomGenerator random(7);
        QStringList fundIds;
        QStringList paymentIds;
        QStringList expenseIds;
        {
            // The block ends the older backend's life before the next one opens the same folder.
            // The writer ends with it, so its id lists are copied out first.
            sorvik::backend::embedded::EmbeddedBackend older(dir.path(), before);
            RandomWriter writer(random, twoCompanies(older));
            const auto direct = [&](const QString &table) { return older.from(table); };
            for (int i = 0; i < 150; ++i)
                await(writer.write(direct));
            fundIds = writer.fundIds();
            paymentIds = writer.paymentIds();
            expenseIds = writer.expenseIds();
        }
        sorvik::backend::embedded::EmbeddedBackend current(dir.path(), schemaSteps());
        VERIFY_IN_STEP(current, "company_fund_entries", QStringLiteral("the step"));
        VERIFY_IN_STEP(current, "party_payments", QStringLiteral("the step"));
        VERIFY_IN_STEP(current, "expenses", QStringLiteral("the step"));

        // The companies are read back because their ids were not kept from the block above. Their
        // order may differ from the first time, which does no harm: the writer only picks among
        // them at random.
        const Records companies
            = await(current.from(QStringLiteral("companies")).select(QStringLiteral("id")).execute());
        QStringList companyIds;
        for (const Record &company : companies)
            companyIds << company.value(QStringLiteral("id")).toString();
        RandomWriter writer(random, companyIds);
        // The new writer starts with empty lists. Given the old ids, it also edits and deletes
        // rows that the step counted, and not just rows it adds itself.
        writer.restore(fundIds, paymentIds, expenseIds);
        const auto direct = [&](const QString &table) { return current.from(table); };
        for (int i = 0; i < 100; ++i)
            await(writer.write(direct));
        VERIFY_IN_STEP(current, "company_fund_entries", QStringLiteral("writes after the step"));
        VERIFY_IN_STEP(current, "party_payments", QStringLiteral("writes after the step"));
        VERIFY_IN_STEP(current, "expenses", QStringLiteral("writes after the step"));
    }

    // Totals kept before their new rows took ids that sort by time keep
    // every figure through the step that gives them such ids, and later
    // writes move them from there, on both backends; on the embedded file
    // every totals row's id then follows the order the rows were made in,
    // a new key's row last.
    void totalsKeepTheirFiguresWhenTheirIdsSortByTime()
    {
        const QList<SchemaStep> before = stepsBeforeFirst(
            [](const SchemaChange &change) { return std::holds_alternative<TimeOrderedTotalsIds>(change); });
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();
        QRandomGenerator random(24);
        const QStringList companies = twoCompanies(*older);
        RandomWriter cash(random, companies);
        RandomSaleWriter sales = saleWriter(*older, random, companies, invoices(), true);
        RandomSaleWriter notes = saleWriter(*older, random, companies, creditNotes(), true);
        RandomPurchaseWriter purchases = purchaseWriter(*older, random, companies);
        // Runs the four writers in turn on whichever client is passed in, so the same writers
        // carry on after the upgrade with the ids they hold. A count of 60 means 240 writes.
        const auto writeSome = [&](BackendClient &client, int count) {
            const auto direct = [&](const QString &table) { return client.from(table); };
            for (int i = 0; i < count; ++i) {
                await(cash.write(direct));
                await(sales.write(direct));
                await(notes.write(direct));
                await(purchases.write(direct));
            }
        };
        writeSome(*older, 60);
        const QStringList figures = keptFigures(*older, before);
        // Guards the comparison below: with few or no totals rows it would pass without showing
        // much.
        QVERIFY(figures.size() > 40);
        older.reset();

        // The step that orders the ids, then those after it.
        const QList<SchemaStep> ordered = stepsThrough(before.constLast().version + 1);
        std::shared_ptr<BackendClient> current = database.upgraded(ordered);
        // Compared after this step alone, before the rest of the schema runs, so a difference can
        // only come from the step that changes the ids. After the remaining steps the totals are
        // checked against the rows instead.
        QCOMPARE(keptFigures(*current, ordered), figures);
        current.reset();
        current = database.upgraded(schemaSteps());
        const char *sources[] = { "company_fund_entries", "party_payments", "expenses", "sale_bill_items",
            "sale_bills", "sales_return_items", "sales_returns", "purchase_bills", "purchase_returns" };
        for (const char *source : sources) {
            const QString problem
                = outOfStep(*current, QString::fromLatin1(source), QStringLiteral("the step"));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        writeSome(*current, 40);
        for (const char *source : sources) {
            const QString problem
                = outOfStep(*current, QString::fromLatin1(source), QStringLiteral("writes after the step"));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        // Row order by rowid is SQLite's, so this part is for the embedded backend only. The cast
        // gives its file's path, whose folder idsOutOfOrder needs; an empty list means the ids
        // rise in all totals tables.
        if (!sorvik::test::onServer()) {
            if (auto *embedded = dynamic_cast<sorvik::backend::embedded::EmbeddedBackend *>(current.get()))
                QCOMPARE(idsOutOfOrder(QFileInfo(embedded->databasePath()).path()), QStringList());
        }
    }

    // A stock value follows its row's stock and price through inserts,
    // updates, a writer's own figure and a rollback, and sums in one read.
    void stockValueFollowsStockAndPrice_data()
    {
        QTest::addColumn<int>("table");
        // One data row per stocked table, named after it, so a failure tells whether items or
        // batches went wrong.
        for (int i = 0; i < stockedTables().size(); ++i)
            QTest::newRow(qPrintable(stockedTables().at(i).table)) << i;
    }

    void stockValueFollowsStockAndPrice()
    {
        QFETCH(int, table);
        const Stocked stocked = stockedTables().at(table);
        QTemporaryDir dir;
        const auto client = sorvik::test::openTestBackend(dir.path(), schemaSteps());
        const QString company = twoCompanies(*client).first();
        const QString price = QStringLiteral("purchase_price");

        // 12 at 2.50; 3 at 1.005 rounds half up to 3.02 (binary 301.4999...);
        // no price or no stock is worth nothing; a negative stock less than that.
        const QString twelve
            = addStocked(*client, stocked, company, { { stocked.stock, 12.0 }, { price, 2.5 } });
        const QString odd
            = addStocked(*client, stocked, company, { { stocked.stock, 3.0 }, { price, 1.005 } });
        const QString unpriced = addStocked(*client, stocked, company, { { stocked.stock, 7.0 } });
        const QString owed = addStocked(
            *client, stocked, company, { { stocked.stock, -2.0 }, { price, 10.0 }, { kValue, 99 } });
        // 12 at 2.50 is 30.00, kept as 3000 paise, and 3 at 1.005 is 3.015, which must round up to
        // 302. The last row was written with a value of 99, yet -2 at 10 must give -2000: the
        // database works the figure out itself.
        QCOMPARE(storedValue(*client, stocked, twelve), 3000);
        QCOMPARE(storedValue(*client, stocked, odd), 302);
        QCOMPARE(storedValue(*client, stocked, unpriced), 0);
        QCOMPARE(storedValue(*client, stocked, owed), -2000);

        await(client->from(stocked.table)
                  .update(Record { { stocked.stock, 2.7 } })
                  .eq(QStringLiteral("id"), twelve)
                  .execute());
        // 2.7 at the unchanged price of 2.50 is 6.75. The update names the stock only, so the
        // price has to come from the stored row.
        QCOMPARE(storedValue(*client, stocked, twelve), 675);
        await(client->from(stocked.table)
                  .update(Record { { price, 100.0 } })
                  .eq(QStringLiteral("id"), unpriced)
                  .execute());
        // The 7 in stock were worth nothing without a price; at 100.00 they are worth 700.00, or
        // 70000 paise.
        QCOMPARE(storedValue(*client, stocked, unpriced), 70000);
        // An update that names neither stock nor price but the value itself must not stick: the 1
        // gives way to 70000.
        await(client->from(stocked.table)
                  .update(Record { { kValue, 1 } })
                  .eq(QStringLiteral("id"), unpriced)
                  .execute());
        QCOMPARE(storedValue(*client, stocked, unpriced), 70000);

        std::unique_ptr<Transaction> transaction = await(client->begin());
        await(transaction->from(stocked.table)
                  .update(Record { { stocked.stock, 0.0 } })
                  .eq(QStringLiteral("id"), unpriced)
                  .execute());
        // Read through the transaction, so the value must already follow the stock before any
        // commit; the rollback then has to bring back both.
        const Record inside = await(
            transaction->from(stocked.table).select(kValue).eq(QStringLiteral("id"), unpriced).single());
        QCOMPARE(qint64(inside.value(kValue).toDouble()), 0);
        await(transaction->rollback());
        QCOMPARE(storedValue(*client, stocked, unpriced), 70000);

        const Record sum = await(client->from(stocked.table)
                                     .select(QStringLiteral("sum:%1.sum()").arg(kValue))
                                     .eq(QStringLiteral("company_id"), company)
                                     .single());
        // The four rows after the changes above: 675 + 302 + 70000 - 2000 = 68977. For batches the
        // items made along with them do not count, as only the batches table is summed.
        QCOMPARE(qint64(sum.value(QStringLiteral("sum")).toDouble()), 675 + 302 + 70000 - 2000);
    }

    // Each item keeps its one stock value (its batches' values plus its
    // stock beyond them at its own price) through random writes of items
    // and batches, some in transactions rolled back, on both backends; the
    // company's stock is one sum of them.
    void itemsKeepTheirOneStockValue()
    {
        QTemporaryDir dir;
        const auto client = sorvik::test::openTestBackend(dir.path(), schemaSteps());
        const QStringList companies = twoCompanies(*client);
        QRandomGenerator random(26);
        RandomStockWriter writer(random, companies);
        const auto direct = [&](const QString &table) { return client->from(table); };
        for (int round = 0; round < 12; ++round) {
            for (int i = 0; i < 15; ++i)
                await(writer.write(direct));
            // Rounds 3, 7 and 11 add a transaction that is undone, so the comparison after them
            // shows whether any of its changes to the values stayed behind.
            if (round % 4 == 3) {
                std::unique_ptr<Transaction> transaction = await(client->begin());
                // A writer of its own, with empty lists: it works only on items it adds within the
                // transaction. When those are rolled back it is dropped, and the outer writer's
                // lists need no repair.
                RandomStockWriter inside(random, companies);
                const auto through = [&](const QString &table) { return transaction->from(table); };
                for (int i = 0; i < 6; ++i)
                    await(inside.write(through));
                await(transaction->rollback());
            }
            QCOMPARE(keptStockValues(*client), recomputedStockValues(*client));
        }
        const QMap<QString, qint64> values = recomputedStockValues(*client);
        // Two maps full of zeros would be equal as well, so at least one item must be worth
        // something for the comparisons to tell anything.
        QVERIFY(std::any_of(values.cbegin(), values.cend(), [](qint64 value) { return value != 0; }));
    }

    // Items and batches stocked before the items kept their one value are
    // valued so when its step runs, and later writes move them from there,
    // on both backends.
    void existingItemsTakeTheirOneStockValue()
    {
        const QList<SchemaStep> before = stepsBeforeFirst(
            [](const SchemaChange &change) { return std::holds_alternative<BatchedStockValue>(change); });
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();
        const QStringList companies = twoCompanies(*older);
        QRandomGenerator random(261);
        RandomStockWriter writer(random, companies);
        // The writer's deletes and reinserts run on the older schema too, so the step meets items
        // with and without batches, and batches stored under another company.
        for (int i = 0; i < 120; ++i)
            await(writer.write([&](const QString &table) { return older->from(table); }));
        older.reset();
        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        QCOMPARE(keptStockValues(*current), recomputedStockValues(*current));
        for (int i = 0; i < 60; ++i)
            await(writer.write([&](const QString &table) { return current->from(table); }));
        QCOMPARE(keptStockValues(*current), recomputedStockValues(*current));
    }

    // The sale lines' totals by item and batch go at their step, and those
    // by item and rate charged keep every figure they kept and the free
    // quantity too; later writes move them from there, on both backends.
    void lineShareTotalsKeepTheFreeQuantityToo()
    {
        const QList<SchemaStep> before = stepsBeforeFirst(
            [](const SchemaChange &change) { return std::holds_alternative<DropRunningTotals>(change); });
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();
        QRandomGenerator random(262);
        RandomSaleWriter sales = saleWriter(*older, random, twoCompanies(*older), invoices(), true);
        for (int i = 0; i < 150; ++i)
            await(sales.write([&](const QString &table) { return older->from(table); }));
        const QString shares = QStringLiteral("sale_line_share_totals");
        // Reads the same figures from either schema. The id and the free quantity are taken out,
        // as those two may differ across the step; the other columns must match to the letter.
        // Rows at a count of zero are skipped on both sides.
        const auto figuresOf = [&shares](BackendClient &client) {
            QStringList figures;
            // A key whose lines all went may keep its row at zero, or none.
            Query read = client.from(shares);
            read.select(QStringLiteral("*")).gt(QStringLiteral("row_count"), 0);
            for (Record row : await(read.execute())) {
                for (const char *apart : { "id", "free_quantity_micros" })
                    row.remove(QLatin1String(apart));
                figures << QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
            }
            figures.sort();
            return figures;
        };
        const QStringList figures = figuresOf(*older);
        // Makes sure the history left some totals to compare.
        QVERIFY(figures.size() >= 3);
        older.reset();

        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        QCOMPARE(figuresOf(*current), figures);
        // 42P01 is PostgreSQL's code for an undefined table. The same code is expected from the
        // embedded backend, and it shows that the two older tables are gone and not merely empty.
        for (const char *gone : { "sale_line_totals", "sale_line_month_totals" })
            QCOMPARE(sorvik::test::failureCode(
                         current->from(QLatin1String(gone)).select(QStringLiteral("*")).execute()),
                QStringLiteral("42P01"));
        VERIFY_IN_STEP(*current, "sale_bill_items", QStringLiteral("the step"));
        // The same writer goes on with its old ids, so the totals carried over must also be able
        // to shrink when lines from before the step are edited or deleted.
        for (int i = 0; i < 80; ++i)
            await(sales.write([&](const QString &table) { return current->from(table); }));
        VERIFY_IN_STEP(*current, "sale_bill_items", QStringLiteral("writes after the step"));
        if (!sorvik::test::onServer()) {
            if (auto *embedded = dynamic_cast<sorvik::backend::embedded::EmbeddedBackend *>(current.get()))
                QCOMPARE(idsOutOfOrder(QFileInfo(embedded->databasePath()).path()), QStringList());
        }
    }

    // The invoices' totals by month and bill tax and the credit notes' by
    // month are kept again with their cost of goods: every figure they kept
    // stays, the cost of the documents already there is counted when the
    // step runs, and later writes move them from there, on both backends.
    void monthTotalsKeepTheCostOfGoodsToo()
    {
        const QStringList tables { QStringLiteral("sale_bill_month_totals"),
            QStringLiteral("credit_note_month_totals") };
        // Looks for the first step that drops one of these two tables, not for the first drop of
        // any totals, which may concern other tables. The lambda borrows `tables`, which must live
        // as long as the search runs.
        const QList<SchemaStep> before = stepsBeforeFirst([&tables](const SchemaChange &change) {
            const auto *dropped = std::get_if<DropRunningTotals>(&change);
            return dropped && tables.contains(dropped->totals.table);
        });
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();
        QRandomGenerator random(28);
        const QStringList companies = twoCompanies(*older);
        RandomSaleWriter sales = saleWriter(*older, random, companies, invoices());
        RandomSaleWriter notes = saleWriter(*older, random, companies, creditNotes());
        // Called before the first write, so the documents the step finds already have costs, some
        // of them null, and it has something to count.
        sales.writeCosts();
        notes.writeCosts();
        for (int i = 0; i < 150; ++i) {
            await(sales.write([&](const QString &table) { return older->from(table); }));
            await(notes.write([&](const QString &table) { return older->from(table); }));
        }
        const auto figuresOf = [&tables](BackendClient &client) {
            QStringList figures;
            for (const QString &table : tables) {
                Query read = client.from(table);
                read.select(QStringLiteral("*")).gt(QStringLiteral("row_count"), 0);
                // Each row is taken by value because keys are removed from it. The cost goes too,
                // so what is compared is the set of figures both schemas keep.
                for (Record row : await(read.execute())) {
                    for (const char *apart : { "id", "cost_paise" })
                        row.remove(QLatin1String(apart));
                    figures << table + QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
                }
            }
            figures.sort();
            return figures;
        };
        const QStringList figures = figuresOf(*older);
        QVERIFY(figures.size() >= 6);
        older.reset();

        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        QCOMPARE(figuresOf(*current), figures);
        VERIFY_IN_STEP(*current, "sale_bills", QStringLiteral("the step"));
        VERIFY_IN_STEP(*current, "sales_returns", QStringLiteral("the step"));
        // Edits draw a new cost as well, so these writes change costs that the step itself
        // counted, on invoices and credit notes alike.
        for (int i = 0; i < 60; ++i) {
            await(sales.write([&](const QString &table) { return current->from(table); }));
            await(notes.write([&](const QString &table) { return current->from(table); }));
        }
        VERIFY_IN_STEP(*current, "sale_bills", QStringLiteral("writes after the step"));
        VERIFY_IN_STEP(*current, "sales_returns", QStringLiteral("writes after the step"));
        if (!sorvik::test::onServer()) {
            if (auto *embedded = dynamic_cast<sorvik::backend::embedded::EmbeddedBackend *>(current.get()))
                QCOMPARE(idsOutOfOrder(QFileInfo(embedded->databasePath()).path()), QStringList());
        }
    }

    // Rows stocked before the step are valued when it runs.
    void existingStockIsValuedWhenTheStepRuns()
    {
        const QList<SchemaStep> before = stepsBeforeFirst(
            [](const SchemaChange &change) { return std::holds_alternative<KeptValue>(change); });
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();
        const QString company = twoCompanies(*older).first();
        // Keeps each id with its table, since the check after the upgrade has to look in the right
        // one.
        QList<QPair<Stocked, QString>> rows;
        for (const Stocked &stocked : stockedTables())
            rows << qMakePair(stocked,
                addStocked(*older, stocked, company,
                    { { stocked.stock, 4.0 }, { QStringLiteral("purchase_price"), 12.5 } }));
        older.reset();
        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        // 4 at 12.5 is 50.00, so 5000 paise in both tables. The batch hangs on an item of its own,
        // so the stocked item has no batches and its value is simply its stock at its price.
        for (const auto &[stocked, id] : std::as_const(rows))
            QCOMPARE(storedValue(*current, stocked, id), 5000);
    }
};

// Starts the tests under a QCoreApplication, without a window system. The .moc file must be
// included after the class because a Q_OBJECT class defined in a .cpp file has its generated code
// there.
QTEST_GUILESS_MAIN(TestRunningTotals)
#include "test_running_totals.moc"
