// Arithmetic and rules of the invoice editor that need no backend.
#include "core/document_number.h"
#include "core/documents/document_totals.h"
#include "core/documents/line_checks.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/sales/invoice/customer_picker_logic.h"
#include "features/sales/invoice/item_selector_logic.h"
#include "features/sales/invoice/line_edit_logic.h"
#include "features/sales/invoice/party_quick_add.h"
#include "features/sales/invoice/sale_detail_lines.h"
#include "features/sales/invoice/sale_editor_loader.h"
#include "features/sales/invoice/sale_invoice_pdf_data.h"
#include "shared/desktop/session/app_globals.h"

#include <QJsonArray>
#include <QTest>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::documents;

namespace {

// The total is quantity times price without tax. No batch, HSN code or expiry is set, so tests
// that need them add their own.
SaleItemRow line(double qty, double price, double gst)
{
    SaleItemRow row;
    row.itemId = QStringLiteral("item");
    row.quantity = Decimal::fromStored(qty);
    row.salePrice = Decimal::fromStored(price);
    row.totalPrice = lineTotal(row.quantity, row.salePrice);
    row.gstRate = Decimal::fromStored(gst);
    return row;
}

// Undefined leaves current_stock out of the record, which is not the same input as a stock of 0 or
// null. The id is made from the name, as in Soap-id.
records::Item item(const QString &name, const QJsonValue &stock = QJsonValue(QJsonValue::Undefined))
{
    QJsonObject o { { "id", name + "-id" }, { "name", name } };
    if (!stock.isUndefined())
        o.insert("current_stock", stock);
    return records::Item::fromRecord(o);
}

// Takes only the columns a test cares about; what is left out reaches the reader as a missing
// value.
records::Batch batchOf(const QJsonObject &row)
{
    return records::Batch::fromRecord(row);
}

} // namespace

// Checks the calculations and rules behind the invoice screens by calling them with values built
// in memory, without widgets or queries. The helpers above build lines, products and batches,
// mostly through the same fromRecord() readers that take stored rows. Each _data() method supplies
// the rows for the test of the same name, which runs once per row. Several tests fill one
// selection or field set step by step, so their statements depend on the ones before.
// printedRows() also sets the shared business category.
class TestSaleLogic : public QObject
{
    Q_OBJECT
private slots:
    void billNumber_data();
    void billNumber();
    void totals_data();
    void totals();
    void billTaxRateIsExact_data();
    void billTaxRateIsExact();
    void toDoubleAndMoney_data();
    void toDoubleAndMoney();
    void productSearch();
    void stockTag();
    void batchLabels();
    void addToInvoice();
    void meatShopTakesNewestBatch();
    void lineEditorRoundTrip();
    void lineEditorDefaults();
    void lineChecks_data();
    void lineChecks();
    void savedLinesKeepThreeDecimals();
    void customerFilter();
    void balanceChips_data();
    void balanceChips();
    void quickAddBalance_data();
    void quickAddBalance();
    void printedRows();
    void storedLine();
};

// The rule behind the rows: take the last run of digits in the newest number, add 1, use the start
// number if that is higher, and write the result after the given prefix.
void TestSaleLogic::billNumber_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<qint64>("start");
    // A QVariant, so that a row can say there is no earlier invoice at all, which differs from one
    // with empty text.
    QTest::addColumn<QVariant>("newest");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first invoice") << "INV" << qint64(1) << QVariant() << "INV-1";
    QTest::newRow("next") << "INV" << qint64(1) << QVariant("INV-41") << "INV-42";
    // Leading zeros are not kept: 0099 is read as 99 and the next number is plain 100.
    QTest::newRow("leading zeros") << "INV" << qint64(1) << QVariant("INV-0099") << "INV-100";
    QTest::newRow("no digits") << "INV" << qint64(1) << QVariant("CASH") << "INV-1";
    // 42 + 1 = 43 lies below the start of 500, so the start wins.
    QTest::newRow("start above") << "INV" << qint64(500) << QVariant("INV-42") << "INV-500";
    // The 24 belongs to the prefix and is not counted; only the 7 after the dash goes up.
    QTest::newRow("prefix with digits") << "GST24" << qint64(1) << QVariant("GST24-7") << "GST24-8";
    // The stored number does not begin with the prefix, so its last digits count: 7, not the 2024
    // in front.
    QTest::newRow("foreign form: last digits") << "INV" << qint64(1) << QVariant("2024/INV-7") << "INV-8";
    // The count goes on from 9 although the prefix has changed, and the new number carries the new
    // prefix.
    QTest::newRow("other prefix") << "GST24" << qint64(1) << QVariant("INV-9") << "GST24-10";
    // The minus is the separator after an empty prefix, not a sign, so 5 becomes 6 and not -4.
    QTest::newRow("empty prefix") << "" << qint64(1) << QVariant("-5") << "-6";
    // This is the largest 64-bit value. Adding 1 would overflow, so numbering falls back to the
    // start.
    QTest::newRow("no 64-bit successor")
        << "INV" << qint64(1) << QVariant("INV-9223372036854775807") << "INV-1";
    // Twenty digits do not fit 64 bits and are read as 0. The next would be 1, which is below the
    // start of 3.
    QTest::newRow("too long counts 0")
        << "INV" << qint64(3) << QVariant("INV-99999999999999999999") << "INV-3";
}

