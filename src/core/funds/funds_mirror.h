#pragma once

#include "core/funds/funds_snapshot.h"

#include <QString>

namespace sorvik {

class Preferences;

// This machine's copy of a company's funds in the preferences store, so the
// figures survive without the backend and can be sent up when it has none.
class FundsMirror
{
public:
    static QString openingCashKey(const QString &companyId);
    static QString openingBankKey(const QString &companyId);
    static QString entriesKey(const QString &companyId);

    FundsMirror(Preferences &preferences, QString companyId);

    // Missing openings read as 0; a damaged entries text reads as no entries.
    FundsSnapshot read() const;
    QList<FundEntry> readEntries() const;

    void write(const FundsSnapshot &snapshot);
    void writeOpenings(double openingBank, double openingCash);
    void writeEntries(const QList<FundEntry> &entries);

    // Drops every entry of that source record and puts `replacement` first, if any.
    void replaceSourceEntries(const QString &sourceId, const QString &sourceType,
                              const std::optional<FundEntry> &replacement);

    // Removes everything kept for the company.
    void clear();

private:
    Preferences &m_preferences;
    QString m_companyId;
};

} // namespace sorvik
