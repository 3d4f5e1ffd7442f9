/*
 * Reads a document's header together with its party's name in one query, and picks the name to
 * show for it, falling back to the walk-in name when the embedded one is empty.
 */
#include "core/documents/shown_header.h"

#include "backend/backend_client.h"
#include "backend/schema/party_columns.h"

namespace sorvik::documents {

namespace {

using ShownPartyColumns = backend::columns::Parties;

} // namespace

QString embeddedPartyName(const backend::Record &row, const QString &walkInName)
{
    const QString name = records::embeddedText(row, ShownPartyColumns::table, ShownPartyColumns::partyName);
    return name.isEmpty() ? walkInName : name;
}

QCoro::Task<std::optional<backend::Record>> fetchHeaderWithParty(QString headerTable, QString id)
{
    // maybeSingle() makes a missing row an empty optional, which callers can tell apart from a
    // failed read, since that throws.
    auto readTask
        = backend::backend()
              .from(headerTable)
              .select(QStringLiteral("*, %1(%2)").arg(ShownPartyColumns::table, ShownPartyColumns::partyName))
              .eq(QStringLiteral("id"), id)
              .maybeSingle();
    co_return co_await readTask;
}

} // namespace sorvik::documents
