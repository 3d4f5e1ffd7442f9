#pragma once

#include "backend/query.h"
#include "backend/schema/item_columns.h"

#include <QDate>
#include <QString>

#include <optional>

// What the item editor, its batch sheet and the add-batch screen write,
// read from their inputs. A refused input gives the field's message and no
// row; nothing typed is ever written as 0 in its place.
namespace sorvik::inventory {

struct FormRow
{
    std::optional<backend::Record> row;
    QString error; // empty when row is set

    bool ok() const { return row.has_value(); }
};

// The add-batch screen's inputs, as typed.
struct NewBatchInput
{
    QString batchNo;
    QString mrp;
    QString stock;
    QString salePrice;
    std::optional<QDate> expiryMonth; // first day of the month
};

// The batch row to insert: the batch number trimmed (blanks refused), stock
// required, MRP and sale price 0 when empty, purchase price 0.
FormRow readNewBatch(const NewBatchInput &input, const QString &companyId, const QString &itemId);

// The batch sheet's inputs, as typed.
struct BatchSheetInput
{
    QString batchNo; // the stored number in a "Clothing" business
    QString stock;
    QString purchasePrice;
    QString mrp;
    QString size;
    QString color;
    std::optional<QDate> expiryMonth;
    QString storedStock; // the stock field's text as the sheet opened
};

// The columns the batch sheet writes; size and colour only in a "Clothing"
// business (null elsewhere). The stock only when its field was changed: a
// batch below zero (a sale beyond it, a return) keeps its stock as stored
// while its other fields are fixed, and a sale made meanwhile is not undone.
FormRow readBatchSheet(const BatchSheetInput &input, const QString &businessCategory);

// The master details as typed.
struct MasterInput
{
    QString name;
    QString salePrice;
    QString hsnCode;
    QString gstRate;
    bool taxIncluded = false;
    QString weight;
    QString unit;
    QString hsnColumn = backend::columns::Items::hsnCode; // where the item keeps its code
};

// The seven master columns: weight and unit only where the business keeps
// them (null elsewhere).
FormRow readMasterDetails(const MasterInput &input, const QString &businessCategory);

} // namespace sorvik::inventory
