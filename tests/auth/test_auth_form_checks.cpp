/*
 * Checks the form rules that run before an account request, and the mapping from backend error
 * codes to disk messages. Each check takes the raw field texts and returns an optional message,
 * and the tables compare that message with the shared auth texts. Several rows break two rules at
 * once or hide a short password behind spaces, because the order of the rules and the trimming
 * decide which message the user sees. Nothing here needs a window or a running backend.
 */
#include "backend/backend_error.h"
#include "features/auth/auth_form_checks.h"
#include "features/auth/auth_texts.h"

#include <QTest>

using namespace sorvik;

class TestAuthFormChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signIn_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem");
        QTest::newRow("both filled") << " a@b.example "
                                     << "secret " << QString();
        QTest::newRow("no password") << "a@b.example"
                                     << "" << auth_texts::kFillAllFields;
        // Three spaces trim to nothing, so this counts as an empty field and not as a wrong
        // password.
        QTest::newRow("spaces only as password") << "a@b.example"
                                                 << "   " << auth_texts::kFillAllFields;
        QTest::newRow("no e-mail") << "  "
                                   << "secret" << auth_texts::kFillAllFields;
    }
    void signIn()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, problem);
        // An empty optional means that the form may be sent. value_or turns it into an empty
        // string, so one column can hold both outcomes.
        QCOMPARE(auth_checks::signInProblem(email, password).value_or(QString()), problem);
    }

    void forgotPassword()
    {
        QCOMPARE(auth_checks::forgotPasswordProblem(QStringLiteral("  ")), auth_texts::kEnterEmailFirst);
        QVERIFY(!auth_checks::forgotPasswordProblem(QStringLiteral("a@b.example")));
    }

    void signUp_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem");
        QTest::newRow("fine") << "a@b.example"
                              << "abcdef" << QString();
        QTest::newRow("no e-mail") << " "
                                   << "abcdef" << auth_texts::kAllFieldsRequired;
        // Six spaces would meet the minimum length if counted raw. The expected text is the one
        // for a missing field, so trimming comes before both checks.
        QTest::newRow("spaces only as password") << "a@b.example"
                                                 << "      " << auth_texts::kAllFieldsRequired;
        QTest::newRow("five characters") << "a@b.example"
                                         << "abcde" << auth_texts::kSignUpTooShort;
        // The trimmed password is the one sent, so its length is the one judged.
        QTest::newRow("three letters and three spaces") << "a@b.example"
                                                        << "abc   " << auth_texts::kSignUpTooShort;
        // Eight characters typed, six left after trimming, which is just long enough; the row with
        // five letters marks the other side of the limit.
        QTest::newRow("six with spaces around") << "a@b.example"
                                                << " abcdef " << QString();
    }
    void signUp()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, problem);
        QCOMPARE(auth_checks::signUpProblem(email, password).value_or(QString()), problem);
    }

    void resetPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("problem");
        QTest::newRow("fine") << "newpass1"
                              << "newpass1" << QString();
        QTest::newRow("spaces around are dropped") << " newpass1 "
                                                   << "newpass1" << QString();
        QTest::newRow("confirmation empty") << "newpass1"
                                            << "  " << auth_texts::kFillAllFields;
        // Both rules are broken here: the texts differ and the first has only three characters.
        // The mismatch must be the one reported.
        QTest::newRow("different, one short") << "abc"
                                              << "abcdefg" << auth_texts::kPasswordsDiffer;
        QTest::newRow("same and short: match first, then length") << "abc"
                                                                  << "abc" << auth_texts::kResetTooShort;
    }
    void resetPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, problem);
        QCOMPARE(auth_checks::resetPasswordProblem(password, confirmation).value_or(QString()), problem);
    }

    // An account write the disk refused names the disk; anything else
    // (an address in use) keeps the screen's own message.
    void diskProblems_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown"); // "" for none
        const QString full = QStringLiteral("The disk is full. Free some space and try again.");
        // Both backends are covered: SQLite's result code behind a prefix, and the five-character
        // SQLSTATE of a PostgreSQL server. They must lead to the same sentence.
        QTest::newRow("embedded store full") << "sqlite_13" << full;
        QTest::newRow("shared server full") << "53100" << full;
        // SQLite keeps the primary code in the low byte of an extended one: 1032 = 4 * 256 + 8,
        // and 8 is the read-only error. Comparing the whole number with 8 would miss it.
        QTest::newRow("read-only, extended code") << "sqlite_1032"
                                                  << "The data folder is read-only, so nothing can be saved.";
        // The part in brackets is the text of the error itself, which the test below sets for each
        // row.
        QTest::newRow("write failed") << "sqlite_10"
                                      << "The disk could not be written (disk I/O error).";
        QTest::newRow("address in use") << "user_already_exists"
                                        << "";
        // A failed constraint also comes from SQLite, but it says nothing about the disk, so the
        // prefix alone must not be enough for a match.
        QTest::newRow("constraint") << "sqlite_19"
                                    << "";
        QTest::newRow("no code") << ""
                                 << "";
    }
    void diskProblems()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        const backend::BackendError error(QStringLiteral("disk I/O error"), code);
        QCOMPARE(backend::diskProblemOf(error).value_or(QString()), shown);
        // An exception of another type gives no disk message, even when its text speaks of a full
        // disk: the code decides, not the wording.
        QVERIFY(!backend::diskProblemOf(std::runtime_error("disk full")));
    }
};

QTEST_GUILESS_MAIN(TestAuthFormChecks)
#include "test_auth_form_checks.moc"
