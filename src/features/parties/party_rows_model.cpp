/*
 * Serves party records to Qt views: texts for display, and the whole record for code that acts on
 * a row. The rows change only through `setRows`, and each answer is read from the record at the
 * time of asking.
 */
#include "features/parties/party_rows_model.h"

#include "backend/schema/party_columns.h"
#include "features/parties/party_list_filter.h"

namespace sorvik::parties {

using Parties = backend::columns::Parties;

PartyRowsModel::PartyRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// The reset makes views drop their selection and indexes, so no index may be kept across this
// call.
void PartyRowsModel::setRows(backend::Records rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PartyRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PartyRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const backend::Record &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return columnText(row, Parties::partyName);
    case RecordRole:
        return row;
    case PartyTypeRole:
        return columnText(row, Parties::partyType);
    case PhoneLineRole: {
        const QString phone = columnText(row, Parties::phoneNumber);
        return phone.isEmpty() ? QStringLiteral("No phone") : phone;
    }
    default:
        return {};
    }
}

} // namespace sorvik::parties
