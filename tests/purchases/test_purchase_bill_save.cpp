// Purchase bills through the one save on the embedded backend: the proposed
// number and unique numbers, the totals, the stock each bill brings (new
// batches, the "OPENING" batch, edits that take back exactly), the
// supplier's balance, items found by name or made, the sheet's number
// reading, a commit lost to another machine, and the editor and its
// item-entry sheet as a user meets them.
#include "backend/backend_error.h"
#include "core/column_fallback.h"
#include "core/documents/document_delete.h"
#include "core/documents/purchase_kinds.h"
#include "core/number_format.h"
#include "core/purchase_settings_service.h"
#include "features/purchases/add_purchase_screen.h"
#include "features/purchases/purchase_bill_saver.h"
#include "features/purchases/purchase_editor_loader.h"
#include "features/purchases/purchase_entry_logic.h"
#include "features/purchases/purchase_item_sheet.h"
#include "sales_fixture.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/party_option_delegate.h"
#include "shared/desktop/session/app_globals.h"
#include "support/losing_commits.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::purchases;
using namespace sorvik::test;
using backend::Record;
using backend::Records;

namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid decimal. Text that may
// be malformed belongs in the readEntry tests, which look at the refusal.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Builds a row as the item sheet would hand it over. An empty itemId leaves the id unset, which
// asks the save to find the item by name or make it. The batch number comes from the name alone,
// so two rows of one item carry the same batch number. The total counts paid units only: 10 paid
// and 2 free at 50 give 500.
PurchaseItemRow row(const QString &itemId, const QString &name, const char *qty, const char *free,
    const char *price, int gst = 0)
{
    PurchaseItemRow r;
    if (!itemId.isEmpty())
        r.itemId = itemId;
    r.itemName = name;
    r.batchNo = QStringLiteral("B-") + name;
    r.quantity = dec(qty);
    r.freeQuantity = dec(free);
    r.purchasePrice = dec(price);
    r.gstRate = Decimal::fromInt(gst);
    r.totalPrice = documents::lineTotal(r.quantity, r.purchasePrice);
    return r;
}

} // namespace

// Each test works on its own SalesFixture: it saves through the real saver and then reads the
// stored rows back through f. Amounts are compared as Money or Decimal where rounding matters,
// while stock is compared as plain doubles.
class TestPurchaseBillSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> f;

    // Without an id the draft is a new bill; with one, saving it replaces the stored bill of that
    // id. The default number PUR-1 can serve only one bill per test, so tests that save several
    // new ones pass their own numbers.
    PurchaseBillDraft draft(const QString &supplier, const PurchaseItemRows &rows,
        std::optional<QString> id = {}, const QString &number = QStringLiteral("PUR-1"))
    {
        PurchaseBillDraft d;
        d.purchaseId = std::move(id);
        d.companyId = f->company;
        d.supplier = ChosenSupplier { supplier, QStringLiteral("Supplier") };
        d.billNumber = number;
        // Half an hour before midnight on purpose: a conversion to UTC in a zone behind it would
        // move the bill to the 16th, and totals() checks that the 15th is stored.
        d.billDate = QDateTime(QDate(2025, 3, 15), QTime(23, 30));
        d.businessCategory = QStringLiteral("General");
        d.rows = rows;
        return d;
    }

    // Batches and items keep their stock in different columns, so the table name picks the column.
    // The two are stored separately, and a save has to move both.
    double stock(const QString &table, const QString &id)
    {
        return f->number(table, id, table == "batches" ? "batch_stock" : "current_stock");
    }
    // A purchase bill lowers this figure by its grand total: a supplier at 0 who delivers for 1000
    // stands at -1000.
    Money balance(const QString &party) { return Money::fromStored(f->number("parties", party, "balance")); }
    // The batches of an item as "number stock" texts, in their stored order.
    QStringList batchesOf(const QString &item)
    {
        QStringList out;
        for (const Record &b : f->rows("batches", "item_id", item))
            out << QStringLiteral("%1 %2")
                       .arg(b.value("batch_no").toString())
                       .arg(b.value("batch_stock").toDouble());
        // Sorted as text, so the result does not depend on the order the rows come in. Expected
        // lists have to follow the same order: "B-Rice 12" stands before "B-Rice 5", because the
        // character 1 sorts before 5.
        out.sort();
        return out;
    }
    // Writes a bare bill straight into the table, without lines or supplier. It only occupies a
    // number; no stock and no balance moves, as the save is not involved.
    void addBill(const QString &number)
    {
        f->insert("purchase_bills",
            Record { { "company_id", f->company }, { "bill_number", number }, { "total_amount", 0 } });
    }

private slots:
    // Qt Test calls init and cleanup around every data row too, so each row starts with a new
    // fixture and PUR-1 is free again.
    void init() { f = std::make_unique<SalesFixture>(); }
    void cleanup() { f.reset(); }

    void proposedNumber_data();
    void proposedNumber();
    void numberProposalNeverOverwritesTypedText();
    void proposalLeftAsItWasMovesOnTypedDuplicateRefused();
    void totals_data();
    void totals();
    void stockOfABill_data();
    void stockOfABill();
    void editTakesBackExactly_data();
    void editTakesBackExactly();
    void supplierBalance();
    void newProductsFoundByNameOrMade();
    void itemPriceAndCodeWrittenWhereChanged();
    void priceComesBackAfterEditOrDelete_data();
    void priceComesBackAfterEditOrDelete();
    void entryNumbersRefusedWithTheirMessage_data();
    void entryNumbersRefusedWithTheirMessage();
    void editorChecksInOrder();
    void lostCommitSavesOnce();
    void editorLoadsTheStoredBill();
    void editorScreen();
    void itemEntrySheet();
};

// The proposal is the highest number stored under the prefix plus one, but at least the start
// number. With PUR-42 stored and a start of 100 it is 100, as 43 lies below it; with PUR-100
// stored it is 101. Zeros in front are not kept, so PUR-0041 leads to PUR-42.
void TestPurchaseBillSave::proposedNumber_data()
{
    QTest::addColumn<QStringList>("stored"); // in order of creation
    QTest::addColumn<QString>("prefix"); // "" keeps the default
    QTest::addColumn<int>("start"); // 0 keeps the default
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList {} << "" << 0 << "PUR-1";
    QTest::newRow("leading zeros") << QStringList { "PUR-0041" } << "" << 0 << "PUR-42";
    // Only what follows the prefix is the number. Here that is 15, so the 2024 inside the prefix
    // must not be counted up or joined to it.
    QTest::newRow("digits in the prefix") << QStringList { "GR2024-15" } << "GR2024" << 0 << "GR2024-16";
    QTest::newRow("start number above") << QStringList { "PUR-42" } << "" << 100 << "PUR-100";
    QTest::newRow("start number reached") << QStringList { "PUR-100" } << "" << 100 << "PUR-101";
    // PUR-12 was created after PUR-90. Counting on from the newest bill would give PUR-13 and
    // sooner or later run into PUR-90.
    QTest::newRow("highest, not newest") << QStringList { "PUR-90", "PUR-12" } << "" << 0 << "PUR-91";
    QTest::newRow("other prefixes do not count") << QStringList { "PUR-7", "BUY-3" } << "BUY" << 0 << "BUY-4";
    QTest::newRow("no digits") << QStringList { "PUR-ABC" } << "" << 0 << "PUR-1";
}

