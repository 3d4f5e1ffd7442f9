/*
 * Turns a list source and a filter into the reads a list screen runs, and builds the row texts and
 * delete question that notes share. The returned functions hold copies of what they use, so they
 * can be called long after the caller's arguments are gone.
 */
#include "shared/desktop/documents/document_list_kind.h"

#include "core/documents/list_row_texts.h"
#include "core/records/record_fields.h"

namespace sorvik::ui {

DocumentListRead documentListRead(documents::ListSource source, documents::ListFilter filter)
{
    // Nothing is read yet: each call starts its own fetch, and both use the same source and
    // filter, so the rows and their total describe one selection.
    return {
        [source, filter](paging::LastRow last, int count) {
            return documents::fetchListPage(source, filter, std::move(last), count);
        },
        [source, filter] { return documents::fetchListSummary(source, filter); },
    };
}

PagedRecordsModel::RowTexts noteRowTexts(
    const documents::ListSource &source, std::function<QString(const backend::Record &)> amountText)
{
    return {
        [number = source.numberColumn](
            const backend::Record &note) { return documents::noteNumberText(note, number); },
        [date = source.dateColumn](
            const backend::Record &note) { return documents::notePartyAndDate(note, date); },
        std::move(amountText),
    };
}

std::function<QString(const backend::Record &)> noteDeleteQuestion(QString numberColumn)
{
    return [numberColumn](const backend::Record &note) {
        return QStringLiteral("Delete ") + records::textOf(note.value(numberColumn))
            + QStringLiteral("? Stock and balance will be reversed.");
    };
}

} // namespace sorvik::ui
