// The workspace reset against the embedded backend: every business row of
// the company goes, in one transaction; another company, the company row,
// its settings and its staff stay; a failure at any step changes nothing.
#include "backend/backend_error.h"
#include "core/funds/funds_mirror.h"
#include "core/preferences.h"
#include "core/settings/workspace_reset.h"
#include "settings_test_env.h"
#include "spy_backend.h"

#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::settings;
using namespace sorvik::test;
using backend::Record;
using backend::Records;

namespace {

// Table -> ids of the rows one company owns there.
using Owned = QMap<QString, QStringList>;

// One of everything a working company has, with the fund copy on this machine.
Owned seedCompany(const SettingsTestEnv &env, const QString &company)
{
    Owned owned;
    // Inserts a row, notes its id under its table and returns the id, so that later rows can refer
    // to it. Parents are therefore added before their children: the party before the bill, the
    // bill before its lines.
    const auto add = [&](const QString &table, const Record &row) {
        const QString id = env.insert(table, row);
        owned[table] << id;
        return id;
    };
    const QJsonValue c = company;
    const QString party = add("parties", Record { { "company_id", c }, { "party_name", "Ravi Traders" } });
    const QString item = add("items", Record { { "company_id", c }, { "name", "Paracetamol" } });
    const QString batch
        = add("batches", Record { { "company_id", c }, { "item_id", item }, { "batch_no", "B1" } });
    const QString bill = add(
        "sale_bills", Record { { "company_id", c }, { "party_id", party }, { "bill_number", "INV-1" } });
    // The lines of a sale bill name only their bill and no company, so the reset has to find them
    // through the bills of the company.
    add("sale_bill_items", Record { { "sale_bill_id", bill }, { "item_id", item }, { "batch_id", batch } });
    const QString credit = add("sales_returns", Record { { "company_id", c }, { "party_id", party } });
    add("sales_return_items", Record { { "return_id", credit }, { "item_id", item }, { "batch_id", batch } });
    const QString purchase = add(
        "purchase_bills", Record { { "company_id", c }, { "party_id", party }, { "bill_number", "P-1" } });
    add("purchase_bill_items",
        Record { { "company_id", c }, { "purchase_bill_id", purchase }, { "item_id", item },
            { "batch_id", batch } });
    const QString debit = add("purchase_returns", Record { { "company_id", c }, { "party_id", party } });
    add("purchase_return_items",
        Record { { "return_id", debit }, { "item_id", item }, { "batch_id", batch } });
    add("document_number_counters",
        Record {
            { "company_id", c }, { "series", "sale_bills" }, { "prefix", "INV" }, { "last_number", 1 } });
    add("party_payments", Record { { "company_id", c }, { "party_id", party }, { "amount", 100.0 } });
    add("expenses", Record { { "company_id", c }, { "amount", 40.0 } });
    add("company_fund_entries",
        Record { { "company_id", c }, { "type", "in" }, { "account", "cash" }, { "amount", 100.0 } });
    // Not added through the helper, because this row is identified by its company and not by an id
    // of its own.
    env.insert("company_fund_openings", Record { { "company_id", c }, { "opening_cash", 500.0 } });
    owned["company_fund_openings"] << company; // keyed by the company
    add("payments", Record { { "company_id", c }, { "amount", 1.0 } });
    add("funds_ledger", Record { { "company_id", c }, { "amount", 1.0 } });

    // These last two tables must survive a reset. They are recorded in the same map so that the
    // tests can look for them afterwards.
    add("bill_settings", Record { { "company_id", c }, { "bill_prefix", "KEEP" } });
    // The company id is part of the address, which gives the staff of two seeded companies
    // different addresses.
    add("company_users",
        Record { { "company_id", c }, { "name", "Staff" }, { "user_email", company + "@staff.test" } });
    // This copy is a file on the machine and not a database row, so no transaction covers it.
    FundsMirror(Preferences::instance(), company)
        .writeOpenings(Money::fromRupees(200), Money::fromRupees(300));
    return owned;
}

// The ids of `ids` still in the table.
QStringList remaining(const QString &table, const QStringList &ids)
{
    // Must match how seedCompany recorded the table: the fund openings by company id, everything
    // else by row id.
    const QString key
        = table == "company_fund_openings" ? QStringLiteral("company_id") : QStringLiteral("id");
    const Records rows = awaitOrFail(
        backend::backend().from(table).select(key).in(key, QJsonArray::fromStringList(ids)).execute(), table);
    QStringList found;
    for (const Record &row : rows)
        found << row.value(key).toString();
    // The query asks for no order, so the ids are sorted here and callers sort the list they
    // compare with.
    found.sort();
    return found;
}

bool hasFundsCopy(const QString &company)
{
    // Asks for the path from FundsMirror itself, so the check follows the file if its place
    // changes.
    return QFile::exists(FundsMirror(Preferences::instance(), company).filePath());
}

QStringList sorted(QStringList ids)
{
    ids.sort();
    return ids;
}

} // namespace

