#include "backend/embedded_auth/account_store.h"

namespace sorvik::backend {

namespace {

// Only a store that says checksPasswords() is asked these.
BackendError passwordsCheckedByTheProgram()
{
    return BackendError(QStringLiteral("This account store leaves password checks to the program"),
        QStringLiteral("not_supported"));
}

} // namespace

QCoro::Task<bool> AccountStore::insertUserWithPassword(
    StoredUser, QString, std::optional<StoredSession>, QDateTime)
{
    throw passwordsCheckedByTheProgram();
    co_return false;
}

QCoro::Task<PasswordCheck> AccountStore::checkPassword(
    QString, QString, std::optional<StoredSession>, QDateTime)
{
    throw passwordsCheckedByTheProgram();
    co_return PasswordCheck {};
}

QCoro::Task<std::optional<StoredUser>> AccountStore::moveLegacyPassword(
    QString, QByteArray, QString, std::optional<StoredSession>, QDateTime)
{
    throw passwordsCheckedByTheProgram();
    co_return std::nullopt;
}

QCoro::Task<bool> AccountStore::setPassword(QString, QString, QDateTime)
{
    throw passwordsCheckedByTheProgram();
    co_return false;
}

} // namespace sorvik::backend
