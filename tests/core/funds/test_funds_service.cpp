/*
 * Drives FundsService against a test backend and checks that two stores agree: the company's rows
 * in the backend and the journal file on this machine that FundsMirror reads. Each test gets a new
 * company, puts entries or openings in through the service, straight into the backend or straight
 * into the journal, and then compares rows, balances or raw file bytes. The backend and the
 * preferences are process-wide objects that helpers and service both look up, so replacing one
 * changes the calls that follow. Saves made without a transaction update the copy themselves,
 * while saves inside a caller's transaction hand back a change to apply after the commit.
 */
#include "backend/backend_client.h"
#include "core/funds/funds_mirror.h"
#include "core/funds/funds_service.h"
#include "core/preferences.h"
#include "core/records/record_fields.h"
#include "support/await.h"
#include "support/company_fixture.h"
#include "support/failing_backend.h"
#include "support/owner_session.h"
#include "support/test_support.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace sorvik;
using namespace sorvik::fund_keys;
using backend::Record;
using backend::Records;

namespace {

// Fixed so that the automatic entries carry the same time on each run, whatever the clock says.
const QDateTime kDate(QDate(2026, 12, 14), QTime(10, 5));

// Reads the rows without going through FundsService, so a test sees what was stored and not what
// the service reports. It asks whichever backend is set at that moment, so it is of use only while
// a working one is in place.
Records backendEntries(const QString &companyId)
{
    return sorvik::test::await(backend::backend()
                                   .from("company_fund_entries")
                                   .select("*")
                                   .eq("company_id", companyId)
                                   .order("created_at", false)
                                   .execute());
}

// A file that cannot be opened gives the same empty array as an empty file. A test that compares
// two readings should therefore know that the file has content, as copyIsWrittenOnlyByChanges()
// makes sure with isEmpty().
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The result is sorted, so comparisons ignore the order of the entries, and expected lists must be
// written in sorted order too. An entry without a source counts as an empty string and is not
// dropped, which keeps the number of entries visible.
QStringList sources(const QList<FundEntry> &entries)
{
    QStringList result;
    for (const FundEntry &entry : entries)
        result << entry.source.value_or(QString());
    result.sort();
    return result;
}

// Backend rows go through the same conversion as mirrored entries, so both sides can be compared
// with one expected list.
QStringList sources(const Records &rows)
{
    QList<FundEntry> entries;
    for (const Record &row : rows)
        entries << FundEntry::fromRecord(row);
    return sources(entries);
}

// Malformed JSON is not reported here: Qt then returns a null document whose object() is empty,
// and the mistake shows only in a later check. Keys left out of the text stay out of the record,
// which several tests rely on to get entries without id, account, type or date.
FundEntry entry(const char *json)
{
    return FundEntry::fromRecord(QJsonDocument::fromJson(json).object());
}

QString idOf(const Record &row)
{
    return records::textField(row, kId);
}

// For whole amounts only: rupees(100) equals Money::fromPaise(10000). Amounts with paise are
// written with fromPaise() in the tests, so no floating-point value enters an expected figure.
Money rupees(std::int64_t whole)
{
    return Money::fromRupees(whole);
}

} // namespace

// Qt Test finds the tests by their place among the private slots and runs a slot ending in _data
// first to get the rows for the slot of the same name. A helper therefore belongs in the plain
// private section, or it would be run as a test.
class TestFundsService : public QObject
{
    Q_OBJECT

private:
    // Owned for the length of one test: init() makes it and cleanup() destroys it.
    std::unique_ptr<test::CompanyFixture> m_backend;
    // Taken from the current fixture, so it must not be kept from one test to the next.
    QString m_company;

    // Built anew on each call from the current preferences instance. After
    // Preferences::setInstance() the next call therefore works on the new store, which the restart
    // check depends on.
    FundsMirror mirror() const { return FundsMirror(Preferences::instance(), m_company); }

    // An entry written by another screen or machine straight into the backend.
    void insertForeignEntry(const QString &source)
    {
        // The mirror gets no line for this row, so until a refresh the backend and the copy differ
        // by it: 75 into the bank. Its date is earlier than that of the entries the tests add
        // through the service.
        sorvik::test::await(
            backend::backend()
                .from("company_fund_entries")
                .insert(Record { { "company_id", m_company }, { "type", "in" }, { "account", "bank" },
                    { "amount", 75.0 }, { "source", source }, { "created_at", "2026-11-01T09:00:00.000" } })
                .execute());
    }

private slots:
    // Qt Test calls this once before the first init(), so the check on the home folder comes
    // before a fixture is made or a journal written.
    void initTestCase() { test::requireIsolatedHome(); }

    // Qt Test calls this before each test and again before each data row, so no row sees entries
    // left by the one before it. The id can be read only once the fixture exists.
    void init()
    {
        m_backend = std::make_unique<test::CompanyFixture>(test::CompanySetup {
            .name = QStringLiteral("Ravi Stores"), .prefs = test::TestBackend::Prefs::InFolder });
        m_company = m_backend->companyId();
    }

    // Runs after a failed test as well, because a failing QCOMPARE or QVERIFY only returns from
    // the test function.
    void cleanup() { m_backend.reset(); }

