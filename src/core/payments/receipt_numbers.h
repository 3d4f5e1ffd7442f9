#pragma once

#include "core/documents/document_numbers.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace sorvik::backend {
class Transaction;
}

// Payment receipt numbers: "RCP-" and one more than the highest number found
// in the company's receipts, where a receipt's number is the last run of
// digits of whatever was typed (RCP-2024-0007 counts 7, R-500 counts 500).
// The database keeps that run in `receipt_digits` on every write, so the
// proposal is one max() however many payments there are.
namespace sorvik::payments {

inline const QString kReceiptPrefix = QStringLiteral("RCP");

// The receipts' place among numbered documents: unique per company.
documents::NumberSeries receiptSeries();

// The last run of digits; none when there are none. A run too long for 64
// bits counts as 0, as the database's column does.
std::optional<qint64> lastDigitRun(const QString &text);

// "Could not propose a receipt number: " and the error.
QString receiptProposalFailedText(const QString &error);

class PaymentReceiptNumberService
{
public:
    // The next proposal for the company; "RCP-1" without a company, and
    // nothing read. A failed read throws BackendError: the caller shows it,
    // never a made-up number.
    static QCoro::Task<QString> generateNextReceiptNumber(QString companyId);
    // The same inside a save's transaction.
    static QCoro::Task<QString> generateNextReceiptNumber(backend::Transaction &tx, QString companyId);
};

} // namespace sorvik::payments
