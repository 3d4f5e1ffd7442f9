/*
 * Builds invoices, receipts, purchase bills and table reports from fixed sample data, renders them
 * to PDF and checks what other programs read back from the bytes. Most of the tests fill a
 * request, join it with a DocumentSources from sources(), turn both into a document, pass it
 * through render() and search the text or pixels. Runs of blanks are squeezed first, since the
 * layout mode of pdftotext spaces columns apart. Test functions with a _data twin run once for
 * each row that the twin adds. The samples are built afresh for each test, so the tests can run in
 * any order once the font is installed.
 */
#include "pdf_reader.h"
#include "support/deadlines.h"

#include "shared/desktop/app_fonts.h"
#include "shared/pdf/invoice_layouts.h"
#include "shared/pdf/pdf_common_blocks.h"
#include "shared/pdf/pdf_requests.h"
#include "shared/pdf/qr_symbol.h"
#include "shared/pdf/upi_payload.h"

#include <QApplication>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvik::pdf;

namespace {

// A company record with every field the documents print. The GSTIN has a blank at each end, while
// the tests expect "GSTIN: 27ABCDE1234F1Z5", so reading the record has to trim it.
QJsonObject companyRow()
{
    return QJsonObject { { "id", "c1" }, { "name", "Asha Medicals" }, { "billing_address", "12 Market Road" },
        { "city", "Pune" }, { "state", "Maharashtra" }, { "pincode", "411001" }, { "phone", "9800011122" },
        { "email", "asha@shop.test" }, { "gstin", " 27ABCDE1234F1Z5 " }, { "dl_no", "MH-PZ-1234" },
        { "upi", "asha@okbank" }, { "bank_name", "State Bank" }, { "account_number", "001122334455" },
        { "ifsc", "SBIN0000123" }, { "branch", "Camp" } };
}

DocumentSources sources(const QJsonObject &settings = {}, double balance = 0)
{
    DocumentSources s;
    s.company = CompanyDetails::fromRecord(companyRow());
    s.print = PrintSettings::fromRecord(settings);
    // Resolved from the company set above, so that assignment has to come first.
    s.headerName = resolveHeaderName(s.company, std::nullopt);
    s.party = PartyDetails::fromRecord(QJsonObject { { "address", "4 Lake View" },
        { "phone_number", "9123456789" }, { "gstin", "27PQRS9876K1Z2" }, { "dl_number", "DL-77" } });
    s.partyBalance = sorvik::Money::fromStored(balance);
    return s;
}

InvoicePdfRequest invoiceRequest(int lines = 3)
{
    InvoicePdfRequest r;
    r.partyName = "City Stores";
    r.headers = { "Item", "Qty", "Rate", "Amount" };
    for (int i = 1; i <= lines; ++i)
        r.rows.append({ QStringLiteral("Paracetamol %1").arg(i), "2", "₹50.00", "₹100.00" });
    r.totalDue = sorvik::Money::fromPaise(11800);
    r.subtotal = sorvik::Money::fromPaise(10000);
    r.tax = sorvik::Money::fromPaise(1800);
    r.discount = sorvik::Money::fromPaise(0);
    r.dateText = "2025-01-05T10:30:00.000";
    r.partyId = "p1";
    // Heading and number travel in one text: the part after "#" is printed as "No. INV-12" and the
    // part before it as the heading.
    r.titleText = "INVOICE #INV-12";
    r.amountToPay = sorvik::Money::fromPaise(11800);
    return r;
}

// Renders through the same two steps for all themes. With PDF_DUMP set in the environment, a copy
// of each PDF is also written to /tmp for looking at by eye.
QByteArray render(const InvoiceDocument &document)
{
    const QByteArray pdf = renderPdf(layoutInvoice(document));
    if (qEnvironmentVariableIsSet("PDF_DUMP")) {
        // Counts over the whole run, so later documents do not overwrite earlier dumps.
        static int n = 0;
        QFile f(QStringLiteral("/tmp/pdfdump_%1.pdf").arg(++n));
        f.open(QIODevice::WriteOnly);
        f.write(pdf);
    }
    return pdf;
}

} // namespace

