#pragma once

#include "core/money.h"
#include "core/number_reader.h"
#include "core/records/party.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik::sales {

// The quick-add of a party from the invoice editor's customer picker.
class PartyQuickAdd
{
public:
    // The opening balance as stored, to the paisa: a supplier is always owed
    // (below zero), a customer keeps the sign typed; empty gives 0. Text
    // that is no number is refused with the field's message, never stored
    // as 0.
    static MoneyReading openingBalance(const QString &partyType, const QString &balanceText);

    // `Supplier "Acme" added & selected!`
    static QString successText(const QString &partyType, const QString &name);

    // Inserts the party and returns it as stored. Throws BackendError.
    static QCoro::Task<records::Party> insert(
        std::optional<QString> companyId, QString name, QString partyType, Money balance);
};

} // namespace sorvik::sales
