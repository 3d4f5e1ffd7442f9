#pragma once

#include "backend/query.h"

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The add-item form as plain data: what the user typed, how it is read, and
// the rows it becomes. The screen only mirrors its inputs into this.
namespace sorvik::inventory {

// One size of a clothing item; stored as one batch. Its stock is kept as
// typed, so a text that is no whole number is refused, never stored as 0.
struct SizeVariation
{
    QString size;
    QString color;
    QString stock = QStringLiteral("0");
};

// "M-Red", "L", "Free Size", "Free Size-Blue".
QString variationSize(const SizeVariation &variation);
QString variationBatchNo(const SizeVariation &variation);

// A typed figure as the row stores it: the shared reader's number ("1,500"
// is 1500, "" is 0), or the text itself when it is no number ("abc",
// "1e308"), so the item owner refuses it by its field and nothing typed is
// stored as 0 in its place. Ranges are the owner's (items/item_fields.h).
QJsonValue typedFigure(const QString &text);

// The sale price field after a change of MRP or discount: MRP less the
// discount percent, with exactly two decimals ("" MRP gives "0.00"); none
// while either is no number, so the typed sale price stays.
std::optional<QString> salePriceFromMrp(const QString &mrpText, const QString &discountText);

struct AddItemForm
{
    QString name;
    QString category;
    QString hsnCode;
    QString masterSku;
    QString weight;
    QString unit = QStringLiteral("kg");
    QString costPrice;
    QString mrp;
    QString discount;
    QString salePrice;
    double gstRate = 18;
    bool taxIncluded = false; // "Inclusive"; false is "Extra"
    bool trackInventory = true;
    QString openingStock = QStringLiteral("0");
    QString lowStockAlert = QStringLiteral("10");
    QString batchNumber;
    std::optional<QDate> expiryMonth; // first day of the month
    QList<SizeVariation> variations;
};

// The message that stops a save, or none when the form may be saved.
std::optional<QString> validateAddItemForm(const AddItemForm &form, const QString &businessCategory);

// The `items` row of a new item (without id, stock or prices that only
// purchases write).
backend::Record newItemRow(const AddItemForm &form, const QString &businessCategory, const QString &companyId,
    const std::optional<QString> &userId);

// The item's opening batch, or one batch per size variation; none when
// stock tracking is off.
backend::Records newBatchRows(const AddItemForm &form, const QString &businessCategory,
    const QString &companyId, const QString &itemId);

// The expiry month as stored: local midnight of its first day,
// "2026-03-01T00:00:00.000".
QString expiryMonthIso(const QDate &month);

} // namespace sorvik::inventory
