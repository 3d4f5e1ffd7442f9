#include "backend/text_length_check.h"

#include "backend/backend_error.h"
#include "backend/schema/text_lengths.h"
#include "backend/stored_text.h"

#include <QCborMap>

namespace sorvik::backend {

namespace {

constexpr qsizetype kShownCharacters = 20;

[[noreturn]] void refuse(const QString &column, qsizetype limit, const QString &start)
{
    const QString shown
        = start.size() <= kShownCharacters ? start : start.left(kShownCharacters) + QStringLiteral("…");
    throw BackendError(QStringLiteral("value too long for column \"%1\" (more than %2 characters): \"%3\"")
                           .arg(column)
                           .arg(limit)
                           .arg(shown),
        QStringLiteral("22001"));
}

} // namespace

void refuseLongTexts(const QString &table, const Record &row)
{
    // The row's own storage, shared: nothing is copied to reach a value.
    const QCborMap stored = QCborMap::fromJsonObject(row);
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        if (!it.value().isString())
            continue;
        const QString column = it.key().toString();
        const qsizetype limit = schema::textLimitOf(table, column);
        const StoredText text = measureStoredText(it.value(), limit);
        if (text.length > limit)
            refuse(column, limit, text.start());
    }
}

void refuseLongTexts(const QString &table, std::initializer_list<ColumnText> texts)
{
    for (const auto &[column, text] : texts) {
        const qsizetype limit = schema::textLimitOf(table, column);
        // Owners trim what is typed before they store it; trimming a view
        // reads only the blanks at either end.
        if (text.size() > limit && text.trimmed().size() > limit)
            refuse(column, limit, text.trimmed().left(kShownCharacters + 1).toString());
    }
}

} // namespace sorvik::backend
