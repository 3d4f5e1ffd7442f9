// Every long list pages by its last row (date, then id): a window boundary
// that falls among many rows of one date loses and repeats nothing, and a
// row saved while the user scrolls does not shift the pages that follow.
#include "core/documents/document_list_reads.h"
#include "core/funds/funds_service.h"
#include "core/payments/payments_window.h"
#include "features/expenses/expenses_page.h"
#include "features/parties/to_pay_data.h"
#include "features/purchases/list/purchase_list_logic.h"
#include "features/purchases/returns/debit_note_list_logic.h"
#include "features/sales/list/sales_list_logic.h"
#include "features/sales/returns/sales_returns_list_logic.h"
#include "support/await.h"
#include "support/backend_drain.h"
#include "support/company_fixture.h"

#include <QTest>

#include <functional>

using namespace sorvik;
using backend::Record;
using backend::Records;

namespace {

// A list as the test drives it: adds one row whose order key is `key` (none
// for a row without one), reads a page after a row.
struct ListUnderTest
{
    // Labels the test row, and is also compared in pagesLoseAndRepeatNothing to pick out the
    // purchase bills, so a rename must be made there too.
    QString name;
    // The party matters only to lists whose rows belong to one; the others ignore it.
    std::function<void(test::CompanyFixture &, const QString &party, const std::optional<QString> &key)> add;
    // An empty `last` asks for the first page. Otherwise it is a row from an earlier page, so the
    // rows returned must carry whatever the next read needs to continue.
    std::function<Records(const QString &company, paging::LastRow last, int count)> page;
    // The column the list is ordered by, read back from the returned rows to check their order.
    QString keyColumn;
    // Where rows without a key stand: ahead of the dated ones if true, after them if false.
    bool undatedFirst = false;
};

Records awaitRows(QCoro::Task<Records> &&task)
{
    return test::await(std::move(task));
}

QJsonValue keyValue(const std::optional<QString> &key)
{
    // A missing key becomes an explicit JSON null, so the column is still sent with the row.
    return key ? QJsonValue(*key) : QJsonValue();
}

// Builds the `add` function for the four document tables, which differ only in table and column
// names. The names are captured by value because the function is called after these parameters are
// gone.
std::function<void(test::CompanyFixture &, const QString &, const std::optional<QString> &)> document(
    QString table, QString numberColumn, QString dateColumn)
{
    return [=](test::CompanyFixture &f, const QString &party, const std::optional<QString> &key) {
        // One counter serves every function built here, so document numbers don't repeat within a
        // run, even across tables.
        static int number = 0;
        f.insert(table,
            { { "company_id", f.companyId() }, { "party_id", party },
                { numberColumn, QStringLiteral("N-%1").arg(++number) }, { dateColumn, keyValue(key) },
                { "total_amount", 10 } });
    };
}

documents::ListFilter everyDocument(const QString &company)
{
    // Only the company is set; the other fields keep their defaults so that the filter doesn't
    // narrow the list.
    documents::ListFilter filter;
    filter.companyId = company;
    return filter;
}

QList<ListUnderTest> lists()
{
    using paging::LastRow;
    // Built anew on each call. The test picks its list by position, so the order must be the same
    // every time.
    return {
        { "invoices", document("sale_bills", "bill_number", "bill_date"),
            [](const QString &c, LastRow last, int n) {
                return awaitRows(
                    documents::fetchListPage(sales::salesListSource(), everyDocument(c), std::move(last), n));
            },
            "bill_date" },
        { "credit notes", document("sales_returns", "return_number", "return_date"),
            [](const QString &c, LastRow last, int n) {
                return awaitRows(documents::fetchListPage(
                    sales::creditNotesSource(), everyDocument(c), std::move(last), n));
            },
            "return_date", true },
        { "purchase bills", document("purchase_bills", "bill_number", "bill_date"),
            [](const QString &c, LastRow last, int n) {
                return awaitRows(documents::fetchListPage(
                    purchases::purchaseListSource(), everyDocument(c), std::move(last), n));
            },
            "bill_date" },
        { "debit notes", document("purchase_returns", "return_number", "return_date"),
            [](const QString &c, LastRow last, int n) {
                return awaitRows(documents::fetchListPage(
                    purchases::debitNotesSource(), everyDocument(c), std::move(last), n));
            },
            "return_date" },
        { "expenses",
            [](test::CompanyFixture &f, const QString &, const std::optional<QString> &key) {
                f.insert("expenses",
                    { { "company_id", f.companyId() }, { "category", "Rent" }, { "amount", 5 },
                        { "expense_date", keyValue(key) } });
            },
            [](const QString &c, LastRow last, int n) {
                expenses::ExpensesQuery query;
                query.companyId = c;
                query.period = QStringLiteral("All Time");
                std::optional<expenses::Expense> after;
                // The cursor arrives as a record, and is turned back into the type this list pages
                // by.
                if (last)
                    after = expenses::Expense::fromRecord(*last);
                Records rows;
                for (const expenses::Expense &expense :
                    test::await(expenses::fetchExpensesPage(query, after, n))) {
                    Record row = expense.toRecord();
                    // The id is put in explicitly, since both the comparison of ids and the next
                    // page's cursor depend on it.
                    row.insert("id", expense.id);
                    // An undated expense holds an empty text. It is turned back into null because
                    // the order check recognises undated rows by isNull.
                    if (expense.expenseDate.isEmpty())
                        row.insert("expense_date", QJsonValue());
                    rows.append(row);
                }
                return rows;
            },
            "expense_date" },
        { "payments",
            [](test::CompanyFixture &f, const QString &party, const std::optional<QString> &key) {
                f.insert("party_payments",
                    { { "company_id", f.companyId() }, { "party_id", party }, { "amount", 5 },
                        { "payment_type", "Payment In" }, { "payment_date", keyValue(key) } });
            },
            [](const QString &c, LastRow last, int n) {
                payments::PaymentsWindowRequest request;
                request.companyId = c;
                if (last)
                    request.last = payments::PartyPayment::fromRecord(*last);
                request.limit = n;
                Records rows;
                // Only the id and the date are kept: they are all the test reads, and the next
                // page's cursor is rebuilt from these two.
                for (const payments::PartyPayment &payment :
                    test::await(payments::loadPaymentsWindow(request)))
                    rows.append({ { "id", payment.id },
                        { "payment_date",
                            payment.paymentDate.isEmpty() ? QJsonValue() : payment.paymentDate } });
                return rows;
            },
            "payment_date" },
        { "fund entries",
            [](test::CompanyFixture &f, const QString &, const std::optional<QString> &key) {
                Record row { { "company_id", f.companyId() }, { "type", "in" }, { "account", "cash" },
                    { "amount", 5 } };
                if (key) // the server dates an entry left undated
                    row.insert("created_at", *key);
                f.insert("company_fund_entries", row);
            },
            [](const QString &c, LastRow last, int n) {
                std::optional<FundEntry> after;
                if (last)
                    after = FundEntry::fromRecord(*last);
                Records rows;
                for (const FundEntry &entry : test::await(FundsService::entriesPage(c, after, n)))
                    rows.append(entry.toRecord());
                return rows;
            },
            "created_at" },
        // Z to A by name: many parties of one name stand for many rows of one date.
        { "to pay",
            [](test::CompanyFixture &f, const QString &, const std::optional<QString> &key) {
                // The name takes the place of the date as the order key, so many suppliers are
                // saved under one name.
                f.insert("parties",
                    { { "company_id", f.companyId() }, { "party_name", keyValue(key) },
                        { "party_type", "Supplier" }, { "balance", -1 } });
            },
            [](const QString &c, LastRow last, int n) {
                return awaitRows(parties::fetchToPayPage(c, {}, std::move(last), n));
            },
            "party_name" },
    };
}

QString idOf(const Record &row)
{
    return row.value("id").toString();
}

} // namespace