    // The rows pin down how an entry is derived. A payment gives one only when its status is
    // completed, in any case of letters, and it goes to cash only for the mode cash, otherwise to
    // the bank. An expense works the other way round: the mode bank goes to the bank and the rest
    // to cash. So UPI means bank for a payment and cash for an expense.
    void automaticEntries_data()
    {
        QTest::addColumn<QString>("kind"); // "payment" or "expense"
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("paymentType");
        QTest::addColumn<QString>("label"); // party name or category
        QTest::addColumn<bool>("hasEntry");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("source");

        QTest::newRow("payment in, cash") << "payment"
                                          << "Cash"
                                          << "Completed"
                                          << "Payment In"
                                          << "Asha" << true << "cash"
                                          << "in"
                                          << "Party: Asha";
        // The lower-case status is on purpose: it must count as completed just like "Completed" in
        // the row above.
        QTest::newRow("payment in, upi") << "payment"
                                         << "UPI"
                                         << "completed"
                                         << "Payment In"
                                         << "Asha" << true << "bank"
                                         << "in"
                                         << "Party: Asha";
        // With no party name the source falls back to the plain text "Party Payment", without the
        // "Party: " prefix.
        QTest::newRow("payment out, cash capitals") << "payment"
                                                    << "CASH"
                                                    << "Completed"
                                                    << "Payment Out"
                                                    << "" << true << "cash"
                                                    << "out"
                                                    << "Party Payment";
        QTest::newRow("payment out, cheque") << "payment"
                                             << "Cheque"
                                             << "Completed"
                                             << "Payment Out"
                                             << "Asha" << true << "bank"
                                             << "out"
                                             << "Party: Asha";
        // The last three columns are never compared for this row, since the test returns once it
        // has seen that no entry exists.
        QTest::newRow("payment pending") << "payment"
                                         << "Cash"
                                         << "Pending"
                                         << "Payment In"
                                         << "Asha" << false << ""
                                         << ""
                                         << "";
        // Status and payment type stay empty for expenses because upsertExpenseEntry() takes
        // neither.
        QTest::newRow("expense, cash") << "expense"
                                       << "Cash"
                                       << ""
                                       << ""
                                       << "Rent" << true << "cash"
                                       << "out"
                                       << "Expense: Rent";
        QTest::newRow("expense, bank capitals") << "expense"
                                                << "BANK"
                                                << ""
                                                << ""
                                                << "Rent" << true << "bank"
                                                << "out"
                                                << "Expense: Rent";
        // An empty category gives the source "Expense" alone, with no colon after it.
        QTest::newRow("expense, upi is cash") << "expense"
                                              << "UPI"
                                              << ""
                                              << ""
                                              << "" << true << "cash"
                                              << "out"
                                              << "Expense";
    }

    // Saves one payment or expense and checks the backend row and the mirrored entry against the
    // same expectations, so a field that reaches only one of the two stores fails the test.
    void automaticEntries()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QFETCH(QString, paymentType);
        QFETCH(QString, label);
        QFETCH(bool, hasEntry);
        QFETCH(QString, account);
        QFETCH(QString, direction);
        QFETCH(QString, source);

        // The two calls order their arguments differently: the payment takes the company first and
        // the note second, while the expense starts with the category and has the note after the
        // source id. These are all strings, so a mix-up would still compile.
        if (kind == "payment")
            sorvik::test::await(FundsService::upsertPartyPaymentEntry(m_company, "note", label, kDate,
                "src-1", mode, Money::fromPaise(25050), status, paymentType));
        else
            sorvik::test::await(FundsService::upsertExpenseEntry(
                label, m_company, kDate, "src-1", "note", mode, Money::fromPaise(25050)));

