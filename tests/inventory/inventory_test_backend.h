#pragma once

#include "backend/backend_client.h"
#include "support/test_backend.h"

#include <optional>

namespace sorvik::test {

// An embedded backend on a fresh database in a temporary folder, installed as
// the process-wide client, with one company chosen in owner mode.
class InventoryTestBackend
{
public:
    explicit InventoryTestBackend(const QString &businessCategory = QStringLiteral("General"));
    ~InventoryTestBackend();

    QString companyId() const { return m_companyId; }
    std::shared_ptr<backend::BackendClient> client() const { return m_backend.client(); }

    backend::Record insert(const QString &table, backend::Record row) const;
    backend::Records rows(const QString &table, const QString &column, const QString &value) const;
    std::optional<backend::Record> row(const QString &table, const QString &id) const;

private:
    TestBackend m_backend;
    QString m_companyId;
};

} // namespace sorvik::test
