// What an owner reads when a save or a typed figure is refused: the reason
// in plain words, never a database code or a bare ten-digit bound.
#include "core/items/item_fields.h"
#include "core/number_reader.h"
#include "features/payments/record_payment_screen.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "screen_test_env.h"
#include "shared/xlsx/import_cells.h"
#include "sold_line.h"
#include "support/deadlines.h"
#include "support/full_disk.h"

#include <QLineEdit>
#include <QtTest>

#include <functional>

using namespace sorvik;
using namespace sorvik::test;

namespace {

// A receipt number typed over the proposal that another payment holds.
QString duplicateReceiptRefusal()
{
    // Each call gets a fresh environment of its own, so the receipt number stored below is the one
    // payment the screen can collide with.
    ScreenTestEnv env;
    const QString party = env.customer("Anil", 0);
    env.insert("party_payments",
        { { "company_id", env.companyId() }, { "party_id", party }, { "amount", 100.0 },
            { "payment_type", "Payment In" }, { "payment_mode", "Cash" }, { "receipt_number", "RCP-1" },
            { "payment_date", "2026-03-10T09:00:00.000" } });
    auto *screen = new RecordPaymentScreen;
    env.navigator->push(screen);
    auto *receipt = screen->findChild<QLineEdit *>("receiptNumberField");
    // The proposal arrives asynchronously, and RCP-2 shows that the screen has counted the stored
    // RCP-1. Typing sooner would race with the proposal. A timeout returns text that cannot match
    // the expected message, so the row fails and shows what the field held.
    if (!QTest::qWaitFor([receipt] { return receipt->text() == "RCP-2"; }, test::kWorkDeadlineMs))
        return "no proposal: " + receipt->text();
    screen->chooseParty(party);
    QTest::keyClicks(screen->findChild<QLineEdit *>("amountField"), "250");
    // keyClicks inserts at the cursor and replaces nothing, so without clearing, the field would
    // hold both numbers.
    receipt->clear();
    QTest::keyClicks(receipt, "RCP-1");
    await(screen->savePayment(false));
    // With no snack bar shown, value(0) gives an empty string, so the row fails on the comparison
    // and not on an index.
    return env.snacks().value(0);
}

// A sale saved when the disk has no room left for it.
QString fullDiskRefusal()
{
    // Declared before the environment, so it is destroyed after it and outlasts everything that
    // uses the disk.
    FullDisk disk;
    ScreenTestEnv env;
    env.customer("Rahul", 0);
    const QString soap = env.item("Soap");
    const QString batch = env.batch(soap, "B1", 10);
    auto *screen = new sales::AddSaleScreen;
    env.navigator->push(screen);
    // The customer list is filled by loading, and parties.first() below needs at least one entry.
    failureOf(screen->whenLoaded());
    screen->selectCustomer(screen->state().parties.first());
    screen->appendLine(soldLine(soap, batch, "Soap", 2, 50));
    // The disk is full for the save alone: the setup above has to write, and room is given back
    // before the tables are read.
    disk.setFull(true);
    await(screen->saveSaleBill(false));
    disk.setFull(false);
    // The right message is not enough; a refused sale must leave no bill behind.
    if (!env.rows("sale_bills").isEmpty())
        return QStringLiteral("saved on a full disk");
    // Every message is joined, so a second one beside the expected text fails the row too.
    return env.snacks().join(" | ");
}

QString refusalOf(const NumberField &field, const QString &typed)
{
    return readNumber(typed, field).error;
}

} // namespace

class TestOwnerMessages : public QObject
{
    Q_OBJECT

private slots:
    void refusalsInPlainWords_data()
    {
        QTest::addColumn<std::function<QString()>>("shown");
        QTest::addColumn<QString>("expected");
        // The wrapper is needed because a test column takes only its exact type, and a bare
        // function name would be passed as a function pointer.
        QTest::newRow("receipt number held by another payment")
            << std::function<QString()>(duplicateReceiptRefusal)
            << "Error: This receipt number already exists. Please use a unique receipt number.";
        QTest::newRow("save on a full disk") << std::function<QString()>(fullDiskRefusal)
                                             << "Error: The disk is full. Free some space and try again.";
        // One crore is 10,000,000, so the bound is 1,000,000,000. The typed figure, in Indian
        // digit grouping, is half a rupee above it.
        QTest::newRow("product price beyond range") << std::function<QString()>([] {
            return refusalOf(items::unitPriceField("Sale Price"), "1,00,00,00,000.5");
        }) << "Sale Price cannot be above ₹100 crore";
        QTest::newRow("imported price beyond range") << std::function<QString()>([] {
            return refusalOf(xlsx::importPriceField("Purchase Price"), "2000000000");
        }) << "Purchase Price cannot be above ₹100 crore";
        // The figure has more digits than a 64-bit integer holds, yet it must be refused with the
        // same bound and not as an unreadable number.
        QTest::newRow("amount with too many digits") << std::function<QString()>([] {
            return refusalOf(NumberField { "Amount" }, "99999999999999999999999999");
        }) << "Amount cannot be above ₹100 crore";
    }
    void refusalsInPlainWords()
    {
        QFETCH(std::function<QString()>, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown(), expected);
    }
};

QTEST_MAIN(TestOwnerMessages)
#include "test_owner_messages.moc"
