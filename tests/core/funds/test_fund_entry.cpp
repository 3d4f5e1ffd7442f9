/*
 * Checks how payments and expenses turn into fund entries, how those entries add up to cash and
 * bank balances, and how they survive being read from and written to JSON records. Most tests are
 * table driven: a function ending in _data lists the cases and the one of the same name runs once
 * per row. Entries for the balance and sorting tests are made from JSON text through
 * FundEntry::fromRecord, so they carry the same defaults for absent fields as stored rows.
 * Expected amounts are whole paise, which keeps the comparisons exact. No state passes from one
 * test to another.
 */
#include "core/funds/fund_entry.h"
#include "core/funds/funds_snapshot.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace sorvik;
using namespace sorvik::fund_keys;

// Lets a FundEntry travel in a test data column, which is stored as a QVariant. The macro must
// stand outside any namespace, take the full type name and come before addColumn<FundEntry>.
Q_DECLARE_METATYPE(sorvik::FundEntry)

namespace {

// Text that does not parse gives an empty object and no error, so a typing slip in a literal shows
// up as an entry with nothing set.
QJsonObject jsonObject(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Goes through fromRecord and so throws, like any read of a row, when the amount cannot be used.
FundEntry entryFromJson(const char *json)
{
    return FundEntry::fromRecord(jsonObject(json));
}

} // namespace

class TestFundEntry : public QObject
{
    Q_OBJECT

private slots:
    // Three rules meet in these rows. The status must be Completed, in any case, or there is no
    // entry. Cash in any case goes to the cash account and the other modes listed go to bank. Only
    // the exact type "Payment In" brings money in.
    void payment_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("paymentType");
        QTest::addColumn<QString>("partyName"); // "<none>" for no name
        QTest::addColumn<bool>("hasEntry");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("source");

        QTest::newRow("cash in") << "Cash"
                                 << "Completed"
                                 << "Payment In"
                                 << "Ravi Traders" << true << "cash"
                                 << "in"
                                 << "Party: Ravi Traders";
        QTest::newRow("cash any case") << "CASH"
                                       << "completed"
                                       << "Payment In"
                                       << "Ravi" << true << "cash"
                                       << "in"
                                       << "Party: Ravi";
        QTest::newRow("upi goes to bank") << "UPI"
                                          << "Completed"
                                          << "Payment In"
                                          << "Ravi" << true << "bank"
                                          << "in"
                                          << "Party: Ravi";
        QTest::newRow("cheque out") << "Cheque"
                                    << "COMPLETED"
                                    << "Payment Out"
                                    << "Ravi" << true << "bank"
                                    << "out"
                                    << "Party: Ravi";
        QTest::newRow("bank out") << "Bank"
                                  << "Completed"
                                  << "Payment Out"
                                  << "Ravi" << true << "bank"
                                  << "out"
                                  << "Party: Ravi";
        // Mode and status ignore case but the payment type does not: "payment in" counts as money
        // going out.
        QTest::newRow("type not exactly Payment In") << "Cash"
                                                     << "Completed"
                                                     << "payment in"
                                                     << "Ravi" << true << "cash"
                                                     << "out"
                                                     << "Party: Ravi";
        // An empty name and a missing one must give the same plain source, without "Party: " and
        // nothing after it.
        QTest::newRow("empty party name") << "Cash"
                                          << "Completed"
                                          << "Payment In"
                                          << "" << true << "cash"
                                          << "in"
                                          << "Party Payment";
        QTest::newRow("no party name") << "Cash"
                                       << "Completed"
                                       << "Payment In"
                                       << "<none>" << true << "cash"
                                       << "in"
                                       << "Party Payment";
        // From here on no entry is expected. The three empty texts only fill their columns, since
        // payment() returns before comparing them.
        QTest::newRow("pending") << "Cash"
                                 << "Pending"
                                 << "Payment In"
                                 << "Ravi" << false << ""
                                 << ""
                                 << "";
        QTest::newRow("failed") << "UPI"
                                << "Failed"
                                << "Payment Out"
                                << "Ravi" << false << ""
                                << ""
                                << "";
        QTest::newRow("empty status") << "Cash"
                                      << ""
                                      << "Payment In"
                                      << "Ravi" << false << ""
                                      << ""
                                      << "";
    }

