#pragma once

#include "core/session.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <optional>

// Session values of this process: which company is open, who works in it and
// with which permissions. Written only by company selection, PIN sign-in and
// the main window's sign-out and switch actions; read on the UI thread.
class AppGlobals
{
public:
    AppGlobals() = delete;

    static inline std::optional<QString> currentCompanyId;
    static inline std::optional<QString> currentCompanyName;
    static inline std::optional<QString> currentUserRole;
    // None means owner mode: every permission test passes.
    static inline std::optional<QString> activeStaffId;
    static inline QString currentBusinessCategory = QStringLiteral("General");
    // area -> { action -> bool }; changes together with activeStaffId.
    static inline QJsonObject activeStaffPermissions;

    // The company and staff member as a value, for the core owners a screen
    // calls: core reads none of these globals itself.
    static sorvik::Session session();

    // "Switch Company": forgets the company and its name.
    static void clearCompany();
    // "Switch User" and owner mode: forgets the staff member and permissions.
    static void clearStaff();

    // An expiry as "MM/YY". A date-time (or date) gives its own month and
    // year; a text is trimmed and read as an ISO-8601 date-time (a zone
    // designator gives that zone's calendar fields, none gives local time);
    // a text that is no date comes back unchanged; no value or blank text
    // gives `ifNull`.
    static QString batchExpiryMmYy(const QVariant &value, const QString &ifNull = QStringLiteral("-"));
};

namespace sorvik {
using ::AppGlobals;
}
