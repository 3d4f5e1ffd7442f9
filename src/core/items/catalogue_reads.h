#pragma once

#include "core/records/batch.h"
#include "core/records/item.h"
#include "core/records/party.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// What the document editors' pickers read: the company's items, an item's
// batches and the parties a document may name, typed at the backend edge.
namespace sorvik::items {

// The company's items by name, each `hsnCode` read as records::itemHsn
// reads it (never written back from here). Throws BackendError;
// RecordValueError on a damaged figure.
QCoro::Task<QList<records::Item>> fetchCatalogue(QString companyId);

enum class BatchChoice {
    All,
    InStock, // holding more than 0
};

// The item's batches, newest first (undated last). Throws as fetchCatalogue.
QCoro::Task<QList<records::Batch>> fetchItemBatches(QString itemId, BatchChoice choice);

// The company's parties of `partyType` ("Customer", "Supplier") by name,
// each as a picker offers it (records::Party::offeredFrom).
QCoro::Task<QList<records::Party>> fetchOfferedParties(QString companyId, QString partyType);

} // namespace sorvik::items
