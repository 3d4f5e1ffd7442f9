#pragma once

#include "backend/backend_error.h"
#include "backend/query.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// The product list's bulk setters and bulk delete without their dialogs:
// what each setter asks, reads, previews and says, and the writes.
namespace sorvik::inventory {

enum class BulkSetterKind { SalePrice, Category, Gst, Hsn, Mrp, MinimumStock };

struct BulkSetter
{
    BulkSetterKind kind;
    QString dialogTitle;
    QString fieldLabel; // "%1" is the number of selected products
    QString prefix; // "₹ " on money fields
    QString confirmText; // "Apply" or "Next"
    QString column;
    bool isNumber;
    QString previewTitle;
    QString previewField; // "Sale Price"
    QString valueBefore; // shown before the number or text: "₹"
    QString valueAfter; // "%"
    QString missingOld; // what a row without the column shows
    QString failurePrefix; // "Error: "
    bool focusAtOnce;
};

const BulkSetter &bulkSetter(BulkSetterKind kind);

// What the user typed, read for one setter.
struct BulkInput
{
    QJsonValue value; // what is written
    QString valueText; // "12.0", or the trimmed text
    QString error; // the field's message when refused

    bool ok() const { return error.isEmpty(); }
};

BulkInput readBulkInput(const BulkSetter &setter, const QString &typed);

// The new value as the preview shows it: "₹12.0", "15.0%", "Shirts".
QString newValueShown(const BulkSetter &setter, const BulkInput &input);
// One row's current value as the preview shows it.
QString oldValueShown(const BulkSetter &setter, const backend::Record &item);

// The preview: its sentence and at most six item lines, then a line for
// the rest. `selected` are the loaded rows of the selection, `count` the
// number of ids selected.
inline constexpr int kPreviewLines = 6;
QString previewText(const BulkSetter &setter, int count, const QString &newValue);
QStringList previewLines(
    const BulkSetter &setter, const backend::Records &selected, int count, const QString &newValue);

QString successMessage(const BulkSetter &setter, const BulkInput &input);

inline const QString kBulkDeleteTitle = QStringLiteral("Delete Selected?");
QString bulkDeleteQuestion(int count);

} // namespace sorvik::inventory
