/*
 * Tests the date limits for documents and expiries, and the expiry month dialog as a user would
 * work it. Most dialog tests go through runPicker, which queues an action, opens the picker and
 * waits for its result; the action then changes the boxes if needed and presses a button or key to
 * end the wait. The result carries an outcome and a month, and the dialog's controls are found by
 * object name.
 */
#include "test_window.h"

#include "core/date_bounds.h"
#include "shared/desktop/expiry_month_picker.h"
#include "support/await.h"

#include <QApplication>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace sorvik;

namespace {

// Runs the picker and, once its dialog is open, lets `act` close it.
ExpiryPick runPicker(test::TestWindow &window, std::optional<QDate> current, bool offerClear,
    const std::function<void(ExpiryMonthDialog *)> &act)
{
    QWidget *caller = window.navigator().topScreen();
    // The action is queued before the picker opens because the await below does not return until
    // the dialog has closed. The zero timer fires once the event loop runs inside that wait, so
    // the action has to close the dialog for the test to go on.
    QTimer::singleShot(0, caller, [&window, act] {
        auto *dialog = window.overlay<ExpiryMonthDialog>();
        QVERIFY(dialog);
        act(dialog);
    });
    return sorvik::test::await(pickExpiryMonth(caller, current, offerClear));
}

void click(ExpiryMonthDialog *dialog, const QString &button)
{
    auto *b = dialog->findChild<QPushButton *>(button);
    QVERIFY2(b, qPrintable(button));
    b->click();
}

void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // setCurrentIndex does not send activated, which Qt keeps for choices made by the user, so it
    // is emitted by hand to imitate one.
    Q_EMIT box->activated(index);
}

} // namespace

class TestDatePickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documentDateBounds()
    {
        // Five years after this date is 14 December 2031, which is before the fixed end, so the
        // fixed end of 1 January 2035 applies.
        const DateBounds now = sorvik::documentDateBounds(QDate(2026, 12, 14));
        QCOMPARE(now.first, QDate(2020, 1, 1));
        QCOMPARE(now.last, QDate(2035, 1, 1));
        // A machine far past the fixed end still reaches five years ahead.
        const DateBounds later = sorvik::documentDateBounds(QDate(2034, 6, 1));
        QCOMPARE(later.last, QDate(2039, 6, 1));
        QCOMPARE(expiryDateBounds(QDate(2026, 1, 1)).last, QDate(2050, 1, 1));
        // A date outside the limits moves to the nearer limit, whichever side it is on.
        QCOMPARE(clampToBounds(QDate(2019, 5, 1), now), QDate(2020, 1, 1));
        QCOMPARE(clampToBounds(QDate(2060, 5, 1), now), QDate(2035, 1, 1));
    }

    void yearListIsThisYearAndNineteenMore()
    {
        const QList<int> years = expiryYearChoices(QDate(2026, 3, 5));
        QCOMPARE(years.size(), 20);
        QCOMPARE(years.first(), 2026);
        // The current year counts as the first of the twenty, so the last is 2026 + 19 = 2045.
        QCOMPARE(years.last(), 2045);

        ExpiryMonthDialog dialog(std::nullopt, false);
        auto *yearBox = dialog.findChild<QComboBox *>("expiryYearBox");
        auto *monthBox = dialog.findChild<QComboBox *>("expiryMonthBox");
        QCOMPARE(yearBox->count(), 20);
        QCOMPARE(yearBox->itemText(0), QString::number(QDate::currentDate().year()));
        QCOMPARE(monthBox->count(), 12);
        QCOMPARE(monthBox->itemText(0), QStringLiteral("01"));
        QCOMPARE(monthBox->itemText(11), QStringLiteral("12"));
        // Starts at today's month and year without a current month.
        QCOMPARE(dialog.chosenMonth(), QDate::currentDate().month());
        // The entries are padded to two digits, so they are compared as numbers: "03" must equal
        // 3.
        QCOMPARE(monthBox->currentText().toInt(), QDate::currentDate().month());
        QVERIFY(!dialog.findChild<QPushButton *>("expiryClearButton"));
    }

    void okReturnsTheFirstOfTheChosenMonth()
    {
        test::TestWindow host;
        const int year = QDate::currentDate().year();
        const ExpiryPick pick
            = runPicker(host, QDate(year + 1, 11, 1), false, [year](ExpiryMonthDialog *dialog) {
                  QCOMPARE(dialog->chosenMonth(), 11);
                  QCOMPARE(dialog->chosenYear(), year + 1);
                  choose(dialog->findChild<QComboBox *>("expiryMonthBox"), "02");
                  choose(dialog->findChild<QComboBox *>("expiryYearBox"), QString::number(year + 2));
                  click(dialog, "expiryOkButton");
              });
        QCOMPARE(pick.outcome, ExpiryPickOutcome::Picked);
        // The picker deals in whole months, and the date it returns stands on day 1.
        QCOMPARE(pick.month, QDate(year + 2, 2, 1));
    }

    void cancelAndEscapeChangeNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("CANCEL") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelAndEscapeChangeNothing()
    {
        QFETCH(bool, escape);
        test::TestWindow host;
        const ExpiryPick pick = runPicker(host, std::nullopt, true, [escape](ExpiryMonthDialog *dialog) {
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                click(dialog, "expiryCancelButton");
        });
        QCOMPARE(pick.outcome, ExpiryPickOutcome::Cancelled);
        QVERIFY(!pick.month.isValid());
    }

    void clearIsOfferedOnlyWhenAsked()
    {
        test::TestWindow host;
        const ExpiryPick pick = runPicker(host, QDate(2030, 5, 1), true,
            [](ExpiryMonthDialog *dialog) { click(dialog, "expiryClearButton"); });
        QCOMPARE(pick.outcome, ExpiryPickOutcome::Cleared);
    }

    void aStartingYearOutsideTheListStaysChosen()
    {
        test::TestWindow host;
        // 2019 is earlier than a list that begins with the current year, so the dialog has to show
        // it in addition. Otherwise pressing OK without a change would silently alter the stored
        // expiry.
        const ExpiryPick pick = runPicker(host, QDate(2019, 7, 1), false, [](ExpiryMonthDialog *dialog) {
            QCOMPARE(dialog->findChild<QComboBox *>("expiryYearBox")->currentText(), QStringLiteral("2019"));
            click(dialog, "expiryOkButton");
        });
        QCOMPARE(pick.month, QDate(2019, 7, 1));
    }
};

QTEST_MAIN(TestDatePickers)
#include "test_date_pickers.moc"
