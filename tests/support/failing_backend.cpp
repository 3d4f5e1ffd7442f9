/*
 * Acts as a backend client that is cut off from the network: a query can still be built as usual
 * and fails only when it is executed, while accounts, storage and channels are handed to the inner
 * client if there is one.
 */
#include "support/failing_backend.h"

#include "backend/backend_error.h"

namespace sorvik::test {

using namespace sorvik::backend;

namespace {

const QString kUnreachable = QStringLiteral("Network unreachable");

class FailingExecutor : public QueryExecutor
{
public:
    QCoro::Task<Records> execute(QuerySpec) override
    {
        throw BackendError(kUnreachable);
        // Never reached, but it makes this function a coroutine: the error is then held in the
        // returned task and surfaces where that is awaited, not at the call.
        co_return Records();
    }
};

} // namespace

FailingQueries::FailingQueries(std::shared_ptr<BackendClient> inner)
    : m_inner(std::move(inner))
{
}

Query FailingQueries::from(const QString &table)
{
    return Query(std::make_shared<FailingExecutor>(), table);
}

AuthClient &FailingQueries::auth()
{
    // A reference cannot be null, so a missing inner client has to be an exception here, thrown by
    // the call itself.
    if (!m_inner)
        throw BackendError(kUnreachable);
    return m_inner->auth();
}

StorageClient &FailingQueries::storage()
{
    if (!m_inner)
        throw BackendError(kUnreachable);
    return m_inner->storage();
}

std::shared_ptr<Channel> FailingQueries::channel(const QString &name)
{
    return m_inner ? m_inner->channel(name) : nullptr;
}

void FailingQueries::removeChannel(const std::shared_ptr<Channel> &channel)
{
    if (m_inner)
        m_inner->removeChannel(channel);
}

QCoro::Task<std::unique_ptr<Transaction>> FailingQueries::begin()
{
    throw BackendError(kUnreachable);
    co_return std::unique_ptr<Transaction>();
}

} // namespace sorvik::test
