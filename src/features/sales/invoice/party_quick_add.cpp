/*
 * Turns the quick-add inputs into a stored party. openingBalance reads and signs the typed amount,
 * and its result has to be checked before insert, which takes a finished Money and not text.
 * insert then writes one row, and successText words the result for the user.
 */
#include "features/sales/invoice/party_quick_add.h"

#include "backend/schema/party_columns.h"
#include "core/parties/party_writes.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::sales {

MoneyReading PartyQuickAdd::openingBalance(const QString &partyType, const QString &balanceText)
{
    NumberField field;
    field.name = QStringLiteral("Opening Balance");
    field.minimum = Decimal::fromInt(-1000000000);
    field.whenEmpty = Decimal();
    field.maxDecimals = 2; // money: a third decimal is refused, as on every money field
    const MoneyReading typed = readMoney(balanceText, field);
    // A failed reading goes back unchanged, so its message reaches the caller and value is
    // dereferenced only when there is one.
    if (!typed.ok())
        return typed;
    const Money amount = *typed.value;
    // For a supplier both 500 and -500 give -500; for any other type -500 stays -500.
    return MoneyReading { partyType == QLatin1String("Supplier") ? -amount.abs() : amount, QString() };
}

QString PartyQuickAdd::successText(const QString &partyType, const QString &name)
{
    return partyType + QStringLiteral(" \"") + name + QStringLiteral("\" added & selected!");
}

QCoro::Task<records::Party> PartyQuickAdd::insert(
    std::optional<QString> companyId, QString name, QString partyType, Money balance)
{
    // Without a company the column is still sent, as an explicit JSON null.
    const backend::Record row {
        { backend::columns::Parties::companyId,
            companyId ? QJsonValue(*companyId) : QJsonValue(QJsonValue::Null) },
        { backend::columns::Parties::partyName, name },
        { backend::columns::Parties::partyType, partyType },
        { backend::columns::Parties::balance, balance.toStored() },
    };
    auto adding = parties::addParty(AppGlobals::session(), row);
    co_return co_await adding;
}

} // namespace sorvik::sales
