#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sorvik::backend::embedded {

struct SelectList;

// A related table named in a select list, e.g. parties(party_name).
struct Embed
{
    QString table;
    QList<SelectList> inner; // exactly one: the embedded table's own list
};

// A parsed select string such as "*, parties(party_name)".
struct SelectList
{
    bool star = false;
    QStringList columns;
    QList<Embed> embeds;
};

// Parses a select string; throws BackendError (PGRST100) when it is malformed.
SelectList parseSelectList(const QString &text);

} // namespace sorvik::backend::embedded
