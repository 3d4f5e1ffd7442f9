#pragma once

#include "core/kept_totals/month_split.h"
#include "core/money.h"

#include <QHash>
#include <QJsonArray>
#include <QString>

// What a period's documents of one kind (purchase bills, debit notes, credit notes) add
// up to, whole and per party, read from the totals the database keeps per
// month (and per party and month) and from the rows of the days outside
// whole months.
namespace sorvik::kept {

// One kind of document and the totals kept of it.
struct KeptDocuments
{
    QString table;
    QString dateColumn;
    QString monthTotals; // by month: count, amount, tax and discount
    QString partyMonthTotals; // by party and month: count and amount
};
// Sale bills add up per tax percentage too (sale_totals.h).
const KeptDocuments &keptSaleBills();
const KeptDocuments &keptPurchaseBills();
const KeptDocuments &keptDebitNotes();
const KeptDocuments &keptCreditNotes();

struct DocumentSums
{
    qint64 documents = 0;
    Money total;
    Money tax;
    Money discount;
};

// The period's documents added up.
QCoro::Task<DocumentSums> documentSums(KeptDocuments kind, Period period);
// Each of these parties' document totals in the period, by party id; a
// party with none is left out.
QCoro::Task<QHash<QString, Money>> partyTotals(KeptDocuments kind, Period period, QJsonArray partyIds);

} // namespace sorvik::kept
