/*
 * Moves the settings screen's data between its in-memory state and the backend. Loading fills a
 * shared state from the company row first and then from each settings table, one request at a
 * time, with each loader wrapped so that its failure does not stop the next. Saving takes its own
 * copy of the state, turns it into one company record and a list of table rows, and hands them
 * over together. A save failure travels to the caller as an exception, which saveFailureText turns
 * into words for the user.
 */
#include "features/settings/settings_store.h"

#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/settings_columns.h"
#include "core/bill_settings_service.h"
#include "core/column_fallback.h"
#include "core/debug_log.h"
#include "core/settings/settings_failure.h"
#include "core/settings/settings_writes.h"
#include "features/settings/settings_columns.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::settings {

using backend::BackendError;
using backend::Record;
using backend::columns::AnySettings;
using backend::columns::Companies;

namespace {

// Awaiting inside the try is what catches a loader's failure, since a coroutine's exception
// surfaces at co_await. BackendError is caught first to log its fuller toString() text.
QCoro::Task<void> safeLoad(QCoro::Task<void> loader)
{
    try {
        co_await loader;
    } catch (const BackendError &e) {
        logError(QStringLiteral("Skipped one settings loader due to error: "), e.toString());
    } catch (const std::exception &e) {
        logError(QStringLiteral("Skipped one settings loader due to error: "), QString::fromUtf8(e.what()));
    }
}

} // namespace

QCoro::Task<void> SettingsStore::loadCompanyInfo(std::shared_ptr<SettingsState> state, QString companyId)
{
    const std::optional<Record> row = co_await backend::backend()
                                          .from(Companies::table)
                                          .select(QStringLiteral("*"))
                                          .eq(Companies::id, companyId)
                                          .maybeSingle();
    // When no row comes back, the profile already in the state is left as it was.
    if (row)
        state->profile = CompanyProfile::fromRow(*row);
}

QCoro::Task<void> SettingsStore::loadSettingsTable(
    std::shared_ptr<SettingsState> state, QString table, QString companyId)
{
    const std::optional<Record> row = co_await backend::backend()
                                          .from(table)
                                          .select(QStringLiteral("*"))
                                          .eq(AnySettings::companyId, companyId)
                                          .maybeSingle();
    if (row)
        readSettingsRow(settingsTable(table), *row, state->tables[table]);
}

QCoro::Task<void> SettingsStore::loadAll(
    std::shared_ptr<SettingsState> state, std::optional<QString> companyId)
{
    if (!companyId)
        co_return;
    try {
        // Each task is awaited before the next is created, so two loaders do not write to the
        // shared state at once.
        QCoro::Task<void> company = safeLoad(loadCompanyInfo(state, *companyId));
        co_await company;
        for (const SettingsTable &table : settingsTables()) {
            QCoro::Task<void> loading = safeLoad(loadSettingsTable(state, table.name, *companyId));
            co_await loading;
        }
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error loading settings: "), QString::fromUtf8(e.what()));
    }
}

QString SettingsStore::updatedAtText(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    QString text = local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    const int ms = local.time().msec();
    // Padding to three digits keeps the fraction's value: 7 ms starts as .007, where an unpadded 7
    // would read as seven tenths.
    if (ms != 0)
        text += QStringLiteral(".%1000").arg(ms, 3, 10, QLatin1Char('0'));
    return text;
}

// The state is taken by value, so edits made while the save is waiting do not reach the rows being
// written. One timestamp is computed up front and shared by all of them.
QCoro::Task<void> SettingsStore::saveAll(
    SettingsState state, std::optional<QString> companyId, QDateTime now, bool writeLogo)
{
    if (!companyId)
        throw SettingsFailure(QStringLiteral("No company selected"));
    const QString company = *companyId;
    const QString updatedAt = updatedAtText(now);

    Record profile = state.profile.record(updatedAt);
    if (!writeLogo)
        profile.remove(Companies::logo);
    QList<SettingsRowWrite> rows;
    // A table without an entry in the state yields a default value here, so it still gets a row in
    // the list.
    for (const SettingsTable &table : settingsTables())
        rows.append(
            { table.name, settingsRecord(table, state.tables.value(table.name), updatedAt, company) });
    auto saving = saveCompanySettings(AppGlobals::session(), company, profile, rows);
    co_await saving;
}

// Rethrowing lets the catch clauses pick the wording by type, so the specific types must stay
// above std::exception. The pointer must not be null, because rethrowing a null one is undefined.
QString saveFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BackendError &e) {
        return QStringLiteral("Database error: ") + e.message() + QLatin1Char('\n') + e.hint();
    } catch (const SettingsFailure &e) {
        return QStringLiteral("Error: Exception: ") + e.message();
    } catch (const ColumnFallbackExhausted &e) {
        return QStringLiteral("Error: Exception: ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Error: unknown failure");
    }
}

} // namespace sorvik::settings
