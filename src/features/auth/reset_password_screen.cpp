/*
 * Takes a new password twice, checks the entries, sends the password to the backend and moves on
 * to the login screen after a short pause. A failed check or update leaves the form in place with
 * a message. The back button leaves without changing anything, by closing the route that holds the
 * screen. Nothing here looks up an account: the update applies to the session the backend already
 * has.
 */
#include "features/auth/reset_password_screen.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "features/auth/auth_form_checks.h"
#include "features/auth/auth_form_widgets.h"
#include "features/auth/auth_texts.h"
#include "features/auth/login_screen.h"
#include "features/auth/title_bar.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace sorvik {

ResetPasswordScreen::ResetPasswordScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ResetPasswordScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QToolButton *back = nullptr;
    outer->addWidget(makeTitleBar(QStringLiteral("Reset Password"), &back));

    auto *body = new QWidget;
    outer->addWidget(body, 1);
    QWidget *column = nullptr;
    QVBoxLayout *form = makeAuthPage(body, &column);

    auto *heading = new QLabel(QStringLiteral("Enter your new password"));
    theme::setRole(heading, "resetPasswordScreenHeading");
    auto *line = new QLabel(QStringLiteral("Choose a strong password for your account"));
    theme::setRole(line, "mutedBody");
    form->addWidget(heading);
    form->addWidget(line);
    form->addSpacing(12);

    m_password = addPasswordField(form, QStringLiteral("New Password"), QStringLiteral("newPasswordField"));
    m_confirmation
        = addPasswordField(form, QStringLiteral("Confirm Password"), QStringLiteral("confirmPasswordField"));
    form->addSpacing(8);
    m_update = new BusyButton(QStringLiteral("Update Password"));
    m_update->setObjectName(QStringLiteral("updatePasswordButton"));
    form->addWidget(m_update);
    form->addStretch(1);

    connect(back, &QToolButton::clicked, this, &ResetPasswordScreen::goBack);
    connect(m_update, &QPushButton::clicked, this, [this] { updatePassword(); });
    installFocusRelease(this);
}

void ResetPasswordScreen::goBack()
{
    // The screen may stand inside the start-up gate; close the route that
    // holds it. As the only route it stays.
    QWidget *route = this;
    Navigator &nav = Navigator::instance();
    // Climbs until the parent is the navigator's stack. For a screen inside a gate inside the
    // stack, route moves from the screen to the gate and stops there, so the gate is popped as a
    // whole.
    while (route->parentWidget() && route->parentWidget() != nav.stack())
        route = route->parentWidget();
    // The climb can also end at a window without a parent; the screen is then not in the stack and
    // there is nothing to pop.
    if (route->parentWidget() == nav.stack())
        nav.pop(route);
}

void ResetPasswordScreen::showBusy(bool busy)
{
    m_busy = busy;
    m_update->setBusy(busy);
}

void ResetPasswordScreen::showError(const QString &message)
{
    showSnackBar(this, message, SnackKind::Error, authErrorRed());
}

void ResetPasswordScreen::showSuccess(const QString &message)
{
    showSnackBar(this, message, SnackKind::Success, authSuccessGreen());
}

QCoro::Task<> ResetPasswordScreen::updatePassword()
{
    if (m_busy)
        co_return;
    // Trimmed in the same way as the password on the login screen, so that what is stored here can
    // be entered there.
    const QString password = m_password->text().trimmed();
    if (const auto problem = auth_checks::resetPasswordProblem(m_password->text(), m_confirmation->text())) {
        showError(*problem);
        co_return;
    }
    showBusy(true);
    QPointer<ResetPasswordScreen> self(this);
    bool updated = false;
    QString failure = auth_texts::kPasswordUpdateFailed;
    try {
        // The first argument is left empty; the password is the only new value passed on.
        auto task = backend::backend().auth().updateUser(std::nullopt, password);
        co_await task;
        updated = true;
    } catch (const std::exception &e) {
        // A disk problem has its own text, so the user is not told merely that the update failed
        // when the cause is local storage.
        failure = backend::diskProblemOf(e).value_or(auth_texts::kPasswordUpdateFailed);
        logError(QStringLiteral("Error updating the password: "), QString::fromUtf8(e.what()));
    }
    if (!stillShown(self))
        co_return;
    // Comes after the check above because it touches the button, which is destroyed together with
    // the screen.
    showBusy(false);
    if (!updated) {
        showError(failure);
        co_return;
    }
    showSuccess(auth_texts::kPasswordUpdated);
    // The session stays signed in; the hand-over happens only while this
    // screen is still shown.
    const int wait = m_handOverMs;
    // The user can go back during this pause, so the screen is checked once more afterwards.
    // Without that, the login screen would replace whatever the user had moved on to.
    co_await QCoro::sleepFor(std::chrono::milliseconds(wait));
    // The account exists and has its new password: sign-in, not sign-up.
    if (stillShown(self))
        Navigator::instance().replace(new LoginScreen);
}

} // namespace sorvik