void TestSaleLogic::billNumber()
{
    QFETCH(QString, prefix);
    QFETCH(qint64, start);
    QFETCH(QVariant, newest);
    QFETCH(QString, expected);
    const std::optional<QString> stored
        = newest.isValid() ? std::optional<QString>(newest.toString()) : std::nullopt;
    QCOMPARE(nextDocumentNumber(prefix, start, stored), expected);
}

void TestSaleLogic::totals_data()
{
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("billTax");
    QTest::addColumn<QString>("itemTax");
    QTest::addColumn<QString>("grand");
    // A discount of 40 on 400 leaves nine tenths of each line: 5% of 90 is 4.50 and 18% of 270 is
    // 48.60, so the tax is 53.10.
    QTest::newRow("discount 40") << 40.0 << 0.0 << "53.10"
                                 << "413.10";
    // The bill tax is taken on the 360 left after the discount, not on the item tax as well: 43.20
    // on top of 413.10 gives 456.30.
    QTest::newRow("with 12% bill tax") << 40.0 << 12.0 << "53.10"
                                       << "456.30";
    // A discount above the subtotal of 400 counts as 400, so nothing is left to tax and the total
    // stops at 0.
    QTest::newRow("discount above subtotal") << 500.0 << 12.0 << "0.00"
                                             << "0.00";
    // Full lines: 5% of 100 plus 18% of 300 is 5 + 54 = 59.
    QTest::newRow("no discount") << 0.0 << 0.0 << "59.00"
                                 << "459.00";
}

void TestSaleLogic::totals()
{
    QFETCH(double, discount);
    QFETCH(double, billTax);
    QFETCH(QString, itemTax);
    QFETCH(QString, grand);
    const SaleTotals t = computeSaleTotals(
        { line(1, 100, 5), line(3, 100, 18) }, Money::fromStored(discount), Decimal::fromStored(billTax));
    QCOMPARE(t.subtotal, Money::fromRupees(400));
    QCOMPARE(fmt::fixed2(t.itemLevelTax), itemTax);
    QCOMPARE(fmt::fixed2(t.grandTotal), grand);
    QVERIFY(t.taxableAmount >= Money());
    QCOMPARE(fmt::fixed2(t.totalCalculatedTax), fmt::fixed2(t.itemLevelTax + t.globalTaxAmount));
    // The printed columns add up exactly.
    QCOMPARE(t.subtotal - t.discount + t.totalCalculatedTax, t.grandTotal);

    // All prices 0: no division by zero.
    const SaleTotals zero = computeSaleTotals({ line(2, 0, 18) }, Money(), Decimal());
    QCOMPARE(zero.itemLevelTax, Money());
    QCOMPARE(zero.grandTotal, Money());
}

// Rates whose share lands exactly on half a paisa: the exact rate rounds it
// away from zero, where the same rate as a double falls just below the half
// and rounds down (2.5% of 5.80 is 0.145; as doubles 0.14499999999999999).
void TestSaleLogic::billTaxRateIsExact_data()
{
    // Rates and amounts are given as text so that they are parsed as exact decimals and do not
    // pass through a double on the way in.
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("billTax");
    QTest::addColumn<QString>("grand");
    QTest::newRow("2.5% of 5.80") << "2.5"
                                  << "5.80"
                                  << "0"
                                  << "0.15"
                                  << "5.95";
    QTest::newRow("0.125% of 116.00") << "0.125"
                                      << "116"
                                      << "0"
                                      << "0.15"
                                      << "116.15";
    QTest::newRow("12.5% of 1.16") << "12.5"
                                   << "1.16"
                                   << "0"
                                   << "0.15"
                                   << "1.31";
    // The discount comes off first: 10 - 4.20 = 5.80, and 2.5% of that is the same 0.145 as in the
    // first row.
    QTest::newRow("2.5% of 10.00 less 4.20") << "2.5"
                                             << "10"
                                             << "4.20"
                                             << "0.15"
                                             << "5.95";
    // 2.5% of 11.40 is 0.285, which rounds up to 0.29.
    QTest::newRow("2.5% of 11.40") << "2.5"
                                   << "11.40"
                                   << "0"
                                   << "0.29"
                                   << "11.69";
}