void TestPurchaseBillSave::proposedNumber()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, prefix);
    QFETCH(int, start);
    QFETCH(QString, expected);
    for (const QString &number : stored)
        addBill(number);
    // The settings row is written only when a data row changes something. The others therefore
    // also check that numbering works for a company that has no purchase settings at all.
    Record settings { { "company_id", f->company } };
    if (!prefix.isEmpty())
        settings.insert("purchase_prefix", prefix);
    if (start)
        settings.insert("purchase_start_no", start);
    if (!prefix.isEmpty() || start)
        f->insert("purchase_settings", settings);
    QCOMPARE(await(PurchaseSettingsService::generatePurchaseNumber(AppGlobals::currentCompanyId)), expected);
}

void TestPurchaseBillSave::numberProposalNeverOverwritesTypedText()
{
    // The field's text is replaced only while it still equals the provisional number it was opened
    // with. Any other text counts as typed and stays, and an empty proposal changes nothing.
    const QString provisional = QStringLiteral("PO-123456");
    QCOMPARE(numberAfterProposal(provisional, provisional, "PUR-5"), QStringLiteral("PUR-5"));
    QCOMPARE(numberAfterProposal("SUP/991", provisional, "PUR-5"), QStringLiteral("SUP/991"));
    QCOMPARE(numberAfterProposal(provisional, provisional, ""), provisional); // automatic numbering off

    f->insert(
        "purchase_settings", Record { { "company_id", f->company }, { "auto_generate_purchase_no", false } });
    // With automatic numbering off the service answers with an empty string, the case the third
    // check above covers, so the editor keeps its provisional number.
    QCOMPARE(await(PurchaseSettingsService::generatePurchaseNumber(AppGlobals::currentCompanyId)), QString());
    QVERIFY(PurchaseSettingsService::provisionalNumber().startsWith("PO-"));
    // Nine characters: the three of "PO-" and six more.
    QCOMPARE(PurchaseSettingsService::provisionalNumber().size(), 9);
}

void TestPurchaseBillSave::proposalLeftAsItWasMovesOnTypedDuplicateRefused()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    for (int n = 1; n <= 4; ++n)
        addBill(QStringLiteral("PUR-%1").arg(n));
    // Two editors opened before either saved both propose PUR-5.
    const QString proposal
        = await(PurchaseSettingsService::generatePurchaseNumber(AppGlobals::currentCompanyId));
    // PUR-1 to PUR-4 are taken, so both editors are offered 5. Asking for a proposal does not
    // reserve it.
    QCOMPARE(proposal, QStringLiteral("PUR-5"));

    PurchaseBillDraft first = draft(ravi, { row({}, "Rice", "1", "0", "10") }, {}, proposal);
    // This marks the number as proposed and not typed, and carries the prefix needed to count on.
    // The save may then move to the next free number; a draft without it is held to exactly the
    // number it names.
    first.proposedNumber = documents::ProposedNumber { proposal, QStringLiteral("PUR") };
    QCOMPARE(awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(), first), "first").billNumber,
        QStringLiteral("PUR-5"));
    PurchaseBillDraft second = draft(ravi, { row({}, "Dal", "1", "0", "10") }, {}, proposal);
    second.proposedNumber = first.proposedNumber;
    // PUR-5 went to the first bill a moment ago, so this save has to move on by itself. The
    // outcome reports the number really stored, which the row below confirms.
    const PurchaseSaveOutcome moved
        = awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(), second), "second");
    QCOMPARE(moved.billNumber, QStringLiteral("PUR-6"));
    QCOMPARE(
        f->row("purchase_bills", moved.purchaseId).value("bill_number").toString(), QStringLiteral("PUR-6"));

    // A typed number another bill holds: refused, nothing written. Another
    // case counts as another number, and the bill's own number stays its own.
    const Record before = f->row("parties", ravi);
    // Counted before the refused save. "Oil" is a new product, so a save that made its items
    // before checking the number would leave one more item behind.
    const int items = f->rows("items").size();
    const int bills = f->rows("purchase_bills").size();
    // The blanks around PUR-5 are dropped before the comparison; otherwise a padded copy would
    // pass as a new number.
    const auto refused = failureOf(PurchaseBillSaver::save(
        AppGlobals::session(), draft(ravi, { row({}, "Oil", "1", "0", "10") }, {}, " PUR-5 ")));
    QVERIFY(refused);
    QCOMPARE(refused->message(),
        QStringLiteral("This bill number already exists. Please use a unique bill number."));
    QCOMPARE(f->rows("items").size(), items);
    QCOMPARE(f->rows("purchase_bills").size(), bills);
    QCOMPARE(f->row("parties", ravi), before);
    QVERIFY(!failureOf(PurchaseBillSaver::save(
        AppGlobals::session(), draft(ravi, { row({}, "Oil", "1", "0", "10") }, {}, "pur-5"))));
    // Saves the moved bill under the number it already holds. The duplicate check has to leave out
    // the bill being edited, or no bill could be saved twice.
    QVERIFY(!failureOf(PurchaseBillSaver::save(
        AppGlobals::session(), draft(ravi, { row({}, "Oil", "2", "0", "10") }, moved.purchaseId, "PUR-6"))));
}

// The rows are 600 at 18% and 400 at 5%. Without a discount the tax is 108 + 20 = 128. A discount
// of 100 is spread in proportion, leaving 540 and 360, so the tax is 97.20 + 18.00 = 115.20 and
// the total 900 + 115.20 = 1015.20. The 12% bill tax is taken on the 900 and adds 108.00, which
// gives 1123.20.
void TestPurchaseBillSave::totals_data()
{
    QTest::addColumn<double>("discount");
    QTest::addColumn<int>("billTax");
    QTest::addColumn<bool>("taxEnabled");
    QTest::addColumn<QString>("grandTotal");
    QTest::addColumn<QString>("itemTax");
    QTest::addColumn<bool>("saves");
    QTest::newRow("discount 100") << 100.0 << 0 << true << "1015.20"
                                  << "115.20" << true;
    QTest::newRow("and a 12% bill tax") << 100.0 << 12 << true << "1123.20"
                                        << "115.20" << true;
    // Shown as cut down to the bill while typed; the save refuses it.
    QTest::newRow("discount above the subtotal") << 1500.0 << 0 << true << "0.00"
                                                 << "0.00" << false;
    // With tax switched off neither the item rates nor the 12% on the bill count, so only 1000 -
    // 100 remains.
    QTest::newRow("tax off in the settings") << 100.0 << 12 << false << "900.00"
                                             << "0.00" << true;
    QTest::newRow("no discount") << 0.0 << 0 << true << "1128.00"
                                 << "128.00" << true;
}