class TestWorkspaceReset : public QObject
{
    Q_OBJECT
private slots:
    void confirmationWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact") << "RESET" << true;
        // Blanks around the word are ignored, but the word itself must match exactly, in capitals
        // and with nothing added.
        QTest::newRow("blanks around") << "  RESET " << true;
        QTest::newRow("small letters") << "reset" << false;
        QTest::newRow("mixed case") << "Reset" << false;
        QTest::newRow("more text") << "RESET ALL" << false;
        QTest::newRow("punctuation") << "RESET!" << false;
        QTest::newRow("empty") << "" << false;
    }
    void confirmationWord()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QCOMPARE(isResetConfirmation(typed), accepted);
    }

    void resetEmptiesOnlyThatCompany()
    {
        SettingsTestEnv env;
        // Both companies live in the same database and get the same kinds of rows, so a delete
        // that forgot to filter by company would show up as missing rows here.
        const QString other = createTestCompany("Other Shop");
        const Owned mine = seedCompany(env, env.company);
        const Owned theirs = seedCompany(env, other);

        await(resetWorkspace(AppGlobals::session(), env.company));

        // The fund openings are added by hand because resetTables does not list them, though the
        // reset must empty them too.
        for (const QString &table : resetTables() + QStringList { "company_fund_openings" }) {
            // Guards against an empty check: with no seeded ids, remaining returns an empty list
            // and the next line would pass without testing anything. A table added to resetTables
            // needs a row in seedCompany as well.
            QVERIFY2(mine.contains(table), qPrintable(table));
            QVERIFY2(remaining(table, mine.value(table)).isEmpty(), qPrintable(table));
            QCOMPARE(remaining(table, theirs.value(table)), sorted(theirs.value(table)));
        }
        // The company, its settings and its staff stay.
        QCOMPARE(remaining("companies", { env.company }), QStringList { env.company });
        // One row per company was seeded in this table and the next, so the lists need no sorting.
        QCOMPARE(remaining("bill_settings", mine.value("bill_settings")), mine.value("bill_settings"));
        QCOMPARE(remaining("company_users", mine.value("company_users")), mine.value("company_users"));
        QVERIFY(!hasFundsCopy(env.company));
        QVERIFY(hasFundsCopy(other));
    }

    // Every step of the reset in turn fails: nothing at all has changed.
    void failureAtAnyStepChangesNothing_data()
    {
        QTest::addColumn<QString>("failingTable");
        // The rows come from the reset's own list, so a table added there gets its failure case
        // without a change here.
        for (const QString &table : resetTables())
            QTest::newRow(qPrintable(table)) << table;
    }
    void failureAtAnyStepChangesNothing()
    {
        QFETCH(QString, failingTable);
        SettingsTestEnv env;
        const Owned mine = seedCompany(env, env.company);
        // The spy passes the queries on to the real client, so the steps before the failing one
        // really do run and have something to undo.
        auto spy = std::make_shared<SpyBackend>(env.client());
        // Only the delete on the chosen table throws; reads of that table and deletes on others go
        // through. The name is captured by value, so the hook does not depend on the test's local
        // variable.
        spy->state().before = [failingTable](const backend::QuerySpec &spec) {
            if (spec.table == failingTable && spec.operation == backend::Operation::Delete)
                throw backend::BackendError("injected failure", "XX000");
        };
        // Installed after seeding, so the spy sees only the queries of the reset.
        backend::setBackend(spy);
        const std::optional<backend::BackendError> failure
            = failureOf(resetWorkspace(AppGlobals::session(), env.company));
        // The real client goes back in before the checks, so that they read the database directly
        // and the spy is not left installed for the next test.
        backend::setBackend(env.client());

        QVERIFY(failure);
        // Makes sure the reset stopped at the injected error and not at some other one before it.
        QCOMPARE(failure->message(), QString("injected failure"));
        // Goes through every seeded table, including those a reset leaves alone, and expects the
        // full set of ids in each.
        for (auto it = mine.begin(); it != mine.end(); ++it)
            QCOMPARE(remaining(it.key(), it.value()), sorted(it.value()));
        // The file cannot be rolled back, so it may be removed only once the deletes in the
        // database have succeeded.
        QVERIFY(hasFundsCopy(env.company));
    }

    // More documents than one delete names at a time.
    void manyDocumentsGoInBatches()
    {
        SettingsTestEnv env;
        const QString party
            = env.insert("parties", Record { { "company_id", env.company }, { "party_name", "P" } });
        Records bills;
        // Each bill gets its own number, from 0 to 1202, so no two bills of the company share one.
        for (int i = 0; i < 1203; ++i)
            bills << Record { { "company_id", env.company }, { "party_id", party },
                { "bill_number", QString::number(i) } };
        // The ids are asked back from the insert because each line below must name its bill.
        const Records written
            = awaitOrFail(backend::backend().from("sale_bills").insert(bills).select("id").execute(),
                QStringLiteral("bills"));
        Records lines;
        // One line for each bill: if the reset skipped a batch, some of the 1203 lines or bills
        // would be left over.
        for (const Record &bill : written)
            lines << Record { { "sale_bill_id", bill.value("id") } };
        awaitOrFail(
            backend::backend().from("sale_bill_items").insert(lines).execute(), QStringLiteral("lines"));

        await(resetWorkspace(AppGlobals::session(), env.company));
        // The whole table is read, without a company filter. Only one company has rows here, so
        // lines left without their bill would be found as well.
        QVERIFY(env.rows("sale_bill_items").isEmpty());
        QVERIFY(env.rows("sale_bills").isEmpty());
        QVERIFY(env.rows("parties").isEmpty());
    }
};

// As with the settings tests, a core application is enough, and the moc file is included for the
// class defined in this source.
QTEST_GUILESS_MAIN(TestWorkspaceReset)
#include "test_workspace_reset.moc"
