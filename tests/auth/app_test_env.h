#pragma once

#include "app/main_window.h"
#include "app/startup_gate.h"
#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "core/preferences.h"
#include "core/preferences_session_store.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/snack_bar.h"
#include "support/backend_drain.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace sorvik::test {

// The program as main() puts it together, on a temporary data folder: real
// preferences file, embedded accounts (cheapest Argon2id cost), and the root
// application once start() is called.
struct AppTestEnv
{
    QTemporaryDir dir;
    QDateTime clock = QDateTime::currentDateTimeUtc();
    std::shared_ptr<Preferences> preferences;
    backend::EmbeddedAuth *auth = nullptr;
    std::shared_ptr<backend::embedded::EmbeddedBackend> embedded;
    std::unique_ptr<MainWindow> app;

    AppTestEnv() { openBackend(); }
    ~AppTestEnv() { closeBackend(); }

    // What the screens started on the backend (the home screen's refresh of
    // the funds copy among it) ends before the window and the backend go: a
    // read still queued then would never answer the code awaiting it.
    void closeBackend()
    {
        if (embedded)
            finishBackendWork(*embedded);
        app.reset();
        if (embedded)
            finishBackendWork(*embedded);
        backend::setBackend(nullptr);
        embedded.reset();
    }

    // A new client on the same folder, as at the next start of the program.
    void openBackend()
    {
        closeBackend();
        preferences
            = std::make_shared<Preferences>(QDir(dir.path()).filePath(QStringLiteral("preferences.json")));
        Preferences::setInstance(preferences);
        backend::EmbeddedAuthOptions options;
        options.dataDir = dir.path();
        options.hashCost = backend::auth_crypto::PasswordHashCost::minimum();
        options.clock = [this] { return clock; };
        auto client = std::make_unique<backend::EmbeddedAuth>(
            options, std::make_shared<PreferencesSessionStore>(*preferences));
        auth = client.get();
        embedded = backend::embedded::openEmbeddedBackend(dir.path());
        embedded->setAuth(std::move(client));
        backend::setBackend(embedded);
    }

    void start(int gateMs = 0)
    {
        app = std::make_unique<MainWindow>(MainWindowOptions { gateMs });
        app->resize(1280, 720);
        app->show();
    }

    // The screen the user sees: the top route, or what the gate shows.
    QWidget *shownScreen() const
    {
        QWidget *top = app->navigator().topScreen();
        if (auto *gate = qobject_cast<StartupGate *>(top))
            return gate->currentScreen() ? gate->currentScreen() : gate;
        return top;
    }
    QString shownName() const
    {
        QWidget *w = shownScreen();
        return w ? w->objectName() : QString();
    }
    QStringList snacks() const { return shownSnackBarTexts(app.get()); }

    template <typename T = QWidget> T *find(const QString &objectName) const
    {
        return shownScreen()->findChild<T *>(objectName);
    }
    void type(const QString &field, const QString &text) const { find<QLineEdit>(field)->setText(text); }
    void click(const QString &button) const { find<QPushButton>(button)->click(); }
};

} // namespace sorvik::test
