// The settings screen in a window: load, Save All, the covered tabs, the
// permission gates, the logo picker and the reset dialog.
#include "../pdf/sample_png.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/memory_session_store.h"
#include "features/settings/coming_soon_cover.h"
#include "features/settings/reset_workspace_dialog.h"
#include "features/settings/settings_screen.h"
#include "settings_test_env.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/snack_bar.h"
#include "shared/platform/file_open_dialog_recording.h"
#include "support/deadlines.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::test;
using backend::Record;

// Each test seeds rows or permissions first, then calls open(), finds widgets by object name and
// clicks them. Results arrive asynchronously, so the tests wait for a snack bar text or an overlay
// before they read the database rows. What a screen shows depends on the state at the moment it is
// opened, so the seeding has to come first.
class TestSettingsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsTestEnv> m_env;
    std::unique_ptr<QWidget> m_window;
    // Shared with the installed file dialog, so a test can set the answer beforehand and read
    // afterwards which file types were offered.
    std::shared_ptr<platform::RecordingFileOpenDialog> m_files;

    // Pushes a new settings screen and returns it once loading has ended, so callers can read the
    // fields at once.
    SettingsScreen *open()
    {
        auto *screen = new SettingsScreen;
        Navigator::instance().push(screen);
        // A screen without a tab bar is the access denied page, which has no loading to wait for.
        if (screen->findChild<QTabBar *>()
            && !QTest::qWaitFor([screen] { return !screen->isLoading(); }, test::kWorkDeadlineMs))
            qFatal("the settings never finished loading");
        return screen;
    }

    QStringList snacks() const { return shownSnackBarTexts(m_window.get()); }

    // Finds a child by type and object name. A missing one aborts the run through qFatal, so
    // callers use the result without a null check.
    template <typename T> T *field(SettingsScreen *screen, const QString &name)
    {
        auto *found = screen->findChild<T *>(name);
        if (!found)
            qFatal("no field %s", qPrintable(name));
        return found;
    }

    // The last overlay in the navigator's list, or null when none is open, so it can serve
    // directly as a wait condition.
    QWidget *topOverlay() const
    {
        const QList<QWidget *> overlays = Navigator::instance().openOverlays();
        return overlays.isEmpty() ? nullptr : overlays.last();
    }

    // Makes the session that of a staff member with the given permissions, written as JSON. Call
    // it before open(), since the screen's gates are checked right after it opens.
    static void staffWith(const QString &permissions)
    {
        AppGlobals::activeStaffId = QStringLiteral("staff-1");
        AppGlobals::activeStaffPermissions = QJsonDocument::fromJson(permissions.toUtf8()).object();
    }

