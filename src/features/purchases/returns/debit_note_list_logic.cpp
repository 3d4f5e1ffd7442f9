#include "features/purchases/returns/debit_note_list_logic.h"

#include "backend/schema/party_columns.h"

#include "backend/schema/purchase_return_columns.h"
#include "core/documents/document_list_reads.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

namespace {

using DebitNoteListColumns = backend::columns::PurchaseReturns;

documents::ListSource debitNotesSource()
{
    return { DebitNoteListColumns::table, DebitNoteListColumns::returnDate,
        DebitNoteListColumns::returnNumber };
}

} // namespace

QCoro::Task<DebitNoteFilter> debitNoteFilterFor(QString companyId, QString search, std::optional<int> month)
{
    return documents::withPartiesNamed({ companyId, std::nullopt, std::nullopt, month, search, {} });
}

QCoro::Task<backend::Records> fetchDebitNotePage(DebitNoteFilter filter, paging::LastRow last, int count)
{
    return documents::fetchListPage(debitNotesSource(), std::move(filter), std::move(last), count);
}

QCoro::Task<DebitNoteSummary> fetchDebitNoteSummary(DebitNoteFilter filter)
{
    return documents::fetchListSummary(debitNotesSource(), std::move(filter));
}

QString debitNoteCountText(qint64 count)
{
    return QString::number(count) + QStringLiteral(" debit note(s)");
}

QStringList debitNoteMonthLabels()
{
    return { QStringLiteral("All"), QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
        QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
        QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
        QStringLiteral("Dec") };
}

QString debitNoteSubtitle(const backend::Record &note)
{
    QString party
        = records::embeddedText(note, backend::columns::Parties::table, backend::columns::Parties::partyName);
    if (party.isEmpty())
        party = QStringLiteral("-");
    return party + QStringLiteral(" · ") + records::datePart(note.value(DebitNoteListColumns::returnDate));
}

} // namespace sorvik::purchases
