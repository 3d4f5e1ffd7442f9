#include "support/test_backend.h"

#include "core/preferences.h"
#include "support/await.h"

#include <QDir>

namespace sorvik::test {

TestBackend::TestBackend(Prefs prefs)
    : m_prefs(prefs)
{
    if (!m_dir.isValid())
        qFatal("no temporary folder");
    if (m_prefs == Prefs::InFolder)
        Preferences::setInstance(std::make_shared<Preferences>(QDir(m_dir.path()).filePath(QStringLiteral("preferences.json"))));
    m_client = backend::embedded::openEmbeddedBackend(m_dir.path());
    backend::setBackend(m_client);
}

TestBackend::~TestBackend()
{
    // Closed before its folder goes.
    backend::setBackend(nullptr);
    m_client.reset();
    if (m_prefs == Prefs::InFolder)
        Preferences::setInstance(nullptr);
}

namespace {
QString insertCompanyRow(const backend::Record &row)
{
    const backend::Record written = awaitOrFail(
        backend::backend().from(QStringLiteral("companies")).insert(row).select(QStringLiteral("id")).single(),
        QStringLiteral("insert into companies"));
    return written.value(QStringLiteral("id")).toString();
}
} // namespace

QString TestBackend::insertCompany(const backend::Record &row) const
{
    return insertCompanyRow(row);
}

QString createTestCompany(const QString &name, const QString &ownerId)
{
    backend::Record row{{"company_name", name}, {"name", name}};
    if (!ownerId.isEmpty())
        row.insert(QStringLiteral("user_id"), ownerId);
    return insertCompanyRow(row);
}

} // namespace sorvik::test
