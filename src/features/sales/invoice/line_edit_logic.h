#pragma once

#include "core/documents/typed_line.h"
#include "features/sales/common/sale_item_row.h"

#include <QDate>
#include <QDateTime>

#include <optional>

namespace sorvik::sales {

// The fields of the line editor, as texts the user changes.
struct LineEditFields
{
    QString batchNo;
    QString mrp;
    documents::TypedLine typed;
    std::optional<QDateTime> expiry;
};

LineEditFields lineEditFieldsFrom(const SaleItemRow &line);

// The line after "UPDATE ITEM": the same product and batch, the fields read
// back, the total recomputed (free units never charged).
// Fields that lineEditProblem() refuses leave the line's figures as they were.
SaleItemRow applyLineEdit(const SaleItemRow &line, const LineEditFields &fields);

// The message for figures that cannot be written to the line, if any.
std::optional<QString> lineEditProblem(const LineEditFields &fields);

// An expiry shown as MM/YY, "None" without one.
QString expiryFieldText(const std::optional<QDateTime> &expiry);

// An ISO-8601 text as a date-time, none when it is not one.
std::optional<QDateTime> parseIsoDateTime(const std::optional<QString> &text);

} // namespace sorvik::sales
