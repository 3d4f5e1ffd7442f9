#pragma once

#include "backend/query.h"
#include "core/session.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The owner of writes to a company's profile and its settings rows (one row
// per company in each settings table, keyed by `company_id`). Each call is
// one transaction: a failure at any row leaves every row as it was. A
// database older than the program drops the columns it does not know yet
// (column_fallback.h) up to a limit per row; beyond it the row was not
// written and the whole save fails with ColumnFallbackExhausted. A company
// that is gone is a SettingsFailure. The company's own writes (profile,
// settings rows, logo, reset) ask the staff member's settings "edit" right
// first and refuse without it (42501).
namespace sorvik::settings {

// Throws "You don't have permission to edit settings." (42501) unless the
// staff member may edit settings.
void requireSettingsAccess(const Session &session);

// How many refused columns a write may drop: the company row 12, a settings
// row 8.
inline constexpr int kCompanyFallbackLimit = 12;
inline constexpr int kSettingsFallbackLimit = 8;

// One settings table's row of the company, as the save writes it.
struct SettingsRowWrite
{
    QString table;
    backend::Record values;
};

// Writes `profile` to the company's row, then each settings row in order
// (inserted or replaced by `company_id`), then empties the bill settings
// copy so the next invoice reads the new row.
QCoro::Task<void> saveCompanySettings(
    Session session, QString companyId, backend::Record profile, QList<SettingsRowWrite> rows);

// Points `companies.logo` at the address (that column alone).
QCoro::Task<void> saveLogoAddress(Session session, QString companyId, QString address);

// The workspace list's writes of a company: a new one owned by `userId`
// (a name that is empty after trimming writes nothing and gives false), a
// new name, and the delete, which takes every row of the company with it.
// The rename and the delete hold the list's rule for the session's account:
// its own companies, and those shared with it as "Admin"; any other is
// refused (42501). A company already gone is no error for the delete.
QCoro::Task<bool> createCompany(std::optional<QString> userId, QString name, QString category);
QCoro::Task<void> renameCompany(Session session, QString companyId, QString newName);
QCoro::Task<void> deleteCompany(Session session, QString companyId);

} // namespace sorvik::settings
