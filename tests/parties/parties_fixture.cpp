#include "parties_fixture.h"

#include "backend/embedded/embedded_backend.h"
#include "core/app_globals.h"
#include "support/test_support.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>

namespace sorvik::test {

namespace {
QCoro::Task<std::optional<backend::BackendError>> captured(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const backend::BackendError &error) {
        co_return error;
    }
    co_return std::nullopt;
}
} // namespace

std::optional<backend::BackendError> failureOf(QCoro::Task<void> task)
{
    return QCoro::waitFor(captured(std::move(task)));
}

PartiesFixture::PartiesFixture()
{
    requireIsolatedHome();
    if (!m_dir.isValid())
        qFatal("no temporary folder");
    backend::setBackend(std::make_shared<backend::embedded::EmbeddedBackend>(m_dir.path()));
    const backend::Record company = QCoro::waitFor(
        backend::backend().from("companies").insert({{"company_name", "Test Traders"}}).select("id").single());
    m_companyId = company.value("id").toString();
    AppGlobals::currentCompanyId = m_companyId;
}

PartiesFixture::~PartiesFixture()
{
    AppGlobals::currentCompanyId.reset();
    backend::setBackend(nullptr);
}

QString PartiesFixture::insertParty(backend::Record row)
{
    row.insert("company_id", m_companyId);
    const backend::Record inserted =
        QCoro::waitFor(backend::backend().from("parties").insert(row).select("id").single());
    return inserted.value("id").toString();
}

backend::Record PartiesFixture::readParty(const QString &id)
{
    return QCoro::waitFor(backend::backend().from("parties").select("*").eq("id", id).maybeSingle())
        .value_or(backend::Record{});
}

void PartiesFixture::insertSaleFor(const QString &partyId)
{
    QCoro::waitFor(backend::backend()
                       .from("sale_bills")
                       .insert({{"company_id", m_companyId},
                                {"party_id", partyId},
                                {"bill_number", "INV-1"},
                                {"total_amount", 500.0}})
                       .execute());
}

} // namespace sorvik::test
