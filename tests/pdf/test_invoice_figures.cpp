// The printed invoice of a long bill with a discount and a bill tax: every
// figure read back from the PDF adds up to the paisa.
#include "pdf_reader.h"

#include "core/documents/document_totals.h"
#include "features/sales/common/sale_item_row.h"
#include "features/sales/invoice/sale_invoice_pdf_data.h"
#include "shared/desktop/app_fonts.h"
#include "shared/pdf/invoice_layouts.h"
#include "shared/pdf/pdf_page_flow.h"
#include "shared/pdf/pdf_requests.h"
#include "shared/pdf/pdf_text_rules.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::documents;

namespace {

// "₹1234.56" as paise.
qint64 paiseOf(const QString &rupees)
{
    // "₹1,234.56" becomes "1234.56", then 1234 * 100 + 56 = 123456. A missing fraction is padded
    // to "00" and "5.5" gives 550.
    QString digits = rupees;
    digits.remove(QStringLiteral("₹")).remove(QLatin1Char(','));
    const QStringList parts = digits.split(QLatin1Char('.'));
    return parts.value(0).toLongLong() * 100 + parts.value(1).leftJustified(2, QLatin1Char('0')).toLongLong();
}

// Paise of thousandths x thousandths, rounded half away from zero, in plain
// integers: an independent check of the line total.
qint64 expectedLinePaise(qint64 qtyMilli, qint64 priceMilli)
{
    // Quantity 1 at 1.005 is 1000 * 1005 = 1005000; adding 5000 and dividing by 10000 gives 101
    // paise. The division truncates, so this way of rounding holds for amounts that are not
    // negative.
    const qint64 product = qtyMilli * priceMilli; // rupees x 1e6
    return (product + 5000) / 10000;
}

// One bill line held twice: as text for the code under test and as integer thousandths for the
// independent check. Both forms must name the same number.
struct TypedLine
{
    QString qty;
    QString price;
    qint64 qtyMilli;
    qint64 priceMilli;
};

SaleItemRow lineFrom(int number, const TypedLine &typed, double gst)
{
    SaleItemRow row;
    row.itemId = QStringLiteral("item-%1").arg(number);
    row.itemName = QStringLiteral("Line-%1").arg(number);
    // The parse result is used without a test, so the typed texts must be valid numbers.
    row.quantity = *Decimal::parse(typed.qty);
    row.salePrice = *Decimal::parse(typed.price);
    row.mrp = row.salePrice;
    row.gstRate = Decimal::fromStored(gst);
    row.totalPrice = lineTotal(*Decimal::parse(typed.qty), *Decimal::parse(typed.price));
    return row;
}

// Takes the draft through request, document, layout and PDF bytes and back to text, so the test
// judges what is printed and not a value in between. The empty settings record leaves the print
// settings at their defaults.
QString renderInvoice(const SaleBillDraft &draft)
{
    const pdf::InvoicePdfRequest request
        = buildSaleInvoicePdfData(draft, QStringLiteral("General"), false, std::nullopt);
    pdf::DocumentSources sources;
    sources.print = pdf::PrintSettings::fromRecord(QJsonObject {});
    const QByteArray bytes = pdf::renderPdf(pdf::layoutInvoice(pdf::invoiceDocument(request, sources)));
    return pdfreader::text(bytes);
}

} // namespace