void TestPurchaseBillSave::totals()
{
    QFETCH(double, discount);
    QFETCH(int, billTax);
    QFETCH(bool, taxEnabled);
    QFETCH(QString, grandTotal);
    QFETCH(QString, itemTax);
    QFETCH(bool, saves);
    const PurchaseItemRows rows { row({}, "A", "1", "0", "600", 18), row({}, "B", "1", "0", "400", 5) };
    // The same function supplies what the editor shows; the save below has to store the same
    // total, so the two cannot drift apart unnoticed.
    const auto t
        = purchaseTotals(rows, Money::fromStored(discount), Decimal::fromInt(billTax), true, taxEnabled);
    QCOMPARE(fmt::fixed2(t.grandTotal), grandTotal);
    QCOMPARE(fmt::fixed2(t.itemLevelTax), itemTax);
    // The subtotal is taken before discount and tax and is 1000 in every row of the table, even
    // where the discount exceeds it.
    QCOMPARE(t.subtotal, Money::fromRupees(1000));

    // The save stores the same figures.
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    PurchaseBillDraft d = draft(ravi, rows);
    d.discount = Money::fromStored(discount);
    d.billTaxPercent = Decimal::fromInt(billTax);
    d.taxEnabled = taxEnabled;
    // A discount of 1500 on 1000 is refused before anything is written: there is no bill and the
    // supplier's balance has not moved.
    if (!saves) {
        const auto refused = failureOf(PurchaseBillSaver::save(AppGlobals::session(), d));
        QVERIFY(refused);
        QCOMPARE(refused->message(), QStringLiteral("Discount cannot be above the subtotal (\u20B91000.00)"));
        QVERIFY(f->rows("purchase_bills").isEmpty());
        QCOMPARE(balance(ravi), Money());
        return;
    }
    const QString id = awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(), d), "save").purchaseId;
    const Record bill = f->row("purchase_bills", id);
    QCOMPARE(fmt::fixed2(Money::fromStored(bill.value("total_amount").toDouble())), grandTotal);
    QCOMPARE(bill.value("bill_date").toString(), QStringLiteral("2025-03-15"));
    // The supplier started at 0, so the balance is exactly the grand total with its sign turned.
    QCOMPARE(balance(ravi), -t.grandTotal);
}

// Stock that lies in no batch is moved into a batch named OPENING when the first purchase makes
// batches for the item, so the batches add up to the item's stock: 20 + 12 = 32. Where the 20
// already lie in a batch none is made, and free units count as stock: 20 + 12 + 5 = 37.
void TestPurchaseBillSave::stockOfABill_data()
{
    QTest::addColumn<bool>("heldInBatches");
    QTest::addColumn<QStringList>("quantities"); // "paid+free" per row of the same item
    QTest::addColumn<QStringList>("batches");
    QTest::addColumn<double>("itemStock");
    QTest::newRow("20 outside batches, 12 bought")
        << false << QStringList { "12+0" } << QStringList { "B-Rice 12", "OPENING 20" } << 32.0;
    // Both rows carry the batch number B-Rice and still become two batches of 12 and 5; the save
    // does not merge them.
    QTest::newRow("20 in batches, 10+2 free and 5")
        << true << QStringList { "10+2", "5+0" } << QStringList { "B-Rice 12", "B-Rice 5", "OLD 20" } << 37.0;
}

void TestPurchaseBillSave::stockOfABill()
{
    QFETCH(bool, heldInBatches);
    QFETCH(QStringList, quantities);
    QFETCH(QStringList, batches);
    QFETCH(double, itemStock);
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString rice = f->addItem("Rice", 20);
    // Set before the bill so that it differs from the bill's 40. This shows below whether the
    // OPENING batch took the old cost or the new one.
    f->update("items", rice, Record { { "purchase_price", 31.5 } });
    if (heldInBatches)
        f->addBatch(rice, "OLD", 20);
    PurchaseItemRows rows;
    for (const QString &q : quantities) {
        // "10+2" stands for 10 paid and 2 free units.
        const QStringList parts = q.split('+');
        rows << row(rice, "Rice", qPrintable(parts[0]), qPrintable(parts[1]), "40");
    }
    const QString id
        = awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(), draft(ravi, rows)), "save").purchaseId;
    QCOMPARE(batchesOf(rice), batches);
    QCOMPARE(stock("items", rice), itemStock);
    QCOMPARE(f->number("items", rice, "purchase_price"), 40.0);
    // The opening stock was bought before this bill, so its batch keeps the 31.5 the item had,
    // while the item itself has moved on to 40. Its expiry date is unknown and stays null.
    if (!heldInBatches) {
        const Records opening
            = f->rows(f->real->from("batches").select("*").eq("batch_no", QStringLiteral("OPENING")));
        QCOMPARE(opening.first().value("purchase_price").toDouble(), 31.5);
        QVERIFY(opening.first().value("expiry_date").isNull());
    }
    // Every line names its own new batch.
    const Records lines = f->rows("purchase_bill_items", "purchase_bill_id", id);
    QCOMPARE(lines.size(), rows.size());
    // A set drops repeated ids, so it is as large as the number of lines only when no two lines
    // name the same batch.
    QSet<QString> named;
    for (const Record &line : lines)
        named.insert(line.value("batch_id").toString());
    QCOMPARE(named.size(), rows.size());

    // The delete gives every unit back and takes the bill's empty batches away.
    awaitOrFail(documents::deleteDocument(
                    AppGlobals::session(), documents::purchaseBillKind(), f->row("purchase_bills", id)),
        "delete");
    // Both cases end at 20: 32 - 12 and 37 - 17. The OPENING batch outlives the bill that caused
    // it, because the 20 units in it were never part of the bill.
    QCOMPARE(stock("items", rice), 20.0);
    QCOMPARE(batchesOf(rice), QStringList { heldInBatches ? "OLD 20" : "OPENING 20" });
    QCOMPARE(balance(ravi), Money());
}

// An edit takes the old lines' full quantity out of the old batch and puts the new quantity into a
// new one. From 30 this gives 30 - 10 + 8 = 28. With 6 sold before, the batch holds 4 and the item
// 24; taking back 10 leaves the batch at -6 and the item at 24 - 10 + 8 = 22.
void TestPurchaseBillSave::editTakesBackExactly_data()
{
    QTest::addColumn<double>("sold"); // from the bill's batch before the edit
    QTest::addColumn<double>("oldBatch");
    QTest::addColumn<double>("itemStock");
    QTest::newRow("10 to 8 on 30") << 0.0 << 0.0 << 28.0;
    QTest::newRow("old batch sold 6 of 10") << 6.0 << -6.0 << 22.0;
}

