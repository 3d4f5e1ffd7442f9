/*
 * Runs the PDF generators end to end and inspects what they hand over for sharing. An embedded
 * backend in a temporary directory supplies the company, print settings, party and logo, while a
 * recording share service keeps each document so that its name, page size and text can be read
 * back. The records are inserted once and the tests share them; the recorder and the session
 * globals are cleared before each test. Changes to the print settings stay in the backend from one
 * test to the next, so a test sets the fields it depends on.
 */
#include "pdf_reader.h"
#include "sample_png.h"
#include "support/deadlines.h"

#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/storage.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/pdf/logo_fetcher.h"
#include "shared/pdf/pdf_generator.h"
#include "shared/platform/recording_share_service.h"
#include "support/await.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <QCoro/QCoroTask>

using namespace sorvik;
using namespace sorvik::pdf;

namespace {

// A small invoice request: one soap at ₹10.00.
InvoicePdfRequest invoice(const QString &partyId, const QString &title)
{
    InvoicePdfRequest r;
    r.partyName = "City Stores";
    r.rows = { { "Soap", "₹10.00" } };
    // Money counts in paise here: 1000 is ₹10.00, which matches the single row. With no discount
    // or tax, the subtotal, total due and amount to pay are all equal.
    r.totalDue = sorvik::Money::fromPaise(1000);
    r.headers = { "Item", "Amount" };
    r.dateText = "05/01/2025";
    r.partyId = partyId;
    r.subtotal = sorvik::Money::fromPaise(1000);
    r.titleText = title;
    r.discount = sorvik::Money::fromPaise(0);
    r.tax = sorvik::Money::fromPaise(0);
    r.amountToPay = Money::fromPaise(1000);
    return r;
}

// Runs a backend step in a test; a failure fails the test loudly.
template <typename T> T run(QCoro::Task<T> task)
{
    // A QCoro task can be moved but not copied, so it has to be moved into the helper. Returning
    // the awaited expression also works when T is void.
    return sorvik::test::await(std::move(task));
}

} // namespace

class TestPdfGenerator : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<platform::RecordingShareService> m_share;
    QTemporaryDir m_dir;
    // Declared after m_dir on purpose of lifetime: members are destroyed in reverse order, so this
    // reference to the backend goes before the directory holding its data is removed.
    std::shared_ptr<backend::embedded::EmbeddedBackend> m_backend;
    QString m_companyId;
    QString m_partyId;

    // To be called inside the test body, because init() resets the company id before every test. A
    // test that skips it runs as a session with no chosen company.
    void useCompany() { AppGlobals::currentCompanyId = m_companyId; }

    // Changes the named columns of the one settings row inserted in initTestCase(); the other
    // columns keep whatever earlier tests wrote. That is why some tests put a value back when they
    // are done.
    void setPrintSettings(const QJsonObject &changes)
    {
        run(backend::backend()
                .from("print_settings")
                .update(changes)
                .eq("company_id", m_companyId)
                .execute());
    }

