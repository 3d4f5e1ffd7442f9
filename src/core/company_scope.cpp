/*
 * Checks that a write stays within the company the session has open, and throws a BackendError
 * where it does not. A handed id or row is compared with the session's company, which must itself
 * be present. Rows known only by id are looked up in the database, so that check has to be awaited
 * before the write starts.
 */
#include "core/company_scope.h"

#include "backend/backend_error.h"
#include "backend/schema/company_columns.h"
#include "backend/select_list.h"
#include "core/permission_check.h"
#include "core/records/record_fields.h"

#include <QJsonArray>

namespace sorvik {

namespace {

const QString kScopeId = backend::columns::AnyRows::id;
const QString kScopeCompany = backend::columns::CompanyRows::companyId;
// Bound values per read stay well under the database's limit.
constexpr qsizetype kIdsPerRead = 500;

// 42501: the hosted service's code for a refused privilege.
[[noreturn]] void refuseOtherCompany()
{
    throw backend::BackendError(otherCompanyRefusal(), QStringLiteral("42501"));
}

} // namespace

QString otherCompanyRefusal()
{
    return noPermissionTo(QStringLiteral("change another company's records"));
}

QString sessionCompany(const Session &session)
{
    if (!session.companyId || session.companyId->isEmpty())
        throw backend::BackendError(QStringLiteral("No company is open."), QStringLiteral("42501"));
    return *session.companyId;
}

QString requireSessionCompany(const Session &session, const QString &companyId)
{
    const QString own = sessionCompany(session);
    if (companyId != own)
        refuseOtherCompany();
    return own;
}

QString requireSessionCompanyRow(const Session &session, const backend::Record &row)
{
    return requireSessionCompany(session, records::textOf(row.value(kScopeCompany)));
}

void refuseCompanyChange(const Session &session, const backend::Record &changes)
{
    // A change without the column leaves the stored company as it is, so there is nothing to
    // compare.
    if (changes.contains(kScopeCompany))
        requireSessionCompanyRow(session, changes);
}

QCoro::Task<void> refuseRowsOfOtherCompanies(backend::Query rows, QStringList ids, QString companyId)
{
    // Empty ids name no row and repeats would only take up room in a read. With no id left the
    // loop sends no query.
    ids.removeAll(QString());
    ids.removeDuplicates();
    const QString columns = backend::selectList({ kScopeId, kScopeCompany });
    // For example, 1200 ids make three reads, of 500, 500 and 200, since mid stops at the end of
    // the list.
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerRead) {
        backend::Query read = rows;
        read.select(columns).in(kScopeId, QJsonArray::fromStringList(ids.mid(from, kIdsPerRead)));
        auto reading = read.execute();
        const backend::Records found = co_await reading;
        for (const backend::Record &row : found) {
            if (records::textOf(row.value(kScopeCompany)) != companyId)
                refuseOtherCompany();
        }
    }
}

} // namespace sorvik
