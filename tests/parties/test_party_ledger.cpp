// The party ledger's data, its payment dialog's save, the to-pay list's
// reads and the edit sheet's update, against the embedded backend.
#include "backend/backend_client.h"
#include "core/kept_totals/party_moves.h"
#include "core/party_balance_words.h"
#include "core/payments/party_payment.h"
#include "core/period_presets.h"
#include "core/preferences.h"
#include "features/parties/ledger_party_edit_sheet.h"
#include "features/parties/ledger_payment_save.h"
#include "features/parties/ledger_payment_sheet.h"
#include "features/parties/party_ledger_data.h"
#include "features/parties/party_ledger_rows_model.h"
#include "features/parties/party_ledger_screen.h"
#include "features/parties/party_writes.h"
#include "features/parties/to_pay_data.h"
#include "features/parties/to_pay_parties_screen.h"
#include "features/parties/to_pay_rows_model.h"
#include "parties_fixture.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "support/backend_drain.h"
#include "support/deadlines.h"
#include "support/query_plans.h"

#include <QLabel>
#include <QLineEdit>

#include <QApplication>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvik;
using namespace sorvik::parties;
using backend::Record;
using backend::Records;

namespace {

// What one full read of a ledger gives. The tests compare the two parts with each other: the
// balance after the newest entry, less each entry's move in turn, has to come down to the head's
// opening.
struct Ledger
{
    LedgerHead head;
    LedgerEntries entries;
};

// Reads a ledger the way a screen scrolled to its end would: start() gives the head, then next()
// is called until the pager says it is at the end, and the windows are joined in the order they
// came. The page size sets how many reads it takes, so one party loaded at several sizes shows
// whether the joins lose, repeat or reorder rows.
Ledger loadLedger(const QString &party, std::optional<LedgerRange> range = {}, int pageSize = 50)
{
    PartyLedgerPager pager(party, range, pageSize);
    Ledger ledger;
    ledger.head = test::awaitOrFail(pager.start(), "start");
    // The guard ends the loop if a pager does not reach its end. The tests then fail on the
    // entries they compare instead of hanging.
    for (int guard = 0; !pager.atEnd() && guard < 10000; ++guard)
        ledger.entries += test::awaitOrFail(pager.next(), "next");
    return ledger;
}

// Inserts rows straight into the tables, past the dialogs that would write them. Documents and
// payments added this way leave the party's stored balance as it was, so a test states the balance
// as it stands after the moves and the ledger has to work back from it.
struct Fixture : test::PartiesFixture
{
    // The balance is signed from the company's side: above zero the party owes us, below zero we
    // owe the party. It is the closing balance of the test's rows, not the opening one.
    QString party(const QString &name, const QString &type, double balance) const
    {
        return insertParty({ { "party_name", name }, { "party_type", type }, { "balance", balance } });
    }
    // The date is stored as given. Callers pass a full moment for sale_bills and a bare day for
    // purchase_bills, the two forms the ledger has to put in one order.
    void bill(const QString &table, const QString &party, double total, const QString &date,
        const QString &number = QStringLiteral("B-1")) const
    {
        insert(table,
            { { "company_id", companyId() }, { "party_id", party }, { "bill_number", number },
                { "total_amount", total }, { "bill_date", date } });
    }
    // A credit or debit note; no date when `date` is empty.
    void note(const QString &table, const QString &party, double total, const QString &date,
        const QString &number) const
    {
        Record row { { "company_id", companyId() }, { "party_id", party }, { "return_number", number },
            { "total_amount", total } };
        // Leaving the column out, instead of storing an empty text, makes a row with no date at
        // all, which is the case the undated tests need.
        if (!date.isEmpty())
            row.insert(QStringLiteral("return_date"), date);
        insert(table, row);
    }
    // The effect is a JSON value so that a test can pass null. With "credit" or "debit" the row
    // states its own direction; with null the payment type decides it, so that Payment In lowers
    // the balance and Payment Out raises it.
    void payment(const QString &party, double amount, const QString &type, const QJsonValue &effect,
        const QString &date) const
    {
        insert("party_payments",
            { { "company_id", companyId() }, { "party_id", party }, { "amount", amount },
                { "payment_type", type }, { "balance_effect", effect }, { "payment_date", date },
                { "payment_mode", "Cash" } });
    }
};

// A main window with the root navigator, as the program has it.
struct Window
{
    QWidget window;
    Navigator *navigator = nullptr;
    // The navigator is a child of the window and goes with it. It gets a root page before the
    // window is shown, so the screens and sheets the tests open have a page beneath them.
    Window()
    {
        window.resize(1280, 720);
        navigator = new Navigator(&window);
        auto *root = new QWidget;
        navigator->pushAndRemoveAll(root);
        window.show();
    }
    QStringList snacks() const { return shownSnackBarTexts(&window); }
};

// Where each kind of row that moves a party's balance lives, its date, and
// which way its total moves the balance (payments: by their own columns).
struct MovedBy
{
    QString table;
    QString date;
    int sign; // +1 raises the balance, -1 lowers it, 0 a payment
    // True where the date column holds a bare day such as 2026-03-02. Such a value sorts before
    // any moment of that same day when compared as text, so it needs a bound of its own form.
    bool dateOnly;
};
const QList<MovedBy> &movedBy()
{
    static const QList<MovedBy> kinds { { "sale_bills", "bill_date", 1, false },
        { "sales_returns", "return_date", -1, false }, { "purchase_bills", "bill_date", -1, true },
        { "purchase_returns", "return_date", 1, false }, { "party_payments", "payment_date", 0, false } };
    return kinds;
}

// The party's moves added up from its rows themselves (those dated after
// the day's end, with a day), row by row.
Money movesFromRows(const test::PartiesFixture &f, const QString &party, std::optional<QDate> after)
{
    Money moved;
    for (const MovedBy &kind : movedBy()) {
        backend::Query rows = backend::backend().from(kind.table).select("*").eq("party_id", party);
        // A bare day is compared with the day itself, and a moment with the day's end. After 31
        // March a purchase bill of 2026-04-01 counts and one of 2026-03-31 does not. A row without
        // a date fails any such comparison in SQL, so it counts only when no day is given.
        if (after)
            rows.gt(kind.date, kind.dateOnly ? after->toString(Qt::ISODate) : rangeEndIso(*after));
        for (const Record &row : f.rows(rows)) {
            // Stored amounts are floating point, so the product is rounded and not cut: 1.15 * 100
            // comes out a hair under 115 and would lose a paisa if truncated.
            const Money amount = Money::fromPaise(
                qRound64(row.value(kind.sign ? "total_amount" : "amount").toDouble() * 100));
            // Bills and notes move the balance by the sign of their table. Payments go through
            // balanceMove with the stored effect, or with no effect where the column is null, so
            // that the type can decide.
            moved += kind.sign > 0 ? amount
                : kind.sign < 0    ? -amount
                                   : payments::balanceMove(amount,
                                    row.value("balance_effect").isString()
                                           ? std::optional(row.value("balance_effect").toString())
                                           : std::nullopt,
                                       row.value("payment_type").toString());
        }
    }
    return moved;
}

// Each entry as a reader sees it: subtype, signed amount and running balance, parted by bars.
// Comparing these lines checks order, amounts and balances in one go, and a failure prints
// something readable.
QStringList texts(const LedgerEntries &entries)
{
    QStringList out;
    for (const LedgerEntry &e : entries)
        out << e.subtype + QLatin1Char('|') + ledgerAmountText(e) + QLatin1Char('|') + ledgerRunningText(e);
    return out;
}

} // namespace