private slots:
    void init()
    {
        m_env = std::make_unique<SettingsTestEnv>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        auto *navigator = new Navigator(m_window.get());
        // An empty page goes in first, so the settings screen is pushed on top of something.
        navigator->pushAndRemoveAll(new QWidget);
        m_window->show();
        m_files = std::make_shared<platform::RecordingFileOpenDialog>();
        // Installed before a test can click the logo button, so no real file dialog opens and
        // waits for a user.
        platform::FileOpenDialog::setInstance(m_files);
    }
    void cleanup()
    {
        // The window takes the navigator down with it, and it goes before m_env so that the
        // widgets are gone while the company data still exists.
        m_window.reset();
        platform::FileOpenDialog::setInstance(nullptr);
        m_env.reset();
    }

    void withoutCompanyDefaultsShowAndSaveRefuses()
    {
        // The fixture has chosen a company; removing it before open() makes the screen fall back
        // to its defaults.
        AppGlobals::currentCompanyId.reset();
        SettingsScreen *screen = open();
        QCOMPARE(field<QLineEdit>(screen, "bill_settings.bill_prefix")->text(), QString("INV"));
        // Number boxes show a decimal part even for whole values, so a start number of 1 reads
        // "1.0".
        QCOMPARE(field<QLineEdit>(screen, "bill_settings.bill_start_no")->text(), QString("1.0"));
        QCOMPARE(field<QPlainTextEdit>(screen, "bill_settings.default_terms")->toPlainText(),
            QString("Payment due within 30 days"));
        // The threshold row hides while e-way bills are off.
        QVERIFY(field<QLineEdit>(screen, "bill_settings.eway_bill_threshold")->parentWidget()->isHidden());
        field<QAbstractButton>(screen, "saveAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            snacks().contains("Error: Exception: No company selected"), test::kWorkDeadlineMs);
        // The refusal must also leave no row behind, not merely show the error.
        QVERIFY(m_env->rows("bill_settings").isEmpty());
    }

    void loadsEditsAndSavesOnTheSameTab()
    {
        // The stored threshold is null while e-way bills are on, so the row is visible and shows
        // the default 50000.0. The start number 7 is shown as 7.0.
        m_env->insert("bill_settings",
            Record { { "company_id", m_env->company }, { "enable_eway_bill", true },
                { "eway_bill_threshold", QJsonValue::Null }, { "bill_start_no", 7 } });
        m_env->insert("print_settings", Record { { "company_id", m_env->company }, { "paper_size", "B5" } });
        SettingsScreen *screen = open();
        auto *threshold = field<QLineEdit>(screen, "bill_settings.eway_bill_threshold");
        QVERIFY(!threshold->parentWidget()->isHidden());
        QCOMPARE(threshold->text(), QString("50000.0"));
        QCOMPARE(field<QLineEdit>(screen, "bill_settings.bill_start_no")->text(), QString("7.0"));
        // B5 is not among the choices, so the box shows A4 while the stored value is kept apart
        // from it.
        QCOMPARE(field<QComboBox>(screen, "print_settings.paper_size")->currentText(), QString("A4"));

        field<QLineEdit>(screen, "bill_settings.bill_prefix")->setText("SHOP");
        field<QLineEdit>(screen, "bill_settings.bill_start_no")->setText("10");
        field<QLineEdit>(screen, "company_name")->setText("Asha Medical Stores");
        // Leaves the first tab before saving, so the check below can tell whether the reload after
        // the save keeps the tab.
        screen->findChild<QTabBar *>()->setCurrentIndex(5);
        field<QAbstractButton>(screen, "saveAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(snacks().contains("Settings saved!"), test::kWorkDeadlineMs);
        // The message can appear while the screen is still reloading, so the end of loading is
        // awaited separately.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), test::kWorkDeadlineMs);
        QCOMPARE(screen->currentTab(), 5);

        const Record bill = m_env->rows("bill_settings", "company_id", m_env->company).first();
        QCOMPARE(bill.value("bill_prefix").toString(), QString("SHOP"));
        QCOMPARE(bill.value("bill_start_no").toInt(), 10);
        // A stored paper size outside the choices is written back unchanged.
        QCOMPARE(m_env->rows("print_settings", "company_id", m_env->company)
                     .first()
                     .value("paper_size")
                     .toString(),
            QString("B5"));
        const Record company = m_env->rows("companies").first();
        QCOMPARE(company.value("name").toString(), QString("Asha Medical Stores"));
        // The saved prefix SHOP and start number 10 give SHOP-10, which shows that bill numbering
        // works from the settings just saved.
        QCOMPARE(
            await(BillSettingsService::generateBillNumber(AppGlobals::currentCompanyId)), QString("SHOP-10"));
    }

    void numberThatIsNoneIsRefusedByName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "abc";
        QTest::newRow("exponent") << "1e3";
    }
    void numberThatIsNoneIsRefusedByName()
    {
        QFETCH(QString, typed);
        SettingsScreen *screen = open();
        auto *start = field<QLineEdit>(screen, "bill_settings.bill_start_no");
        auto *problem = field<QLabel>(screen, "bill_settings.bill_start_no.problem");
        // A valid edit made beside the bad number, to show that one bad field stops the whole
        // save.
        field<QLineEdit>(screen, "bill_settings.bill_prefix")->setText("SHOP");
        start->setText(typed);
        // The problem is shown as soon as the text changes, before Save All is clicked.
        QCOMPARE(problem->text(), QString("Starting Number must be a number"));
        QVERIFY(!problem->isHidden());
        field<QAbstractButton>(screen, "saveAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            snacks().contains("Starting Number must be a number"), test::kWorkDeadlineMs);
        QVERIFY(!snacks().contains("Settings saved!"));
        QVERIFY(m_env->rows("bill_settings").isEmpty()); // nothing saved, the prefix neither
        // The box keeps what was typed, still marked.
        QCOMPARE(field<QLineEdit>(screen, "bill_settings.bill_start_no")->text(), typed);
        QVERIFY(!field<QLabel>(screen, "bill_settings.bill_start_no.problem")->isHidden());

        // Corrected, it saves.
        start->setText("1,000");
        QVERIFY(problem->isHidden());
        field<QAbstractButton>(screen, "saveAllButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(snacks().contains("Settings saved!"), test::kWorkDeadlineMs);
        const Record bill = m_env->rows("bill_settings", "company_id", m_env->company).first();
        QCOMPARE(bill.value("bill_start_no").toInt(), 1000);
        QCOMPARE(bill.value("bill_prefix").toString(), QString("SHOP"));
    }

    void sectionsShowTheirOwnIcons()
    {
        SettingsScreen *screen = open();
        const QList<QLabel *> icons = screen->findChildren<QLabel *>("sectionIcon");
        // A lower bound keeps the loop below from passing on an empty or nearly empty list.
        QVERIFY(icons.size() >= 20);
        for (QLabel *icon : icons) {
            const QString name = icon->property("icon").toString();
            QVERIFY2(!icon->pixmap().isNull(), qPrintable(name)); // the resource exists and draws
        }
        // Page 0 is the company tab. The list is compared in order, so moving a section there
        // fails the test as well as changing its icon.
        QStringList company;
        for (QLabel *icon :
            field<QStackedWidget>(screen, "settingsPages")->widget(0)->findChildren<QLabel *>("sectionIcon"))
            company << icon->property("icon").toString();
        QCOMPARE(company, QStringList({ "business", "contact", "location", "bank", "security" }));
    }

    void coveredTabsTakeNoInput()
    {
        SettingsScreen *screen = open();
        const QList<settings::ComingSoonCover *> covers = screen->findChildren<settings::ComingSoonCover *>();
        QCOMPARE(covers.size(), 4);
        for (settings::ComingSoonCover *cover : covers) {
            // The search goes through all levels below the cover. An editor also counts as
            // disabled when one of its parents is.
            for (QWidget *editor : cover->findChildren<QWidget *>()) {
                if (qobject_cast<QLineEdit *>(editor) || qobject_cast<QCheckBox *>(editor))
                    QVERIFY(!editor->isEnabled());
            }
        }
        screen->findChild<QTabBar *>()->setCurrentIndex(2);
        covers.first()->findChild<QAbstractButton *>("comingSoonButton")->click();
        // Checked without a wait, so the message has to be shown during the click itself.
        QVERIFY(snacks().contains("Coming Soon"));
    }

    void resetAsksForTheWordExactly()
    {
        // A party row gives the reset something to delete, so the row counts below can tell a
        // refused reset from a completed one.
        const QString party
            = m_env->insert("parties", Record { { "company_id", m_env->company }, { "party_name", "P" } });
        SettingsScreen *screen = open();
        field<QAbstractButton>(screen, "resetWorkspaceButton")->click();
        // The cast waits for this dialog in particular; another overlay on top would not satisfy
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<settings::ResetWorkspaceDialog *>(topOverlay()), test::kWorkDeadlineMs);
        QWidget *dialog = topOverlay();
        auto *word = dialog->findChild<QLineEdit *>("resetConfirmField");
        auto *confirm = dialog->findChild<QAbstractButton *>("deleteEverythingButton");
        // Wrong case and extra words are both refused; the whole text has to be RESET.
        for (const char *typed : { "reset", "Reset", "RESET please" }) {
            word->setText(QString::fromLatin1(typed));
            confirm->click();
            // Lets queued events run, so a dialog that closes with a delay would be noticed by the
            // next check.
            QCoreApplication::processEvents();
            QCOMPARE(topOverlay(), dialog);
        }
        QCOMPARE(m_env->rows("parties").size(), 1);

        // Surrounding spaces are trimmed before the comparison, so this one is accepted.
        word->setText(" RESET ");
        confirm->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            snacks().contains("Workspace reset complete. All data has been deleted."), test::kWorkDeadlineMs);
        // A success is told in the success colour, never the error red.
        bool green = false;
        // The colour is a property of the snack bar around the label, so the right label is found
        // by its text and its parent is asked.
        for (const QLabel *text : m_window->findChildren<QLabel *>("snackBarText"))
            if (text->text().startsWith("Workspace reset complete"))
                green = text->parentWidget()->property("tone").toString() == theme::cssColour(theme::success);
        QVERIFY(green);
        QVERIFY(m_env->rows("parties").isEmpty());
        // The reset empties the workspace but keeps the company row itself.
        QCOMPARE(m_env->rows("companies").size(), 1);
        Q_UNUSED(party);
    }

    void cancelledResetDeletesNothing()
    {
        m_env->insert("parties", Record { { "company_id", m_env->company }, { "party_name", "P" } });
        SettingsScreen *screen = open();
        field<QAbstractButton>(screen, "resetWorkspaceButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(topOverlay(), test::kWorkDeadlineMs);
        topOverlay()->findChild<QAbstractButton *>("cancelButton")->click();
        // Waits until the dialog has closed, so the row count is taken after the cancel has run
        // its course.
        QTRY_VERIFY_WITH_TIMEOUT(!topOverlay(), test::kWorkDeadlineMs);
        QCOMPARE(m_env->rows("parties").size(), 1);
    }

    void logoUploadThroughTheFileDialog()
    {
        QTemporaryDir files;
        const QString path = files.filePath("Shop.PNG");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(samplePngBytes());
        // Closing writes the buffered bytes to disk, so the upload reads the complete image.
        file.close();
        m_files->answerWith(path);

        SettingsScreen *screen = open();
        // Counts the signal from before the click, so exactly one is expected for one finished
        // upload.
        QSignalSpy changed(screen, &SettingsScreen::companyDataChanged);
        // The square carries an edit badge; while uploading, a spinner covers it.
        QVERIFY(!field<QWidget>(screen, "logoEditBadge")->isHidden());
        QVERIFY(field<QWidget>(screen, "logoUploadCover")->isHidden());
        field<QAbstractButton>(screen, "chooseLogoButton")->click();
        // The upload may already be over when the click returns, so the covered state is checked
        // only while it is running.
        if (screen->isUploadingLogo()) {
            QVERIFY(!field<QWidget>(screen, "logoUploadCover")->isHidden());
            QVERIFY(field<QWidget>(screen, "logoEditBadge")->isHidden());
        }
        QCOMPARE(field<QAbstractButton>(screen, "logoSquare")->text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(snacks().contains("Company logo updated!"), test::kWorkDeadlineMs);
        // The message may come before the badge returns, so the badge gets a wait of its own.
        QTRY_VERIFY_WITH_TIMEOUT(!field<QWidget>(screen, "logoEditBadge")->isHidden(), test::kWorkDeadlineMs);
        QVERIFY(field<QWidget>(screen, "logoUploadCover")->isHidden());
        QCOMPARE(changed.size(), 1);
        QVERIFY(m_files->offered().first().contains("png"));
        const QString logo = m_env->rows("companies").first().value("logo").toString();
        QVERIFY2(logo.contains("/company-logos/" + m_env->company + "/logo.png?t="), qPrintable(logo));
        // The open screen holds the same address as the row, without being opened again.
        QCOMPARE(screen->state().profile.logo, logo);
        // The first upload must have ended before the next click, so that a further signal could
        // come only from the missing file.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isUploadingLogo(), test::kWorkDeadlineMs);

        m_files->answerWith(files.filePath("missing.png"));
        field<QAbstractButton>(screen, "chooseLogoButton")->click();
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 1); // a file that is not there ends quietly
    }

    void refusedLogoSaysWhy()
    {
        QTemporaryDir files;
        const QString path = files.filePath("setup.exe");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(samplePngBytes());
        file.close();
        m_files->answerWith(path);
        SettingsScreen *screen = open();
        field<QAbstractButton>(screen, "chooseLogoButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            snacks().contains(
                "Logo upload failed: Only BMP, GIF, JPEG, JPG, PNG images can be used as a logo"),
            test::kWorkDeadlineMs);
        // The column still holds null, so the refused file left the company row untouched.
        QCOMPARE(m_env->rows("companies").first().value("logo"), QJsonValue(QJsonValue::Null));
    }

    void loginEmailChangesThroughTheDialog()
    {
        // Gives the fixture's client an embedded auth with accounts of its own. It has to be in
        // place, with the owner signed up, before open(), because the screen shows the address of
        // the signed-in user. The minimum hash cost keeps password hashing quick, and the session
        // stays in memory.
        backend::EmbeddedAuthOptions options;
        options.dataDir = m_env->path();
        options.hashCost = backend::auth_crypto::PasswordHashCost::minimum();
        m_env->client()->setAuth(std::make_unique<backend::EmbeddedAuth>(
            options, std::make_shared<backend::MemorySessionStore>()));
        await(backend::backend().auth().signUp("owner@shop.test", "secret-123"));

        SettingsScreen *screen = open();
        QCOMPARE(field<QLabel>(screen, "loginEmailText")->text(), QString("owner@shop.test"));
        // Fills in and submits the dialog, then waits until it has closed and the screen is idle.
        // The dialog closes on a refusal too, so the outcome is read from the snack bar and the
        // address label.
        const auto changeWith = [&](const QString &email, const QString &password) {
            field<QAbstractButton>(screen, "changeEmailButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(topOverlay(), test::kWorkDeadlineMs);
            topOverlay()->findChild<QLineEdit *>("newEmailField")->setText(email);
            topOverlay()->findChild<QLineEdit *>("currentPasswordField")->setText(password);
            topOverlay()->findChild<QAbstractButton *>("saveEmailButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!topOverlay(), test::kWorkDeadlineMs);
            QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), test::kWorkDeadlineMs);
        };
        changeWith("new@shop.test", "wrong-one");
        QTRY_VERIFY_WITH_TIMEOUT(
            snacks().contains("Error changing email: Current password is incorrect"), test::kWorkDeadlineMs);
        QCOMPARE(field<QLabel>(screen, "loginEmailText")->text(), QString("owner@shop.test"));

        // The spaces around the address are trimmed, so the label shows it without them.
        changeWith(" new@shop.test ", "secret-123");
        QTRY_VERIFY_WITH_TIMEOUT(snacks().contains("Email updated successfully!"), test::kWorkDeadlineMs);
        QCOMPARE(field<QLabel>(screen, "loginEmailText")->text(), QString("new@shop.test"));
    }

    void staffWithoutEditCannotChangeAnything()
    {
        // With view but no edit the screen opens, the save button is hidden, and the reset, email
        // and logo buttons are disabled.
        staffWith(R"({"settings": {"view": true}})");
        SettingsScreen *screen = open();
        // Asks whether the button would show if the screen were shown, so the answer does not
        // depend on the window.
        QVERIFY(!field<QAbstractButton>(screen, "saveAllButton")->isVisibleTo(screen));
        QVERIFY(!field<QAbstractButton>(screen, "resetWorkspaceButton")->isEnabled());
        QVERIFY(!field<QAbstractButton>(screen, "changeEmailButton")->isEnabled());
        QVERIFY(!field<QAbstractButton>(screen, "chooseLogoButton")->isEnabled());
        // Nobody signs in to an account in this test, so the label shows its fallback text.
        QCOMPARE(field<QLabel>(screen, "loginEmailText")->text(), QString("Unknown Email"));
    }

    void staffWithoutViewSeeAccessDenied()
    {
        // The permissions have no entry for settings at all, and that counts as no right to view
        // them.
        staffWith(R"({"sales": {"view": true}})");
        SettingsScreen *screen = open();
        QCOMPARE(field<QLabel>(screen, "titleText")->text(), QString("Access Denied"));
        QCOMPARE(field<QLabel>(screen, "accessDeniedMessage")->text(),
            QString("You don't have permission to view settings."));
        // Without a tab bar no settings were built behind the message, and open() returned without
        // waiting.
        QVERIFY(!screen->findChild<QTabBar *>());
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "test_settings_screen.moc"
