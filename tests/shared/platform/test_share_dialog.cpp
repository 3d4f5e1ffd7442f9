// The share step after a document is made, driven through the recording
// save chooser and URL launcher.
#include "shared/desktop/navigator.h"
#include "shared/desktop/snack_bar.h"
#include "shared/platform/desktop_share_service.h"
#include "shared/platform/save_file_chooser_recording.h"
#include "shared/platform/share_dialog.h"
#include "shared/platform/url_launcher_recording.h"
#include "support/deadlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace sorvik;
using namespace sorvik::platform;

namespace {

// The tests compare these bytes whole, so a cut or altered copy is noticed.
const QByteArray kPdf("%PDF-1.4 invoice bytes");
const QString kName = QStringLiteral("INVOICE__INV_12_1700000000000.pdf");

// A file that is missing or cannot be opened reads as empty, which never equals kPdf, so the
// comparison fails without a check of its own.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestShareDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
    // Held here as well as by the static instance, so a test can set the answer beforehand and
    // read afterwards what was proposed.
    std::shared_ptr<RecordingSaveFileChooser> chooser;
    std::shared_ptr<RecordingUrlLauncher> launcher;

    // Looks at the last overlay in the list only. Null means that none is open or that the last
    // one is not a share dialog.
    ShareDialog *shareDialog() const
    {
        const QList<QWidget *> open = navigator->openOverlays();
        return open.isEmpty() ? nullptr : qobject_cast<ShareDialog *>(open.last());
    }

    // Returns while the dialog is still open, so the test can press its buttons. The service is a
    // temporary that is gone by then, and the dialog has to work without it.
    ShareDialog *share(bool printable = true)
    {
        PrintCallback print;
        // The callback draws nothing; its presence alone marks the document as printable, and an
        // empty one disables the Print button.
        if (printable)
            print = [](QPagedPaintDevice &) {};
        DesktopShareService().share(kPdf, kName, print);
        return shareDialog();
    }

private Q_SLOTS:
    // Points Qt's standard locations at test folders, so the tests stay out of the user's real
    // ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        navigator = new Navigator(window.get());
        auto *root = new QWidget;
        root->setObjectName(QStringLiteral("root"));
        navigator->pushAndRemoveAll(root);
        // isVisible is true only if every ancestor is visible too, so the dialog checks depend on
        // a shown window.
        window->show();
        chooser = std::make_shared<RecordingSaveFileChooser>();
        launcher = std::make_shared<RecordingUrlLauncher>();
        // Both recorders must be in place before a test shares anything, or a click would reach
        // the choosers registered before them.
        SaveFileChooser::setInstance(chooser);
        UrlLauncher::setInstance(launcher);
    }

    void cleanup()
    {
        // A closed dialog hands its result to the waiting share call on the
        // next turn of the event loop: let that turn come before the window goes.
        QCoreApplication::processEvents();
        window.reset();
        SaveFileChooser::setInstance(nullptr);
        UrlLauncher::setInstance(nullptr);
    }

    void showsTitleNameAndTheFourChoices()
    {
        ShareDialog *dialog = share();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Share PDF"));
        QCOMPARE(dialog->findChild<QLabel *>("shareTitle")->text(), QStringLiteral("Share PDF"));
        QCOMPARE(dialog->findChild<QLabel *>("shareFileName")->text(), kName);
        QStringList texts;
        for (const char *name :
            { "shareSaveButton", "shareOpenButton", "sharePrintButton", "shareCloseButton" }) {
            // findChild gives null for an unknown name, so the pointer is tested first and the
            // failure names the button.
            auto *button = dialog->findChild<QPushButton *>(name);
            QVERIFY2(button && button->isVisible(), name);
            // A button lower than its minimum hint would cut off its text.
            QVERIFY2(button->height() >= button->minimumSizeHint().height(), name);
            texts << button->text();
        }
        QCOMPARE(texts, (QStringList { "Save As…", "Open", "Print", "Close" }));
        QVERIFY(dialog->findChild<QPushButton *>("sharePrintButton")->isEnabled());

        dialog->findChild<QPushButton *>("shareCloseButton")->click();
        // The overlay must be off the list as soon as the click returns, with no turn of the event
        // loop between.
        QVERIFY(navigator->openOverlays().isEmpty());
        QVERIFY(shownSnackBarTexts(window.get()).isEmpty());
    }

    void printNeedsAPrintableDocument()
    {
        ShareDialog *dialog = share(false);
        QVERIFY(!dialog->findChild<QPushButton *>("sharePrintButton")->isEnabled());
    }

    void savingClosesAndNamesTheFolder()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("bills/INV-12.pdf");
        // The folder has to exist before the save. Having a name of its own, it also shows that
        // the message gives the folder and not the file's full path.
        QVERIFY(QDir(dir.path()).mkdir("bills"));
        // Set before the click, because the chooser is asked while the click is being handled.
        chooser->answerWith(path);
        ShareDialog *dialog = share();
        QPointer<ShareDialog> guard(dialog);
        dialog->findChild<QPushButton *>("shareSaveButton")->click();

        QCOMPARE(chooser->proposed().size(), 1);
        QVERIFY(chooser->proposed().first().endsWith(QLatin1Char('/') + kName)); // offered under its own name
        QCOMPARE(contents(path), kPdf);
        QVERIFY(navigator->openOverlays().isEmpty());
        // The dialog leaves the overlay list at once but is deleted later from the event loop,
        // hence the wait on a guarded pointer.
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), test::kWorkDeadlineMs);
        // The message uses the platform's separators, so on Windows the expected path needs
        // backslashes.
        const QString folder = QDir::toNativeSeparators(QDir(dir.path()).filePath("bills"));
        QCOMPARE(shownSnackBarTexts(window.get()), QStringList { QStringLiteral("PDF saved to ") + folder });
    }

    void cancellingTheSaveKeepsTheDialog()
    {
        // An empty path is how the chooser reports a cancelled save.
        chooser->answerWith(QString());
        ShareDialog *dialog = share();
        dialog->findChild<QPushButton *>("shareSaveButton")->click();
        QCOMPARE(chooser->proposed().size(), 1);
        // The very same dialog must remain, so the user can choose again without making the
        // document anew.
        QCOMPARE(navigator->openOverlays(), QList<QWidget *> { dialog });
        QVERIFY(shownSnackBarTexts(window.get()).isEmpty());
    }

    void openHandsACopyToTheViewer()
    {
        ShareDialog *dialog = share();
        dialog->findChild<QPushButton *>("shareOpenButton")->click();
        QCOMPARE(launcher->opened().size(), 1);
        const QUrl url = launcher->opened().first();
        QVERIFY(url.isLocalFile());
        // The viewer's copy keeps the document's own name, not that of an anonymous temporary
        // file.
        QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), kName);
        QCOMPARE(contents(url.toLocalFile()), kPdf);
        QCOMPARE(navigator->openOverlays(), QList<QWidget *> { dialog }); // still there to save or print
    }

    void escapeClosesIt()
    {
        ShareDialog *dialog = share();
        // The key goes straight to the dialog, so the result does not depend on which button has
        // the focus.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(navigator->openOverlays().isEmpty());
    }
};

QTEST_MAIN(TestShareDialog)
#include "test_share_dialog.moc"
