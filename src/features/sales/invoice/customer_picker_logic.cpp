/*
 * Decides which customers a typed text finds and whether a choice still stands, without touching
 * widgets or models.
 */
#include "features/sales/invoice/customer_picker_logic.h"

namespace sorvik::sales {

QList<records::Party> filterCustomers(const QList<records::Party> &customers, const QString &typed)
{
    QList<records::Party> matches;
    if (typed.isEmpty())
        return matches;
    const QString needle = typed.toLower();
    for (const records::Party &c : customers) {
        if (customerMatches(c, needle))
            matches.append(c);
    }
    return matches;
}

// The comparison is exact, case included: with "Cash" chosen, a field showing "cash" gives no
// customer.
std::optional<records::Party> choiceShownAs(const std::optional<records::Party> &chosen, const QString &shown)
{
    if (!chosen || chosen->partyName != shown)
        return std::nullopt;
    return chosen;
}

// The caller must pass lower-case text: "CA" would not be found in "cash".
bool customerMatches(const records::Party &customer, const QString &typedLower)
{
    if (typedLower.isEmpty())
        return false;
    return customerSearchText(customer).contains(typedLower);
}

// Only the name is searched; a further field added here would reach both customerMatches and the
// list model.
QString customerSearchText(const records::Party &customer)
{
    return customer.partyName.toLower();
}

BalanceChip customerBalanceChip(const records::Party &customer)
{
    // The record holds the balance to the paisa, so a stored remainder below
    // one paisa is no balance.
    return { balances::pickerBalanceText(customer.balance), balances::balanceTone(customer.balance) };
}

} // namespace sorvik::sales
