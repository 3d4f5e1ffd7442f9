#include "features/reports/return_reads.h"

#include "backend/backend_client.h"
#include "core/records/record_fields.h"
#include "features/reports/profit_reads.h"
#include "features/reports/report_reads.h"

#include <QJsonArray>

namespace sorvik::reports {

namespace {

const QString kReturnDate = QStringLiteral("return_date");
// Ids sent in one filter.
constexpr qsizetype kNoteIdsPerRead = 500;

} // namespace

const ReturnSide &creditNotes()
{
    static const ReturnSide side{QStringLiteral("sales_returns"), QStringLiteral("Credit Note")};
    return side;
}

const ReturnSide &debitNotes()
{
    static const ReturnSide side{QStringLiteral("purchase_returns"), QStringLiteral("Debit Note")};
    return side;
}

backend::Query returnsQuery(const ReturnSide &side, const ReportPeriod &period, const QString &columns)
{
    return periodQuery(side.table, period, columns, kReturnDate);
}

backend::Query returnsNewestFirst(const ReturnSide &side, const ReportPeriod &period, const QString &columns)
{
    backend::Query notes = returnsQuery(side, period, columns);
    notes.order(kReturnDate, false, false).order(QStringLiteral("id"));
    return notes;
}

QCoro::Task<ReturnSums> returnSums(ReturnSide side, ReportPeriod period)
{
    auto readTask = returnsQuery(side, period,
                                 QStringLiteral("n:count(), a:total_amount.sum(), t:tax_amount.sum(), "
                                                "d:discount_amount.sum()"))
                        .single();
    const backend::Record sums = co_await readTask;
    co_return ReturnSums{qRound64(records::numberField(sums, QStringLiteral("n"))), moneyOf(sums, QStringLiteral("a")),
                         moneyOf(sums, QStringLiteral("t")), moneyOf(sums, QStringLiteral("d"))};
}

QString returnNumberOf(const backend::Record &note)
{
    return records::textField(note, QStringLiteral("return_number"));
}

QString returnDateOf(const backend::Record &note)
{
    return records::textField(note, kReturnDate);
}

QCoro::Task<QHash<QString, Money>> creditNoteCosts(QStringList noteIds)
{
    // The ids are the company's notes: their lines are found by the parent
    // index alone (a company filter would walk its every line).
    QHash<QString, Exact> exact;
    for (qsizetype from = 0; from < noteIds.size(); from += kNoteIdsPerRead) {
        auto readTask = backend::backend()
                            .from(QStringLiteral("sales_return_items"))
                            .select(QStringLiteral("return_id, quantity, batches(purchase_price)"))
                            .in(QStringLiteral("return_id"), QJsonArray::fromStringList(noteIds.mid(from, kNoteIdsPerRead)))
                            .execute();
        const backend::Records lines = co_await readTask;
        for (const backend::Record &line : lines) {
            const QJsonValue batch = line.value(QStringLiteral("batches"));
            if (!batch.isObject())
                continue; // no batch took the goods back: no cost
            Exact &sum = exact[records::textField(line, QStringLiteral("return_id"))];
            sum = sum
                  + Exact(records::decimalField(line, QStringLiteral("quantity")))
                        * Exact(records::decimalField(batch.toObject(), QStringLiteral("purchase_price")));
        }
    }
    QHash<QString, Money> costs;
    for (auto it = exact.cbegin(); it != exact.cend(); ++it)
        costs.insert(it.key(), roundToPaisa(it.value()));
    co_return costs;
}

QCoro::Task<Money> returnedCost(ReportPeriod period)
{
    // Notes are few beside bills: their ids are read a window at a time.
    Money cost;
    const backend::Query notes = returnsNewestFirst(creditNotes(), period, QStringLiteral("id"));
    for (int offset = 0;; offset += int(kNoteIdsPerRead)) {
        backend::Query window = notes;
        window.range(offset, offset + int(kNoteIdsPerRead) - 1);
        auto readTask = window.execute();
        const backend::Records read = co_await readTask;
        QStringList ids;
        for (const backend::Record &note : read)
            ids.append(records::textField(note, QStringLiteral("id")));
        auto costsTask = creditNoteCosts(ids);
        const QHash<QString, Money> costs = co_await costsTask;
        for (const Money &noteCost : costs)
            cost += noteCost;
        if (read.size() < kNoteIdsPerRead)
            co_return cost;
    }
}

} // namespace sorvik::reports
