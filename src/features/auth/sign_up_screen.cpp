/*
 * Builds the account creation form and runs one sign-up request at a time from it. The constructor
 * fills the page and connects the button to handleSignUp(), a coroutine that checks the fields,
 * marks the screen busy, waits for the backend and then shows an error, moves on to the company
 * selection or asks the user to confirm the e-mail address. The busy flag ties these steps
 * together: it goes up before the request and comes down only when the form stays in use.
 */
#include "features/auth/sign_up_screen.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "features/auth/auth_form_checks.h"
#include "features/auth/auth_form_widgets.h"
#include "features/auth/auth_texts.h"
#include "features/auth/company_selection_screen.h"
#include "features/auth/entrance_animation.h"
#include "features/auth/login_screen.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

SignUpScreen::SignUpScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SignUpScreen"));
    QWidget *column = nullptr;
    QVBoxLayout *form = makeAuthPage(this, &column);

    addAuthHeader(form, QStringLiteral("Get started free"),
        QStringLiteral("Create your Sorvik ERP account in seconds"));
    m_email = addEmailField(form);
    m_password
        = addPasswordField(form, QStringLiteral("Password (min. 6 chars)"), QStringLiteral("passwordField"));
    form->addSpacing(8);

    m_createAccount = new BusyButton(QStringLiteral("Create Account"));
    m_createAccount->setObjectName(QStringLiteral("createAccountButton"));
    form->addWidget(m_createAccount);
    form->addWidget(makeWordsDivider(QStringLiteral("Already have an account?")));

    auto *signIn
        = makeOutlinedButton(QStringLiteral("Sign In Instead"), QStringLiteral("signInInsteadButton"));
    form->addWidget(signIn);

    auto *note = new QLabel(
        QStringLiteral("By creating an account, you agree to our\nTerms of Service and Privacy Policy."));
    note->setAlignment(Qt::AlignCenter);
    theme::setRole(note, "signUpScreenNote");
    form->addSpacing(8);
    form->addWidget(note);
    form->addStretch(1);

    // The returned task is dropped here; a QCoro task starts at once and runs on without being
    // awaited.
    connect(m_createAccount, &QPushButton::clicked, this, [this] { handleSignUp(); });
    connect(signIn, &QPushButton::clicked, this, [] { Navigator::instance().replace(new LoginScreen); });

    installFocusRelease(this);
    playEntrance(column);
}

// The flag and the button change together: the flag guards handleSignUp(), the button shows the
// state to the user.
void SignUpScreen::showBusy(bool busy)
{
    m_busy = busy;
    m_createAccount->setBusy(busy);
}

void SignUpScreen::showError(const QString &message)
{
    showSnackBar(this, message, SnackKind::Error, authErrorRed());
}

QCoro::Task<> SignUpScreen::handleSignUp()
{
    // A click during a pending request ends here, so one form does not send two requests at once.
    if (m_busy)
        co_return;
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text().trimmed();
    if (const auto problem = auth_checks::signUpProblem(m_email->text(), m_password->text())) {
        showError(*problem);
        co_return;
    }
    showBusy(true);
    // The screen can be destroyed during the wait, which would leave `this` dangling, so this
    // pointer is tested before any member is touched again.
    QPointer<SignUpScreen> self(this);
    bool failed = false;
    QString failure = auth_texts::kSignUpFailed;
    bool hasSession = false;
    try {
        auto task = backend::backend().auth().signUp(email, password);
        const auto session = co_await task;
        hasSession = session.has_value();
    } catch (const std::exception &e) {
        // The failure is only noted here; the message waits until stillShown() has been asked.
        failed = true;
        failure = backend::diskProblemOf(e).value_or(auth_texts::kSignUpFailed);
        logError(QStringLiteral("Error signing up: "), QString::fromUtf8(e.what()));
    }
    if (!stillShown(self))
        co_return;
    if (failed) {
        showError(failure);
    } else if (hasSession) {
        // Returning from here leaves the busy state on, so the form takes no further click while
        // the next screen replaces it.
        Navigator::instance().pushAndRemoveAll(new CompanySelectionScreen(false));
        co_return;
    } else {
        showSnackBar(this, auth_texts::kConfirmEmail, SnackKind::Success, authAccountCreatedGreen());
    }
    showBusy(false);
}

} // namespace sorvik
