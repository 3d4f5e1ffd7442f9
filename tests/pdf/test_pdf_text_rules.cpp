/*
 * Checks the text rules behind the PDFs as plain function calls, with no backend or rendering:
 * file names, header dates, document numbers, balances, table cells, UPI payment links and the
 * defaults of the print settings. Most tests are table driven, where a slot ending in _data
 * supplies rows of input and expected text to the slot it is named after. The tests share no
 * state, so their order does not matter.
 */
#include "shared/pdf/pdf_document_model.h"
#include "shared/pdf/pdf_text_rules.h"
#include "shared/pdf/upi_payload.h"

#include <QTest>

using namespace sorvik::pdf;

// Lets the optional name travel through a test data column, which stores its values as QVariant.
// It must stand at global scope, ahead of the first use of the type.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestPdfTextRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("invoice") << "INVOICE #INV-12"
                                 << "INVOICE__INV_12_1700000000123.pdf";
        QTest::newRow("credit note") << "CREDIT NOTE #CN-3"
                                     << "CREDIT_NOTE__CN_3_1700000000123.pdf";
        QTest::newRow("purchase") << "PURCHASE BILL #PUR-5"
                                  << "PURCHASE_BILL__PUR_5_1700000000123.pdf";
        // The rupee sign and the space after it become one underscore each, hence the two at the
        // start; the slash is replaced too.
        QTest::newRow("rupee and slash") << "₹ Report 2024/25"
                                         << "__Report_2024_25_1700000000123.pdf";
        QTest::newRow("low stock") << "Low Stock Report"
                                   << "Low_Stock_Report_1700000000123.pdf";
        // The emoji lies outside the BMP and takes two UTF-16 units in a QString, so it yields two
        // underscores, not one.
        QTest::newRow("outside the BMP") << QStringLiteral("A\U0001F600B") << "A__B_1700000000123.pdf";
        // Both dots and the slash are replaced, so a title cannot add a directory to the file
        // name.
        QTest::newRow("path characters") << "../x"
                                         << "___x_1700000000123.pdf";
    }
    void fileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        // The time is an argument, so a fixed value makes the whole name predictable.
        QCOMPARE(pdfFileName(title, 1700000000123), expected);
    }

    void receiptFileNames_data()
    {
        QTest::addColumn<QString>("receiptNo");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with number") << "RCP-7"
                                     << "City Stores"
                                     << "Receipt_RCP_7_City_Stores_42.pdf";
        // An empty number drops its separator as well, leaving no double underscore after
        // "Receipt".
        QTest::newRow("without number") << ""
                                        << "City Stores"
                                        << "Receipt_City_Stores_42.pdf";
        // Runs are not merged: " & " gives three underscores, and the final dot gives one that
        // sits beside the separator before 42.
        QTest::newRow("punctuation") << ""
                                     << "A.B & Co."
                                     << "Receipt_A_B___Co__42.pdf";
    }
    void receiptFileNames()
    {
        QFETCH(QString, receiptNo);
        QFETCH(QString, party);
        QFETCH(QString, expected);
        QCOMPARE(receiptFileName(receiptNo, party, 42), expected);
    }

    void headerDates_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date-time") << "2025-01-05T10:30:00.000"
                                   << "05/01/2025";
        // The date is taken as written, with no shift to local time. One millisecond before
        // midnight UTC is already the 15th in India, yet the 14th is expected.
        QTest::newRow("utc stamp") << "2026-12-14T23:59:59.999Z"
                                   << "14/12/2026";
        QTest::newRow("date only") << "2025-11-30"
                                   << "30/11/2025";
        QTest::newRow("space separator") << "2025-01-05 10:30:00"
                                         << "05/01/2025";
        QTest::newRow("already d/m/y") << "05/01/2025"
                                       << "05/01/2025";
        // Text that is not recognised as a date comes back unchanged, even when it is only spaces.
        QTest::newRow("blank") << "  "
                               << "  ";
        QTest::newRow("free text") << "yesterday"
                                   << "yesterday";
    }
    void headerDates()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(formatPdfHeaderDate(input), expected);
    }

    void numberLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("after #") << "INVOICE #INV-12"
                                 << "INV-12";
        // Splits at the first "#" and trims the rest, so a later "#" stays part of the number.
        QTest::newRow("first # only") << "X # A#B "
                                      << "A#B";
        // With only blanks after the "#", the whole title is returned untouched, including its
        // trailing space.
        QTest::newRow("nothing after #") << "INVOICE # "
                                         << "INVOICE # ";
        QTest::newRow("no #") << "RCP-7"
                              << "RCP-7";
    }
    void numberLines()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(documentNumberLine(title), expected);
    }

    void balances()
    {
        using sorvik::Money;
        QCOMPARE(balanceAmountText(Money::fromStored(-250)), QStringLiteral("₹250.00"));
        // Half a paisa rounds up, from .125 to .13, and the digits are not grouped with commas.
        QCOMPARE(balanceAmountText(Money::fromStored(1234567.125)), QStringLiteral("₹1234567.13"));
        // Zero counts as debit; the credit mark starts at one paisa below zero.
        QCOMPARE(balanceMark(Money::fromStored(0)), QStringLiteral("(Dr)"));
        QCOMPARE(balanceMark(Money::fromStored(-0.01)), QStringLiteral("(Cr)"));
        // A remainder below one paisa left by an old double write is no credit.
        QCOMPARE(balanceMark(Money::fromStored(499.99999999999994 - 500.0)), QStringLiteral("(Dr)"));
        QVERIFY(Money::fromStored(499.99999999999994 - 500.0).isZero());
        QCOMPARE(balanceAmountText(sorvik::Money::fromPaise(-25000)), QStringLiteral("₹250.00"));
        QCOMPARE(balanceMark(sorvik::Money()), QStringLiteral("(Dr)"));
        QCOMPARE(balanceMark(sorvik::Money::fromPaise(-1)), QStringLiteral("(Cr)"));
    }

    // Figures reach the document as values; this layer writes their text.
    void cells()
    {
        // Dereferences the parse result directly, so it must be given valid number text. Parsing
        // from text keeps 2.675 and 1.005 exact; as doubles both lie slightly below the half and
        // could round down.
        const auto dec = [](const char *text) { return *sorvik::Decimal::parse(QString::fromLatin1(text)); };
        // The same value prints differently by kind of cell: 2 is "2.0" as a quantity and "2" as a
        // number, and 18 is "18.0%" or "18%". Rounding goes half up, so 18.25 becomes "18.3%". The
        // plain amount has no rupee sign and keeps its minus.
        const QList<PdfRow> rows { { "Soap", PdfCell::quantity(dec("2")), PdfCell::number(dec("2")),
            PdfCell::rupees(dec("2.675")), PdfCell::rupees(dec("1.005")), PdfCell::percent(dec("18")),
            PdfCell::percent(dec("18.25"), 1), PdfCell::shortPercent(dec("18")),
            PdfCell::rupees(sorvik::Money::fromPaise(41310)),
            PdfCell::amount(sorvik::Money::fromPaise(-5)) } };
        QCOMPARE(printedRows(rows),
            (QList<QStringList> {
                { "Soap", "2.0", "2", "₹2.68", "₹1.01", "18.0%", "18.3%", "18%", "₹413.10", "-0.05" } }));
        InvoiceDocument receipt;
        receipt.rupeeSign = false;
        QCOMPARE(receipt.figureText(sorvik::Money::fromPaise(15000)), QStringLiteral("150.00"));
        // A default document prints the rupee sign; leaving it out has to be requested, as above.
        QCOMPARE(InvoiceDocument().figureText(sorvik::Money::fromPaise(15000)), QStringLiteral("₹150.00"));
    }

    void upiPayload_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<qint64>("paise");
        QTest::addColumn<QString>("expected");
        // The amount arrives in paise and is written in rupees with two decimals: 11800 becomes
        // 118.00.
        QTest::newRow("plain") << "shop@upi" << std::optional<QString>("Asha Medicals") << qint64(11800)
                               << "upi://pay?pa=shop%40upi&pn=Asha%20Medicals&am=118.00&cu=INR";
        // "&" and "=" inside a value would otherwise split the query, so they are escaped.
        // Parentheses stay as they are.
        QTest::newRow("address needing escapes")
            << "a&b=c@upi" << std::optional<QString>("A/B (India)") << qint64(150050)
            << "upi://pay?pa=a%26b%3Dc%40upi&pn=A%2FB%20(India)&am=1500.50&cu=INR";
        QTest::newRow("no name column") << "x@y" << std::optional<QString>() << qint64(500)
                                        << "upi://pay?pa=x%40y&pn=Business&am=5.00&cu=INR";
        // An empty name is kept as an empty pn, whereas an absent one falls back to "Business".
        // Five paise also shows the padding to 0.05.
        QTest::newRow("empty name") << "x@y" << std::optional<QString>("") << qint64(5)
                                    << "upi://pay?pa=x%40y&pn=&am=0.05&cu=INR";
        QTest::newRow("kept marks") << "x@y" << std::optional<QString>("a-b_c.d!e~f*g'h") << qint64(0)
                                    << "upi://pay?pa=x%40y&pn=a-b_c.d!e~f*g'h&am=0.00&cu=INR";
    }
    void upiPayload()
    {
        QFETCH(QString, address);
        QFETCH(std::optional<QString>, name);
        QFETCH(qint64, paise);
        QFETCH(QString, expected);
        QCOMPARE(upiPaymentPayload(address, name, sorvik::Money::fromPaise(paise)), expected);
    }

    void printSettingsDefaults()
    {
        const PrintSettings none = PrintSettings::fromRecord(std::nullopt);
        QCOMPARE(none.invoiceTheme, QStringLiteral("Theme 1"));
        QCOMPARE(none.paperSize, QStringLiteral("A4"));
        QVERIFY(none.printHeader && none.printFooter && none.printLogo && !none.printQrCode);
        // An explicit null counts as a missing field and takes the default, while the string
        // "true" is not accepted as the boolean.
        const PrintSettings nulls
            = PrintSettings::fromRecord(QJsonObject { { "invoice_theme", QJsonValue::Null },
                { "print_header", QJsonValue::Null }, { "print_qr_code", "true" } });
        QCOMPARE(nulls.invoiceTheme, QStringLiteral("Theme 1"));
        QVERIFY(nulls.printHeader);
        QVERIFY(!nulls.printQrCode); // only the value true prints the symbol
        // The theme name is matched with its exact case, so "theme 2" does not select the second
        // theme.
        QVERIFY(!PrintSettings::fromRecord(QJsonObject { { "invoice_theme", "theme 2" } }).secondTheme());
        QVERIFY(PrintSettings::fromRecord(QJsonObject { { "invoice_theme", "Theme 2" } }).secondTheme());
    }
};

// No application object is created; these tests need neither an event loop nor widgets.
QTEST_APPLESS_MAIN(TestPdfTextRules)
#include "test_pdf_text_rules.moc"
