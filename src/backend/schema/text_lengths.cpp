/*
 * Answers how many characters a text column may take. Notes and addresses are recognised by column
 * name alone; other columns are looked up by table and column in a hash made from the list below.
 * textLengthOf() gives 0 for a column without a length of its own, and textLimitOf() turns that 0
 * into the general limit.
 */
#include "backend/schema/text_lengths.h"

#include <QHash>

namespace sorvik::backend::schema {

namespace {

struct TextLength
{
    const char *table;
    const char *column;
    qsizetype length;
};

// Notes and addresses are limited by their column's name in every table.
constexpr TextLength kTextLengths[] = {
    { "items", "name", kNameLength },
    { "items", "category", kNameLength },
    { "parties", "party_name", kNameLength },
    { "companies", "company_name", kNameLength },
    { "companies", "name", kNameLength },
    { "companies", "category", kNameLength },
    { "expenses", "category", kNameLength },
    { "sale_bills", "bill_number", kNumberLength },
    { "sales_returns", "return_number", kNumberLength },
    { "purchase_bills", "bill_number", kNumberLength },
    { "purchase_returns", "return_number", kNumberLength },
    { "batches", "batch_no", kNumberLength },
    { "purchase_bill_items", "batch_no", kNumberLength },
    { "party_payments", "receipt_number", kNumberLength },
    { "party_payments", "receipt_no", kNumberLength },
};

const QHash<QString, qsizetype> &textLengthsByColumn()
{
    // Built on the first call and shared afterwards; C++ runs this once even if several threads
    // arrive together. If a pair were listed twice, the later length would win.
    static const QHash<QString, qsizetype> byKey = [] {
        QHash<QString, qsizetype> map;
        for (const TextLength &entry : kTextLengths)
            map.insert(
                QLatin1String(entry.table) + QLatin1Char('.') + QLatin1String(entry.column), entry.length);
        return map;
    }();
    return byKey;
}

bool isNoteOrAddressColumn(const QString &column)
{
    return column == QLatin1String("note") || column == QLatin1String("notes")
        || column == QLatin1String("address") || column == QLatin1String("billing_address");
}

} // namespace

qsizetype textLengthOf(const QString &table, const QString &column)
{
    // Tested before the list, so an entry there for one of these four names would have no effect.
    if (isNoteOrAddressColumn(column))
        return kNoteLength;
    return textLengthsByColumn().value(table + QLatin1Char('.') + column, 0);
}

qsizetype textLimitOf(const QString &table, const QString &column)
{
    const qsizetype own = textLengthOf(table, column);
    // For example, items.name gives 150, items.notes 1,000, and items.id, which has no entry,
    // 10,000.
    return own > 0 ? own : kTextLength;
}

} // namespace sorvik::backend::schema
