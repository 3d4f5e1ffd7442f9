#include "features/sales/invoice/customer_picker_logic.h"

#include "backend/schema/party_columns.h"

#include "core/records/record_fields.h"
#include "features/sales/common/sale_item_row.h"

namespace sorvik::sales {

QList<QJsonObject> filterCustomers(const QList<QJsonObject> &customers, const QString &typed)
{
    QList<QJsonObject> matches;
    if (typed.isEmpty())
        return matches;
    const QString needle = typed.toLower();
    for (const QJsonObject &c : customers) {
        if (customerMatches(c, needle))
            matches.append(c);
    }
    return matches;
}

std::optional<records::Party> choiceShownAs(const std::optional<records::Party> &chosen, const QString &shown)
{
    if (!chosen || chosen->partyName != shown)
        return std::nullopt;
    return chosen;
}

QJsonObject draftCustomer(const records::Party &customer)
{
    QJsonObject row { { QStringLiteral("id"), customer.id } };
    if (!customer.partyName.isEmpty())
        row.insert(backend::columns::Parties::partyName, customer.partyName);
    return row;
}

bool customerMatches(const QJsonObject &customer, const QString &typedLower)
{
    if (typedLower.isEmpty())
        return false;
    return customerSearchText(customer).contains(typedLower);
}

QString customerSearchText(const QJsonObject &customer)
{
    return records::optionalText(customer.value(backend::columns::Parties::partyName))
        .value_or(QString())
        .toLower();
}

BalanceChip customerBalanceChip(const QJsonObject &customer)
{
    // Read to the paisa, so a stored remainder below one paisa is no balance.
    const Money balance = records::moneyField(customer, backend::columns::Parties::balance);
    return { balances::pickerBalanceText(balance), balances::balanceTone(balance) };
}

} // namespace sorvik::sales