// The tests below the screens: the pager, the kept totals, the payment save, the to-pay reads and
// the party update. Each test makes its own fixture, so no test relies on rows another one wrote.
class TestPartyLedger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected lines run newest first and end with the opening. The opening is worked back from
    // the closing balance: in "payments" the moves are -200, -100 and +50, so 1000 + 250 gives
    // 1250. The running text carries no sign, which is why the supplier's -500 reads as ₹500.
    void entriesAndRunningBalances_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no moves") << "none" << QStringList { "Opening Balance|+ ₹250.00|Bal: ₹250" };
        QTest::newRow("customer invoice")
            << "invoice"
            << QStringList { "Sale Invoice|+ ₹600.00|Bal: ₹1000", "Opening Balance|+ ₹400.00|Bal: ₹400" };
        QTest::newRow("supplier bill")
            << "purchase"
            << QStringList { "Purchase Invoice|\u2212 ₹500.00|Bal: ₹500", "Opening Balance|+ ₹0.00|Bal: ₹0" };
        QTest::newRow("payments") << "payments"
                                  << QStringList { "Payment Out|+ ₹50.00|Bal: ₹1000",
                                         "Payment In|\u2212 ₹100.00|Bal: ₹950",
                                         "Payment In|\u2212 ₹200.00|Bal: ₹1050",
                                         "Opening Balance|+ ₹1250.00|Bal: ₹1250" };
    }
    void entriesAndRunningBalances()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, expected);
        Fixture f;
        const bool customer = scenario != "purchase";
        // The closing balance of each scenario. It has to agree with the moves inserted below:
        // -500 with a purchase bill of 500 gives an opening of 0.
        const double balance = scenario == "none" ? 250 : scenario == "purchase" ? -500 : 1000;
        const QString party = f.party("Asha", customer ? "Customer" : "Supplier", balance);
        if (scenario == "invoice")
            f.bill("sale_bills", party, 600, "2026-03-02T10:00:00.000");
        if (scenario == "purchase")
            f.bill("purchase_bills", party, 500, "2026-03-02");
        if (scenario == "payments") {
            f.payment(party, 200, "Payment In", "credit", "2026-03-01T09:00:00.000");
            f.payment(party, 100, "Payment In", QJsonValue(), "2026-03-02T09:00:00.000");
            f.payment(party, 50, "Payment Out", QJsonValue(), "2026-03-03T09:00:00.000");
        }
        const Ledger ledger = loadLedger(party);
        QCOMPARE(texts(ledger.entries), expected);
        // The opening has no document behind it, so it takes the moment the party's row was
        // created as its date.
        QCOMPARE(ledger.entries.last().date, f.row("parties", party).value("created_at").toString());
        // The text drops the sign, so the money itself is checked here to show that the balance is
        // one we owe.
        if (scenario == "purchase")
            QCOMPARE(ledger.entries.first().running, Money::fromRupees(-500));
    }

    // Windows of any size give the same rows and balances as one read.
    void windowsMergeLikeOneRead()
    {
        Fixture f;
        const QString party = f.party("Bina", "Customer", 5000);
        // A fixed seed, so a failure can be run again with the same rows.
        QRandomGenerator rng(20261215);
        for (int n = 0; n < 23; ++n) {
            const QString day = QDate(2026, 1, 1).addDays(int(rng.bounded(60))).toString(Qt::ISODate);
            if (rng.bounded(2))
                f.bill("sale_bills", party, 1 + rng.bounded(900), day + "T10:00:00.000", QString::number(n));
            else
                f.payment(party, 1 + rng.bounded(300), rng.bounded(2) ? "Payment In" : "Payment Out",
                    rng.bounded(3) ? QJsonValue() : QJsonValue("debit"), day + "T11:00:00.000");
        }
        const Ledger whole = loadLedger(party);
        // The 23 rows and the opening fit in one window of the default 50, so this read has no
        // joins and can serve as the measure for the others.
        QCOMPARE(whole.entries.size(), 24);
        QCOMPARE(whole.entries.first().running, Money::fromRupees(5000));
        QCOMPARE(whole.entries.last().running, whole.head.opening);
        // Walks from the newest entry to the oldest. Taking an entry's move off its running
        // balance has to give the balance of the entry below it, down to the opening.
        for (int i = 0; i + 1 < whole.entries.size(); ++i) {
            QCOMPARE(whole.entries[i].running - whole.entries[i].delta, whole.entries[i + 1].running);
            // The opening is exempt from the date order: it stands last though its date is when
            // the party was recorded, which may be later than the documents' own dates.
            QVERIFY(*ledgerInstant(whole.entries[i].date) >= *ledgerInstant(whole.entries[i + 1].date)
                || whole.entries[i + 1].kind == LedgerEntry::Kind::Opening);
        }
        // A window of 1 puts a join between every two entries, 3 leaves joins inside groups of
        // rows, and 24 is filled exactly by the last entry, so the end has to be noticed without a
        // short window.
        for (int size : { 1, 3, 24 }) {
            const Ledger windows = loadLedger(party, {}, size);
            QCOMPARE(texts(windows.entries), texts(whole.entries));
        }
    }

    // Notes are listed with the bills, and the opening is the balance the
    // party was recorded with, never what the notes left unexplained.
    void notesListedAndOpeningAsRecorded_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("customer") << "Customer" << 475.0
                                  << QStringList { "Credit Note|\u2212 ₹525.00|Bal: ₹475",
                                         "Sale Invoice|+ ₹1000.00|Bal: ₹1000",
                                         "Opening Balance|+ ₹0.00|Bal: ₹0" };
        QTest::newRow("supplier") << "Supplier" << -167.0
                                  << QStringList { "Debit Note|+ ₹833.00|Bal: ₹167",
                                         "Purchase Invoice|\u2212 ₹1000.00|Bal: ₹1000",
                                         "Opening Balance|+ ₹0.00|Bal: ₹0" };
    }
    void notesListedAndOpeningAsRecorded()
    {
        QFETCH(QString, type);
        QFETCH(double, balance);
        QFETCH(QStringList, expected);
        Fixture f;
        const QString party = f.party("Esha", type, balance);
        if (type == "Customer") {
            f.bill("sale_bills", party, 1000, "2026-03-02T10:00:00.000", "INV-1");
            f.note("sales_returns", party, 525, "2026-03-05T10:00:00.000", "CR-1");
        } else {
            f.bill("purchase_bills", party, 1000, "2026-03-02", "PB-1");
            f.note("purchase_returns", party, 833, "2026-03-05T10:00:00.000", "DN-1");
        }
        const Ledger ledger = loadLedger(party);
        QCOMPARE(texts(ledger.entries), expected);
        QCOMPARE(ledger.head.opening, Money());
        QCOMPARE(ledger.entries.first().ref, type == "Customer" ? QString("CR-1") : QString("DN-1"));
        QCOMPARE(ledger.entries.first().kind, LedgerEntry::Kind::Note);
        // A bill's entry names the table its document is in, since sale and purchase bills come
        // from different tables.
        QCOMPARE(ledger.entries.at(1).documentTable,
            type == "Customer" ? QString("sale_bills") : QString("purchase_bills"));
    }

    // Windows read on from the last row given: rows of one instant and rows
    // without a date are each given once, in the same order at every size.
    void windowsReadOnFromTheLastRow()
    {
        Fixture f;
        const QString party = f.party("Farah", "Customer", 0);
        Money moved;
        for (int n = 0; n < 7; ++n) {
            f.note("sales_returns", party, 10 + n, "2026-03-05T10:00:00.000", QStringLiteral("CR-%1").arg(n));
            f.bill("sale_bills", party, 100 + n, "2026-03-05T10:00:00.000", QStringLiteral("INV-%1").arg(n));
            moved += Money::fromRupees(100 + n) - Money::fromRupees(10 + n);
        }
        f.note("sales_returns", party, 1, QString(), QStringLiteral("CR-UNDATED-1"));
        f.note("sales_returns", party, 2, QString(), QStringLiteral("CR-UNDATED-2"));
        f.payment(party, 5, "Payment In", "credit", "2026-03-05T10:00:00.000");
        // The balance is set last, once the moves are known: seven pairs of +90 make 630, less the
        // undated notes' 3 and the payment's 5, which gives 622. With it the opening must be
        // exactly zero, so a row left out of the moves would show.
        f.update("parties", party, { { "balance", (moved - Money::fromRupees(3 + 5)).toStored() } });
        const Ledger whole = loadLedger(party);
        QCOMPARE(whole.entries.size(), 7 + 7 + 2 + 1 + 1);
        QCOMPARE(whole.head.opening, Money());
        // The reference and subtype together tell the entries apart. A set as large as the list
        // means that no entry came twice.
        QSet<QString> refs;
        for (const LedgerEntry &entry : whole.entries)
            refs.insert(entry.ref + entry.subtype);
        QCOMPARE(refs.size(), whole.entries.size());
        for (int size : { 1, 2, 5 }) {
            const Ledger windows = loadLedger(party, {}, size);
            QCOMPARE(texts(windows.entries), texts(whole.entries));
        }
    }

    // Each window of a ledger seeks where the last one ended, in an index
    // kept in the order the windows walk (the party, newest first, then by
    // id), with or without a range: no read sorts the party's history, so
    // the last window of a long ledger costs what the first does.
    void windowsReadThroughTheLedgerIndexes()
    {
        Fixture f;
        const QString party = f.party("Gita", "Customer", 0);
        // Each turn adds one dated row to every table and one undated note, so the ledger has 12 *
        // 6 = 72 rows and the opening. At four to a window every table is read many times over.
        for (int n = 0; n < 12; ++n) {
            const QString day = QStringLiteral("2026-03-%1").arg(1 + n, 2, 10, QLatin1Char('0'));
            const QString at = day + QStringLiteral("T10:00:00.000");
            f.bill("sale_bills", party, 100 + n, at, QStringLiteral("INV-%1").arg(n));
            f.bill("purchase_bills", party, 50 + n, day, QStringLiteral("P-%1").arg(n));
            f.note("sales_returns", party, 10 + n, at, QStringLiteral("CR-%1").arg(n));
            f.note("purchase_returns", party, 5 + n, at, QStringLiteral("DR-%1").arg(n));
            f.payment(party, 20 + n, "Payment In", "credit", at);
            f.note("sales_returns", party, 1, QString(), QStringLiteral("CR-UNDATED-%1").arg(n));
        }
        QMutex lock;
        QStringList pages;
        // Keeps the sorted SELECT statements, which are the ones that read windows. The lock lets
        // the tracer be called from another thread while the test waits.
        f.client()->traceStatements([&](const QString &sql) {
            if (!sql.startsWith(QLatin1String("SELECT")) || !sql.contains(QLatin1String("ORDER BY")))
                return;
            QMutexLocker locked(&lock);
            pages << sql;
        });
        const Ledger whole = loadLedger(party, {}, 4);
        QCOMPARE(whole.entries.size(), 72 + 1);
        QCOMPARE(texts(whole.entries), texts(loadLedger(party, {}, 100).entries));
        // From 2 to 9 March there are eight days with five dated rows each, which makes 40. The
        // undated notes belong to no range.
        QCOMPARE(
            loadLedger(party, LedgerRange { QDate(2026, 3, 2), QDate(2026, 3, 9) }, 4).entries.size(), 40);
        // The list is read without the lock from here on, and the tracer holds references to
        // locals of this test. The backend's work has to be over before the tracer is taken off
        // and the statements are looked at.
        test::finishBackendWork(*f.client());
        f.client()->traceStatements({});

        // Without this floor the loop below would pass on an empty list, for instance if the
        // statements were worded differently and the filter above caught none.
        QVERIFY2(pages.size() >= 2 * 5 * 3, qPrintable(pages.join(QLatin1Char('\n'))));
        for (const QString &sql : std::as_const(pages)) {
            const QStringList plan = test::queryPlan(f.path(), sql);
            const QString shown = sql + QLatin1Char('\n') + plan.join(QLatin1Char('\n'));
            // SQLite names a temporary B-tree in the plan when it has to sort rows itself. Its
            // absence means the rows come out of the index already in order.
            QVERIFY2(!shown.contains(QLatin1String("TEMP B-TREE")), qPrintable(shown));
            QVERIFY2(plan.join(QLatin1Char('\n')).contains(QLatin1String("_party_id_")), qPrintable(shown));
            // A later window seeks where the last ended: its bound is part
            // of the index search, not a filter over the rows before it.
            if (sql.contains(QLatin1String(" <= ")) || sql.contains(QLatin1String(" < ")))
                QVERIFY2(plan.join(QLatin1Char('\n')).contains(QLatin1String("<?")), qPrintable(shown));
        }
    }

    // The opening, and the balance at the top of a range, come from the
    // totals kept per party and month: without a range nothing adds up the
    // party's documents or payments (the first window's rows are all that
    // is read of them), a range ending inside a month adds up only that
    // month's rows after its last day, and every read of the totals seeks
    // the party in an index.
    void openingReadsTheKeptTotals()
    {
        Fixture f;
        const QString party = f.party("Hema", "Customer", 2000);
        for (int n = 0; n < 6; ++n) {
            const QString day = QDate(2026, 1 + n, 10).toString(Qt::ISODate);
            const QString at = day + QStringLiteral("T10:00:00.000");
            const QString number = QString::number(n);
            f.bill("sale_bills", party, 100 + n, at, "INV-" + number);
            f.bill("purchase_bills", party, 40 + n, day, "P-" + number);
            f.note("sales_returns", party, 10 + n, at, "CR-" + number);
            f.note("purchase_returns", party, 5 + n, at, "DR-" + number);
            // Type and effect vary apart from each other: odd months are Payment In, and every
            // third one from the first states "credit", so a payment's direction can't be had from
            // the type alone.
            f.payment(
                party, 20 + n, n % 2 ? "Payment In" : "Payment Out", n % 3 ? QJsonValue() : "credit", at);
        }
        QMutex lock;
        QStringList reads;
        // Records what start() reads and nothing more: the tracer comes off, after pending work is
        // finished, before next() asks for the first window. Otherwise the window's own reads
        // would mix with those of the opening.
        const auto startTraced = [&](std::optional<LedgerRange> range) {
            reads.clear();
            f.client()->traceStatements([&](const QString &sql) {
                QMutexLocker locked(&lock);
                reads << sql;
            });
            PartyLedgerPager pager(party, range);
            const LedgerHead head = test::awaitOrFail(pager.start(), "start");
            test::finishBackendWork(*f.client());
            f.client()->traceStatements({});
            const LedgerEntries first = test::awaitOrFail(pager.next(), "next");
            return std::pair { head, first };
        };
        // Picks the traced statements that add up rows of one table. Reading the rows of a window
        // is allowed, so a mention of the table is not enough.
        const auto sumsOf = [&reads](const QString &table) {
            return reads.filter(QStringLiteral("FROM \"%1\"").arg(table)).filter(QStringLiteral("SUM("));
        };

        const auto [head, entries] = startTraced(std::nullopt);
        // The expected opening is added up from the rows after tracing has stopped, so this
        // reading is not among the statements checked.
        QCOMPARE(head.opening, Money::fromRupees(2000) - movesFromRows(f, party, std::nullopt));
        QCOMPARE(entries.constLast().running, head.opening);
        for (const MovedBy &kind : movedBy())
            QVERIFY2(sumsOf(kind.table).isEmpty(), qPrintable(sumsOf(kind.table).join('\n')));
        const QStringList totalsReads = reads.filter(QStringLiteral("_totals\""));
        // There must be at least one read of totals per kind of row, so that the plan check in the
        // loop has something to look at for the five tables.
        QVERIFY2(totalsReads.size() >= movedBy().size(), qPrintable(reads.join('\n')));
        for (const QString &sql : totalsReads) {
            const QString plan = test::queryPlan(f.path(), sql).join('\n');
            QVERIFY2(plan.contains(QLatin1String("party_id=?")), qPrintable(sql + '\n' + plan));
        }

        // 10 March to 15 April: what came after is April's rows after the
        // 15th, and the kept totals of May and June.
        const auto [ranged, rows] = startTraced(LedgerRange { QDate(2026, 3, 10), QDate(2026, 4, 15) });
        // The rows of 10 March and 10 April, five each; the party's opening is not among them.
        QCOMPARE(rows.size(), 2 * 5);
        // May's rows move the balance by 104 - 44 - 14 + 9 + 24 = 79 and June's by 105 - 45 - 15 +
        // 10 - 25 = 30, so the balance at the end of 15 April is 2000 - 109 = 1891.
        QCOMPARE(
            rows.constFirst().running, Money::fromRupees(2000) - movesFromRows(f, party, QDate(2026, 4, 15)));
        // April has no rows after the 15th, yet the sum still has to be asked for. This also keeps
        // the loop below from passing with no statement to check.
        QVERIFY2(!sumsOf(QStringLiteral("sale_bills")).isEmpty(), qPrintable(reads.join('\n')));
        for (const MovedBy &kind : movedBy()) {
            for (const QString &sql : sumsOf(kind.table)) {
                const QString bound = kind.dateOnly ? "'2026-04-16'" : "'2026-04-16T00:00:00.000'";
                // The second text has no closing quote on purpose, so it fits both a bare day and
                // a full moment of 1 May.
                QVERIFY2(
                    sql.contains(QStringLiteral(">= ") + bound) && sql.contains(QLatin1String("'2026-05-01")),
                    qPrintable(sql));
            }
        }
    }

    // Seeded random documents and payments of two parties (dated at the
    // edges of months, in UTC or local time, or not at all), edited to
    // another amount, date or party and deleted: the moves read from the
    // kept totals equal the rows' own, over all time and after any day.
    void keptMovesFollowRandomWrites()
    {
        Fixture f;
        const QStringList parties { f.party("Isha", "Customer", 300), f.party("Jai", "Supplier", -700) };
        // The first and last instants of months, where a row changes from one month's total to the
        // next. The moment ending in Z is UTC: in a zone five and a half hours ahead it is already
        // 1 April. Null makes a row without a date, or takes the date from one that had it.
        const QList<QJsonValue> moments { "2026-02-28T23:59:59.999", "2026-03-01T00:00:00.000",
            "2026-03-15T10:00:00.000", "2026-03-31T23:59:59.999", "2026-03-31T20:00:00.000Z",
            "2026-04-01T00:00:00.000", "2025-12-31T12:00:00.000", QJsonValue() };
        // No day asks for all time. The first day lies before every moment and the last one after
        // them, so the answers run from every dated row down to none; 15 March falls inside a
        // month and needs part of it.
        const QList<std::optional<QDate>> afterDays { std::nullopt, QDate(2025, 11, 30), QDate(2026, 2, 28),
            QDate(2026, 3, 15), QDate(2026, 3, 31), QDate(2026, 4, 30) };
        QRandomGenerator random(20261218);
        const auto pick
            = [&random](const auto &list) { return list.at(int(random.bounded(int(list.size())))); };
        // A table with bare days gets just the first ten characters of the moment, as its column
        // would hold; null stays null.
        const auto momentFor = [&](const MovedBy &kind) {
            const QJsonValue moment = pick(moments);
            return kind.dateOnly && moment.isString() ? QJsonValue(moment.toString().left(10)) : moment;
        };
        // The rows that exist at this point, with their tables. Updates and deletes draw from it,
        // so it has to stay in step with the database.
        QList<QPair<MovedBy, QString>> written;
        for (int round = 0; round < 8; ++round) {
            for (int step = 0; step < 25; ++step) {
                // Twelve draws in twenty insert, five update and three delete, so the history
                // grows while rows still come and go. With nothing written yet the step has to be
                // an insert, as there is no row to pick.
                const int action = written.isEmpty() ? 0 : int(random.bounded(20));
                if (action < 12) {
                    const MovedBy kind = pick(movedBy());
                    Record row { { "company_id", f.companyId() }, { "party_id", pick(parties) },
                        { kind.date, momentFor(kind) } };
                    const double amount = double(1 + random.bounded(500000)) / 100.0;
                    const QString number = QStringLiteral("N-%1-%2").arg(round).arg(step);
                    if (kind.sign == 0) {
                        row.insert("amount", amount);
                        row.insert("payment_type", random.bounded(2) ? "Payment In" : "Payment Out");
                        row.insert(
                            "balance_effect", pick(QList<QJsonValue> { "credit", "debit", QJsonValue() }));
                        row.insert("payment_mode", "Cash");
                    } else {
                        row.insert("total_amount", amount);
                        row.insert(kind.table.endsWith("bills") ? "bill_number" : "return_number", number);
                    }
                    written.append({ kind, f.insert(kind.table, row) });
                } else if (action < 17) {
                    const auto &[kind, id] = pick(written);
                    const int change = int(random.bounded(3));
                    const QString amountColumn = kind.sign == 0 ? "amount" : "total_amount";
                    // One of three changes: the amount, which may become zero, the date, or the
                    // party. Each has to take the row's old share out of the totals and put the
                    // new one in; a change of party touches the totals of both.
                    f.update(kind.table, id,
                        change == 0       ? Record { { amountColumn, double(random.bounded(90000)) / 100.0 } }
                            : change == 1 ? Record { { kind.date, momentFor(kind) } }
                                          : Record { { "party_id", pick(parties) } });
                } else {
                    // The entry is taken out of the list along with the row, so no later step
                    // updates or deletes a row that is gone.
                    const auto [kind, id] = written.takeAt(int(random.bounded(int(written.size()))));
                    test::awaitOrFail(
                        backend::backend().from(kind.table).remove().eq("id", id).execute(), "remove");
                }
            }
            // Checked after each round of 25 writes, not once at the end, so a drift shows near
            // the writes that caused it. Each round compares two parties over six bounds.
            for (const QString &party : parties) {
                for (const std::optional<QDate> &after : afterDays) {
                    const Money keptMoves
                        = test::awaitOrFail(kept::partyMoves(f.companyId(), party, after), "kept moves");
                    QCOMPARE(keptMoves, movesFromRows(f, party, after));
                }
            }
        }
        for (const QString &party : parties) {
            const Money balance = Money::fromPaise(qRound64(f.number("parties", party, "balance") * 100));
            // The pager has to reach the same opening as the rows do, which ties the kept totals
            // back to what the ledger shows.
            QCOMPARE(loadLedger(party).head.opening, balance - movesFromRows(f, party, std::nullopt));
        }
    }

    // Rows sit on both edges of March: its first instant and its last half second are in, while
    // the last millisecond of February and the first instant of April are out.
    void rangeCoversTheWholeLastDay()
    {
        Fixture f;
        const QString party = f.party("Chand", "Customer", 1000);
        f.payment(party, 100, "Payment In", "credit", "2026-02-28T23:59:59.999");
        f.payment(party, 200, "Payment In", "credit", "2026-03-31T23:59:59.500");
        f.payment(party, 300, "Payment In", "credit", "2026-04-01T00:00:00.000");
        f.bill("sale_bills", party, 50, "2026-03-01T00:00:00.000");
        const Ledger march = loadLedger(party, LedgerRange { QDate(2026, 3, 1), QDate(2026, 3, 31) }, 1);
        QCOMPARE(march.entries.size(), 2); // no opening: the party was made later
        // The payment of 300 on 1 April is taken back out of the closing 1000, which gives 1300 at
        // the end of March. Taking back the 200 as well gives 1500 after the bill of 1 March.
        QCOMPARE(march.entries[0].amount, Money::fromRupees(200));
        // The balances stay those of the whole history.
        QCOMPARE(march.entries[0].running, Money::fromRupees(1300));
        QCOMPARE(march.entries[1].running, Money::fromRupees(1500));
    }

    // A range holding the day the party was recorded shows its opening only
    // where the rows join it: a bill dated before the range leaves it out.
    void openingShownWhereItJoins()
    {
        Fixture f;
        const QString party = f.party("Dev", "Customer", 1500); // recorded with 1000, then the bill
        f.bill("sale_bills", party, 500, "2025-01-10T10:00:00.000");
        const QDate today = QDate::currentDate();
        const Ledger all = loadLedger(party, LedgerRange { QDate(2025, 1, 1), today });
        QCOMPARE(texts(all.entries),
            (QStringList { "Sale Invoice|+ ₹500.00|Bal: ₹1500", "Opening Balance|+ ₹1000.00|Bal: ₹1000" }));
        const Ledger later = loadLedger(party, LedgerRange { QDate(2025, 6, 1), today });
        // The range holds today, when the party was recorded, yet lists nothing. The bill of 500
        // lies between the opening of 1000 and the 1500 the range starts from, so an opening shown
        // here would not add up. The head still carries it.
        QCOMPARE(later.entries.size(), 0);
        QCOMPARE(later.head.opening, Money::fromRupees(1000));
    }

    // The label goes by whole paise. An amount of 0.004 either way rounds to nothing and reads as
    // settled, while 0.01 is one paisa and counts.
    void headerWords_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("label");
        QTest::newRow("0.004") << 0.004 << "SETTLED";
        QTest::newRow("-0.004") << -0.004 << "SETTLED";
        QTest::newRow("0.01") << 0.01 << "TO RECEIVE";
        QTest::newRow("-3") << -3.0 << "TO PAY";
    }
    void headerWords()
    {
        QFETCH(double, stored);
        QFETCH(QString, label);
        Fixture f;
        const Ledger ledger = loadLedger(f.party("Dev", "Customer", stored));
        QCOMPARE(balances::ledgerBalanceLabel(ledger.head.balance), label);
    }

    // An unknown id is not an error: start() succeeds with a zero balance and no party in the
    // head, and the ledger still has a single entry.
    void goneParty()
    {
        Fixture f;
        const Ledger ledger = loadLedger(QStringLiteral("no-such-party"));
        QCOMPARE(ledger.head.balance, Money());
        QVERIFY(!ledger.head.party);
        QCOMPARE(ledger.entries.size(), 1);
    }

    // Grouping commas and outer spaces are dropped before reading. The top is allowed and one
    // paisa above it is not. A third decimal is refused and not rounded, so what is saved is what
    // was typed.
    void amountReading_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("paise"); // -1: refused
        QTest::newRow("grouped") << "1,500" << qint64(150000);
        QTest::newRow("spaces") << "  250 " << qint64(25000);
        QTest::newRow("two decimals") << "99.95" << qint64(9995);
        QTest::newRow("top") << "1000000000" << qint64(100000000000);
        QTest::newRow("zero") << "0" << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(-1);
        QTest::newRow("letters") << "abc" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("three decimals") << "1.005" << qint64(-1);
        QTest::newRow("above 100 crore") << "1000000000.01" << qint64(-1);
    }
    void amountReading()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, paise);
        const std::optional<Money> read = readLedgerPaymentAmount(typed);
        // The refused cases carry -1 in place of an amount, so a value is expected exactly when
        // the number is not negative.
        QCOMPARE(read.has_value(), paise >= 0);
        if (read)
            QCOMPARE(read->paise(), paise);
    }

    void dialogSaveWritesTheEightColumns()
    {
        Fixture f;
        const QString party = f.party("Esha", "Customer", 1200);
        LedgerPaymentDraft draft;
        draft.amount = Money::fromRupees(500);
        draft.date = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        draft.mode = "UPI";
        // A note of blanks counts as no note and must be stored as null, as checked below.
        draft.note = "   ";
        // The party row handed over has no balance, so the 700 checked below has to come from the
        // stored 1200 less the 500 paid.
        const Record partyRow { { "id", party }, { "party_name", "Esha" } };
        const auto saved = test::awaitOrFail(saveLedgerPayment(draft, f.companyId(), partyRow), "save");
        QCOMPARE(saved.partyBalance, Money::fromRupees(700));
        QCOMPARE(f.number("parties", party, "balance"), 700.0);
        const Record row = f.row("party_payments", saved.payment.id);
        QCOMPARE(row.value("payment_type").toString(), QStringLiteral("Payment In"));
        QCOMPARE(row.value("balance_effect").toString(), QStringLiteral("credit"));
        QCOMPARE(row.value("payment_mode").toString(), QStringLiteral("UPI"));
        QCOMPARE(row.value("payment_date").toString(), QStringLiteral("2026-03-05T00:00:00.000"));
        QVERIFY(row.value("note").isNull());
        QVERIFY(row.value("receipt_number").isNull());
        // The save also writes one fund entry that points back to the payment by source_id. A UPI
        // payment goes to the bank account.
        const Records entries = f.rows(
            backend::backend().from("company_fund_entries").select("*").eq("source_id", saved.payment.id));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().value("account").toString(), QStringLiteral("bank"));
        QCOMPARE(paymentRecordedMessage(true), QStringLiteral("\u2713 Payment In recorded"));

        // The ledger lists it, and its delete lowers nothing twice.
        const Ledger ledger = loadLedger(party);
        QCOMPARE(ledger.entries.first().paymentId, saved.payment.id);
        QCOMPARE(ledger.entries.first().delta, Money::fromRupees(-500));
    }

    void toPayList()
    {
        Fixture f;
        // Belonging to the list depends on the sign of the balance and not on the party's type: a
        // customer who paid in advance is on it, while a supplier at zero is not.
        f.party("Anand Advance", "Customer", -250);
        f.party("Zeta Supplies", "Supplier", -1000.5);
        f.party("Mohan Supplies", "Supplier", -0.004);
        f.insertParty({ { "party_name", "Kiran" }, { "party_type", "Supplier" }, { "balance", -10 },
            { "phone_number", "98450 12345" } });
        f.party("Even", "Supplier", 0);
        f.party("Owes us", "Customer", 10);
        const ToPaySummary summary = test::awaitOrFail(fetchToPaySummary(f.companyId()), "summary");
        QCOMPARE(summary.count, 4);
        // 250 + 1000.50 + 10 = 1260.50. The party at -0.004 is counted among the four but adds no
        // paisa to the total.
        QCOMPARE(summary.total, Money::fromPaise(126050));
        QCOMPARE(toPayCountText(summary.count), QStringLiteral("4 parties"));
        QCOMPARE(toPayCountText(1), QStringLiteral("1 party"));

        const QString company = f.companyId();
        auto page = [company](const QString &search, paging::LastRow last = {}, int count = 50) {
            return test::awaitOrFail(fetchToPayPage(company, search, std::move(last), count), "page");
        };
        auto namesOf = [](const Records &rows) {
            QStringList out;
            for (const Record &row : rows)
                out << row.value("party_name").toString();
            return out;
        };
        auto names = [page, namesOf](const QString &search) { return namesOf(page(search)); };
        QCOMPARE(names(""), QStringList({ "Zeta Supplies", "Mohan Supplies", "Kiran", "Anand Advance" }));
        const Records first = page("", {}, 1);
        // The second page starts after the last row of the first, so asking for two gives the
        // second and third parties, with none repeated.
        QCOMPARE(namesOf(page("", paging::lastRowOf(first), 2)), QStringList({ "Mohan Supplies", "Kiran" }));
        // The search also looks at the party type: Kiran has no "supplier" in the name but is
        // found. The next line finds the same party by part of the phone number.
        QCOMPARE(names("supplier"), QStringList({ "Zeta Supplies", "Mohan Supplies", "Kiran" }));
        QCOMPARE(names("12345"), QStringList({ "Kiran" }));
        QCOMPARE(names("nobody"), QStringList());
        // A percent sign is searched for as itself. Taken as an SQL wildcard it would bring back
        // all four parties.
        QCOMPARE(names("%"), QStringList());
    }

    // The update writes the sheet's four fields, trimmed, and must leave the other columns alone:
    // the balance and dl_number come through unchanged. A phone number cleared to blanks is stored
    // as an empty text, not as null.
    void editSheetUpdate()
    {
        Fixture f;
        const QString party = f.insertParty({ { "party_name", "Old" }, { "party_type", "Customer" },
            { "balance", 75 }, { "phone_number", "12345" }, { "dl_number", "DL-9" } });
        const PartyDetails stored
            = test::awaitOrFail(updatePartyDetails(AppGlobals::session(), party,
                                    { "  New Name ", "   ", " Main Road ", " 29ABCDE1234F1Z5" }),
                "update");
        QCOMPARE(stored.partyName, QStringLiteral("New Name"));
        const Record row = f.row("parties", party);
        QCOMPARE(row.value("party_name").toString(), QStringLiteral("New Name"));
        QCOMPARE(row.value("phone_number"), QJsonValue(QString("")));
        QCOMPARE(row.value("address").toString(), QStringLiteral("Main Road"));
        QCOMPARE(row.value("gstin").toString(), QStringLiteral("29ABCDE1234F1Z5"));
        QCOMPARE(row.value("balance").toDouble(), 75.0);
        QCOMPARE(row.value("dl_number").toString(), QStringLiteral("DL-9"));

        test::awaitOrFail(backend::backend().from("parties").remove().eq("id", party).execute(), "remove");
        // An update that finds no row has to fail. Passing quietly would let the sheet report a
        // change that was not stored.
        QVERIFY(test::failureOf(updatePartyDetails(AppGlobals::session(), party, { "Again", "", "", "" })));
    }
};

