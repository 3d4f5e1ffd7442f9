/*
 * Puts a backend in place for the funds tests: an embedded one in a given directory, or one whose
 * queries and transactions fail as if the network were down. Both replace the shared backend, so
 * one has to be installed before code that calls backend(), createTestCompany() included.
 */
#include "funds_test_backend.h"

#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"

#include <QCoro/QCoroTask>

using namespace sorvik::backend;

namespace {

class FailingExecutor : public QueryExecutor
{
public:
    QCoro::Task<Records> execute(QuerySpec) override
    {
        throw BackendError(QStringLiteral("Network unreachable"));
        // Never reached, but it makes this function a coroutine: the error then comes out when the
        // task is awaited, as with a real failed request, and not from the call itself.
        co_return Records();
    }
};

class FailingBackend : public BackendClient
{
public:
    Query from(const QString &table) override { return Query(std::make_shared<FailingExecutor>(), table); }
    AuthClient &auth() override { throw BackendError(QStringLiteral("Network unreachable")); }
    StorageClient &storage() override { throw BackendError(QStringLiteral("Network unreachable")); }
    std::shared_ptr<Channel> channel(const QString &) override { return nullptr; }
    void removeChannel(const std::shared_ptr<Channel> &) override {}
    QCoro::Task<std::unique_ptr<Transaction>> begin() override
    {
        throw BackendError(QStringLiteral("Network unreachable"));
        co_return std::unique_ptr<Transaction>();
    }
};

} // namespace

void installTestBackend(const QString &dir)
{
    setBackend(std::make_shared<embedded::EmbeddedBackend>(dir));
}

void installFailingBackend()
{
    setBackend(std::make_shared<FailingBackend>());
}

QString createTestCompany(const QString &name, const QString &ownerId)
{
    Record row{{"company_name", name}, {"name", name}};
    // Without an owner the column is left out of the row instead of being set to an empty text.
    if (!ownerId.isEmpty())
        row.insert("user_id", ownerId);
    return QCoro::waitFor(backend().from("companies").insert(row).select("id").single()).value("id").toString();
}
