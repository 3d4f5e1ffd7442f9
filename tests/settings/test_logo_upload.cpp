// The company logo: checked, stored in the embedded storage, pointed at by
// the company row, and printed on the invoice PDF.
#include "../pdf/pdf_reader.h"
#include "../pdf/sample_png.h"
#include "core/settings/settings_failure.h"
#include "features/settings/logo_upload.h"
#include "settings_test_env.h"
#include "shared/pdf/pdf_generator.h"
#include "shared/platform/recording_share_service.h"
#include "support/deadlines.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::settings;
using namespace sorvik::test;

namespace {

// A fixed time makes the address predictable: its milliseconds reappear as "?t=1765707600123".
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1765707600123);

// Writes the bytes to a file in dir and returns its path. A positive size then stretches the file
// to that length, so it still starts with the given bytes; -1 leaves it as written. The file
// closes on return, before a caller hands the path on.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes, qint64 size = -1)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("could not write %s", qPrintable(name));
    if (size > 0)
        file.resize(size);
    return path;
}

// The images `pdfimages -list` finds, as "<width>x<height>".
QStringList pdfImages(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("doc.pdf"), pdf);
    QProcess process;
    // The pdfimages program must be on the PATH. A failed start also ends in qFatal, because
    // waitForFinished then returns false.
    process.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), path });
    if (!process.waitForFinished(test::kWorkDeadlineMs) || process.exitCode() != 0)
        qFatal("pdfimages failed");
    // A row beginning "1 0 image 32 16" yields "32x16". The header lines and rows of another type,
    // such as smask, do not match.
    static const QRegularExpression line(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s+(\\d+)\\s+(\\d+)"));
    QStringList images;
    for (const QString &row : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(row);
        if (match.hasMatch())
            images << match.captured(1) + QLatin1Char('x') + match.captured(2);
    }
    return images;
}

// Returns the message of the SettingsFailure, or an empty string when the logo was stored. Another
// kind of exception passes through to the test.
QString refusalOf(const QString &company, const QString &path)
{
    try {
        await(storeCompanyLogo(company, path, kNow));
    } catch (const SettingsFailure &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// The tests call the upload functions directly, without a screen, and check the stored object, the
// company row, the printed PDF and the refusals. Each one builds its own environment and temporary
// folder, so no stored logo carries over.
class TestLogoUpload : public QObject
{
    Q_OBJECT
private slots:
    void uploadedPngPrintsOnTheInvoice()
    {
        SettingsTestEnv env;
        QTemporaryDir files;
        // The stored object is named logo.png: the base name is replaced and the extension
        // lower-cased.
        const QString path = writeFile(files, QStringLiteral("Shop.PNG"), samplePngBytes());

        const QString address = await(storeCompanyLogo(env.company, path, kNow));
        QVERIFY2(address.startsWith("file://"), qPrintable(address));
        QVERIFY2(address.endsWith("/company-logos/" + env.company + "/logo.png?t=1765707600123"),
            qPrintable(address));
        QCOMPARE(await(backend::backend().storage().download("company-logos", env.company + "/logo.png")),
            samplePngBytes());
        // Putting the address in the company row is a separate step after storing, and the invoice
        // is made only after it.
        await(saveLogoAddress(AppGlobals::session(), env.company, address));
        QCOMPARE(env.rows("companies").first().value("logo").toString(), address);

        // The recorder takes the place of the share service, so the PDF bytes can be read here.
        // The local pointer keeps it alive after it is uninstalled.
        auto share = std::make_shared<platform::RecordingShareService>();
        platform::ShareService::setInstance(share);
        pdf::InvoicePdfRequest invoice;
        invoice.partyName = QStringLiteral("City Stores");
        invoice.rows = { { "Soap", "1", "₹10.00" } };
        invoice.totalDue = sorvik::Money::fromPaise(1000);
        invoice.headers = { "Item", "Qty", "Amount" };
        invoice.dateText = QStringLiteral("05/01/2025");
        invoice.subtotal = sorvik::Money::fromPaise(1000);
        invoice.titleText = QStringLiteral("INVOICE #INV-1");
        invoice.discount = sorvik::Money::fromPaise(0);
        invoice.tax = sorvik::Money::fromPaise(0);
        await(pdf::PdfGenerator::generateAndShareInvoicePdf(nullptr, invoice));
        // Uninstalled before the checks, because a failing QCOMPARE returns at once and would
        // leave the recorder in place for later tests.
        platform::ShareService::setInstance(nullptr);
        QCOMPARE(share->documents().size(), 1);
        // Looks for the logo among the images instead of expecting it to be the sole one.
        QVERIFY(pdfImages(share->documents().first().bytes).contains("32x16"));
    }

    void eachUploadGetsANewAddress()
    {
        SettingsTestEnv env;
        QTemporaryDir files;
        const QString path = writeFile(files, QStringLiteral("logo.jpg"), samplePngBytes());
        const QString first = await(storeCompanyLogo(env.company, path, kNow));
        // Same company and file, 5 ms later: the time part goes from 1765707600123 to
        // 1765707600128, so the addresses differ.
        const QString second = await(storeCompanyLogo(env.company, path, kNow.addMSecs(5)));
        QVERIFY(first != second);
        QVERIFY(second.contains("/logo.jpg?t="));
    }

    void otherFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        // The bytes are a valid PNG in this row and the next, so only the name can cause the
        // refusal.
        QTest::newRow("program") << "setup.exe" << samplePngBytes() << qint64(-1)
                                 << "Only BMP, GIF, JPEG, JPG, PNG images can be used as a logo";
        QTest::newRow("no extension") << "logo" << samplePngBytes() << qint64(-1)
                                      << "Only BMP, GIF, JPEG, JPG, PNG images can be used as a logo";
        // Valid PNG bytes stretched to 20971520 bytes, so neither the name nor the start of the
        // file explains the refusal.
        QTest::newRow("20 MB") << "huge.png" << samplePngBytes() << qint64(20 * 1024 * 1024)
                               << "The logo must be smaller than 8 MB";
        // The extension is allowed, so this refusal has to come from looking at the content.
        QTest::newRow("not an image") << "notes.png" << QByteArray("plain text, not a picture") << qint64(-1)
                                      << "The chosen file is not an image";
    }
    void otherFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        SettingsTestEnv env;
        QTemporaryDir files;
        QCOMPARE(refusalOf(env.company, writeFile(files, name, bytes, size)), message);
        // Nothing reached the bucket.
        QVERIFY(!QDir(env.path() + "/storage/company-logos").exists());
    }
};

QTEST_MAIN(TestLogoUpload)
#include "test_logo_upload.moc"
