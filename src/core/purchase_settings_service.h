#pragma once

#include "core/documents/document_numbers.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik {

// A company's purchase settings and the proposed number of its next
// purchase bill; none (no company chosen) reads as the defaults. Keeps no
// copy: every call reads the backend again.
class PurchaseSettingsService
{
public:
    PurchaseSettingsService() = delete;

    // The company's `purchase_settings` row as stored (callers apply the
    // defaults key by key), else the defaults. Never fails.
    static QCoro::Task<QJsonObject> loadSettings(std::optional<QString> companyId);

    // "<prefix>-<n>": one more than the highest n of the company's bills
    // numbered "<prefix>-<n>", never below the start number; "" when
    // automatic numbering is off. Never fails: a failed read gives the
    // prefix and the last six digits of the time in ms.
    static QCoro::Task<QString> generatePurchaseNumber(std::optional<QString> companyId);
    // The same with its prefix, as the save needs it to move a proposal left
    // as it was on to the next free number; nothing when numbering is off.
    static QCoro::Task<std::optional<documents::ProposedNumber>> proposePurchaseNumber(
        std::optional<QString> companyId);

    static QJsonObject defaultSettings();

    // The number a new bill shows until the proposal arrives: "PO-" and the
    // last six digits of the time in ms.
    static QString provisionalNumber();
};

} // namespace sorvik