private Q_SLOTS:
    // The order matters: the share service and backend must be installed before anything uses
    // them, and the company must exist before its logo, settings and party, which all need its id.
    void initTestCase()
    {
        installApplicationFont();
        m_share = std::make_shared<platform::RecordingShareService>();
        platform::ShareService::setInstance(m_share);

        m_backend = std::make_shared<backend::embedded::EmbeddedBackend>(m_dir.path());
        backend::setBackend(m_backend);
        // The backend assigns the id, so the insert asks for that column back and unwraps the
        // single resulting record.
        const backend::Record company = run(
            backend::backend()
                .from("companies")
                .insert(QJsonObject { { "name", "Asha Medicals" }, { "billing_address", "12 Market Road" },
                    { "city", "Pune" }, { "state", "Maharashtra" }, { "gstin", "27ABCDE1234F1Z5" },
                    { "drug_license_no", "MH-PZ-1234" }, { "upi", "asha@okbank" } })
                .select("id")
                .single());
        m_companyId = company.value("id").toString();
        // The logo lives in the embedded storage; its address is a file:// one.
        backend::StorageClient &storage = backend::backend().storage();
        run(storage.upload(
            "company-logos", m_companyId + "/logo.png", test::samplePngBytes(), "image/png", true));
        const QString logo
            = storage.publicUrl("company-logos", m_companyId + "/logo.png").toString() + "?t=1";
        // A second step is needed because the logo path contains the company id, which is known
        // only after the insert.
        run(backend::backend()
                .from("companies")
                .update(QJsonObject { { "logo", logo } })
                .eq("id", m_companyId)
                .execute());
        run(backend::backend()
                .from("print_settings")
                .insert(QJsonObject { { "company_id", m_companyId }, { "paper_size", "A5" } })
                .execute());
        // The stored balance of -250.0 is what the themed invoices later show as "₹250.00 (Cr)":
        // the sign turns into the mark and the amount is printed without it.
        const backend::Record party
            = run(backend::backend()
                      .from("parties")
                      .insert(QJsonObject { { "company_id", m_companyId }, { "party_name", "City Stores" },
                          { "address", " 4 Lake View " }, { "phone_number", "9123456789" },
                          { "gstin", "27PQRS9876K1Z2" }, { "dl_number", "DL-77" }, { "balance", -250.0 } })
                      .select("id")
                      .single());
        m_partyId = party.value("id").toString();
    }

    void cleanupTestCase()
    {
        // Uninstalls both process-wide instances while the test object still exists, so neither
        // accessor is left with a backend whose directory is about to go.
        backend::setBackend(nullptr);
        platform::ShareService::setInstance(nullptr);
    }
    void init()
    {
        // Runs before every test and every data row. The tests compare exact document counts,
        // which would be off if documents from an earlier test were still recorded.
        m_share->clear();
        AppGlobals::currentCompanyId.reset();
        AppGlobals::currentCompanyName.reset();
    }

    // Without a chosen company nothing is read: every default applies and the
    // header carries the session's company name.
    void invoiceWithoutCompanyIsShared()
    {
        AppGlobals::currentCompanyName = QStringLiteral("Session Shop");
        InvoicePdfRequest request = invoice("", "INVOICE #INV-9");
        // Rows and headers are replaced together, so the three cells still line up with three
        // columns.
        request.rows = { { "Soap", "1", "₹10.00" } };
        request.headers = { "Item", "Qty", "Amount" };
        request.previousPartyBalance = sorvik::Money::fromRupees(120);
        sorvik::test::await(PdfGenerator::generateAndShareInvoicePdf(nullptr, request));
        QCOMPARE(m_share->documents().size(), 1);
        const auto &shared = m_share->documents().first();
        // The space, "#" and "-" of the title each become an underscore, so "INVOICE #INV-9" gives
        // "INVOICE__INV_9". The 13 digits are a time in milliseconds since the epoch.
        QVERIFY(QRegularExpression("^INVOICE__INV_9_\\d{13}\\.pdf$").match(shared.fileName).hasMatch());
        QVERIFY(shared.printable);
        QVERIFY(shared.bytes.startsWith("%PDF"));
        const QString flat = pdfreader::squeezed(pdfreader::text(shared.bytes));
        QVERIFY(flat.contains("Session Shop"));
        QVERIFY(flat.contains(QStringLiteral("Previous Balance: ₹120.00")));
        // The previous balance comes from the request. A current balance would need a party
        // record, and this request carries an empty party id.
        QVERIFY(!flat.contains("Current Balance"));
        // A4 portrait in points, the paper used when no settings are read. The exact size is
        // fractional, so toSize() rounds it before the comparison.
        QCOMPARE(pdfreader::pageSize(shared.bytes).toSize(), QSize(595, 842));
    }

    void receiptFileName()
    {
        sorvik::test::await(PdfGenerator::generatePaymentReceiptPdf(nullptr, std::nullopt, std::nullopt,
            "City Stores", "2026-12-14T09:00:00.000Z", sorvik::Money::fromRupees(150), sorvik::Money(), "UPI",
            "Payment In", QStringLiteral("RCP-7")));
        QCOMPARE(m_share->documents().size(), 1);
        const auto &shared = m_share->documents().first();
        QVERIFY2(
            QRegularExpression("^Receipt_RCP_7_City_Stores_\\d{13}\\.pdf$").match(shared.fileName).hasMatch(),
            qPrintable(shared.fileName));
        const QString flat = pdfreader::squeezed(pdfreader::text(shared.bytes));
        // The header name falls back; beside the wide title it may wrap.
        QVERIFY(flat.contains(QRegularExpression("Business\\s+Name\\.")));
        // The ISO stamp passed in is printed as day/month/year.
        QVERIFY(flat.contains("Date: 14/12/2026"));
        QVERIFY(flat.contains("RCP-7"));
        QVERIFY(flat.contains("150.00"));
    }

    void purchaseBillAndTable()
    {
        // The request is filled by position and several neighbours share a type, so reordering its
        // fields could still compile and yet shift the values. The fifth value is the party id,
        // left empty here.
        sorvik::test::await(PdfGenerator::generateAndSharePurchaseBillPdf(nullptr,
            { "05/01/2025", { { "Syrup", "₹5.00" } }, sorvik::Money::fromRupees(5), { "Item", "Amount" }, "",
                sorvik::Money::fromRupees(5), "Kiran Traders", "PURCHASE BILL #PUR-5", sorvik::Money(),
                sorvik::Money() }));
        sorvik::test::await(PdfGenerator::generateAndSharePdf(
            nullptr, { { "Soap", "4" } }, { "Item", "Stock" }, "Low Stock Report"));
        // Documents are recorded in the order of the calls: the bill first, the table second.
        QCOMPARE(m_share->documents().size(), 2);
        QVERIFY(m_share->documents()[0].fileName.startsWith("PURCHASE_BILL__PUR_5_"));
        QVERIFY(pdfreader::text(m_share->documents()[0].bytes).contains("PURCHASE BILL"));
        const auto &table = m_share->documents()[1];
        QVERIFY(table.fileName.startsWith("Low_Stock_Report_"));
        QCOMPARE(pdfreader::pageSize(table.bytes).toSize(), QSize(842, 595)); // A4 landscape
        QVERIFY(pdfreader::squeezed(pdfreader::text(table.bytes))
                    .contains("Generated on: " + QDate::currentDate().toString("yyyy-MM-dd")));
    }

    // The company, its print settings, the party and the logo come from the
    // backend; the document follows them.
    void invoiceReadsCompanySettingsAndParty_data()
    {
        // Each row runs the test of the same name once, with init() in between, so both themes are
        // checked against the same stored records.
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first") << "Theme 1"
                               << QStringList { "Asha Medicals", "To :", "4 Lake View", "Phone: 9123456789",
                                      "GSTIN: 27PQRS9876K1Z2", "D.L. No.: DL-77", "D.L. No.: MH-PZ-1234",
                                      "Current Balance: ₹250.00 (Cr)", "UPI : asha@okbank" };
        // The party record has no state or city, so "Maharashtra" and "Pune" can only come from
        // the company. This theme also labels the balance "Updated" instead of "Current".
        QTest::newRow("second") << "Theme 2"
                                << QStringList { "Asha Medicals", "TAX INVOICE", "Address : 4 Lake View",
                                       "Mobile : 9123456789", "State : Maharashtra", "Place of Supply : Pune",
                                       "Updated Balance: ₹250.00 (Cr)" };
    }
    void invoiceReadsCompanySettingsAndParty()
    {
        QFETCH(QString, theme);
        QFETCH(QStringList, expected);
        useCompany();
        // Replaces the A5 size from the setup, so a Letter page shows that the stored setting was
        // followed: 8.5 by 11 inches at 72 points is 612 by 792.
        setPrintSettings({ { "invoice_theme", theme }, { "paper_size", "Letter" } });
        sorvik::test::await(
            PdfGenerator::generateAndShareInvoicePdf(nullptr, invoice(m_partyId, "INVOICE #INV-1")));
        QCOMPARE(m_share->documents().size(), 1);
        const QByteArray pdf = m_share->documents().first().bytes;
        const QString flat = pdfreader::squeezed(pdfreader::text(pdf));
        for (const QString &e : expected)
            QVERIFY2(flat.contains(e), qPrintable(e));
        QCOMPARE(pdfreader::pageSize(pdf).toSize(), QSize(612, 792)); // the settings' paper
        // Looks in the raw PDF bytes, since a picture leaves no trace in the extracted text.
        QVERIFY(pdf.contains("/Image")); // the stored logo
    }

    void receiptAndPurchaseBillReadPartyDetailsOnly()
    {
        useCompany();
        setPrintSettings({ { "invoice_theme", "Theme 1" }, { "paper_size", "A5" } });
        // The missing receipt number has two effects checked below: the file name goes straight
        // from "Receipt_" to the party, and the printed number is a dash.
        sorvik::test::await(PdfGenerator::generatePaymentReceiptPdf(nullptr, QString(), m_partyId,
            "City Stores", "14/12/2026", sorvik::Money::fromRupees(150), sorvik::Money(), "Cash",
            "Payment In", std::nullopt));
        sorvik::test::await(PdfGenerator::generateAndSharePurchaseBillPdf(nullptr,
            { "05/01/2025", { { "Syrup", "₹5.00" } }, sorvik::Money::fromRupees(5), { "Item", "Amount" },
                m_partyId, sorvik::Money::fromRupees(5), "City Stores", "PURCHASE BILL #PUR-2",
                sorvik::Money(), sorvik::Money() }));
        QCOMPARE(m_share->documents().size(), 2);
        QVERIFY(QRegularExpression("^Receipt_City_Stores_\\d{13}\\.pdf$")
                    .match(m_share->documents()[0].fileName)
                    .hasMatch());
        // A5 portrait in points, from the settings written above.
        QCOMPARE(pdfreader::pageSize(m_share->documents()[0].bytes).toSize(), QSize(420, 595));
        const QString receipt = pdfreader::squeezed(pdfreader::text(m_share->documents()[0].bytes));
        QVERIFY(receipt.contains("Phone: 9123456789"));
        QVERIFY(receipt.contains("No. -"));
        // Each document prints its own subset of the party's details: the receipt has the phone
        // but no GSTIN, the bill has the GSTIN but no licence number.
        QVERIFY(!receipt.contains("27PQRS9876K1Z2"));
        QVERIFY(!receipt.contains("Balance:")); // the caller's balance is 0; the stored one is not read
        const QString bill = pdfreader::squeezed(pdfreader::text(m_share->documents()[1].bytes));
        QVERIFY(bill.contains("GSTIN: 27PQRS9876K1Z2"));
        QVERIFY(!bill.contains("DL-77"));
        QVERIFY(!bill.contains("Balance:"));
    }

    void tableReadsCompanyNameAndLicence()
    {
        useCompany();
        setPrintSettings({ { "paper_size", "Legal" }, { "print_footer", false } });
        sorvik::test::await(PdfGenerator::generateAndSharePdf(
            nullptr, { { "Soap", "4" } }, { "Item", "Stock" }, "All Inventory Report"));
        QCOMPARE(m_share->documents().size(), 1);
        const QByteArray pdf = m_share->documents().first().bytes;
        const QString flat = pdfreader::squeezed(pdfreader::text(pdf));
        QVERIFY(flat.contains("Asha Medicals"));
        QVERIFY(flat.contains("D.L. No.: MH-PZ-1234"));
        QVERIFY(!flat.contains("Created with Sorvik ERP"));
        // Tables are laid out in landscape, so Legal paper, 8.5 by 14 inches, measures 1008 points
        // wide and 612 high.
        QCOMPARE(pdfreader::pageSize(pdf).toSize(), QSize(1008, 612));
        // Puts the paper size and footer back for the tests that follow, as they read the same
        // row.
        setPrintSettings({ { "paper_size", "A5" }, { "print_footer", true } });
    }

    // A malformed setting ends the build: the alert names the failure and
    // nothing is shared.
    void malformedSettingShowsTheAlert()
    {
        useCompany();
        setPrintSettings({ { "brand_color", "not-a-colour" }, { "invoice_theme", "Theme 1" } });
        QWidget screen;
        screen.show();
        // Has to be registered before the call that logs the warning. It also acts as a check: Qt
        // Test fails the test if no such message arrives.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("Error generating Invoice PDF: .*not-a-colour"));
        InvoicePdfRequest broken = invoice("", "INVOICE #INV-2");
        broken.rows.clear();
        broken.headers = { "Item" };
        broken.dateText.clear();
        broken.totalDue = broken.subtotal = sorvik::Money();
        sorvik::test::await(PdfGenerator::generateAndShareInvoicePdf(&screen, broken));
        // Restored before the checks, because a failing QVERIFY returns from the slot at once and
        // would leave the bad colour for later tests.
        setPrintSettings({ { "brand_color", "#5A5399" } });
        QVERIFY(m_share->documents().isEmpty());
        // The alert is found as a child of the widget passed in, after the awaited task has ended,
        // so the task does not wait for the user to dismiss it.
        auto *alert = screen.findChild<QMessageBox *>("pdfErrorAlert");
        QVERIFY(alert);
        QCOMPARE(alert->windowTitle(), QStringLiteral("Error"));
        QVERIFY(alert->text().startsWith("Could not generate PDF: "));
        QCOMPARE(alert->buttons().size(), 1);
        QCOMPARE(alert->buttons().first()->text(), QStringLiteral("OK"));
    }

    void waitingCardClosesAfterSharing()
    {
        const auto loaderShown = [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // Visibility is tested as well as the name, since a closed dialog can remain among
                // the top-level widgets until it is deleted.
                if (w->objectName() == "loaderDialog" && w->isVisible())
                    return true;
            }
            return false;
        };
        QWidget screen;
        screen.show();
        // A QCoro task starts running when it is called, up to its first suspension, so the card
        // can be looked for before anything is awaited.
        auto task = PdfGenerator::generateAndSharePdf(&screen, {}, { "A" }, "T");
        // Either the card is up, or the work finished without suspending and the document is
        // already recorded. Both are valid, depending on timing.
        QVERIFY(loaderShown() || m_share->documents().size() == 1);
        sorvik::test::await(std::move(task));
        QCOMPARE(m_share->documents().size(), 1);
        // The card may close a few event loop turns after the task ends, so this polls up to the
        // deadline instead of checking once.
        QTRY_VERIFY_WITH_TIMEOUT(!loaderShown(), test::kWorkDeadlineMs);
    }
};

// Creates a QApplication, which the widgets, the alert and the loader in these tests require.
QTEST_MAIN(TestPdfGenerator)
#include "test_pdf_generator.moc"
