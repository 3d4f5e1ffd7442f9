#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include "core/documents/document_numbers.h"

#include <functional>
#include <optional>

namespace sorvik {

// A company's bill settings and the proposed number of its next sales
// invoice; none (no company chosen) reads as the defaults. Keeps one copy of the settings row for five
// minutes, valid only for the company it was read for; the settings screen empties it after a successful save
// (clearCache()).
class BillSettingsService
{
public:
    BillSettingsService() = delete;

    // The copy: all three set together and emptied together.
    static std::optional<QJsonObject> cachedSettings;
    static std::optional<QDateTime> cachedAt;
    static std::optional<QString> cachedCompanyId;

    static void clearCache();

    // The copy while valid, else the company's row, else the defaults. Never fails.
    static QCoro::Task<QJsonObject> loadSettings(std::optional<QString> companyId);

    // "<prefix>-<n>", or "" when automatic numbering is off. Never fails.
    static QCoro::Task<QString> generateBillNumber(std::optional<QString> companyId);
    // The same with its prefix, which the save needs to move it on; none
    // when automatic numbering is off. Never fails.
    static QCoro::Task<std::optional<documents::ProposedNumber>> proposeBillNumber(
        std::optional<QString> companyId);

    static QJsonObject getDefaultSettings();

    // Tests move time; the program uses the wall clock.
    static void setClock(std::function<QDateTime()> now);

private:
    static QDateTime now();
};

} // namespace sorvik
