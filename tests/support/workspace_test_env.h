/*
 * Builds and tears down the surroundings for tests that drive screens in a real window. The
 * constructor puts the fake account service into the backend and resets the session values before
 * it creates the window and registers the routes. Tests then seed rows through the helpers and
 * inspect the top screen, overlays and snack bars. The session values are static, so two
 * environments alive at once would overwrite each other's.
 */
#pragma once

#include "app/app_routes.h"
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/preferences.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "support/await.h"
#include "support/backend_drain.h"
#include "support/fake_auth_client.h"
#include "support/test_backend.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QTest>
#include <QWidget>

#include <memory>

namespace sorvik::test {

// A fresh installation for one test: the embedded backend on a temporary
// folder with the real schema and a test account service, preferences in the
// same folder, clean session values, and a main window with its navigator.
struct WorkspaceEnv
{
    // Declared first and so destroyed last: the backend outlives the window and the raw pointers
    // below.
    TestBackend installed { TestBackend::Prefs::InFolder };
    backend::BackendClient *backend = installed.client().get();
    FakeAuthClient *auth = nullptr; // owned by the backend
    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;

    explicit WorkspaceEnv(int width = 1280)
    {
        auto fake = std::make_unique<FakeAuthClient>();
        // Taken before the move, which leaves `fake` null; tests keep reaching the service through
        // this pointer.
        auth = fake.get();
        installed.client()->setAuth(std::move(fake));
        resetGlobals();
        window = std::make_unique<QWidget>();
        window->resize(width, 720);
        navigator = new Navigator(window.get());
        routes::registerScreenRoutes(navigator->routes());
        window->show();
    }

    ~WorkspaceEnv()
    {
        // The screens go first, so that they start no further loads while the backend is drained.
        window.reset();
        // Loads started by the closed screens (the dashboard's figures) finish
        // against this backend before it goes.
        finishBackendWork(*installed.client());
        // Objects released with deleteLater() wait for an event loop that may not run again in
        // this test, so their deletion is forced here, while the backend still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetGlobals();
    }

    static void resetGlobals()
    {
        AppGlobals::clearCompany();
        AppGlobals::clearStaff();
        AppGlobals::currentUserRole.reset();
        // Matches the default category of addCompany().
        AppGlobals::currentBusinessCategory = QStringLiteral("General");
    }

    QString insert(const QString &table, const backend::Record &row) const
    {
        return installed.insert(table, row);
    }
    backend::Records rows(const QString &table, const QString &column, const QString &value) const
    {
        return installed.rows(table, column, value);
    }

    QString addCompany(
        const QString &ownerId, const QString &name, const QString &category = QStringLiteral("General"))
    {
        return insert(QStringLiteral("companies"),
            { { QStringLiteral("user_id"), ownerId }, { QStringLiteral("company_name"), name },
                { QStringLiteral("business_category"), category } });
    }

    QString addStaff(const QString &companyId, const QString &role, const QString &email = QString())
    {
        // The name derives from the role: "Cashier" is stored as "Cashier person".
        backend::Record row { { QStringLiteral("company_id"), companyId }, { QStringLiteral("role"), role },
            { QStringLiteral("name"), role + QStringLiteral(" person") } };
        // Without an address the column is left out of the row rather than stored as an empty
        // string.
        if (!email.isEmpty())
            row.insert(QStringLiteral("user_email"), email);
        return insert(QStringLiteral("company_users"), row);
    }

    QWidget *top() const { return navigator->topScreen(); }

    // Returns the first match in the navigator's order, testing each overlay itself before its
    // descendants, or null when none fits.
    template <typename T> T *openOverlay() const
    {
        const QList<QWidget *> overlays = navigator->openOverlays();
        for (QWidget *overlay : overlays) {
            if (auto *typed = qobject_cast<T *>(overlay))
                return typed;
            if (auto *inner = overlay->findChild<T *>())
                return inner;
        }
        return nullptr;
    }

    QStringList snackTexts() const { return shownSnackBarTexts(window.get()); }
};

// The button with this objectName under `parent`.
inline QAbstractButton *button(QWidget *parent, const QString &objectName)
{
    // A null parent gives null, so a lookup such as top() can be passed in unchecked; the result
    // still needs a check.
    return parent ? parent->findChild<QAbstractButton *>(objectName) : nullptr;
}

} // namespace sorvik::test
