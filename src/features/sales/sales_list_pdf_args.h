#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <QCoro/QCoroTask>

class QWidget;

namespace sorvik::sales {

// Everything an invoice or credit-note document is built from, gathered by a
// plain function so that tests can check it without building the PDF.
struct InvoicePdfArgs
{
    QString partyName;
    QList<QStringList> rows;
    QString totalDueText;
    QStringList headers;
    QString dateText;
    QString partyId;
    QString subtotalText;
    QString titleText;
    QString discountText;
    QString taxText;
    std::optional<QString> documentTitleOverride;
    std::optional<double> previousPartyBalance;
};

// Hands the arguments to the document builder, which shows its own
// progress and failures on `context`.
QCoro::Task<void> shareInvoicePdf(QWidget *context, InvoicePdfArgs args);

} // namespace sorvik::sales
