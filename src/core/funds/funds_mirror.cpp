#include "core/funds/funds_mirror.h"

#include "core/debug_log.h"
#include "core/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace sorvik {

QString FundsMirror::openingCashKey(const QString &companyId)
{
    return QStringLiteral("fund_opening_cash_") + companyId;
}

QString FundsMirror::openingBankKey(const QString &companyId)
{
    return QStringLiteral("fund_opening_bank_") + companyId;
}

QString FundsMirror::entriesKey(const QString &companyId)
{
    return QStringLiteral("fund_entries_") + companyId;
}

FundsMirror::FundsMirror(Preferences &preferences, QString companyId)
    : m_preferences(preferences)
    , m_companyId(std::move(companyId))
{
}

FundsSnapshot FundsMirror::read() const
{
    FundsSnapshot snapshot;
    snapshot.openingCash = m_preferences.getDouble(openingCashKey(m_companyId)).value_or(0);
    snapshot.openingBank = m_preferences.getDouble(openingBankKey(m_companyId)).value_or(0);
    snapshot.entries = readEntries();
    sortNewestFirst(snapshot.entries);
    return snapshot;
}

QList<FundEntry> FundsMirror::readEntries() const
{
    QList<FundEntry> entries;
    const QString text = m_preferences.getString(entriesKey(m_companyId)).value_or(QString());
    if (text.isEmpty())
        return entries;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        logError(QStringLiteral("Fund entries mirror is damaged, reading it as empty: "), error.errorString());
        return entries;
    }
    if (!document.isArray())
        return entries;
    for (const QJsonValue &value : document.array()) {
        if (value.isObject())
            entries.append(value.toObject());
    }
    return entries;
}

void FundsMirror::write(const FundsSnapshot &snapshot)
{
    writeOpenings(snapshot.openingBank, snapshot.openingCash);
    writeEntries(snapshot.entries);
}

void FundsMirror::writeOpenings(double openingBank, double openingCash)
{
    m_preferences.setDouble(openingCashKey(m_companyId), openingCash);
    m_preferences.setDouble(openingBankKey(m_companyId), openingBank);
}

void FundsMirror::writeEntries(const QList<FundEntry> &entries)
{
    QJsonArray array;
    for (const FundEntry &entry : entries)
        array.append(entry);
    m_preferences.setString(entriesKey(m_companyId),
                            QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

void FundsMirror::replaceSourceEntries(const QString &sourceId, const QString &sourceType,
                                       const std::optional<FundEntry> &replacement)
{
    QList<FundEntry> entries = readEntries();
    entries.removeIf([&](const FundEntry &entry) { return isFromSource(entry, sourceId, sourceType); });
    if (replacement)
        entries.prepend(*replacement);
    writeEntries(entries);
}

void FundsMirror::clear()
{
    m_preferences.remove(openingCashKey(m_companyId));
    m_preferences.remove(openingBankKey(m_companyId));
    m_preferences.remove(entriesKey(m_companyId));
}

} // namespace sorvik