void TestPurchaseBillSave::editTakesBackExactly()
{
    QFETCH(double, sold);
    QFETCH(double, oldBatch);
    QFETCH(double, itemStock);
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString rice = f->addItem("Rice", 20);
    f->addBatch(rice, "OLD", 20);
    const QString id = awaitOrFail(
        PurchaseBillSaver::save(AppGlobals::session(), draft(ravi, { row(rice, "Rice", "10", "0", "50") })),
        "save")
                           .purchaseId;
    QCOMPARE(stock("items", rice), 30.0);
    const QString first
        = f->rows("purchase_bill_items", "purchase_bill_id", id).first().value("batch_id").toString();
    // Plays a sale by writing the batch and the item directly. Both have to change by the same
    // amount, or the figures checked after the edit would not agree with each other.
    if (sold > 0) {
        f->update("batches", first, Record { { "batch_stock", 10 - sold } });
        f->update("items", rice, Record { { "current_stock", 30 - sold } });
    }

    awaitOrFail(PurchaseBillSaver::save(
                    AppGlobals::session(), draft(ravi, { row(rice, "Rice", "8", "0", "50") }, id)),
        "edit");
    QCOMPARE(stock("batches", first), oldBatch); // never clamped: what was taken stays taken
    // Read again after the edit, since the edited bill's lines name a batch made by the edit and
    // not the first one.
    const QString second
        = f->rows("purchase_bill_items", "purchase_bill_id", id).first().value("batch_id").toString();
    QVERIFY(second != first);
    QCOMPARE(stock("batches", second), 8.0);
    QCOMPARE(stock("items", rice), itemStock);
    // The bill now stands at 8 x 50 = 400, and the earlier 500 has been given back in full.
    QCOMPARE(balance(ravi), Money::fromRupees(-400));
}

void TestPurchaseBillSave::supplierBalance()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString sita = f->addCustomer("Sita", 250, "Supplier");
    const QString id = awaitOrFail(
        PurchaseBillSaver::save(AppGlobals::session(), draft(ravi, { row({}, "Rice", "10", "0", "100") })),
        "save")
                           .purchaseId;
    QCOMPARE(balance(ravi), Money::fromRupees(-1000));

    // The same supplier moves by the change only.
    awaitOrFail(PurchaseBillSaver::save(
                    AppGlobals::session(), draft(ravi, { row({}, "Rice", "11", "0", "100") }, id)),
        "edit");
    QCOMPARE(balance(ravi), Money::fromRupees(-1100));
    awaitOrFail(PurchaseBillSaver::save(
                    AppGlobals::session(), draft(ravi, { row({}, "Rice", "10", "0", "100") }, id)),
        "edit back");
    QCOMPARE(balance(ravi), Money::fromRupees(-1000));

    // Moved to another supplier at 1200: the first gets 1000 back.
    awaitOrFail(PurchaseBillSaver::save(
                    AppGlobals::session(), draft(sita, { row({}, "Rice", "12", "0", "100") }, id)),
        "move");
    // Ravi's last stored total was 1000, not the 1100 in between, so what he gets back has to come
    // from the bill as stored.
    QCOMPARE(balance(ravi), Money());
    // Sita started at 250 and takes the whole new total: 250 - 1200 = -950. Deleting the bill
    // brings her back to 250.
    QCOMPARE(balance(sita), Money::fromRupees(250 - 1200));

    awaitOrFail(documents::deleteDocument(
                    AppGlobals::session(), documents::purchaseBillKind(), f->row("purchase_bills", id)),
        "delete");
    QCOMPARE(balance(sita), Money::fromRupees(250));
}

void TestPurchaseBillSave::newProductsFoundByNameOrMade()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    // The name holds % and _, which are wildcards in an SQL LIKE pattern. Taken as a pattern,
    // 50%_Cotton would also match 50%XCotton, as _ stands for any one character; the second item
    // is there to catch that.
    const QString cotton = f->addItem("50%_cotton", 0);
    const QString other = f->addItem("50%XCotton", 0);
    PurchaseItemRow shirt = row({}, "Shirt", "3", "0", "200");
    shirt.hsn = QStringLiteral(" 6205 ");
    shirt.mrp = dec("499");
    shirt.salePrice = dec("450");
    // The first row finds an item despite the different case, the second makes a new one, and the
    // third has to find what the second made within the same save.
    const PurchaseItemRows rows { row({}, "50%_Cotton", "2", "0", "10"), shirt,
        row({}, "shirt", "1", "1", "210") };
    awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(), draft(ravi, rows)), "save");

    QCOMPARE(stock("items", cotton), 2.0);
    QCOMPARE(stock("items", other), 0.0);
    const Records shirts = f->rows(f->real->from("items").select("*").eq("name", QStringLiteral("Shirt")));
    QCOMPARE(shirts.size(), 1); // the second row found the item the first one made
    const Record made = shirts.first();
    // 3 from the row that made the item, then 1 paid and 1 free from the next.
    QCOMPARE(made.value("current_stock").toDouble(), 5.0);
    QCOMPARE(made.value("hsn_code").toString(), QStringLiteral("6205"));
    QCOMPARE(made.value("default_mrp").toDouble(), 499.0);
    QCOMPARE(made.value("purchase_price").toDouble(), 210.0); // its last row's
    QCOMPARE(made.value("category").toString(), QStringLiteral("General"));
    // One item but two batches, as each row brings its own.
    QCOMPARE(f->rows("batches", "item_id", made.value("id").toString()).size(), 2);
}