        const Records rows = backendEntries(m_company);
        const QList<FundEntry> mirrored = mirror().readEntries();
        // The counts are compared exactly, so a duplicate fails as well as a missing entry.
        QCOMPARE(rows.size(), hasEntry ? 1 : 0);
        QCOMPARE(mirrored.size(), hasEntry ? 1 : 0);
        // Must come before the first() calls below, which are not allowed on an empty list.
        if (!hasEntry)
            return;
        QCOMPARE(rows.first().value(kAmount).toDouble(), 250.5); // stored as a number
        // The braces copy both entries into a temporary list that lives as long as the loop, so
        // the references stay valid.
        for (const FundEntry &entry : { FundEntry::fromRecord(rows.first()), mirrored.first() }) {
            QCOMPARE(entry.account, account);
            QCOMPARE(entry.type, direction);
            QCOMPARE(entry.source, source);
            QCOMPARE(entry.sourceId, QStringLiteral("src-1"));
            QCOMPARE(entry.sourceType,
                kind == "payment" ? QStringLiteral("party_payment") : QStringLiteral("expense"));
            QCOMPARE(entry.amount, Money::fromPaise(25050));
        }
        // The mirror knows the backend row, so one entry can be removed alone later.
        QVERIFY(!mirrored.first().id.isEmpty());
        // The id in the copy has to be the one the backend row carries, because a later removal
        // uses it to find that row.
        QCOMPARE(mirrored.first().id, idOf(rows.first()));
    }

    // The source id ties both saves together. The second one changes mode and amount, so the
    // single entry left must have moved from cash to bank and from 100 to 120; a plain insert
    // would leave two rows.
    void resavedPaymentReplacesItsEntry()
    {
        sorvik::test::await(FundsService::upsertPartyPaymentEntry(
            m_company, "", "Asha", kDate, "pay-1", "Cash", rupees(100), "Completed", "Payment In"));
        sorvik::test::await(FundsService::upsertPartyPaymentEntry(
            m_company, "", "Asha", kDate, "pay-1", "UPI", rupees(120), "Completed", "Payment In"));
        const Records rows = backendEntries(m_company);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(kAmount).toDouble(), 120.0);
        QCOMPARE(rows.first().value(kAccount).toString(), QStringLiteral("bank"));
        QCOMPARE(mirror().readEntries().size(), 1);
    }

    // A save with a status other than completed also acts as a removal: it must delete the entry
    // made by the earlier save with the same source id, in both stores.
    void paymentBackToPendingLosesItsEntry()
    {
        sorvik::test::await(FundsService::upsertPartyPaymentEntry(
            m_company, "", "Asha", kDate, "pay-1", "Cash", rupees(100), "Completed", "Payment In"));
        QCOMPARE(backendEntries(m_company).size(), 1);
        sorvik::test::await(FundsService::upsertPartyPaymentEntry(
            m_company, "", "Asha", kDate, "pay-1", "Cash", rupees(100), "Pending", "Payment In"));
        QVERIFY(backendEntries(m_company).isEmpty());
        QVERIFY(mirror().readEntries().isEmpty());
    }

    // The payment and the expense share the id "pay-1" on purpose. Ids are unique only within a
    // source type, so a removal that matched on the id alone would also delete the rent.
    void removeSourceEntryTouchesOnlyThatSource()
    {
        sorvik::test::await(FundsService::upsertPartyPaymentEntry(
            m_company, "", "Asha", kDate, "pay-1", "Cash", rupees(100), "Completed", "Payment In"));
        sorvik::test::await(
            FundsService::upsertExpenseEntry("Rent", m_company, kDate, "pay-1", "", "Cash", rupees(40)));
        sorvik::test::await(FundsService::removeSourceEntry(m_company, "pay-1", "party_payment"));
        const Records rows = backendEntries(m_company);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(kSourceType).toString(), QStringLiteral("expense"));
        QCOMPARE(sources(mirror().readEntries()), QStringList({ "Expense: Rent" }));
    }

    // Every change made here must touch its own row only. A save that rewrote the backend from the
    // mirror would delete the foreign row, since the mirror does not hold it.
    void entryOfAnotherScreenSurvives()
    {
        insertForeignEntry("Written elsewhere");

        // A manual entry added here, then removed again.
        const FundEntry manual = entry(
            R"({"type":"out","account":"cash","amount":30,"source":"Tea","note":"","created_at":"2026-12-14T11:00:00.000"})");
        // The returned entry, not the one passed in, carries the id. It is kept for removeEntry()
        // further down, which can then pick out exactly this row.
        const FundEntry added
            = sorvik::test::await(FundsService::addEntry(test::ownerIn(m_company), m_company, manual));
        QVERIFY(!added.id.isEmpty());
        QCOMPARE(backendEntries(m_company).size(), 2);

        // A third entry from another path is in place while the manual one is removed, so the two
        // removals below each have a neighbour they must leave alone.
        sorvik::test::await(FundsService::upsertPartyPaymentEntry(
            m_company, "", "Asha", kDate, "pay-1", "Cash", rupees(100), "Completed", "Payment In"));
        sorvik::test::await(FundsService::removeEntry(test::ownerIn(m_company), m_company, added));
        sorvik::test::await(FundsService::removeSourceEntry(m_company, "pay-1", "party_payment"));

        const Records rows = backendEntries(m_company);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(sources(rows), QStringList({ "Written elsewhere" }));
        QVERIFY(mirror().readEntries().isEmpty()); // this machine never loaded it
    }

    // Without an id the removal has to find the row by its values, in the backend as well as in
    // the mirror. The amount 10.05 has no exact binary form, so the match must also hold after the
    // amount has been stored as a number and read back.
    void removeEntryWithoutIdMatchesItsValues()
    {
        insertForeignEntry("Keep me");
        // Recorded while the backend was out of reach: the mirror holds it without an id.
        const FundEntry offline = entry(
            R"({"type":"in","account":"cash","amount":10.05,"source":"Till","note":"n","created_at":"2026-12-14T12:00:00.000"})");
        // The row goes in past the service, so the company has to be added by hand for the lookups
        // by company to find it.
        Record row = offline.toRecord();
        row.insert("company_id", m_company);
        sorvik::test::await(backend::backend().from("company_fund_entries").insert(row).execute());
        mirror().writeEntries({ offline });

        sorvik::test::await(FundsService::removeEntry(test::ownerIn(m_company), m_company, offline));
        const Records rows = backendEntries(m_company);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(sources(rows), QStringList({ "Keep me" }));
        QVERIFY(mirror().readEntries().isEmpty());
    }

    // The order is bank, then cash, and both are Money, so swapped arguments would compile. The
    // second save passes 250.05 and 150.10, and the checks expect opening_bank 250.05 and
    // opening_cash 150.1; unequal amounts are what make a swap visible.
    void saveOpeningsTakesBankFirst()
    {
        sorvik::test::await(
            FundsService::saveOpenings(test::ownerIn(m_company), m_company, rupees(200), rupees(100)));
        // Replaces the company's row.
        sorvik::test::await(FundsService::saveOpenings(
            test::ownerIn(m_company), m_company, Money::fromPaise(25005), Money::fromPaise(15010)));
        const Records rows = sorvik::test::await(backend::backend()
                                                     .from("company_fund_openings")
                                                     .select("*")
                                                     .eq("company_id", m_company)
                                                     .execute());
        // Two saves, one row: the second must update the first, or a load could meet two sets of
        // openings for one company.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("opening_cash").toDouble(), 150.1);
        QCOMPARE(rows.first().value("opening_bank").toDouble(), 250.05);
        // The trailing Z marks the time as UTC in ISO 8601.
        QVERIFY(rows.first().value("updated_at").toString().endsWith('Z'));
        // The same two figures are checked in the journal and again through load(), so all three
        // places have to agree on which is cash and which is bank.
        const FundsSnapshot local = mirror().read();
        QCOMPARE(local.openingCash, Money::fromPaise(15010));
        QCOMPARE(local.openingBank, Money::fromPaise(25005));
        const FundsSnapshot loaded = sorvik::test::await(FundsService::load(m_company));
        QCOMPARE(loaded.openingCash, Money::fromPaise(15010));
        QCOMPARE(loaded.openingBank, Money::fromPaise(25005));
    }

    // A kill between a commit and its journal line leaves the copy behind
    // the database (and one before the commit can leave a line the database
    // never took): the read at start rewrites the copy to equal it.
    void copyIsRebuiltFromTheDatabaseAtStart()
    {
        // The steps below make the copy differ from the database in four ways: a row it lacks, an
        // entry the database never had, a last line cut short, and an outdated opening cash. One
        // refresh must repair them all.
        sorvik::test::await(
            FundsService::saveOpenings(test::ownerIn(m_company), m_company, rupees(200), rupees(100)));
        const FundEntry kept = sorvik::test::await(FundsService::addEntry(test::ownerIn(m_company), m_company,
            entry(
                R"({"type":"in","account":"cash","amount":12.5,"source":"Kept","created_at":"2026-12-01T10:00:00.000"})")));
        insertForeignEntry("Committed, never journalled");
        // Written to the journal alone, with an id that no backend row has, so the rebuild has to
        // drop it.
        mirror().addEntry(
            entry(R"({"id":"never-committed","amount":99,"source":"Journalled, rolled back"})"));
        {
            // The inner block closes the file before the refresh runs. Until then the bytes could
            // still sit in Qt's buffer, where other readers of the journal would not see them.
            QFile journal(mirror().filePath());
            QVERIFY(journal.open(QIODevice::Append));
            journal.write("{\"op\":\"add\",\"entry\":{\"amo"); // cut short by the kill
        }
        // Goes past saveOpenings(), so the journal still says 100 while the database says 150.25.
        sorvik::test::await(backend::backend()
                                .from("company_fund_openings")
                                .update(Record { { "opening_cash", 150.25 } })
                                .eq("company_id", m_company)
                                .execute());

        sorvik::test::await(FundsService::refreshCopy(m_company));
        const FundsSnapshot database = sorvik::test::await(FundsService::load(m_company));
        const FundsSnapshot copy = mirror().read();
        QCOMPARE(copy.openingCash, Money::fromPaise(15025));
        QCOMPARE(copy.openingBank, database.openingBank);
        QCOMPARE(sources(copy.entries), sources(database.entries));
        // A comparison with the database alone would also pass if both were wrong in the same way,
        // so the expected entries are spelled out as well.
        QCOMPARE(sources(copy.entries), QStringList({ "Committed, never journalled", "Kept" }));
        QCOMPARE(copy.cashBalance(), database.cashBalance());
        QCOMPARE(copy.bankBalance(), database.bankBalance());
        // Either position will do here; what matters is that the rebuilt copy kept the row's id,
        // so that the entry can still be removed alone.
        QVERIFY(copy.entries.last().id == kept.id || copy.entries.first().id == kept.id);

        // A database that cannot be read leaves the copy as it is.
        const QByteArray before = fileBytes(mirror().filePath());
        // The bytes have to be read before this swap and compared after it. From here on, queries
        // fail.
        backend::setBackend(std::make_shared<test::FailingQueries>());
        // Has to be registered before the call that logs. Qt Test also fails the test if the
        // message never comes, so this checks that the failure is reported and not just tolerated.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^Error refreshing the funds copy: .*Network unreachable"));
        sorvik::test::await(FundsService::refreshCopy(m_company));
        QCOMPARE(fileBytes(mirror().filePath()), before);
    }

    // A history longer than one page (with ties on the date across the
    // pages' edges) is copied whole and in the database's order; a rebuild
    // that a save's line overtook leaves that line in place.
    void longHistoryIsCopiedWholeAndASaveMeanwhileIsKept()
    {
        // Unequal openings, bank 10 and cash 20, so a rebuild that mixed up the two accounts would
        // show in the balances.
        sorvik::test::await(
            FundsService::saveOpenings(test::ownerIn(m_company), m_company, rupees(10), rupees(20)));
        Records rows;
        for (int i = 0; i < 4500; ++i) {
            // Integer division gives seven rows in a row the same minute: rows 0 to 6 are at 09:00
            // and rows 7 to 13 at 09:01. Unless a page's length fits these groups, a page ends
            // inside one, and without a stable order among equal dates rows could be skipped or
            // read twice.
            const QDateTime when = QDateTime(QDate(2025, 1, 1), QTime(9, 0)).addSecs(60 * (i / 7));
            // Account and direction follow different cycles, so all four combinations occur. The
            // amounts run from 1 to 25 in steps of a quarter, which binary fractions hold exactly.
            rows << Record { { "company_id", m_company }, { "type", i % 5 == 0 ? "out" : "in" },
                { "account", i % 2 ? "bank" : "cash" }, { "amount", 1 + (i % 97) / 4.0 },
                { "source", QStringLiteral("Row %1").arg(i) },
                { "created_at", when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) } };
        }
        // Inserted in a single call past the service, so the journal knows none of these rows
        // until the refresh.
        sorvik::test::await(backend::backend().from("company_fund_entries").insert(rows).execute());

        sorvik::test::await(FundsService::refreshCopy(m_company));
        const FundsSnapshot database = sorvik::test::await(FundsService::load(m_company));
        const FundsSnapshot copy = mirror().read();
        // The count catches a copy that stopped after a page, and the ids compared below catch
        // rows that are doubled or out of order.
        QCOMPARE(copy.entries.size(), 4500);
        QList<QString> copied, stored;
        for (const FundEntry &entry : copy.entries)
            copied << entry.id;
        for (const FundEntry &entry : database.entries)
            stored << entry.id;
        // Compared unsorted, unlike sources(): the copy must keep the database's order even among
        // entries of the same minute.
        QCOMPARE(copied, stored);
        QCOMPARE(copy.cashBalance(), database.cashBalance());
        QCOMPARE(copy.bankBalance(), database.bankBalance());

        // Works on the rebuild directly, because the test needs to write a line between its start
        // and its commit. It holds zero openings and ten entries, so a commit that went through
        // would be plain to see in the copy.
        FundsCopyRebuild rebuild(mirror(), Money(), Money());
        QVERIFY(rebuild.addNewestFirst(database.entries.mid(0, 10)));
        mirror().addEntry(entry(
            R"({"id":"saved-meanwhile","amount":5,"source":"Saved meanwhile","created_at":"2026-12-01T10:00:00.000"})"));
        // The line added after the rebuild began makes the commit refuse. Replacing the journal
        // here would lose that save.
        QVERIFY(!rebuild.commit());
        const FundsSnapshot kept = mirror().read();
        // All 4500 copied entries plus the new one are still there. The new one is dated 2026 and
        // the others 2025, so it comes first.
        QCOMPARE(kept.entries.size(), 4501);
        QCOMPARE(kept.entries.first().source, QStringLiteral("Saved meanwhile"));
    }

    // When the backend holds neither openings nor entries for the company, load() takes the local
    // copy as the source and uploads it. This is the one case in these tests where a load writes
    // to the backend.
    void loadSendsUpTheMirrorWhenTheBackendIsEmpty()
    {
        // Puts the opening under the preferences key and not in the journal, so the load has to
        // pick it up from there.
        Preferences::instance().setDouble(FundsMirror::openingCashKey(m_company), 1000);
        const QList<FundEntry> local = {
            entry(R"({"amount":50,"source":"No account, no type","created_at":"2026-12-01T10:00:00.000"})"),
            entry(
                R"({"type":"out","account":"bank","amount":20,"source":"Bank fee","created_at":"2026-12-02T10:00:00.000"})"),
        };
        // Written oldest first, while the snapshot must come back newest first.
        mirror().writeEntries(local);

        const FundsSnapshot snapshot = sorvik::test::await(FundsService::load(m_company));
        QCOMPARE(snapshot.openingCash, rupees(1000));
        QCOMPARE(snapshot.entries.size(), 2);
        QCOMPARE(snapshot.entries.first().source, QStringLiteral("Bank fee")); // newest first
        // The entry without account and type counts as cash coming in: 1000 + 50 = 1050. The bank
        // has no opening and only the fee, so it stands at -20; a negative balance is kept, not
        // cut off at zero.
        QCOMPARE(snapshot.cashBalance(), rupees(1050));
        QCOMPARE(snapshot.bankBalance(), rupees(-20));

        const Records openings = sorvik::test::await(backend::backend()
                                                         .from("company_fund_openings")
                                                         .select("*")
                                                         .eq("company_id", m_company)
                                                         .execute());
        QCOMPARE(openings.size(), 1);
        QCOMPARE(openings.first().value("opening_cash").toDouble(), 1000.0);
        QCOMPARE(sources(backendEntries(m_company)), QStringList({ "Bank fee", "No account, no type" }));

        // Read back from the backend now: the same figures.
        const FundsSnapshot again = sorvik::test::await(FundsService::load(m_company));
        QCOMPARE(again.cashBalance(), rupees(1050));
        QCOMPARE(again.bankBalance(), rupees(-20));
        // Still two: the second load found the uploaded rows and did not send the copy up again.
        QCOMPARE(again.entries.size(), 2);
    }

    // An openings row alone is enough for the backend to count as holding funds. load() then
    // returns the backend's figures, even with no entries there, and neither uploads the local
    // entry nor corrects the copy.
    void loadLeavesTheCopyAsItIs()
    {
        sorvik::test::await(backend::backend()
                                .from("company_fund_openings")
                                .insert(Record { { "company_id", m_company }, { "opening_cash", 10.0 },
                                    { "opening_bank", 20.0 } })
                                .execute());
        // The local figures differ from the backend's on purpose, 999 against 10, so the result
        // shows which side was used.
        Preferences::instance().setDouble(FundsMirror::openingCashKey(m_company), 999);
        mirror().writeEntries({ entry(R"({"amount":5,"source":"Only here"})") });
        // Taken after the last local write, so that any difference later on can only come from
        // load() or balances().
        const QByteArray before = fileBytes(mirror().filePath());

        const FundsSnapshot snapshot = sorvik::test::await(FundsService::load(m_company));
        QCOMPARE(snapshot.openingCash, rupees(10));
        QCOMPARE(snapshot.openingBank, rupees(20));
        QVERIFY(snapshot.entries.isEmpty());
        const FundsBalances balances = sorvik::test::await(FundsService::balances(m_company));
        QCOMPARE(balances.cash, rupees(10));
        QCOMPARE(balances.bank, rupees(20));

        QCOMPARE(fileBytes(mirror().filePath()), before); // a load writes nothing
        QVERIFY(backendEntries(m_company).isEmpty()); // nothing was sent up
    }

    // The copy moved out of the preferences file: a write appends what
    // changed, a load never writes, and the copy survives a restart.
    void copyIsWrittenOnlyByChanges()
    {
        // Remembered now because the restart below builds a new preferences object from this same
        // path.
        const QString prefsPath = Preferences::instance().filePath();
        insertForeignEntry("Written elsewhere"); // the backend holds funds: nothing to send up
        const FundEntry tea = entry(
            R"({"type":"out","account":"cash","amount":30,"source":"Tea","created_at":"2026-12-14T11:00:00.000"})");
        const FundEntry added
            = sorvik::test::await(FundsService::addEntry(test::ownerIn(m_company), m_company, tea));
        sorvik::test::await(
            FundsService::upsertExpenseEntry("Rent", m_company, kDate, "exp-1", "", "Bank", rupees(12)));
        const QByteArray afterWrites = fileBytes(mirror().filePath());
        // Guards the byte comparisons below, since two unreadable files would also compare as
        // equal.
        QVERIFY(!afterWrites.isEmpty());
        QVERIFY(!fileBytes(prefsPath).contains("Tea"));

        // Repeated so that a write on a later call, and not just on the first, would show as well.
        for (int i = 0; i < 3; ++i) {
            sorvik::test::await(FundsService::load(m_company));
            sorvik::test::await(FundsService::balances(m_company));
        }
        QCOMPARE(fileBytes(mirror().filePath()), afterWrites);

        sorvik::test::await(FundsService::removeEntry(test::ownerIn(m_company), m_company, added));
        const QByteArray afterRemove = fileBytes(mirror().filePath());
        QVERIFY(afterRemove.startsWith(afterWrites)); // appended, not rewritten
        // Together with the prefix check this limits the removal to a short addition at the end,
        // whatever the length of the history before it.
        QVERIFY(afterRemove.size() - afterWrites.size() < 400);

        // A restart: a new preferences store on the same file finds the copy.
        Preferences::setInstance(std::make_shared<Preferences>(prefsPath));
        QCOMPARE(sources(mirror().readEntries()), QStringList({ "Expense: Rent" }));
        // Only the rent of 12 counts. The 75 from the other screen is in the backend but was never
        // copied, because loads do not write to the copy.
        QCOMPARE(mirror().read().bankBalance(), rupees(-12));
    }

    // A half-written last line (a crash while appending) costs that line only.
    void halfWrittenLineIsSkipped()
    {
        // Bank is passed first and is zero, so the cash opening is 100, and the rent of 40 brings
        // it to 60.
        sorvik::test::await(
            FundsService::saveOpenings(test::ownerIn(m_company), m_company, Money(), rupees(100)));
        sorvik::test::await(
            FundsService::upsertExpenseEntry("Rent", m_company, kDate, "exp-1", "", "Cash", rupees(40)));
        {
            QFile file(mirror().filePath());
            QVERIFY(file.open(QIODevice::Append));
            // The fragment has no line break after it, so the next line appended must not run into
            // it, or both would be unreadable.
            file.write("{\"op\":\"add\",\"entry\":{\"amou");
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fund entries mirror is damaged"));
        QCOMPARE(mirror().read().cashBalance(), rupees(60));
        // Saved on top of the broken ending. The balance of 60 - 5 = 55 below shows that the new
        // line was read, and so did not merge with the fragment.
        sorvik::test::await(
            FundsService::upsertExpenseEntry("Tea", m_company, kDate, "exp-2", "", "Cash", rupees(5)));
        // Expected a second time because the damaged line stays in the file and is met again on
        // each full read.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fund entries mirror is damaged"));
        QCOMPARE(mirror().read().cashBalance(), rupees(55));
    }

    // A journal written before entries were typed records still loads, and
    // the same entries and openings are written back in the same bytes.
    void olderJournalStillLoads()
    {
        // The keys are in alphabetical order, as Qt writes a JSON object. The byte comparison at
        // the end depends on this, so these literals must not be reordered.
        const QByteArray openings = R"({"bank":250.25,"cash":1000.5,"op":"openings"})";
        // The adjacent raw strings join into one line without a break, as the journal needs one
        // object per line.
        const QByteArray payment
            = R"({"entry":{"account":"cash","amount":250.5,"created_at":"2026-12-14T10:05:00.000","id":"a1",)"
              R"("note":"note","payment_mode":"Cash","payment_status":"Completed","source":"Party: Asha",)"
              R"("source_id":"pay-1","source_type":"party_payment","type":"in"},"op":"add"})";
        const QByteArray fee
            = R"({"entry":{"account":"bank","amount":20,"source":"Bank fee","type":"out"},"op":"add"})";
        // The order counts, since a read replays the lines from the top. The "Till" entry is added
        // and then removed by its values, having no id, and the last line removes a source that is
        // not there, which changes nothing.
        const QByteArray lines[] = {
            openings,
            payment,
            fee,
            R"({"entry":{"amount":5,"source":"Till"},"op":"add"})",
            R"({"entry":{"amount":5,"source":"Till"},"op":"remove"})",
            R"({"op":"remove_source","source_id":"pay-9","source_type":"expense"})",
        };
        // Nothing has been saved through the mirror yet, so its folder may not exist, and opening
        // a file for writing does not create folders.
        QVERIFY(QDir().mkpath(QFileInfo(mirror().filePath()).absolutePath()));
        {
            QFile file(mirror().filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (const QByteArray &line : lines)
                file.write(line + '\n');
        }

        const FundsSnapshot copy = mirror().read();
        QCOMPARE(copy.openingCash, Money::fromPaise(100050));
        QCOMPARE(copy.openingBank, Money::fromPaise(25025));
        QCOMPARE(sources(copy.entries), QStringList({ "Bank fee", "Party: Asha" }));
        const FundEntry paid = copy.entries.first(); // the undated fee sorts last
        QCOMPARE(paid.id, QStringLiteral("a1"));
        QCOMPARE(paid.amount, Money::fromPaise(25050));
        QCOMPARE(paid.paymentStatus, QStringLiteral("Completed"));
        // A key missing from the line leaves the field unset and not empty, so it is not written
        // out again either. Otherwise the bytes could not match below.
        QVERIFY(!paid.category);
        // Cash: 1000.50 + 250.50 = 1251.00. Bank: 250.25 - 20 = 230.25.
        QCOMPARE(copy.cashBalance(), Money::fromPaise(125100));
        QCOMPARE(copy.bankBalance(), Money::fromPaise(23025));

        // Written again by this version: line for line the older bytes.
        mirror().writeOpenings(copy.openingBank, copy.openingCash);
        mirror().addEntry(paid);
        mirror().addEntry(copy.entries.last());
        // The file ends with a line break, so the split leaves an empty last piece, which is
        // removed before counting.
        QList<QByteArray> written = fileBytes(mirror().filePath()).split('\n');
        written.removeAll(QByteArray());
        // The old lines plus three: writing to an older journal appends to it and does not convert
        // it.
        QCOMPARE(written.size(), std::size(lines) + 3);
        QCOMPARE(written.mid(written.size() - 3), (QList<QByteArray> { openings, payment, fee }));
    }

    // An entry whose amount is no number counts as a damaged line: skipped
    // and logged, never read as 0 or as a number it does not hold.
    void entryWithoutUsableAmountIsSkipped()
    {
        // The opening of 100 cash is what must remain once both bad entries are skipped.
        sorvik::test::await(
            FundsService::saveOpenings(test::ownerIn(m_company), m_company, Money(), rupees(100)));
        {
            QFile file(mirror().filePath());
            QVERIFY(file.open(QIODevice::Append));
            // The amount is a string that holds no number. Read as 0 it would leave the balance
            // right but add an entry, which is why the entries are checked as well.
            file.write(R"({"entry":{"account":"cash","amount":"abc","source":"Bad"},"op":"add"})"
                       "\n");
            // Valid JSON, but 1e400 is beyond the range of a double, which ends near 1.8e308, so
            // no amount can be taken from it.
            file.write(R"({"entry":{"account":"cash","amount":1e400,"source":"Huge"},"op":"add"})"
                       "\n");
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fund entries mirror is damaged"));
        const FundsSnapshot copy = mirror().read();
        QVERIFY(copy.entries.isEmpty());
        QCOMPARE(copy.cashBalance(), rupees(100));
    }

    // A thousand ten-paise entries are ₹100.00 exactly, whichever way the
    // balance is reached: summed by the backend, added up from the loaded
    // entries, or replayed from this machine's copy.
    void tenPaiseEntriesAddUpExactly()
    {
        // 0.1 has no exact binary form, and adding it a thousand times as a double ends slightly
        // off 100. The exact comparisons below hold only if the sums are made in whole paise or
        // rounded to them.
        Records rows;
        QList<FundEntry> entries;
        for (int i = 0; i < 1000; ++i) {
            const FundEntry tenPaise = entry(R"({"account":"cash","type":"in","amount":0.1,"source":"Tip"})");
            Record row = tenPaise.toRecord();
            row.insert("company_id", m_company);
            rows << row;
            entries << tenPaise;
        }
        sorvik::test::await(backend::backend().from("company_fund_entries").insert(rows).execute());
        // The thousand entries are identical and have neither id nor date, so nothing on the way
        // may treat equal entries as duplicates.
        mirror().writeEntries(entries);

        const FundsBalances summed = sorvik::test::await(FundsService::balances(m_company));
        QCOMPARE(summed.cash, rupees(100));
        const FundsSnapshot loaded = sorvik::test::await(FundsService::load(m_company));
        QCOMPARE(loaded.entries.size(), 1000);
        QCOMPARE(loaded.cashBalance(), rupees(100));
        QCOMPARE(mirror().read().cashBalance(), rupees(100));
    }

    // Balances summed by the backend equal the entries added up one by one.
    void backendSumsMatchTheEntries()
    {
        // The fixed seed gives the same rows on each run, so a failure can be repeated.
        QRandomGenerator random(1806);
        // A null value stands for leaving the key out of the row. "other" is an account that is
        // neither of the two known ones.
        const QJsonValue accounts[] = { "cash", "bank", QJsonValue(), "other" };
        const QJsonValue types[] = { "in", "out", QJsonValue() };
        Records rows;
        for (int i = 0; i < 200; ++i) {
            // The upper bound is excluded, so the amounts run from 0.01 to 9999.99.
            Record row { { "company_id", m_company }, { "amount", double(random.bounded(1, 1000000)) / 100 },
                { "source", QStringLiteral("e%1").arg(i) } };
            // The bound must match the length of the array above, and so must the 3 used for the
            // types.
            if (const QJsonValue account = accounts[random.bounded(4)]; !account.isNull())
                row.insert("account", account);
            if (const QJsonValue type = types[random.bounded(3)]; !type.isNull())
                row.insert("type", type);
            rows << row;
        }
        sorvik::test::await(backend::backend().from("company_fund_entries").insert(rows).execute());
        sorvik::test::await(FundsService::saveOpenings(
            test::ownerIn(m_company), m_company, Money::fromPaise(25025), Money::fromPaise(100050)));

        const FundsSnapshot snapshot = sorvik::test::await(FundsService::load(m_company));
        QCOMPARE(snapshot.entries.size(), 200);
        const FundsBalances balances = sorvik::test::await(FundsService::balances(m_company));
        // Compared with each other and not with fixed figures: the backend's sum and the sum over
        // the loaded entries must sort rows with a missing or unknown account or type in the same
        // way.
        QCOMPARE(balances.cash, snapshot.cashBalance());
        QCOMPARE(balances.bank, snapshot.bankBalance());
    }

    // Inside a caller's transaction the copy learns of a payment only from
    // what committed: a rollback leaves nothing to send up later.
    void copyFollowsTheCallersCommit()
    {
        {
            auto tx = sorvik::test::await(backend::backend().begin());
            // With a transaction passed in, the service writes the row through it but only returns
            // what the copy should get. The pointer is borrowed; the test keeps ownership and
            // decides how the transaction ends.
            const FundsMirrorChange change = test::await(FundsService::upsertPartyPaymentEntry(m_company, "",
                "Asha", kDate, "pay-1", "Cash", rupees(500), "Completed", "Payment In", tx.get()));
            QVERIFY(!change.isEmpty());
            QVERIFY(mirror().readEntries().isEmpty()); // not before the commit
            // The change is dropped along with the transaction. Applying it now would put a
            // payment in the copy that the database does not have.
            sorvik::test::await(tx->rollback());
        }
        QVERIFY(mirror().readEntries().isEmpty());
        // The backend holds no funds at this point, so load() would upload whatever the copy
        // contained. A leftover entry would bring the undone payment back.
        const FundsSnapshot loaded = sorvik::test::await(FundsService::load(m_company));
        QVERIFY(loaded.entries.isEmpty());
        QVERIFY(backendEntries(m_company).isEmpty()); // nothing uploaded

        auto tx = sorvik::test::await(backend::backend().begin());
        const FundsMirrorChange change = test::await(FundsService::upsertPartyPaymentEntry(
            m_company, "", "Asha", kDate, "pay-2", "Cash", rupees(500), "Completed", "Payment In", tx.get()));
        sorvik::test::await(tx->commit());
        // Only after the commit has succeeded, and left to the caller, since the service cannot
        // know when or whether that happens.
        change.apply();
        const QList<FundEntry> copied = mirror().readEntries();
        QCOMPARE(copied.size(), 1);
        // The change already carried the row's id, although it was made before the commit.
        QCOMPARE(copied.first().id, idOf(backendEntries(m_company).first()));
    }

    // A fund step that fails inside the caller's transaction ends the save.
    void failingStepReachesTheCaller()
    {
        auto tx = sorvik::test::await(backend::backend().begin());
        // Stands for the earlier part of a caller's save, so that the end of the test can show it
        // being undone too.
        const Record party { { "company_id", m_company }, { "party_name", "Asha" } };
        test::await(tx->from("parties").insert(party).execute());
        // No such company: the entry's reference is refused.
        const auto failure = test::failureOf(FundsService::upsertExpenseEntry(
            "Rent", "no-such-company", kDate, "exp-1", "", "Cash", rupees(40), tx.get()));
        // The error must reach the caller here. A save without a transaction only logs a backend
        // error and goes on, as loadFallsBackOnTheMirror() shows.
        QVERIFY(failure);
        // 23503 is the SQL state for a violated foreign key, so the step failed for the intended
        // reason and not for some other.
        QCOMPARE(failure->code(), QStringLiteral("23503"));
        sorvik::test::await(tx->rollback());
        QVERIFY(mirror().readEntries().isEmpty());
        const Records parties = sorvik::test::await(
            backend::backend().from("parties").select("id").eq("company_id", m_company).execute());
        // The rollback took the party along with the failed expense, so no half of the save is
        // left.
        QVERIFY(parties.isEmpty());
    }

    // When the backend cannot be read, load() logs the error and answers from the copy, with the
    // opening from the preferences included: 300 + 5 + 7 = 312.
    void loadFallsBackOnTheMirror()
    {
        Preferences::instance().setDouble(FundsMirror::openingBankKey(m_company), 300);
        mirror().writeEntries(
            { entry(R"({"account":"bank","amount":5,"source":"old","created_at":"2026-01-01T00:00:00.000"})"),
                entry(
                    R"({"account":"bank","amount":7,"source":"new","created_at":"2026-02-01T00:00:00.000"})") });
        // Swapped only after the local copy is in place. Preferences and journal do not depend on
        // the backend, so they still work.
        backend::setBackend(std::make_shared<test::FailingQueries>());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error loading funds: .*Network unreachable"));
        const FundsSnapshot snapshot = sorvik::test::await(FundsService::load(m_company));
        QCOMPARE(snapshot.openingBank, rupees(300));
        QCOMPARE(snapshot.entries.size(), 2);
        // The older entry was written first, so this shows that the copy is sorted by date when
        // read.
        QCOMPARE(snapshot.entries.first().source, QStringLiteral("new"));
        QCOMPARE(snapshot.bankBalance(), rupees(312));

        // Writers still keep the mirror while the backend is out of reach.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^Error saving fund entry: .*Network unreachable"));
        // No transaction is passed, so the failure is logged, the call still completes and the
        // expense goes into the copy.
        sorvik::test::await(
            FundsService::upsertExpenseEntry("Rent", m_company, kDate, "exp-1", "", "Bank", rupees(12)));
        // 312 - 12 = 300. That it equals the opening is chance; all three entries are counted.
        QCOMPARE(mirror().read().bankBalance(), rupees(300));
    }

    // A copy left in the preferences store by an older version moves into
    // the journal once; a damaged one reads as empty.
    void olderCopyMovesOutOfPreferences_data()
    {
        // The old format is one JSON array of entries. Text cut short and a bare number are logged
        // as damaged, while an object is valid JSON of the wrong shape and reads as empty without
        // a warning.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unreadable"); // logged as damaged
        QTest::addColumn<int>("entries");
        QTest::newRow("entries") << R"([{"amount": 5, "account": "bank"}])" << false << 1;
        QTest::newRow("not json") << "[{\"amount\": 5" << true << 0;
        QTest::newRow("a bare number") << "42" << true << 0;
        QTest::newRow("an object") << "{\"amount\": 5}" << false << 0;
    }

    void olderCopyMovesOutOfPreferences()
    {
        QFETCH(QString, text);
        QFETCH(bool, unreadable);
        QFETCH(int, entries);
        // Written under the keys the older format used, with no journal present, so the load has
        // to do the move.
        Preferences::instance().setString(FundsMirror::entriesKey(m_company), text);
        Preferences::instance().setDouble(FundsMirror::openingCashKey(m_company), 40);
        // With the backend failing, the figures can only come from the local copy.
        backend::setBackend(std::make_shared<test::FailingQueries>());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error loading funds: "));
        if (unreadable)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fund entries mirror is damaged"));
        const FundsSnapshot snapshot = sorvik::test::await(FundsService::load(m_company));
        QCOMPARE(snapshot.entries.size(), entries);
        // The opening must arrive in all four cases: unreadable entries do not cost the company
        // its opening.
        QCOMPARE(snapshot.openingCash, rupees(40));
        // The old keys must be gone after the move. If they stayed, the same entries could be
        // moved into the journal a second time.
        QVERIFY(!Preferences::instance().contains(FundsMirror::entriesKey(m_company)));
        QVERIFY(!Preferences::instance().contains(FundsMirror::openingCashKey(m_company)));
        // Read again from the journal alone.
        QCOMPARE(mirror().read().openingCash, rupees(40));
        QCOMPARE(mirror().readEntries().size(), entries);
    }

    // Looks at the backend only: a row written through the caller's transaction vanishes with a
    // rollback and stays after a commit. The returned changes are not applied, so the copy plays
    // no part here.
    void callerTransactionDecides()
    {
        {
            // The inner block ends the first transaction's life before the rows are read and the
            // next transaction is begun.
            auto tx = sorvik::test::await(backend::backend().begin());
            sorvik::test::await(FundsService::upsertPartyPaymentEntry(m_company, "", "Asha", kDate, "pay-1",
                "Cash", rupees(100), "Completed", "Payment In", tx.get()));
            sorvik::test::await(tx->rollback());
        }
        QVERIFY(backendEntries(m_company).isEmpty());
        {
            auto tx = sorvik::test::await(backend::backend().begin());
            sorvik::test::await(FundsService::upsertExpenseEntry(
                "Rent", m_company, kDate, "exp-1", "", "Cash", rupees(40), tx.get()));
            sorvik::test::await(tx->commit());
        }
        QCOMPARE(backendEntries(m_company).size(), 1);
    }
};

// Supplies a main() with a QCoreApplication and no GUI, so the tests run without a display. The
// .moc include below is needed because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestFundsService)
#include "test_funds_service.moc"