class TestListPages : public QObject
{
    Q_OBJECT

private slots:
    void pagesLoseAndRepeatNothing_data()
    {
        QTest::addColumn<int>("index");
        const QList<ListUnderTest> all = lists();
        // Only the position goes into the table; the test fetches the list itself from lists()
        // again.
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all[i].name)) << i;
    }

    // Seven rows on one key, with older and undated rows around them, read
    // three at a time; after the first page a newer row and another of the
    // crowded key are saved. The pages then hold exactly the rows there
    // were, in the order one read gives, each once.
    void pagesLoseAndRepeatNothing()
    {
        QFETCH(int, index);
        const ListUnderTest list = lists().at(index);
        test::CompanyFixture f;
        const QString party = f.insert("parties",
            { { "company_id", f.companyId() }, { "party_name", "Anil" }, { "party_type", "Customer" },
                { "balance", 0 } });
        // Names stand in for dates in the to-pay list: Zeta, Mohan and Kiran sort downwards just
        // as newer, crowded and older do.
        const bool dated = list.keyColumn != QLatin1String("party_name");
        const QString crowded = dated ? QStringLiteral("2025-06-10T10:00:00.000") : QStringLiteral("Mohan");
        const QString older = dated ? QStringLiteral("2025-06-09T10:00:00.000") : QStringLiteral("Kiran");
        const QString newer = dated ? QStringLiteral("2025-06-11T10:00:00.000") : QStringLiteral("Zeta");
        const bool dateOnly = list.name == QLatin1String("purchase bills");
        // Purchase bills get the first ten characters, so 2025-06-10T10:00:00.000 is saved as
        // 2025-06-10.
        const auto key = [dateOnly](const QString &text) { return dateOnly ? text.left(10) : text; };
        // Seven rows of one key against pages of three force at least one page boundary to fall
        // inside the crowd, where the key alone can't tell where to continue.
        for (int i = 0; i < 7; ++i)
            list.add(f, party, key(crowded));
        for (int i = 0; i < 2; ++i)
            list.add(f, party, key(older));
        // A fund entry left undated gets the server's time; a party keeps its name.
        if (list.keyColumn != QLatin1String("created_at") && dated) {
            list.add(f, party, std::nullopt);
            list.add(f, party, std::nullopt);
        }

        // The reference is read before the later rows are saved and in one go: at most 11 rows are
        // added, far below the limit of 100.
        const Records whole = list.page(f.companyId(), std::nullopt, 100);
        QVERIFY(whole.size() >= 9);
        Records paged = list.page(f.companyId(), std::nullopt, 3);
        QCOMPARE(paged.size(), 3);
        // Sorts ahead of the rows already read. Paging by offset would now push rows down and
        // repeat some of them.
        list.add(f, party, key(newer));
        // Shares its key with the crowd, so only the id places it. It stays out of the later pages
        // if its id sorts above that of the last row read, which the test relies on for rows saved
        // later.
        list.add(f, party, key(crowded));
        for (;;) {
            // The cursor comes from the last row gathered so far. A short page ends the loop: 11
            // rows come as 3, 3, 3, 2, while 9 rows need a further read that returns none.
            const Records page = list.page(f.companyId(), paging::lastRowOf(paged), 3);
            paged += page;
            if (page.size() < 3)
                break;
        }
        QStringList wholeIds;
        for (const Record &row : whole)
            wholeIds << idOf(row);
        QStringList pagedIds;
        for (const Record &row : paged)
            pagedIds << idOf(row);
        // Compares order as well as content, so a lost, repeated or misplaced row fails, and so
        // does either of the rows saved midway.
        QCOMPARE(pagedIds, wholeIds);

        // Newest first by key, then by id; undated rows where the list keeps them.
        for (qsizetype i = 1; i < whole.size(); ++i) {
            const QJsonValue a = whole[i - 1].value(list.keyColumn);
            const QJsonValue b = whole[i].value(list.keyColumn);
            if (a.isNull() || b.isNull()) {
                // With undated rows first, a null may not follow a dated row; otherwise a null may
                // not come before one. Two nulls together pass in both cases, and their ids are
                // not compared here.
                QVERIFY2(list.undatedFirst ? !(b.isNull() && !a.isNull()) : !(a.isNull() && !b.isNull()),
                    qPrintable(list.name));
                continue;
            }
            // Comparing as text is enough: the dates of one list share one year-first format, so
            // text order is time order.
            QVERIFY(a.toString() >= b.toString());
            // Strictly greater, so within one key the ids must fall and none may appear twice.
            if (a == b)
                QVERIFY(idOf(whole[i - 1]) > idOf(whole[i]));
        }
        test::finishBackendWork(*f.client());
    }
};

QTEST_GUILESS_MAIN(TestListPages)
#include "test_list_pages.moc"
