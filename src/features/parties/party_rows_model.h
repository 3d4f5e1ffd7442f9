#pragma once

#include "backend/query.h"

#include <QAbstractListModel>

namespace sorvik::parties {

// The parties of one tab for a view, replaced whole by each search or load.
class PartyRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        RecordRole = Qt::UserRole + 1, // the stored row (QJsonObject)
        PartyTypeRole,
        PhoneLineRole, // the phone, or "No phone"
    };

    explicit PartyRowsModel(QObject *parent = nullptr);

    void setRows(backend::Records rows);
    const backend::Records &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    backend::Records m_rows;
};

} // namespace sorvik::parties
