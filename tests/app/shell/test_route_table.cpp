// The one route table: every entry of the sidebar and the dashboard names a
// route some feature registered, and the routes the coming screens use open
// today's screen or its stand-in with the argument they were given.
#include "app/app_routes.h"
#include "app/shell/sidebar_entries.h"
#include "features/dashboard/dashboard_targets.h"
#include "features/parties/party_ledger_screen.h"
#include "features/payments/payments_list_screen.h"
#include "features/payments/record_payment_screen.h"
#include "features/purchases/detail/purchase_detail_screen.h"
#include "features/sales/invoice/sale_detail_screen.h"
#include "support/backend_drain.h"
#include "support/company_fixture.h"
#include "support/deadlines.h"

#include <QJsonObject>
#include <QLabel>
#include <QSet>
#include <QTest>

#include <memory>

using namespace sorvik;

namespace {

ScreenRoutes appRoutes()
{
    ScreenRoutes table;
    routes::registerScreenRoutes(table);
    return table;
}

} // namespace

class TestRouteTable : public QObject
{
    Q_OBJECT
private slots:
    void everyEntryResolvesToARegisteredRoute();
    void recordsReachTheirScreens();
};

void TestRouteTable::everyEntryResolvesToARegisteredRoute()
{
    const ScreenRoutes table = appRoutes();
    int entries = 0;
    for (const SidebarSlot &slot : SidebarEntries::table()) {
        if (slot.heading) {
            QVERIFY2(slot.route.isEmpty(), qPrintable(slot.label));
            continue;
        }
        ++entries;
        QVERIFY2(table.contains(slot.route), qPrintable(slot.label + " -> " + slot.route));
        QCOMPARE(SidebarEntries::routeOf(slot.target), slot.route);
    }
    QCOMPARE(entries, 13);
    QCOMPARE(SidebarEntries::routeOf(SidebarTarget::Dashboard), routes::kHome);

    QSet<QString> dashboardRoutes;
    for (int target = 0; target <= int(kLastDashboardTarget); ++target) {
        const Route route = routeFor(static_cast<DashboardTarget>(target));
        QVERIFY2(table.contains(route.name), qPrintable(QString::number(target) + " -> " + route.name));
        dashboardRoutes.insert(route.name + route.argument.toString());
    }
    // No two targets open the same screen the same way.
    QCOMPARE(dashboardRoutes.size(), int(kLastDashboardTarget) + 1);

    for (const QString &route : { routes::kSaleDetail, routes::kPurchaseDetail, routes::kRecordPayment,
             routes::kPartyLedger, routes::kLogin, routes::kResetPassword, routes::kHome, routes::kPinLogin,
             routes::kCompanySelection })
        QVERIFY2(table.contains(route), qPrintable(route));
}

// The detail and ledger routes hand the stored row to today's screens.
void TestRouteTable::recordsReachTheirScreens()
{
    test::CompanyFixture company;
    const ScreenRoutes table = appRoutes();
    const QJsonObject sale { { "id", "missing-sale" }, { "bill_number", "INV-9" },
        { "total_amount", 250.0 } };
    std::unique_ptr<QWidget> detail(table.build(routes::kSaleDetail, sale));
    auto *saleDetail = qobject_cast<sales::SaleDetailScreen *>(detail.get());
    QVERIFY(saleDetail);
    QCOMPARE(saleDetail->sale().bill.billNumber, QString("INV-9"));
    QTRY_VERIFY_WITH_TIMEOUT(!saleDetail->loading(), test::kWorkDeadlineMs);

    const QJsonObject bill { { "id", "p-1" }, { "bill_number", "P-17" } };
    std::unique_ptr<QWidget> purchaseScreen(table.build(routes::kPurchaseDetail, bill));
    auto *purchaseDetail = qobject_cast<purchases::PurchaseDetailScreen *>(purchaseScreen.get());
    QVERIFY(purchaseDetail);
    QCOMPARE(purchaseDetail->objectName(), QString("PurchaseDetailScreen"));
    QVERIFY(purchaseScreen->findChild<QLabel *>(QString(), Qt::FindChildrenRecursively));
    bool titled = false;
    for (const QLabel *label : purchaseScreen->findChildren<QLabel *>())
        titled = titled || label->text() == QLatin1String("Bill #P-17");
    QVERIFY(titled);
    QTRY_VERIFY_WITH_TIMEOUT(!purchaseDetail->loading(), test::kWorkDeadlineMs);

    const QJsonObject party { { "id", "party-1" }, { "party_name", "Asha Traders" } };
    std::unique_ptr<QWidget> ledger(table.build(routes::kPartyLedger, party));
    auto *partyLedger = dynamic_cast<PartyLedgerScreen *>(ledger.get());
    QVERIFY(partyLedger);
    QCOMPARE(*partyLedger->party(), party);

    // The payment form: new without an argument, an edit with a payment's id.
    std::unique_ptr<QWidget> newPayment(table.build(routes::kRecordPayment, QVariant()));
    QVERIFY(qobject_cast<RecordPaymentScreen *>(newPayment.get()));
    QVERIFY(!qobject_cast<RecordPaymentScreen *>(newPayment.get())->isEditing());
    std::unique_ptr<QWidget> edit(table.build(routes::kRecordPayment, QVariant(QStringLiteral("pay-1"))));
    QVERIFY(qobject_cast<RecordPaymentScreen *>(edit.get())->isEditing());
    // The payments list: the history without an argument, pending with true.
    std::unique_ptr<QWidget> history(table.build(routes::kPaymentsList, QVariant()));
    QVERIFY(!qobject_cast<PaymentsListScreen *>(history.get())->pendingOnly());
    std::unique_ptr<QWidget> pending(table.build(routes::kPaymentsList, QVariant(true)));
    QVERIFY(qobject_cast<PaymentsListScreen *>(pending.get())->pendingOnly());
    // Every screen above started reads; they end before the backend goes.
    test::finishBackendWork(*company.client());
}

QTEST_MAIN(TestRouteTable)
#include "test_route_table.moc"
