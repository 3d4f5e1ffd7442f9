/*
 * Turns counts, name lists and import rows into finished display strings; the functions share no
 * state and can be called in any order. The sentences fill numbered placeholders, with word
 * endings chosen from the count, and lists of product names pass through namesText so that a long
 * import cannot flood a dialog. The two card functions work on a single row and put fixed words in
 * place of an empty name or category.
 */
#include "features/inventory/bulk_import_texts.h"

#include "shared/xlsx/import_cells.h"

namespace sorvik::inventory {

namespace {

// Only exactly one goes without the ending, so 0 reads "0 products".
QString plural(int n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

// The names, the first ten of them when there are more.
QString namesText(const QStringList &names)
{
    const int shown = 10;
    if (names.size() <= shown)
        return names.join(QStringLiteral(", "));
    // Twelve names give the first ten followed by " and 2 more"; exactly ten are still listed in
    // full.
    return names.mid(0, shown).join(QStringLiteral(", "))
        + QStringLiteral(" and %1 more").arg(names.size() - shown);
}

} // namespace

QString validRowsBadge(int valid)
{
    return QStringLiteral("%1 valid rows").arg(valid);
}

QString previewTitle(int rows)
{
    return QStringLiteral("Preview (%1 rows)").arg(rows);
}

QString importButtonText(int valid)
{
    return QStringLiteral("Import %1 Products").arg(valid);
}

QString confirmImportText(int valid)
{
    return QStringLiteral(
        "Import %1 product%2 into your inventory?\n\nA product whose name is already in your "
        "inventory is not added a second time.")
        .arg(valid)
        .arg(plural(valid));
}

QString importedText(int succeeded)
{
    return QStringLiteral("%1 product%2 imported successfully!").arg(succeeded).arg(plural(succeeded));
}

QString failedText(int failed)
{
    return QStringLiteral("%1 failed.").arg(failed);
}

QString existingText(const QStringList &names)
{
    // The names go in last, so a percent sign inside a product name is not taken for a
    // placeholder.
    return QStringLiteral("%1 product%2 already in your inventory and not imported: %3")
        .arg(names.size())
        .arg(names.size() == 1 ? QStringLiteral(" is") : QStringLiteral("s are"))
        .arg(namesText(names));
}

QString heldNamesText(const QStringList &names)
{
    const bool one = names.size() == 1;
    return QStringLiteral("%1 product%2 already in your inventory: %3\n\nAdd %4 stock to the existing "
                          "product%5 as a new batch, or keep %6 out of the import?")
        .arg(names.size())
        .arg(one ? QStringLiteral(" is") : QStringLiteral("s are"))
        .arg(namesText(names))
        .arg(one ? QStringLiteral("its") : QStringLiteral("their"))
        .arg(plural(names.size()))
        .arg(one ? QStringLiteral("this row") : QStringLiteral("these rows"));
}

QString stockAddedText(const QStringList &names)
{
    return QStringLiteral("Stock added to %1 product%2 already in your inventory: %3")
        .arg(names.size())
        .arg(plural(names.size()))
        .arg(namesText(names));
}

QString unusedHeadersText(const QStringList &headers)
{
    QStringList quoted;
    for (const QString &header : headers)
        quoted.append(QLatin1Char('"') + header + QLatin1Char('"'));
    // The ending belongs to the verb and so runs opposite to plural: one header "matches", two
    // "match".
    return QStringLiteral("Not imported: %1 match%2 no field.")
        .arg(quoted.join(QStringLiteral(", ")))
        .arg(headers.size() == 1 ? QStringLiteral("es") : QString());
}

QString cardTitle(const ItemImportRow &row)
{
    // A name made only of blanks counts as missing; any other name is shown untrimmed.
    return row.name.trimmed().isEmpty() ? QStringLiteral("(Missing name)") : row.name;
}

QString cardSubtitle(const ItemImportRow &row)
{
    QString text = (row.category.isEmpty() ? QStringLiteral("No category") : row.category)
        + QStringLiteral(" \u2022 \u20B9") + xlsx::importNumberText(row.salePrice)
        + QStringLiteral(" \u2022 Stock: ") + xlsx::importNumberText(row.currentStock);
    // A blank batch number drops the whole part, so the line then ends with the stock.
    if (!row.batchNo.trimmed().isEmpty())
        text += QStringLiteral(" \u2022 Batch: ") + row.batchNo;
    return text;
}

} // namespace sorvik::inventory
