#pragma once

#include "backend/backend_client.h"
#include "core/documents/document_kind.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

// Document numbers unique within a company and kind: the proposal is one more
// than the highest "<prefix>-<n>" stored, and a save takes a number still
// free inside its transaction.
namespace sorvik::documents {

// n of "<prefix>-<n>..." (the digits right after the "-"); nothing for a
// number of another prefix, without digits there, or beyond 64 bits.
std::optional<qint64> numberAfterPrefix(const QString &number, const QString &prefix);

// "<prefix>-<n>": one more than the highest n among `numbers`, never below
// startNo.
QString nextFreeNumber(const QString &prefix, qint64 startNo, const QStringList &numbers);

// The stored numbers of `column` that start with "<prefix>-", of the rows
// `query` (a select on the kind's table, filtered to the company) reads.
QCoro::Task<QStringList> numbersWithPrefix(backend::Query query, QString column, QString prefix);

// Inside the save's transaction, before anything is written: the draft's
// number, trimmed, when no other document of the company and kind holds it;
// a proposal the user left as it was moves on to the next free number of its
// prefix; a typed number that is taken throws the kind's `numberTaken`.
QCoro::Task<QString> claimNumber(backend::Transaction &tx, const DocumentKind &kind, DocumentDraft draft);

} // namespace sorvik::documents