// Compares the figures of one printed bill with three things: integer arithmetic done here, each
// other, and the totals computed for saving.
class TestInvoiceFigures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installApplicationFont(); }

    void printedColumnsAddUp()
    {
        // The fixed seed gives the same lines on each run, so a failure can be repeated.
        QRandomGenerator random(20261214);
        const double rates[] = { 0, 5, 12, 18, 28 };
        SaleBillDraft draft;
        draft.billNumber = QStringLiteral("INV-60");
        draft.billDate = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
        draft.customer = records::Party { .id = "p1", .partyName = "City Stores" };
        draft.discount = Money::fromPaise(12345);
        draft.billTaxPercent = Decimal::fromInt(12);
        QHash<QString, qint64> expectedTotals;
        // Two ties that a double rounds the wrong way, then seeded lines with
        // fractional quantities and three-decimal prices.
        QList<TypedLine> typed { { "1", "1.005", 1000, 1005 }, { "1", "2.675", 1000, 2675 } };
        while (typed.size() < 60) {
            const qint64 qtyMilli = 250 * (1 + random.bounded(12)); // 0.25 .. 3
            const qint64 priceMilli = 1 + random.bounded(999999); // 0.001 .. 999.999
            typed.append({ Decimal::fromUnits(qtyMilli * 1000).toText(),
                Decimal::fromUnits(priceMilli * 1000).toText(), qtyMilli, priceMilli });
        }
        for (int i = 0; i < typed.size(); ++i) {
            draft.lines.append(lineFrom(i + 1, typed[i], rates[i % 5]));
            expectedTotals.insert(QStringLiteral("Line-%1").arg(i + 1),
                expectedLinePaise(typed[i].qtyMilli, typed[i].priceMilli));
        }

        const QString text = renderInvoice(draft);
        // The pattern asks for the rupee sign and two decimals, so quantities and tax rates on the
        // row do not match.
        static const QRegularExpression amount(QStringLiteral("₹[0-9,]+\\.[0-9]{2}"));
        static const QRegularExpression lineName(QStringLiteral("^\\s*(Line-\\d+)\\s"));
        qint64 linesSum = 0;
        QSet<QString> seen;
        for (const QString &row : text.split(QLatin1Char('\n'))) {
            const auto name = lineName.match(row);
            if (!name.hasMatch())
                continue;
            // A row prints other amounts before its total, so the last match is the one to keep.
            QString last;
            for (auto it = amount.globalMatch(row); it.hasNext();)
                last = it.next().captured(0);
            QVERIFY2(!last.isEmpty(), qPrintable(row));
            const qint64 printed = paiseOf(last);
            QCOMPARE(printed, expectedTotals.value(name.captured(1)));
            if (name.captured(1) == QLatin1String("Line-1"))
                QCOMPARE(last, QStringLiteral("₹1.01"));
            // 1000 * 2675 = 2675000, plus 5000 and divided by 10000, is 268 paise.
            if (name.captured(1) == QLatin1String("Line-2"))
                QCOMPARE(last, QStringLiteral("₹2.68"));
            linesSum += printed;
            seen.insert(name.captured(1));
        }
        // Names are gathered in a set, so a line lost at a page break leaves fewer than 60.
        QCOMPARE(seen.size(), 60);

        const QString flat = pdfreader::squeezed(text);
        auto figure = [&](const QString &label) {
            const QRegularExpression re(
                QRegularExpression::escape(label) + QStringLiteral("\\s*(₹[0-9,]+\\.[0-9]{2})"));
            const auto m = re.match(flat);
            // QVERIFY returns without a value, which a lambda returning a number cannot do, so a
            // missing label ends the run here.
            if (!m.hasMatch())
                qFatal("no %s in the printed invoice", qPrintable(label));
            return paiseOf(m.captured(1));
        };
        const qint64 subtotal = figure(QStringLiteral("SUBTOTAL :"));
        const qint64 discount = figure(QStringLiteral("DISCOUNT :"));
        const qint64 tax = figure(QStringLiteral("Tax VAT :"));
        const qint64 totalDue = figure(QStringLiteral("TOTAL DUE :"));
        // Holds only if the subtotal adds up line totals that were already rounded, instead of
        // rounding one exact sum.
        QCOMPARE(linesSum, subtotal);
        QCOMPARE(discount, qint64(12345));
        // The three printed figures must agree to the paisa, with no tolerance for the rounding of
        // the tax.
        QCOMPARE(subtotal - discount + tax, totalDue);

        // What is printed is what the save stores.
        const SaleTotals totals = computeSaleTotals(draft.lines, draft.discount, draft.billTaxPercent);
        // The totals are computed again from the same draft, which ties the paper to the stored
        // figures and not just to itself.
        QCOMPARE(totals.grandTotal.paise(), totalDue);
        QCOMPARE(totals.totalCalculatedTax.paise(), tax);
    }
};

QTEST_MAIN(TestInvoiceFigures)
#include "test_invoice_figures.moc"