// The items' price and HSN code: written only where they change, items
// taking the same values in one write, the code to hsn_code. A database that
// refuses hsn_code is tried with the older names; one that has none of them
// fails the save with nothing written.
void TestPurchaseBillSave::itemPriceAndCodeWrittenWhereChanged()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString rice = f->addItem("Rice", 0);
    const QString dal = f->addItem("Dal", 0);
    const QString oil = f->addItem("Oil", 0);
    const auto coded = [](PurchaseItemRow r, const char *hsn) {
        r.hsn = QString::fromLatin1(hsn);
        return r;
    };
    // The columns of each write of price or code, and how many items it wrote.
    const auto itemWrites = [this] {
        // Reads the queries the spy recorded and keeps the updates of items that carry no
        // current_stock, since stock has writes of its own. The first filter holds the list of
        // item ids, so its length tells how many items one write covered. Clearing the record at
        // the end makes each call report only what came after the last one.
        QStringList out;
        for (const backend::QuerySpec &spec : std::as_const(f->spy->state().seen)) {
            if (spec.table != "items" || spec.operation != backend::Operation::Update
                || spec.rows.first().contains("current_stock"))
                continue;
            const backend::Filter &ids = spec.filters.first();
            out << spec.rows.first().keys().join(',')
                    + QStringLiteral(" x%1").arg(ids.value.toArray().size());
        }
        f->spy->clear();
        return out;
    };

    // Starts the record empty, so nothing done while setting up the items can show among the
    // writes.
    f->spy->clear();
    awaitOrFail(
        PurchaseBillSaver::save(AppGlobals::session(),
            draft(ravi,
                { coded(row(rice, "Rice", "1", "0", "50"), "1006"),
                    coded(row(dal, "Dal", "1", "0", "50"), "1006"), row(oil, "Oil", "1", "0", "80") })),
        "first");
    QStringList firstWrites = itemWrites();
    firstWrites.sort(); // writes go in item id order
    // Rice and Dal take the same price and code, 50 and 1006, and share one write. Oil has no
    // code, so its write names the price alone and leaves hsn_code untouched.
    QCOMPARE(firstWrites, (QStringList { "hsn_code,purchase_price x2", "purchase_price x1" }));
    QCOMPARE(f->row("items", dal).value("hsn_code").toString(), QStringLiteral("1006"));
    QCOMPARE(f->number("items", oil, "purchase_price"), 80.0);

    // Rice comes again as it came; oil at a new price.
    awaitOrFail(
        PurchaseBillSaver::save(AppGlobals::session(),
            draft(ravi,
                { coded(row(rice, "Rice", "1", "0", "50"), "1006"), row(oil, "Oil", "1", "0", "85.5") }, {},
                "PUR-2")),
        "second");
    // Rice brings the values it already has and causes no write. Only Oil changes, from 80 to
    // 85.5.
    QCOMPARE(itemWrites(), (QStringList { "purchase_price x1" }));
    QCOMPARE(f->number("items", oil, "purchase_price"), 85.5);

    // A database without hsn_code, and here without the older names either:
    // its items' rows hold none of them, and a read or write naming one is
    // refused.
    const auto before = f->rows(f->real->from("items").select("*").order("id"));
    const double dalStock = stock("items", dal);
    // Runs before each query and refuses those naming hsn_code, reads and writes each with an
    // error of their own. Other queries pass, so the rest of the save gets as far as it would on
    // such a database.
    f->spy->state().before = [](const backend::QuerySpec &spec) {
        if (spec.table == "items" && spec.operation == backend::Operation::Select
            && spec.columns.contains("hsn_code"))
            throw backend::BackendError("column items.hsn_code does not exist", "42703");
        if (spec.table == "items" && spec.operation == backend::Operation::Update
            && spec.rows.first().contains("hsn_code"))
            throw backend::BackendError(
                "Could not find the 'hsn_code' column of 'items' in the schema cache", "PGRST204");
    };
    // A read of all columns does not name hsn_code and so passes the hook above. Removing the
    // value from the rows that come back keeps the save from learning of the column that way.
    f->spy->state().after = [](const backend::QuerySpec &spec, backend::Records &rows) {
        if (spec.table != "items")
            return;
        for (backend::Record &row : rows)
            row.remove("hsn_code");
    };
    try {
        // Plain await is used here because the exception has to reach the catch below with its own
        // type.
        await(PurchaseBillSaver::save(AppGlobals::session(),
            draft(ravi, { coded(row(dal, "Dal", "2", "0", "50"), "2000") }, {}, "PUR-3")));
        QFAIL("the save reported success");
    } catch (const ColumnFallbackExhausted &e) {
        QCOMPARE(e.message(),
            QStringLiteral("the item's HSN code was not saved: the database refused 2 of its columns"));
    }
    // The hooks go before anything is read back; with them in place the rows would come without
    // hsn_code and could not equal those read before.
    f->spy->state().before = nullptr;
    f->spy->state().after = nullptr;
    // The spy lists refused attempts as well. The save tries hsn_code, then both older names
    // together, then hsn_sac alone, and the price goes along each time. After the last refusal no
    // name is left and the save fails.
    QCOMPARE(itemWrites(),
        (QStringList {
            "hsn_code,purchase_price x1", "hsn,hsn_sac,purchase_price x1", "hsn_sac,purchase_price x1" }));
    // The comparison covers whole rows, so it would also show a price or stock that had been
    // written before the failure.
    QCOMPARE(f->rows(f->real->from("items").select("*").order("id")), before);
    QCOMPARE(stock("items", dal), dalStock);
    QCOMPARE(f->rows("purchase_bills", "bill_number", QStringLiteral("PUR-3")).size(), 0);
}

// The item's purchase price is its latest remaining purchase's (by bill
// date, then by when the bill was first saved), else the cost typed on the
// item itself: a deleted or edited bill puts back the price the item had
// before it, and neither an edit nor a bill entered late with an earlier
// date makes a bill the latest.
void TestPurchaseBillSave::priceComesBackAfterEditOrDelete_data()
{
    // Each row starts from two bills for Rice, day 10 at 40 and day 15 at 1200. The price column
    // is what the item has to show after the change.
    QTest::addColumn<bool>("ownCost"); // typed on the item (30); else only a price of 31.5
    QTest::addColumn<QString>("change");
    QTest::addColumn<double>("price");
    QTest::newRow("typo bill deleted") << true << "delete later" << 40.0;
    QTest::newRow("older bill deleted") << true << "delete earlier" << 1200.0;
    QTest::newRow("both deleted") << true << "delete both" << 30.0;
    QTest::newRow("typo fixed by an edit") << true << "edit later to 45" << 45.0;
    // The later bill no longer holds Rice, so the day 10 purchase at 40 is the latest that
    // remains.
    QTest::newRow("item edited off the bill") << true << "edit later to another item" << 40.0;
    QTest::newRow("older bill edited") << true << "edit earlier to 45" << 1200.0;
    // The later bill goes first and puts 40 back. When the earlier one goes too, there is neither
    // a purchase nor an own cost to turn to, so the price stays at 40 and does not return to 31.5.
    QTest::newRow("no cost of its own") << false << "delete both" << 40.0;
    QTest::newRow("a bill entered late") << true << "enter day 12 at 50" << 1200.0;
    // Day 12 lies between the two bills: it changes nothing while day 15 exists, and becomes the
    // latest once that is deleted.
    QTest::newRow("a bill entered late, the latest deleted")
        << true << "enter day 12 at 50, delete later" << 50.0;
    // Both bills are dated day 15, and the one saved last, at 1300, wins. Editing the other
    // afterwards must not move it ahead, because the time of the first save decides.
    QTest::newRow("same day, the first saved edited") << true << "enter day 15 at 1300, edit later" << 1300.0;
    QTest::newRow("same day, the last saved deleted") << true << "enter day 15 at 1300, delete it" << 1200.0;
}

void TestPurchaseBillSave::priceComesBackAfterEditOrDelete()
{
    QFETCH(bool, ownCost);
    QFETCH(QString, change);
    QFETCH(double, price);
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString rice = f->addItem("Rice", 0);
    const QString dal = f->addItem("Dal", 0);
    // The typed cost lives in own_purchase_price, apart from purchase_price, which each purchase
    // may overwrite. Without the first there is nothing to fall back on once all purchases are
    // gone.
    f->update("items", rice,
        ownCost ? Record { { "purchase_price", 30 }, { "own_purchase_price", 30 } }
                : Record { { "purchase_price", 31.5 } });
    // Saves a bill of one row on the given day of March 2025 and returns its id. With an id it
    // edits that bill, without one it enters a new bill, so the calls below can do both.
    const auto dated = [this, ravi](const PurchaseItemRow &r, int day, const QString &number,
                           std::optional<QString> id = {}) {
        PurchaseBillDraft d = draft(ravi, { r }, std::move(id), number);
        d.billDate = QDateTime(QDate(2025, 3, day), QTime(10, 0));
        return awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(), d), "save").purchaseId;
    };
    const QString earlier = dated(row(rice, "Rice", "5", "0", "40"), 10, "PUR-1");
    const QString later = dated(row(rice, "Rice", "5", "0", "1200"), 15, "PUR-2");
    QCOMPARE(f->number("items", rice, "purchase_price"), 1200.0);

    const auto remove = [this](const QString &id) {
        awaitOrFail(documents::deleteDocument(
                        AppGlobals::session(), documents::purchaseBillKind(), f->row("purchase_bills", id)),
            "delete");
    };
    // The text from the table selects the steps. The prefix and suffix tests let one branch enter
    // a bill and then act on it; a new row needs wording that one of these branches matches, or
    // nothing is changed.
    if (change == "delete later") {
        remove(later);
    } else if (change == "delete earlier") {
        remove(earlier);
    } else if (change == "delete both") {
        remove(later);
        remove(earlier);
    } else if (change == "edit later to 45") {
        dated(row(rice, "Rice", "5", "0", "45"), 15, "PUR-2", later);
    } else if (change == "edit later to another item") {
        dated(row(dal, "Dal", "5", "0", "60"), 15, "PUR-2", later);
    } else if (change == "edit earlier to 45") {
        dated(row(rice, "Rice", "5", "0", "45"), 10, "PUR-1", earlier);
    } else if (change.startsWith("enter day 12 at 50")) {
        dated(row(rice, "Rice", "5", "0", "50"), 12, "PUR-3");
        if (change.endsWith("delete later"))
            remove(later);
    } else if (change.startsWith("enter day 15 at 1300")) {
        const QString last = dated(row(rice, "Rice", "5", "0", "1300"), 15, "PUR-3");
        // Checked before the second step: with equal dates the bill saved later already sets the
        // price.
        QCOMPARE(f->number("items", rice, "purchase_price"), 1300.0);
        if (change.endsWith("edit later"))
            dated(row(rice, "Rice", "5", "0", "1200"), 15, "PUR-2", later);
        else
            remove(last);
    }
    QCOMPARE(f->number("items", rice, "purchase_price"), price);
}

