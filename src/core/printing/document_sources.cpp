#include "core/printing/document_sources.h"

#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/settings_columns.h"
#include "core/records/record_fields.h"

namespace sorvik::printing {

using backend::columns::Companies;
using backend::columns::Parties;

namespace {

// Every column of a row. The company and its settings are read whole: an
// older database may lack a column that a list naming it would fail on.
const QString kWholeRow = QStringLiteral("*");

// The `columns` of the one row of `table` whose `key` holds `value`; none
// when there is no such row.
QCoro::Task<std::optional<backend::Record>> rowWhere(
    QString table, QString columns, QString key, QString value)
{
    co_return co_await backend::backend().from(table).select(columns).eq(key, value).maybeSingle();
}

} // namespace

QCoro::Task<records::CompanyDetails> readCompanyDetails(QString companyId)
{
    const std::optional<backend::Record> row
        = co_await rowWhere(Companies::table, kWholeRow, Companies::id, companyId);
    co_return records::CompanyDetails::fromRecord(row);
}

QCoro::Task<records::PrintSettings> readPrintSettings(QString companyId)
{
    using Settings = backend::columns::PrintSettings;
    const std::optional<backend::Record> row
        = co_await rowWhere(Settings::table, kWholeRow, Settings::companyId, companyId);
    co_return records::PrintSettings::fromRecord(row);
}

QCoro::Task<records::PartyContact> readPartyContact(QString partyId)
{
    const std::optional<backend::Record> row
        = co_await rowWhere(Parties::table, records::PartyContact::selectedColumns(), Parties::id, partyId);
    co_return records::PartyContact::fromRecord(row);
}

QCoro::Task<Money> readPartyBalance(QString partyId)
{
    const std::optional<backend::Record> row
        = co_await rowWhere(Parties::table, Parties::balance, Parties::id, partyId);
    co_return row ? records::moneyField(*row, Parties::balance) : Money();
}

} // namespace sorvik::printing