void TestSaleLogic::billTaxRateIsExact()
{
    QFETCH(QString, rate);
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(QString, billTax);
    QFETCH(QString, grand);
    const Decimal billRate = *Decimal::parse(rate);
    // The row gets no GST rate, so the bill tax is the only tax and its rounding shows directly in
    // the total.
    SaleItemRow row;
    row.quantity = Decimal::fromInt(1);
    row.salePrice = *Decimal::parse(price);
    row.totalPrice = lineTotal(row.quantity, row.salePrice);
    const Money off = Money::fromStored(Decimal::parse(discount)->toStored());
    const SaleTotals t = computeSaleTotals({ row }, off, billRate);
    QCOMPARE(t.globalTaxAmount.toPlainText(), billTax);
    QCOMPARE(t.grandTotal.toPlainText(), grand);
    QCOMPARE(t.subtotal - t.discount + t.totalCalculatedTax, t.grandTotal);
    // The rate is stored as a number and reads back as the same decimal.
    QCOMPARE(Decimal::fromStored(billRate.toStored()), billRate);
}

void TestSaleLogic::toDoubleAndMoney_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("money");
    QTest::newRow("number") << QJsonValue(5) << 5.0 << "5.00";
    QTest::newRow("text") << QJsonValue("7.25") << 7.25 << "7.25";
    // A null counts as 0, unlike text that is no number, which is refused.
    QTest::newRow("none") << QJsonValue(QJsonValue::Null) << 0.0 << "0.00";
    QTest::newRow("half") << QJsonValue(12.5) << 12.5 << "12.50";
}

void TestSaleLogic::toDoubleAndMoney()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, number);
    QFETCH(QString, money);
    QCOMPARE(records::numberOf(value), number);
    QCOMPARE(fmt::fixed2(Money::fromStored(records::numberOf(value))), money);
    // A stored value that is no number is refused, never read as 0.
    QVERIFY_THROWS_EXCEPTION(records::RecordValueError, records::numberOf(QJsonValue("abc")));
}

void TestSaleLogic::productSearch()
{
    const QList<records::Item> items { item("Paracetamol"), item("Para Gel"), item("Soap") };

    // Blank text gives no options at all, not even the one for a new product.
    QVERIFY(searchProductOptions(items, "   ").isEmpty());

    // An exact name (any case) offers no new product.
    auto options = searchProductOptions(items, "  paracetamol ");
    QCOMPARE(options.size(), 1);
    QCOMPARE(options[0].name, QString("Paracetamol"));
    QVERIFY(!options[0].isNew);

    // Partial text: every match in list order, then the new-product option.
    options = searchProductOptions(items, "PARA");
    // Two matches plus the new-product option. Soap does not contain the text and is left out.
    QCOMPARE(options.size(), 3);
    QCOMPARE(options[0].name, QString("Paracetamol"));
    QCOMPARE(options[1].name, QString("Para Gel"));
    QVERIFY(options[2].isNew);
    // The new product takes the text as typed, in capitals here, and has no stored item behind it.
    QCOMPARE(options[2].name, QString("PARA"));
    QVERIFY(!options[2].item);
}

void TestSaleLogic::stockTag()
{
    // The tag shows whole units, so 12.4 reads as 12.
    QCOMPARE(productStockTag(item("a", 12.4)).text, QString("Qty: 12"));
    QVERIFY(!productStockTag(item("a", 12.4)).empty);
    QVERIFY(productStockTag(item("a", 0)).empty);
    // Stock below zero counts as empty just like 0, since sales may take more than there is.
    QVERIFY(productStockTag(item("a", -3)).empty);
    // A product without a stored stock is shown as 0 and not left without a tag.
    QCOMPARE(productStockTag(item("a")).text, QString("Qty: 0"));
}

void TestSaleLogic::batchLabels()
{
    const QJsonObject batch { { "batch_no", "B1" }, { "batch_stock", 10 },
        { "expiry_date", "2027-03-01T00:00:00.000" } };
    // The business category decides what follows the stock: the expiry as month and year here,
    // size and colour for clothing.
    QCOMPARE(batchLabel(batchOf(batch), "General"), QString("B1 (Stock: 10) | Exp: 03/27"));
    QJsonObject noExpiry = batch;
    noExpiry.insert("expiry_date", QJsonValue::Null);
    // Without an expiry the whole part after the bar is dropped, not shown as an empty date.
    QCOMPARE(batchLabel(batchOf(noExpiry), "Pharmacy"), QString("B1 (Stock: 10)"));

    QJsonObject cloth { { "batch_no", "C1" }, { "batch_stock", 4 }, { "size", "M" }, { "color", "Red" } };
    QCOMPARE(batchLabel(batchOf(cloth), "Clothing"), QString("C1 (Stock: 4) | M, Red"));
    // One value is removed and the other is emptied. Both count as not given, which leaves the
    // Free Size text.
    cloth.remove("size");
    cloth.insert("color", "");
    QCOMPARE(batchLabel(batchOf(cloth), "Clothing"), QString("C1 (Stock: 4) | Free Size"));

    // 5 + 7 = 12; the batch without a stock adds nothing. The total is written with one decimal.
    QCOMPARE(meatShopTotalStock(
                 { batchOf({ { "batch_stock", 5 } }), batchOf({ { "batch_stock", 7 } }), batchOf({}) }),
        QString("Total Stock: 12.0"));
    // No batches gives empty text instead of a total of 0.
    QCOMPARE(meatShopTotalStock({}), QString());
    // Fractional weights add exactly.
    QCOMPARE(meatShopTotalStock({ batchOf({ { "batch_stock", 0.1 } }), batchOf({ { "batch_stock", 0.2 } }) }),
        QString("Total Stock: 0.3"));
}

