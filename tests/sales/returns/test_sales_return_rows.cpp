// What the credit-note saver stores is what the records read back, what the
// editor reloads and what the reprint shows: figures to the paisa, quantities
// and prices exact, the line's own tax before the discount.
#include "sales_test_env.h"

#include "core/records/sales_return.h"
#include "features/sales/returns/sales_return_draft.h"
#include "features/sales/returns/sales_return_loader.h"
#include "features/sales/returns/sales_return_pdf.h"
#include "features/sales/returns/sales_return_saver.h"

#include <QTest>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::documents;
using sorvik::records::SalesReturn;
using sorvik::records::SalesReturnItem;
using sorvik::test::awaitOrFail;
using sorvik::test::SalesTestEnv;

namespace {

// Parses the text directly, so 2.675 never passes through a double, which cannot hold it exactly.
// The result is used unchecked, so the text has to be a valid number.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// One line of a note as literal text. The figures become Decimal in the test body, and withBatch
// decides whether the line gets a batch of its own.
struct LineInput
{
    const char *quantity;
    const char *price;
    const char *rate;
    bool withBatch;
};

} // namespace

// Lets the list travel through a QtTest data column, which stores its values by meta type. The
// macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<LineInput>)

class TestSalesReturnRows : public QObject
{
    Q_OBJECT
private slots:
    void storedAsSaved_data();
    void storedAsSaved();
};

void TestSalesReturnRows::storedAsSaved_data()
{
    QTest::addColumn<QList<LineInput>>("lines");
    QTest::addColumn<qint64>("discountPaise");
    QTest::addColumn<QString>("billGst");
    // The products 4.0125, 0.125625 and 299.997 all run past two decimals, so the line totals
    // depend on rounding while quantity and price must stay unrounded. The discount of one paisa
    // is the smallest there is to share out.
    QTest::newRow("three-decimal prices, fractional quantities") << QList<LineInput> {
        { "1.5", "2.675", "18", true }, { "0.125", "1.005", "5", false }, { "3", "99.999", "12", true }
    } << qint64(1) << "2.5";
    QTest::newRow("zero price and zero rates")
        << QList<LineInput> { { "1", "0", "0", false }, { "2", "50", "0", true } } << qint64(0) << "0";
    // 12345.678 x 7.5 is 92592.585, exactly half a paisa, and the other line is close to 100
    // million, where lost digits would show.
    QTest::newRow("large amounts") << QList<LineInput> { { "999.5", "99999.999", "28", true },
        { "12345.678", "7.5", "5", false } }
                                   << qint64(1234567) << "18";
}

void TestSalesReturnRows::storedAsSaved()
{
    QFETCH(QList<LineInput>, lines);
    QFETCH(qint64, discountPaise);
    QFETCH(QString, billGst);

    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 0);
    SalesReturnDraft draft;
    // The spaces here and in the notes check that the saver trims both before storing.
    draft.returnNumber = " CR-42 ";
    draft.customer = records::Party::fromRecord(QJsonObject { { "id", customer }, { "party_name", "Ravi" } });
    draft.returnDate = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    draft.notes = " torn box ";
    draft.discount = Money::fromPaise(discountPaise);
    draft.billGstPercent = *Decimal::parse(billGst);
    for (const LineInput &input : lines) {
        // Each line gets an item of its own, which is what lets a stored row be matched to its
        // line by item id later. A shared item would make that match ambiguous.
        const QString item = env.item("Item", 0);
        const std::optional<QString> batch
            = input.withBatch ? std::optional<QString>(env.batch(item, "B1", 0)) : std::nullopt;
        draft.lines.append(SalesReturnLine::make(item, "Item", batch, input.withBatch ? "B1" : "-",
            dec(input.quantity), dec(input.price), dec(input.rate)));
    }
    // Taken before the save, so the stored figures are compared with what the draft showed to the
    // user.
    const SalesReturnTotals totals = draft.totals();
    const QString saved = awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "save");

    // The raw row is kept beside the parsed record because the reprint below takes the row itself.
    const backend::Record noteRow = env.row("sales_returns", saved);
    const SalesReturn note = SalesReturn::fromRecord(noteRow);
    QCOMPARE(note.returnNumber, QStringLiteral("CR-42"));
    QCOMPARE(note.partyId.value_or(QString()), customer);
    QCOMPARE(note.companyId.value_or(QString()), env.companyId());
    QCOMPARE(note.returnDate, QStringLiteral("2026-12-14T00:00:00.000"));
    QCOMPARE(note.totalAmount, totals.grandTotal);
    QCOMPARE(note.subTotal, std::optional<Money>(totals.subtotal));
    QCOMPARE(note.taxAmount, totals.totalCalculatedTax);
    QCOMPARE(note.taxPercentage, draft.billGstPercent);
    QCOMPARE(note.discountAmount, totals.discount);
    QCOMPARE(note.notes, QStringLiteral("torn box"));
    // The customer starts at 0, so the balance is exactly the grand total with a minus sign.
    QCOMPARE(env.number("parties", customer, "balance"), -totals.grandTotal.toStored());

    const backend::Records lineRows
        = env.rows(backend::backend().from("sales_return_items").select().eq("return_id", saved));
    // The loop below goes over the stored rows, so a line that was never written would pass
    // unnoticed without this count.
    QCOMPARE(lineRows.size(), draft.lines.size());
    for (const backend::Record &row : lineRows) {
        const SalesReturnItem stored = SalesReturnItem::fromRecord(row);
        // Rows are matched by item and not by position, so the test does not depend on the order
        // in which the backend returns them.
        const auto match = std::find_if(draft.lines.cbegin(), draft.lines.cend(),
            [&stored](const SalesReturnLine &l) { return l.itemId == stored.itemId; });
        QVERIFY(match != draft.lines.cend());
        QCOMPARE(stored.returnId, saved);
        QCOMPARE(stored.batchId, match->batchId);
        QCOMPARE(stored.quantity, match->quantity);
        QCOMPARE(stored.salePrice, match->salePrice);
        QCOMPARE(stored.taxRate, match->gstRate);
        QCOMPARE(stored.totalAmount, std::optional<Money>(match->totalPrice));
        // The stored tax is worked out on the full line price. With a discount on the note, it may
        // therefore differ from the line's share of the note's tax.
        QCOMPARE(stored.taxAmount, lineTax(TaxedAmount { match->totalPrice, match->gstRate }));
    }

    // The editor reloads the same note and comes to the same totals.
    const SalesReturnDraft reloaded = awaitOrFail(loadSalesReturnDraft(saved), "load");
    // The inputs are checked before the totals, so a failure tells a badly loaded discount or rate
    // from a wrong calculation.
    QCOMPARE(reloaded.discount, draft.discount);
    QCOMPARE(reloaded.billGstPercent, draft.billGstPercent);
    QCOMPARE(reloaded.totals().grandTotal, totals.grandTotal);
    QCOMPARE(reloaded.totals().totalCalculatedTax, totals.totalCalculatedTax);

    // The reprint shows the stored figures.
    const InvoicePdfArgs reprint = salesReturnReprintArgs(noteRow, lineRows);
    // Built from the rows read earlier. The figures must equal the draft's totals, so printing a
    // note again cannot change its amounts.
    QCOMPARE(reprint.totalDue, totals.grandTotal);
    QCOMPARE(reprint.subtotal, totals.subtotal);
    QCOMPARE(reprint.tax, totals.totalCalculatedTax);
    QCOMPARE(reprint.discount, totals.discount);
}

QTEST_GUILESS_MAIN(TestSalesReturnRows)
#include "test_sales_return_rows.moc"
