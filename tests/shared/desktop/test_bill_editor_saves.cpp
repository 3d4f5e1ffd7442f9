// A bill editor stores one bill however often its save is asked for while
// a save is under way: the invoice and the purchase bill, driven offscreen
// over the embedded backend.
#include "core/documents/document_totals.h"
#include "features/purchases/add_purchase_screen.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "screen_test_env.h"
#include "sold_line.h"
#include "support/backend_drain.h"
#include "support/deadlines.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace sorvik;
using namespace sorvik::test;

namespace {

// One kind of bill editor: how to open it ready to save, how to ask for a
// save without its button, and where its bills are stored.
struct SaveCase
{
    std::function<QWidget *(ScreenTestEnv &)> open;
    std::function<void(QWidget *)> saveAgain;
    QString table;
};

SaveCase invoiceCase()
{
    return { [](ScreenTestEnv &env) -> QWidget * {
                env.customer("Rahul", 0);
                auto *screen = new sales::AddSaleScreen;
                failureOf(screen->whenLoaded());
                screen->selectCustomer(screen->state().parties.first());
                const QString soap = env.item("Soap", 10);
                screen->appendLine(soldLine(soap, env.batch(soap, "B1", 10), "Soap", 2, 50));
                return screen;
            },
        [](QWidget *s) { qobject_cast<sales::AddSaleScreen *>(s)->saveSaleBill(false); },
        QStringLiteral("sale_bills") };
}

SaveCase purchaseCase()
{
    return { [](ScreenTestEnv &env) -> QWidget * {
                env.insert("parties",
                    { { "company_id", env.companyId() }, { "party_name", "Acme" },
                        { "party_type", "Supplier" }, { "balance", 0.0 } });
                auto *screen = new purchases::AddPurchaseScreen;
                failureOf(screen->whenLoaded());
                screen->selectSupplier(screen->state().parties.first());
                purchases::PurchaseItemRow row;
                row.itemName = "Rice";
                row.batchNo = "R1";
                row.quantity = Decimal::fromInt(2);
                row.purchasePrice = Decimal::fromInt(40);
                row.totalPrice = documents::lineTotal(row.quantity, row.purchasePrice);
                screen->appendLine(row);
                return screen;
            },
        [](QWidget *s) { qobject_cast<purchases::AddPurchaseScreen *>(s)->savePurchaseBill(); },
        QStringLiteral("purchase_bills") };
}

} // namespace

class TestBillEditorSaves : public QObject
{
    Q_OBJECT

private slots:
    void oneSaveAtATime_data();
    void oneSaveAtATime();
};

void TestBillEditorSaves::oneSaveAtATime_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("invoice") << QStringLiteral("invoice");
    QTest::newRow("purchase bill") << QStringLiteral("purchase bill");
}

void TestBillEditorSaves::oneSaveAtATime()
{
    QFETCH(QString, kind);
    const SaveCase c = kind == QLatin1String("invoice") ? invoiceCase() : purchaseCase();
    ScreenTestEnv env;
    QWidget *screen = c.open(env);
    env.navigator->push(screen);
    QPointer<QWidget> guard(screen);
    auto *save = screen->findChild<QPushButton *>("saveButton");
    QVERIFY(save && save->isEnabled());

    // The first save holds the button until it ends; asked for again
    // meanwhile, the editor stores nothing more.
    save->click();
    QVERIFY2(!save->isEnabled(), qPrintable(env.snacks().join(" | ")));
    QCOMPARE(save->text(), QStringLiteral("Saving…"));
    c.saveAgain(screen);
    QTRY_VERIFY_WITH_TIMEOUT(!guard || env.navigator->topScreen() != screen, test::kWorkDeadlineMs);
    finishBackendWork(*env.client());
    QCOMPARE(env.rows(c.table).size(), 1);
}

QTEST_MAIN(TestBillEditorSaves)
#include "test_bill_editor_saves.moc"
