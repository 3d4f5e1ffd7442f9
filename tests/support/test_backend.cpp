/*
 * Gives a test an embedded backend in a temporary folder, installed as the program's backend while
 * the object lives, with short helpers to write and read rows. The helpers wait for each query and
 * pass awaitOrFail() a label naming the operation. They use the object's own client, whereas
 * createTestCompany() writes to whichever backend is installed.
 */
#include "support/test_backend.h"

#include "core/preferences.h"
#include "support/await.h"
#include "support/backend_drain.h"
#include "support/fresh_database.h"

#include <QDir>

namespace sorvik::test {

using backend::Record;
using backend::Records;

TestBackend::TestBackend(Prefs prefs)
    : m_prefs(prefs)
{
    if (!m_dir.isValid())
        qFatal("no temporary folder");
    if (m_prefs == Prefs::InFolder)
        Preferences::setInstance(
            std::make_shared<Preferences>(QDir(m_dir.path()).filePath(QStringLiteral("preferences.json"))));
    m_client = openFreshEmbeddedBackend(m_dir.path());
    backend::setBackend(m_client);
}

TestBackend::~TestBackend()
{
    // What screens started on the backend's threads ends first, then the
    // backend closes, before its folder goes.
    finishBackendWork(*m_client);
    // The installed backend and m_client share ownership, so both must let go for the client to
    // close here. The folder, a member, is removed only after this body ends.
    backend::setBackend(nullptr);
    m_client.reset();
    if (m_prefs == Prefs::InFolder)
        Preferences::setInstance(nullptr);
}

namespace {
const QString kId = QStringLiteral("id");
} // namespace

QString TestBackend::insert(const QString &table, const Record &row) const
{
    const Record written = awaitOrFail(
        client()->from(table).insert(row).select(kId).single(), QStringLiteral("insert into ") + table);
    // Only the id is selected back; insertRow() returns the whole written row, for tests that need
    // the columns the database filled in.
    return written.value(kId).toString();
}

Record TestBackend::insertRow(const QString &table, const Record &row) const
{
    return awaitOrFail(
        client()->from(table).insert(row).select().single(), QStringLiteral("insert into ") + table);
}

void TestBackend::update(const QString &table, const QString &id, const Record &changes) const
{
    awaitOrFail(
        client()->from(table).update(changes).eq(kId, id).execute(), QStringLiteral("update of ") + table);
}

std::optional<Record> TestBackend::maybeRow(const QString &table, const QString &id) const
{
    return awaitOrFail(
        client()->from(table).select().eq(kId, id).maybeSingle(), QStringLiteral("read of ") + table);
}

Record TestBackend::row(const QString &table, const QString &id) const
{
    // A missing row becomes an empty record, so number() gives 0 for it just as for a stored 0.
    // Use maybeRow() where the difference matters.
    return maybeRow(table, id).value_or(Record());
}

void TestBackend::holdSumOfBatches(const QString &itemId) const
{
    double sum = 0;
    // Batches of 5 and 2.5 set current_stock to 7.5; an item without batches gets 0.
    for (const Record &batch : rows(QStringLiteral("batches"), QStringLiteral("item_id"), itemId))
        sum += batch.value(QStringLiteral("batch_stock")).toDouble();
    update(QStringLiteral("items"), itemId, Record { { QStringLiteral("current_stock"), sum } });
}

double TestBackend::number(const QString &table, const QString &id, const QString &column) const
{
    return row(table, id).value(column).toDouble();
}

Records TestBackend::rows(const QString &table) const
{
    return rows(client()->from(table).select());
}

Records TestBackend::rows(const QString &table, const QString &column, const QString &value) const
{
    return rows(client()->from(table).select().eq(column, value));
}

Records TestBackend::rows(const backend::Query &query) const
{
    return awaitOrFail(query.execute(), QStringLiteral("read"));
}

QString createTestCompany(const QString &name, const QString &ownerId)
{
    // The same text fills both name columns, and user_id is left out of the insert when no owner
    // is given.
    backend::Record row { { "company_name", name }, { "name", name } };
    if (!ownerId.isEmpty())
        row.insert(QStringLiteral("user_id"), ownerId);
    const backend::Record written
        = awaitOrFail(backend::backend().from(QStringLiteral("companies")).insert(row).select(kId).single(),
            QStringLiteral("insert into companies"));
    return written.value(kId).toString();
}

} // namespace sorvik::test