    // Runs one row through partyPaymentEntry. Whether an entry exists is compared first, and a row
    // without one stops there, so the later lines may dereference it freely.
    void payment()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QFETCH(QString, paymentType);
        QFETCH(QString, partyName);
        QFETCH(bool, hasEntry);
        QFETCH(QString, account);
        QFETCH(QString, direction);
        QFETCH(QString, source);

        const QDateTime date(QDate(2026, 12, 14), QTime(10, 5));
        // The marker text becomes a missing optional, which keeps "no name" apart from the empty
        // name that another row passes.
        const std::optional<QString> name
            = partyName == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(partyName);
        const auto entry = partyPaymentEntry(
            "advance", name, date, "pay-1", mode, Money::fromPaise(50025), status, paymentType);
        QCOMPARE(entry.has_value(), hasEntry);
        if (!entry)
            return;
        QCOMPARE(entry->account, account);
        QCOMPARE(entry->type, direction);
        QCOMPARE(entry->source, source);
        QCOMPARE(entry->sourceType, QStringLiteral("party_payment"));
        QCOMPARE(entry->sourceId, QStringLiteral("pay-1"));
        QCOMPARE(entry->amount, Money::fromPaise(50025));
        // Mode and status are kept as they came in, so "CASH" stays "CASH" although the account
        // chosen from it is "cash".
        QCOMPARE(entry->paymentMode, mode);
        QCOMPARE(entry->paymentStatus, status);
        QCOMPARE(entry->note, QStringLiteral("advance"));
        // The time is written with seconds and milliseconds even though only 10:05 was given, and
        // without a zone.
        QCOMPARE(entry->createdAt, QStringLiteral("2026-12-14T10:05:00.000"));
        // A payment has no category, and its key must be left out of the record altogether and not
        // written as null.
        QVERIFY(!entry->category);
        QVERIFY(!entry->toRecord().contains(kCategory));
    }

    // The default is the reverse of the one for party payments. Here Bank in any case goes to bank
    // and the other modes go to cash, so UPI and Cheque land in cash, while a party payment by UPI
    // or Cheque lands in bank. The two rules cannot be merged without changing balances.
    void expense_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("source");

        QTest::newRow("cash") << "Cash"
                              << "Rent"
                              << "cash"
                              << "Expense: Rent";
        QTest::newRow("bank") << "Bank"
                              << "Rent"
                              << "bank"
                              << "Expense: Rent";
        QTest::newRow("bank any case") << "BANK"
                                       << "Rent"
                                       << "bank"
                                       << "Expense: Rent";
        QTest::newRow("upi counts as cash") << "UPI"
                                            << "Travel"
                                            << "cash"
                                            << "Expense: Travel";
        QTest::newRow("cheque counts as cash") << "Cheque"
                                               << "Travel"
                                               << "cash"
                                               << "Expense: Travel";
        // Without a category the source is the bare word, with no colon after it.
        QTest::newRow("empty category") << "Cash"
                                        << ""
                                        << "cash"
                                        << "Expense";
    }

    // An expense yields an entry in all these cases, with no status to hold it back, and its
    // direction is out whatever the mode.
    void expense()
    {
        QFETCH(QString, mode);
        QFETCH(QString, category);
        QFETCH(QString, account);
        QFETCH(QString, source);

        const FundEntry entry = expenseEntry(
            category, QDateTime(QDate(2026, 1, 2), QTime(9, 0)), "exp-1", "n", mode, Money::fromRupees(80));
        QCOMPARE(entry.account, account);
        QCOMPARE(entry.type, QStringLiteral("out"));
        QCOMPARE(entry.source, source);
        QCOMPARE(entry.sourceType, QStringLiteral("expense"));
        // The category is kept as given. For the empty one this means a set but empty text,
        // because an unset optional does not equal a string.
        QCOMPARE(entry.category, category);
        QCOMPARE(entry.amount, Money::fromRupees(80));
        // The mirror image of the payment test: an expense has a category but no payment status,
        // and the unset key stays out of the record.
        QVERIFY(!entry.paymentStatus);
        QVERIFY(!entry.toRecord().contains(kPaymentStatus));
    }

    // Each row adds one entry to the same openings, 100000 paise in cash and 500000 in bank, and
    // gives both balances after it. Cash in of 500 rupees thus expects 150000 and leaves bank at
    // 500000.
    void balances_data()
    {
        QTest::addColumn<FundEntry>("entry");
        QTest::addColumn<qint64>("cash"); // paise
        QTest::addColumn<qint64>("bank");

        // Openings: cash 1000, bank 5000. (An amount that is no number never
        // becomes an entry: see roundTrip.)
        QTest::newRow("cash in") << entryFromJson(R"({"account":"cash","type":"in","amount":500})")
                                 << qint64(150000) << qint64(500000);
        QTest::newRow("cash out") << entryFromJson(R"({"account":"cash","type":"out","amount":200})")
                                  << qint64(80000) << qint64(500000);
        QTest::newRow("bank in") << entryFromJson(R"({"account":"bank","type":"in","amount":300})")
                                 << qint64(100000) << qint64(530000);
        QTest::newRow("bank out") << entryFromJson(R"({"account":"bank","type":"out","amount":300})")
                                  << qint64(100000) << qint64(470000);
        // A missing account counts as cash and a missing type as in, so 50 rupees raise cash from
        // 100000 to 105000 paise. The next row shows that null is treated the same way.
        QTest::newRow("no account, no type")
            << entryFromJson(R"({"amount":50})") << qint64(105000) << qint64(500000);
        QTest::newRow("null account and type") << entryFromJson(R"({"account":null,"type":null,"amount":50})")
                                               << qint64(105000) << qint64(500000);
        QTest::newRow("no account, out")
            << entryFromJson(R"({"type":"out","amount":50})") << qint64(95000) << qint64(500000);
        QTest::newRow("bank, no type")
            << entryFromJson(R"({"account":"bank","amount":50})") << qint64(100000) << qint64(505000);
        // Once a type is set, only "in" adds. Any other text, even an empty one, subtracts, which
        // differs from a type that is missing.
        QTest::newRow("other type counts as out")
            << entryFromJson(R"({"account":"cash","type":"x","amount":50})") << qint64(95000)
            << qint64(500000);
        QTest::newRow("empty type counts as out")
            << entryFromJson(R"({"account":"cash","type":"","amount":50})") << qint64(95000)
            << qint64(500000);
        // An entry with an unknown account is left out of both sums and does not fall back to
        // cash. Only a missing or null account does that.
        QTest::newRow("other account counts nowhere")
            << entryFromJson(R"({"account":"wallet","type":"in","amount":50})") << qint64(100000)
            << qint64(500000);
        QTest::newRow("empty account counts nowhere")
            << entryFromJson(R"({"account":"","type":"in","amount":50})") << qint64(100000) << qint64(500000);
        // The account is a stored key and must match in case, unlike the payment modes, where
        // "CASH" and "Cash" are equal.
        QTest::newRow("account compared exactly")
            << entryFromJson(R"({"account":"Cash","type":"in","amount":50})") << qint64(100000)
            << qint64(500000);
        QTest::newRow("no amount") << entryFromJson(R"({"account":"cash","type":"in"})") << qint64(100000)
                                   << qint64(500000);
        // Numeric text is read as a number: "12.5" is 1250 paise, so cash goes from 100000 to
        // 101250.
        QTest::newRow("amount as text") << entryFromJson(R"({"account":"cash","type":"in","amount":"12.5"})")
                                        << qint64(101250) << qint64(500000);
        // 0.07 has no exact double, yet it must count as 7 paise: 500000 - 7 = 499993.
        QTest::newRow("paise") << entryFromJson(R"({"account":"bank","type":"out","amount":0.07})")
                               << qint64(100000) << qint64(499993);
    }

    // The snapshot takes the cash opening, the bank opening and the entries, in that order. Both
    // balances are checked for each row, so an entry that also touched the other account would be
    // noticed.
    void balances()
    {
        QFETCH(FundEntry, entry);
        QFETCH(qint64, cash);
        QFETCH(qint64, bank);
        const FundsSnapshot snapshot { Money::fromRupees(1000), Money::fromRupees(5000), { entry } };
        QCOMPARE(snapshot.cashBalance(), Money::fromPaise(cash));
        QCOMPARE(snapshot.bankBalance(), Money::fromPaise(bank));
    }

    // A stored row or journal entry read into the record and written back:
    // amounts exact to the paisa, unset texts kept apart from "", and an
    // amount that is no usable number refused, naming the column.
    void roundTrip_data()
    {
        // Only exactly -1 means refused, as other negative amounts are valid here: -12.3 reads as
        // -1230 paise. An amount of -0.01 therefore cannot be tested through this table.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("paise"); // -1: refused
        QTest::addColumn<QString>("written"); // "" when the same as stored

        // The result is compared as text, so `stored` has to be compact JSON with its keys in
        // alphabetical order, the order in which QJsonObject writes them.
        QTest::newRow("paise") << R"({"account":"cash","amount":250.05,"id":"e-1","type":"in"})"
                               << qint64(25005) << "";
        QTest::newRow("zero") << R"({"amount":0,"note":"","source":"Till"})" << qint64(0) << "";
        QTest::newRow("negative") << R"({"amount":-12.3,"type":"out"})" << qint64(-1230) << "";
        QTest::newRow("large") << R"({"amount":98765432109.99,"category":"Land"})" << qint64(9876543210999)
                               << "";
        QTest::newRow("every column")
            << R"({"account":"bank","amount":500.25,"category":"c","created_at":"2026-12-14T10:05:00.000",)"
               R"("id":"e-2","note":"n","payment_mode":"UPI","payment_status":"Completed","source":"Party: Asha",)"
               R"("source_id":"pay-1","source_type":"party_payment","type":"in"})"
            << qint64(50025) << "";
        // Text that holds a number is accepted, but it is written back as a JSON number, so this
        // row needs its own `written` text.
        QTest::newRow("numeric text") << R"({"amount":"12.5"})" << qint64(1250) << R"({"amount":12.5})";
        // A missing amount reads as zero and is then written out, so the record gains an "amount"
        // key it did not have.
        QTest::newRow("no amount") << R"({"source":"x"})" << qint64(0) << R"({"amount":0,"source":"x"})";
        // A null text reads as unset and its key disappears on writing, whereas the empty note in
        // the "zero" row above is kept.
        QTest::newRow("null texts left out")
            << R"({"amount":1,"note":null,"type":null})" << qint64(100) << R"({"amount":1})";
        // The double nearest to 1.005 lies a little below it, so multiplying by 100 and rounding
        // would give 100 paise. The reader has to go by the decimal value, where the tie goes up
        // to 101. Typed expense amounts are stricter and refuse a third decimal.
        QTest::newRow("tie rounds away from zero")
            << R"({"amount":1.005})" << qint64(101) << R"({"amount":1.01})";
        QTest::newRow("text refused") << R"({"amount":"abc"})" << qint64(-1) << "";
        QTest::newRow("flag refused") << R"({"amount":true})" << qint64(-1) << "";
        // 1e300 is valid JSON and a valid double, but its paise do not fit in 64 bits, so it must
        // be refused and not cut down to some other amount.
        QTest::newRow("beyond range refused") << R"({"amount":1e300})" << qint64(-1) << "";
    }

    // Refused rows must throw and end early; the others are read, compared in paise, written and
    // read once more.
    void roundTrip()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, paise);
        QFETCH(QString, written);
        const QJsonObject row = jsonObject(stored.toUtf8().constData());
        if (paise == -1) {
            // QFAIL leaves the function at once, so it is reached only if nothing was thrown. An
            // exception of another type is not caught here.
            try {
                FundEntry::fromRecord(row);
                QFAIL("a stored amount that is no number was read");
            } catch (const records::RecordValueError &error) {
                QCOMPARE(error.code(), QStringLiteral("22P02"));
                QVERIFY2(error.message().contains(QStringLiteral("'amount'")), qPrintable(error.message()));
            }
            return;
        }
        const FundEntry entry = FundEntry::fromRecord(row);
        QCOMPARE(entry.amount, Money::fromPaise(paise));
        const QByteArray back = QJsonDocument(entry.toRecord()).toJson(QJsonDocument::Compact);
        QCOMPARE(QString::fromUtf8(back), written.isEmpty() ? stored : written);
        // Reading the written form must give an equal entry, also for rows whose text changed on
        // the way: "12.5" becomes 12.5 on the first pass and then stays as it is.
        QCOMPARE(FundEntry::fromRecord(entry.toRecord()), entry);
    }

    // Doubles would drift here: a thousand ten-paise entries are ₹100.00
    // exactly, and so is the balance after taking them out again.
    void manySmallEntriesAddUpExactly()
    {
        // A default snapshot has zero openings, so the balance comes from the entries alone: 1000
        // times 10 paise is 10000 paise, or 100 rupees.
        FundsSnapshot snapshot;
        const FundEntry tenPaise = entryFromJson(R"({"account":"cash","type":"in","amount":0.1})");
        for (int i = 0; i < 1000; ++i)
            snapshot.entries.append(tenPaise);
        QCOMPARE(snapshot.cashBalance(), Money::fromRupees(100));
        QCOMPARE(fmt::rupees2(snapshot.cashBalance()), QStringLiteral("₹100.00"));

        // A copy with only its direction changed, so the second thousand cancels the first to the
        // paisa and the balance must equal a default Money.
        FundEntry tenPaiseOut = tenPaise;
        tenPaiseOut.type = QStringLiteral("out");
        for (int i = 0; i < 1000; ++i)
            snapshot.entries.append(tenPaiseOut);
        QCOMPARE(snapshot.cashBalance(), Money());
    }

    // The two entries of 1 February share a timestamp and must keep their order from the input, so
    // the sort has to be stable. The undated entry is put first on purpose, to show that it is
    // moved to the end.
    void sortsNewestFirstWithUndatedLast()
    {
        QList<FundEntry> entries = {
            entryFromJson(R"({"source":"undated"})"),
            entryFromJson(R"({"source":"old","created_at":"2026-01-01T10:00:00.000"})"),
            entryFromJson(R"({"source":"new","created_at":"2026-03-01T10:00:00.000"})"),
            entryFromJson(R"({"source":"mid-a","created_at":"2026-02-01T10:00:00.000"})"),
            entryFromJson(R"({"source":"mid-b","created_at":"2026-02-01T10:00:00.000"})"),
        };
        sortNewestFirst(entries);
        QStringList order;
        // Entries are named by their source, and one without a source would appear as an empty
        // text, so the list keeps its length and the comparison still shows the gap.
        for (const FundEntry &entry : entries)
            order << entry.source.value_or(QString());
        QCOMPARE(order, QStringList({ "new", "mid-a", "mid-b", "old", "undated" }));
    }
};

// A core application without a GUI is enough here, as the tests handle only records, amounts and
// text.
QTEST_GUILESS_MAIN(TestFundEntry)
#include "test_fund_entry.moc"
