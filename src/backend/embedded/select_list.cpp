/*
 * Turns a select string into a SelectList: the text is cut at commas outside parentheses, and each
 * item becomes the star, a plain column or an embedded table. What stands inside an embed's
 * parentheses goes through the same parser again, so embeds can nest. Malformed text throws
 * BackendError with PGRST100, so no partly filled list is returned.
 */
#include "backend/embedded/select_list.h"

#include "backend/backend_error.h"

namespace sorvik::backend::embedded {

namespace {

[[noreturn]] void malformed(const QString &text)
{
    throw BackendError(
        QStringLiteral("failed to parse select parameter (%1)").arg(text), QStringLiteral("PGRST100"));
}

// Splits at top-level commas.
QStringList splitItems(const QString &text)
{
    QStringList items;
    // Depth keeps inner commas out of the split: "*, parties(a,b)" gives "*" and "parties(a,b)".
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            malformed(text);
        else if (c == QLatin1Char(',') && depth == 0) {
            items.append(text.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    if (depth != 0)
        malformed(text);
    items.append(text.mid(start).trimmed());
    return items;
}

} // namespace

SelectList parseSelectList(const QString &text)
{
    SelectList list;
    const QString trimmed = text.trimmed();
    // Blank text selects everything, so "parties()" embeds the whole row.
    if (trimmed.isEmpty()) {
        list.star = true;
        return list;
    }
    for (const QString &item : splitItems(trimmed)) {
        // A doubled or trailing comma leaves an empty item.
        if (item.isEmpty())
            malformed(text);
        if (item == QLatin1String("*")) {
            list.star = true;
            continue;
        }
        const qsizetype open = item.indexOf(QLatin1Char('('));
        if (open < 0) {
            list.columns.append(item);
            continue;
        }
        if (!item.endsWith(QLatin1Char(')')))
            malformed(text);
        Embed embed;
        embed.table = item.left(open).trimmed();
        if (embed.table.isEmpty())
            malformed(text);
        // For "parties(party_name)", open is 7 and the size 19, so the 10 characters between the
        // parentheses are parsed.
        embed.inner.append(parseSelectList(item.mid(open + 1, item.size() - open - 2)));
        list.embeds.append(embed);
    }
    return list;
}

} // namespace sorvik::backend::embedded
