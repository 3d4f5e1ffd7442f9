#pragma once

#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace sorvik::test {

// A fresh embedded backend with the program's schema on a temporary folder,
// installed as the process-wide client while it lives. Optionally the
// preferences file lives in the same folder. The row helpers go straight to
// this backend (whatever a test installs in front of it) and end the test on
// a refusal.
class TestBackend
{
public:
    enum class Prefs { Keep, InFolder };

    explicit TestBackend(Prefs prefs = Prefs::Keep);
    ~TestBackend();
    TestBackend(const TestBackend &) = delete;
    TestBackend &operator=(const TestBackend &) = delete;

    QString path() const { return m_dir.path(); }
    const std::shared_ptr<backend::embedded::EmbeddedBackend> &client() const { return m_client; }

    // Inserts one row as given; its id, or the whole stored row.
    QString insert(const QString &table, const backend::Record &row) const;
    backend::Record insertRow(const QString &table, const backend::Record &row) const;
    void update(const QString &table, const QString &id, const backend::Record &changes) const;

    // The stored row with this id: empty (or none) when it is gone.
    backend::Record row(const QString &table, const QString &id) const;
    std::optional<backend::Record> maybeRow(const QString &table, const QString &id) const;
    double number(const QString &table, const QString &id, const QString &column) const;

    backend::Records rows(const QString &table) const;
    backend::Records rows(const QString &table, const QString &column, const QString &value) const;
    backend::Records rows(const backend::Query &query) const;

    // Sets the item to the sum of its batches, as the batch editor leaves it
    // (the stock owner keeps that sum from there on).
    void holdSumOfBatches(const QString &itemId) const;

private:
    QTemporaryDir m_dir;
    Prefs m_prefs;
    std::shared_ptr<backend::embedded::EmbeddedBackend> m_client;
};

// A `companies` row of the installed backend named `name` (and owned by
// `ownerId` when given); returns its id.
QString createTestCompany(const QString &name, const QString &ownerId = {});

} // namespace sorvik::test
