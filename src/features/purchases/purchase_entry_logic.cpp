/*
 * Turns the item-entry sheet's texts into search options, a proposed selling price and finally a
 * bill row. The sheet calls entryOptions while the user searches, sellingPriceText as MRP or
 * discount changes, and readEntry when the row is submitted. The price fields defined here serve
 * both the proposal and the final reading, so both apply the same ranges. Nothing is kept between
 * calls.
 */
#include "features/purchases/purchase_entry_logic.h"

#include "core/documents/document_number_fields.h"
#include "core/documents/line_checks.h"
#include "core/number_format.h"

#include <QDateTime>

namespace sorvik::purchases {

namespace {

NumberField entryMoneyField(const char *name, int decimals, std::optional<Decimal> whenEmpty)
{
    NumberField f;
    f.name = QString::fromUtf8(name);
    f.maximum = documents::kMaxAmount;
    f.maxDecimals = decimals;
    f.whenEmpty = whenEmpty;
    return f;
}

} // namespace

QList<EntryOption> entryOptions(const QList<records::Item> &catalogue, const QString &text)
{
    const QString wanted = text.trimmed();
    QList<EntryOption> options;
    if (wanted.isEmpty())
        return options;
    // Both sides are lowered for matching, but the new product's name keeps the case the user
    // typed.
    const QString lower = wanted.toLower();
    bool sameName = false;
    for (const records::Item &item : catalogue) {
        const QString nameLower = item.name.toLower();
        if (!nameLower.contains(lower))
            continue;
        sameName = sameName || nameLower == lower;
        options.append(EntryOption { item, item.name });
    }
    // With "Rice" and "Basmati Rice" in the catalogue, "rice" offers those two alone, while "ric"
    // offers them and then a new product "ric".
    if (!sameName)
        options.append(EntryOption { std::nullopt, wanted });
    return options;
}

NumberField entrySellingPriceField()
{
    return entryMoneyField("Selling Price", 3, Decimal());
}
NumberField entryMrpField()
{
    return entryMoneyField("MRP", 3, Decimal());
}
NumberField discountReceivedField()
{
    return entryMoneyField("Discount Received", 2, Decimal());
}

NumberField entryDiscountPercentField()
{
    NumberField f;
    f.name = QStringLiteral("Discount %");
    f.maximum = Decimal::fromInt(100);
    f.whenEmpty = Decimal();
    return f;
}

std::optional<QString> sellingPriceText(const QString &mrp, const QString &discountPercent)
{
    const NumberReading m = readNumber(mrp, entryMrpField());
    const NumberReading d = readNumber(discountPercent, entryDiscountPercentField());
    if (!m.ok() || !d.ok())
        return std::nullopt;
    // The arithmetic stays exact and is rounded once at the end: MRP 250 at 12.5 gives 250 − 31.25
    // = "218.75". An empty discount reads as 0, so the price is then the MRP.
    const Exact price = Exact(*m.value) - Exact(*m.value) * Exact(*d.value) / Exact::whole(100);
    return fmt::fixed2(roundToPaisa(price));
}

QString generatedEntryBatchNumber()
{
    return QStringLiteral("MEAT-") + QString::number(QDateTime::currentMSecsSinceEpoch());
}

// Checks run in a fixed order and the first failure returns with its message and no row, so the
// user sees one problem at a time.
EntryReading readEntry(const EntryInputs &in)
{
    if ((in.batchRequired && in.batchNo.trimmed().isEmpty()) || in.typed.price.trimmed().isEmpty())
        return EntryReading { std::nullopt, QStringLiteral("Batch Number and Purchase Price are required.") };

    const documents::LineFiguresReading figures
        = documents::readReceivedLine(in.typed.paid, in.typed.free, in.typed.price);
    if (!figures.figures)
        return EntryReading { std::nullopt, figures.problem };
    const NumberReading selling = readNumber(in.sellingPrice, entrySellingPriceField());
    if (!selling.ok())
        return EntryReading { std::nullopt, selling.error };
    const NumberReading mrp = readNumber(in.mrp, entryMrpField());
    if (!mrp.ok())
        return EntryReading { std::nullopt, mrp.error };
    const QString rateProblem = rangeProblem(in.typed.gstRate, documents::gstRateField());
    if (!rateProblem.isEmpty())
        return EntryReading { std::nullopt, rateProblem };

    // The row starts without a batchId; a caller that edits a stored line must put it back.
    PurchaseItemRow row;
    if (in.item) {
        row.itemId = in.item->id;
        row.itemName = in.item->name;
        row.sku = in.item->sku.value_or(QString());
    } else {
        row.itemName = in.name.trimmed();
    }
    // Without size variations the typed size and colour are dropped, whatever the inputs hold.
    if (in.sizeVariations) {
        row.size = in.size;
        row.color = in.color;
    }
    row.gstRate = in.typed.gstRate;
    row.batchNo = in.batchNo.trimmed();
    row.expiryDate = in.expiryDate;
    row.mrp = *mrp.value;
    row.salePrice = *selling.value;
    row.purchasePrice = figures.figures->price;
    row.hsn = in.typed.hsn.trimmed();
    row.quantity = figures.figures->paid;
    row.freeQuantity = figures.figures->free;
    // Free units are left out of the charge: 10 paid and 2 free at 50 total 500.
    row.totalPrice = documents::lineTotal(row.quantity, row.purchasePrice);
    return EntryReading { row, QString() };
}

} // namespace sorvik::purchases
