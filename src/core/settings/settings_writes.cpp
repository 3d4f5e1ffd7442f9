/*
 * Saves company settings and logos, and creates, renames and deletes companies, as coroutines over
 * backend transactions. Each of these operations opens its own transaction and commits as its last
 * database step, so an exception on the way saves nothing. Checks that need only the arguments run
 * before the transaction opens; the check on who manages a company reads the database and runs
 * inside it. Settings and logo saves go by the session's edit right, rename and delete by its
 * account.
 */
#include "core/settings/settings_writes.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/schema/company_columns.h"
#include "backend/text_length_check.h"
#include "core/bill_settings_service.h"
#include "core/column_fallback.h"
#include "core/company_scope.h"
#include "core/permission_check.h"
#include "core/permission_names.h"
#include "core/settings/settings_failure.h"

#include <memory>

namespace sorvik::settings {

namespace {

using Companies = backend::columns::Companies;
using CompanyUsers = backend::columns::CompanyUsers;
const QString kCompanyIdColumn = backend::columns::CompanyRows::companyId;

// An update that changes no row did not save: the company is gone.
QCoro::Task<void> updateCompanyRow(backend::Transaction &tx, backend::Record values, QString companyId)
{
    backend::Query query = tx.from(Companies::table);
    // The select makes the update return the rows it changed, which is how a company that no
    // longer exists is noticed.
    query.update(values).eq(Companies::id, companyId).select(Companies::id);
    auto writing = query.execute();
    const backend::Records written = co_await writing;
    if (written.isEmpty())
        throw SettingsFailure(QStringLiteral("The company was not found"));
}

QCoro::Task<void> upsertSettingsRow(backend::Transaction &tx, QString table, backend::Record values)
{
    backend::Query query = tx.from(table);
    // The company id is the conflict key: a company's existing row is updated, and a first save
    // inserts one.
    query.upsert(values, kCompanyIdColumn);
    auto writing = query.execute();
    co_await writing;
}

// The workspace list's rule: the account renames and deletes its own
// companies, and those shared with it (a staff row carrying its e-mail
// address) as "Admin". False for a company that is gone; throws (42501)
// for one the account may not manage.
QCoro::Task<bool> requireWorkspaceManager(
    backend::Transaction &tx, Session session, QString companyId, QString what)
{
    const std::optional<backend::Record> company = co_await tx.from(Companies::table)
                                                       .select(Companies::userId)
                                                       .eq(Companies::id, companyId)
                                                       .maybeSingle();
    // This comes before the account check, so a missing company gives false even for a session
    // without an account.
    if (!company)
        co_return false;
    const QString refusal = noPermissionTo(what);
    if (!session.account)
        throw backend::BackendError(refusal, QStringLiteral("42501"));
    // The company's own account is accepted here, without the second query on staff rows.
    if (company->value(Companies::userId).toString() == session.account->id)
        co_return true;
    // Company, e-mail address and role must all match in one staff row. One hit is enough, hence
    // the limit.
    const backend::Records admin = co_await tx.from(CompanyUsers::table)
                                       .select(CompanyUsers::id)
                                       .eq(CompanyUsers::companyId, companyId)
                                       .eq(CompanyUsers::userEmail, session.account->email)
                                       .eq(CompanyUsers::role, QStringLiteral("Admin"))
                                       .limit(1)
                                       .execute();
    if (admin.isEmpty())
        throw backend::BackendError(refusal, QStringLiteral("42501"));
    co_return true;
}

} // namespace

void requireSettingsAccess(const Session &session)
{
    requireAccess(session, permission::area::settings, permission::action::edit,
        noPermissionTo(QStringLiteral("edit settings")));
}

QCoro::Task<void> saveCompanySettings(
    Session session, QString companyId, backend::Record profile, QList<SettingsRowWrite> rows)
{
    // All checks run before the transaction opens, so a refused save never reaches the database
    // writes. The rows are checked as a whole too: one bad row stops the save before the profile
    // or any other row is written.
    requireSettingsAccess(session);
    backend::refuseLongTexts(Companies::table, profile);
    for (const SettingsRowWrite &row : std::as_const(rows))
        backend::refuseLongTexts(row.table, row.values);
    // Each settings row is written by its company: every one names this one.
    requireSessionCompany(session, companyId);
    for (const SettingsRowWrite &row : std::as_const(rows))
        requireSessionCompanyRow(session, row.values);
    // The transaction rolls back in its destructor when a step throws.
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    // A plain pointer for the callbacks below to copy; tx keeps ownership and has to outlive every
    // write awaited here.
    backend::Transaction *writer = tx.get();

    // The values are a parameter, not a capture, so the fallback helper chooses what each attempt
    // writes, while the company stays fixed.
    const WriteAttempt updateCompany = [writer, companyId](backend::Record values) {
        return updateCompanyRow(*writer, values, companyId);
    };
    auto companyWrite
        = writeWithColumnFallback(profile, kCompanyFallbackLimit, updateCompany, Companies::table);
    co_await companyWrite;

    // The rows are written one after another on the same transaction, after the company. A failure
    // in the second row therefore also undoes the profile and the first row.
    for (const SettingsRowWrite &row : rows) {
        const QString table = row.table;
        const WriteAttempt upsert
            = [writer, table](backend::Record values) { return upsertSettingsRow(*writer, table, values); };
        auto tableWrite = writeWithColumnFallback(row.values, kSettingsFallbackLimit, upsert, table);
        co_await tableWrite;
    }
    co_await tx->commit();
    // Cleared only after the commit: done earlier, a read in between could fill the cache again
    // with the old settings. A failed save leaves the cache as it was.
    BillSettingsService::clearCache();
}

QCoro::Task<void> saveLogoAddress(Session session, QString companyId, QString address)
{
    requireSettingsAccess(session);
    backend::refuseLongTexts(Companies::table, { { Companies::logo, address } });
    requireSessionCompany(session, companyId);
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    // Only the logo column is sent, so the rest of the company's profile stays untouched. A
    // company that is gone throws before the commit.
    auto writing = updateCompanyRow(*tx, { { Companies::logo, address } }, companyId);
    co_await writing;
    co_await tx->commit();
}

QCoro::Task<bool> createCompany(std::optional<QString> userId, QString name, QString category)
{
    backend::refuseLongTexts(
        Companies::table, { { Companies::companyName, name }, { Companies::businessCategory, category } });
    const QString trimmed = name.trimmed();
    // A name of nothing but spaces is reported by false, not by an exception, and no transaction
    // is opened. Otherwise the trimmed name is stored: "  Acme " becomes "Acme".
    if (trimmed.isEmpty())
        co_return false;
    // Without a user the column is written as an explicit null.
    const backend::Record row { { Companies::userId,
                                    userId ? QJsonValue(*userId) : QJsonValue(QJsonValue::Null) },
        { Companies::companyName, trimmed }, { Companies::businessCategory, category } };
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    backend::Query query = tx->from(Companies::table);
    query.insert(row).select(Companies::id);
    auto inserting = query.execute();
    const backend::Records written = co_await inserting;
    // An insert that returns no row counts as failed and throws ahead of the commit.
    if (written.isEmpty())
        throw backend::BackendError(QStringLiteral("The workspace was not created."));
    co_await tx->commit();
    co_return true;
}

QCoro::Task<void> renameCompany(Session session, QString companyId, QString newName)
{
    backend::refuseLongTexts(Companies::table, { { Companies::companyName, newName } });
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    auto checking = requireWorkspaceManager(*tx, session, companyId, QStringLiteral("rename this workspace"));
    // For a rename a missing company is an error, while deleteCompany simply returns.
    if (!co_await checking)
        throw backend::BackendError(QStringLiteral("The workspace no longer exists."));
    backend::Query query = tx->from(Companies::table);
    query.update({ { Companies::companyName, newName } }).eq(Companies::id, companyId).select(Companies::id);
    auto updating = query.execute();
    const backend::Records written = co_await updating;
    // The row can still be missed after the check has passed, so the update's own result is tested
    // as well.
    if (written.isEmpty())
        throw backend::BackendError(QStringLiteral("The workspace no longer exists."));
    co_await tx->commit();
}

QCoro::Task<void> deleteCompany(Session session, QString companyId)
{
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    // A company already gone is no error.
    auto checking = requireWorkspaceManager(*tx, session, companyId, QStringLiteral("delete this workspace"));
    // Returning here skips the commit; nothing has been written yet, so there is nothing to lose.
    if (!co_await checking)
        co_return;
    backend::Query query = tx->from(Companies::table);
    // No rows are asked back, so a delete that finds none ends like one that removed the company.
    query.remove().eq(Companies::id, companyId);
    auto deleting = query.execute();
    co_await deleting;
    co_await tx->commit();
}

} // namespace sorvik::settings
