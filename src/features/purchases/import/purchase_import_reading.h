#pragma once

#include "features/purchases/purchase_item_row.h"

#include <QList>
#include <QString>

// What one import (a spreadsheet or the AI service's reply) yields before the
// bill editor opens: the lines that read, and every value that did not. A
// line with such a value is left out, never filled with 0.
namespace sorvik::purchases {

struct ImportProblem
{
    int row = 0; // the sheet's row number, or the line's place in the reply (from 1)
    QString column; // "E" in a sheet, "rate" in a reply
    QString cellText; // as it stood
    QString reason; // the reader's message
};

struct PurchaseImportReading
{
    PurchaseItemRows rows;
    QList<ImportProblem> problems;
    int refusedRows = 0; // lines left out because of a problem
    QString error; // the whole reading failed; nothing else is set

    bool ok() const { return error.isEmpty(); }
};

// One problem as the list before the editor shows it:
// "Row 5, column E ("12abc"): Purchase Price must be a number".
QString problemText(const ImportProblem &problem);

// An expiry month as the editor keeps it: local midnight of its first day,
// "2026-03-01T00:00:00.000".
QString expiryMonthText(int year, int month);

} // namespace sorvik::purchases