void TestPurchaseBillSave::entryNumbersRefusedWithTheirMessage_data()
{
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("free");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("mrp");
    QTest::addColumn<QString>("problem");
    QTest::newRow("letters as a price") << "1"
                                        << "0"
                                        << "abc"
                                        << ""
                                        << "Purchase Price must be a number";
    QTest::newRow("nothing received") << "0"
                                      << "0"
                                      << "10"
                                      << ""
                                      << "Paid Qty + Free Qty must be above 0";
    QTest::newRow("four decimals") << "1.0005"
                                   << "0"
                                   << "10"
                                   << ""
                                   << "Paid Qty can have at most 3 decimals";
    QTest::newRow("beyond 10 lakh") << "1000001"
                                    << "0"
                                    << "10"
                                    << ""
                                    << "Paid Qty cannot be above 1000000";
    QTest::newRow("letters as MRP") << "1"
                                    << "0"
                                    << "10"
                                    << "x1"
                                    << "MRP must be a number";
    // A price left empty is reported as missing and not read as 0. It shares its message with a
    // missing batch number.
    QTest::newRow("no price") << "1"
                              << "0"
                              << ""
                              << ""
                              << "Batch Number and Purchase Price are required.";
}

void TestPurchaseBillSave::entryNumbersRefusedWithTheirMessage()
{
    QFETCH(QString, paid);
    QFETCH(QString, free);
    QFETCH(QString, price);
    QFETCH(QString, mrp);
    QFETCH(QString, problem);
    // The values stay the text the user typed; readEntry does the parsing and gives either a row
    // or a problem.
    EntryInputs in;
    in.name = QStringLiteral("Rice");
    in.batchNo = QStringLiteral("B1");
    in.typed.paid = paid;
    in.typed.free = free;
    in.typed.price = price;
    in.mrp = mrp;
    const EntryReading read = readEntry(in);
    QVERIFY(!read.row);
    // A row with an empty expected text would still have to be refused with some message, so a
    // silent refusal fails in either case.
    if (!problem.isEmpty())
        QCOMPARE(read.problem, problem);
    else
        QVERIFY2(!read.problem.isEmpty(), "refused without a message");

    // An empty "Paid Qty" is one unit; the selling price follows MRP and discount.
    in.typed.paid.clear();
    in.typed.free = QStringLiteral("0");
    in.typed.price = QStringLiteral("40");
    in.mrp = QStringLiteral("200");
    const EntryReading one = readEntry(in);
    QVERIFY(one.row);
    QCOMPARE(one.row->quantity, Decimal::fromInt(1));
    QCOMPARE(one.row->totalPrice, Money::fromRupees(40));
    // 200 less 12.5% is 175.00, and 120 less 10% is 108.00. If the MRP is no number there is no
    // price at all, so the field is not filled with a wrong one.
    QCOMPARE(sellingPriceText("200", "12.5"), std::optional<QString>("175.00"));
    QCOMPARE(sellingPriceText("120", "10"), std::optional<QString>("108.00"));
    QCOMPARE(sellingPriceText("abc", "10"), std::nullopt);
}

void TestPurchaseBillSave::editorChecksInOrder()
{
    // Starts from an empty draft and repairs one thing at a time, so each check shows which
    // problem is reported first: the rows, then the supplier, the number and the discount.
    PurchaseBillDraft d;
    QCOMPARE(
        PurchaseBillSaver::validate(d), std::optional<QString>("Purchase bill is empty! Add items first."));
    d.rows << row({}, "Rice", "1", "0", "1");
    QCOMPARE(PurchaseBillSaver::validate(d), std::optional<QString>("Please select a Supplier."));
    d.supplier = ChosenSupplier { "x", "X" };
    // Blanks alone count as an empty number.
    d.billNumber = QStringLiteral("  ");
    QCOMPARE(PurchaseBillSaver::validate(d), std::optional<QString>("Bill number cannot be empty."));
    // ₹500 off a ₹189 bill is refused, never cut down to the bill unseen.
    d.billNumber = QStringLiteral("101");
    d.rows = { row({}, "Rice", "1", "0", "189") };
    d.discount = Money::fromRupees(500);
    QCOMPARE(PurchaseBillSaver::validate(d),
        std::optional<QString>(QStringLiteral("Discount cannot be above the subtotal (\u20B9189.00)")));
    // A discount equal to the subtotal is the highest one accepted; only more than that is
    // refused.
    d.discount = Money::fromRupees(189);
    QVERIFY(!PurchaseBillSaver::validate(d));

    const QList<records::Item> catalogue { records::Item::fromRecord(
                                               { { "id", "1" }, { "name", "Basmati Rice" } }),
        records::Item::fromRecord({ { "id", "2" }, { "name", "Rice" } }) };
    // "rice" is found in both names and is the full name of one of them, so no new product is
    // offered. "ric" also finds both, but no item has that name, so a third option without an item
    // stands last and offers to make it.
    QCOMPARE(entryOptions(catalogue, "rice").size(), 2);
    const QList<EntryOption> ric = entryOptions(catalogue, "ric");
    QCOMPARE(ric.size(), 3);
    QVERIFY(!ric.last().item);
    // The name offered for a new product is the typed text without the blanks around it.
    QCOMPARE(entryOptions(catalogue, "  Dal ").last().name, QStringLiteral("Dal"));
    QVERIFY(entryOptions(catalogue, "").isEmpty());
}