// One selection is completed step by step, and each call of buildSelectedLine() reports the first
// thing still missing: the product, then the batch.
void TestSaleLogic::addToInvoice()
{
    ItemSelection s;
    s.businessCategory = "General";
    QCOMPARE(buildSelectedLine(s).problem, QString("Please search and select a product first."));

    // The product's 18% is there to show that it does not reach the line, whose rate stays 0.
    s.product = records::Item::fromRecord(
        { { "id", "p1" }, { "name", "Soap" }, { "hsn_code", "3401" }, { "gst_rate", 18 } });
    // General requires a batch even though the selection's batch list is empty here.
    QCOMPARE(buildSelectedLine(s).problem, QString("Please select a batch for this product."));

    s.selectedBatch = batchOf(
        { { "id", "b1" }, { "batch_no", "B1" }, { "batch_stock", 2 }, { "mrp", 30 }, { "sale_price", 25 } });
    // Paid and free differ when left empty: paid counts as 1, free as 0.
    s.typed.paid = ""; // empty paid quantity means 1
    s.typed.free = "2";
    s.typed.price = " 25 ";
    ItemSelectionResult r = buildSelectedLine(s);
    QVERIFY(r.line);
    QCOMPARE(r.line->quantity, Decimal::fromStored(1.0));
    QCOMPARE(r.line->freeQuantity, Decimal::fromStored(2.0));
    QCOMPARE(r.line->totalPrice, Money::fromRupees(25)); // free units are not charged
    QCOMPARE(r.line->gstRate, Decimal::fromStored(0.0)); // never the product's own rate
    // Nothing was typed for HSN, so the product's code is used. A typed code, set further down,
    // takes its place after trimming.
    QCOMPARE(r.line->hsn, QString("3401"));
    QCOMPARE(r.line->batchId, std::optional<QString>("b1"));
    QCOMPARE(r.line->mrp, Decimal::fromStored(30.0));
    // 1 + 2 above a stock of 2: added all the same (the editor tells the figure).

    // Text that is no number is refused with the field's name, never read as 0.
    s.typed.free = "abc";
    r = buildSelectedLine(s);
    // A refusal gives a problem and no line, so callers have to check the line before they use it.
    QVERIFY(!r.line);
    QCOMPARE(r.problem, QString("Free Qty must be a number"));

    s.typed.free = "";
    s.typed.hsn = " 9999 ";
    r = buildSelectedLine(s);
    QCOMPARE(r.line->freeQuantity, Decimal::fromStored(0.0));
    QCOMPARE(r.line->hsn, QString("9999"));
}

// This category asks for no batch. The newest one is used if there is any, and otherwise the line
// is added without one.
void TestSaleLogic::meatShopTakesNewestBatch()
{
    ItemSelection s;
    s.businessCategory = "Meat Shop";
    s.product = records::Item::fromRecord({ { "id", "m1" }, { "name", "Mutton" } });
    ItemSelectionResult r = buildSelectedLine(s);
    QVERIFY(r.line); // no batches: added without one
    QVERIFY(!r.line->batchId);
    // With no batch and no typed price there is nothing to take the figures from, so they are 0
    // and the missing HSN code becomes a dash.
    QCOMPARE(r.line->mrp, Decimal::fromStored(0.0));
    QCOMPARE(r.line->salePrice, Decimal::fromStored(0.0));
    QCOMPARE(r.line->hsn, QString("-"));

    // The records carry no dates, so it is the first in the list that is taken. The rule therefore
    // needs the batches to be handed over newest first.
    s.batches
        = { batchOf({ { "id", "new" }, { "mrp", 700 } }), batchOf({ { "id", "old" }, { "mrp", 600 } }) };
    r = buildSelectedLine(s);
    QCOMPARE(r.line->batchId, std::optional<QString>("new"));
    QCOMPARE(r.line->mrp, Decimal::fromStored(700.0));
    QVERIFY(takesNewestBatch("Meat Shop"));
    QVERIFY(!takesNewestBatch("General"));
}

// Reads a line into editor fields and applies them back without any typing. Text is trimmed, the
// total is worked out again, and the batch id, expiry and rate come through unchanged.
void TestSaleLogic::lineEditorRoundTrip()
{
    SaleItemRow row = line(2, 50, 12);
    row.batchNo = QStringLiteral(" B7 ");
    row.hsn = QStringLiteral(" 3004 ");
    row.batchId = QStringLiteral("b7");
    row.expiryDate = QStringLiteral("2027-03-01T00:00:00.000");
    // Applying the edit replaces this 999 with 2 x 50 = 100, since the editor works from quantity
    // and price.
    row.totalPrice = Money::fromStored(999); // a stored total that differs

    const LineEditFields f = lineEditFieldsFrom(row);
    QCOMPARE(f.typed.paid, QString("2.0"));
    QCOMPARE(expiryFieldText(f.expiry), QString("03/27"));
    const SaleItemRow updated = applyLineEdit(row, f);
    QCOMPARE(updated.batchNo, std::optional<QString>("B7"));
    QCOMPARE(updated.hsn, QString("3004"));
    QCOMPARE(updated.totalPrice, Money::fromStored(100.0));
    QCOMPARE(updated.batchId, row.batchId); // the batch sold from never changes here
    // The expiry passes through the editor as a date and must come back as the same stored text.
    QCOMPARE(updated.expiryDate, row.expiryDate);
    QCOMPARE(updated.gstRate, Decimal::fromStored(12.0));
}

