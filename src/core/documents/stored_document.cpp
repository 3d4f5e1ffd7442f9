#include "core/documents/stored_document.h"

#include "core/records/record_fields.h"

namespace sorvik::documents {

StoredHeader StoredHeader::fromRecord(const backend::Record &row)
{
    StoredHeader header;
    header.partyId = records::optionalTextField(row, QStringLiteral("party_id")).value_or(QString());
    header.total = records::moneyField(row, QStringLiteral("total_amount"));
    return header;
}

QString storedHeaderColumns()
{
    return QStringLiteral("party_id, total_amount");
}

QString storedLineColumns(const DocumentKind &kind)
{
    return kind.linesCarryFreeQuantity ? QStringLiteral("item_id, batch_id, quantity, free_quantity")
                                       : QStringLiteral("item_id, batch_id, quantity");
}

stock::StockMove movedBy(const DocumentKind &kind, const backend::Record &line)
{
    Decimal units = records::decimalField(line, QStringLiteral("quantity"));
    if (kind.linesCarryFreeQuantity)
        units = units + records::decimalField(line, QStringLiteral("free_quantity"));
    return stock::StockMove { records::optionalTextField(line, QStringLiteral("item_id")).value_or(QString()),
        records::optionalTextField(line, QStringLiteral("batch_id")).value_or(QString()),
        applied(kind.stock, units), kind.linesReceiveGoods };
}

} // namespace sorvik::documents