void TestPurchaseBillSave::lostCommitSavesOnce()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    const QString rice = f->addItem("Rice", 0);
    // Wraps the fixture's backend and loses one commit, as if another machine had been faster. The
    // save has to begin again with a new transaction and read its figures anew.
    auto losing = std::make_shared<LosingCommits>(f->spy, 1);
    backend::setBackend(losing);
    const PurchaseSaveOutcome saved = awaitOrFail(
        PurchaseBillSaver::save(AppGlobals::session(), draft(ravi, { row(rice, "Rice", "5", "0", "20") })),
        "save");
    // Puts the fixture's own backend back before anything is checked, so the wrapper takes no part
    // in what follows.
    backend::setBackend(f->spy);
    // Two transactions were begun but only one took effect. Anything left from the first would
    // show below as a second bill or batch, a stock of 10 or a balance of -200.
    QCOMPARE(losing->begun(), 2);
    QCOMPARE(f->rows("purchase_bills").size(), 1);
    QCOMPARE(f->rows("batches", "item_id", rice).size(), 1);
    QCOMPARE(stock("items", rice), 5.0);
    QCOMPARE(balance(ravi), Money::fromRupees(-100));
    QCOMPARE(saved.message, QStringLiteral("Purchase Bill Saved Successfully!"));
}

void TestPurchaseBillSave::editorLoadsTheStoredBill()
{
    const QString ravi = f->addCustomer("Ravi", 0, "Supplier");
    // 10 paid and 2 free: the free units have to come back as a figure of their own, and the line
    // total stays at 10 x 50 = 500.
    PurchaseItemRow r = row({}, "Rice", "10", "2", "50", 5);
    r.mrp = dec("70");
    r.salePrice = dec("65");
    r.hsn = QStringLiteral("1006");
    // Dal has no SKU, size or HSN: shown as "-", never written back as one.
    PurchaseBillDraft d = draft(ravi, { r, row({}, "Dal", "1", "0", "90") });
    d.discount = Money::fromRupees(20);
    d.notes = QStringLiteral(" fresh stock ");
    const QString id = awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(), d), "save").purchaseId;

    const LoadedBill loaded = awaitOrFail(loadBillForEdit(id), "load");
    QCOMPARE(loaded.supplier->id, ravi);
    // The draft called the supplier "Supplier", so the loaded name has to come from the party's
    // own row.
    QCOMPARE(loaded.supplier->name, QStringLiteral("Ravi"));
    QCOMPARE(loaded.billNumber, QStringLiteral("PUR-1"));
    QCOMPARE(loaded.billDate.date(), QDate(2025, 3, 15));
    QCOMPARE(loaded.discount, Money::fromRupees(20));
    QCOMPARE(loaded.notes, QStringLiteral("fresh stock"));
    QCOMPARE(loaded.lines.size(), 2);
    const PurchaseItemRow back = loaded.lines.first();
    const PurchaseItemRow dal = loaded.lines.last();
    QCOMPARE(QStringList({ dal.sku, dal.size, dal.hsn }), QStringList({ "", "", "" }));
    QCOMPARE(back.itemName, QStringLiteral("Rice"));
    QCOMPARE(back.hsn, QStringLiteral("1006"));
    QCOMPARE(back.mrp, dec("70"));
    QCOMPARE(back.salePrice, dec("65"));
    QCOMPARE(back.freeQuantity, Decimal::fromInt(2));
    QCOMPARE(back.totalPrice, Money::fromRupees(500));

    // Saved again unchanged: the same figures.
    const Money before = balance(ravi);
    // Feeds the loaded lines straight back into a save of the same bill. Whatever the loader drops
    // or alters would show as a changed balance, stock or item.
    PurchaseBillDraft again = draft(ravi, loaded.lines, id);
    again.discount = loaded.discount;
    awaitOrFail(PurchaseBillSaver::save(AppGlobals::session(), again), "save again");
    QCOMPARE(balance(ravi), before);
    // The edit takes back 12 units and brings 12 again, so the stock stays at 12. The item id is
    // present although the first draft had none, because the save stored the items it made.
    QCOMPARE(f->number("items", *back.itemId, "current_stock"), 12.0);
    const Record dalItem = f->row("items", *dal.itemId);
    for (const char *column : { "sku", "size", "hsn_code" })
        QVERIFY2(dalItem.value(QLatin1String(column)).toString().isEmpty(), column);
}

