#pragma once

#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace sorvik::test {

// A fresh embedded backend with the program's schema on a temporary folder,
// installed as the process-wide client while it lives. Optionally the
// preferences file lives in the same folder.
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

    // Inserts a `companies` row and returns its id; a refusal ends the test.
    QString insertCompany(const backend::Record &row) const;

private:
    QTemporaryDir m_dir;
    Prefs m_prefs;
    std::shared_ptr<backend::embedded::EmbeddedBackend> m_client;
};

// A `companies` row of the installed backend named `name` (and owned by
// `ownerId` when given); returns its id.
QString createTestCompany(const QString &name, const QString &ownerId = {});

} // namespace sorvik::test
