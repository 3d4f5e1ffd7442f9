#include "core/payments/party_payment.h"

#include "backend/schema/payment_columns.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"

namespace sorvik::payments {

namespace {

QString firstSet(
    const QJsonObject &row, std::initializer_list<const char *> columns, const QString &otherwise)
{
    for (const char *column : columns) {
        const std::optional<QString> value = records::optionalTextField(row, QLatin1String(column));
        if (value)
            return *value;
    }
    return otherwise;
}

} // namespace

QString paymentModeOf(const QJsonObject &row)
{
    return firstSet(row, { "payment_mode", "payment_method", "mode" }, QStringLiteral("Cash"));
}

QString paymentStatusOf(const QJsonObject &row)
{
    return firstSet(row, { "payment_status", "transfer_status", "status" }, QStringLiteral("Completed"));
}

QString storedReceiptNumberOf(const QJsonObject &row)
{
    const QString current
        = records::optionalTextField(row, QStringLiteral("receipt_number")).value_or(QString()).trimmed();
    if (!current.isEmpty())
        return current;
    return records::optionalTextField(row, QStringLiteral("receipt_no")).value_or(QString()).trimmed();
}

bool isPendingPayment(const QJsonObject &row)
{
    const QString mode = paymentModeOf(row);
    return (mode == QLatin1String("Bank") || mode == QLatin1String("Cheque"))
        && paymentStatusOf(row) == QLatin1String("Pending");
}

bool PartyPayment::isPending() const
{
    return (paymentMode == QLatin1String("Bank") || paymentMode == QLatin1String("Cheque"))
        && paymentStatus == QLatin1String("Pending");
}

bool isUnclearedPayment(const QJsonObject &row)
{
    return paymentStatusOf(row) == QLatin1String("Pending");
}

Money balanceMove(Money amount, const std::optional<QString> &balanceEffect, const QString &paymentType)
{
    const QString effect = balanceEffect.value_or(QString()).toLower();
    if (effect == QLatin1String("credit"))
        return -amount;
    if (effect == QLatin1String("debit"))
        return amount;
    return paymentType.toLower().contains(QLatin1String("in")) ? -amount : amount;
}

QString balanceEffectFor(bool moneyIn)
{
    return moneyIn ? QStringLiteral("credit") : QStringLiteral("debit");
}

QString paymentDateText(const QDateTime &when)
{
    return fmt::localIsoMs(when);
}

PartyPayment PartyPayment::fromRecord(const QJsonObject &row)
{
    using namespace records;
    PartyPayment p;
    p.id = textField(row, QStringLiteral("id"));
    p.companyId = textField(row, QStringLiteral("company_id"));
    p.partyId = textField(row, QStringLiteral("party_id"));
    p.amount = moneyField(row, QStringLiteral("amount"));
    p.paymentType = textField(row, QStringLiteral("payment_type"));
    p.balanceEffect = optionalTextField(row, QStringLiteral("balance_effect"));
    p.paymentDate = textField(row, QStringLiteral("payment_date"));
    p.note = optionalTextField(row, QStringLiteral("note"));
    p.paymentMode = paymentModeOf(row);
    p.paymentStatus = paymentStatusOf(row);
    p.receiptNumber = optionalTextField(row, QStringLiteral("receipt_number"));
    p.createdAt = textField(row, QStringLiteral("created_at"));
    p.balanceAfter = optionalMoneyField(row, backend::columns::PartyPayments::balanceAfter);
    const QJsonValue party = row.value(QStringLiteral("parties"));
    if (party.isObject())
        p.partyName = optionalTextField(party.toObject(), QStringLiteral("party_name"));
    return p;
}

QJsonObject PartyPayment::toRecord() const
{
    return QJsonObject {
        { QStringLiteral("company_id"), companyId },
        { QStringLiteral("party_id"), partyId },
        { QStringLiteral("amount"), amount.toStored() },
        { QStringLiteral("payment_type"), paymentType },
        { QStringLiteral("payment_date"), paymentDate },
        { QStringLiteral("balance_effect"), records::textOrNull(balanceEffect) },
        { QStringLiteral("payment_mode"), paymentMode },
        { QStringLiteral("note"), records::textOrNull(note) },
    };
}

Money PartyPayment::move() const
{
    return balanceMove(amount, balanceEffect, paymentType);
}

} // namespace sorvik::payments
