// Payments through the one write path: the readers every screen shares, the
// balance move a payment makes and takes back, its fund entry and this
// machine's copy, a failure at each step and a lost commit.
#include "backend/backend_client.h"
#include "core/funds/funds_mirror.h"
#include "core/payments/party_payment.h"
#include "core/payments/payment_writes.h"
#include "core/preferences.h"
#include "sales_fixture.h"
#include "support/await.h"
#include "support/losing_commits.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::payments;
using backend::Record;
using backend::Records;
using test::SalesFixture;

namespace {

PartyPayment newPayment(const QString &company, const QString &party, double rupees, bool in, const QString &mode)
{
    PartyPayment p;
    p.companyId = company;
    p.partyId = party;
    p.amount = Money::fromStored(rupees);
    p.paymentType = in ? kPaymentIn : kPaymentOut;
    p.balanceEffect = balanceEffectFor(in);
    p.paymentDate = QStringLiteral("2026-03-15T10:30:00.000");
    p.paymentMode = mode;
    p.paymentStatus = QStringLiteral("Completed");
    return p;
}

Records rowsOf(SalesFixture &f, const QString &table)
{
    return f.rows(f.real->from(table).select(QStringLiteral("*")).eq(QStringLiteral("company_id"), f.company)
                      .order(QStringLiteral("id")));
}

QList<FundEntry> mirrored(const SalesFixture &f)
{
    return FundsMirror(Preferences::instance(), f.company).readEntries();
}

} // namespace

class TestPartyPayments : public QObject
{
    Q_OBJECT

    // The funds copy of this machine lives in the preferences.
    QTemporaryDir m_prefsDir;

private Q_SLOTS:
    void initTestCase()
    {
        test::requireIsolatedHome();
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
    }
    void cleanupTestCase() { Preferences::setInstance(nullptr); }

