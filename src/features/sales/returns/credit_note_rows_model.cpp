/*
 * Fetches credit notes in pages and serves them to a view as rows. load() replaces the rows with a
 * filter's first page; the view then goes through canFetchMore() and fetchMore(), which append
 * further pages by loadNextPage(). Both reads suspend while they wait, so each notes m_generation
 * beforehand and drops its answer if a later load() has raised it meanwhile.
 */
#include "features/sales/returns/credit_note_rows_model.h"

#include "backend/schema/sales_columns.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"

#include <QPointer>

namespace sorvik::sales {

namespace {

using CreditNoteRowColumns = backend::columns::SalesReturns;

} // namespace

QCoro::Task<void> CreditNoteRowsModel::load(CreditNoteFilter filter)
{
    const int generation = ++m_generation;
    // The model can be destroyed during the co_await, so this pointer is tested before a member is
    // touched again.
    QPointer<CreditNoteRowsModel> self(this);
    m_loadingMore = false;
    auto pageTask = fetchSalesReturnsPage(filter, 0, kCreditNotesFirstPage);
    backend::Records notes = co_await pageTask;
    if (!self || generation != m_generation)
        co_return;
    // The rows and m_filter change only here, after the read has succeeded; a read that throws
    // leaves the old rows with the filter they belong to.
    beginResetModel();
    m_filter = filter;
    // Taken before the move below empties the local list. A page shorter than asked for is the
    // last one.
    m_exhausted = notes.size() < kCreditNotesFirstPage;
    m_notes = std::move(notes);
    m_loaded = true;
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
        const QString number = records::textOf(note.value(CreditNoteRowColumns::returnNumber));
        return number.isEmpty() ? QStringLiteral("-") : number;
    }
    case SubtitleRole: {
        const QString party = records::embeddedText(note, QStringLiteral("parties"), QStringLiteral("party_name"));
        return (party.isEmpty() ? QStringLiteral("-") : party) + QStringLiteral(" · ")
            + records::datePart(note.value(CreditNoteRowColumns::returnDate));
    }
    case AmountRole:
        // Painted: a damaged cell shows no amount rather than ending the paint.
        try {
            return fmt::rupees2(records::moneyField(note, CreditNoteRowColumns::totalAmount));
        } catch (const std::exception &) {
            return QString();
        }
    case RecordRole:
        return note;
    default:
        return {};
    }
}

bool CreditNoteRowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_loaded && !m_exhausted && !m_loadingMore;
}

void CreditNoteRowsModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        loadNextPage();
}

QCoro::Task<void> CreditNoteRowsModel::loadNextPage()
{
    const int generation = m_generation;
    QPointer<CreditNoteRowsModel> self(this);
    // Set before the read starts, so that canFetchMore() refuses a second request for the same
    // offset.
    m_loadingMore = true;
    std::optional<backend::Records> page;
    try {
        auto pageTask = fetchSalesReturnsPage(m_filter, int(m_notes.size()), kCreditNotesNextPage);
        page = co_await pageTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching sales returns: "), errorText(error));
    }
    // When the generation differs, load() has already cleared m_loadingMore, so this exit leaves
    // it alone.
    if (!self || generation != m_generation)
        co_return;
    m_loadingMore = false;
    if (page && !page->isEmpty()) {
        // The last row is inclusive: with 50 rows held and 20 arriving, rows 50 to 69 are
        // announced.
        beginInsertRows({}, int(m_notes.size()), int(m_notes.size() + page->size()) - 1);
        m_notes.append(*page);
        endInsertRows();
    }
    // A failed page is not asked for again until the list is read anew.
    m_exhausted = !page || page->size() < kCreditNotesNextPage;
    Q_EMIT morePageLoaded();
}

} // namespace sorvik::sales
