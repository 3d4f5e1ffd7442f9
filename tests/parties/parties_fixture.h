#pragma once

#include "backend/backend_client.h"
#include "support/await.h"
#include "support/test_backend.h"

namespace sorvik::test {

// A fresh embedded backend on a temporary folder, installed as the process's
// backend, with one company chosen as the current one.
class PartiesFixture
{
public:
    PartiesFixture();
    ~PartiesFixture();

    const QString &companyId() const { return m_companyId; }

    // Inserts a party of the current company; returns its id.
    QString insertParty(backend::Record row);
    // The whole stored row, or an empty record when it is gone.
    backend::Record readParty(const QString &id);
    // A sales invoice of the current company that names the party.
    void insertSaleFor(const QString &partyId);

private:
    TestBackend m_backend;
    QString m_companyId;
};

} // namespace sorvik::test
