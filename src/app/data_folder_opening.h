#pragma once

#include "backend/backend_error.h"

#include <QString>

#include <functional>

#include <memory>
#include <optional>

class QMessageBox;

namespace sorvik {

class SplashView;

namespace backend {
class BackendClient;
}

// The data folder opened for this run: the preferences store installed, the
// database checked and opened, the account service attached. On failure
// nothing in the folder was written and `failure` says why.
struct OpenedDataFolder
{
    std::shared_ptr<backend::BackendClient> client;
    std::optional<backend::BackendError> failure;
    QString databasePath;
};

// What happens when the whole-file check, left running by the opening,
// finds damage after the program started.
using DatabaseDamageHandler
    = std::function<void(const QString &databasePath, const backend::BackendError &failure)>;

// Closes the program's windows, shows databaseErrorWindow and ends the
// program with exit code 1.
void showDamagedDatabase(const QString &databasePath, const backend::BackendError &failure);

// A database from an earlier release is upgraded first, off the window's
// thread, its steps shown on `upgradeWindow` when there is one.
OpenedDataFolder openDataFolder(const QString &dataDir, DatabaseDamageHandler onDamage = showDamagedDatabase,
    SplashView *upgradeWindow = nullptr);

// The same for a shop's shared server: the preferences and the sign-in
// accounts stay in the data folder, the business data live on the server.
// Connecting gives up after the connect timeout with the host in `failure`.
OpenedDataFolder openServer(const QString &dataDir, const QString &serverAddress);

// The plain window shown instead of the program when the database cannot be
// used: it names the file and says that nothing was changed.
std::unique_ptr<QMessageBox> databaseErrorWindow(
    const QString &databasePath, const backend::BackendError &failure);

// The plain window shown instead of the program when the data folder itself
// cannot be used (a full disk, a read-only folder, a folder that cannot be
// made, another program that holds it and does not answer).
std::unique_ptr<QMessageBox> dataFolderErrorWindow(const QString &folder, const QString &problem);

// The plain window shown instead of the program when another copy holds the
// data folder but does not answer (stopped, hung, or still busy starting).
std::unique_ptr<QMessageBox> notRespondingWindow(const QString &folder);

} // namespace sorvik