    void modeAndStatusReadTheFirstSetColumn_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing set") << QJsonObject{} << "Cash" << "Completed";
        QTest::newRow("first columns") << QJsonObject{{"payment_mode", "UPI"}, {"payment_method", "Bank"},
                                                      {"payment_status", "Pending"}, {"status", "Completed"}}
                                       << "UPI" << "Pending";
        QTest::newRow("second columns") << QJsonObject{{"payment_mode", QJsonValue()}, {"payment_method", "Cheque"},
                                                       {"transfer_status", "Pending"}}
                                        << "Cheque" << "Pending";
        QTest::newRow("third columns") << QJsonObject{{"mode", "Bank"}, {"status", "Failed"}} << "Bank" << "Failed";
    }
    void modeAndStatusReadTheFirstSetColumn()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QCOMPARE(paymentModeOf(row), mode);
        QCOMPARE(paymentStatusOf(row), status);
    }

    void moveFollowsEffectThenType_data()
    {
        QTest::addColumn<QJsonValue>("effect");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("movePaise");
        QTest::newRow("credit lowers") << QJsonValue("credit") << "Payment Out" << qint64(-50000);
        QTest::newRow("debit raises") << QJsonValue("DEBIT") << "Payment In" << qint64(50000);
        QTest::newRow("no effect, in lowers") << QJsonValue() << "Payment In" << qint64(-50000);
        QTest::newRow("empty effect, in lowers") << QJsonValue("") << "Payment In" << qint64(-50000);
        QTest::newRow("no effect, out raises") << QJsonValue() << "Payment Out" << qint64(50000);
    }
    void moveFollowsEffectThenType()
    {
        QFETCH(QJsonValue, effect);
        QFETCH(QString, type);
        QFETCH(qint64, movePaise);
        Record row{{"amount", 500.0}, {"payment_type", type}, {"balance_effect", effect}};
        QCOMPARE(PartyPayment::fromRecord(row).move(), Money::fromPaise(movePaise));
    }

    void recordMovesBalanceAndKeepsFundEntry_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("balanceAfter");
        QTest::addColumn<QString>("account");
        QTest::newRow("in, cash") << true << "Cash" << 700.0 << "cash";
        QTest::newRow("in, UPI") << true << "UPI" << 700.0 << "bank";
        QTest::newRow("out, cheque") << false << "Cheque" << 1700.0 << "bank";
    }
    void recordMovesBalanceAndKeepsFundEntry()
    {
        QFETCH(bool, in);
        QFETCH(QString, mode);
        QFETCH(double, balanceAfter);
        QFETCH(QString, account);
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 1200);
        const RecordedPayment recorded =
            test::awaitOrFail(recordPartyPayment(newPayment(f.company, party, 500, in, mode), QStringLiteral("Anil")),
                              "record");

        QCOMPARE(f.number("parties", party, "balance"), balanceAfter);
        QCOMPARE(recorded.partyBalance, Money::fromStored(balanceAfter));
        const Records stored = rowsOf(f, "party_payments");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value("id").toString(), recorded.payment.id);
        QCOMPARE(stored.first().value("balance_effect").toString(), in ? "credit" : "debit");
        QVERIFY(stored.first().value("payment_status").isNull()); // read as completed
        QVERIFY(stored.first().value("note").isNull());

        const Records entries = rowsOf(f, "company_fund_entries");
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().value("account").toString(), account);
        QCOMPARE(entries.first().value("type").toString(), in ? "in" : "out");
        QCOMPARE(entries.first().value("source").toString(), QStringLiteral("Party: Anil"));
        QCOMPARE(entries.first().value("source_id").toString(), recorded.payment.id);
        QCOMPARE(mirrored(f).size(), 1);
        QCOMPARE(mirrored(f).first().id, entries.first().value("id").toString());
    }

    void amountsOutsideTheRangeWriteNothing()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 100);
        for (double amount : {0.0, -5.0, 1000000000.01}) {
            QVERIFY(test::failureOf(recordPartyPayment(newPayment(f.company, party, amount, true, "Cash"), {})));
            QVERIFY(rowsOf(f, "party_payments").isEmpty());
        }
        QCOMPARE(f.number("parties", party, "balance"), 100.0);
    }

    // The delete takes back exactly the move the payment made, whichever
    // columns decided it, and its fund entry with it.
    void deleteTakesBackTheShownMove_data()
    {
        QTest::addColumn<QJsonValue>("effect");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("recorded"); // the balance once the payment is in
        QTest::newRow("out, debit") << QJsonValue("debit") << "Payment Out" << 700.0;
        QTest::newRow("out, no effect") << QJsonValue() << "Payment Out" << 700.0;
        QTest::newRow("in, credit") << QJsonValue("credit") << "Payment In" << 300.0;
        QTest::newRow("in, no effect") << QJsonValue() << "Payment In" << 300.0;
    }
    void deleteTakesBackTheShownMove()
    {
        QFETCH(QJsonValue, effect);
        QFETCH(QString, type);
        QFETCH(double, recorded);
        SalesFixture f;
        const QString party = f.addCustomer("Bina", 500);
        PartyPayment p = newPayment(f.company, party, 200, type == kPaymentIn, "Cash");
        p.paymentType = type;
        p.balanceEffect = effect.isNull() ? std::nullopt : std::optional(effect.toString());
        const QString id = test::awaitOrFail(recordPartyPayment(p, QStringLiteral("Bina")), "record").payment.id;
        QCOMPARE(rowsOf(f, "company_fund_entries").size(), 1);
        QCOMPARE(f.number("parties", party, "balance"), recorded);

        const std::optional<PartyPayment> deleted = test::awaitOrFail(deletePartyPayment(id), "delete");
        QVERIFY(deleted);
        QCOMPARE(f.number("parties", party, "balance"), 500.0);
        QVERIFY(rowsOf(f, "party_payments").isEmpty());
        QVERIFY(rowsOf(f, "company_fund_entries").isEmpty());
        QVERIFY(mirrored(f).isEmpty());

        // Gone already: nothing moves again.
        QVERIFY(!test::awaitOrFail(deletePartyPayment(id), "second delete"));
        QCOMPARE(f.number("parties", party, "balance"), 500.0);
    }

    void failureAtEachStepLeavesNothing_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("record") << false;
        QTest::newRow("delete") << true;
    }
    void failureAtEachStepLeavesNothing()
    {
        QFETCH(bool, deleting);
        SalesFixture f;
        const QString party = f.addCustomer("Chand", 1200);
        QString id;
        if (deleting)
            id = test::awaitOrFail(recordPartyPayment(newPayment(f.company, party, 200, false, "Cash"), {}), "record")
                     .payment.id;
        auto state = [&f] {
            return QList<Records>{rowsOf(f, "parties"), rowsOf(f, "party_payments"),
                                  rowsOf(f, "company_fund_entries")};
        };
        const QList<Records> before = state();
        const int mirrorBefore = int(mirrored(f).size());

        int step = 1;
        for (;; ++step) {
            int seen = 0;
            f.spy->state().before = [&seen, step](const backend::QuerySpec &) {
                if (++seen == step)
                    throw backend::BackendError(QStringLiteral("injected"));
            };
            std::optional<backend::BackendError> error;
            if (deleting)
                error = test::failureOf(deletePartyPayment(id));
            else
                error = test::failureOf(recordPartyPayment(newPayment(f.company, party, 500, true, "Cash"), {}));
            f.spy->state().before = nullptr;
            if (!error) {
                QVERIFY2(seen < step, qPrintable(QStringLiteral("step %1 failed, yet it succeeded").arg(step)));
                break;
            }
            QCOMPARE(error->message(), QStringLiteral("injected"));
            QVERIFY2(state() == before, qPrintable(QStringLiteral("step %1 left a change").arg(step)));
            QCOMPARE(int(mirrored(f).size()), mirrorBefore);
        }
        QVERIFY(step > 3);
        QCOMPARE(f.number("parties", party, "balance"), deleting ? 1200.0 : 700.0);
        QCOMPARE(int(mirrored(f).size()), deleting ? 0 : 1);
    }

    void lostCommitSavesOnce()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Dev", 1000);
        auto losing = std::make_shared<test::LosingCommits>(f.real, 1);
        backend::setBackend(losing);
        const RecordedPayment recorded =
            test::awaitOrFail(recordPartyPayment(newPayment(f.company, party, 250, true, "UPI"), {}), "record");
        backend::setBackend(f.spy);
        QCOMPARE(losing->begun(), 2);
        QCOMPARE(f.number("parties", party, "balance"), 750.0);
        QCOMPARE(rowsOf(f, "party_payments").size(), 1);
        QCOMPARE(rowsOf(f, "company_fund_entries").size(), 1);
        QCOMPARE(mirrored(f).size(), 1);
        QCOMPARE(recorded.partyBalance, Money::fromRupees(750));
    }
};

QTEST_GUILESS_MAIN(TestPartyPayments)
#include "test_party_payments.moc"