void TestSaleLogic::lineChecks_data()
{
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("free");
    QTest::addColumn<QString>("price");
    // Empty text means the figures are accepted.
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("noteOk"); // the same quantity and price on a credit-note line
    QTest::newRow("plain") << "2"
                           << "1"
                           << "10.5"
                           << "" << true;
    // An invoice line may consist of free units alone. A credit note has no free quantity, so its
    // 0 is refused.
    QTest::newRow("free only") << "0"
                               << "3"
                               << "10"
                               << "" << false;
    // An empty free quantity is fine, and a price may have as many as three decimals.
    QTest::newRow("fractional qty, 3-decimal price") << "0.25"
                                                     << ""
                                                     << "1.005"
                                                     << "" << true;
    // Commas are accepted in the Indian grouping: 1,50,000 is 150000.
    QTest::newRow("grouped price") << "1"
                                   << ""
                                   << "1,50,000"
                                   << "" << true;
    QTest::newRow("negative paid") << "-2"
                                   << "0"
                                   << "10"
                                   << "Paid Qty cannot be negative" << false;
    // Fine on a credit note, because the free quantity is not passed to that check.
    QTest::newRow("negative free") << "1"
                                   << "-1"
                                   << "10"
                                   << "Free Qty cannot be negative" << true;
    QTest::newRow("nothing to bill") << "0"
                                     << "0"
                                     << "10"
                                     << "Paid Qty + Free Qty must be above 0" << false;
    QTest::newRow("negative price") << "1"
                                    << "0"
                                    << "-5"
                                    << "Unit Price cannot be negative" << false;
    // Exponent notation is refused as text that is no number, before the range is looked at. The
    // next row writes its digits out and so gets the message about the limit.
    QTest::newRow("huge price") << "2"
                                << "0"
                                << "1e308"
                                << "Unit Price must be a number" << false;
    QTest::newRow("price beyond range") << "2"
                                        << "0"
                                        << "100000000000000000000"
                                        << "Unit Price cannot be above ₹100 crore" << false;
    // A common text-to-double conversion may accept nan as a value, so the row makes sure it is
    // refused as a price.
    QTest::newRow("nan price") << "1"
                               << "0"
                               << "nan"
                               << "Unit Price must be a number" << false;
    // The grouping is valid here, so the refusal comes from the four decimals alone. They are not
    // rounded away.
    QTest::newRow("four-decimal price") << "1"
                                        << "0"
                                        << "1,00,000.5555"
                                        << "Unit Price can have at most 3 decimals" << false;
    // The whole text has to be a number; the 2 in front is not taken on its own.
    QTest::newRow("letters in paid") << "2x"
                                     << "0"
                                     << "10"
                                     << "Paid Qty must be a number" << false;
    QTest::newRow("three-decimal qty") << "1.125"
                                       << "0.5"
                                       << "10"
                                       << "" << true;
    QTest::newRow("four-decimal paid") << "1.1255"
                                       << "0"
                                       << "10"
                                       << "Paid Qty can have at most 3 decimals" << false;
    QTest::newRow("four-decimal free") << "1"
                                       << "0.0005"
                                       << "10"
                                       << "Free Qty can have at most 3 decimals" << true;
}

void TestSaleLogic::lineChecks()
{
    QFETCH(QString, paid);
    QFETCH(QString, free);
    QFETCH(QString, price);
    QFETCH(QString, problem);
    QFETCH(bool, noteOk);
    // The product sheet and the line editor refuse the same figures.
    ItemSelection s;
    // This category needs no batch, so the figures are the only thing left that can be refused.
    s.businessCategory = "Meat Shop";
    s.product = records::Item::fromRecord({ { "id", "m1" }, { "name", "Mutton" } });
    s.typed.paid = paid;
    s.typed.free = free;
    s.typed.price = price;
    const ItemSelectionResult added = buildSelectedLine(s);
    QCOMPARE(added.problem, problem);
    // The line is there exactly when there is no problem, so the two can never disagree.
    QCOMPARE(added.line.has_value(), problem.isEmpty());

    // Starts from a valid line and replaces only the three figures, so a problem found must come
    // from them.
    LineEditFields f = lineEditFieldsFrom(line(1, 10, 0));
    f.typed.paid = paid;
    f.typed.free = free;
    f.typed.price = price;
    QCOMPARE(lineEditProblem(f).value_or(QString()), problem);

    // A credit-note line has one quantity: above 0, price not below 0.
    const LineFiguresReading note = readReturnLine(paid, price);
    QCOMPARE(note.figures.has_value(), noteOk);
    // Applies to both rows with a paid quantity of 0; the credit note has its own wording for
    // them.
    if (paid == "0")
        QCOMPARE(note.problem, QString("Quantity must be above 0"));
    // Both conditions are needed: a negative free quantity passes on the note but leaves no
    // invoice line to compare with. Where both exist, note and invoice must charge the same
    // amount.
    if (noteOk && added.line)
        QCOMPARE(lineTotal(note.figures->paid, note.figures->price), added.line->totalPrice);
}