// The screens over the same data: what they show and write.
class TestPartyLedgerScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ledgerScreenShowsHeadAndRows()
    {
        Fixture f;
        Window w;
        const QString party = f.party("Farid", "Customer", 1000);
        f.bill("sale_bills", party, 600, "2026-03-02T10:00:00.000");
        // Shared with the screen and deliberately short: it has no balance or address, so finding
        // them in it later shows that the screen filled it in.
        auto record = std::make_shared<Record>(
            Record { { "id", party }, { "party_name", "Farid" }, { "party_type", "Customer" } });
        auto *screen = new PartyLedgerScreen(record);
        w.navigator->push(screen);
        // The rows arrive after the push returns, so the test waits for the bill and the opening
        // before it reads the labels.
        QTRY_COMPARE_WITH_TIMEOUT(screen->model()->rowCount(), 2, test::kWorkDeadlineMs);
        QCOMPARE(screen->findChild<QLabel *>("ledgerBalanceStatus")->text(), QStringLiteral("TO RECEIVE"));
        QCOMPARE(screen->findChild<QLabel *>("ledgerBalanceAmount")->text(), QStringLiteral("₹1000.00"));
        QCOMPARE(record->value("balance").toDouble(), 1000.0);
        QVERIFY(record->contains("address")); // completed from the stored row
    }

    void paymentSheetRefusesBadAmountsAndSavesAGoodOne()
    {
        Fixture f;
        Window w;
        // The sheet takes no company as an argument, so the current one has to be set before it
        // records anything. It is reset at the end so the next test doesn't start with a company
        // whose fixture is gone.
        AppGlobals::currentCompanyId = f.companyId();
        const QString party = f.party("Gita", "Customer", 1200);
        auto record = std::make_shared<Record>(Record { { "id", party }, { "party_name", "Gita" } });
        auto *sheet = new LedgerPaymentSheet(record, Money::fromRupees(1200), true);
        const auto closed = std::make_shared<QVariant>();
        const auto done = std::make_shared<bool>(false);
        // Waits for the sheet's result in the background while the test goes on typing. The lambda
        // is a temporary, so captures would be gone once the coroutine is suspended; parameters
        // are copied into the coroutine and stay valid. The shared pointers keep the results alive
        // if the test returns early.
        [](LedgerPaymentSheet *s, std::shared_ptr<QVariant> out,
            std::shared_ptr<bool> flag) -> QCoro::Task<void> {
            *out = co_await Navigator::instance().showBottomSheet(s);
            *flag = true;
        }(sheet, closed, done);
        auto *amount = sheet->findChild<QLineEdit *>("paymentAmountField");
        for (const char *typed : { "0", "-5", "abc", "" }) {
            amount->setText(QString::fromLatin1(typed));
            test::awaitOrFail(sheet->record(), "record");
            QVERIFY(w.snacks().contains(kInvalidPaymentAmount));
        }
        // The refused amounts must leave no payment behind, not merely show a message.
        QVERIFY(f.rows(backend::backend().from("party_payments").select("id")).isEmpty());
        amount->setText("500");
        // Not awaited here: the test waits for the sheet to close instead, then reads the result,
        // the stored balance and the shared record, which must all reflect the payment.
        sheet->record();
        QTRY_VERIFY_WITH_TIMEOUT(*done, test::kWorkDeadlineMs);
        QCOMPARE(closed->toBool(), true);
        QCOMPARE(f.number("parties", party, "balance"), 700.0);
        QCOMPARE(record->value("balance").toDouble(), 700.0);
        AppGlobals::currentCompanyId.reset();
    }

    void editSheetKeepsRecordWhenThePartyIsGone()
    {
        Fixture f;
        Window w;
        const QString party = f.party("Hari", "Customer", 0);
        auto record = std::make_shared<Record>(Record { { "id", party }, { "party_name", "Hari" } });
        auto *sheet = new LedgerPartyEditSheet(record);
        w.navigator->showBottomSheet(sheet);
        auto *name = sheet->findChild<QLineEdit *>("editPartyName");
        name->setText("   ");
        // A blank name ends the save with no write and no message, so the stored name stays and
        // the snack list is empty.
        test::awaitOrFail(sheet->save(), "blank name");
        QCOMPARE(f.row("parties", party).value("party_name").toString(), QStringLiteral("Hari"));
        QVERIFY(w.snacks().isEmpty());

        // With the party deleted under the open sheet, the save fails. The caller's record must
        // keep its old name, the sheet stays open with what was typed, and a single error is
        // shown.
        test::awaitOrFail(backend::backend().from("parties").remove().eq("id", party).execute(), "remove");
        name->setText("Hari Prasad");
        test::awaitOrFail(sheet->save(), "save");
        QCOMPARE(record->value("party_name").toString(), QStringLiteral("Hari"));
        QVERIFY(w.navigator->openOverlays().contains(sheet));
        QCOMPARE(w.snacks().size(), 1);
        QVERIFY(w.snacks().first().startsWith("Error: "));
    }

    void toPayScreenCountsAndLists()
    {
        Fixture f;
        Window w;
        AppGlobals::currentCompanyId = f.companyId();
        f.party("Advance", "Customer", -250);
        f.party("Clear", "Supplier", 0);
        auto *screen = new ToPayPartiesScreen;
        w.navigator->push(screen);
        QTRY_COMPARE_WITH_TIMEOUT(screen->findChild<QLabel *>("toPayCount")->text(),
            QStringLiteral("1 party"), test::kWorkDeadlineMs);
        QCOMPARE(screen->findChild<QLabel *>("toPayTotal")->text(), QStringLiteral("₹250.00"));
        QCOMPARE(screen->model()->rowCount(), 1);
        screen->runFilter("nobody");
        QTRY_COMPARE_WITH_TIMEOUT(screen->model()->rowCount(), 0, test::kWorkDeadlineMs);
        // The count covers the whole company and not the search, so it stays at one party while
        // the list is empty.
        QCOMPARE(screen->findChild<QLabel *>("toPayCount")->text(), QStringLiteral("1 party"));
        AppGlobals::currentCompanyId.reset();
    }
};

// Two test classes share one run (and one preferences file).
static int runPartyLedgerTests(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The funds copy of this machine (payments) lives in the preferences.
    QTemporaryDir prefsDir;
    // Set before the first test, so payments write to a temporary file and not to the preferences
    // of whoever runs the tests.
    Preferences::setInstance(std::make_shared<Preferences>(prefsDir.filePath("preferences.json")));
    int failed = 0;
    {
        TestPartyLedger data;
        failed += QTest::qExec(&data, argc, argv);
    }
    {
        TestPartyLedgerScreens screens;
        failed += QTest::qExec(&screens, argc, argv);
    }
    // Lets go of the preferences while their folder still exists; the temporary folder is deleted
    // when this function returns.
    Preferences::setInstance(nullptr);
    return failed;
}
SORVIK_TEST_MAIN_FUNCTION(runPartyLedgerTests)

#include "test_party_ledger.moc"
