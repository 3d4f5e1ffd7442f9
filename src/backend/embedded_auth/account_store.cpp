/*
 * Gives the default behaviour of the account store calls that a concrete store may leave as they
 * are. Password calls refuse with "not_supported", as do asking for a reset link and using a staff
 * link. The two reset link defaults that do work are built from the store's own lookup, token and
 * session calls, so they add no storage of their own.
 */
#include "backend/embedded_auth/account_store.h"

#include "backend/embedded_auth/auth_crypto.h"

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
    // The co_return after the throw makes this a coroutine, so the error is kept in the task and
    // reaches the caller at its co_await. The other refusals here work the same way.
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

QCoro::Task<AddressChange> AccountStore::changeEmailWithPassword(QString, QString, QString, QDateTime)
{
    throw passwordsCheckedByTheProgram();
    co_return AddressChange {};
}

QCoro::Task<std::optional<StoredUser>> AccountStore::addResetLink(
    QString tokenHash, QString email, QDateTime expiresAt, QDateTime now)
{
    const auto user = co_await userByEmail(email);
    if (!user)
        co_return std::nullopt;
    co_await insertResetToken(tokenHash, user->id, expiresAt, now);
    // The password hash is left out, as the caller needs only the id and address.
    co_return StoredUser { user->id, user->email, {} };
}

QCoro::Task<void> AccountStore::askForResetLink(QString)
{
    throw BackendError(QStringLiteral("This account store leaves reset links to the program"),
        QStringLiteral("not_supported"));
    co_return;
}

QCoro::Task<std::optional<QString>> AccountStore::addStaffLink(QString, QString, QString, QString)
{
    co_return std::nullopt;
}

QCoro::Task<StaffLinkUse> AccountStore::useStaffLink(QString, QString)
{
    throw BackendError(QStringLiteral("Staff members use their company by their address here"),
        QStringLiteral("not_supported"));
    co_return StaffLinkUse {};
}

QCoro::Task<ResetLinkUse> AccountStore::useResetLink(
    QString token, QString email, StoredSession session, QDateTime now)
{
    using Outcome = ResetLinkUse::Outcome;
    const QString tokenHash = auth_crypto::tokenDigest(token);
    const auto stored = co_await resetToken(tokenHash);
    if (!stored)
        co_return ResetLinkUse { Outcome::Unknown };
    // Checked before the expiry, so a link both used and expired is reported as used.
    if (stored->used)
        co_return ResetLinkUse { Outcome::Used };
    if (stored->expiresAt <= now)
        co_return ResetLinkUse { Outcome::Expired };
    const auto user = co_await userById(stored->userId);
    // Settled before the token is marked, so a wrong address does not use up the link.
    if (!user || emailKey(user->email) != emailKey(email))
        co_return ResetLinkUse { Outcome::OtherAccount };
    // Another call may use the link while this one waits, so the answer here decides, not the
    // `used` read earlier. Only then may a session start.
    const bool consumed = co_await consumeResetToken(tokenHash, now);
    if (!consumed)
        co_return ResetLinkUse { Outcome::Used };
    // Replaces any account the caller put in the session with the link's own.
    session.userId = user->id;
    co_await insertSession(session, now);
    co_return ResetLinkUse { Outcome::Passed, StoredUser { user->id, user->email, {} } };
}

} // namespace sorvik::backend
