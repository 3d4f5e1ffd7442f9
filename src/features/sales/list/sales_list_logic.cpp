/*
 * Supplies the sales list with its date bounds, its read source and its texts. Money takes the
 * same care in both places: the total adds amounts already read to the paisa, and each row shows
 * its amount rounded that way too.
 */
#include "features/sales/list/sales_list_logic.h"

#include "backend/schema/party_columns.h"
#include "backend/schema/sales_columns.h"
#include "core/documents/document_list_reads.h"
#include "core/kept_totals/document_sums.h"
#include "core/number_format.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

namespace {

using SalesListColumns = backend::columns::SaleBills;

} // namespace

// A period without a range gives two unset bounds, which is how no date limit is expressed.
PeriodBounds salesPeriodBounds(const QString &period, QDate today)
{
    const auto range = periodRange(period, today);
    if (!range)
        return {};
    return { rangeStartIso(range->start), rangeEndIso(range->end) };
}

// The fields are filled by position: table, date column, search column, place of undated bills,
// month totals.
documents::ListSource salesListSource()
{
    return { SalesListColumns::table, SalesListColumns::billDate, SalesListColumns::billNumber,
        paging::Undated::Last, kept::keptSaleBills().monthTotals };
}

Money salesTotal(const backend::Records &rows)
{
    Money total;
    for (const backend::Record &row : rows)
        total += records::moneyField(row, backend::columns::SaleBills::totalAmount);
    return total;
}

// A RecordValueError and an amount Money cannot hold both end as 0.00; other exceptions pass
// through.
QString formatSalesMoney(const QJsonValue &value)
{
    // Painted in the list: a damaged cell shows 0.00 rather than ending the paint.
    try {
        // Read to the paisa as the total reads it, so the rows add up to it.
        const Money amount = Money::tryFromStored(records::numberOf(value)).value_or(Money());
        return fmt::grouped(amount);
    } catch (const records::RecordValueError &) {
        return fmt::grouped(Money());
    }
}

// The select behind the row must embed the party with its name.
QString saleCustomerName(const backend::Record &row)
{
    const QString name
        = records::embeddedText(row, backend::columns::Parties::table, backend::columns::Parties::partyName);
    return name.isEmpty() ? QStringLiteral("Cash Sale") : name;
}

} // namespace sorvik::sales
