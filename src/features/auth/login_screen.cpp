/*
 * Offers sign-in and password reset from one form. Both coroutines take the same path: leave if a
 * request is running, check the input, show the busy state, call the backend, then report. They
 * share m_busy, so one cannot start while the other waits. A successful sign-in replaces the
 * screen with the workspace chooser; a failed one, and a reset request with either outcome, gives
 * the form back to the user.
 */
#include "features/auth/login_screen.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "features/auth/auth_form_checks.h"
#include "features/auth/auth_form_widgets.h"
#include "features/auth/auth_texts.h"
#include "features/auth/company_selection_screen.h"
#include "features/auth/entrance_animation.h"
#include "features/auth/sign_up_screen.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

namespace {
const QString kResetRedirect = QStringLiteral("mavrelbilling://reset-password");
}

LoginScreen::LoginScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginScreen"));
    // makeAuthPage returns the form layout and hands out the column that holds it; the column is
    // needed only for the entrance animation at the end.
    QWidget *column = nullptr;
    QVBoxLayout *form = makeAuthPage(this, &column);

    addAuthHeader(form, QStringLiteral("Welcome back"), QStringLiteral("Sign in to continue to Sorvik ERP"));
    m_email = addEmailField(form);
    m_password = addPasswordField(form, QStringLiteral("Password"), QStringLiteral("passwordField"));

    m_forgot = new QPushButton(QStringLiteral("Forgot Password?"));
    m_forgot->setObjectName(QStringLiteral("forgotPasswordButton"));
    m_forgot->setFlat(true);
    m_forgot->setCursor(Qt::PointingHandCursor);
    theme::setRole(m_forgot, "loginScreenForgot");
    form->addWidget(m_forgot, 0, Qt::AlignRight);

    m_signIn = new BusyButton(QStringLiteral("Sign In"));
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    form->addWidget(m_signIn);
    form->addWidget(makeWordsDivider(QStringLiteral("New to Sorvik ERP?")));

    auto *createAccount
        = makeOutlinedButton(QStringLiteral("Create Account"), QStringLiteral("createAccountButton"));
    form->addWidget(createAccount);
    form->addStretch(1);

    // Enter submits nothing: only the buttons act.
    connect(m_signIn, &QPushButton::clicked, this, [this] { signIn(); });
    connect(m_forgot, &QPushButton::clicked, this, [this] { forgotPassword(); });
    connect(
        createAccount, &QPushButton::clicked, this, [] { Navigator::instance().replace(new SignUpScreen); });

    installFocusRelease(this);
    playEntrance(column);
}

// Create Account stays enabled, so the user can leave while a request runs. The coroutines
// therefore check the screen again after each backend call.
void LoginScreen::showBusy(bool busy)
{
    m_busy = busy;
    m_signIn->setBusy(busy);
    m_forgot->setEnabled(!busy);
}

void LoginScreen::showError(const QString &message)
{
    showSnackBar(this, message, SnackKind::Error, authErrorRed());
}

void LoginScreen::showSuccess(const QString &message)
{
    showSnackBar(this, message, SnackKind::Success, authSuccessGreen());
}

QCoro::Task<> LoginScreen::signIn()
{
    if (m_busy)
        co_return;
    const QString email = m_email->text().trimmed();
    // The reset screen trims the new password as well. Both sides have to cut alike, or a password
    // entered there with a space at its end would no longer match here.
    const QString password = m_password->text().trimmed();
    if (const auto problem = auth_checks::signInProblem(email, password)) {
        showError(*problem);
        co_return;
    }
    showBusy(true);
    QPointer<LoginScreen> self(this);
    bool signedIn = false;
    QString failure = auth_texts::kSignInFailed;
    try {
        auto task = backend::backend().auth().signInWithPassword(email, password);
        co_await task;
        signedIn = true;
    } catch (const std::exception &e) {
        // Signing in writes a session: a disk that refuses it is no wrong password.
        failure = backend::diskProblemOf(e).value_or(auth_texts::kSignInFailed);
        logError(QStringLiteral("Error signing in: "), QString::fromUtf8(e.what()));
    }
    if (!stillShown(self))
        co_return;
    // The busy state is left on after a success, since the form is about to be replaced and must
    // not accept another click.
    if (signedIn) {
        Navigator::instance().replace(new CompanySelectionScreen(false));
        co_return;
    }
    showError(failure);
    showBusy(false);
}

QCoro::Task<> LoginScreen::forgotPassword()
{
    if (m_busy)
        co_return;
    const QString email = m_email->text().trimmed();
    if (const auto problem = auth_checks::forgotPasswordProblem(email)) {
        showError(*problem);
        co_return;
    }
    showBusy(true);
    QPointer<LoginScreen> self(this);
    bool sent = false;
    try {
        auto task = backend::backend().auth().resetPasswordForEmail(email, kResetRedirect);
        co_await task;
        sent = true;
    } catch (const std::exception &e) {
        // The details go to the log only; the user gets one general text, whatever the cause.
        logError(QStringLiteral("Error sending the password reset email: "), QString::fromUtf8(e.what()));
    }
    if (!stillShown(self))
        co_return;
    if (sent) {
        // Say where the link really went: no mail leaves this machine yet.
        const backend::AuthClient &auth = backend::backend().auth();
        const std::optional<QString> folder = auth.resetLinkFolder();
        // Links kept by the server are asked about first and win even if a folder is set.
        // Otherwise a folder is named in the message, written in the platform's own style, so
        // "C:/mail" reads "C:\mail" on Windows. With neither, the message just says that the link
        // was sent.
        if (auth.resetLinksKeptByServer())
            showSuccess(auth_texts::kResetLinkWithServerAdmin);
        else
            showSuccess(folder ? auth_texts::resetLinkWritten(QDir::toNativeSeparators(*folder))
                               : auth_texts::kResetLinkSent);
    } else
        showError(auth_texts::kResetMailFailed);
    // Both outcomes come through here, so the user can ask for another link or go on to sign in.
    showBusy(false);
}

} // namespace sorvik
