#pragma once

#include "core/documents/document_kind.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// What a document would take below zero, read before it is saved so that the
// editor can say so with the figure (the save is not refused: a sale beyond
// stock, a return beyond a batch, an edit after a sale are all real).
namespace sorvik::documents {

struct StockShortfall
{
    QString itemName;
    QString batchNo; // "" for the item's own stock
    Decimal after; // below zero
};

// The batches and items that the draft's lines (less what its stored
// version moved, for an edit) would leave below zero; nothing for a document
// that only adds stock. Reads outside any transaction; throws BackendError.
QCoro::Task<QList<StockShortfall>> stockShortfalls(const DocumentKind &kind, DocumentDraft draft);

// "Amoxy (B6): -2 left, Soap: -1 left" after `lead`; "" when nothing goes
// below zero.
QString shortfallWarning(const QString &lead, const QList<StockShortfall> &shortfalls);

// The warning `reading` gives; "" (logged) when the read fails: the warning
// is a courtesy, and the save that follows reads and writes for itself.
QCoro::Task<QString> stockWarningBeforeSave(QCoro::Task<QString> reading);

} // namespace sorvik::documents
