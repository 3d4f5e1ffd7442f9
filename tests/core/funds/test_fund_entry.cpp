#include "core/funds/fund_entry.h"
#include "core/funds/funds_snapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace sorvik;
using namespace sorvik::fund_keys;

Q_DECLARE_METATYPE(sorvik::FundEntry)

namespace {

FundEntry entryFromJson(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestFundEntry : public QObject
{
    Q_OBJECT

private slots:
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

        QTest::newRow("cash in") << "Cash" << "Completed" << "Payment In" << "Ravi Traders" << true << "cash" << "in"
                                 << "Party: Ravi Traders";
        QTest::newRow("cash any case") << "CASH" << "completed" << "Payment In" << "Ravi" << true << "cash" << "in"
                                       << "Party: Ravi";
        QTest::newRow("upi goes to bank") << "UPI" << "Completed" << "Payment In" << "Ravi" << true << "bank" << "in"
                                          << "Party: Ravi";
        QTest::newRow("cheque out") << "Cheque" << "COMPLETED" << "Payment Out" << "Ravi" << true << "bank"
                                    << "out" << "Party: Ravi";
        QTest::newRow("bank out") << "Bank" << "Completed" << "Payment Out" << "Ravi" << true << "bank" << "out"
                                  << "Party: Ravi";
        QTest::newRow("type not exactly Payment In") << "Cash" << "Completed" << "payment in" << "Ravi" << true
                                                     << "cash" << "out" << "Party: Ravi";
        QTest::newRow("empty party name") << "Cash" << "Completed" << "Payment In" << "" << true << "cash" << "in"
                                          << "Party Payment";
        QTest::newRow("no party name") << "Cash" << "Completed" << "Payment In" << "<none>" << true << "cash"
                                       << "in" << "Party Payment";
        QTest::newRow("pending") << "Cash" << "Pending" << "Payment In" << "Ravi" << false << "" << "" << "";
        QTest::newRow("failed") << "UPI" << "Failed" << "Payment Out" << "Ravi" << false << "" << "" << "";
        QTest::newRow("empty status") << "Cash" << "" << "Payment In" << "Ravi" << false << "" << "" << "";
    }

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
        const std::optional<QString> name =
            partyName == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(partyName);
        const auto entry = partyPaymentEntry("advance", name, date, "pay-1", mode, 500.25, status, paymentType);
        QCOMPARE(entry.has_value(), hasEntry);
        if (!entry)
            return;
        QCOMPARE(entry->value(kAccount).toString(), account);
        QCOMPARE(entry->value(kType).toString(), direction);
        QCOMPARE(entry->value(kSource).toString(), source);
        QCOMPARE(entry->value(kSourceType).toString(), QStringLiteral("party_payment"));
        QCOMPARE(entry->value(kSourceId).toString(), QStringLiteral("pay-1"));
        QCOMPARE(entry->value(kAmount).toDouble(), 500.25);
        QCOMPARE(entry->value(kPaymentMode).toString(), mode);
        QCOMPARE(entry->value(kPaymentStatus).toString(), status);
        QCOMPARE(entry->value(kNote).toString(), QStringLiteral("advance"));
        QCOMPARE(entry->value(kCreatedAt).toString(), QStringLiteral("2026-12-14T10:05:00.000"));
        QVERIFY(!entry->contains(kCategory));
    }

    void expense_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("source");

        QTest::newRow("cash") << "Cash" << "Rent" << "cash" << "Expense: Rent";
        QTest::newRow("bank") << "Bank" << "Rent" << "bank" << "Expense: Rent";
        QTest::newRow("bank any case") << "BANK" << "Rent" << "bank" << "Expense: Rent";
        QTest::newRow("upi counts as cash") << "UPI" << "Travel" << "cash" << "Expense: Travel";
        QTest::newRow("cheque counts as cash") << "Cheque" << "Travel" << "cash" << "Expense: Travel";
        QTest::newRow("empty category") << "Cash" << "" << "cash" << "Expense";
    }

    void expense()
    {
        QFETCH(QString, mode);
        QFETCH(QString, category);
        QFETCH(QString, account);
        QFETCH(QString, source);

        const FundEntry entry = expenseEntry(category, QDateTime(QDate(2026, 1, 2), QTime(9, 0)), "exp-1", "n",
                                             mode, 80);
        QCOMPARE(entry.value(kAccount).toString(), account);
        QCOMPARE(entry.value(kType).toString(), QStringLiteral("out"));
        QCOMPARE(entry.value(kSource).toString(), source);
        QCOMPARE(entry.value(kSourceType).toString(), QStringLiteral("expense"));
        QCOMPARE(entry.value(kCategory).toString(), category);
        QVERIFY(!entry.contains(kPaymentStatus));
    }

    void balances_data()
    {
        QTest::addColumn<FundEntry>("entry");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("bank");

        // Openings: cash 1000, bank 5000.
        QTest::newRow("cash in") << entryFromJson(R"({"account":"cash","type":"in","amount":500})") << 1500.0
                                 << 5000.0;
        QTest::newRow("cash out") << entryFromJson(R"({"account":"cash","type":"out","amount":200})") << 800.0
                                  << 5000.0;
        QTest::newRow("bank in") << entryFromJson(R"({"account":"bank","type":"in","amount":300})") << 1000.0
                                 << 5300.0;
        QTest::newRow("bank out") << entryFromJson(R"({"account":"bank","type":"out","amount":300})") << 1000.0
                                  << 4700.0;
        QTest::newRow("no account, no type") << entryFromJson(R"({"amount":50})") << 1050.0 << 5000.0;
        QTest::newRow("null account and type") << entryFromJson(R"({"account":null,"type":null,"amount":50})")
                                               << 1050.0 << 5000.0;
        QTest::newRow("no account, out") << entryFromJson(R"({"type":"out","amount":50})") << 950.0 << 5000.0;
        QTest::newRow("bank, no type") << entryFromJson(R"({"account":"bank","amount":50})") << 1000.0 << 5050.0;
        QTest::newRow("other type counts as out") << entryFromJson(R"({"account":"cash","type":"x","amount":50})")
                                                  << 950.0 << 5000.0;
        QTest::newRow("other account counts nowhere")
            << entryFromJson(R"({"account":"wallet","type":"in","amount":50})") << 1000.0 << 5000.0;
        QTest::newRow("account compared exactly") << entryFromJson(R"({"account":"Cash","type":"in","amount":50})")
                                                  << 1000.0 << 5000.0;
        QTest::newRow("no amount") << entryFromJson(R"({"account":"cash","type":"in"})") << 1000.0 << 5000.0;
        QTest::newRow("amount as text") << entryFromJson(R"({"account":"cash","type":"in","amount":"12.5"})")
                                        << 1012.5 << 5000.0;
        QTest::newRow("amount not a number") << entryFromJson(R"({"account":"cash","type":"in","amount":"abc"})")
                                             << 1000.0 << 5000.0;
    }

    void balances()
    {
        QFETCH(FundEntry, entry);
        QFETCH(double, cash);
        QFETCH(double, bank);
        const FundsSnapshot snapshot{1000, 5000, {entry}};
        QCOMPARE(snapshot.cashBalance(), cash);
        QCOMPARE(snapshot.bankBalance(), bank);
    }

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
        for (const FundEntry &entry : entries)
            order << entry.value(kSource).toString();
        QCOMPARE(order, QStringList({"new", "mid-a", "mid-b", "old", "undated"}));
    }
};

QTEST_GUILESS_MAIN(TestFundEntry)
#include "test_fund_entry.moc"
