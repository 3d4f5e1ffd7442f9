// How each screen reads the sign of a stored party balance.
#include "backend/query.h"
#include "core/number_reader.h"
#include "core/party_balance_words.h"
#include "support/money_metatype.h"

#include <QJsonObject>
#include <QTest>

using namespace sorvik::balances;
using sorvik::Money;
using sorvik::backend::Record;

// Qt Test keeps table values in QVariant, so addColumn and QFETCH need this type registered. The
// macro specialises a Qt template and has to stay at global scope, outside any namespace.
Q_DECLARE_METATYPE(sorvik::balances::BalanceTone)

namespace {

sorvik::NumberField amountField()
{
    sorvik::NumberField field;
    field.name = QStringLiteral("Amount");
    field.maxDecimals = 2;
    return field;
}

} // namespace

// Two tables feed the same reading functions. One starts from raw JSON values and goes through
// partyBalance, so rounding is part of the check; the other builds Money by exact arithmetic.
class TestPartyBalanceWords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row holds a stored value and what the functions under test must return for it. A
    // negative balance is to pay and a positive one to receive. The amount text carries no sign,
    // so the word beside it has to give the direction.
    void signIsReadPerScreen_data()
    {
        QTest::addColumn<QJsonValue>("balance");
        QTest::addColumn<BalanceTone>("tone");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("ledger");
        QTest::addColumn<bool>("toPay");
        QTest::addColumn<QString>("picker");
        // A stored value is read to the paisa, and every screen decides on
        // those paise: what prints as 0.00 is settled everywhere.
        QTest::newRow("below a paisa owed") << QJsonValue(-0.004) << BalanceTone::Settled << "₹0.00"
                                            << "SETTLED" << false << "No Balance";
        QTest::newRow("one paisa owed") << QJsonValue(-0.01) << BalanceTone::Pay << "₹0.01"
                                        << "TO PAY" << true << "Adv";
        QTest::newRow("one paisa due") << QJsonValue(0.01) << BalanceTone::Receive << "₹0.01"
                                       << "TO RECEIVE" << false << "Due";
        // 0.005 is half a paisa and rounds up to 1 paisa, so it counts as due. The -0.004 row is
        // 0.4 paise and drops to 0, which makes it settled.
        QTest::newRow("half a paisa due") << QJsonValue(0.005) << BalanceTone::Receive << "₹0.01"
                                          << "TO RECEIVE" << false << "Due";
        QTest::newRow("zero") << QJsonValue(0.0) << BalanceTone::Settled << "₹0.00"
                              << "SETTLED" << false << "No Balance";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Null) << BalanceTone::Settled << "₹0.00"
                                 << "SETTLED" << false << "No Balance";
        QTest::newRow("owed") << QJsonValue(-1500.0) << BalanceTone::Pay << "₹1500.00"
                              << "TO PAY" << true << "Adv";
        // 500 held as 499.99999999999994 by an old double write, then paid 500.
        QTest::newRow("double remainder after a payment")
            << QJsonValue(499.99999999999994 - 500.0) << BalanceTone::Settled << "₹0.00"
            << "SETTLED" << false << "No Balance";
    }
    void signIsReadPerScreen()
    {
        QFETCH(QJsonValue, balance);
        QFETCH(BalanceTone, tone);
        QFETCH(QString, amount);
        QFETCH(QString, ledger);
        QFETCH(bool, toPay);
        QFETCH(QString, picker);
        // The checks below share this one rounded value.
        const Money read = partyBalance(Record { { "balance", balance } });
        QCOMPARE(balanceTone(read), tone);
        QCOMPARE(balanceAmountText(read), amount);
        QCOMPARE(ledgerBalanceLabel(read), ledger);
        QCOMPARE(isToPay(read), toPay);
        QCOMPARE(pickerBalanceWord(read), picker);
        // A settled party shows the words alone, with no ₹0.00 before them; otherwise the text is
        // amount then word, such as ₹0.01 Adv.
        QCOMPARE(pickerBalanceText(read), picker == "No Balance" ? picker : amount + " " + picker);
    }

    // Balances built from exact amounts: settled is exactly 0 paise.
    void exactBalanceDecisions_data()
    {
        QTest::addColumn<Money>("balance");
        QTest::addColumn<BalanceTone>("tone");
        QTest::addColumn<QString>("ledger");
        QTest::addColumn<QString>("picker");
        // The result is dereferenced unchecked, so each text passed here must be one readMoney
        // accepts under amountField.
        const auto typed = [](const char *text) {
            return *sorvik::readMoney(QString::fromLatin1(text), amountField()).value;
        };
        QTest::newRow("500 less a payment of 500")
            << typed("500") - typed("500") << BalanceTone::Settled << "SETTLED"
            << "No Balance";
        // As doubles this sum leaves about 5.6e-17 and would look due. In paise it is 10 + 20 - 30
        // = 0.
        QTest::newRow("0.1 + 0.2 - 0.3")
            << typed("0.1") + typed("0.2") - typed("0.3") << BalanceTone::Settled << "SETTLED"
            << "No Balance";
        QTest::newRow("one paisa is not settled") << typed("0.01") << BalanceTone::Receive << "TO RECEIVE"
                                                  << "Due";
        // 50000 - 50001 = -1 paise, the smallest balance that must read as to pay.
        QTest::newRow("one paisa advance") << typed("500") - typed("500.01") << BalanceTone::Pay << "TO PAY"
                                           << "Adv";
        QTest::newRow("invoice and its delete")
            << typed("5000") + typed("413.10") - typed("413.10") - typed("5000") << BalanceTone::Settled
            << "SETTLED"
            << "No Balance";
    }
    void exactBalanceDecisions()
    {
        QFETCH(Money, balance);
        QFETCH(BalanceTone, tone);
        QFETCH(QString, ledger);
        QFETCH(QString, picker);
        QCOMPARE(balanceTone(balance), tone);
        QCOMPARE(ledgerBalanceLabel(balance), ledger);
        QCOMPARE(pickerBalanceWord(balance), picker);
        // Taken from the tone instead of a column of its own, so the flag and the tone cannot
        // drift apart.
        QCOMPARE(isToPay(balance), tone == BalanceTone::Pay);
    }

    // A missing key and text that is no number both give zero instead of an error, while numeric
    // text is still read: -12.5 rupees becomes -1250 paise.
    void unreadableBalanceCountsAsZero()
    {
        QCOMPARE(partyBalance(Record {}), Money());
        QCOMPARE(partyBalance(Record { { "balance", "abc" } }), Money());
        QCOMPARE(partyBalance(Record { { "balance", "-12.5" } }), Money::fromPaise(-1250));
    }
};

QTEST_GUILESS_MAIN(TestPartyBalanceWords)
#include "test_party_balance_words.moc"
