/*
 * Serves one tab of companies to an item view as a flat list that setCompanies swaps whole. Texts
 * and flags are worked out on each request from the stored company, the highlighted id and the
 * shared flag fixed at construction, so no derived value has to be kept in step with the list.
 */
#include "features/auth/company_cards_model.h"

#include "features/auth/company_selection_logic.h"

namespace sorvik {

CompanyCardsModel::CompanyCardsModel(bool shared, QObject *parent)
    : QAbstractListModel(parent)
    , m_shared(shared)
{
}

void CompanyCardsModel::setCompanies(
    records::CompanySummaries companies, std::optional<QString> highlightedId)
{
    // List and highlighted id change inside one reset, so a view never pairs new rows with the old
    // highlight.
    beginResetModel();
    m_companies = std::move(companies);
    m_highlightedId = std::move(highlightedId);
    endResetModel();
}

int CompanyCardsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_companies.size());
}

QVariant CompanyCardsModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, foreign and out-of-range indexes, which keeps the row lookup below
    // within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const records::CompanySummary &shown = m_companies.at(index.row());
    const bool highlighted = m_highlightedId && *m_highlightedId == shown.id;
    switch (role) {
    case Qt::DisplayRole:
        return CompanySelectionLogic::displayName(shown);
    case HighlightedRole:
        return highlighted;
    case SharedRoleRole:
        return m_shared ? QStringLiteral("Shared Role: ") + CompanySelectionLogic::sharedRole(shown)
                        : QString();
    case HintRole:
        return highlighted ? QStringLiteral("This is your active workspace")
                           : QStringLiteral("Tap to open workspace");
    case HasMenuRole:
        return !m_shared || CompanySelectionLogic::sharedRole(shown) == QLatin1String("Admin");
    default:
        return {};
    }
}

} // namespace sorvik
