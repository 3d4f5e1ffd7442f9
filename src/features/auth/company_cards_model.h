#pragma once

#include "core/records/company_summary.h"

#include <QAbstractListModel>

#include <optional>

namespace sorvik {

// The companies of one chooser tab for a view, replaced whole by each load.
// The display text is the company's shown name.
class CompanyCardsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        HighlightedRole = Qt::UserRole + 1, // the company open now (or remembered)
        SharedRoleRole, // "Shared Role: …" on the shared tab, else empty
        HintRole,
        HasMenuRole, // the account may rename and delete it
    };

    CompanyCardsModel(bool shared, QObject *parent = nullptr);

    void setCompanies(records::CompanySummaries companies, std::optional<QString> highlightedId);
    const records::CompanySummary &company(int row) const { return m_companies.at(row); }
    bool isShared() const { return m_shared; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    bool m_shared;
    records::CompanySummaries m_companies;
    std::optional<QString> m_highlightedId;
};

} // namespace sorvik