// The save refuses what the sheets refuse: a quantity beyond 3 decimals.
void TestSaleLogic::savedLinesKeepThreeDecimals()
{
    const Decimal ten = Decimal::fromInt(10);
    // There are a million units to one, so 1'000'500 is 1.0005, one decimal too many. Building the
    // figure from units skips the reading of typed text and tests the check on its own.
    QCOMPARE(lineFiguresProblem(
                 LineFigures { Decimal::fromUnits(1'000'500), Decimal(), ten }, invoiceLineFields()),
        QString("Paid Qty can have at most 3 decimals"));
    // A single unit is 0.000001, the smallest amount the type can hold.
    QCOMPARE(lineFiguresProblem(
                 LineFigures { Decimal::fromInt(1), Decimal::fromUnits(1), ten }, invoiceLineFields()),
        QString("Free Qty can have at most 3 decimals"));
    // 1.125 has exactly three decimals and is accepted, here with the field names of a credit
    // note.
    QCOMPARE(
        lineFiguresProblem(LineFigures { Decimal::fromUnits(1'125'000), Decimal(), ten }, returnLineFields()),
        QString());
}

// Shows what emptied fields turn into when the edit is applied, and that text which cannot be read
// is refused first.
void TestSaleLogic::lineEditorDefaults()
{
    SaleItemRow row = line(5, 10, 0);
    // An unreadable expiry is shown as None, and applying the edit clears it instead of keeping
    // the old text.
    row.expiryDate = QStringLiteral("Batch A"); // not a date
    LineEditFields f = lineEditFieldsFrom(row);
    QCOMPARE(expiryFieldText(f.expiry), QString("None"));
    f.typed.paid = "";
    f.typed.free = "";
    f.typed.price = "x";
    f.mrp = "";
    QCOMPARE(lineEditProblem(f).value_or(QString()), QString("Unit Price must be a number"));
    // An empty price is allowed and becomes 0, while the x before it was refused.
    f.typed.price = "";
    QVERIFY(!lineEditProblem(f));
    const SaleItemRow updated = applyLineEdit(row, f);
    // The quantity was 5; an emptied field does not keep it but becomes 1, as in the product
    // sheet.
    QCOMPARE(updated.quantity, Decimal::fromStored(1.0));
    QCOMPARE(updated.freeQuantity, Decimal::fromStored(0.0));
    QCOMPARE(updated.salePrice, Decimal::fromStored(0.0));
    QCOMPARE(updated.mrp, Decimal::fromStored(0.0));
    QVERIFY(!updated.expiryDate);
    // line() sets no batch number, and after the edit the field holds empty text instead of no
    // value.
    QCOMPARE(updated.batchNo, std::optional<QString>(""));

    // A picked date is stored as midnight with milliseconds, the same form as the other stored
    // dates.
    f.expiry = QDateTime(QDate(2028, 11, 20), QTime(0, 0));
    QCOMPARE(applyLineEdit(row, f).expiryDate, std::optional<QString>("2028-11-20T00:00:00.000"));
}

void TestSaleLogic::customerFilter()
{
    const QList<records::Party> customers { { .partyName = "Rahul" }, { .partyName = "Mira" },
        { .partyName = "Anil" } };
    // Empty text offers nobody, not the whole list.
    QVERIFY(filterCustomers(customers, "").isEmpty());
    // Matches anywhere in the name and in any case: at the start of Rahul and at the end of Mira.
    // The order of the list is kept.
    const auto found = filterCustomers(customers, "rA");
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].partyName, QString("Rahul"));
    QCOMPARE(found[1].partyName, QString("Mira"));
}

// The sign decides the wording and the tone, while the amount is shown without it: below zero is
// an advance, above zero is due.
void TestSaleLogic::balanceChips_data()
{
    QTest::addColumn<QJsonValue>("balance");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tone");
    QTest::newRow("advance") << QJsonValue(-250) << "₹250.00 Adv" << int(balances::BalanceTone::Pay);
    QTest::newRow("due") << QJsonValue(950.5) << "₹950.50 Due" << int(balances::BalanceTone::Receive);
    QTest::newRow("zero") << QJsonValue(0) << "No Balance" << int(balances::BalanceTone::Settled);
    QTest::newRow("missing") << QJsonValue(QJsonValue::Null) << "No Balance"
                             << int(balances::BalanceTone::Settled);
    // 500 held as 499.99999999999994 by an old double write, then paid 500.
    QTest::newRow("remainder below a paisa")
        << QJsonValue(499.99999999999994 - 500.0) << "No Balance" << int(balances::BalanceTone::Settled);
    // Half a paisa rounds away from zero to 0.01, so it still counts as an advance.
    QTest::newRow("half a paisa advance")
        << QJsonValue(-0.005) << "₹0.01 Adv" << int(balances::BalanceTone::Pay);
}