void TestPurchaseBillSave::editorScreen()
{
    f->addCustomer("Anil", 0, "Supplier");
    f->addCustomer("Zoya", -250, "Supplier");
    f->addCustomer("Bharat", 950.5, "Supplier");
    f->addCustomer("Mira", 0); // a customer: not offered
    // Takes PUR-4 so that the proposal has to be PUR-5, which cannot be confused with the default
    // PUR-1.
    addBill("PUR-4");

    // A new bill shows its provisional number, then the proposal; a number
    // typed before the proposal arrives stays.
    {
        AddPurchaseScreen screen;
        auto *number = screen.findChild<QLineEdit *>("billNumberField");
        // Nothing has waited for the load yet, so the field still shows the number it was built
        // with.
        QVERIFY(number->text().startsWith("PO-"));
        QVERIFY(!failureOf(screen.whenLoaded()));
        QCOMPARE(number->text(), QStringLiteral("PUR-5"));
        QStringList names;
        for (const records::Party &s : screen.state().parties)
            names << s.partyName;
        QCOMPARE(names, QStringList({ "Zoya", "Bharat", "Anil" }));

        // Each option is painted as the initial, the name and its balance
        // chip: due orange, advance green, none grey.
        auto *completer = screen.findChild<QCompleter *>();
        // The popup has to use this delegate for the balance chips to appear; the model only
        // supplies the text and tone through its roles.
        QVERIFY(qobject_cast<ui::PartyOptionDelegate *>(completer->popup()->itemDelegate()));
        const QAbstractItemModel *options = completer->model();
        QStringList shown;
        for (int r = 0; r < options->rowCount(); ++r) {
            const QModelIndex at = options->index(r, 0);
            shown << QStringLiteral("%1 | %2 | %3")
                         .arg(at.data().toString(),
                             at.data(ui::PartyOptionDelegate::BalanceTextRole).toString())
                         .arg(at.data(ui::PartyOptionDelegate::BalanceToneRole).toInt());
        }
        const auto tone = [](balances::BalanceTone t) { return QString::number(int(t)); };
        QCOMPARE(shown,
            QStringList({ "Zoya | ₹250.00 Adv | " + tone(balances::BalanceTone::Pay),
                "Bharat | ₹950.50 Due | " + tone(balances::BalanceTone::Receive),
                "Anil | No Balance | " + tone(balances::BalanceTone::Settled) }));
        QCOMPARE(ui::PartyOptionDelegate().sizeHint({}, options->index(0, 0)).height(),
            ui::PartyOptionDelegate::kRowHeight);
        // The due chip is painted orange; a settled one is not.
        const auto orangePixels = [options](int r) {
            // Paints one option onto a white image and counts the pixels that have exactly the
            // warning colour. Blended edge pixels do not match, so more than 0 is asked for and no
            // fixed count.
            QImage painted(400, ui::PartyOptionDelegate::kRowHeight, QImage::Format_ARGB32);
            painted.fill(Qt::white);
            QPainter painter(&painted);
            QStyleOptionViewItem option;
            option.rect = painted.rect();
            ui::PartyOptionDelegate().paint(&painter, option, options->index(r, 0));
            painter.end();
            int n = 0;
            for (int y = 0; y < painted.height(); ++y)
                for (int x = 0; x < painted.width(); ++x)
                    n += painted.pixelColor(x, y) == QColor(theme::warning);
            return n;
        };
        // Row 1 is Bharat, who has a due balance, and row 2 is Anil, who has none.
        QVERIFY(orangePixels(1) > 0);
        QCOMPARE(orangePixels(2), 0);
    }
    {
        AddPurchaseScreen screen;
        // Set before the load is awaited, so the proposal arrives at a field that no longer holds
        // the provisional number.
        screen.findChild<QLineEdit *>("billNumberField")->setText("SUP/991");
        QVERIFY(!failureOf(screen.whenLoaded()));
        QCOMPARE(screen.findChild<QLineEdit *>("billNumberField")->text(), QStringLiteral("SUP/991"));
    }

    // The checks in order, then a save that stores the proposal.
    AddPurchaseScreen screen;
    QVERIFY(!failureOf(screen.whenLoaded()));
    // Saving an empty bill ends without an exception but stores nothing: the one bill counted
    // below is the PUR-4 entered at the start.
    QVERIFY(!failureOf(screen.savePurchaseBill()));
    QCOMPARE(f->rows("purchase_bills").size(), 1);
    screen.appendLine(row({}, "Rice", "10", "0", "100", 5));
    // 10 x 100 = 1000 and 5% tax on it.
    QCOMPARE(fmt::fixed2(screen.totals().grandTotal), QStringLiteral("1050.00"));
    screen.selectSupplier(screen.state().parties.first());
    // Typing after a choice drops it.
    QTest::keyClick(screen.findChild<QLineEdit *>("supplierField"), Qt::Key_A);
    QVERIFY(!screen.state().supplier);
    // Chosen again because the key press has just dropped the supplier, and the save asks for one.
    screen.selectSupplier(screen.state().parties.first());
    QVERIFY(!failureOf(screen.savePurchaseBill()));
    QCOMPARE(f->rows("purchase_bills").size(), 2);
    const Records bills
        = f->rows(f->real->from("purchase_bills").select("*").eq("bill_number", QStringLiteral("PUR-5")));
    // Exactly one bill has the number PUR-5, so the proposal shown in the field is also what was
    // stored.
    QCOMPARE(bills.size(), 1);
    QCOMPARE(Money::fromStored(bills.first().value("total_amount").toDouble()), Money::fromRupees(1050));

    // A staff member without the right sees "Access Denied".
    AppGlobals::activeStaffId = "staff-1";
    // The rights to view and create are given, the one to edit is not. The same person is
    // therefore refused the screen for an existing bill and allowed the one for a new bill.
    AppGlobals::activeStaffPermissions
        = QJsonObject { { "purchases", QJsonObject { { "view", true }, { "create", true } } } };
    // Passing an id opens the screen for editing. The refusal is known right after construction,
    // without waiting for a load, so the id need not exist.
    AddPurchaseScreen edit(QStringLiteral("some-bill"));
    QVERIFY(edit.accessDenied());
    QCOMPARE(edit.findChild<QLabel *>("accessDeniedMessage")->text(),
        QStringLiteral("You don't have permission to edit purchases."));
    QCOMPARE(edit.findChild<QLabel *>("screenTitle")->text(), QStringLiteral("Edit Purchase"));
    AddPurchaseScreen create;
    QVERIFY(!create.accessDenied());
    QVERIFY(!failureOf(create.whenLoaded()));
    // These globals outlive the test, so they are put back; otherwise later tests would run with
    // this person's limited rights.
    AppGlobals::activeStaffId.reset();
    AppGlobals::activeStaffPermissions = QJsonObject();
}

void TestPurchaseBillSave::itemEntrySheet()
{
    const QList<records::Item> catalogue { records::Item::fromRecord({ { "id", "i1" },
                                               { "name", "Basmati Rice" }, { "default_mrp", 120 },
                                               { "sale_price", 100 }, { "gst_rate", 5 } }),
        records::Item::fromRecord(
            { { "id", "i2" }, { "name", "Rice" }, { "sku", "R-1" }, { "hsn_code", "1006" } }) };
    PurchaseItemSheet sheet(catalogue, QStringLiteral("General"));
    sheet.search("rice");
    QCOMPARE(sheet.optionCount(), 2);
    sheet.search("ric");
    QCOMPARE(sheet.optionCount(), 3);
    sheet.search("rice");
    // Option 0 is Basmati Rice, whose stored MRP and selling price fill the fields.
    sheet.pickOption(0);
    QCOMPARE(sheet.field("mrpField")->text(), QStringLiteral("120"));
    QCOMPARE(sheet.field("sellingPriceField")->text(), QStringLiteral("100"));
    sheet.field("discountPercentField")->setText("10");
    // Typing a discount recalculates the selling price from the MRP, 120 less 10%, and replaces
    // the 100 taken from the item.
    QCOMPARE(sheet.field("sellingPriceField")->text(), QStringLiteral("108.00"));

    // Batch number and price are required; letters are refused, never 0.
    QCOMPARE(sheet.submit().problem, QStringLiteral("Batch Number and Purchase Price are required."));
    // The blanks have to be gone from the finished row, which is checked for "B7" below.
    sheet.field("batchNumberField")->setText(" B7 ");
    sheet.field("purchasePriceField")->setText("abc");
    QCOMPARE(sheet.submit().problem, QStringLiteral("Purchase Price must be a number"));
    sheet.field("purchasePriceField")->setText("40");
    sheet.field("paidQtyField")->setText("2.5");
    QList<PurchaseItemRow> added;
    // Connected once the refused attempts are over. A valid submit both returns the row and emits
    // it, and exactly one emission is expected.
    connect(&sheet, &PurchaseItemSheet::rowReady, &sheet, [&added](const PurchaseItemRow &r) { added << r; });
    QVERIFY(sheet.submit().row);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().itemId, std::optional<QString>("i1"));
    QCOMPARE(added.first().batchNo, std::optional<QString>("B7"));
    // 2.5 x 40: paid quantities may be fractions.
    QCOMPARE(added.first().totalPrice, Money::fromRupees(100));
    QCOMPARE(added.first().gstRate, Decimal::fromInt(5));

    // A meat shop's batch numbers are made for it; a new product has no id.
    PurchaseItemSheet meat(catalogue, QStringLiteral("Meat Shop"));
    meat.search("Mutton");
    // No item is called Mutton, so the last option is the one for a new product.
    meat.pickOption(meat.optionCount() - 1);
    QVERIFY(meat.field("batchNumberField")->text().startsWith("MEAT-"));
    meat.field("purchasePriceField")->setText("500");
    const EntryReading read = meat.submit();
    QVERIFY(read.row);
    QVERIFY(!read.row->itemId);
    QCOMPARE(read.row->itemName, QStringLiteral("Mutton"));
    QCOMPARE(read.row->sku, QString()); // none: the screen shows "-", the save writes nothing
}

// QTEST_MAIN supplies the application object, which the screens and sheets need as widgets. The
// moc output is included because the class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestPurchaseBillSave)
#include "test_purchase_bill_save.moc"
