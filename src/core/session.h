#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sorvik {

// The account signed in on this machine.
struct SessionAccount
{
    QString id;
    QString email;
};

// Who works in which company: what a core owner is handed by its caller
// with each call, so core reads no state of the window. The desktop keeps
// the session (AppGlobals) and passes its value along.
struct Session
{
    std::optional<QString> companyId;
    // None: the owner, who holds every right.
    std::optional<QString> staffId;
    // The staff member's rights: area -> { action -> bool }.
    QJsonObject staffPermissions;
    // The account, where an owner needs it: the workspace list's rename
    // and delete hold its rule on which companies the account manages.
    std::optional<SessionAccount> account = std::nullopt;

    // True for the owner; for a staff member only when the map holds the
    // area as a map whose action is the boolean true (the text "true" or
    // the number 1 do not count).
    bool allows(const QString &area, const QString &action) const;
};

} // namespace sorvik