void TestSaleLogic::balanceChips()
{
    QFETCH(QJsonValue, balance);
    QFETCH(QString, text);
    QFETCH(int, tone);
    // As the picker's read types the stored balance.
    const BalanceChip chip = customerBalanceChip(records::Party::offeredFrom({ { "balance", balance } }));
    QCOMPARE(chip.text, text);
    QCOMPARE(int(chip.tone), tone);
}

// A supplier's opening balance is stored negative whichever sign was typed; a customer's keeps the
// typed sign.
void TestSaleLogic::quickAddBalance_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typed");
    // The stored balance as plain text, or "refused": never stored as 0.
    QTest::addColumn<QString>("stored");
    QTest::newRow("supplier owed") << "Supplier"
                                   << "500"
                                   << "-500.00";
    // Already negative, so it stays at -500. Simply flipping the sign would turn it into +500.
    QTest::newRow("supplier negative typed") << "Supplier"
                                             << "-500"
                                             << "-500.00";
    QTest::newRow("customer advance") << "Customer"
                                      << "-500"
                                      << "-500.00";
    // The space before the type and those around the amount are ignored.
    QTest::newRow("customer due") << " Customer"
                                  << " 120.5 "
                                  << "120.50";
    QTest::newRow("empty") << "Customer"
                           << ""
                           << "0.00";
    QTest::newRow("no number") << "Supplier"
                               << "abc"
                               << "refused";
    // The third decimal is refused, not rounded, so no amount is stored that differs from the one
    // typed.
    QTest::newRow("a third decimal") << "Customer"
                                     << "1,00,000.555"
                                     << "refused";
    QTest::newRow("to the paisa") << "Customer"
                                  << "120.55"
                                  << "120.55";
    QTest::newRow("grouped") << "Supplier"
                             << "1,50,000"
                             << "-150000.00";
}

void TestSaleLogic::quickAddBalance()
{
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const MoneyReading balance = PartyQuickAdd::openingBalance(type, typed);
    // Folds value and refusal into one text, so one column covers both. The value is read only
    // after ok() has said that it is there.
    QCOMPARE(balance.ok() ? balance.value->toPlainText() : QString("refused"), stored);
    // The message has to name the field, as the user sees it among the other entries of the form.
    if (!balance.ok())
        QVERIFY2(balance.error.contains("Opening Balance"), qPrintable(balance.error));
    QCOMPARE(PartyQuickAdd::successText("Supplier", "Acme"), QString("Supplier \"Acme\" added & selected!"));
}

