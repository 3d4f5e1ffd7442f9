#pragma once

#include "features/settings/settings_state.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace sorvik::settings {

// Loading and saving the company row and the six settings rows, without a
// window.
class SettingsStore
{
public:
    SettingsStore() = delete;

    // Runs the seven loaders one after another into `state`; a loader that
    // fails is logged and skipped. Without a company nothing is read.
    static QCoro::Task<void> loadAll(std::shared_ptr<SettingsState> state, std::optional<QString> companyId);

    static QCoro::Task<void> loadCompanyInfo(std::shared_ptr<SettingsState> state, QString companyId);
    static QCoro::Task<void> loadSettingsTable(
        std::shared_ptr<SettingsState> state, QString table, QString companyId);

    // The company row, then the six settings rows in order, in one
    // transaction; then the bill settings copy is emptied so the next
    // invoice reads the new row. Throws at the first failure (nothing of
    // the save stays written): BackendError for a refusal,
    // SettingsFailure for no company, ColumnFallbackExhausted for a row the
    // fallback could not write.
    // Without `writeLogo` the company row keeps its logo: an upload running
    // meanwhile writes its own address, which an older one must not replace.
    static QCoro::Task<void> saveAll(
        SettingsState state, std::optional<QString> companyId, QDateTime now, bool writeLogo = true);

    // Local time as ISO text without a zone; fraction digits only when not zero.
    static QString updatedAtText(const QDateTime &now);
};

// What a failed save shows: "Database error: <message>\n<hint>" for a
// refusal, "Error: Exception: <message>" for a failure of our own, else
// "Error: <text>".
QString saveFailureText(std::exception_ptr failure);

} // namespace sorvik::settings
