/*
 * Builds a plain screen with a title bar, the signed-in address and a button that ends the
 * session. The address is read once, while the constructor runs, and does not follow a later
 * change of account. A click on the button starts a coroutine that signs out through the backend
 * and then puts the login screen in place of this one.
 */
#include "features/auth/company_selection_placeholder.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "core/debug_log.h"
#include "features/auth/login_screen.h"
#include "features/auth/title_bar.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

CompanySelectionPlaceholder::CompanySelectionPlaceholder(bool manualSelection, QWidget *parent)
    : QWidget(parent)
    , m_manualSelection(manualSelection)
{
    setObjectName(QStringLiteral("CompanySelectionScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeTitleBar(QStringLiteral("Manage Workspaces")));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 24);
    // hasBackend() is asked first, so backend() is not called when there is none. A missing user
    // and an empty address both end as "Unknown User".
    const auto user = backend::hasBackend() ? backend::backend().auth().currentUser() : std::nullopt;
    auto *signedInAs = new QLabel(QStringLiteral("Signed in as:"));
    signedInAs->setStyleSheet(QStringLiteral("color: #757575;"));
    auto *email = new QLabel(user && !user->email.isEmpty() ? user->email : QStringLiteral("Unknown User"));
    email->setObjectName(QStringLiteral("signedInEmail"));
    email->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto *logout = new QPushButton(QStringLiteral("Logout"));
    logout->setObjectName(QStringLiteral("logoutButton"));
    connect(logout, &QPushButton::clicked, this, [this] { _logout(); });
    body->addWidget(signedInAs);
    body->addWidget(email);
    body->addSpacing(12);
    body->addWidget(logout, 0, Qt::AlignLeft);
    body->addStretch(1);
    layout->addLayout(body, 1);
}

QCoro::Task<> CompanySelectionPlaceholder::_logout()
{
    // The screen can be destroyed while the sign-out is awaited; the guarded pointer then turns
    // null, where a plain this would dangle.
    QPointer<QWidget> self(this);
    try {
        auto task = backend::backend().auth().signOut();
        co_await task;
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error signing out: "), QString::fromUtf8(e.what()));
    }
    if (stillShown(self))
        Navigator::instance().replace(new LoginScreen);
}

} // namespace sorvik
