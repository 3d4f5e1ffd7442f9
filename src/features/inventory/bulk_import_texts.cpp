#include "features/inventory/bulk_import_texts.h"

#include "shared/xlsx/import_cells.h"

namespace sorvik::inventory {

namespace {

QString plural(int n)
{
    return n == 1 ? QString() : QStringLiteral("s");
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
    return QStringLiteral("Import %1 product%2 into your inventory?\n\nProducts with the same name will be added as "
                          "separate entries.")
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

QString cardTitle(const ItemImportRow &row)
{
    return row.name.trimmed().isEmpty() ? QStringLiteral("(Missing name)") : row.name;
}

QString cardSubtitle(const ItemImportRow &row)
{
    QString text = (row.category.isEmpty() ? QStringLiteral("No category") : row.category)
        + QStringLiteral(" \u2022 \u20B9") + xlsx::importNumberText(row.salePrice) + QStringLiteral(" \u2022 Stock: ")
        + xlsx::importNumberText(row.currentStock);
    if (!row.batchNo.trimmed().isEmpty())
        text += QStringLiteral(" \u2022 Batch: ") + row.batchNo;
    return text;
}

} // namespace sorvik::inventory
