#include "features/sales/returns/credit_note_rows_model.h"

#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/sales/returns/sales_returns_list_logic.h"

namespace sorvik::sales {

void CreditNoteRowsModel::setNotes(const backend::Records &notes)
{
    beginResetModel();
    m_notes = notes;
    endResetModel();
}

int CreditNoteRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_notes.size());
}

QVariant CreditNoteRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_notes.size())
        return {};
    const backend::Record &note = m_notes.at(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QString number = records::textOf(note.value(QStringLiteral("return_number")));
        return number.isEmpty() ? QStringLiteral("-") : number;
    }
    case SubtitleRole: {
        const QString party = records::embeddedText(note, QStringLiteral("parties"), QStringLiteral("party_name"));
        return (party.isEmpty() ? QStringLiteral("-") : party) + QStringLiteral(" · ")
            + records::datePart(note.value(QStringLiteral("return_date")));
    }
    case AmountRole:
        // Painted: a damaged cell shows no amount rather than ending the paint.
        try {
            return fmt::rupees2(records::moneyField(note, QStringLiteral("total_amount")));
        } catch (const std::exception &) {
            return QString();
        }
    case RecordRole:
        return note;
    default:
        return {};
    }
}

void CreditNoteFilterModel::setFilter(const QString &search, std::optional<int> month)
{
    m_searchLower = search.toLower();
    m_month = month;
    invalidateFilter();
}

backend::Records CreditNoteFilterModel::shownNotes() const
{
    const auto *source = static_cast<const CreditNoteRowsModel *>(sourceModel());
    backend::Records shown;
    shown.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        shown.append(source->notes().at(mapToSource(index(row, 0)).row()));
    return shown;
}

bool CreditNoteFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *source = static_cast<const CreditNoteRowsModel *>(sourceModel());
    return salesReturnMatches(source->notes().at(sourceRow), m_searchLower, m_month);
}

} // namespace sorvik::sales