void TestSaleLogic::printedRows()
{
    SaleBillDraft draft;
    draft.customer = records::Party { .id = "c1", .partyName = "Rahul" };
    draft.billNumber = " INV-7 ";
    draft.billDate = QDateTime(QDate(2025, 3, 5), QTime(0, 0));
    draft.discount = Money::fromStored(40);
    // Both lines and the discount match those in totals(), so the same 53.10 tax and 413.10 total
    // are expected on paper.
    SaleItemRow a = line(1, 100, 5);
    a.itemName = "Soap";
    a.hsn = "3401";
    a.batchNo = "B1";
    a.expiryDate = "2027-03-01T00:00:00.000";
    a.mrp = Decimal::fromStored(120);
    // Has no batch, expiry or MRP, to show that an empty batch cell is printed as a dash.
    SaleItemRow b = line(3, 100, 18);
    b.itemName = "Gel";
    draft.lines = { a, b };

    // buildSaleInvoicePdfData() is handed the category, but saleDetailPdf() below is not, so the
    // shared value is set for both to print the same columns.
    AppGlobals::currentBusinessCategory = "General";
    const pdf::InvoicePdfRequest pdf
        = buildSaleInvoicePdfData(draft, "General", true, Money::fromRupees(500));
    QCOMPARE(pdf.headers,
        QStringList(
            { "Item", "HSN/SAC", "Batch", "Expiry", "MRP", "Paid Qty", "Free", "Price", "Tax %", "Total" }));
    const QList<QStringList> rows = pdf::printedRows(pdf.rows);
    // Printed as a reprint of the stored invoice prints it.
    QCOMPARE(rows[0],
        QStringList({ "Soap", "3401", "B1", "03/27", "₹120.00", "1", "0", "₹100.00", "5%", "₹100.00" }));
    QCOMPARE(rows[1][2], QString("-"));
    // Holds the figures of the first line as a stored row: the sale price on the line itself, the
    // MRP on its batch.
    const SaleDetailLines stored { SaleDetailLine::fromRecord(
        { { "quantity", 1.0 }, { "free_quantity", 0.0 }, { "sale_price", 100.0 }, { "tax_rate", 5.0 },
            { "total_price", 100.0 }, { "batches", QJsonObject { { "mrp", 120.0 } } } }) };
    const QStringList reprinted
        = pdf::printedRows(saleDetailPdf(SaleDetailBill::fromRecord({}), stored, std::nullopt).rows).first();
    // Compared from the fifth column, the MRP, onwards. The stored row has no name, HSN code,
    // batch number or expiry, so the first four cells would differ.
    QCOMPARE(rows[0].mid(4), reprinted.mid(4));
    QCOMPARE(pdf.titleText, QString("INVOICE #INV-7"));
    QCOMPARE(pdf.dateText, QString("05/03/2025"));
    // The total is for this invoice alone. The earlier balance of 500 is carried in its own field
    // and is not added.
    QCOMPARE(pdf.totalDue, Money::fromPaise(41310));
    QCOMPARE(pdf.amountToPay, std::optional<Money>(Money::fromPaise(41310)));
    QCOMPARE(pdf.subtotal, Money::fromRupees(400));
    QCOMPARE(pdf.discount, Money::fromRupees(40));
    QCOMPARE(pdf.tax, Money::fromPaise(5310));
    QCOMPARE(pdf.previousPartyBalance, std::optional<Money>(Money::fromRupees(500)));

    // For clothing the second and third columns are SKU and Size, and there is no batch column.
    const pdf::InvoicePdfRequest cloth = buildSaleInvoicePdfData(draft, "Clothing", true, std::nullopt);
    QCOMPARE(cloth.headers.mid(0, 3), QStringList({ "Item", "SKU", "Size" }));
    QVERIFY(!cloth.headers.contains("Batch"));
    // The third argument switches the HSN column; off, the heading is missing even though the
    // first line has a code.
    const pdf::InvoicePdfRequest noHsn = buildSaleInvoicePdfData(draft, "General", false, std::nullopt);
    QVERIFY(!noHsn.headers.contains("HSN/SAC"));
}

void TestSaleLogic::storedLine()
{
    // No own price: the batch's; the stored total stays as stored.
    const QJsonObject stored { { "item_id", "i1" }, { "batch_id", "b1" }, { "quantity", 3 },
        { "tax_rate", 18 }, { "total_price", 99 }, { "items", QJsonObject { { "name", "Soap" } } },
        { "batches", QJsonObject { { "batch_no", "B1" }, { "sale_price", 40 }, { "mrp", 45 } } } };
    const SaleItemRow row = SaleEditorLoader::rowFromStoredLine(stored);
    QCOMPARE(row.salePrice, Decimal::fromStored(40.0));
    // Quantity and price would give 3 x 40 = 120, but the stored 99 is kept so that opening an
    // invoice does not change its amount.
    QCOMPARE(row.totalPrice, Money::fromStored(99.0));
    // Texts missing from the joined product are filled with a dash, while a missing free quantity
    // becomes 0 and a missing expiry stays without a value.
    QCOMPARE(row.hsn, QString("-"));
    QCOMPARE(row.sku, std::optional<QString>("-"));
    QCOMPARE(row.freeQuantity, Decimal::fromStored(0.0));
    QCOMPARE(row.gstRate, Decimal::fromStored(18.0));
    QCOMPARE(row.batchId, std::optional<QString>("b1"));
    QVERIFY(!row.expiryDate);

    // A line without its product or batch still opens.
    const SaleItemRow bare = SaleEditorLoader::rowFromStoredLine(QJsonObject { { "sale_price", 5 } });
    QCOMPARE(bare.itemName, QString("-"));
    QCOMPARE(bare.batchNo, std::optional<QString>("-"));
    // The names become dashes, but the batch id stays empty, so the line is not tied to a batch
    // that does not exist.
    QVERIFY(!bare.batchId);
    QCOMPARE(bare.salePrice, Decimal::fromStored(5.0));

    // The bill: an unreadable date falls back on now; a missing party gives none.
    const QDateTime now(QDate(2026, 12, 14), QTime(11, 0));
    // The discount is stored as text here and is still read: 12.5 rupees are 1250 paise.
    const StoredSaleBill bill = SaleEditorLoader::billFromRows(
        QJsonObject { { "bill_date", "yesterday" }, { "discount_amount", "12.5" } }, {}, now);
    QCOMPARE(bill.billDate, now);
    QCOMPARE(bill.discount, Money::fromPaise(1250));
    QVERIFY(!bill.customer);
    // A readable date is kept as stored and the passed time is not used.
    QCOMPARE(
        SaleEditorLoader::billFromRows(QJsonObject { { "bill_date", "2025-03-05T00:00:00.000" } }, {}, now)
            .billDate,
        QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
}

// Needs no widgets, so the test runs on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestSaleLogic)
#include "test_sale_logic.moc"
