/*
 * Proposes a company's next payment receipt number by asking the database for the highest kept
 * digit run and adding one. Both generateNextReceiptNumber() overloads hand a query on the
 * payments table to nextReceiptFrom(), so a proposal inside a transaction follows the same steps
 * as one outside it. The proposal reserves nothing; receiptSeries() describes the same table,
 * column and prefix for the claim made at the save.
 */
#include "core/payments/receipt_numbers.h"

#include "backend/backend_client.h"
#include "backend/schema/payment_columns.h"
#include "backend/select_list.h"
#include "core/records/record_fields.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace sorvik::payments {

namespace {

QCoro::Task<QString> nextReceiptFrom(backend::Query query, QString companyId)
{
    if (companyId.isEmpty())
        co_return kReceiptPrefix + QStringLiteral("-1");
    using backend::columns::PartyPayments;
    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    const QString highestColumn
        = backend::aggregate(QStringLiteral("max"), PartyPayments::receiptDigits, QStringLiteral("highest"));
    const backend::Record row
        = co_await query.select(highestColumn).eq(PartyPayments::companyId, companyId).single();
    const QJsonValue value = row.value(QStringLiteral("highest"));
    // max() over no rows is null, which is not a double, so a company without receipts counts from
    // 0 and gets RCP-1.
    const qint64 highest = value.isDouble() ? value.toInteger() : 0;
    // Adding one to the largest qint64 would overflow, so that value ends in an error instead of a
    // number.
    if (highest >= std::numeric_limits<qint64>::max())
        throw backend::BackendError(QStringLiteral("The receipt numbers have run out of digits."));
    // A highest of 41 gives RCP-42; a negative one is raised to 0 first and gives RCP-1.
    co_return kReceiptPrefix + QLatin1Char('-') + QString::number(std::max<qint64>(highest, 0) + 1);
}

} // namespace

documents::NumberSeries receiptSeries()
{
    // The proposal is already one indexed max() of the kept digits; the
    // series' counter row is still taken at the claim, so that counters
    // saving at once take their numbers one after the other.
    documents::NumberSeries series { backend::columns::PartyPayments::table,
        backend::columns::PartyPayments::receiptNumber, kReceiptPrefix, 1 };
    series.numberName = QStringLiteral("receipt");
    return series;
}

std::optional<qint64> lastDigitRun(const QString &text)
{
    // Only non-digits may follow the captured run up to the end of the text, so "RCP-12/A"
    // captures 12.
    static const QRegularExpression lastRun(QStringLiteral("([0-9]+)[^0-9]*$"));
    const QRegularExpressionMatch match = lastRun.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    return ok ? value : 0;
}

QString receiptProposalFailedText(const QString &error)
{
    return QStringLiteral("Could not propose a receipt number: ") + error;
}

QCoro::Task<QString> PaymentReceiptNumberService::generateNextReceiptNumber(QString companyId)
{
    co_return co_await nextReceiptFrom(
        backend::backend().from(backend::columns::PartyPayments::table), companyId);
}

QCoro::Task<QString> PaymentReceiptNumberService::generateNextReceiptNumber(
    backend::Transaction &tx, QString companyId)
{
    co_return co_await nextReceiptFrom(tx.from(backend::columns::PartyPayments::table), companyId);
}

} // namespace sorvik::payments