// Checks the printed documents from the outside, through text, page sizes, word positions and
// colours, and looks at the document model only in a few places.
class TestPdfDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other tests, so that text is measured and drawn with the application
    // font from the first document on.
    void initTestCase() { sorvik::installApplicationFont(); }

    void firstThemeInvoice()
    {
        InvoicePdfRequest request = invoiceRequest();
        // A negative previous balance is printed as its amount without a sign, "₹40.00", while the
        // current balance carries Dr or Cr.
        request.previousPartyBalance = sorvik::Money::fromRupees(-40);
        const QString text = pdfreader::text(render(invoiceDocument(request, sources({}, 250))));
        const QString flat = pdfreader::squeezed(text);
        // Each text must stand on one printed line, because squeezing joins blanks but leaves line
        // breaks alone.
        for (const char *expected : { "Asha Medicals", "INVOICE", "No. INV-12", "Date: 05/01/2025",
                 "Office Address", "12 Market Road", "Pune, Maharashtra 411001", "GSTIN: 27ABCDE1234F1Z5",
                 "D.L. No.: MH-PZ-1234", "To :", "City Stores", "Phone: 9123456789", "GSTIN: 27PQRS9876K1Z2",
                 "D.L. No.: DL-77", "Paracetamol 3", "SUBTOTAL : ₹100.00", "Tax VAT : ₹18.00",
                 "DISCOUNT : ₹0.00", "TOTAL DUE : ₹118.00", "Previous Balance: ₹40.00",
                 "Current Balance: ₹250.00 (Dr)", "Thank you for your Business", "Email us : asha@shop.test",
                 "IFSC : SBIN0000123", "UPI : asha@okbank", "Created with Sorvik ERP" })
            QVERIFY2(flat.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!flat.contains("Scan to Pay via UPI")); // QR is off by default
    }

    void brandColourTintsTheFirstTheme()
    {
        // A colour that differs from the default accent, so its pixels can only come from the
        // setting.
        const QColor brand(0x0A, 0x7F, 0x3F);
        const QByteArray custom
            = render(invoiceDocument(invoiceRequest(), sources({ { "brand_color", "0A7F3F" } })));
        const QByteArray standard = render(invoiceDocument(invoiceRequest(), sources()));
        // At 50 dpi an A4 page is about 413 x 585 pixels. Only exact matches count, so blended
        // edge pixels are left out and more than 1000 hits mean a filled area and not just some
        // coloured text.
        QVERIFY(pdfreader::pixelsOf(pdfreader::pageImage(custom, 1), brand) > 1000);
        QCOMPARE(pdfreader::pixelsOf(pdfreader::pageImage(standard, 1), brand), 0);
        // The default accent must be there in turn, which shows that the zero above is not due to
        // an empty picture.
        QVERIFY(pdfreader::pixelsOf(pdfreader::pageImage(standard, 1), QColor(0x5A, 0x53, 0x99)) > 1000);
    }

    // Covers a note for a customer who is not on file: no party id, no party details and no
    // previous balance, but a balance below zero.
    void firstThemeCreditBalanceAndNoParty()
    {
        InvoicePdfRequest request = invoiceRequest();
        request.partyId.clear();
        request.titleText = "CREDIT NOTE #CN-3";
        request.documentTitleOverride = "CREDIT NOTE";
        DocumentSources s = sources({}, -250);
        // Clears the sample party, which would otherwise print its phone number.
        s.party = {};
        const QString flat = pdfreader::squeezed(pdfreader::text(render(invoiceDocument(request, s))));
        QVERIFY(flat.contains("CREDIT NOTE"));
        // The override replaces the heading only; the number is still taken from the title text
        // after "#".
        QVERIFY(flat.contains("No. CN-3"));
        QVERIFY(flat.contains(QStringLiteral("Current Balance: ₹250.00 (Cr)")));
        QVERIFY(!flat.contains("Previous Balance"));
        QVERIFY(!flat.contains("Phone:"));
    }

    // The second theme prints the same request as a form with its own labels, so it needs its own
    // list of expected texts. The balance of -250 shows up as an amount marked Cr.
    void secondThemeInvoice()
    {
        const QJsonObject settings { { "invoice_theme", "Theme 2" } };
        InvoicePdfRequest request = invoiceRequest();
        const QString text = pdfreader::text(render(invoiceDocument(request, sources(settings, -250))));
        const QString flat = pdfreader::squeezed(text);
        for (const char *expected : { "TAX INVOICE", "Asha Medicals", "Original for Recipient",
                 "Invoice No. : INV-12", "Invoice Date : 05/01/2025", "State : Maharashtra",
                 "Place of Supply : Pune", "Reverse Charge : No", "Details of Receiver | Billed to:",
                 "Details of Consignee | Shipped to:", "Name : City Stores", "D.L. No. : DL-77",
                 "Mobile : 9123456789", "Sr.", "Total Amount Before Tax ₹100.00", "Amount With Tax ₹118.00",
                 "Bank IFSC Code : SBIN0000123", "Bank Branch : Camp", "Updated Balance: ₹250.00 (Cr)",
                 "For, Asha Medicals", "Authorised Signatory" })
            QVERIFY2(flat.contains(QString::fromUtf8(expected)), expected);
        // Lines numbered 1, 2, 3 before their first cell.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(flat.contains(QStringLiteral("%1 Paracetamol %1").arg(i)));
        // As in the first theme, the payment QR stays out unless the settings ask for it.
        QVERIFY(!flat.contains("Scan to Pay"));
    }

    // The amounts of a receipt are expected without the rupee sign, as in "TOTAL DUE : 150.00",
    // while the balance keeps it. The second theme has no note or description among its expected
    // texts.
    void receiptInBothThemes_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first") << "Theme 1"
                               << QStringList { "PAYMENT RECEIPT", "No. RCP-7", "Date: 14/12/2026",
                                      "Payment In", "Note: advance", "Cash", "150.00", "TOTAL DUE : 150.00",
                                      "Tax VAT : 0.00", "Current Balance: ₹75.50 (Dr)" };
        QTest::newRow("second") << "Theme 2"
                                << QStringList { "PAYMENT RECEIPT", "Receipt No. : RCP-7",
                                       "Receipt Date : 14/12/2026", "1 Cash 150.00", "Amount With Tax 150.00",
                                       "Updated Balance: ₹75.50 (Dr)" };
    }
    void receiptInBothThemes()
    {
        QFETCH(QString, theme);
        QFETCH(QStringList, expected);
        ReceiptPdfRequest request;
        request.note = "advance";
        request.partyId = "p1";
        request.partyName = "City Stores";
        request.dateText = "2026-12-14T09:00:00.000Z";
        request.amount = sorvik::Money::fromRupees(150);
        // sources() is called below with its default balance of 0, so a printed "₹75.50" can only
        // come from this field of the request.
        request.partyBalance = sorvik::Money::fromPaise(7550);
        request.paymentMode = "Cash";
        request.description = "Payment In";
        request.receiptNo = "RCP-7";
        const InvoiceDocument document = receiptDocument(request, sources({ { "invoice_theme", theme } }));
        // The party record in the sources does have a GSTIN. Checking the model as well as the
        // text shows that it is dropped when the document is built, not while it is drawn.
        QVERIFY(document.party.gstin.isEmpty());
        const QString flat = pdfreader::squeezed(pdfreader::text(render(document)));
        for (const QString &e : expected)
            QVERIFY2(flat.contains(e), qPrintable(e));
        QVERIFY(!flat.contains("27PQRS9876K1Z2")); // no party GSTIN on a receipt
        QVERIFY(!flat.contains("Previous Balance"));
    }

    // Leaves out number, note, payment mode and date to see what is put in their place.
    void receiptWithoutNumberOrNote()
    {
        ReceiptPdfRequest request;
        request.partyName = "City Stores";
        request.amount = sorvik::Money::fromPaise(9950);
        request.description = "Payment Out";
        const InvoiceDocument document = receiptDocument(request, sources());
        // A missing number becomes a dash in the title, which is then printed as "No. -".
        QCOMPARE(document.title, QStringLiteral("-"));
        // With neither mode nor note the middle cell stays empty, so the row keeps its three cells
        // and the amount stays in the last one.
        QCOMPARE(printedRows(document.rows), (QList<QStringList> { { "Payment Out", "", "99.50" } }));
        QVERIFY(pdfreader::squeezed(pdfreader::text(render(document))).contains("No. -"));
    }

    // The first theme takes its heading from the title text, whereas the second prints "TAX
    // INVOICE" for a purchase as well.
    void purchaseBill_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first") << "Theme 1"
                               << QStringList { "PURCHASE BILL", "No. PUR-5", "To :", "Kiran Traders",
                                      "GSTIN: 27PQRS9876K1Z2", "TOTAL DUE : ₹118.00" };
        QTest::newRow("second") << "Theme 2"
                                << QStringList { "TAX INVOICE", "Invoice No. : PUR-5", "Name : Kiran Traders",
                                       "Amount With Tax ₹118.00" };
    }
    void purchaseBill()
    {
        QFETCH(QString, theme);
        QFETCH(QStringList, expected);
        PurchaseBillPdfRequest request;
        request.supplierName = "Kiran Traders";
        request.titleText = "PURCHASE BILL #PUR-5";
        // Already in the printed form, unlike the ISO date of invoiceRequest(); it has to come out
        // unchanged.
        request.dateText = "05/01/2025";
        request.headers = { "Item", "Qty", "Amount" };
        request.rows = { { "Cough Syrup", "10", "₹100.00" } };
        request.totalDue = sorvik::Money::fromPaise(11800);
        request.subtotal = sorvik::Money::fromPaise(10000);
        request.tax = sorvik::Money::fromPaise(1800);
        request.discount = sorvik::Money::fromPaise(0);
        request.partyId = "p1";
        // A balance of 500 is handed in on purpose, so that the check for "Balance:" below proves
        // that a purchase bill leaves it out.
        const QString flat = pdfreader::squeezed(pdfreader::text(
            render(purchaseBillDocument(request, sources({ { "invoice_theme", theme } }, 500)))));
        for (const QString &e : expected)
            QVERIFY2(flat.contains(e), qPrintable(e));
        QVERIFY(flat.contains("05/01/2025"));
        // The supplier's GSTIN is printed but the drug licence number from the same record is not.
        QVERIFY(!flat.contains("DL-77"));
        QVERIFY(!flat.contains("Balance:"));
    }

    // Turning the header off in the second theme removes the company block and the copy mark, but
    // the form around the bill details stays and is repeated on each page.
    void secondThemeWithoutHeaderKeepsItsForm()
    {
        const QJsonObject settings { { "invoice_theme", "Theme 2" }, { "print_header", false } };
        // 60 lines are enough to need a second page, which the loop below relies on.
        const QByteArray pdf = render(invoiceDocument(invoiceRequest(60), sources(settings)));
        QVERIFY(pdfreader::pageCount(pdf) >= 2);
        for (int page : { 1, 2 }) {
            const QString flat = pdfreader::squeezed(pdfreader::text(pdf, page));
            QVERIFY(!flat.contains("Original for Recipient"));
            QVERIFY(!flat.contains("12 Market Road"));
            QVERIFY(flat.contains("TAX INVOICE"));
            QVERIFY(flat.contains("Reverse Charge : No"));
            QVERIFY(flat.contains("Details of Receiver | Billed to:"));
        }
    }

    // Without the header the first theme still has to say what the document is, so heading and
    // number must survive while the company's address is gone.
    void headerOffMovesTitleBesideParty()
    {
        const QJsonObject settings { { "print_header", false }, { "print_footer", false } };
        const QString flat = pdfreader::squeezed(
            pdfreader::text(render(invoiceDocument(invoiceRequest(), sources(settings)))));
        QVERIFY(!flat.contains("Office Address"));
        QVERIFY(!flat.contains("Created with Sorvik ERP"));
        QVERIFY(flat.contains("INVOICE"));
        QVERIFY(flat.contains("No. INV-12"));
    }

    void longInvoiceRepeatsHeaderRow_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("first") << "Theme 1";
        QTest::newRow("second") << "Theme 2";
    }
    // Text of page 2 alone shows what is repeated there; the text of the whole document then shows
    // that the last line and the totals follow in order.
    void longInvoiceRepeatsHeaderRow()
    {
        QFETCH(QString, theme);
        const QByteArray pdf
            = render(invoiceDocument(invoiceRequest(60), sources({ { "invoice_theme", theme } })));
        QVERIFY(pdfreader::pageCount(pdf) >= 2);
        const QString second = pdfreader::squeezed(pdfreader::text(pdf, 2));
        // The four headings side by side, in this order, can only be the table's header row.
        QVERIFY(second.contains("Item Qty Rate Amount"));
        QVERIFY(second.contains("City Stores")); // the page header repeats too
        const QString all = pdfreader::text(pdf);
        QVERIFY(all.contains("Paracetamol 60"));
        // The totals come after the last line.
        QVERIFY(all.indexOf("Paracetamol 60") < all.lastIndexOf("Paracetamol 60") + 1);
        // The label for the final amount differs by theme, so the text to search for is chosen by
        // the same name that selected the layout.
        QVERIFY(all.indexOf("Paracetamol 60")
            < all.indexOf(theme == "Theme 1" ? "TOTAL DUE" : "Amount With Tax"));
    }

    // Table reports have their own layout and skip render(), so they are not dumped. Forty rows
    // are enough to fill more than one page.
    void tableDocumentSpansPages()
    {
        TableDocument document;
        document.title = "Low Stock Report";
        document.headers = { "Item", "Batch", "Stock" };
        for (int i = 1; i <= 40; ++i)
            document.rows.append({ QStringLiteral("Item %1").arg(i), "B1", QString::number(i) });
        document.companyName = "Asha Medicals";
        document.drugLicenceNo = "MH-PZ-1234";
        // A fixed date instead of today's keeps the expected text the same on any day.
        document.generatedOn = QDate(2026, 12, 14);
        const QByteArray pdf = renderPdf(layoutTableDocument(document));
        QVERIFY(pdfreader::pageCount(pdf) >= 2);
        // "Item 1 " is searched with a blank at the end, as "Item 10" would match without it.
        const QString first = pdfreader::squeezed(pdfreader::text(pdf, 1));
        for (const char *expected : { "Asha Medicals", "Low Stock Report", "Generated on: 2026-12-14",
                 "D.L. No.: MH-PZ-1234", "Item Batch Stock", "Item 1 ", "Created with Sorvik ERP" })
            QVERIFY2(first.contains(expected), expected);
        const QString second = pdfreader::squeezed(pdfreader::text(pdf, 2));
        QVERIFY(second.contains("Item Batch Stock"));
        // The header row's dark blue-grey band on both pages.
        QVERIFY(pdfreader::pixelsOf(pdfreader::pageImage(pdf, 1), QColor(0x37, 0x47, 0x4F)) > 500);
        // The pixel count tells that the header row keeps its background on a later page, which
        // the text alone cannot show.
        QVERIFY(pdfreader::pixelsOf(pdfreader::pageImage(pdf, 2), QColor(0x37, 0x47, 0x4F)) > 500);
        QVERIFY(pdfreader::text(pdf).contains("Item 40"));
    }

    // A block taller than a page runs on between its lines and side by side
    // columns split at the same height; nothing is lost below the page.
    void tallBlocksRunOntoNextPages()
    {
        // Both columns get 90 one-line blocks with two-digit numbers, 01 to 90, so that a printed
        // pair shows at once whether the sides are in step.
        QList<BlockPtr> left;
        QList<BlockPtr> right;
        for (int i = 1; i <= 90; ++i) {
            left << text(QStringLiteral("left %1").arg(i, 2, 10, QLatin1Char('0')));
            right << text(QStringLiteral("right %1").arg(i, 2, 10, QLatin1Char('0')));
        }
        FlowDocument flow;
        // A small page makes the columns run over several pages, at least three.
        flow.format = pageFormatFor("A5");
        flow.header = text("Page header");
        flow.footer = documentFooter(PrintSettings {});
        flow.body = { text("intro"), row({ { column(left), 1 }, { column(right), 1 } }, 10) };
        const QByteArray pdf = renderPdf(flow);
        const int pages = pdfreader::pageCount(pdf);
        QVERIFY(pages >= 3);
        // Carries on across the pages and is not reset for each one. A line that is lost, repeated
        // or out of order at a page break makes the next comparison fail.
        int expected = 1;
        for (int page = 1; page <= pages; ++page) {
            const QString flat = pdfreader::squeezed(pdfreader::text(pdf, page));
            // The header must be the first text and the footer the last on each page, so the body
            // cannot run above or below them.
            QVERIFY(flat.startsWith("Page header"));
            QVERIFY(flat.trimmed().endsWith("Created with Sorvik ERP"));
            // Matches only when left and right stand on the same printed line, which is the case
            // if both columns split at the same height.
            const QRegularExpression line("left (\\d+) right (\\d+)");
            for (auto it = line.globalMatch(flat); it.hasNext();) {
                const auto m = it.next();
                QCOMPARE(m.captured(1).toInt(), expected);
                QCOMPARE(m.captured(2).toInt(), expected);
                ++expected;
            }
        }
        // The counter goes up after each pair, so 90 pairs leave it at 91. This also catches a
        // text without any match, which would leave it at 1.
        QCOMPARE(expected, 91);
    }

    // A report without rows must still give one page with its column headings, and not an empty
    // file or an extra page.
    void tableDocumentWithoutHeaderOrRows()
    {
        TableDocument document;
        document.title = "Empty";
        document.headers = { "A", "B" };
        document.print.printHeader = false;
        const QByteArray pdf = renderPdf(layoutTableDocument(document));
        QCOMPARE(pdfreader::pageCount(pdf), 1);
        const QString flat = pdfreader::squeezed(pdfreader::text(pdf));
        QVERIFY(!flat.contains("Generated on"));
        QVERIFY(flat.contains("A B"));
    }

    // Sizes are in points: A4 is 210 mm wide, and 210 / 25.4 * 72 = 595.28. Names are matched with
    // their case and an unknown one falls back to A4. Reports lie on their side, so width and
    // height change places.
    void pageSizes_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("table");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("A4") << "A4" << false << QSizeF(595.28, 841.89);
        QTest::newRow("A5") << "A5" << false << QSizeF(419.53, 595.28);
        QTest::newRow("Letter") << "Letter" << false << QSizeF(612, 792);
        QTest::newRow("Legal") << "Legal" << false << QSizeF(612, 1008);
        QTest::newRow("lower-case a5 is A4") << "a5" << false << QSizeF(595.28, 841.89);
        QTest::newRow("B5 is A4") << "B5" << false << QSizeF(595.28, 841.89);
        QTest::newRow("table A4 landscape") << "A4" << true << QSizeF(841.89, 595.28);
        QTest::newRow("table Legal landscape") << "Legal" << true << QSizeF(1008, 612);
    }
    void pageSizes()
    {
        QFETCH(QString, paper);
        QFETCH(bool, table);
        QFETCH(QSizeF, size);
        const QJsonObject settings { { "paper_size", paper } };
        QByteArray pdf;
        // Reports read the paper size from their own print settings, so they need a separate way
        // to the PDF.
        if (table) {
            TableDocument document;
            document.title = "T";
            document.headers = { "A" };
            document.print = PrintSettings::fromRecord(settings);
            pdf = renderPdf(layoutTableDocument(document));
        } else {
            pdf = render(invoiceDocument(invoiceRequest(), sources(settings)));
        }
        const QSizeF got = pdfreader::pageSize(pdf);
        // Leaves room for sizes rounded to whole points, which are off by at most half a point:
        // 419.53 may come back as 420, a difference of 0.47.
        QVERIFY2(qAbs(got.width() - size.width()) < 0.6 && qAbs(got.height() - size.height()) < 0.6,
            qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
    }

    // No text is printed outside the margins, whatever the theme and paper.
    void textStaysInsideTheMargins_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("receipt");
        // Two themes, three papers and two kinds of document make twelve rows, each with its own
        // name in the test output.
        for (const char *theme : { "Theme 1", "Theme 2" }) {
            for (const char *paper : { "A4", "A5", "Letter" }) {
                QTest::addRow("%s %s invoice", theme, paper) << theme << paper << false;
                QTest::addRow("%s %s receipt", theme, paper) << theme << paper << true;
            }
        }
    }
    void textStaysInsideTheMargins()
    {
        QFETCH(QString, theme);
        QFETCH(QString, paper);
        QFETCH(bool, receipt);
        // The balance is negative and has decimals, which gives a long text with the Cr mark, more
        // likely to reach a margin than a round figure.
        const DocumentSources s = sources({ { "invoice_theme", theme }, { "paper_size", paper } }, -1234.5);
        InvoiceDocument document;
        if (receipt) {
            ReceiptPdfRequest request;
            request.partyName = "City Stores";
            // 12345678 paise is 123456.78, a wide amount for the narrow A5 page.
            request.amount = sorvik::Money::fromPaise(12345678);
            request.description = "Payment In";
            request.paymentMode = "Bank Transfer";
            request.receiptNo = "RCP-1234";
            document = receiptDocument(request, s);
        } else {
            InvoicePdfRequest request = invoiceRequest(25);
            request.previousPartyBalance = sorvik::Money::fromPaise(9999999);
            document = invoiceDocument(request, s);
        }
        const QByteArray pdf = render(document);
        const PageFormat format = pageFormatFor(paper);
        const QSizeF page = format.size.size(QPageSize::Point);
        // The page rectangle shrunk by the margin on each side. Half a point of slack is given
        // back, so that rounding in the reported boxes does not fail the test.
        const QRectF inside = QRectF(QPointF(0, 0), page)
                                  .adjusted(format.margin - 0.5, format.margin - 0.5, -format.margin + 0.5,
                                      -format.margin + 0.5);
        const QList<QRectF> boxes = pdfreader::wordBoxes(pdf);
        // Without this check a failed run of the tool would give no boxes, and the loop below
        // would pass without comparing anything.
        QVERIFY(!boxes.isEmpty());
        for (const QRectF &box : boxes) {
            // The whole box has to lie inside, so a word that only starts within the margins
            // fails, and the message gives its corners.
            QVERIFY2(inside.contains(box),
                qPrintable(QStringLiteral("%1,%2 - %3,%4")
                               .arg(box.left())
                               .arg(box.top())
                               .arg(box.right())
                               .arg(box.bottom())));
        }
    }

    // A 600-character product name wraps inside its column; the figures of
    // every other column print whole and where a short line prints them.
    void longNameWrapsInsideItsColumn_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("name");
        // The phrase has 28 characters, so the loop stops after 22 copies with 616, which are then
        // cut to exactly 600.
        QString words;
        while (words.size() < 600)
            words += QStringLiteral("Herbal Neem Tulsi Face Wash ");
        words.truncate(600);
        // Without blanks it must break inside the word; 200 wide letters keep
        // the row within one page (a row taller than a page is not split).
        const QString oneWord(200, QLatin1Char('W'));
        for (const char *theme : { "Theme 1", "Theme 2" }) {
            QTest::addRow("%s, words", theme) << theme << words;
            QTest::addRow("%s, one word", theme) << theme << oneWord;
        }
    }
    void longNameWrapsInsideItsColumn()
    {
        QFETCH(QString, theme);
        QFETCH(QString, name);
        // Starts without sample rows, because these have four cells and the table below has ten
        // columns.
        InvoicePdfRequest request = invoiceRequest(0);
        request.headers
            = { "Item", "HSN/SAC", "Batch", "Expiry", "MRP", "Paid Qty", "Free", "Price", "Tax %", "Total" };
        request.rows.append(
            { name, "3401", "B-77", "03/27", "₹1,150.00", "3", "1", "₹348.22", "12%", "₹1,044.66" });
        // The short line is the measure: its cells show where each column stands when nothing
        // wraps.
        request.rows.append({ "Soap", "3402", "S-1", "01/26", "₹55.00", "2", "0", "₹50.00", "5%", "₹98.70" });
        const DocumentSources s = sources({ { "invoice_theme", theme } });
        const QByteArray pdf = render(invoiceDocument(request, s));

        const QStringList lines = pdfreader::text(pdf).split(QLatin1Char('\n'));
        // The character column where `figure` starts on the one line holding it.
        const auto columnOf = [&lines](const QString &figure) {
            // -1 stays if no line holds the figure. Both -1 and -2 are negative, so the caller
            // rejects them with one test for a >= 0.
            int found = -1;
            for (const QString &line : lines) {
                const int at = int(line.indexOf(figure));
                if (at >= 0) {
                    if (found >= 0)
                        return -2; // printed twice: the column is ambiguous
                    found = at;
                }
            }
            return found;
        };
        // Each pair holds the long and the short line's cell of one column. The texts must occur
        // on one line only, which is why plain figures such as "3" or "1" are not used here.
        const QList<std::pair<QString, QString>> sameColumn { { "₹1,150.00", "₹55.00" },
            { "₹348.22", "₹50.00" }, { "₹1,044.66", "₹98.70" }, { "B-77", "S-1" }, { "03/27", "01/26" } };
        for (const auto &[longLine, shortLine] : sameColumn) {
            // If the long name pushed its neighbours aside, the first position would move away
            // from the second.
            const int a = columnOf(longLine);
            const int b = columnOf(shortLine);
            QVERIFY2(a >= 0 && b >= 0, qPrintable(longLine + " / " + shortLine));
            // -layout maps x to character columns line by line: a few apart is the same place.
            QVERIFY2(std::abs(a - b) <= 4,
                qPrintable(QStringLiteral("%1 at %2, %3 at %4").arg(longLine).arg(a).arg(shortLine).arg(b)));
        }
        // The long line's figures print whole, each its own word, in column order.
        for (const QString &line : lines) {
            // The price occurs only once, so it picks out the printed line that carries the long
            // row's figures.
            if (!line.contains(QStringLiteral("₹348.22")))
                continue;
            const QStringList words = line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
            const QStringList figures { "3401", "B-77", "03/27", "₹1,150.00", "3", "1", "₹348.22", "12%",
                "₹1,044.66" };
            // Compares the last nine words only, because part of the name can stand before them on
            // the same line. A figure that was split or glued to its neighbour changes the words
            // and fails.
            QVERIFY2(words.mid(words.size() - figures.size()) == figures, qPrintable(line));
        }
        // All of the name is printed, over several lines of its own column.
        const QString flat = pdfreader::text(pdf).remove(QRegularExpression("\\s"));
        // Wrapping adds line breaks at unknown places, so blanks are removed from both texts. Only
        // the first and last 40 characters are compared, as cells of other columns can fall
        // between the printed lines of the name.
        QString squeezedName = name;
        squeezedName.remove(QRegularExpression("\\s"));
        QVERIFY(flat.contains(squeezedName.left(40)));
        QVERIFY(flat.contains(squeezedName.right(40)));

        // The settings above name no paper, and the default is A4.
        const PageFormat format = pageFormatFor("A4");
        const QRectF inside = QRectF(QPointF(0, 0), format.size.size(QPageSize::Point))
                                  .adjusted(format.margin - 0.5, format.margin - 0.5, -format.margin + 0.5,
                                      -format.margin + 0.5);
        for (const QRectF &box : pdfreader::wordBoxes(pdf))
            QVERIFY(inside.contains(box));
    }

    // A long name of many words fills its column line by line: each printed
    // line of it holds several whole words, not one word a line.
    void longNameWrapsByLines_data()
    {
        // The value is either a theme name, passed on as the setting, or "report" for a table
        // document.
        QTest::addColumn<QString>("document");
        QTest::addRow("invoice, Theme 1") << "Theme 1";
        QTest::addRow("invoice, Theme 2") << "Theme 2";
        QTest::addRow("report") << "report";
    }
    void longNameWrapsByLines()
    {
        QFETCH(QString, document);
        // Fifteen different words. The count below works because none of them appears in the
        // headings, the other cells or the company data; a new word has to keep to that.
        const QStringList nameWords { "Himalaya", "Herbal", "Purifying", "Neem", "Face", "Wash", "Tulsi",
            "Extract", "Oil", "Control", "Pack", "Of", "Two", "Tubes", "150ml" };
        const QString name = nameWords.join(QLatin1Char(' '));
        QByteArray pdf;
        if (document == QStringLiteral("report")) {
            TableDocument report;
            // The name shares the page with eight other columns, so it has little width and must
            // wrap.
            report.title = "GST Sales Report";
            report.headers = { "Invoice No", "Date", "Customer Name", "GSTIN", "Taxable", "CGST", "SGST",
                "IGST", "Total" };
            report.rows.append({ "INV-1024", "2026-03-10", name, "27ABCDE1234F1Z5", "₹1,02,400.00",
                "₹9,216.00", "₹9,216.00", "₹0.00", "₹1,20,832.00" });
            report.generatedOn = QDate(2026, 12, 14);
            pdf = renderPdf(layoutTableDocument(report));
        } else {
            InvoicePdfRequest request = invoiceRequest(0);
            request.headers = { "Item", "HSN/SAC", "Batch", "Expiry", "MRP", "Paid Qty", "Free", "Price",
                "Tax %", "Total" };
            request.rows.append(
                { name, "3401", "B-77", "03/27", "₹1,150.00", "3", "1", "₹348.22", "12%", "₹1,044.66" });
            pdf = render(invoiceDocument(request, sources({ { "invoice_theme", document } })));
        }
        int nameLines = 0;
        int nameWordsSeen = 0;
        for (const QString &line : pdfreader::text(pdf).split(QLatin1Char('\n'))) {
            int here = 0;
            // Whole words are compared, so a word broken in two by the wrapping is not counted.
            for (const QString &word : line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                here += nameWords.contains(word) ? 1 : 0;
            if (here > 0) {
                ++nameLines;
                nameWordsSeen += here;
            }
        }
        // Fewer hits mean a word that was cut or broken, more mean one printed twice.
        QCOMPARE(nameWordsSeen, nameWords.size());
        // 15 / 3 = 5, so the name may take five lines at most, an average of three words a line.
        QVERIFY2(nameLines <= nameWords.size() / 3, qPrintable(QStringLiteral("%1 lines").arg(nameLines)));
    }

    // Each row gives one setting a value it cannot have: a colour name instead of hex digits, a
    // number for a text and a text for a yes or no.
    void malformedSettingsFailTheBuild_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::newRow("colour not hex") << QJsonObject { { "brand_color", "purple" } };
        QTest::newRow("theme a number") << QJsonObject { { "invoice_theme", 2 } };
        QTest::newRow("header a text") << QJsonObject { { "print_header", "yes" } };
    }
    void malformedSettingsFailTheBuild()
    {
        QFETCH(QJsonObject, settings);
        // The settings are read inside sources(), so that call has to stand within the macro for
        // an exception thrown there to be caught too.
        QVERIFY_THROWS_EXCEPTION(PdfBuildError, render(invoiceDocument(invoiceRequest(), sources(settings))));
    }

    // The leading "#" is optional and three digits are doubled, so "#abc" is AABBCC. With eight
    // digits the opacity comes last, whereas QColor's own text form has it first: "#11223380" is
    // 11, 22, 33 with alpha 80.
    void brandColourForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("with #") << "#5A5399" << QColor(0x5A, 0x53, 0x99);
        QTest::newRow("without #") << "5a5399" << QColor(0x5A, 0x53, 0x99);
        QTest::newRow("three digits") << "#abc" << QColor(0xAA, 0xBB, 0xCC);
        QTest::newRow("opacity last") << "#11223380" << QColor(0x11, 0x22, 0x33, 0x80);
    }
    void brandColourForms()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QCOMPARE(parseBrandColor(text), color);
    }

    // Checks the payload text first and then draws it and reads it back with zbarimg, so a failure
    // shows whether the text or the symbol is wrong.
    void qrSymbolDecodesToThePayload()
    {
        const QString payload = upiPaymentPayload(
            "asha@okbank", QStringLiteral("Asha & Sons Médicals"), sorvik::Money::fromPaise(111800));
        // Everything that could be taken for a separator is percent-encoded: "@" is %40, "&" is
        // %26, and "é" becomes its two UTF-8 bytes, %C3%A9. 111800 paise are written as 1118.00.
        QCOMPARE(payload,
            QStringLiteral(
                "upi://pay?pa=asha%40okbank&pn=Asha%20%26%20Sons%20M%C3%A9dicals&am=1118.00&cu=INR"));

        // The printed symbol, in the default accent colour, as a scanner sees it.
        QImage image(400, 400, QImage::Format_RGB32);
        // The symbol takes 280 of 400 pixels and starts at 60, which leaves 60 white pixels on
        // each side. Scanners need such a clear border to find it.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            qrSymbol(payload, 280, QColor(0x5A, 0x53, 0x99))->paint(painter, QRectF(60, 60, 280, 280));
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("qr.png");
        QVERIFY(image.save(path));
        QProcess zbar;
        // --raw prints the decoded text without the name of the code type in front, so the output
        // can be compared directly; trimming takes off the line break at its end.
        zbar.start("zbarimg", { "--raw", "-q", path });
        QVERIFY(zbar.waitForFinished(sorvik::test::kWorkDeadlineMs));
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), payload);
    }

    // Nobody pays a credit note: it carries no payment QR, whatever the settings.
    void creditNoteHasNoPaymentQr()
    {
        // The flag is on and the sample company has a UPI address, so the settings alone would
        // allow the QR.
        DocumentSources s = sources({ { "print_qr_code", true } });
        s.company = CompanyDetails::fromRecord(companyRow());
        InvoicePdfRequest note = invoiceRequest();
        note.titleText = "CREDIT NOTE #CR-1";
        note.documentTitleOverride = "CREDIT NOTE";
        // Leaves the note without any amount to pay, which is not the same as an amount of zero.
        note.amountToPay.reset();
        const QString noteText = pdfreader::squeezed(pdfreader::text(render(invoiceDocument(note, s))));
        QVERIFY(noteText.contains("CREDIT NOTE"));
        QVERIFY(!noteText.contains("Scan to Pay via UPI"));
        // The same sources with a normal invoice do print the QR, so its absence above is due to
        // the note and not to the settings.
        const QString invoiceText
            = pdfreader::squeezed(pdfreader::text(render(invoiceDocument(invoiceRequest(), s))));
        QVERIFY(invoiceText.contains("Scan to Pay via UPI"));
    }

    // The QR needs both the flag and an address, but the line with the UPI address is printed
    // either way. An empty address stays empty there, while a missing one is shown as "--".
    void qrPrintedOnlyWhenEnabledWithUpi_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QJsonValue>("upi");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QString>("upiLine");
        QTest::newRow("on with upi") << true << QJsonValue("asha@okbank") << true << "UPI : asha@okbank";
        QTest::newRow("off") << false << QJsonValue("asha@okbank") << false << "UPI : asha@okbank";
        QTest::newRow("on, upi empty") << true << QJsonValue("") << false << "UPI : \n";
        QTest::newRow("on, upi missing") << true << QJsonValue(QJsonValue::Undefined) << false << "UPI : --";
    }
    void qrPrintedOnlyWhenEnabledWithUpi()
    {
        QFETCH(bool, flag);
        QFETCH(QJsonValue, upi);
        QFETCH(bool, printed);
        QFETCH(QString, upiLine);
        QJsonObject company = companyRow();
        // An undefined value stands for a record without the key, so the key is removed instead of
        // being set.
        if (upi.isUndefined())
            company.remove("upi");
        else
            company["upi"] = upi;
        DocumentSources s = sources({ { "print_qr_code", flag } });
        // Replaces the company that sources() has filled in. The header name was resolved before,
        // which does no harm as the name is the same.
        s.company = CompanyDetails::fromRecord(company);
        const QString flat
            = pdfreader::squeezed(pdfreader::text(render(invoiceDocument(invoiceRequest(), s))));
        QCOMPARE(flat.contains("Scan to Pay via UPI"), printed);
        // The blank after "UPI :" may not survive in the extracted text, so for the row that ends
        // in a line break the bare label is enough.
        QVERIFY2(
            flat.contains(upiLine) || (upiLine.endsWith('\n') && flat.contains("UPI :")), qPrintable(flat));
    }

    // Starts from empty sources, as on a first run before any company has been entered.
    void noCompanyRowUsesFallbacks()
    {
        DocumentSources s;
        s.headerName = resolveHeaderName(s.company, std::nullopt);
        QCOMPARE(s.headerName, QStringLiteral("Business Name."));
        // An empty name counts as missing, so the second argument is used; the placeholder comes
        // only when that is absent as well.
        QCOMPARE(resolveHeaderName(
                     CompanyDetails::fromRecord(QJsonObject { { "name", "" } }), QStringLiteral("Asha")),
            QStringLiteral("Asha"));
        const QString flat
            = pdfreader::squeezed(pdfreader::text(render(invoiceDocument(invoiceRequest(), s))));
        QVERIFY(flat.contains("Business Name."));
        QVERIFY(flat.contains("Call us : --"));
        // No e-mail stored: the line is left out, never a made-up address.
        QVERIFY(!flat.contains("Email us"));
        QVERIFY(!flat.contains("example.com"));
        s.print.invoiceTheme = "Theme 2";
        const QString second
            = pdfreader::squeezed(pdfreader::text(render(invoiceDocument(invoiceRequest(), s))));
        // The second theme signs with dashes here, not with the placeholder name that the first
        // theme shows in its header.
        QVERIFY(second.contains("For, --"));
        QVERIFY(second.contains("Account Holder : --"));
    }

    // The share service prints the document itself on the chosen printer,
    // whose resolution is not the PDF writer's.
    void printsThroughAPrinter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("printed.pdf");
        // One laid-out document serves both outputs below, so any difference comes from the
        // painting and not from the layout.
        const FlowDocument flow
            = layoutInvoice(invoiceDocument(invoiceRequest(), sources({ { "paper_size", "A5" } }, 250)));
        {
            // The inner block destroys the printer before the file is opened, so the PDF is
            // complete when it is read.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setResolution(600);
            // Puts the origin at the paper's corner instead of the printable area, so the
            // document's own margins are not added to the printer's. No paper size is set here, so
            // A5 has to come from the document.
            printer.setFullPage(true);
            paintDocument(flow, printer);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray printed = file.readAll();
        const QByteArray written = renderPdf(flow);
        QCOMPARE(pdfreader::pageCount(printed), pdfreader::pageCount(written));
        // Rounded to whole points, 419.53 x 595.28 is 420 x 595.
        QCOMPARE(pdfreader::pageSize(printed).toSize(), QSize(420, 595));
        // The layout mode keeps the positions of the text, so equal texts mean that the scaling to
        // 600 dpi moved nothing noticeably.
        QCOMPARE(pdfreader::text(printed), pdfreader::text(written));
    }

    void logoIsDrawnWithoutBreakingText()
    {
        DocumentSources s = sources();
        // Twice as wide as high and in one solid colour, set straight on the sources without being
        // read from a record.
        s.logo = QImage(120, 60, QImage::Format_ARGB32);
        s.logo.fill(Qt::red);
        for (const char *theme : { "Theme 1", "Theme 2" }) {
            s.print.invoiceTheme = theme;
            const QByteArray pdf = render(invoiceDocument(invoiceRequest(), s));
            // Text extraction does not show pictures, so the raw bytes are searched for the name
            // that marks an image object in a PDF.
            QVERIFY(pdf.contains("/Image"));
            QVERIFY(pdfreader::text(pdf).contains("Asha Medicals"));
        }
    }
};

// Supplies main() with the application object that fonts and painting need.
QTEST_MAIN(TestPdfDocuments)
#include "test_pdf_documents.moc"
